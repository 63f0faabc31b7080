// The cash payment method: the down payment of a service order's payment plan is always
// recorded in it, so every database holds one (an existing one, whatever its accents or case,
// is kept as it is).
#include "platform/db/Schema.h"

namespace {

const bool registeredFormaPagamentoEmDinheiro = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_1849_registries_forma_especie"),
        QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento, dsFormaPagamento, flAvista, flExequorio,"
                       " qtMaximaDeParcelas) "
                       "SELECT 'ESPÉCIE', 'Pagamento em dinheiro', 1, 1, 1 WHERE NOT EXISTS (SELECT 1 FROM "
                       "tbgFormaPagamento WHERE fnFold(nmFormaPagamento) = fnFold('ESPÉCIE'))"),
    });
    return true;
}();

} // namespace
