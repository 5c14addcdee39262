#pragma once
// A journal folder written as the program writes it: a test's journal row and its twenty answers
// rows, in the files named after their computer and login, or anywhere a test puts them.
#include <map>
#include <string>
#include <vector>

#include "FileFixture.h"
#include "core/AnswerRecord.h"
#include "core/Grade.h"
#include "core/JournalRecord.h"

namespace resultstest {

inline const std::string Bom = "\xEF\xBB\xBF";

// One finished test. Choices holds what was chosen for questions 1 to 20, '1' to '3' or '-' for no
// answer; Keys the option each question's file marks correct.
struct TTestRows {
    std::string Time = "2026-12-16T09:05:07+02:00";
    std::string Computer = "pc07";
    std::string Login = "olena";
    std::string Student;
    std::string Level = "Легкі";
    std::string Choices = "12312312312312312312";
    std::string Keys = "12312312312312312312";
    std::vector<std::string> Files;  // the question files, question 1 first; nuz0.tx to nuz19.tx when empty
    std::map<std::string, std::string> Fingerprints;  // a file's fingerprint where it is not Fingerprint(file)

    std::string Prefix() const { return Level == "Легкі" ? "nuz" : Level == "Середні" ? "ser" : Level == "Достатні" ? "dost" : "vus"; }

    std::string File(std::size_t i) const { return Files.empty() ? Prefix() + std::to_string(i) + ".tx" : Files[i]; }

    // Twelve hexadecimal digits that differ from file to file.
    static std::string Fingerprint(const std::string& file)
    {
        std::string hex = "a0a0a0a0a0a0";
        for (std::size_t i = 0; i < file.size(); ++i)
            hex[i % 12] = "0123456789abcdef"[(static_cast<unsigned char>(file[i]) + i * 7 + hex[i % 12]) % 16];
        return hex;
    }

    int Correct() const
    {
        int correct = 0;
        for (std::size_t i = 0; i < 20; ++i)
            correct += Choices[i] == Keys[i] ? 1 : 0;
        return correct;
    }

    TJournalRecord Record() const
    {
        TJournalRecord record;
        record.Time = Time;
        record.Computer = Computer;
        record.Login = Login;
        record.Level = Level;
        record.Correct = Correct();
        int wrong = 0;
        for (std::size_t i = 0; i < 20; ++i)
            wrong += Choices[i] != '-' && Choices[i] != Keys[i] ? 1 : 0;
        record.Wrong = wrong;
        record.Grade = *GradeFor(record.Correct);
        record.Seconds = 300;
        record.Student = Student;
        return record;
    }

    std::string JournalLine() const { return FormatJournalLine(Record()); }

    std::vector<std::string> AnswerLines() const
    {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < 20; ++i) {
            TAnswerRecord answer;
            answer.Time = Time;
            answer.Computer = Computer;
            answer.Login = Login;
            answer.Student = Student;
            answer.Level = Level;
            answer.Position = static_cast<int32_t>(i + 1);
            answer.File = File(i);
            const auto given = Fingerprints.find(answer.File);
            answer.Fingerprint = given != Fingerprints.end() ? given->second : Fingerprint(answer.File);
            answer.Chosen = Choices[i] == '-' ? 0 : Choices[i] - '0';
            answer.Correct = Choices[i] == Keys[i];
            lines.push_back(FormatAnswerLine(answer));
        }
        return lines;
    }

    std::string JournalFile() const { return JournalFileName(Computer, Login); }
    std::string AnswersFile() const { return AnswersFileName(Computer, Login); }
};

inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line;
    return text;
}

// A Results folder and what is written into it, file by file, with the headers.
class TJournalFolder : public TTempFolder {
public:
    TJournalFolder() { std::filesystem::create_directory(PathFromUtf8(Results())); }

    std::string Results() const { return Path() + "Results"; }
    std::string operator()(const std::string& name) const { return Results() + PathSeparator + name; }

    // The tests each in their own files, as the program writes them.
    void Write(const std::vector<TTestRows>& tests) const
    {
        for (const TTestRows& test : tests) {
            AddJournal(test.JournalFile(), {test.JournalLine()});
            AddAnswers(test.AnswersFile(), test.AnswerLines());
        }
    }

    void AddJournal(const std::string& file, const std::vector<std::string>& lines) const
    {
        Add(file, JournalHeader(), lines);
    }

    void AddAnswers(const std::string& file, const std::vector<std::string>& lines) const
    {
        Add(file, AnswersHeader(), lines);
    }

private:
    void Add(const std::string& file, const std::string& header, const std::vector<std::string>& lines) const
    {
        const std::string path = (*this)(file);
        std::string bytes = ReadBytes(path);
        if (bytes.empty())
            bytes = Bom + header + "\r\n";
        WriteBytes(path, bytes + Joined(lines));
    }
};

}  // namespace resultstest
