// The order instalments taken into a debt agreement: such an invoice is no longer open on its
// own (the agreement's invoices are), so the open-order warnings leave it out.
#include "core/TabelasDaOS.h"
#include "platform/db/Schema.h"

namespace {

const bool registered = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_0817_service_orders_fatura_acordo"),
        QStringLiteral("CREATE TABLE funFaturaAcordoOS ("
                       " idFaturaAcordo {{ID}},"
                       " idFatura INTEGER NOT NULL REFERENCES cntFatura (idFatura),"
                       " idAcordo INTEGER,"
                       " dtVencimento {{DATE}},"
                       " vlFaturaAcordo BIGINT,"
                       " dsJustificativa VARCHAR(250));"
                       "CREATE INDEX ixFunFaturaAcordoOS_Fatura ON funFaturaAcordoOS (idFatura);"
                       "CREATE INDEX ixFunFaturaAcordoOS_Acordo ON funFaturaAcordoOS (idAcordo)"),
    });
    exq::ordens::RegistraTabelaDaOS({.tabela = QStringLiteral("funFaturaAcordoOS"),
                                     .coluna = QStringLiteral("idAcordo"),
                                     .origem = QStringLiteral("funAcordoOS"),
                                     .chaveOrigem = QStringLiteral("idAcordo")});
    return true;
}();

} // namespace
