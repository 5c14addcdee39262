/*
 * Reads questions written in the Aiken format and writes a question back out in it. Classify tags
 * each line as blank, question text, option or "ANSWER:" line. TParser walks the lines through a
 * state machine (Idle, Text, Options, Skipping) and keeps a question only when it has one to three
 * text lines, options A, B and C in order, and an answer letter A to C. Each fault goes into
 * Problems with its line number and a Ukrainian message. After a fault the parser skips lines
 * until an "ANSWER:" line or a text line after a blank, so one broken question does not swallow
 * the next. FormatAikenQuestion turns CP1251 text into UTF-8 and refuses any question that the
 * parser would not read back the same way.
 */
#include "banks/Aiken.h"

#include <algorithm>

#include "core/Cp1251.h"
#include "core/Utf8.h"

namespace banks {
namespace {

enum class TLineKind { Blank, Text, Option, Answer };

struct TClassified {
    TLineKind Kind = TLineKind::Blank;
    int Letter = -1;      // option: 0 for A ...; answer: 0..25, or -1 when no single letter
    std::string Text;     // option: its text; answer: what follows "ANSWER:", trimmed
};

// Only space and tab count as blanks, both here and in the two trims below.
bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view text)
{
    while (!text.empty() && IsBlankChar(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view Trim(std::string_view text)
{
    text = TrimLeft(text);
    while (!text.empty() && IsBlankChar(text.back()))
        text.remove_suffix(1);
    return text;
}

// "ANSWER:" is matched case-sensitively after leading blanks. The letter is set only when the
// trimmed rest is exactly one Latin letter of either case: "ANSWER: b" gives 1, and "ANSWER: BC"
// or "ANSWER:" leaves -1.
TClassified Classify(std::string_view line)
{
    TClassified result;
    const std::string_view left = TrimLeft(line);
    if (Trim(left).empty())
        return result;
    constexpr std::string_view answerTag = "ANSWER:";
    if (left.starts_with(answerTag)) {
        result.Kind = TLineKind::Answer;
        result.Text = Trim(left.substr(answerTag.size()));
        if (result.Text.size() == 1) {
            const char c = result.Text[0];
            if (c >= 'A' && c <= 'Z')
                result.Letter = c - 'A';
            else if (c >= 'a' && c <= 'z')
                result.Letter = c - 'a';
        }
        return result;
    }
    // A Latin capital and "." or ")" make an option, with or without a blank after them: Moodle's
    // importer reads "A)Correct" as an option too, and files written for it rely on that. One
    // blank or tab after the mark belongs to the mark; the rest is the option's text.
    if (left.size() >= 2 && left[0] >= 'A' && left[0] <= 'Z' && (left[1] == '.' || left[1] == ')')) {
        result.Kind = TLineKind::Option;
        result.Letter = left[0] - 'A';
        // "A. x" and "A.x" both give "x", while "A.  x" keeps " x"; the end of the text is not
        // trimmed. Letters past C, such as "D.", are still classified as options, so the parser
        // can name them in its messages.
        result.Text = left.substr(left.size() > 2 && IsBlankChar(left[2]) ? 3 : 2);
        return result;
    }
    result.Kind = TLineKind::Text;
    return result;
}

std::string LetterName(int letter) { return std::string(1, static_cast<char>('A' + letter)); }

// Teachers often type the option letters in Cyrillic, which look the same but are other letters.
bool LooksLikeCyrillicOption(std::string_view line)
{
    // The line is decoded as UTF-8 and only its first two characters are checked, so "В)
    // відповідь" matches and "В" alone does not.
    const std::u32string characters = DecodeUtf8(TrimLeft(line));
    if (characters.size() < 2)
        return false;
    const char32_t first = characters[0];
    const bool letter = first == U'А' || first == U'Б' || first == U'В' || first == U'С';
    return letter && (characters[1] == U'.' || characters[1] == U')');
}

// Gives an empty string unless a text line of the question looks like a Cyrillic option. Such a
// line was read as text, which is why it is added to messages about missing options.
std::string CyrillicHint(const TAikenQuestion& question)
{
    const bool found = std::any_of(question.TextLines.begin(), question.TextLines.end(),
                                   [](const TAikenLine& l) { return LooksLikeCyrillicOption(l.Text); });
    return found ? " (схоже, варіанти позначено кириличними літерами; потрібні латинські A, B, C)" : "";
}

class TParser {
public:
    // Lines are numbered from 1 for the messages. Finish must come after the last line so that a
    // question still open is reported.
    TAikenParse Run(std::string_view text)
    {
        // Line breaks as in question files: CR LF, a lone CR and a lone LF are each one.
        const std::vector<std::string> lines = SplitQuestionText(text);
        for (std::size_t i = 0; i < lines.size(); ++i)
            Take(static_cast<int>(i) + 1, lines[i]);
        Finish();
        return std::move(FResult);
    }

private:
    enum class TState { Idle, Text, Options, Skipping };

    void Problem(int line, std::string message)
    {
        FResult.Problems.push_back({line, std::move(message)});
    }
    // Unlike Problem, this also switches to Skipping, so the rest of the broken question is
    // ignored rather than reported line by line.
    void Fail(int line, std::string message)
    {
        Problem(line, std::move(message));
        FState = TState::Skipping;
    }
    // Resets the question and the option count, so nothing carries over from a question that was
    // dropped.
    void Start(int number, std::string_view line)
    {
        FQuestion = {};
        FQuestion.FirstLine = number;
        FQuestion.TextLines.push_back({number, std::string(line)});
        FOptions = 0;
        FState = TState::Text;
    }
    std::string QuestionAt() const
    {
        return "питання, що починається в рядку " + std::to_string(FQuestion.FirstLine) + ", ";
    }

    // Blank lines only set FBlankSeen. afterBlank tells the state handlers whether at least one
    // blank line came before this line, which is how one question is told from the next.
    void Take(int number, std::string_view line)
    {
        const TClassified c = Classify(line);
        if (c.Kind == TLineKind::Blank) {
            FBlankSeen = true;
            return;
        }
        const bool afterBlank = FBlankSeen;
        FBlankSeen = false;
        switch (FState) {
        case TState::Idle:
            if (c.Kind == TLineKind::Text)
                Start(number, line);
            else if (c.Kind == TLineKind::Option)
                Fail(number, "варіант відповіді «" + LetterName(c.Letter) + "» без тексту питання перед ним");
            else
                Problem(number, "«ANSWER:» без питання перед ним");
            break;
        case TState::Text:
            TakeInText(number, line, c, afterBlank);
            break;
        case TState::Options:
            TakeInOptions(number, line, c, afterBlank);
            break;
        // While skipping, an "ANSWER:" line ends the broken question and a text line after a blank
        // starts a new one; every other line is dropped.
        case TState::Skipping:
            if (c.Kind == TLineKind::Answer)
                FState = TState::Idle;
            else if (c.Kind == TLineKind::Text && afterBlank)
                Start(number, line);
            break;
        }
    }

    void TakeInText(int number, std::string_view line, const TClassified& c, bool afterBlank)
    {
        if (c.Kind == TLineKind::Text) {
            if (afterBlank) {
                // A text line after a blank means the previous question never reached its options.
                // The problem is reported at that question's first line, and this line starts a
                // new question.
                Problem(FQuestion.FirstLine, QuestionAt() + "не має варіантів відповіді A, B, C" +
                                                 CyrillicHint(FQuestion));
                Start(number, line);
            } else if (FQuestion.TextLines.size() == 3) {
                FQuestion.TextLines.push_back({number, std::string(line)});
                Fail(number, "у питанні більше трьох рядків тексту, а програма показує лише три" +
                                 CyrillicHint(FQuestion));
            } else {
                FQuestion.TextLines.push_back({number, std::string(line)});
            }
        } else if (c.Kind == TLineKind::Option) {
            // The first option must be A; any other letter makes the whole question skipped.
            if (c.Letter != 0) {
                Fail(number, "перший варіант має бути «A.» або «A)», а записано «" + LetterName(c.Letter) + "»");
            } else {
                FQuestion.Answers[0] = {number, c.Text};
                FOptions = 1;
                FState = TState::Options;
            }
        } else {
            Problem(number, "перед «ANSWER:» немає варіантів відповіді A, B, C" + CyrillicHint(FQuestion));
            FState = TState::Idle;
        }
    }

    void TakeInOptions(int number, std::string_view line, const TClassified& c, bool afterBlank)
    {
        if (c.Kind == TLineKind::Option) {
            // After A, B and C, any further option is an error. Out of order, for example "C."
            // right after A, the message names the expected B.
            if (FOptions == 3) {
                Fail(number, "зайвий варіант «" + LetterName(c.Letter) +
                                 "»: у питанні має бути рівно три варіанти: A, B і C");
            } else if (c.Letter != FOptions) {
                Fail(number, "очікується варіант «" + LetterName(FOptions) + ".» або «" +
                                 LetterName(FOptions) + ")», а записано «" + LetterName(c.Letter) + "»");
            } else {
                FQuestion.Answers[static_cast<std::size_t>(FOptions)] = {number, c.Text};
                ++FOptions;
            }
        } else if (c.Kind == TLineKind::Answer) {
            if (FOptions < 3) {
                // Only one or two options can stand before "ANSWER:" here.
                Problem(number, std::string("у питанні лише ") +
                                    (FOptions == 1 ? "один варіант" : "два варіанти") +
                                    " відповіді, а має бути рівно три: A, B і C");
            } else if (c.Letter < 0 || c.Letter > 2) {
                // c.Text plus "." lets a lone Cyrillic letter such as "В" pass the two-character
                // check in LooksLikeCyrillicOption.
                std::string hint;
                if (LooksLikeCyrillicOption(c.Text + "."))
                    hint = " (схоже, літеру набрано кирилицею; потрібна латинська)";
                Problem(number, "після «ANSWER:» має стояти A, B або C, а " +
                                    (c.Text.empty() ? "нічого не записано" : "записано «" + c.Text + "»") + hint);
            } else {
                // This is the only place a question is stored: all three options were read and the
                // letter is 0 to 2.
                FQuestion.Correct = c.Letter;
                FResult.Questions.push_back(std::move(FQuestion));
            }
            FState = TState::Idle;
        } else if (afterBlank) {
            Problem(FQuestion.FirstLine, QuestionAt() + "не закінчується рядком «ANSWER: X»");
            Start(number, line);
        } else {
            Fail(number, "після варіантів відповіді очікується ще варіант або рядок «ANSWER: X»");
        }
    }

    void Finish()
    {
        // A question still in Text or Options when the input ends is reported; one being skipped
        // has already had its problem recorded.
        if (FState == TState::Text)
            Problem(FQuestion.FirstLine,
                    QuestionAt() + "не має варіантів відповіді A, B, C" + CyrillicHint(FQuestion));
        else if (FState == TState::Options)
            Problem(FQuestion.FirstLine, QuestionAt() + "не закінчується рядком «ANSWER: X»");
    }

    TAikenParse FResult;
    TAikenQuestion FQuestion;
    TState FState = TState::Idle;
    int FOptions = 0;
    bool FBlankSeen = false;
};

}  // namespace

TAikenParse ParseAiken(std::string_view text) { return TParser().Run(text); }

bool IsAikenMarkup(std::string_view line)
{
    const TLineKind kind = Classify(line).Kind;
    return kind == TLineKind::Option || kind == TLineKind::Answer;
}

// Returns the text with LF line ends, or nullopt with a reason. Exactly one answer must be marked
// correct, and blank text lines are dropped. A text line that Classify would take for an option or
// answer is refused, because reading it back would break the question. With Correct {false, true,
// false}, the last line is "ANSWER: B".
std::optional<std::string> FormatAikenQuestion(const TQuestion& question, std::string& reason)
{
    const auto correct = std::count(question.Correct.begin(), question.Correct.end(), true);
    if (correct != 1) {
        reason = "правильною має бути позначена рівно одна відповідь";
        return std::nullopt;
    }
    std::string out;
    for (const std::string& line : question.TextLines) {
        const std::string text = Cp1251ToUtf8(line);
        if (Trim(text).empty())
            continue;
        if (IsAikenMarkup(text)) {
            reason = "рядок питання «" + text + "» у форматі Aiken читався б як варіант або відповідь";
            return std::nullopt;
        }
        out += text + "\n";
    }
    if (out.empty()) {
        reason = "у питанні немає тексту, а формат Aiken без нього не обходиться";
        return std::nullopt;
    }
    for (std::size_t k = 0; k < 3; ++k)
        out += LetterName(static_cast<int>(k)) + ". " + Cp1251ToUtf8(question.Answers[k]) + "\n";
    const auto index = std::find(question.Correct.begin(), question.Correct.end(), true) -
                       question.Correct.begin();
    out += "ANSWER: " + LetterName(static_cast<int>(index)) + "\n";
    return out;
}

}  // namespace banks
