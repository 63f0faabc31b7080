#pragma once

#include <QList>
#include <QString>

namespace exq::db {
class Connection;
}

namespace exq::test {

// Signs in as a second user, "outro", in no group (nothing granted), who sees the branch.
void EntraComoOutroUsuario(db::Connection& connection, int idFilial, const QString& senha);

// Puts the signed-in user in a group that grants the codes, and reloads the user's rights.
void ConcedeOperacoes(db::Connection& connection, const QList<qint64>& codigos);

// Puts the signed-in user in a group that denies the codes, and reloads the user's rights.
void NegaOperacoes(db::Connection& connection, const QList<qint64>& codigos);

} // namespace exq::test
