/*
 * Checks a student's name and class. Each is decoded from UTF-8, trimmed of blanks at both ends,
 * and tested in a fixed order in which the first failure is reported. The trimmed texts are
 * returned whatever the verdict. StudentCheckMessage maps each verdict to the window's Ukrainian
 * text.
 */
#include "core/StudentName.h"

#include "core/Utf8.h"

namespace {

bool IsBlank(char32_t c)
{
    return c == ' ' || c == '\t' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// What would make the text act on its surroundings instead of standing for itself: control
// characters, line and paragraph separators, and the marks that change the writing direction of
// what follows (which could show a name as another).
bool IsControl(char32_t c)
{
    // Covers C0 controls, DEL and C1 controls, the line and paragraph separators, the embedding
    // and override marks U+202A to U+202E, and the isolate marks U+2066 to U+2069.
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

struct TTrimmed {
    std::u32string Text;
    bool Valid = true;  // valid UTF-8
};

TTrimmed Trimmed(std::string_view utf8)
{
    TTrimmed out;
    // Validity is recorded before the text is decoded regardless. Invalid input is therefore still
    // trimmed and returned, but HasControl later treats it as holding a control character.
    out.Valid = IsValidUtf8(utf8);
    out.Text = DecodeUtf8(utf8);
    std::size_t first = 0;
    while (first < out.Text.size() && IsBlank(out.Text[first]))
        ++first;
    std::size_t last = out.Text.size();
    // The loop stops at first, so an all-blank text trims to empty.
    while (last > first && IsBlank(out.Text[last - 1]))
        --last;
    out.Text = out.Text.substr(first, last - first);
    return out;
}

bool HasControl(const TTrimmed& text)
{
    if (!text.Valid)
        return true;
    for (const char32_t c : text.Text)
        if (IsControl(c))
            return true;
    return false;
}

}  // namespace

TStudentInput CheckStudentInput(std::string_view name, std::string_view className)
{
    const TTrimmed trimmedName = Trimmed(name);
    const TTrimmed trimmedClass = Trimmed(className);
    TStudentInput input;
    input.Name = EncodeUtf8(trimmedName.Text);
    input.Class = EncodeUtf8(trimmedClass.Text);
    // The name is checked in full before the class, so an empty name with a comma in the class
    // gives scNameEmpty.
    if (trimmedName.Text.empty())
        input.Check = scNameEmpty;
    else if (HasControl(trimmedName))
        input.Check = scNameControl;
    else if (trimmedName.Text.size() > StudentTextLimit)
        input.Check = scNameTooLong;
    else if (trimmedClass.Text.empty())
        input.Check = scClassEmpty;
    else if (HasControl(trimmedClass))
        input.Check = scClassControl;
    else if (trimmedClass.Text.size() > StudentTextLimit)
        input.Check = scClassTooLong;
    else if (trimmedClass.Text.find(U',') != std::u32string::npos)
        input.Check = scClassComma;
    return input;
}

std::string StudentCheckMessage(TStudentCheck check)
{
    const std::string limit = std::to_string(StudentTextLimit);
    switch (check) {
    case scValid:
        return std::string();
    case scNameEmpty:
        return "Введіть прізвище та ім'я.";
    case scNameTooLong:
        return "Прізвище та ім'я задовгі: не більше " + limit + " символів.";
    case scNameControl:
        return "Прізвище та ім'я містять недопустимий службовий символ (наприклад, табуляцію). Введіть їх "
               "звичайними літерами.";
    case scClassEmpty:
        return "Введіть клас, наприклад «7-Б».";
    case scClassTooLong:
        return "Назва класу задовга: не більше " + limit + " символів.";
    case scClassControl:
        return "Клас містить недопустимий службовий символ (наприклад, табуляцію). Введіть його звичайними "
               "літерами.";
    case scClassComma:
        return "Клас не може містити коми. Напишіть його, наприклад, так: «7-Б».";
    }
    // Reached only by a value outside the listed enumerators.
    return std::string();
}
