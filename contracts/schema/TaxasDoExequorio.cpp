// The fee mapping (cntServicoTaxaDoExequorio) read the other way round: the service orders look up
// the fee services that cover a component's plan service, by the covered service.
#include "platform/db/Schema.h"

namespace {

const bool registeredTaxasDoExequorio = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1141_contracts_servico_taxa_do_exequorio_os"),
        QStringLiteral("CREATE INDEX ixCntServicoTaxaDoExequorio_servico "
                       "ON cntServicoTaxaDoExequorio (idServico, idServicoTaxa)"),
    });
    return true;
}();

} // namespace
