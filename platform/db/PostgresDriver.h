#pragma once

#include "platform/db/StatementGate.h"

#include <QByteArray>
#include <QList>
#include <QSqlDriver>
#include <QStringList>
#include <functional>
#include <libpq-fe.h>
#include <utility>

Q_DECLARE_OPAQUE_POINTER(PGconn*)
Q_DECLARE_METATYPE(PGconn*)
Q_DECLARE_OPAQUE_POINTER(PGresult*)
Q_DECLARE_METATYPE(PGresult*)

class QSqlQuery;

namespace exq::db {

// Qt's SQL driver interface straight over libpq, for a server reached over a slow network:
// every statement costs one round trip. A prepared statement is parsed on the server together
// with its first run (libpq's pipeline: Parse, Bind, Execute, Sync in one flush) and run again
// by name; bound values travel as parameters of the extended protocol, never in the SQL text.
// A result names its columns from the server's own description (no catalog lookup of their
// tables), and a statement no longer used is closed on the server along with the next
// statement sent, never in a round trip of its own; closing the connection frees the rest.
// A statement whose answer nobody waits for (BEGIN, a savepoint and its release, a session
// setting) goes in the same flush as the next statement, ahead of it.
// Values read come back as Qt's PostgreSQL driver gives them, so code written against either
// reads the same types.
class PostgresDriver : public QSqlDriver {
public:
    using Parameters = QList<std::pair<QByteArray, QByteArray>>; // libpq keyword, value

    // `parameters` go to the connection as they are (libpq's keywords), besides those open() is given.
    explicit PostgresDriver(Parameters parameters, QObject* parent = nullptr);
    ~PostgresDriver() override;

    bool hasFeature(DriverFeature feature) const override;
    bool open(const QString& database, const QString& user, const QString& password, const QString& host, int port,
              const QString& options) override;
    void close() override;
    QSqlResult* createResult() const override;
    QVariant handle() const override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;
    QString escapeIdentifier(const QString& identifier, IdentifierType type) const override;
    bool isIdentifierEscaped(const QString& identifier, IdentifierType type) const override;

    PGconn* connection() const { return connection_; }
    // A new name for a statement prepared on the server.
    QByteArray nextStatementName();
    // The statement is closed on the server with the next one sent in a pipeline.
    void closeLater(const QByteArray& statementName);
    // Names whose closing waits, taken to be sent now; given back when it did not go through.
    QList<QByteArray> takeClosings();
    void giveBackClosings(const QList<QByteArray>& names);

    // A statement without parameters whose answer nobody waits for (BEGIN, SAVEPOINT, RELEASE
    // SAVEPOINT, SET): sent in the same flush as the next statement, ahead of it and with a sync
    // of its own, so that its failure never cancels that statement (a ROLLBACK behind a
    // refused setting still runs) and what it set stands when that statement fails. Its failure
    // is that statement's error (not a rollback's: a rollback undoes it anyway).
    void sendWithNext(const QByteArray& sql);
    bool hasWaiting() const { return !waiting_.isEmpty(); }
    // In one flush: the statements waiting (sendWithNext), each in its own sync, then what
    // `send` sends, with one sync; every answer read. Gives the answers of what `send` sent, in
    // order (`expected` of them), and in `waitingFailure` the first waiting statement's failure
    // (or null; the caller frees it). Empty when the connection failed.
    QList<PGresult*> runPipeline(const std::function<bool(PGconn*)>& send, qsizetype expected,
                                 PGresult** waitingFailure);
    // Runs queries this driver prepared (their values bound; each a query or a write) in one
    // flush behind what waits to go with them: each parsed when new, bound and run, one sync
    // after the last, every answer read; then each holds its result as after its own exec. True
    // when all ran. Otherwise the first failure is that statement's error (a waiting statement's
    // failure is the first one's), and every statement behind it, which the server skipped, holds
    // an error too. A text that must run alone (not a query or a write) runs alone, in turn.
    bool execTogether(const QList<QSqlQuery*>& queries);
    // Runs a text without parameters (one statement or several) after what waits to go with
    // it; its result, or the first waiting statement's failure (the caller frees it).
    PGresult* runText(const QByteArray& text);
    // Runs a statement prepared on the server, alone; its result (the caller frees it).
    PGresult* runPrepared(const QByteArray& name, int count, const char* const* values);

    // The gate told of every statement sent from now on (null: none). Set and cleared on the
    // connection's thread.
    void setGate(StatementGate* gate) { gate_ = gate; }
    // Whether the gate lets a statement go.
    bool mayStart();

private:
    bool runCommand(const char* command, QString* status = nullptr);
    // A text without parameters, alone (PQexec).
    PGresult* runAlone(const QByteArray& text);
    // After a statement sent without waiting for its answer: the gate told, then its answer.
    PGresult* answerOf(bool sent);
    void statementSent();

    Parameters parameters_;
    PGconn* connection_ = nullptr;
    quint64 statements_ = 0;
    QList<QByteArray> closings_;
    QList<QByteArray> waiting_; // sendWithNext, in order
    StatementGate* gate_ = nullptr;
};

} // namespace exq::db
