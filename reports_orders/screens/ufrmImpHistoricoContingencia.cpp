/*
 * Lets the user list the contingency alerts of a period, filtered by branch and alert type and
 * sorted by branch or date. The button calls Visualizar; ColetaFiltros copies the choices into
 * filial_, alerta_ and porFilial_, and MontaQRY builds the single statement from them and the
 * period. DefineVariaveis takes the printed filter texts directly from the controls.
 */
#include "reports_orders/screens/ufrmImpHistoricoContingencia.h"

#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "supervision/Public.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

EXQ_REGISTER_SCREEN(TfrmImpHistoricoContingencia)

TfrmImpHistoricoContingencia::TfrmImpHistoricoContingencia(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpHistoricoContingencia"));
    setWindowTitle(QStringLiteral("Hist. de Contingência"));

    // Kept in a variable because the chain is interrupted: the builder sets the control pointers
    // passed to it, and the sort group has to be made before the chain goes on to Monta.
    exq::reports::FormularioDeFiltros filtros(this);
    filtros
        .periodo(medtDtIni, "medtDtIni", QStringLiteral("Data Inicial:"), medtDtFim, "medtDtFim",
                 QStringLiteral("Data Final:"))
        .lista(CmbFilialPrestadora, "CmbFilialPrestadora", QStringLiteral("Filial Prestadora:"),
               QStringLiteral("-- TODAS --"), 260)
        .escolha(CmbTipoAlerta, "CmbTipoAlerta", QStringLiteral("Tipo de Alerta:"));
    // Position 0 means no filter. The other captions are compared as they stand with
    // H.dsTipoAlerta, so rewording one changes what the query finds.
    CmbTipoAlerta->addItems({QStringLiteral("-- TODOS --"), QStringLiteral("LARANJA"), QStringLiteral("VERMELHO")});
    auto* ordem = new QGroupBox(QStringLiteral("Ordenar por"), this);
    // Radio buttons with the same parent exclude each other, so placing both in the group box is
    // enough to keep one choice.
    rbOrdernarFilial = new QRadioButton(QStringLiteral("Filial"), ordem);
    rbOrdernarFilial->setObjectName(QStringLiteral("rbOrdernarFilial"));
    rbOrdernarFilial->setChecked(true);
    rbOrdenarData = new QRadioButton(QStringLiteral("Data"), ordem);
    rbOrdenarData->setObjectName(QStringLiteral("rbOrdenarData"));
    auto* botoesDeOrdem = new QHBoxLayout(ordem);
    botoesDeOrdem->addWidget(rbOrdernarFilial);
    botoesDeOrdem->addWidget(rbOrdenarData);
    filtros.inteiro(ordem).botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar")).Monta();

    DefineDatas(medtDtIni, medtDtFim, {exq::reports::LinhaDeDatas::B});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpHistoricoContingencia::PrimeiraExibicao()
{
    DatasDeHoje();
    CmbFilialPrestadora->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"), {},
                                  QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpHistoricoContingencia::btnVisualizarClick()
{
    Visualizar();
}

void TfrmImpHistoricoContingencia::ColetaFiltros()
{
    const QVariant chave = CmbFilialPrestadora->Chave();
    // A null key is stored as 0, the same value the field starts with.
    filial_ = exq::db::isNull(chave) ? 0 : chave.toInt();
    // Index 0 and -1, when nothing is selected, both give an empty text, which leaves the type
    // condition out; index 2 gives "VERMELHO".
    alerta_ = CmbTipoAlerta->currentIndex() > 0 ? CmbTipoAlerta->currentText() : QString();
    porFilial_ = rbOrdernarFilial->isChecked();
}

exq::reports::ComandoSql TfrmImpHistoricoContingencia::MontaQRY() const
{
    exq::reports::ReportFilter filtro;
    // The period applies to the date of the history record, not to dtOS, the date of the order.
    filtro.periodo(QStringLiteral("H.dtHistorico"), DataInicial(), DataFinal())
        .escolha(QStringLiteral("H.idFilial"), filial_)
        .se(!alerta_.isEmpty(), {QStringLiteral("H.dsTipoAlerta = ?"), {alerta_}});
    // By branch, the records of each one run from oldest to newest; by date, the newest come
    // first. In both, dtOS ascending settles equal history dates. The inner join leaves out
    // records whose branch is not in tbgFilial.
    return filtro.comando(QStringLiteral("SELECT H.idFilial, F.nmFilial, H.qtSuportada, H.qtAberta, H.qtAlerta,"
                                         " H.dtHistorico, H.dtOS, H.dsTipoAlerta\n"
                                         "FROM ") +
                              QLatin1String(exq::supervision::kFunHistoricoContingencia) +
                              QStringLiteral(" H\n"
                                             "JOIN tbgFilial F ON F.idFilial = H.idFilial\n"),
                          porFilial_ ? QStringLiteral("ORDER BY F.nmFilial, H.dtHistorico, H.dtOS\n")
                                     : QStringLiteral("ORDER BY H.dtHistorico DESC, H.dtOS\n"));
}

QList<TfrmImpHistoricoContingencia::Consulta> TfrmImpHistoricoContingencia::MontaConsultas()
{
    return {{QStringLiteral("Principal"), QStringLiteral("Hist. de Contingência - MontaQRY.sql"), MontaQRY()}};
}

void TfrmImpHistoricoContingencia::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // Prints the caption shown in the combo, so a run without a branch filter still has a text to
    // show.
    relatorio.setVariable(QStringLiteral("FiltroPrestadora"), Report::quoted(CmbFilialPrestadora->currentText()));
    relatorio.setVariable(QStringLiteral("FiltroTipoAlerta"), Report::quoted(CmbTipoAlerta->currentText()));
    relatorio.setVariable(QStringLiteral("txtDtInicial"), Report::quoted(medtDtIni->Texto()));
    relatorio.setVariable(QStringLiteral("txtDtFinal"), Report::quoted(medtDtFim->Texto()));
}

QList<exq::report::ExportFormat> TfrmImpHistoricoContingencia::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Xlsx};
}

exq::report::ExportSettings TfrmImpHistoricoContingencia::ConfiguracaoDeExportacao() const
{
    // Starts from the default settings and changes just the PDF author.
    exq::report::ExportSettings s;
    s.pdfAuthor = QStringLiteral("Exequorio");
    return s;
}
