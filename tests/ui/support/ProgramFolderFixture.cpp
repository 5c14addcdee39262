/*
 * Sets up a throw-away program folder (optionally a subfolder of the temporary one) and a separate
 * temporary user state folder, and writes question banks, the banner, music and sounds into them.
 * The constructor points the program at both folders and the destructor sets both back to empty
 * strings, so only one fixture should be alive at a time. Question files are Windows-1251 text
 * with CRLF line ends.
 */
#include "support/ProgramFolderFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <stdexcept>

#include "core/Cp1251.h"
#include "core/ProgIni.h"
#include "core/platform/Files.h"
#include "core/platform/Paths.h"
#include "support/TinyMusic.h"
#include "ui/ProgramFolder.h"
#include "ui/TextCodec.h"

TProgramFolderFixture::TProgramFolderFixture(const QString& inside)
    : FFolder(inside.isEmpty() ? FDir.path() : FDir.filePath(inside))
{
    // Throws rather than let a test run against a folder that was not made.
    if (!FDir.isValid() || !QDir().mkpath(FFolder) || !FState.isValid())
        throw std::runtime_error("no temporary folder for the program folder fixture");
    SetProgramFolder(ExeDir());
    SetUserStateFolderForTesting(StatePath().toStdString());
}

TProgramFolderFixture::~TProgramFolderFixture()
{
    SetProgramFolder(std::string());
    SetUserStateFolderForTesting(std::string());
}

QString TProgramFolderFixture::StatePath(const QString& relative) const
{
    // An empty relative gives the Rotanik subfolder itself.
    const QString folder = QDir(FState.path()).filePath(QStringLiteral("Rotanik"));
    return QDir::toNativeSeparators(relative.isEmpty() ? folder : QDir(folder).filePath(relative));
}

// In the system's own form ("C:\Users\...\Nuz\nuz0.tx" on Windows), as the program builds its
// names on the executable's folder and shows them in its messages.
QString TProgramFolderFixture::Path(const QString& relative) const
{
    return QDir::toNativeSeparators(relative.isEmpty() ? FFolder : QDir(FFolder).filePath(relative));
}

std::string TProgramFolderFixture::ExeDir() const
{
    // Ends with PathSeparator, so ProgIniText can append "prog.ini" to it directly.
    return QDir::toNativeSeparators(QDir(FFolder).absolutePath()).toStdString() + PathSeparator;
}

void TProgramFolderFixture::WriteFile(const QString& relative, const QByteArray& bytes) const
{
    const QString name = Path(relative);
    // Parent folders are made first, so files in level folders need no MakeLevelFolders call.
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write fixture file " + name.toStdString());
}

QByteArray TProgramFolderFixture::ReadFile(const QString& relative) const
{
    QFile file(Path(relative));
    // A missing or unreadable file reads as the text "(missing)", so a comparison fails visibly
    // instead of throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

bool TProgramFolderFixture::Exists(const QString& relative) const
{
    return QFileInfo::exists(Path(relative));
}

std::optional<std::string> TProgramFolderFixture::ProgIniText(const char* section, const char* key) const
{
    return TProgIni(ExeDir() + "prog.ini").ReadText(section, key);
}

void TProgramFolderFixture::MakeLevelFolders() const
{
    for (const TLevel level : AllLevels)
        QDir(Path()).mkdir(QString::fromStdString(LevelInfo(level).Folder));
}

void TProgramFolderFixture::WriteQuestion(TLevel level, int number, const QStringList& textLines,
                                          const QStringList& answers, int correctOption) const
{
    // The file holds three text lines, then three answer and flag pairs; extra text lines are
    // dropped and short text is padded with empty lines.
    QStringList lines = textLines.mid(0, 3);
    while (lines.size() < 3)
        lines << QString();
    for (int i = 0; i < 3; ++i) {
        lines << answers.value(i);
        // For correctOption 2 the flags are 0, 1, 0; a value outside 1 to 3 marks none, and a
        // missing answer becomes an empty line.
        lines << (i + 1 == correctOption ? QStringLiteral("1") : QStringLiteral("0"));
    }
    const std::optional<std::string> bytes = ToCp1251(lines.join(QStringLiteral("\r\n")));
    if (!bytes)
        throw std::runtime_error("fixture question text is not Windows-1251");
    const std::string name = QuestionFileName(ExeDir(), level, number);
    // The full name is made relative again because WriteFile rebuilds it through Path.
    const QString relative = QDir(Path()).relativeFilePath(QString::fromStdString(name));
    WriteFile(relative, QByteArray::fromStdString(*bytes));
}

void TProgramFolderFixture::WriteBank(TLevel level) const
{
    // Writes 21 questions, numbered 0 to 20; each first line carries its number for NumberInText.
    for (int n = 0; n <= 20; ++n) {
        WriteQuestion(level, n,
                      {QStringLiteral("Питання %1").arg(n), QStringLiteral("рядок 2"),
                       QStringLiteral("рядок 3")},
                      {QStringLiteral("Відповідь %1.1").arg(n), QStringLiteral("Відповідь %1.2").arg(n),
                       QStringLiteral("Відповідь %1.3").arg(n)},
                      CorrectOptionOf(n));
    }
}

int TProgramFolderFixture::NumberInText(const QString& firstLine)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Питання (\\d+)")).match(firstLine);
    // "Питання 7" gives 7; any other start gives -1.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

void TProgramFolderFixture::WriteBanner() const
{
    QImage banner(318, 62, QImage::Format_RGB32);
    banner.fill(QColor(30, 90, 160));
    if (!banner.save(Path(QStringLiteral("test2.bmp")), "BMP"))
        throw std::runtime_error("cannot write the fixture banner");
}

void TProgramFolderFixture::WriteMusic() const
{
    WriteFile(QStringLiteral("bgmepilog.mp3"), TinyMusicFile());
}

void TProgramFolderFixture::WriteAnswerSounds() const
{
    for (const char* name : {"pr.wav", "nepr.wav"}) {
        // Sounds are copied from the source tree's assets; a missing one fails at setup.
        QFile shipped(QString::fromUtf8(ROTANIK_SOURCE_DIR "/assets/") + QLatin1String(name));
        if (!shipped.open(QIODevice::ReadOnly))
            throw std::runtime_error(std::string("cannot read the shipped sound ") + name);
        WriteFile(QLatin1String(name), shipped.readAll());
    }
}

void TProgramFolderFixture::RemoveFile(const QString& relative) const
{
    QFile::remove(Path(relative));
}

QByteArray Cp1251(const QString& text)
{
    return QByteArray::fromStdString(Utf8ToCp1251(text.toStdString()).Bytes);
}

void RenewFolder(std::unique_ptr<TProgramFolderFixture>& folder, const QString& inside)
{
    // The old fixture is destroyed first, so its destructor clears the folder settings before the
    // new constructor sets them. Assigning directly would build the new fixture first, and the old
    // destructor would then clear the new settings.
    folder.reset();
    folder = std::make_unique<TProgramFolderFixture>(inside);
}
