/*
 * Works out the counter value that lies past every question file of a level and words it as
 * advice. CounterPastFiles does the arithmetic, CounterAdvice turns its result into a message, and
 * LevelCounterAdvice feeds both from a fresh listing of the level folder.
 */
#include "banks/CounterAdvice.h"

#include <algorithm>
#include <limits>

#include "banks/BankFiles.h"

namespace banks {

std::optional<int32_t> CounterPastFiles(std::optional<int32_t> highest)
{
    if (!highest)
        return 0;
    // Worked in 64 bits. A highest of 21 gives 22, a highest of -5 gives 0 (clamped), and
    // 2147483647 gives 2147483648, which no int32 can hold.
    const int64_t past = std::max<int64_t>(static_cast<int64_t>(*highest) + 1, 0);
    if (past > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(past);
}

std::string CounterAdvice(const std::string& counterKey, std::optional<int32_t> highest,
                          const std::string& highestFile)
{
    if (const auto past = CounterPastFiles(highest))
        return "порада: " + counterKey + "=" + std::to_string(*past);
    return "жоден лічильник не може пройти далі за файл " + highestFile + ": " +
           std::to_string(std::numeric_limits<int32_t>::max()) +
           " — найбільше значення лічильника. Дайте цьому файлу менший вільний номер або приберіть його";
}

std::string LevelCounterAdvice(const std::string& folder, TLevel level)
{
    const TLevelFiles files = ListLevelFiles(folder, level);
    if (files.Questions.empty())
        return CounterAdvice(LevelInfo(level).CounterKey, std::nullopt, "");
    // The map is ordered by number, so its last entry holds the highest number on disk.
    const auto& [highest, name] = *files.Questions.rbegin();
    return CounterAdvice(LevelInfo(level).CounterKey, highest, name);
}

}  // namespace banks
