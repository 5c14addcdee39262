// Takes the guide's pictures of the teacher's desk from its real windows: its door, the banks with a
// question being fixed, the import's plan, the check of the banks and the results. tools/screenshots.sh
// runs it under Xvfb on a throw-away program folder with the sample banks (and with --windows the
// Windows build under Wine); it adds a journal of made-up tests and an Aiken file there:
//   rotanik-desk-screenshots PROGRAM_FOLDER OUTPUT_FOLDER
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "banks/AikenImport.h"
#include "core/AnswerRecord.h"
#include "core/Grade.h"
#include "core/JournalRecord.h"
#include "core/Sha256.h"
#include "core/platform/Paths.h"
#include "desk/BanksPage.h"
#include "desk/CheckDialog.h"
#include "desk/DeskGate.h"
#include "desk/DeskWindow.h"
#include "desk/ImportDialog.h"
#include "desk/LevelListing.h"
#include "desk/QuestionListModel.h"
#include "desk/QuestionTextEdit.h"
#include "desk/ResultsPage.h"
#include "ui/Application.h"

namespace {

QString OutputFolder;
int Failures = 0;

void Settle(int ms = 400)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    while (timer.isActive())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

void Save(QWidget* window, const char* name)
{
    const QString file = OutputFolder + "/" + name;
    if (!window->grab().save(file)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
        ++Failures;
        return;
    }
    std::printf("%s\n", qPrintable(file));
    std::fflush(stdout);
}

bool WriteFile(const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile file(name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadWhole(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A fortnight of tests of two classes on two computers, as the journal and its answers files hold
// them: each test's twenty questions of the sample bank with what was chosen. Most questions are
// answered right by most; the first of each level by all (too easy), the sixth by few (too hard).
void WriteJournal(const std::string& folder, const QString& folderText)
{
    const char* students[] = {"Бойко Андрій, 5-А", "Коваленко Марія, 5-А", "Шевчук Олег, 5-А", "Ткаченко Ірина, 5-А",
                              "Мельник Денис, 5-Б", "Лисенко Софія, 5-Б", "Кравчук Богдан, 5-Б", "Олійник Дарина, 5-Б"};
    const TLevel levels[] = {lvEasy, lvMedium, lvSufficient};
    const char* levelNames[] = {"Легкі", "Середні", "Достатні"};
    const std::string bom(JournalByteOrderMark);
    QByteArray journals[2], answers[2];
    for (int computer = 0; computer < 2; ++computer) {
        journals[computer] = QByteArray::fromStdString(bom + JournalHeader() + "\r\n");
        answers[computer] = QByteArray::fromStdString(bom + AnswersHeader() + "\r\n");
    }
    const QDate today = QDate::currentDate();
    unsigned seed = 7;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    for (int day = 12; day >= 0; --day) {
        for (int i = 0; i < 8; ++i) {
            if (next() % 3 == 0)
                continue;
            const int computer = i % 2;
            const int levelIndex = static_cast<int>(next() % 3);
            const TLevel level = levels[levelIndex];
            const int strength = 25 + static_cast<int>(next() % 70);  // this student's chance, in per cent
            TJournalRecord record;
            const QDateTime moment(today.addDays(-day), QTime(9 + i / 3, 5 + 6 * i));
            record.Time = IsoLocalTime(moment.toSecsSinceEpoch());
            record.Computer = computer ? "КЛАС-2" : "КЛАС-1";
            record.Login = "uchen";
            record.Level = levelNames[levelIndex];
            record.Student = students[i];
            int correct = 0;
            for (int position = 1; position <= 20; ++position) {
                const int number = position - 1;
                const std::string file = QuestionFileName(folder, level, number);
                const std::string bytes = ReadWhole(QString::fromStdString(file)).toStdString();
                const int key = desk::ReadQuestionBytes(bytes).Correct + 1;
                // Questions differ: some easier, some harder than the student's usual.
                const int chance = number == 0 ? 100 : number == 5 ? 10 : std::clamp(strength + (number % 4) * 8 - 12, 5, 98);
                TAnswerRecord answer;
                answer.Time = record.Time;
                answer.Computer = record.Computer;
                answer.Login = record.Login;
                answer.Student = record.Student;
                answer.Level = record.Level;
                answer.Position = position;
                answer.File = file.substr(file.find_last_of("/\\") + 1);
                answer.Fingerprint = QuestionFingerprint(bytes);
                answer.Correct = static_cast<int>(next() % 100) < chance && key > 0;
                answer.Chosen = answer.Correct ? key : (key % 3) + 1;
                correct += answer.Correct ? 1 : 0;
                answers[computer] += QByteArray::fromStdString(FormatAnswerLine(answer));
            }
            record.Correct = correct;
            record.Wrong = 20 - correct;
            record.Grade = *GradeFor(correct);
            record.Seconds = 240 + static_cast<int64_t>(next() % 200);
            journals[computer] += QByteArray::fromStdString(FormatJournalLine(record));
        }
    }
    WriteFile(folderText + "/Results/КЛАС-1_uchen.csv", journals[0]);
    WriteFile(folderText + "/Results/КЛАС-2_uchen.csv", journals[1]);
    WriteFile(folderText + "/Results/КЛАС-1_uchen.answers.csv", answers[0]);
    WriteFile(folderText + "/Results/КЛАС-2_uchen.answers.csv", answers[1]);
}

const char* const Aiken =
    "Скільки сторін у трикутника?\n"
    "A. Три\nB. Чотири\nC. П'ять\nANSWER: A\n\n"
    "Яке місто — столиця України?\n"
    "A. Львів\nB. Київ\nC. Харків\nANSWER: B\n\n"
    "Скільки хвилин в одній годині?\n"
    "A. 100\nB. 30\nC. 60\nANSWER: C\n\n"
    "Яка планета найближча до Сонця?\n"
    "A. Меркурій\nB. Венера\nC. Марс\n\n"
    "Яке з цих слів — прикметник?\n"
    "A. зелений\nB. бігти\nC. стіл\nANSWER: A\n";

}  // namespace

int main(int argc, char** argv)
{
    Application application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QStringList arguments = QCoreApplication::arguments();
    const QString folderText = QDir::toNativeSeparators(QDir(arguments[1]).absolutePath());
    const std::string folder = FolderWithSeparator(folderText.toStdString());
    OutputFolder = arguments[2];

    // The door as a teacher first meets it: no password set yet.
    {
        desk::TDeskGate gate(folder, desk::TGateState::NewPassword);
        gate.show();
        Settle();
        Save(&gate, "desk-gate.png");
    }

    WriteJournal(folder, folderText);
    // A question of the sample bank with two answers marked correct, for the check to find.
    const std::string broken = QuestionFileName(folder, lvEasy, 13);
    QFile questionFile(QString::fromStdString(broken));
    if (questionFile.open(QIODevice::ReadOnly)) {
        QByteArray bytes = questionFile.readAll();
        questionFile.close();
        const qsizetype flag = bytes.indexOf("\r\n0\r\n");
        if (flag >= 0)
            bytes.replace(flag, 5, "\r\n1\r\n");
        WriteFile(QString::fromStdString(broken), bytes);
    }

    desk::TDeskWindow window(folder);
    window.resize(1000, 700);
    window.show();
    Settle();

    // A question being fixed: its answer made too long for its place, which the preview marks.
    desk::TBanksPage* banks = window.Banks;
    banks->ShowQuestion(lvEasy, 5);
    Settle();
    QString text = banks->TextEdit->QuestionText();
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.size() > 5)
        lines[5] = lines[5] + QStringLiteral(", якщо урок почався о 8:20 і тривав рівно 45 хвилин без перерви");
    banks->TextEdit->SetQuestionText(lines.join(QStringLiteral("\r\n")));
    Settle();
    Save(&window, "desk-banks.png");
    banks->RevertButton->click();

    // The import's plan of an Aiken file onto the sample numbers.
    {
        const banks::TAikenImport import = banks::ReadAikenImport(Aiken);
        desk::TImportDialog dialog(folder, lvMedium, import, folderText + QStringLiteral("/Питання 5-А.txt"));
        dialog.FillButton->setChecked(true);
        dialog.show();
        Settle();
        Save(&dialog, "desk-import.png");
    }

    // The check of the banks, with its one problem and the fix.
    {
        desk::TCheckDialog dialog(folder);
        dialog.show();
        Settle();
        Save(&dialog, "desk-check.png");
    }

    window.Tabs->setCurrentWidget(window.Results);
    window.Results->Reload();
    Settle();
    Save(&window, "desk-results.png");
    return Failures == 0 ? 0 : 1;
}
