/*
 * Lists the orders of a period whose launched value falls short, filtered by region,
 * administrative branch and receiving branch. The region and administrative branch choices refill
 * the receiving branches, while the list of administrative branches is the same for every region.
 * At a run ColetaFiltros keeps the three keys in members and MontaQRY builds the statement from
 * them and the dates. DefineVariaveis takes its texts straight from the widgets instead.
 */
#include "reports_orders/screens/ufrmImpMonitoramentoLancamentoOS.h"

#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "service_orders/Public.h"

#include <QPushButton>
#include <QSignalBlocker>

EXQ_REGISTER_SCREEN(TfrmImpMonitoramentoLancamentoOS)

TfrmImpMonitoramentoLancamentoOS::TfrmImpMonitoramentoLancamentoOS(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpMonitoramentoLancamentoOS"));
    setWindowTitle(QStringLiteral("Monitoramento de Lançamento"));

    exq::reports::FormularioDeFiltros(this)
        .periodo(medtDtIni, "medtDtIni", QStringLiteral("Data Inicial:"), medtDtFim, "medtDtFim",
                 QStringLiteral("Data Final:"))
        .lista(cbbRegiao, "cbbRegiao", QStringLiteral("Região:"), QStringLiteral("-- TODAS --"), 260)
        .lista(cbbFilialAdm, "cbbFilialAdm", QStringLiteral("Filial Administrativa"), QStringLiteral("-- TODAS --"),
               260)
        .lista(CmbFilialPrestadora, "CmbFilialPrestadora", QStringLiteral("Filial Recebedora:"),
               QStringLiteral("-- TODAS --"), 260)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();

    DefineDatas(medtDtIni, medtDtFim, {exq::reports::LinhaDeDatas::B});
    // A region puts the administrative branch back on its first item and refills the branches;
    // an administrative branch refills the branches.
    connect(cbbRegiao, &QComboBox::currentIndexChanged, this, [this] {
        // MontaFiliaisAdm comes first, since MontaFiliais filters by the administrative branch
        // chosen and would otherwise use the old one.
        MontaFiliaisAdm();
        MontaFiliais();
    });
    connect(cbbFilialAdm, &QComboBox::currentIndexChanged, this, [this] { MontaFiliais(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpMonitoramentoLancamentoOS::PrimeiraExibicao()
{
    DatasDeHoje();
    MontaFiliaisAdm();
    MontaFiliais();
    // cbbRegiao is filled last and with its signals blocked: the two lists that depend on it are
    // already filled, and a change of its current index would fill them again.
    const QSignalBlocker bloqueio(cbbRegiao);
    cbbRegiao->Preenche(QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"), {},
                        QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
}

void TfrmImpMonitoramentoLancamentoOS::MontaFiliaisAdm()
{
    // Every administrative branch, whatever the region.
    const QSignalBlocker bloqueio(cbbFilialAdm);
    // With the signals blocked, the reset of this combo does not run MontaFiliais, so both callers
    // call it themselves afterwards.
    cbbFilialAdm->Preenche(QStringLiteral("SELECT idFilialAdministrativa, nmFilialAdministrativa FROM "
                                          "tbgFilialAdministrativa ORDER BY nmFilialAdministrativa"),
                           {}, QStringLiteral("idFilialAdministrativa"), QStringLiteral("nmFilialAdministrativa"));
}

// Reads the region and the administrative branch as they stand in the combos, not the members kept
// for a run, because it serves the form and not the report's statement.
void TfrmImpMonitoramentoLancamentoOS::MontaFiliais()
{
    exq::reports::ReportFilter filtro;
    filtro.escolha(QStringLiteral("idRegional"), cbbRegiao->ChaveOuZero())
        .escolha(QStringLiteral("idFilialAdministrativa"), cbbFilialAdm->ChaveOuZero());
    const exq::reports::ComandoSql c =
        filtro.comando(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial"), QStringLiteral("ORDER BY nmFilial"));
    CmbFilialPrestadora->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpMonitoramentoLancamentoOS::btnVisualizarClick()
{
    Visualizar();
}

void TfrmImpMonitoramentoLancamentoOS::ColetaFiltros()
{
    regiao_ = cbbRegiao->ChaveOuZero();
    filialAdm_ = cbbFilialAdm->ChaveOuZero();
    filial_ = CmbFilialPrestadora->ChaveOuZero();
}

exq::reports::ComandoSql TfrmImpMonitoramentoLancamentoOS::MontaQRY() const
{
    // The orders launched below their net total (credits, the order's own discount and its
    // agreement's discount taken away), from the sums the order keeps. The value and the
    // difference shown are measured before the order's own discount. Donations are never listed;
    // the three filters read the receiving branch.
    exq::reports::ReportFilter filtro;
    // The conditions sit on three aliases: L is the launch view, O the order and FI the receiving
    // branch. A row whose idTipoOS is null is dropped too, since a comparison with null is never
    // true.
    filtro.periodo(QStringLiteral("L.dtOS"), DataInicial(), DataFinal())
        .condicao({QStringLiteral("O.idTipoOS <> ?"), {exq::service_orders::TipoOSDoacao()}})
        .escolha(QStringLiteral("FI.idRegional"), regiao_)
        .escolha(QStringLiteral("FI.idFilialAdministrativa"), filialAdm_)
        .escolha(QStringLiteral("L.idFilialDestino"), filial_);
    // With vlTotal 90, vlDesconto 10 and vlLancado 60 the row shows a value of 100 and a
    // difference of 40. COALESCE keeps both from turning null when the order has no discount. The
    // LEFT JOIN keeps an order without a receiving branch in the list, with a null nmFilial, until
    // a region or an administrative branch is chosen, as a condition on FI then drops it.
    return filtro.comando(QStringLiteral("SELECT L.vlTotal + COALESCE(O.vlDesconto, 0) AS vlTotal, L.vlLancado,\n"
                                         "       L.vlTotal + COALESCE(O.vlDesconto, 0) - L.vlLancado AS vlDiferenca,"
                                         " L.cdOS, FI.nmFilial, L.dtOS, L.idOS\n"
                                         "FROM ") +
                              QLatin1String(exq::service_orders::kVwLancamentoAbaixoOS) +
                              QStringLiteral(" L\n"
                                             "JOIN ") +
                              QLatin1String(exq::service_orders::kFunOS) +
                              QStringLiteral(" O ON O.idOS = L.idOS\n"
                                             "LEFT JOIN tbgFilial FI ON L.idFilialDestino = FI.idFilial\n"),
                          QStringLiteral("ORDER BY FI.nmFilial, L.dtOS, L.idOS\n"));
}

QList<TfrmImpMonitoramentoLancamentoOS::Consulta> TfrmImpMonitoramentoLancamentoOS::MontaConsultas()
{
    return {{QStringLiteral("Principal"), QStringLiteral("Monitoramento de Lançamento - MontaQRY.sql"), MontaQRY()}};
}

void TfrmImpMonitoramentoLancamentoOS::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(cbbRegiao->currentText()));
    // FiltroPrestadora carries the receiving branch, whatever its name: the key of this combo
    // filters idFilialDestino.
    relatorio.setVariable(QStringLiteral("FiltroPrestadora"), Report::quoted(CmbFilialPrestadora->currentText()));
    relatorio.setVariable(QStringLiteral("txtDtInicial"), Report::quoted(medtDtIni->Texto()));
    relatorio.setVariable(QStringLiteral("txtDtFinal"), Report::quoted(medtDtFim->Texto()));
}

QList<exq::report::ExportFormat> TfrmImpMonitoramentoLancamentoOS::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Xlsx};
}

exq::report::ExportSettings TfrmImpMonitoramentoLancamentoOS::ConfiguracaoDeExportacao() const
{
    exq::report::ExportSettings s;
    // Only the author is set; the other settings keep the defaults of ExportSettings.
    s.pdfAuthor = QStringLiteral("Exequorio");
    return s;
}
