#pragma once
// Columns of text for the terminal, as the journal's reports print them: each column as wide as
// its widest cell, counted in characters, two blanks between columns.
#include <ostream>
#include <string>
#include <vector>

namespace bank {

// Writes the rows (the first is the heading) with each column padded to its widest cell, on the
// right where rightAligned says so, and no blanks at the ends of lines.
void WriteColumns(const std::vector<std::vector<std::string>>& table, const std::vector<bool>& rightAligned,
                  std::ostream& out);

}  // namespace bank
