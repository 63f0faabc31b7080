// fnFold on PostgreSQL, rewritten for speed: ASCII letters are lowered by the "C" collation
// (the same whatever the database's locale), and the per-character translate() runs only on
// texts that hold other characters. It gives what the earlier translate() gave, which the
// data-layer tests compare with the program's own folding; it stays a plain immutable SQL
// function, so the planner inlines it and the search indexes on fnFold(column) match it.
#include "platform/db/Fold.h"
#include "platform/db/Schema.h"

namespace {

QString postgresFold()
{
    const QString& from = exq::db::foldTableFrom();
    const QString& to = exq::db::foldTableTo();
    QString accented;
    QString plain;
    for (qsizetype i = 0; i < from.size(); ++i) {
        if (from[i].unicode() >= 0x80) {
            accented += from[i];
            plain += to[i];
        } else {
            // lower() under "C" does exactly this part of the table.
            Q_ASSERT(from[i] >= u'A' && from[i] <= u'Z' && to[i] == from[i].toLower());
        }
    }
    return QStringLiteral("CREATE OR REPLACE FUNCTION fnFold(texto TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE "
                          "PARALLEL SAFE AS $$ SELECT CASE WHEN octet_length(texto) = char_length(texto) "
                          "THEN lower(texto COLLATE \"C\") "
                          "ELSE translate(lower(texto COLLATE \"C\"), '%1', '%2') END $$")
        .arg(accented, plain);
}

const bool registeredFoldFunction = [] {
    exq::db::Migrations::add({QStringLiteral("20261212_1552_core_fold_function"), QString(), postgresFold()});
    return true;
}();

} // namespace
