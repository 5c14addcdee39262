/*
 * Builds the HTML fragments of the results report. Escaped makes any text fit for element content
 * or an attribute value, and the charts use it for their own labels. GradeBand turns a grade into
 * the CSS class of its band. GradeChart draws one SVG bar per grade, with the counts, a dashed
 * line for the mean and a label that says the same in words. ShareBar draws a fixed-size
 * horizontal bar for a fraction. Numbers that go into SVG coordinates are formatted by
 * DecimalComma and then have the comma put back to a point, because SVG needs a decimal point.
 */
#include "results/HtmlParts.h"

#include <algorithm>

#include "core/Utf8.h"
#include "results/TextForms.h"

namespace results::detail {

std::string Escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = 0;
        // A length of 0 marks a byte that does not start valid UTF-8. That one byte becomes one
        // U+FFFD, and decoding starts again at the next byte, so no input can stall the loop.
        const std::size_t length = DecodeUtf8At(text, pos, c);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++pos;
            continue;
        }
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            // C0 controls, tab and newline included, and C1 controls become U+FFFD. Every other
            // code point is copied as its original bytes, not re-encoded.
            if (c < 0x20 || (c >= 0x7F && c < 0xA0))
                out += "\xEF\xBF\xBD";
            else
                out.append(text.substr(pos, length));
        }
        pos += length;
    }
    return out;
}

std::string GradeBand(int grade)
{
    if (grade <= 0)
        return "g0";
    // Bands of three grades each. For example, 3 gives (2)/3+1 = 1, "g1"; 4 gives 3/3+1 = 2, "g2";
    // 12 gives 11/3+1 = 4, "g4". Zero and any negative grade give "g0".
    return "g" + std::to_string((grade - 1) / 3 + 1);
}

std::string GradeChart(std::string_view caption, const std::array<long, GradeCount>& byGrade, double mean)
{
    // 13 columns of 30 units, a margin for the axis; the tallest bar is 110 units high.
    constexpr int Left = 8, Column = 30, Bar = 22, Top = 18, Height = 110, Width = Left * 2 + Column * GradeCount;
    constexpr int Base = Top + Height;
    // The floor of 1 keeps the division below defined when every count is zero; every bar is then
    // 0 high.
    const long most = std::max(1L, *std::max_element(byGrade.begin(), byGrade.end()));
    long total = 0;
    for (const long count : byGrade)
        total += count;
    std::string label = std::string(caption) + ": розподіл оцінок";
    for (int grade = 0; grade < GradeCount; ++grade)
        if (byGrade[static_cast<std::size_t>(grade)] > 0)
            label += ", оцінка " + std::to_string(grade) + " — " + std::to_string(byGrade[static_cast<std::size_t>(grade)]);
    label += total > 0 ? "; середня " + DecimalComma(mean, 1) : "";
    // The height Base + 34 leaves room under the axis for the grade numbers at Base + 15 and the
    // mean's text at Base + 30. The label is used twice, as aria-label and as title.
    std::string svg = "<svg class=\"grades\" viewBox=\"0 0 " + std::to_string(Width) + " " + std::to_string(Base + 34) +
                      "\" role=\"img\" aria-label=\"" + Escaped(label) + "\"><title>" + Escaped(label) + "</title>";
    svg += "<line class=\"axis\" x1=\"" + std::to_string(Left) + "\" y1=\"" + std::to_string(Base) + "\" x2=\"" +
           std::to_string(Width - Left) + "\" y2=\"" + std::to_string(Base) + "\"/>";
    for (int grade = 0; grade < GradeCount; ++grade) {
        const long count = byGrade[static_cast<std::size_t>(grade)];
        const int x = Left + grade * Column + (Column - Bar) / 2;
        // Heights scale to the largest count: 3 of a largest 6 gives 110 * 3 / 6 = 55. Any nonzero
        // count gets at least 2 units so it stays visible; the product is done in long.
        const int height = count == 0 ? 0 : std::max(2, static_cast<int>(Height * count / most));
        const int middle = x + Bar / 2;
        svg += "<rect class=\"bar " + GradeBand(grade) + "\" data-grade=\"" + std::to_string(grade) + "\" data-count=\"" +
               std::to_string(count) + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(Base - height) +
               "\" width=\"" + std::to_string(Bar) + "\" height=\"" + std::to_string(height) + "\"/>";
        if (count > 0)
            svg += "<text class=\"count\" x=\"" + std::to_string(middle) + "\" y=\"" + std::to_string(Base - height - 4) +
                   "\">" + std::to_string(count) + "</text>";
        svg += "<text class=\"grade\" x=\"" + std::to_string(middle) + "\" y=\"" + std::to_string(Base + 15) + "\">" +
               std::to_string(grade) + "</text>";
    }
    if (total > 0) {
        // The mean between the columns of the grades around it.
        const double x = Left + Column * (mean + 0.5);
        const std::string at = DecimalComma(x, 1);
        std::string xs = at;
        // DecimalComma writes a comma for the page's text; the SVG attribute needs a point, so
        // only the copy in xs is changed.
        std::replace(xs.begin(), xs.end(), ',', '.');
        svg += "<line class=\"mean\" x1=\"" + xs + "\" y1=\"" + std::to_string(Top - 6) + "\" x2=\"" + xs + "\" y2=\"" +
               std::to_string(Base) + "\"/>";
        svg += "<text class=\"mean\" x=\"" + xs + "\" y=\"" + std::to_string(Base + 30) + "\">середня " +
               DecimalComma(mean, 1) + "</text>";
    }
    svg += "</svg>";
    return svg;
}

std::string ShareBar(double share, bool key)
{
    constexpr int Width = 120, Height = 12;
    // Clamping keeps the fill within the track. 0.25 gives 120 * 0.25 = 30, written "30,0" and
    // sent as "30.0"; a share above 1 fills the whole bar.
    const double clamped = std::clamp(share, 0.0, 1.0);
    std::string width = DecimalComma(Width * clamped, 1);
    std::replace(width.begin(), width.end(), ',', '.');
    return "<svg class=\"share\" viewBox=\"0 0 " + std::to_string(Width) + " " + std::to_string(Height) +
           "\" width=\"" + std::to_string(Width) + "\" height=\"" + std::to_string(Height) +
           "\" aria-hidden=\"true\"><rect class=\"track\" x=\"0\" y=\"0\" width=\"" + std::to_string(Width) +
           "\" height=\"" + std::to_string(Height) + "\"/><rect class=\"" + (key ? "fill key" : "fill") +
           "\" x=\"0\" y=\"0\" width=\"" + width + "\" height=\"" + std::to_string(Height) + "\"/></svg>";
}

}  // namespace results::detail
