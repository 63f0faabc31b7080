/*
 * Gives Qt types and Money a stream output by overloading operator<<, each in its type's own
 * namespace so that argument-dependent lookup finds it from inside GoogleTest.
 */
#pragma once

// Lets GoogleTest print Qt values and the program's own in its failure messages.
#include "platform/db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

// The quotes make an empty string visible; a null one prints the same.
inline std::ostream& operator<<(std::ostream& os, const QString& s)
{
    return os << '"' << s.toStdString() << '"';
}
// Items carry no quotes, so {"a, b"} and {"a", "b"} both print as [a, b].
inline std::ostream& operator<<(std::ostream& os, const QStringList& l)
{
    return os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}
inline std::ostream& operator<<(std::ostream& os, const QDate& d)
{
    return os << d.toString(Qt::ISODate).toStdString();
}
// Milliseconds tell apart two times within the same second.
inline std::ostream& operator<<(std::ostream& os, const QDateTime& d)
{
    return os << d.toString(Qt::ISODateWithMs).toStdString();
}
inline std::ostream& operator<<(std::ostream& os, const QVariant& v)
{
    return os << "QVariant(" << v.typeName() << ", " << v.toString().toStdString() << ')';
}
namespace exq {
inline std::ostream& operator<<(std::ostream& os, const Money& m)
{
    return os << m.toPlainString().toStdString();
}
} // namespace exq
