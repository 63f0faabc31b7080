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

const bool registered = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_0000_core_sql_functions"),
        QString(),
        QStringLiteral(
            // The server clock; tests pin it through the session setting exq.agora.
            "CREATE OR REPLACE FUNCTION fnDataServidor() RETURNS TIMESTAMP(3) LANGUAGE sql VOLATILE AS $$ "
            "SELECT COALESCE(CAST(NULLIF(current_setting('exq.agora', true), '') AS TIMESTAMP(3)), "
            "CAST(clock_timestamp() AS TIMESTAMP(3))) $$;") +
            postgresFold(),
    });
    return true;
}();

} // namespace
