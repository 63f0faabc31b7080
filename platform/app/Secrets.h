#pragma once

#include <QString>

// Passwords given to the program in its environment (EXQ_ADMIN_SENHA, EXQ_POSTGRESQL_SENHA,
// PGPASSWORD, ...) are taken out of it once at start-up and kept in memory, so that no
// program this one starts (installers, the desktop's openers) inherits them.
namespace exq::secrets {

// EXQ_ names that carry a password or key, and libpq's PGPASSWORD.
bool isSecretName(const QString& name);
// Moves every secret variable of the environment into the program's memory.
void takeFromEnvironment();
// A secret variable: the value taken at start-up, else the environment's (empty when unset).
QString value(const QString& name);

} // namespace exq::secrets
