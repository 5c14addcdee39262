#include "ui/ClockFormat.h"

#include <QLocale>

QString WithoutTimeZone(const QString& timeFormat)
{
    const QChar quote = QLatin1Char('\'');
    QString result;
    qsizetype i = 0;
    while (i < timeFormat.size()) {
        const QChar c = timeFormat[i];
        if (c == quote) {
            // Literal text up to the closing quote ('' inside is a quote), copied unchanged.
            const qsizetype end = timeFormat.indexOf(quote, i + 1);
            const qsizetype next = end < 0 ? timeFormat.size() : end + 1;
            result += timeFormat.mid(i, next - i);
            i = next;
            continue;
        }
        if (c != QLatin1Char('t')) {
            result += c;
            ++i;
            continue;
        }
        // A zone token goes with the blanks on both sides; one blank stays where it stood
        // between two other parts ("h:mm:ss t AP" gives "h:mm:ss AP").
        while (i < timeFormat.size() && timeFormat[i] == QLatin1Char('t'))
            ++i;
        const bool blankBefore = !result.isEmpty() && result.back().isSpace();
        while (!result.isEmpty() && result.back().isSpace())
            result.chop(1);
        bool blankAfter = false;
        while (i < timeFormat.size() && timeFormat[i].isSpace()) {
            blankAfter = true;
            ++i;
        }
        if (blankBefore && blankAfter && !result.isEmpty() && i < timeFormat.size())
            result += QLatin1Char(' ');
    }
    return result.trimmed();
}

QString ClockFormat()
{
    return WithoutTimeZone(QLocale::system().timeFormat(QLocale::LongFormat));
}
