#pragma once

// The statements of the security procedures the login writes with, for a caller that sends
// them together with its other writes (db::Connection::runTogether within its transaction).
#include "platform/db/Connection.h"

#include <QVariant>

namespace exq::seguranca {

// The branch the user works in, stored (SPUsegUsuario_idFilial): the procedure's Retorno is 1
// when it wrote the user's one row, -1 otherwise.
exq::db::Connection::Statement GravacaoDaFilial(const QVariant& idPessoa, const QVariant& idFilial);
// The record of a login (SPIsegConexao), stamped with the server's time; gives its key
// (idConexao).
exq::db::Connection::Statement RegistroDaConexao(const QVariant& idPessoa, const QVariant& nmLogin,
                                                 const QVariant& nmSistema, const QVariant& nnVersao);

} // namespace exq::seguranca
