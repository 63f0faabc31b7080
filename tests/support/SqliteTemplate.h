#pragma once

#include <QString>

namespace exq::db {
class Connection;
}

namespace exq::test {

// The migrated SQLite database every test of a program starts from. CTest runs each test in a
// process of its own, so migrating per test ran every step of the schema again in each; the
// program now migrates one database in memory once, keeps it beside itself, and each test gets
// a page-for-page copy of it (SQLite's backup), the same database the steps would have made.
// The copy is named by the steps and by the program file's size and time: a rebuilt program
// or a changed step makes a new one, and the program's older copies are removed.
class SqliteTemplate {
public:
    // Builds the template when this program has none yet (one process at a time), then copies
    // it over the main file and every catalog of `connection`, an open SQLite connection.
    static void copyInto(db::Connection& connection, const QString& schemaDigest);
};

} // namespace exq::test
