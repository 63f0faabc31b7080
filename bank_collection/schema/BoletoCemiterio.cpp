// What the cemetery boletos add to their tables: the discount of a sale kept on the row, and
// parameter 8938 (the PIX message and the service's address of the sale variant). The row,
// its PIX texts and its first movement go in through the set's whole-row procedure
// (BoletoTables.h).
#include "platform/db/Schema.h"

namespace {

const bool registeredBoletoCemiterio = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_2240_bank_collection_boleto_cemiterio"),
        QStringLiteral("ALTER TABLE sanBoletoCemiterio ADD COLUMN vlDesconto BIGINT;"
                       "ALTER TABLE sanBoletoCemiterio ADD COLUMN dtLimiteDesconto {{DATE}};"
                       "INSERT INTO cntParametro (idParametro, nmParametro, dsParametro) VALUES "
                       "(8938, 'BOLETO CEMITERIO - PIX Web Service', 'Mensagem do PIX (texto) e endereço do serviço "
                       "web de PIX (memo) dos boletos de cemitério da venda')"),
        QStringLiteral("SELECT setval(pg_get_serial_sequence('cntparametro', 'idparametro'), "
                       "(SELECT MAX(idParametro) FROM cntParametro))"),
    });
    return true;
}();

} // namespace
