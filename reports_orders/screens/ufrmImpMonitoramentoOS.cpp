/*
 * Lists the orders of a period by region, providing branch, receiving branch and status, newest
 * first. Choosing a region refills both branch combos through MontaFiliais, which is the one
 * dependency between the filters. For a run, ColetaFiltros puts the four chosen keys in members
 * and MontaQRY reads those members with the dates, so the keys have to be collected before the
 * statement is built. The captions come from the widgets themselves.
 */
#include "reports_orders/screens/ufrmImpMonitoramentoOS.h"

#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "registries/Public.h"
#include "service_orders/Public.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpMonitoramentoOS)

TfrmImpMonitoramentoOS::TfrmImpMonitoramentoOS(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpMonitoramentoOS"));
    setWindowTitle(QStringLiteral("Monitoramento de OS"));

    // The pointers to the widgets are set by this chain, so the dates and connections below have
    // to come after Monta.
    exq::reports::FormularioDeFiltros(this)
        .periodo(medtDtIni, "medtDtIni", QStringLiteral("Data Inicial:"), medtDtFim, "medtDtFim",
                 QStringLiteral("Data Final:"))
        .lista(cbbRegiao, "cbbRegiao", QStringLiteral("Região:"), QStringLiteral("-- TODAS --"), 260)
        .lista(CmbFilialPrestadora, "CmbFilialPrestadora", QStringLiteral("Filial Prestadora:"),
               QStringLiteral("-- TODAS --"), 260)
        .lista(CmbFilialRecebedora, "CmbFilialRecebedora", QStringLiteral("Filial Recebedora:"),
               QStringLiteral("-- TODAS --"), 260)
        .lista(cbbStatus, "cbbStatus", QStringLiteral("Status OS"), QStringLiteral("-- TODOS --"), 260)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();

    DefineDatas(medtDtIni, medtDtFim, {exq::reports::LinhaDeDatas::B});
    // A region refills both branch lists with its branches.
    connect(cbbRegiao, &QComboBox::currentIndexChanged, this, [this] { MontaFiliais(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpMonitoramentoOS::PrimeiraExibicao()
{
    DatasDeHoje();
    MontaFiliais();
    // The signals of cbbRegiao are not blocked here, so if the fill changes its current index, the
    // connection runs MontaFiliais again.
    cbbRegiao->Preenche(QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"), {},
                        QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
    cbbStatus->Preenche(QStringLiteral("SELECT idStatusOS, nmStatusOS FROM ") +
                            QLatin1String(exq::registries::kFunStatusOS) + QStringLiteral(" ORDER BY nmStatusOS"),
                        {}, QStringLiteral("idStatusOS"), QStringLiteral("nmStatusOS"));
}

// Both combos get the same list, so one statement is built and used twice. A region narrows the
// receiving branches on offer too, although MontaQRY tests the region on the providing branch
// alone.
void TfrmImpMonitoramentoOS::MontaFiliais()
{
    exq::reports::ReportFilter filtro;
    filtro.escolha(QStringLiteral("idRegional"), cbbRegiao->ChaveOuZero());
    const exq::reports::ComandoSql c =
        filtro.comando(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial"), QStringLiteral("ORDER BY nmFilial"));
    for (exq::QueryCombo* lista : {CmbFilialPrestadora, CmbFilialRecebedora})
        lista->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpMonitoramentoOS::btnVisualizarClick()
{
    Visualizar();
}

// Refreshes the four keys for a run; MontaQRY sees the choices in the combos only through them.
void TfrmImpMonitoramentoOS::ColetaFiltros()
{
    regiao_ = cbbRegiao->ChaveOuZero();
    prestadora_ = CmbFilialPrestadora->ChaveOuZero();
    recebedora_ = CmbFilialRecebedora->ChaveOuZero();
    status_ = cbbStatus->ChaveOuZero();
}

exq::reports::ComandoSql TfrmImpMonitoramentoOS::MontaQRY() const
{
    // The region is the providing branch's.
    exq::reports::ReportFilter filtro;
    // FP is joined through idFilialCadastro, so an order provided in region 3 and received in
    // region 5 is found under 3 and not under 5.
    filtro.periodo(QStringLiteral("OS.dtOS"), DataInicial(), DataFinal())
        .escolha(QStringLiteral("OS.idStatusOS"), status_)
        .escolha(QStringLiteral("FP.idRegional"), regiao_)
        .escolha(QStringLiteral("OS.idFilialCadastro"), prestadora_)
        .escolha(QStringLiteral("OS.idFilialDestino"), recebedora_);
    // tbgFilial is joined twice, as FR for the receiving and FP for the providing branch, to get
    // both names in one row. These are inner joins, so an order lacking either branch or a status
    // is not listed. idOS settles ties on dtOS: of orders 41 and 57 with the same date, 57 comes
    // first.
    return filtro.comando(QStringLiteral("SELECT OS.idOS, OS.dtOS, OS.cdOS, FR.nmFilial AS Recebedora,"
                                         " FP.nmFilial AS Prestadora, S.nmStatusOS, OS.idFilialDestino,"
                                         " OS.idFilialCadastro\n"
                                         "FROM ") +
                              QLatin1String(exq::service_orders::kFunOS) +
                              QStringLiteral(" OS\n"
                                             "JOIN tbgFilial FR ON FR.idFilial = OS.idFilialDestino\n"
                                             "JOIN tbgFilial FP ON FP.idFilial = OS.idFilialCadastro\n"
                                             "JOIN ") +
                              QLatin1String(exq::registries::kFunStatusOS) +
                              QStringLiteral(" S ON S.idStatusOS = OS.idStatusOS\n"),
                          QStringLiteral("ORDER BY OS.dtOS DESC, OS.idOS DESC\n"));
}

QList<TfrmImpMonitoramentoOS::Consulta> TfrmImpMonitoramentoOS::MontaConsultas()
{
    return {{QStringLiteral("Principal"), QStringLiteral("Monitoramento de OS - MontaQRY.sql"), MontaQRY()}};
}

void TfrmImpMonitoramentoOS::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // The status filters the rows but gets no variable here; the region and the two branches are
    // passed as the text shown in their combos.
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(cbbRegiao->currentText()));
    relatorio.setVariable(QStringLiteral("FiltroPrestadora"), Report::quoted(CmbFilialPrestadora->currentText()));
    relatorio.setVariable(QStringLiteral("FiltroRecebedora"), Report::quoted(CmbFilialRecebedora->currentText()));
    relatorio.setVariable(QStringLiteral("txtDtInicial"), Report::quoted(medtDtIni->Texto()));
    relatorio.setVariable(QStringLiteral("txtDtFinal"), Report::quoted(medtDtFim->Texto()));
}

QList<exq::report::ExportFormat> TfrmImpMonitoramentoOS::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Xlsx};
}

exq::report::ExportSettings TfrmImpMonitoramentoOS::ConfiguracaoDeExportacao() const
{
    exq::report::ExportSettings s;
    // Author and creator carry the same name; the remaining settings keep the defaults of
    // ExportSettings.
    s.pdfAuthor = QStringLiteral("Exequorio");
    s.pdfCreator = QStringLiteral("Exequorio");
    return s;
}
