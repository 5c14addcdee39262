#pragma once
// A throw-away program folder for window tests: question banks, the banner picture and the sound
// files are written on demand, and the program reads from it (SetProgramFolder) while it lives.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

#include "core/Questions.h"

class TProgramFolderFixture {
public:
    TProgramFolderFixture();   // an empty folder, made the program folder
    ~TProgramFolderFixture();  // the program folder goes back to the executable's folder

    QString Path(const QString& relative = QString()) const;
    std::string ExeDir() const;  // with a trailing separator, as the program holds it

    void WriteFile(const QString& relative, const QByteArray& bytes) const;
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
    void RemoveFile(const QString& relative) const;

private:
    QTemporaryDir FDir;
};
