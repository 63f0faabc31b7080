// The invoices received through the banking correspondent (cntBoletosRecebidos): one row per
// receipt, with the user and branch that took it. Written by the correspondent's integration
// outside this program; the invoice history reads them.
#include "platform/db/Schema.h"

namespace {

const bool registeredBoletosRecebidos = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1942_contracts_boletos_recebidos"),
        QStringLiteral("CREATE TABLE cntBoletosRecebidos ("
                       " idBoletoRecebido {{ID}},"
                       " idFatura INTEGER NOT NULL REFERENCES cntFatura (idFatura),"
                       " dtRecebimento {{DATETIME}},"
                       " vlRecebido BIGINT,"
                       " idUsuario INTEGER,"
                       " idFilial INTEGER,"
                       " dtSeguranca {{DATETIME}});"
                       "CREATE INDEX ixCntBoletosRecebidos_idFatura ON cntBoletosRecebidos (idFatura)"),
    });
    return true;
}();

} // namespace
