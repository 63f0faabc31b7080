#pragma once

// The prints of the order's ticked instalments: their boletos (the template BoletoUnificado, the
// boletos marked printed as the preview opens) and the receipt of paid ones, printed by the
// settlement screen.
#include "bank_collection/Public.h"

#include <QList>
#include <QString>

class QWidget;

namespace exq::service_orders {

// The ticked instalments, their boletos and the query of the boletos to print are the bank
// collection's (BoletoUnificado serves every screen with boletos).
using exq::boleto::BoletoDaParcela;
using exq::boleto::ConsultaBoletos;
using exq::boleto::ParcelaMarcada;

// The order's boletos to print, in the order of the invoices' due dates: every column of
// vwBoletoUnificado with the order, its destination branch, the branch's company and address
// (nmFilial, dsEnderecoFilial, dsTelefoneFilial, cdTelefonesFilialPlantao, imagemEmpresa,
// nmFantasia, nmPlano, cdOS, dtOS, cdReferencia, cdContrato, TipoDoc, dsServicos).
ConsultaBoletos MontaBoletosAImprimir(const QList<BoletoDaParcela>& boletos);
// The same for the boletos of a debt agreement on the order ("Acordo de OS: " and the order's
// number in dsServicos).
ConsultaBoletos MontaBoletosDoAcordo(const QList<BoletoDaParcela>& boletos);

// "Boleto Bancário" of the order's ticked instalments (exq::boleto::ImprimeBoletos).
void ImprimeBoletos(const QList<ParcelaMarcada>& marcadas, QWidget* lista, QWidget* tela);

// "Recibo": refuses no ticked row or an unpaid one; otherwise the receipt of the ticked
// instalments through the settlement screen.
void ImprimeRecibos(const QList<ParcelaMarcada>& marcadas, QWidget* lista);

} // namespace exq::service_orders
