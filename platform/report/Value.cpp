/*
 * Converts, compares and formats the QVariants that report expressions work with. The conversions
 * branch on the stored type, and compareValues uses them to bring two values of different types to
 * a common one. formatValue is the way to displayed text: it picks a rendering by the format's
 * name and falls back on toText when the format is unknown or a date format meets a value that is
 * no date.
 */
#include "platform/report/Value.h"

#include "platform/app/BrazilianFormat.h"

#include <QDateTime>

namespace exq::report {

bool isInteger(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    // A boolean counts as an integer, so true compares equal to 1.
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isNumber(const QVariant& v)
{
    return isInteger(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

double toReal(const QVariant& v)
{
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        // The form with a decimal point is tried first: "1.234" is a little over one, not a
        // thousand. Only text that fails here, such as "12,5", goes to parseDecimal.
        const double d = v.toString().toDouble(&ok);
        if (ok)
            return d;
        return exq::parseDecimal(v.toString(), &ok);
    }
    return v.toDouble();
}

qlonglong toInteger(const QVariant& v)
{
    if (v.isNull())
        return 0;
    // Integers skip the double below, which would lose digits beyond 2^53.
    if (isInteger(v))
        return v.toLongLong();
    return qRound64(toReal(v));
}

bool toBool(const QVariant& v)
{
    if (v.isNull())
        return false;
    // Text is true when it has any character, so the text "0" is true while the number 0 is false.
    if (v.typeId() == QMetaType::QString)
        return !v.toString().isEmpty();
    if (isNumber(v))
        return toReal(v) != 0;
    return v.toBool();
}

QDateTime toDateTime(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return v.toDate().startOfDay();
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        // A format must match the whole text, so the milliseconds and the 'T' need forms of their
        // own.
        for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                              "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
            const QDateTime d = QDateTime::fromString(s, QLatin1String(f));
            if (d.isValid())
                return d;
        }
        return {};
    }
    default:
        return {};
    }
}

QString toText(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // Fifteen digits hide binary noise: 0.1 + 0.2 gives "0,3". From 1e15 on the result has an
        // exponent.
        QString s = QString::number(v.toDouble(), 'g', 15);
        return s.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case QMetaType::QDate:
        return exq::formatDate(v.toDate());
    case QMetaType::QDateTime:
        return exq::formatDateTime(v.toDateTime());
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return v.toString();
    }
}

// Picks the comparison by the pair of types, from the most exact to plain text. One number is
// enough to compare as numbers, so 10 comes after the text "9"; two texts compare as text, so "10"
// comes before "9". One date is likewise enough for stored text on the other side to be read as a
// date.
int compareValues(const QVariant& a, const QVariant& b)
{
    // Null against a value gives 0 - 1 = -1, and two nulls give 0.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    if (isInteger(a) && isInteger(b)) {
        const qlonglong x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isNumber(a) || isNumber(b)) {
        const double x = toReal(a), y = toReal(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const bool dates = a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime ||
                       b.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDateTime;
    if (dates) {
        const QDateTime x = toDateTime(a), y = toDateTime(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString());
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() != b.isNull())
        return false;
    return compareValues(a, b) == 0;
}

namespace {

// Digits grouped by thousands with dots, as Brazilian money is written.
QString groupThousands(const QString& digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A dot goes in where a multiple of three digits is left: 1234567 gets one before the 2
        // and one before the 5, giving 1.234.567.
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char('.');
        out += digits[i];
    }
    return out;
}

// Works on the absolute value and adds the sign last: -1234.5 with two decimals, grouped, goes
// through "1234.50" to "-1.234,50".
QString formatFixed(double value, int decimals, bool grouped)
{
    QString s = QString::number(std::abs(value), 'f', decimals);
    QString intPart = s.section(QLatin1Char('.'), 0, 0);
    const QString frac = s.section(QLatin1Char('.'), 1, 1);
    if (grouped)
        intPart = groupThousands(intPart);
    QString out = intPart;
    if (decimals > 0)
        out += QLatin1Char(',') + frac;
    // A value that rounds to zero loses its minus: -0.004 with two decimals is "0,00".
    const bool zero = QString(s).remove(QLatin1Char('0')).remove(QLatin1Char('.')).isEmpty();
    return (value < 0 && !zero) ? QLatin1Char('-') + out : out;
}

// A date or date-time in the stored text form ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss[.zzz]", a 'T'
// or a blank between), formatted from its digits: a local date-time built for every cell of a
// report asks the system's zone each time, which costs more than the rest of the page. Empty
// when the text is not such a date, or not a real one.
QString formatStoredDate(const QString& s, const QString& format)
{
    // Reads a run of digits into out, and fails at the text's end or at another character, so
    // callers need no length check of their own for it.
    const auto digits = [&s](qsizetype from, qsizetype count, int& out) {
        out = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            if (i >= s.size() || !s[i].isDigit())
                return false;
            out = out * 10 + s[i].digitValue();
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    const qsizetype n = s.size();
    // The length is tested first, which keeps the direct indexes 4 and 7 within the text.
    if (n < 10 || !digits(0, 4, y) || s[4] != u'-' || !digits(5, 2, mo) || s[7] != u'-' || !digits(8, 2, d))
        return {};
    if (n > 10) {
        if ((s[10] != u' ' && s[10] != u'T') || n < 19 || !digits(11, 2, h) || s[13] != u':' || !digits(14, 2, mi) ||
            s[16] != u':' || !digits(17, 2, sec))
            return {};
        // Only lengths of 10, 19 and 23 get through: the date, with seconds, and with
        // milliseconds.
        if (n > 19 && (n != 23 || s[19] != u'.' || !digits(20, 3, ms)))
            return {};
    }
    // Refuses dates such as 2024-02-30. A text without a time passes with zeros and shows 00:00 as
    // "datetime".
    if (!QDate::isValid(y, mo, d) || !QTime::isValid(h, mi, sec, ms))
        return {};
    const auto two = [](int x) { return QStringLiteral("%1").arg(x, 2, 10, QLatin1Char('0')); };
    const QString dia = two(d) + u'/' + two(mo) + u'/' + QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0'));
    const QString hora = two(h) + u':' + two(mi);
    if (format == QLatin1String("date"))
        return dia;
    if (format == QLatin1String("time"))
        return hora;
    // Seconds are checked above but not shown: "2024-03-05 14:07:09" gives "05/03/2024 14:07".
    return dia + u' ' + hora;
}

} // namespace

QString formatValue(const QVariant& v, const QString& format)
{
    if (format.isEmpty() || v.isNull())
        return toText(v);
    if (format == QLatin1String("date") || format == QLatin1String("datetime") || format == QLatin1String("time")) {
        // An empty result means the text is not in the stored form, and the slower parse below
        // gets its turn.
        if (v.typeId() == QMetaType::QString)
            if (const QString texto = formatStoredDate(v.toString().trimmed(), format); !texto.isEmpty())
                return texto;
        const QDateTime d = toDateTime(v);
        if (!d.isValid())
            return toText(v);
        if (format == QLatin1String("date"))
            return d.toString(QStringLiteral("dd/MM/yyyy"));
        if (format == QLatin1String("time"))
            return d.toString(QStringLiteral("HH:mm"));
        return d.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    }
    if (format == QLatin1String("integer"))
        return QString::number(toInteger(v));
    if (format == QLatin1String("cents")) {
        const qlonglong cents = toInteger(v);
        // The sign is set aside so that quotient and remainder are both positive: -123456 splits
        // into 1234 and 56 and gives "-1.234,56". The remainder is padded, so 5 cents is "0,05".
        const qlonglong a = cents < 0 ? -cents : cents;
        QString out = groupThousands(QString::number(a / 100)) + QLatin1Char(',') +
                      QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
        return cents < 0 ? QLatin1Char('-') + out : out;
    }
    if (format.startsWith(QLatin1String("decimal:"))) {
        bool ok = false;
        // The digits after "decimal:" are the number of places: 12.5 with "decimal:3" gives
        // "12,500". Without a readable number it is two.
        const int decimals = format.mid(8).toInt(&ok);
        return formatFixed(toReal(v), ok ? decimals : 2, true);
    }
    return toText(v);
}

} // namespace exq::report
