#include "platform/db/SqlValue.h"

#include "platform/db/DbError.h"
#include "platform/db/SearchText.h"

#include <QTime>
#include <optional>

namespace exq::db {

SqlParams::SqlParams(std::initializer_list<QPair<QString, QVariant>> items)
{
    for (const auto& item : items)
        add(item.first, item.second);
}

SqlParams& SqlParams::add(const QString& name, const QVariant& value)
{
    items_.append(QPair<QString, QVariant>(name.startsWith(u':') ? name : u':' + name, value));
    return *this;
}

QString likeEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

QString searchTextRefusal(const QString& text)
{
    if (text.contains(QChar(u'\0')))
        return QStringLiteral("O texto da busca tem um caractere nulo, que não pode ser pesquisado. "
                              "Apague-o e digite o texto de novo.");
    if (text.size() > kMaxSearchTextLength)
        return QStringLiteral("O texto da busca pode ter no máximo %1 caracteres.").arg(kMaxSearchTextLength);
    return {};
}

namespace {

void requireSearchable(const QString& text)
{
    const QString refusal = searchTextRefusal(text);
    if (!refusal.isEmpty())
        throw DbError(refusal);
}

} // namespace

QString likeContains(const QString& text)
{
    requireSearchable(text);
    return u'%' + likeEscaped(text) + u'%';
}
QString likeStartsWith(const QString& text)
{
    requireSearchable(text);
    return likeEscaped(text) + u'%';
}

namespace {

// `value` in `width` digits, zeros before, from `at` on.
void putDigits(char16_t* at, int value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        at[i] = char16_t(u'0' + value % 10);
}

// "yyyy-MM-dd" from the digits, into the first ten places of `text`; false for an invalid day or a
// year outside 1-9999, which keep Qt's own form. QDate::toString reads its format anew at every
// call, and every date and moment a statement binds or stamps passes here.
bool putDay(char16_t* text, const QDate& day)
{
    if (!day.isValid() || day.year() < 1 || day.year() > 9999)
        return false;
    putDigits(text, day.year(), 4);
    text[4] = u'-';
    putDigits(text + 5, day.month(), 2);
    text[7] = u'-';
    putDigits(text + 8, day.day(), 2);
    return true;
}

} // namespace

QString storedDateTime(const QDateTime& value)
{
    char16_t text[23];
    if (!value.isValid() || !putDay(text, value.date()))
        return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const QTime time = value.time();
    text[10] = u' ';
    putDigits(text + 11, time.hour(), 2);
    text[13] = u':';
    putDigits(text + 14, time.minute(), 2);
    text[16] = u':';
    putDigits(text + 17, time.second(), 2);
    text[19] = u'.';
    putDigits(text + 20, time.msec(), 3);
    return QString(reinterpret_cast<const QChar*>(text), 23);
}

QString storedDate(const QDate& value)
{
    char16_t text[10];
    if (!putDay(text, value))
        return value.toString(QStringLiteral("yyyy-MM-dd"));
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

QVariant toBindable(const QVariant& value)
{
    if (isNull(value))
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return storedDateTime(value.toDateTime());
    case QMetaType::QDate:
        return storedDate(value.toDate());
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        break;
    }
    if (value.typeId() == qMetaTypeId<Money>())
        return QVariant::fromValue<qlonglong>(value.value<Money>().cents());
    return value;
}

namespace {

// The forms the program stores ("yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss",
// "yyyy-MM-dd HH:mm:ss.zzz", the last two also with 'T') are read by hand: QDateTime::fromString
// builds a parser at each call, some 80 microseconds a value and 130 for a date tried against
// every form, which a list pays for each row. Anything else, or a value these digits do not make
// valid, is left to the general reading below, which gives the same for every stored form.
bool digits(QStringView text, qsizetype at, qsizetype length, int& out)
{
    out = 0;
    for (qsizetype i = at; i < at + length; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        out = out * 10 + (c - u'0');
    }
    return true;
}

// The day of a text that starts "yyyy-MM-dd"; an invalid date when it does not.
QDate storedDay(QStringView text)
{
    int year = 0;
    int month = 0;
    int day = 0;
    if (text.size() < 10 || !digits(text, 0, 4, year) || text[4] != u'-' || !digits(text, 5, 2, month) ||
        text[7] != u'-' || !digits(text, 8, 2, day))
        return {};
    return QDate(year, month, day);
}

std::optional<QDateTime> storedForm(QStringView text)
{
    const std::optional<WrittenMoment> written = writtenMoment(text);
    if (!written)
        return std::nullopt;
    if (text.size() == 10)
        return written->date.startOfDay();
    const QDateTime dateTime(written->date, written->time);
    if (!dateTime.isValid())
        return std::nullopt;
    return dateTime;
}

} // namespace

std::optional<WrittenMoment> writtenMoment(QStringView text)
{
    const qsizetype size = text.size();
    if (size != 10 && size != 16 && size != 19 && size != 23)
        return std::nullopt;
    const QDate date = storedDay(text);
    if (!date.isValid())
        return std::nullopt;
    if (size == 10)
        return WrittenMoment{date, QTime(0, 0)};
    const QChar separator = text[10];
    if (separator != u' ' && (separator != u'T' || size == 16))
        return std::nullopt;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    if (!digits(text, 11, 2, hour) || text[13] != u':' || !digits(text, 14, 2, minute))
        return std::nullopt;
    if (size >= 19 && (text[16] != u':' || !digits(text, 17, 2, second)))
        return std::nullopt;
    if (size == 23 && (text[19] != u'.' || !digits(text, 20, 3, millisecond)))
        return std::nullopt;
    const QTime time(hour, minute, second, millisecond);
    if (!time.isValid())
        return std::nullopt;
    return WrittenMoment{date, time};
}

QDateTime asDateTime(const QVariant& value)
{
    if (isNull(value))
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    if (const std::optional<QDateTime> stored = storedForm(text))
        return *stored;
    for (const auto* format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
                               "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime parsed = QDateTime::fromString(text, QString::fromLatin1(format));
        if (parsed.isValid())
            return parsed;
    }
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? date.startOfDay() : QDateTime();
}

QDate asDate(const QVariant& value)
{
    if (isNull(value))
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QString) {
        // A text that starts with a valid day is that day whatever follows (a time that cannot
        // be keeps the day), without building the date and time.
        const QString text = value.toString();
        const QDate day = storedDay(QStringView(text).trimmed());
        if (day.isValid())
            return day;
    }
    return asDateTime(value).date();
}

Money asMoney(const QVariant& value)
{
    if (isNull(value))
        return {};
    if (value.typeId() == qMetaTypeId<Money>())
        return value.value<Money>();
    return Money::fromCents(value.toLongLong());
}

bool asBool(const QVariant& value)
{
    if (isNull(value))
        return false;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        return text == u"1" || text == u"true" || text == u"t";
    }
    return value.toLongLong() != 0 || value.toBool();
}

} // namespace exq::db
