// The contract's billing address and whether its instalments are collected at home, each
// dependant's residence, and the contract's overdue invoices summed (vwFaturasVencidas), as the
// advisory lead lists read them.
#include "platform/db/Schema.h"

namespace {

// A live invoice (not deleted, unpaid) of contract C due before the server's day.
const char* const kVencida = "F.idContrato = C.idContrato AND F.flExcluida = 0 AND F.dtPago IS NULL AND "
                             "fnFormataData(F.dtVencimento, 'yyyy-MM-dd') < fnFormataData(fnDataServidor(), "
                             "'yyyy-MM-dd')";

const bool registeredFaturasVencidas = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261216_1432_contracts_endereco_cobranca"),
        QStringLiteral("ALTER TABLE cntContrato ADD COLUMN idLogradouroCobra INTEGER;"
                       "ALTER TABLE cntContrato ADD COLUMN nnEnderecoCobra VARCHAR(10);"
                       "ALTER TABLE cntContrato ADD COLUMN dsComplementoCobra VARCHAR(200);"
                       "ALTER TABLE cntContrato ADD COLUMN flCobraEmCasa SMALLINT NOT NULL DEFAULT 0;"
                       "ALTER TABLE cntDependente ADD COLUMN idLogradouroReside INTEGER"),
    });
    // One row per contract with such an invoice: each figure read through the contract's own
    // invoices (indexed by contract), never a grouping over every invoice.
    const QString vencida = QString::fromLatin1(kVencida);
    exq::db::Views::add(
        {QStringLiteral("vwFaturasVencidas"),
         QStringLiteral("SELECT C.idContrato,"
                        " (SELECT COUNT(*) FROM cntFatura F WHERE %1) AS qtVencidas,"
                        " (SELECT CAST(SUM(F.vlFatura) AS BIGINT) FROM cntFatura F WHERE %1) AS vlVencido,"
                        " (SELECT MIN(F.dtVencimento) FROM cntFatura F WHERE %1) AS dtPrimeiroVencimento,"
                        " (SELECT MAX(F.dtVencimento) FROM cntFatura F WHERE %1) AS dtUltimoVencimento "
                        "FROM cntContrato C WHERE EXISTS (SELECT 1 FROM cntFatura F WHERE %1)")
             .arg(vencida)});
    return true;
}();

} // namespace
