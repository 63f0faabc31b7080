// Reading and writing dates the Brazilian way, whatever the machine's locale.
#include "core/services/TextServices.h"

#include "platform/app/BrazilianFormat.h"

#include <QRegularExpression>

namespace exq {

// Cuts every character up to the code of the space, so tabs, line breaks and control characters go
// too. A no-break space stays, unlike with QString::trimmed(). A text of blanks only gives an
// empty one.
QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= ' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= ' ')
        --end;
    return text.mid(begin, end - begin);
}

namespace {

// Two-digit years fall within fifty years either side of today.
int fullYear(int year, qsizetype digits)
{
    // The number of digits typed decides, not the value: "026" is the year 26.
    if (digits > 2)
        return year;
    const int now = QDate::currentDate().year();
    // Starts in the current century and moves by one century if needed, giving a year from now -
    // 50 to now + 49. With 2025 as the current year, 74 gives 2074 and 75 gives 1975.
    int full = now - now % 100 + year;
    if (full < now - 50)
        full += 100;
    else if (full >= now + 50)
        full -= 100;
    return full;
}

std::optional<QTime> parseTime(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:[.,](\d{1,3}))?)?$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString ms = match.captured(4);
    // Missing seconds read as 0. The fraction is padded on the right because it is decimal: ".5"
    // is 500 ms, not 5.
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                     ms.isEmpty() ? 0 : ms.leftJustified(3, QLatin1Char('0')).toInt());
    // The pattern checks only the number of digits, so 24:00 and 10:60 are rejected here.
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<QDate> parseDate(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})(?:/(\d{1,4}))?$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString yearText = match.captured(3);
    // A date without a year takes the current one, so "29/02" is valid only in a leap year.
    const int year = yearText.isEmpty() ? QDate::currentDate().year() : fullYear(yearText.toInt(), yearText.size());
    const QDate date(year, match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

// The first space separates date from time; without one, the text may be either alone. If both are
// given, both must parse.
std::optional<QDateTime> parseDataHora(const QString& text)
{
    const QString trimmed = text.trimmed();
    const qsizetype space = trimmed.indexOf(QLatin1Char(' '));
    if (space < 0) {
        if (const auto date = parseDate(trimmed))
            return QDateTime(*date, QTime(0, 0));
        // A time alone is placed on 1899-12-30. ISNULL_DateTime_ToStr treats midnight of that day
        // as no value, so "00:00" ends there as the default.
        if (const auto time = parseTime(trimmed))
            return QDateTime(QDate(1899, 12, 30), *time);
        return std::nullopt;
    }
    const auto date = parseDate(trimmed.left(space));
    const auto time = parseTime(trimmed.mid(space + 1).trimmed());
    if (!date || !time)
        return std::nullopt;
    return QDateTime(*date, *time);
}

// Walks the pattern in runs of one letter, ignoring case, and each run becomes one field. In
// "dd/mm/yyyy hh:mm" the first "mm" is the month and the second the minutes, because it follows
// the hour.
QString formatDataHora(const QDateTime& value, const QString& pattern)
{
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    bool afterHour = false; // "m" right after an hour means minutes
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Quoted text is copied without its quotes, and an unclosed quote takes the rest of
            // the pattern. afterHour is left alone, so the "mm" in hh"h"mm still means minutes.
            const qsizetype close = pattern.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close;
            out += pattern.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const QChar lower = c.toLower();
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run).toLower() == lower)
            ++run;
        const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
        switch (lower.unicode()) {
        case 'd':
            out += run == 1   ? QString::number(date.day())
                   : run == 2 ? two(date.day())
                   : run == 3 ? brazil().dayName(date.dayOfWeek(), QLocale::ShortFormat)
                              : brazil().dayName(date.dayOfWeek(), QLocale::LongFormat);
            break;
        case 'm':
            // Three or more letters give a month name even after an hour.
            if (afterHour && run <= 2)
                out += run == 1 ? QString::number(time.minute()) : two(time.minute());
            else
                out += run == 1   ? QString::number(date.month())
                       : run == 2 ? two(date.month())
                       : run == 3 ? brazil().monthName(date.month(), QLocale::ShortFormat)
                                  : brazil().monthName(date.month(), QLocale::LongFormat);
            break;
        case 'y':
            out += run <= 2 ? two(date.year() % 100) : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            break;
        case 'h':
            out += run == 1 ? QString::number(time.hour()) : two(time.hour());
            break;
        case 'n':
            out += run == 1 ? QString::number(time.minute()) : two(time.minute());
            break;
        case 's':
            out += run == 1 ? QString::number(time.second()) : two(time.second());
            break;
        case 'z':
            out +=
                run < 3 ? QString::number(time.msec()) : QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'));
            break;
        default:
            // Anything else, separators included, is copied in its original case.
            out += pattern.mid(i, run);
            break;
        }
        // Separators keep the flag, so it survives the ":" of "hh:mm"; any other letter clears it,
        // including the "m" just written as minutes.
        if (lower == QLatin1Char('h'))
            afterHour = true;
        else if (lower.isLetter())
            afterHour = false;
        i += run;
    }
    return out;
}

} // namespace exq
