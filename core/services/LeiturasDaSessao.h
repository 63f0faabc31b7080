#pragma once

// Rows of the registries that change seldom (states, cities, kinds, religions, branches...), kept
// while the connection's session lasts: a screen that fills the same lists on every record it
// shows reads each once, instead of once a record, which a desk far from the server pays in
// round trips. The same statement with the same values is read again only once the program wrote
// one of the tables the statement reads (its own writes, through the connection), after a
// rollback or a script, or on another session. Other desks' changes show from the next session.
// A statement over a view or a function is read every time: the tables behind it are not named
// in its text.
#include "platform/db/Connection.h"
#include "platform/db/SqlValue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace exq::lists {

struct LinhasLidas {
    QStringList colunas; // as the result names them, in lower case
    QList<QVariantList> linhas;
    // The column's index by name without regard to case; -1 when the result has none.
    int coluna(const QString& nome) const;
};

// The rows of `sql` with `params` on `conexao`, from the session's keeping when it holds them.
// A failing statement throws exq::db::DbError and keeps nothing.
std::shared_ptr<const LinhasLidas> LeDaSessao(exq::db::Connection& conexao, const QString& sql,
                                              const exq::db::SqlParams& params = {});

// Reads those of `leituras` the session does not keep yet together (one round trip on
// PostgreSQL), and keeps them, for the readers that follow (LeDaSessao): a screen about to fill
// several kept lists names them first. A failure outside a transaction keeps nothing and throws
// nothing: each reader meets its error where it reads, as before.
void LeJuntasDaSessao(exq::db::Connection& conexao, const QList<exq::db::Connection::Statement>& leituras);

// Those of `leituras` the session would keep and does not hold yet, each once: what a screen
// can send with its other reads (exq::db::ReadsAhead), the readers then keeping what they take.
QList<exq::db::Connection::Statement> QueFaltamNaSessao(const exq::db::Connection& conexao,
                                                        const QList<exq::db::Connection::Statement>& leituras);

// The tables a statement reads (lower case, without a catalog); empty when it reads a view or a
// function, or names no table.
QStringList TabelasLidas(const QString& sql);

} // namespace exq::lists
