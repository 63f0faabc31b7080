// The sales (funVenda) and their instalments (funFaturaVenda, links to cntFatura). A sale for
// future use (flVendaUsoFuturo) is paid in advance: an order of its client, contract or own order
// later takes its paid amount as a credit. The sale screens add their columns as they come.
#include "platform/db/Schema.h"

namespace {

const bool registered = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1132_sales_vendas"),
        QStringLiteral("CREATE TABLE funVenda ("
                       " idVenda {{ID}},"
                       " cdVenda VARCHAR(20),"
                       " dtVenda {{DATETIME}},"
                       " idOS INTEGER,"
                       " idPessoa INTEGER,"
                       " idContrato INTEGER,"
                       " flVendaUsoFuturo SMALLINT NOT NULL DEFAULT 0);"
                       "CREATE INDEX ixFunVenda_os ON funVenda (idOS);"
                       "CREATE INDEX ixFunVenda_contrato ON funVenda (idContrato);"
                       "CREATE INDEX ixFunVenda_pessoa ON funVenda (idPessoa);"
                       "CREATE TABLE funFaturaVenda ("
                       " idVenda BIGINT NOT NULL,"
                       " idFatura INTEGER NOT NULL,"
                       " PRIMARY KEY (idVenda, idFatura))"),
        // SQLite's integer keys are 64-bit already.
        QStringLiteral("ALTER TABLE funVenda ALTER COLUMN idVenda TYPE BIGINT"),
    });
    return true;
}();

} // namespace
