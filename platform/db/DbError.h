#pragma once

#include <QString>
#include <stdexcept>

namespace exq::db {

// Every failure of the data layer: a database error, a procedure that refused its work,
// a value that does not fit. The text is shown to the user as it stands, so it is
// written in the system's language where it comes from us.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

} // namespace exq::db
