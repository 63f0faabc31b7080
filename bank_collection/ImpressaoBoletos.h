#pragma once

// The print of ticked instalments' boletos through the template BoletoUnificado (dataset
// "BoletosBradesco"), shared by every screen whose instalments carry boletos: the refusals of
// the ticked lines, the columns of the issuing branch and its company that the template prints,
// and the print itself, which marks every boleto read printed before the preview opens.
#include "platform/db/SqlValue.h"

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace exq::boleto {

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

// A query of boletos to print: every column of vwBoletoUnificado (alias B) and those the
// template reads of the instalment's owner.
struct ConsultaBoletos {
    QString sql;
    exq::db::SqlParams params;
    // The column holding the number of the instalments' owner (an order's, a sale's): when every
    // boleto printed is of one owner, its number names the exported file.
    QString colunaDoNumero;
};

// The condition over B naming exactly these boletos (never true for none); its parameters are
// added to `params`.
QString CondicaoDosBoletos(const QList<BoletoDaParcela>& boletos, exq::db::SqlParams& params);

// The columns of the issuing branch and its company (nmFilial, dsEnderecoFilial,
// dsTelefoneFilial, cdTelefonesFilialPlantao, imagemEmpresa, nmFantasia, nmPlano) and the payer's
// document kind (TipoDoc), over the joins that JuncoesDaFilial gives for the branch's key.
QString ColunasDaFilial();
QString JuncoesDaFilial(const QString& chaveDaFilial);

// "Boleto Bancário": refuses no ticked line, a paid one or one without boleto (the focus goes
// to `lista`); otherwise reads the query `monta` gives for the ticked boletos (saved for
// diagnostics as `nomeSql`), marks each boleto read printed in one transaction and shows the
// preview over `tela`. An error is shown, never thrown.
void ImprimeBoletos(const QList<ParcelaMarcada>& marcadas, QWidget* lista, QWidget* tela,
                    const std::function<ConsultaBoletos(const QList<BoletoDaParcela>&)>& monta, const QString& nomeSql);

} // namespace exq::boleto
