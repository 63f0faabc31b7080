// The invoices of each service order, those of its debt agreements included (an agreement's
// instalments are linked to the order as its own are), with the order's applicant and branches
// and the invoice's latest boleto of any bank (the order vwUltimoBoletoUnificado keeps: the
// latest emission, then the higher bank id and key). The boleto is looked up per row by the
// invoice's key, so reading one order reads only its own boletos.
#include "platform/db/Schema.h"

namespace {

const bool registeredFaturaComAcordoOS = [] {
    exq::db::Views::add({QStringLiteral("vwFaturaComAcordoOS"),
                         QStringLiteral("SELECT FO.idOS, F.idFatura, F.idAcordo, F.idContrato, F.idTipoFatura, "
                                        "F.cdReferencia, F.dtVencimento, F.vlFatura, F.vlDesconto, F.dtPago, "
                                        "F.vlPago, F.flPlano, F.flExcluida, F.idPessoaBaixa, F.idFilialBaixa, "
                                        "FO.idFormaPagamento, FO.nnDocumento, O.idPessoaSolicitante, "
                                        "O.idLogradouroSolicitante, O.nnEnderecoSolicitante, O.idFilialDestino, "
                                        "O.idFilialCadastro, "
                                        "(SELECT U.idBoleto FROM vwBoletoUnificado U WHERE U.idFatura = F.idFatura "
                                        "ORDER BY CASE WHEN U.dtEmissao IS NULL THEN 1 ELSE 0 END, U.dtEmissao DESC, "
                                        "U.idBancoBoleto DESC, U.idBoleto DESC LIMIT 1) AS idBoleto "
                                        "FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = FO.idFatura "
                                        "JOIN funOS O ON O.idOS = FO.idOS")});
    return true;
}();

} // namespace
