/*
 * Gives the same base screen its summary form, with its own captions and date row style. The
 * constructor adopts the base's date fields as edtDe and edtAte, the first display fills the
 * period in instead of leaving it to be typed, and MontaConsultas hands the current filters to the
 * summary statement.
 */
#include "reports_finance/screens/ufrmImpInadimplenciaSintetico.h"

#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"

EXQ_REGISTER_SCREEN(TfrmImpInadimplenciaSintetico)

TfrmImpInadimplenciaSintetico::TfrmImpInadimplenciaSintetico(QWidget* parent)
    : TelaInadimplenciaOSVenda({"TODO OS COORDENADORES", "-- SEM FILTRO POR FILIAL DE DESTINO --",
                                "Filial Administrativa:", "Filial Recebedora:"},
                               parent)
{
    setObjectName(QStringLiteral("frmImpInadimplenciaSintetico"));
    setWindowTitle(QStringLiteral("Inadimplência Sintético"));
    // Aliases of the base's widgets, not new ones; DefineDatas below needs them already set.
    edtDe = dataInicial_;
    edtDe->setObjectName(QStringLiteral("edtDe"));
    edtAte = dataFinal_;
    edtAte->setObjectName(QStringLiteral("edtAte"));
    DefineDatas(edtDe, edtAte, {exq::reports::LinhaDeDatas::C, false, false});
}

void TfrmImpInadimplenciaSintetico::PrimeiraExibicao()
{
    TelaInadimplenciaOSVenda::PrimeiraExibicao();
    // Comes after the base's first display so that these dates are the last ones written.
    DatasDeHoje();
}

QList<TfrmImpInadimplenciaSintetico::Consulta> TfrmImpInadimplenciaSintetico::MontaConsultas()
{
    // The summary's statement is not dumped.
    return {
        {QStringLiteral("frxDBDataset1"), QString(), exq::reports_finance::ConsultaInadimplenciaSintetica(Filtros())}};
}

exq::report::ExportSettings TfrmImpInadimplenciaSintetico::ConfiguracaoDeExportacao() const
{
    exq::report::ExportSettings s;
    s.pdfCreator = QStringLiteral("Exequorio");
    return s;
}
