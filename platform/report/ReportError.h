#pragma once

#include <QString>
#include <stdexcept>

namespace exq::report {

// A template or a binding the engine cannot use; the text is shown to the user as it is.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace exq::report
