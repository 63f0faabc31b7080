/*
 * Reports the rows of a back-office view, narrowed by a period and by the branches on either side.
 * The first display fills the two branch lists, and ColetaFiltros copies their keys into de_ and
 * para_. MontaRelatorio reads those copies, so a new choice counts only once ColetaFiltros has run
 * again, while the dates are asked of the base class each time. The branch captions come straight
 * from the combos.
 */
#include "reports_finance/screens/ufrmImpRateioCovasTumulos.h"

#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpRateioCovasTumulos)

namespace {

// 5 March 2024 gives "05/03/2024". An invalid date gives an empty string, as QDate does for one.
QString diaDoCampo(const QDate& dia)
{
    return dia.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TfrmImpRateioCovasTumulos::TfrmImpRateioCovasTumulos(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpRateioCovasTumulos"));
    setWindowTitle(QStringLiteral("Relatório de Rateio de Covas e Túmulos"));

    exq::reports::FormularioDeFiltros(this)
        .periodoEmGrupo(QStringLiteral("Informe o período:"), edtDtIni, "edtDtIni", QStringLiteral("Do Dia"), edtDtFim,
                        "edtDtFim", QStringLiteral("Ao Dia"), false)
        .lista(cmbDe, "cmbDe", QStringLiteral("De:"), QStringLiteral("--  TODAS AS FILIAIS  --"), 260)
        .lista(cmbPara, "cmbPara", QStringLiteral("Para:"), QStringLiteral("--  TODAS AS FILIAIS  --"), 260)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();

    // Has to follow the form chain, which sets the two edits it is given.
    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::C});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

void TfrmImpRateioCovasTumulos::PrimeiraExibicao()
{
    // The dates stay empty, as this screen has always opened.
    // "De:": the branches debited by an entry of the back-office.
    cmbDe->Preenche(QStringLiteral("SELECT DISTINCT FI.idFilial, FI.nmFilial FROM dbPLOMAR.plmLANCAMENTO L "
                                   "JOIN dbPLOMAR.plmUNIDADENEGOCIO UN ON L.idCONTADEBITO = UN.idUNIDADENEGOCIO "
                                   "JOIN tbgFilial FI ON UN.idFilial = FI.idFilial ORDER BY FI.nmFilial"),
                    {}, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    // Here every branch is offered, with or without entries. The list above is narrowed by its
    // inner joins and needs DISTINCT, as a branch debited by three entries would otherwise appear
    // three times.
    cmbPara->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"), {},
                      QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    edtDtIni->setFocus();
}

// Both keys start at 0, so a statement built before this has run carries 0 for both branches.
void TfrmImpRateioCovasTumulos::ColetaFiltros()
{
    de_ = cmbDe->ChaveOuZero();
    para_ = cmbPara->ChaveOuZero();
}

exq::reports::ComandoSql TfrmImpRateioCovasTumulos::MontaRelatorio() const
{
    exq::reports::ReportFilter filtro;
    filtro.escolha(QStringLiteral("V.FilialDe"), de_)
        .escolha(QStringLiteral("V.FilialPara"), para_)
        .periodo(QStringLiteral("V.dtOS"), DataInicial(), DataFinal());
    // The filter tests the view's branch keys, while the columns selected are V.De and V.Para.
    // Nothing is summed: each row of the view that passes is one line. Lines of one order code
    // follow by date, and those equal in both have no fixed order.
    return filtro.comando(QStringLiteral("SELECT V.cdOS, V.dtOS, V.vlPago, V.ValorLancamento, V.De, V.Para\n"
                                         "FROM dbPLOMAR.vwrateioCovaTumulo V\n"),
                          QStringLiteral("ORDER BY V.cdOS, V.dtOS\n"));
}

QList<TfrmImpRateioCovasTumulos::Consulta> TfrmImpRateioCovasTumulos::MontaConsultas()
{
    // A FastReport template refers to its datasets by name, so this text and RateioCovaTumulo.fr3
    // have to change together.
    return {{QStringLiteral("frxDBDataset1"), QString(), MontaRelatorio()}};
}

void TfrmImpRateioCovasTumulos::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("De"), Report::quoted(QStringLiteral("De: ") + cmbDe->currentText()));
    relatorio.setVariable(QStringLiteral("Para"), Report::quoted(QStringLiteral("Para: ") + cmbPara->currentText()));
    // Built from the dates the statement filters by, not from the text of the edits; an invalid
    // date reaches TextoPeriodo as an empty string.
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(TextoPeriodo(diaDoCampo(DataInicial()), diaDoCampo(DataFinal()))));
}

QList<exq::report::ExportFormat> TfrmImpRateioCovasTumulos::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Jpeg};
}
