#include "reports_orders/screens/ufrmImpHistoricoContingencia.h"

#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "supervision/Public.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmImpHistoricoContingencia)

TfrmImpHistoricoContingencia::TfrmImpHistoricoContingencia(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpHistoricoContingencia"));
    setWindowTitle(QStringLiteral("Hist. de Contingência"));

    medtDtIni = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    medtDtIni->setObjectName(QStringLiteral("medtDtIni"));
    medtDtFim = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    medtDtFim->setObjectName(QStringLiteral("medtDtFim"));
    CmbFilialPrestadora = new exq::QueryCombo(this);
    CmbFilialPrestadora->setObjectName(QStringLiteral("CmbFilialPrestadora"));
    CmbFilialPrestadora->setEntradaNula(QStringLiteral("-- TODAS --"));
    CmbFilialPrestadora->setMinimumWidth(260);
    CmbTipoAlerta = new QComboBox(this);
    CmbTipoAlerta->setObjectName(QStringLiteral("CmbTipoAlerta"));
    CmbTipoAlerta->addItems({QStringLiteral("-- TODOS --"), QStringLiteral("LARANJA"), QStringLiteral("VERMELHO")});
    auto* ordem = new QGroupBox(QStringLiteral("Ordenar por"), this);
    rbOrdernarFilial = new QRadioButton(QStringLiteral("Filial"), ordem);
    rbOrdernarFilial->setObjectName(QStringLiteral("rbOrdernarFilial"));
    rbOrdernarFilial->setChecked(true);
    rbOrdenarData = new QRadioButton(QStringLiteral("Data"), ordem);
    rbOrdenarData->setObjectName(QStringLiteral("rbOrdenarData"));
    auto* botoesDeOrdem = new QHBoxLayout(ordem);
    botoesDeOrdem->addWidget(rbOrdernarFilial);
    botoesDeOrdem->addWidget(rbOrdenarData);
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->setAutoDefault(false);

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Data Inicial:"), this), 0, 0);
    campos->addWidget(medtDtIni, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Data Final:"), this), 0, 2);
    campos->addWidget(medtDtFim, 0, 3);
    campos->addWidget(new QLabel(QStringLiteral("Filial Prestadora:"), this), 1, 0);
    campos->addWidget(CmbFilialPrestadora, 1, 1, 1, 3);
    campos->addWidget(new QLabel(QStringLiteral("Tipo de Alerta:"), this), 2, 0);
    campos->addWidget(CmbTipoAlerta, 2, 1, 1, 3);
    campos->addWidget(ordem, 3, 0, 1, 4);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnVisualizar);

    auto* tela = new QVBoxLayout(this);
    tela->addLayout(campos);
    tela->addLayout(botoes);
    tela->setSizeConstraint(QLayout::SetFixedSize);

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
    filial_ = exq::db::isNull(chave) ? 0 : chave.toInt();
    alerta_ = CmbTipoAlerta->currentIndex() > 0 ? CmbTipoAlerta->currentText() : QString();
    porFilial_ = rbOrdernarFilial->isChecked();
}

exq::reports::ComandoSql TfrmImpHistoricoContingencia::MontaQRY() const
{
    exq::reports::ReportFilter filtro;
    filtro.periodo(QStringLiteral("H.dtHistorico"), DataInicial(), DataFinal())
        .escolha(QStringLiteral("H.idFilial"), filial_)
        .se(!alerta_.isEmpty(), {QStringLiteral("H.dsTipoAlerta = ?"), {alerta_}});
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
    exq::report::ExportSettings s;
    s.pdfAuthor = QStringLiteral("Exequorio");
    return s;
}
