/*
 * Lays out rows of UTF-8 cells as text columns in two passes: the first finds each column's widest
 * cell, and the second pads each cell to that width and joins the cells of a row with two blanks.
 */
#include "bank/TextTable.h"

#include <algorithm>

#include "core/Utf8.h"

namespace bank {
namespace {

// Counts decoded characters, not bytes: "Київ" is 8 bytes of UTF-8 but has width 4.
std::size_t Width(const std::string& utf8)
{
    return DecodeUtf8(utf8).size();
}

std::string Padded(const std::string& text, std::size_t width, bool right)
{
    const std::size_t fill = width > Width(text) ? width - Width(text) : 0;
    return right ? std::string(fill, ' ') + text : text + std::string(fill, ' ');
}

}  // namespace

void WriteColumns(const std::vector<std::vector<std::string>>& table, const std::vector<bool>& rightAligned,
                  std::ostream& out)
{
    std::vector<std::size_t> widths(rightAligned.size(), 0);
    for (const auto& row : table)
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], Width(row[i]));
    for (const auto& row : table) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i)
            line += (i ? "  " : "") + Padded(row[i], widths[i], rightAligned[i]);
        // Padding of a left-aligned or empty last cell would end the line in blanks, so they are
        // dropped here.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out << line << "\n";
    }
}

}  // namespace bank
