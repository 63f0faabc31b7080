/*
 * Builds the report of service orders flagged as lacking a certificate, narrowed by period,
 * regional, providing branch and receiving branch. The constructor lays out the form, and the
 * first showing fills in the dates and the combos. The button hands over to the report frame
 * through Visualizar(). ColetaFiltros() copies the chosen keys into members, and MontaRelatorio()
 * reads those members instead of the combos, so the keys have to be collected before the statement
 * is built. MontaConsultas() wraps the statement for the template, and DefineVariaveis() supplies
 * its captions.
 */
#include "reports_orders/screens/ufrmImpOsSemCertidoes.h"

#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "service_orders/Public.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpOsSemCertidoes)

TfrmImpOsSemCertidoes::TfrmImpOsSemCertidoes(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpOsSemCertidoes"));
    setWindowTitle(QStringLiteral("Os's Sem Certdidões"));

    // The widget members have no initial value and get one from this chain, so DefineDatas() and
    // the connections below must stay after it.
    exq::reports::FormularioDeFiltros(this)
        .periodo(medtDtIni, "medtDtIni", QStringLiteral("OS's do dia:"), medtDtFim, "medtDtFim",
                 QStringLiteral("Até o dia:"))
        .lista(cbbRegional, "cbbRegional", QStringLiteral("Regional:"), QStringLiteral("-- TODAS AS REGIONAIS --"), 260)
        .lista(cbbFilial, "cbbFilial", QStringLiteral("Filial Prestadora:"), QStringLiteral("-- TODAS AS FILIAIS --"),
               260)
        .lista(cbbFilialRecebora, "cbbFilialRecebora", QStringLiteral("Filial Recebedora"),
               QStringLiteral("-- TODAS AS FILIAIS --"), 260)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();

    // Both dates are needed: an empty one is refused like a wrong one.
    DefineDatas(medtDtIni, medtDtFim, {exq::reports::LinhaDeDatas::B, false, true});
    // The providing branches depend on the regional, so a change of regional refills them. The
    // receiving branches do not depend on it and are left alone.
    connect(cbbRegional, &QComboBox::currentIndexChanged, this, [this] { MontaFiliais(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpOsSemCertidoes::PrimeiraExibicao()
{
    // The regionals are filled before the providing branches because MontaFiliais() reads the key
    // chosen in the regional combo.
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
    // Keeping the keys in members lets MontaRelatorio() be const and independent of the widgets.
    regional_ = cbbRegional->ChaveOuZero();
    filial_ = cbbFilial->ChaveOuZero();
    recebedora_ = cbbFilialRecebora->ChaveOuZero();
}

exq::reports::ComandoSql TfrmImpOsSemCertidoes::MontaRelatorio() const
{
    // Only the orders whose certificate is known to be missing.
    exq::reports::ReportFilter filtro;
    // In SQL a null flag is not equal to 0, so an order whose flag was never filled in stays out
    // of the report. The branch table is joined twice: F is the branch that registered the order
    // and FR its destination. The regional filter follows F, so choosing a regional does not
    // restrict where the orders were sent.
    filtro.condicao({QStringLiteral("O.flAnexoCertidao = ?"), {0}})
        .periodo(QStringLiteral("O.dtOS"), DataInicial(), DataFinal())
        .escolha(QStringLiteral("R.idRegional"), regional_)
        .escolha(QStringLiteral("F.idFilial"), filial_)
        .escolha(QStringLiteral("FR.idFilial"), recebedora_);
    // These are inner joins: an order without a matching user, registering branch, regional or
    // destination branch gives no row. The order's key closes the sort, so orders of the same
    // branch and date keep a fixed sequence.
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
    // The captions take the text shown in the combos, not the collected keys. With the first line
    // of the branch combo chosen, the caption reads "Filial: -- TODAS AS FILIAIS --".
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
