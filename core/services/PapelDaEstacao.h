#pragma once

#include <QString>

namespace exq::db {
class Connection;
}

namespace exq {

// The PostgreSQL role the workstations' accounts belong to: it reads and writes the data of
// every catalog, runs the functions, reads but never writes the version tables (segSistema,
// segVersaoSistema) and the schema's bookkeeping, and cannot create or change any object.
// Only the owner's account (the administrator's --preparar-banco) changes the schema.
//
// Creates the role when missing (NOLOGIN: the administrator gives it to each workstation
// account with GRANT <role> TO <account>) and grants it its rights on the objects that exist
// now; --preparar-banco runs it after every upgrade. Without the right to create roles the
// error names the commands for the database administrator.
void PreparaPapelDaEstacao(db::Connection& connection, const QString& papel);
// The deployment setting naming the role (PostgreSQL/PapelEstacao, "exequorio_estacao").
QString PapelDaEstacao();

} // namespace exq
