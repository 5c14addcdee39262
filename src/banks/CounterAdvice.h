#pragma once
// What to set a level's counter to so that the editor and imports never meet an existing file.
#include <cstdint>
#include <optional>
#include <string>

#include "core/Questions.h"

namespace banks {

// One past the highest question number on disk (0 for an empty level or one with only negative
// numbers). Worked out in a wider type: nullopt when the highest number is already the largest a
// counter can hold, so that no counter value lies past it.
std::optional<int32_t> CounterPastFiles(std::optional<int32_t> highest);

// The advice as it follows a message: "порада: Number1=22", or, when no counter can go past the
// highest file, a plain statement of that with what to do instead. highestFile is that file's name.
std::string CounterAdvice(const std::string& counterKey, std::optional<int32_t> highest,
                          const std::string& highestFile);

// The advice for a level of the program folder `folder`, from the question files it holds now.
std::string LevelCounterAdvice(const std::string& folder, TLevel level);

}  // namespace banks
