#include "platform/db/SqlValue.h"

#include "platform/db/DbError.h"
#include "platform/db/SearchText.h"

#include <QTime>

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

QString storedDateTime(const QDateTime& value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString storedDate(const QDate& value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd"));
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

QDateTime asDateTime(const QVariant& value)
{
    if (isNull(value))
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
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
