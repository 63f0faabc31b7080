/*
 * Builds JSON text with a fixed member order and reads single values out of parsed JSON. An
 * OrderedJson is a tree of tagged nodes: the factories set the kind, add and append grow objects
 * and arrays by moving children in, and toCompact walks the tree recursively into one shared byte
 * buffer. The writing half does not go through QJsonObject, which would sort the names and drop
 * repeated ones. The reading half, textAt, is independent of the tree: it follows a path through a
 * QJsonValue and turns whatever it finds into text, with an empty text for anything it cannot
 * reach.
 */
#include "bank_collection/webapi/OrderedJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

namespace exq::json {

OrderedJson OrderedJson::text(const QString& value)
{
    OrderedJson json(Kind::Text);
    json.text_ = value;
    return json;
}

OrderedJson OrderedJson::object()
{
    return OrderedJson(Kind::Object);
}

OrderedJson OrderedJson::array()
{
    return OrderedJson(Kind::Array);
}

// Works only on a value made by object(). The reference returned is this same node, so calls can
// be chained; the child is moved in, and later changes to the caller's own copy do not reach it.
OrderedJson& OrderedJson::add(const QString& name, OrderedJson value)
{
    Q_ASSERT(kind_ == Kind::Object);
    members_.append({name, std::move(value)});
    return *this;
}

OrderedJson& OrderedJson::append(OrderedJson value)
{
    Q_ASSERT(kind_ == Kind::Array);
    items_.append(std::move(value));
    return *this;
}

QByteArray OrderedJson::toCompact() const
{
    QByteArray out;
    write(out);
    return out;
}

// Appends to the caller's buffer instead of returning pieces, so nested values are written in
// place. The kind alone decides which of the three stores is read.
void OrderedJson::write(QByteArray& out) const
{
    switch (kind_) {
    case Kind::Text:
        out += quoted(text_);
        return;
    case Kind::Object:
        out += '{';
        for (qsizetype i = 0; i < members_.size(); ++i) {
            if (i > 0)
                out += ',';
            out += quoted(members_[i].first);
            out += ':';
            members_[i].second.write(out);
        }
        out += '}';
        return;
    case Kind::Array:
        out += '[';
        for (qsizetype i = 0; i < items_.size(); ++i) {
            if (i > 0)
                out += ',';
            items_[i].write(out);
        }
        out += ']';
        return;
    }
}

// Working byte by byte on UTF-8 is sound because every byte of a multi-byte character is 0x80 or
// above, so none can be mistaken for a quote, a backslash or a control character.
QByteArray quoted(const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += "\\u00" + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
    return out;
}

QString textAt(const QJsonValue& root, const QString& path)
{
    // Splits a segment into a name and its run of indexes: "itens[0][2]" gives "itens" and
    // "[0][2]". Either part may be empty, so "[0].codigo" starts from a root array; a malformed
    // segment such as "itens[x]" ends the lookup with an empty text.
    static const QRegularExpression segmentForm(QStringLiteral(R"(^([^\[\]]*)((?:\[\d+\])*)$)"));
    static const QRegularExpression indexForm(QStringLiteral(R"(\[(\d+)\])"));
    QJsonValue current = root;
    for (const QString& segment : path.split(u'.')) {
        const QRegularExpressionMatch match = segmentForm.match(segment);
        if (!match.hasMatch())
            return {};
        if (!match.captured(1).isEmpty()) {
            if (!current.isObject())
                return {};
            // A missing name gives an undefined value, which fails the object or array test of the
            // next step or falls to the empty text at the end.
            current = current.toObject().value(match.captured(1));
        }
        auto indexes = indexForm.globalMatch(match.captured(2));
        while (indexes.hasNext()) {
            const qsizetype index = indexes.next().captured(1).toLongLong();
            if (!current.isArray() || index >= current.toArray().size())
                return {};
            current = current.toArray().at(index);
        }
    }
    switch (current.type()) {
    case QJsonValue::String:
        return current.toString();
    case QJsonValue::Double: {
        const double number = current.toDouble();
        // Whole numbers are printed from the integer, which keeps 12000000 from turning into
        // exponent form. For 1234.5 toInteger gives its default 0, the comparison fails, and the
        // shortest floating-point form "1234.5" is used.
        const qint64 whole = current.toInteger();
        return static_cast<double>(whole) == number ? QString::number(whole)
                                                    : QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return current.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(current.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(current.toArray()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

} // namespace exq::json
