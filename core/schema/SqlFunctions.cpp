// The SQL functions every query may use, on both engines. SQLite computes them in C++
// (platform/db), PostgreSQL through the functions below; both give the same results.
#include "platform/db/Fold.h"
#include "platform/db/Schema.h"

namespace {

QString postgresFold()
{
    QString from = exq::db::foldTableFrom();
    QString to = exq::db::foldTableTo();
    return QStringLiteral("CREATE OR REPLACE FUNCTION fnFold(texto TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE AS "
                          "$$ SELECT translate(texto, '%1', '%2') $$")
        .arg(from, to);
}

const bool registeredSqlFunctions = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_0000_core_sql_functions"),
        QString(),
        QStringLiteral(
            // The server clock (see the step below for who may pin it).
            "CREATE OR REPLACE FUNCTION fnDataServidor() RETURNS TIMESTAMP(3) LANGUAGE sql VOLATILE AS $$ "
            "SELECT COALESCE(CAST(NULLIF(current_setting('exq.agora', true), '') AS TIMESTAMP(3)), "
            "CAST(clock_timestamp() AS TIMESTAMP(3))) $$;") +
            postgresFold(),
    });
    // The clock pin is for tests only: PostgreSQL honours exq.agora only in a database whose
    // owner made the marker table exqRelogioDeTeste, which the program never creates (and the
    // workstations' role cannot), so no production session can move its own clock.
    exq::db::Migrations::add({
        QStringLiteral("20261212_1606_core_test_clock_only"),
        QString(),
        QStringLiteral("CREATE OR REPLACE FUNCTION fnDataServidor() RETURNS TIMESTAMP(3) LANGUAGE sql VOLATILE AS $$ "
                       "SELECT CASE WHEN COALESCE(current_setting('exq.agora', true), '') <> '' "
                       "AND to_regclass('public.exqrelogiodeteste') IS NOT NULL "
                       "THEN CAST(current_setting('exq.agora') AS TIMESTAMP(3)) "
                       "ELSE CAST(clock_timestamp() AS TIMESTAMP(3)) END $$"),
    });
    // The clock reads the same throughout one statement's scan, as now() does: a view that
    // compares with it (the overdue invoices of a contract) is then merged into the query
    // that reads it for one contract, instead of being computed for every contract first.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1830_core_server_clock_stable"),
        QString(),
        QStringLiteral("ALTER FUNCTION fnDataServidor() STABLE"),
    });
    // The server clock's day, a date that compares with stored dates as they stand (a due date
    // before it is past due) without a function of the column.
    exq::db::Migrations::add({
        QStringLiteral("20261216_1400_core_server_day"),
        QString(),
        QStringLiteral("CREATE OR REPLACE FUNCTION fnDiaServidor() RETURNS DATE LANGUAGE sql STABLE AS $$ "
                       "SELECT CAST(fnDataServidor() AS DATE) $$"),
    });
    return true;
}();

} // namespace
