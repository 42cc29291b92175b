#pragma once

#include <QDateTime>
#include <QStringView>
#include <QTimeZone>

// The journal's times as it writes them ("2026-12-18", "10:15:02" or "10:15:02.125"), read
// without Qt's general format parser, which costs more than the rest of a label's row. They
// are the counter's wall clock: kept as written, in UTC, so that neither a daylight-saving
// gap nor the system's time zone (looked up anew for every local time) touches them.
namespace JournalTime
{

inline int digits(QStringView text, qsizetype from, qsizetype count, bool *ok)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const QChar c = i < text.size() ? text[i] : QChar();
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            *ok = false;
            return 0;
        }
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// "yyyy-MM-dd"; invalid when it is not one.
inline QDate day(QStringView text)
{
    bool ok = text.size() == 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-');
    const QDate date(digits(text, 0, 4, &ok), digits(text, 5, 2, &ok), digits(text, 8, 2, &ok));
    return ok ? date : QDate();
}

// "HH:mm:ss" or "HH:mm:ss.zzz"; invalid when it is neither.
inline QTime time(QStringView text)
{
    bool ok = (text.size() == 8 || (text.size() == 12 && text[8] == QLatin1Char('.'))) &&
              text[2] == QLatin1Char(':') && text[5] == QLatin1Char(':');
    const QTime t(digits(text, 0, 2, &ok), digits(text, 3, 2, &ok), digits(text, 6, 2, &ok),
                  text.size() == 12 ? digits(text, 9, 3, &ok) : 0);
    return ok ? t : QTime();
}

// A day and a time of day, as written.
inline QDateTime moment(QDate day, QTime time)
{
    return QDateTime(day, time, QTimeZone::utc());
}

// "yyyy-MM-ddTHH:mm:ss[.zzz]".
inline QDateTime moment(QStringView text)
{
    return moment(day(text.left(10)), time(text.mid(11)));
}

} // namespace JournalTime
