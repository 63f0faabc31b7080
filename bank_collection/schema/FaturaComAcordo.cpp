// The invoices a boleto can be generated for: every invoice of cntFatura (plan, service-order,
// sale and agreement instalments alike), with the due date and amount the boleto takes.
#include "platform/db/Schema.h"

namespace {

const bool registeredFaturaComAcordo = [] {
    exq::db::Views::add({QStringLiteral("vwFaturaComAcordo"),
                         QStringLiteral("SELECT F.idFatura, F.dtVencimento, F.vlFatura FROM cntFatura F")});
    return true;
}();

} // namespace
