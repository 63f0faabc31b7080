#pragma once

// The login as the login dialog asks for it: a login no user has gets the dialog's own message,
// so that the dialog need not resolve the login name before the login reads the user.
#include <QString>

class TGeral;

namespace exq::login {

// Fazer_Login (LoginServices.h), with `semUsuario` shown for a login no user has.
bool Fazer_Login(TGeral& sessao, const QString& Login, const QString& Senha, int idFilial, const QString& semUsuario);

} // namespace exq::login
