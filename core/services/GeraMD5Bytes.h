#pragma once

// The bytes overload of GeraMD5 (LoginServices.h), for digests of file contents (annexes).
// Kept apart so that the session's header does not bring it to every screen.
#include <QByteArray>
#include <QString>

namespace exq::login {

// The MD5 digest of the bytes as 32 lower-case hexadecimal digits.
QString GeraMD5(const QByteArray& bytes);

} // namespace exq::login
