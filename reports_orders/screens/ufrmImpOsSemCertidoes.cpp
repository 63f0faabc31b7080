#include "reports_orders/screens/ufrmImpOsSemCertidoes.h"

#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "service_orders/Public.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmImpOsSemCertidoes)

TfrmImpOsSemCertidoes::TfrmImpOsSemCertidoes(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpOsSemCertidoes"));
    setWindowTitle(QStringLiteral("Os's Sem Certdidões"));

    medtDtIni = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    medtDtIni->setObjectName(QStringLiteral("medtDtIni"));
    medtDtFim = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    medtDtFim->setObjectName(QStringLiteral("medtDtFim"));
    cbbRegional = exq::QueryCombo::DeFiltro("cbbRegional", "-- TODAS AS REGIONAIS --", 260, this);
    cbbFilial = exq::QueryCombo::DeFiltro("cbbFilial", "-- TODAS AS FILIAIS --", 260, this);
    cbbFilialRecebora = exq::QueryCombo::DeFiltro("cbbFilialRecebora", "-- TODAS AS FILIAIS --", 260, this);
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->setAutoDefault(false);

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("OS's do dia:"), this), 0, 0);
    campos->addWidget(medtDtIni, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Até o dia:"), this), 0, 2);
    campos->addWidget(medtDtFim, 0, 3);
    campos->addWidget(new QLabel(QStringLiteral("Regional:"), this), 1, 0);
    campos->addWidget(cbbRegional, 1, 1, 1, 3);
    campos->addWidget(new QLabel(QStringLiteral("Filial Prestadora:"), this), 2, 0);
    campos->addWidget(cbbFilial, 2, 1, 1, 3);
    campos->addWidget(new QLabel(QStringLiteral("Filial Recebedora"), this), 3, 0);
    campos->addWidget(cbbFilialRecebora, 3, 1, 1, 3);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnVisualizar);

    auto* tela = new QVBoxLayout(this);
    tela->addLayout(campos);
    tela->addLayout(botoes);
    tela->setSizeConstraint(QLayout::SetFixedSize);

    // Both dates are needed: an empty one is refused like a wrong one.
    DefineDatas(medtDtIni, medtDtFim, {exq::reports::LinhaDeDatas::B, false, true});
    connect(cbbRegional, &QComboBox::currentIndexChanged, this, [this] { MontaFiliais(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpOsSemCertidoes::PrimeiraExibicao()
{
    DatasDeHoje();
    MontaRegionais();
    MontaFiliais();
    MontaFiliaisRecebedoras();
}

void TfrmImpOsSemCertidoes::MontaRegionais()
{
    cbbRegional->Preenche(QStringLiteral("SELECT R.idRegional, R.nmRegional FROM tbgRegional R ORDER BY R.nmRegional"),
                          {}, QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
}

void TfrmImpOsSemCertidoes::MontaFiliais()
{
    // The providing branches in use, of the chosen regional.
    exq::reports::ReportFilter filtro;
    filtro.condicao({QStringLiteral("flFilialPrestadoraServico = ?"), {1}})
        .condicao({QStringLiteral("flDesativada = ?"), {0}})
        .escolha(QStringLiteral("idRegional"), cbbRegional->ChaveOuZero());
    const exq::reports::ComandoSql c =
        filtro.comando(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial"), QStringLiteral("ORDER BY nmFilial"));
    cbbFilial->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpOsSemCertidoes::MontaFiliaisRecebedoras()
{
    // Every branch in use, whatever the regional.
    cbbFilialRecebora->Preenche(
        QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial WHERE flDesativada = :ativa ORDER BY nmFilial"),
        {{":ativa", 0}}, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpOsSemCertidoes::btnVisualizarClick()
{
    Visualizar();
}

void TfrmImpOsSemCertidoes::ColetaFiltros()
{
    regional_ = cbbRegional->ChaveOuZero();
    filial_ = cbbFilial->ChaveOuZero();
    recebedora_ = cbbFilialRecebora->ChaveOuZero();
}

exq::reports::ComandoSql TfrmImpOsSemCertidoes::MontaRelatorio() const
{
    // Only the orders whose certificate is known to be missing.
    exq::reports::ReportFilter filtro;
    filtro.condicao({QStringLiteral("O.flAnexoCertidao = ?"), {0}})
        .periodo(QStringLiteral("O.dtOS"), DataInicial(), DataFinal())
        .escolha(QStringLiteral("R.idRegional"), regional_)
        .escolha(QStringLiteral("F.idFilial"), filial_)
        .escolha(QStringLiteral("FR.idFilial"), recebedora_);
    return filtro.comando(QStringLiteral("SELECT O.cdOS, U.nmUsuario, R.nmRegional, F.nmFilial, O.dtOS,"
                                         " FR.nmFilial AS FilialRecebedora\n"
                                         "FROM ") +
                              QLatin1String(exq::service_orders::kFunOS) +
                              QStringLiteral(" O\n"
                                             "JOIN vwUsuario U ON O.idUsuarioCadastro = U.idUsuario\n"
                                             "JOIN tbgFilial F ON O.idFilialCadastro = F.idFilial\n"
                                             "JOIN tbgRegional R ON F.idRegional = R.idRegional\n"
                                             "JOIN tbgFilial FR ON O.idFilialDestino = FR.idFilial\n"),
                          QStringLiteral("ORDER BY R.nmRegional, F.nmFilial, O.dtOS, O.idOS\n"));
}

QList<TfrmImpOsSemCertidoes::Consulta> TfrmImpOsSemCertidoes::MontaConsultas()
{
    return {
        {QStringLiteral("Relatorio"), QStringLiteral("Os's Sem Certdidões - MontaRelatorio.sql"), MontaRelatorio()}};
}

void TfrmImpOsSemCertidoes::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Filial"),
                          Report::quoted(QStringLiteral("Filial: ") + cbbFilial->currentText()));
    relatorio.setVariable(QStringLiteral("Regional"),
                          Report::quoted(QStringLiteral("Regional: ") + cbbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(TextoPeriodo(medtDtIni->Texto(), medtDtFim->Texto())));
}

exq::report::ExportSettings TfrmImpOsSemCertidoes::ConfiguracaoDeExportacao() const
{
    exq::report::ExportSettings s;
    s.pdfCreator = QStringLiteral("Exequorio");
    s.rtfCreator = QStringLiteral("Exequorio");
    return s;
}
