// The instalments of a service order: each is an invoice (cntFatura, type 4) linked to the
// order by a row of funFaturaOS with its payment form and document number.
#include "platform/db/Schema.h"

namespace {

const bool registered = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_0604_service_orders_faturas"),
        QStringLiteral("CREATE TABLE funFaturaOS ("
                       " idFaturaOS {{ID}},"
                       " idFatura INTEGER NOT NULL REFERENCES cntFatura (idFatura),"
                       " idOS INTEGER NOT NULL REFERENCES funOS (idOS),"
                       " idFormaPagamento INTEGER,"
                       " nnDocumento VARCHAR(30));"
                       "CREATE INDEX ixFunFaturaOS_OS ON funFaturaOS (idOS);"
                       "CREATE INDEX ixFunFaturaOS_Fatura ON funFaturaOS (idFatura)"),
    });
    return true;
}();

} // namespace
