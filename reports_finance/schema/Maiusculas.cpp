// Texts in capitals with their accents ("Doação" -> "DOAÇÃO"), the same on both engines: SQLite's
// UPPER changes only the 26 plain letters, and PostgreSQL's follows the database's locale.
#include "platform/db/Schema.h"

namespace {

const bool registered = [] {
    exq::db::SqlFunctions::add({QStringLiteral("fnMaiusculas"), 1, [](const QVariantList& args) -> QVariant {
                                    if (args.isEmpty() || args[0].isNull())
                                        return {};
                                    return args[0].toString().toUpper();
                                }});
    exq::db::Migrations::add({
        QStringLiteral("20261216_1150_reports_finance_maiusculas"),
        QString(),
        QStringLiteral("CREATE OR REPLACE FUNCTION fnMaiusculas(TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE AS $$ "
                       "SELECT translate(upper($1), 'áàâãäéèêëíìîïóòôõöúùûüçñý', 'ÁÀÂÃÄÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇÑÝ') $$"),
    });
    return true;
}();

} // namespace
