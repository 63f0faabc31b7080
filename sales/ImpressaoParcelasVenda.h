#pragma once

// The queries of what the instalment page prints: the boletos of ticked instalments, the
// payment receipt of ticked paid ones (one row per instalment and component) and the user's
// branch under it.

#include "bank_collection/Public.h"

#include <QString>

namespace exq::sales {

// "ReciboDePagamentoComponentes": dataset "Recibo" with :idVenda and :idFaturas (a list of
// invoice keys), ordered by component; dataset "Unidade" with :idUsuario.
QString SqlReciboVenda();
QString SqlUnidadeDoUsuario();

// "BoletoUnificado" (dataset "BoletosBradesco"): the boletos, by the invoices' due dates, with
// the sale (cdVenda, dtVenda, cdReferencia, cdContrato and dsServicos naming the sale) and the
// selling branch with its company.
exq::boleto::ConsultaBoletos MontaBoletosAImprimir(const QList<exq::boleto::BoletoDaParcela>& boletos);

inline constexpr const char* kModeloReciboVenda = "ReciboDePagamentoComponentes.fr3";

} // namespace exq::sales
