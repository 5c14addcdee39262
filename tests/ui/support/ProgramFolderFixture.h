#pragma once
// A throw-away program folder for window tests: question banks, the banner picture and the sound
// files are written on demand, and the program reads from it (SetProgramFolder) while it lives.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <string>

#include "core/Questions.h"

class TProgramFolderFixture {
public:
    // An empty folder, made the program folder: the temporary folder itself, or the folder at
    // `inside` in it ("Вчитель/Робочий стіл/Тести 5-А": a teacher's desktop, Cyrillic letters and
    // blanks in every part). The user's own folder is another temporary folder meanwhile.
    explicit TProgramFolderFixture(const QString& inside = QString());
    ~TProgramFolderFixture();  // the program folder goes back to the executable's folder

    QString Path(const QString& relative = QString()) const;
    std::string ExeDir() const;  // with a trailing separator, as the program holds it

    void WriteFile(const QString& relative, const QByteArray& bytes) const;
    // A file's bytes, or "(missing)" when it cannot be read, so that a check shows which it was.
    QByteArray ReadFile(const QString& relative) const;
    bool Exists(const QString& relative) const;
    // An entry of the folder's prog.ini, as the program reads it.
    std::optional<std::string> ProgIniText(const char* section, const char* key) const;
    void MakeLevelFolders() const;  // the four level folders, empty
    // Nine lines in Windows-1251 with CR LF line ends: three question lines, then each answer
    // followed by "1" when it is option `correctOption` (1 to 3) and "0" otherwise.
    void WriteQuestion(TLevel level, int number, const QStringList& textLines,
                       const QStringList& answers, int correctOption) const;
    // Questions 0 to 20 of a level: question n reads "Питання n" / "рядок 2" / "рядок 3" with
    // answers "Відповідь n.1" to "Відповідь n.3", and CorrectOptionOf(n) is the correct one.
    void WriteBank(TLevel level) const;
    static int CorrectOptionOf(int number) { return number % 3 + 1; }
    // The number of the question whose first line the window shows as "Питання n".
    static int NumberInText(const QString& firstLine);

    void WriteBanner() const;  // a valid test2.bmp of 318 x 62 pixels
    void WriteMusic() const;   // a short playable bgmepilog.mp3
    void WriteAnswerSounds() const;  // the shipped pr.wav and nepr.wav, so accepted answers sound
    void RemoveFile(const QString& relative) const;

    // The user's own folder of the program while the fixture lives (UserStateFolder), apart from
    // the program folder and from the profile of whoever runs the tests.
    QString StatePath(const QString& relative = QString()) const;

private:
    QTemporaryDir FDir;
    QTemporaryDir FState;
    QString FFolder;  // the program folder, in FDir
};

// Puts a fresh, empty folder in the place of `folder` (at `inside` in a temporary folder). The old
// one ends first: its end gives the program folder back to the executable's folder, which must not
// undo the new one.
void RenewFolder(std::unique_ptr<TProgramFolderFixture>& folder, const QString& inside = QString());

// The program folder of the tests that check names with Cyrillic letters and blanks.
inline const QString CyrillicFolder = QStringLiteral("Вчитель/Робочий стіл/Тести 5-А");

// A text as the Windows-1251 bytes the program's files hold.
QByteArray Cp1251(const QString& text);
