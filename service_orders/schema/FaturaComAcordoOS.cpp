// The invoices of each service order, those of its debt agreements included (an agreement's
// instalments are linked to the order as its own are), with the order's applicant and branches.
#include "platform/db/Schema.h"

namespace {

const bool registered = [] {
    exq::db::Views::add({QStringLiteral("vwFaturaComAcordoOS"),
                         QStringLiteral("SELECT FO.idOS, F.idFatura, F.idAcordo, F.idContrato, F.idTipoFatura, "
                                        "F.cdReferencia, F.dtVencimento, F.vlFatura, F.vlDesconto, F.dtPago, "
                                        "F.vlPago, F.flPlano, F.flExcluida, F.idPessoaBaixa, F.idFilialBaixa, "
                                        "FO.idFormaPagamento, FO.nnDocumento, O.idPessoaSolicitante, "
                                        "O.idLogradouroSolicitante, O.nnEnderecoSolicitante, O.idFilialDestino, "
                                        "O.idFilialCadastro "
                                        "FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = FO.idFatura "
                                        "JOIN funOS O ON O.idOS = FO.idOS")});
    return true;
}();

} // namespace
