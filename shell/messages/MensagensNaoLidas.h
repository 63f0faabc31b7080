#pragma once

#include "platform/db/Connection.h"

#include <QDateTime>
#include <QList>
#include <QString>

// One message the user has not read yet, as the main window lists them after a login.
struct TMensagemNaoLida {
    int idMensagem = 0;
    QString dsTitulo;
    QDateTime dtCadastro;
    int nnTipoMensagem = 0;
};

// The messages in circulation today (server date), active, addressed to one of the user's
// groups, to the user or to the user's branch, and not yet marked read by the user; in the
// order they were registered.
QList<TMensagemNaoLida> MensagensNaoLidas(exq::db::Connection& db, int idUsuario, int idFilialUsuario);
// What MensagensNaoLidas reads, for a caller that sends it with other reads (ReadsAhead).
exq::db::Connection::Statement LeituraDasMensagensNaoLidas(const exq::db::Connection& db, int idUsuario,
                                                           int idFilialUsuario);
