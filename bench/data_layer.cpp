// The data layer against the bare Qt SQL driver, on SQLite and (when EXQ_TEST_PG names a
// server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) 10,000 Volte round trips, beside a reused prepared QSqlQuery;
//   (b) 10,000 inserts through a registered procedure in one transaction, beside a reused
//       prepared INSERT;
//   (c) 100 durable commits of one inserted row each through Transaction (on SQLite the main
//       file with the other catalogs attached), beside the bare driver committing the same
//       row into a plain database: on SQLite a single file of its own with the same journal
//       and synchronous setting, on PostgreSQL the same connection.
// Prints each time and the ratio (goal: at most 1.15; the commits at most 1.3).
#include "bench/BenchSupport.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRounds = 10000;
constexpr int kRepeats = 5;

const bool registered = [] {
    Migrations::add({QStringLiteral("20261212_0990_bench_items"),
                     QStringLiteral("CREATE TABLE benchItem (idItem {{ID}}, nmItem VARCHAR(60), vlItem BIGINT)")});
    ProcedureRegistry::add({QStringLiteral("SPIbenchItem"), [](ProcedureCall& call) {
                                call.out(QStringLiteral("idItem"),
                                         call.scalar(QStringLiteral("INSERT INTO benchItem (nmItem, vlItem) VALUES "
                                                                    "(:nm, :vl) RETURNING idItem"),
                                                     {{":nm", call.in(QStringLiteral("@nmItem"))},
                                                      {":vl", call.in(QStringLiteral("@vlItem"))}}));
                            }});
    return true;
}();

void run(const char* engine, const ConnectionSettings& settings)
{
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    c.exec(QStringLiteral("DELETE FROM benchItem"));
    for (int i = 0; i < 100; ++i)
        c.exec(QStringLiteral("INSERT INTO benchItem (nmItem, vlItem) VALUES (:n, :v)"),
               {{":n", QStringLiteral("item %1").arg(i)}, {":v", i}});
    const int firstId = c.scalar(QStringLiteral("SELECT MIN(idItem) FROM benchItem")).toInt();
    const QString select = QStringLiteral("SELECT nmItem AS Campo FROM benchItem WHERE idItem = :id");

    const auto [volte, bareSelect] = bench::compare(
        [&] {
            for (int i = 0; i < kRounds; ++i)
                Local->Volte(select, QStringLiteral("Campo"), {{":id", firstId + i % 100}});
        },
        [&] {
            QSqlQuery q(c.database());
            q.setForwardOnly(c.engine() == Engine::Sqlite);
            q.prepare(select);
            for (int i = 0; i < kRounds; ++i) {
                q.bindValue(QStringLiteral(":id"), firstId + i % 100);
                q.exec();
                q.next();
                q.value(QStringLiteral("Campo")); // Volte reads its field by name: so does the floor
                q.finish();
            }
        },
        kRepeats);
    bench::report(engine, "Volte round trip", volte, bareSelect);

    const auto [procedure, bareInsert] = bench::compare(
        [&] {
            Transaction tx(c);
            StoredProc sp(c, QStringLiteral("SPIbenchItem"));
            for (int i = 0; i < kRounds; ++i) {
                sp.setParam(QStringLiteral("@nmItem"), QStringLiteral("novo"));
                sp.setParam(QStringLiteral("@vlItem"), i);
                sp.ExecProc();
            }
            tx.commit();
        },
        [&] {
            QSqlDatabase db = c.database();
            db.transaction();
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO benchItem (nmItem, vlItem) VALUES (:nm, :vl) RETURNING idItem"));
            for (int i = 0; i < kRounds; ++i) {
                q.bindValue(QStringLiteral(":nm"), QStringLiteral("novo"));
                q.bindValue(QStringLiteral(":vl"), i);
                q.exec();
                q.next();
                q.value(0);
                q.finish();
            }
            db.commit();
        },
        kRepeats);
    bench::report(engine, "insert through procedure", procedure, bareInsert);

    constexpr int kCommits = 100;
    const bool sqlite = c.engine() == Engine::Sqlite;
    const QString plainName = QStringLiteral("bench_plain_file");
    {
        QSqlDatabase plain = c.database();
        if (sqlite) {
            plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), plainName);
            plain.setDatabaseName(settings.sqliteFile + QStringLiteral(".plain"));
            plain.open();
            QSqlQuery setup(plain);
            setup.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
            setup.exec(QStringLiteral("PRAGMA synchronous = FULL"));
            setup.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS benchItem (idItem INTEGER PRIMARY KEY "
                                      "AUTOINCREMENT, nmItem VARCHAR(60), vlItem BIGINT)"));
        }
        const auto [commits, bareCommits] = bench::compare(
            [&] {
                for (int i = 0; i < kCommits; ++i) {
                    Transaction tx(c);
                    c.exec(QStringLiteral("INSERT INTO benchItem (nmItem, vlItem) VALUES (:nm, :vl)"),
                           {{":nm", QStringLiteral("commit")}, {":vl", i}});
                    tx.commit();
                }
            },
            [&] {
                QSqlQuery q(plain);
                q.prepare(QStringLiteral("INSERT INTO benchItem (nmItem, vlItem) VALUES (:nm, :vl)"));
                for (int i = 0; i < kCommits; ++i) {
                    plain.transaction();
                    q.bindValue(QStringLiteral(":nm"), QStringLiteral("commit"));
                    q.bindValue(QStringLiteral(":vl"), i);
                    q.exec();
                    plain.commit();
                }
            },
            kRepeats);
        bench::report(engine, "one-row durable commits", commits, bareCommits);
    }
    if (sqlite)
        QSqlDatabase::removeDatabase(plainName);
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return exq::bench::runOnEngines(argc, argv, run);
}
