/*
 * Turns bank-check findings into the desk's words. ProblemText strips the file name from the front
 * of a finding's message and capitalises the rest. FixFor picks advice by the finding's Kind and
 * Reason. CounterMeaning explains a level's counter by the file it names and by whether tests draw
 * that number. The Folder and Prefix helpers take the level's folder and file prefix from
 * LevelInfo.
 */
#include "desk/FindingFixes.h"

#include "core/TestRun.h"
#include "ui/TextCodec.h"

namespace desk {
namespace {

QString Folder(TLevel level) { return QString::fromStdString(LevelInfo(level).Folder); }
QString Prefix(TLevel level) { return QString::fromStdString(LevelInfo(level).Prefix); }

}  // namespace

QString ProblemText(const banks::TFinding& finding)
{
    QString text = QString::fromStdString(finding.Message);
    const QString prefix = QString::fromStdString(finding.File) + QStringLiteral(": ");
    // Example: File "nuz3.tx" with message "nuz3.tx: no correct answer" gives "No correct answer";
    // a message without that prefix is kept whole.
    if (!finding.File.empty() && text.startsWith(prefix))
        text.remove(0, prefix.size());
    // The guard keeps an empty message empty.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString FixFor(const banks::TFinding& finding, TLevel level)
{
    const std::string& kind = finding.Kind;
    const std::string& reason = finding.Reason;
    // Each Kind with a particular Reason is tested before the same Kind alone, which would
    // otherwise catch it first.
    if (kind == "folder" && reason == "unreadable")
        return QStringLiteral("Попросіть адміністратора дати вчителям право читати папку %1.").arg(Folder(level));
    if (kind == "folder")
        return QStringLiteral("Створіть у папці програми папку %1 (саме так, з великої літери) і запишіть у неї "
                              "питання, або перевстановіть програму.")
            .arg(Folder(level));
    if (kind == "missing")
        return QStringLiteral("Виберіть цей рядок, напишіть питання й натисніть «Записати», або натисніть «Нове "
                              "питання»: воно займе цей номер першим.");
    if (kind == "unreadable")
        return QStringLiteral("Попросіть адміністратора перевірити права на файл або запишіть на цей номер нове "
                              "питання кнопкою «Замінити…».");
    if (kind == "encoding")
        return QStringLiteral("Виберіть питання, приберіть або замініть незрозумілий символ і натисніть «Записати»: "
                              "кабінет запише файл у Windows-1251.");
    if (kind == "utf8")
        return QStringLiteral("Файл збережено не в тому кодуванні. Відкрийте його в текстовому редакторі й "
                              "збережіть у кодуванні Windows-1251 або імпортуйте питання з файлу Aiken.");
    if (kind == "invalid" && reason == "badFlag" && finding.Line)
        return QStringLiteral("Виберіть питання і в рядку %1 поставте «1», якщо ця відповідь правильна, або «0», "
                              "якщо ні; тоді натисніть «Записати».")
            .arg(*finding.Line + 1);
    if (kind == "invalid" && reason == "noCorrect")
        return QStringLiteral("Виберіть питання, поставте «1» під правильною відповіддю й натисніть «Записати».");
    if (kind == "invalid")
        return QStringLiteral("Виберіть питання, залиште «1» лише під правильною відповіддю, під іншими поставте "
                              "«0» і натисніть «Записати».");
    if (kind == "undrawn")
        return QStringLiteral("Щоб питання потрапило в тест, виберіть його й кнопкою «Замінити…» запишіть на один "
                              "із номерів 0–20 замість іншого.");
    if (kind == "misnamed")
        return QStringLiteral("Перейменуйте файли за правилом %1<номер>.tx: малими літерами, без нулів попереду "
                              "(наприклад, %1%2.tx); інакше тест їх не бачить.")
            .arg(Prefix(level))
            .arg(QuestionNumbersDrawn - 1);
    if (kind == "counter" && finding.Suggested)
        return QStringLiteral("Натисніть «Змінити лічильник…» і поставте %1: тоді редактор додаватиме питання після "
                              "наявних.")
            .arg(*finding.Suggested);
    // Without a Suggested value, the advice asks for any number no file uses yet.
    if (kind == "counter")
        return QStringLiteral("Натисніть «Змінити лічильник…» і поставте номер, якого ще немає серед файлів.");
    if (kind == "settings" && reason == "notAFile")
        return QStringLiteral("Попросіть того, хто має право змінювати файли програми, прибрати або "
                              "перейменувати те, що стоїть на місці prog.ini.");
    if (kind == "settings")
        return QStringLiteral("Попросіть адміністратора дати вчителям право читати prog.ini.");
    // Any other Kind gets an empty string, which callers read as nothing to do.
    return QString();
}

QString CounterMeaning(TLevel level, int32_t counter, bool fileExists)
{
    const QString file = QString::fromStdString(QuestionFileNamePart(level, counter));
    QString text = QStringLiteral("Лічильник — це номер, який редактор питань у програмі дасть наступному "
                                  "записаному питанню цього рівня: файл %1.")
                       .arg(file);
    if (fileExists)
        text += QStringLiteral(" Такий файл уже є, тож редактор спершу спитає, чи замінити його.");
    // Tests draw only numbers from 0 to QuestionNumbersDrawn - 1. A negative counter, or one at or
    // past that bound, takes the other branch.
    if (counter >= 0 && counter < QuestionNumbersDrawn)
        text += QStringLiteral(" Номер %1 тест бере, тож питання потрапить у тести.").arg(counter);
    else
        text += QStringLiteral(" Тест бере лише питання з номерами 0–%1, тож питання з редактора в тести не "
                               "потраплятимуть, доки ви не запишете їх на ці номери (кнопка «Замінити…»).")
                    .arg(QuestionNumbersDrawn - 1);
    return text;
}

}  // namespace desk
