#pragma once

#include <QString>

namespace exq::db {

class Connection;

// What a statement prepared now sees of the schema, as a key to keep beside the statement. It
// changes with every schema change this program runs (on any of its connections: a script, or a
// single CREATE, ALTER or DROP) and, on SQLite, for a statement whose columns follow its tables
// ("*"), with another program's change to a file the text names (each file's schema cookie: the
// main one, and each catalog named as "<catalog>."). A statement kept under another key must be
// prepared again before it runs: SQLite's Qt driver sizes a row by the columns it saw when it
// prepared. A statement that names its columns keeps them when SQLite prepares it again itself.
QString schemaStamp(Connection& connection, const QString& sql);

// Makes the statement prepared next see the tables as they are. SQLite reads a file's schema
// again only when a statement runs against it: after another program's change, a statement
// prepared first would be prepared for the old tables, and its first run would change its
// columns under the driver's feet. Nothing to do on PostgreSQL, nor for a statement that names
// its columns (its first run keeps them).
void readCurrentSchema(Connection& connection, const QString& sql);

} // namespace exq::db
