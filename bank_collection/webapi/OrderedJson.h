#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace exq::json {

// A JSON value built in code and written compactly with its object members in the order
// they were added. Unlike QJsonObject it keeps a member name given twice (some peers read
// repeated members as a list). Strings are escaped as RFC 8259 requires and written as
// UTF-8; characters outside ASCII are not escaped.
class OrderedJson {
public:
    static OrderedJson text(const QString& value);
    static OrderedJson object();
    static OrderedJson array();

    // Appends a member to an object (a name already there is written again).
    OrderedJson& add(const QString& name, OrderedJson value);
    OrderedJson& add(const QString& name, const QString& value) { return add(name, text(value)); }
    // Appends an item to an array.
    OrderedJson& append(OrderedJson value);

    QByteArray toCompact() const;

private:
    enum class Kind { Text, Object, Array };
    OrderedJson(Kind kind) : kind_(kind) {}
    void write(QByteArray& out) const;

    Kind kind_;
    QString text_;
    QList<QPair<QString, OrderedJson>> members_; // objects
    QList<OrderedJson> items_;                   // arrays
};

// A JSON string literal of `value`, quotes included.
QByteArray quoted(const QString& value);

// The text at a dotted path with array indexes ("data.itens[0].codigo") in a parsed
// document. A missing member, an index out of range or a null reads as an empty text;
// numbers read as their shortest decimal text, Booleans as "true"/"false", objects and
// arrays as their compact JSON.
QString textAt(const QJsonValue& root, const QString& path);

} // namespace exq::json
