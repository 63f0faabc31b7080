#pragma once

// The prints of the order's ticked instalments: their boletos (the template BoletoUnificado, the
// boletos marked printed as the preview opens) and the receipt of paid ones, printed by the
// settlement screen.
#include "platform/db/SqlValue.h"

#include <QList>
#include <QString>

class QWidget;

namespace exq::service_orders {

// A ticked instalment as the prints read it.
struct ParcelaMarcada {
    qint64 idFatura = 0;
    int idBoleto = 0; // its latest boleto; 0 when none
    int idBancoBoleto = 0;
    bool paga = false;
};

// A boleto by its bank and key: each bank numbers its boletos apart, so a key alone may name
// one boleto in each bank.
struct BoletoDaParcela {
    int idBanco = 0;
    int idBoleto = 0;
};

// The boletos to print, in the order of the invoices' due dates: every column of
// vwBoletoUnificado with the order, its destination branch, the branch's company and address
// (nmFilial, dsEnderecoFilial, dsTelefoneFilial, cdTelefonesFilialPlantao, imagemEmpresa,
// nmFantasia, nmPlano, cdOS, dtOS, cdReferencia, cdContrato, TipoDoc, dsServicos).
struct ConsultaBoletos {
    QString sql;
    exq::db::SqlParams params;
};
ConsultaBoletos MontaBoletosAImprimir(const QList<BoletoDaParcela>& boletos);

// "Boleto Bancário": refuses no ticked row, a paid one or one without boleto (the focus goes to
// `lista`); otherwise marks every boleto found printed, in one transaction, and shows the
// preview over `tela`.
void ImprimeBoletos(const QList<ParcelaMarcada>& marcadas, QWidget* lista, QWidget* tela);

// "Recibo": refuses no ticked row or an unpaid one; otherwise the receipt of the ticked
// instalments through the settlement screen.
void ImprimeRecibos(const QList<ParcelaMarcada>& marcadas, QWidget* lista);

} // namespace exq::service_orders
