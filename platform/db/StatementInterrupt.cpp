/*
 * Takes from an open connection what can stop its statement, and uses it on request. An object
 * holds SQLite's handle, which it borrows, or libpq's cancel object, which it owns and frees; the
 * other pointer stays null.
 */
#include "platform/db/StatementInterrupt.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QSqlDriver>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <utility>

namespace exq::db {

sqlite3* sqliteHandleOf(const QSqlDatabase& database)
{
    const QVariant handle = database.driver()->handle();
    // The type is checked before the cast, which would otherwise read foreign bytes as a pointer.
    // An invalid variant has no type name and fails here too.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("O driver SQLite não expôs sua conexão."));
    return *static_cast<sqlite3* const*>(handle.data());
}

StatementInterrupt::StatementInterrupt(const Connection& connection, const QString& cancelled)
{
    if (connection.engine() == Engine::Sqlite) {
        sqlite_ = sqliteHandleOf(connection.database());
        return;
    }
    const QVariant handle = connection.database().driver()->handle();
    // Qt's driver names the handle by libpq's struct tag.
    if (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0)
        throw DbError(QStringLiteral("O driver PostgreSQL não expôs sua conexão."));
    postgres_ = PQgetCancel(*static_cast<PGconn* const*>(handle.data()));
    if (!postgres_)
        throw DbError(QStringLiteral("O PostgreSQL não deu como cancelar a %1.").arg(cancelled));
}

StatementInterrupt::~StatementInterrupt()
{
    if (postgres_)
        PQfreeCancel(postgres_);
}

StatementInterrupt::StatementInterrupt(StatementInterrupt&& other) noexcept
    : sqlite_(std::exchange(other.sqlite_, nullptr)), postgres_(std::exchange(other.postgres_, nullptr))
{
}

StatementInterrupt& StatementInterrupt::operator=(StatementInterrupt&& other) noexcept
{
    // Without this test a move onto itself would free the cancel object and then keep the pointer
    // to it.
    if (this != &other) {
        if (postgres_)
            PQfreeCancel(postgres_);
        sqlite_ = std::exchange(other.sqlite_, nullptr);
        postgres_ = std::exchange(other.postgres_, nullptr);
    }
    return *this;
}

bool StatementInterrupt::send() const
{
    if (sqlite_)
        sqlite3_interrupt(sqlite_);
    if (postgres_) {
        char error[256];
        PQcancel(postgres_, error, sizeof error); // the statement's rows are dropped either way
    }
    // True means there was something to send to, not that a statement ran or has stopped.
    return !empty();
}

} // namespace exq::db
