/*
 * Gives the screen base shared with the summary its analytic form. The constructor passes the base
 * its captions, takes over the base's two date fields under this screen's names and declares them
 * as the date row; MontaConsultas turns the filters, read at that moment, into the report's single
 * statement.
 */
#include "reports_finance/screens/ufrmImpInadimplenciaAnalitico.h"

#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"

EXQ_REGISTER_SCREEN(TfrmImpInadimplenciaAnalitico)

TfrmImpInadimplenciaAnalitico::TfrmImpInadimplenciaAnalitico(QWidget* parent)
    : TelaInadimplenciaOSVenda({"TODOS OS COORDENADORES", "-- SEM FILTRO POR FILIAL RECEBEDORA --",
                                "Filial Administrativa", "Filial Recebedora"},
                               parent)
{
    setObjectName(QStringLiteral("frmImpInadimplenciaAnalitico"));
    setWindowTitle(QStringLiteral("Inadimplência Analítico"));
    // No new fields are created: each pointer names a widget the base already holds, so it must be
    // set before DefineDatas receives it.
    edtOSDe = dataInicial_;
    edtOSDe->setObjectName(QStringLiteral("edtOSDe"));
    edtOSAte = dataFinal_;
    edtOSAte->setObjectName(QStringLiteral("edtOSAte"));
    DefineDatas(edtOSDe, edtOSAte, {exq::reports::LinhaDeDatas::E, false, false});
}

void TfrmImpInadimplenciaAnalitico::PrimeiraExibicao()
{
    // The dates start empty: the user types the period.
    TelaInadimplenciaOSVenda::PrimeiraExibicao();
    edtOSDe->setFocus();
}

QList<TfrmImpInadimplenciaAnalitico::Consulta> TfrmImpInadimplenciaAnalitico::MontaConsultas()
{
    return {{QStringLiteral("frxDBDataset1"), QStringLiteral("InadimplenciaAnaliticoOS.sql"),
             exq::reports_finance::ConsultaInadimplenciaAnalitica(Filtros())}};
}
