#include "reports_finance/screens/ufrmImpValoresOS.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "platform/report/Report.h"
#include "reports_finance/screens/RegionalEFiliais.h"
#include "service_orders/Public.h"

#include <QComboBox>
#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImprValoresOS)

namespace {

using exq::reports::ComandoSql;
using exq::reports::ReportFilter;
using exq::reports::TabelaDerivada;

// An order's net total: its lines less its discount, fee credit and credit, and the discount of
// the agreement that replaced its debt (not owed, as the launch monitor counts it). The
// discount shown is the order's own and the agreement's together.
const QString kDescontos = QStringLiteral("O.vlDesconto + O.vlDescontoAcordo");
const QString kTotalDaOrdem =
    QStringLiteral("O.vlOS - (O.vlDesconto + O.vlDescontoAcordo + O.vlCreditoTaxaDoExequorio + O.vlCredito)");

// The order type as the list shows it: plan members' orders as "ASSOCIADO".
const QString kTipoDaOrdem = QStringLiteral("CASE WHEN O.flAssociado = 1 THEN 'ASSOCIADO' ELSE O.nmTipoOS END");

// The order's figures the list shows, worked out from its values (derived table O, one row an
// order or sale): the discount of the agreement is read once per order.
QString figurasDaOrdem()
{
    return QStringLiteral("SELECT CAST(O.cdOS AS BIGINT) AS cdOS, fnFormataData(O.dtOS, 'dd/MM/yyyy') AS dtOS,\n"
                          "       O.vlOS AS VlOS, O.VlLancado, O.vlCredito, O.vlCreditoTaxaDoExequorio, O.vlPago,\n"
                          "       ") +
           kDescontos + QStringLiteral(" AS vlDesconto, ") + kTotalDaOrdem + QStringLiteral(" AS vlTotal,\n       ") +
           kTotalDaOrdem + QStringLiteral(" - O.VlLancado AS vlDiferenca,\n       O.nmFilial, ") + kTipoDaOrdem +
           QStringLiteral(" AS nmTipoOS, 'ORDEM DE SERVIÇO' AS Tipo");
}

// Each of the period's orders with its paid instalments joined and grouped once per order: one
// pass over the period's instalments, where a sum read per order by a subquery of its own walked
// them order by order. The order keeps its lines' and launched sums; the agreement's discount is
// read by the order's key. The period's orders lead, each one's branch looked up ("+" keeps
// SQLite from walking the orders branch by branch). The filter goes between this and its
// grouping.
QString valoresDasOrdens()
{
    return QStringLiteral("SELECT O.cdOS, O.dtOS, O.vlSomaComponentes AS vlOS, O.vlSomaLancada AS VlLancado,\n"
                          "       COALESCE(O.vlCredito, 0) AS vlCredito,\n"
                          "       COALESCE(O.vlCreditoTaxaDoExequorio, 0) AS vlCreditoTaxaDoExequorio,\n"
                          "       COALESCE(O.vlDesconto, 0) AS vlDesconto,\n"
                          "       ") +
           exq::service_orders::DescontoDoAcordoVigente(QStringLiteral("O.idOS")) +
           QStringLiteral(" AS vlDescontoAcordo,\n"
                          "       CAST(COALESCE(SUM(F.vlPago), 0) AS BIGINT) AS vlPago,\n"
                          "       FI.nmFilial, T.flAssociado, T.nmTipoOS\n"
                          "FROM funOS O\n"
                          "JOIN tbgFilial FI ON FI.idFilial = +O.idFilialCadastro\n"
                          "JOIN funTipoOS T ON O.idTipoOS = T.idTipoOS\n"
                          "LEFT JOIN funFaturaOS FO ON FO.idOS = O.idOS\n"
                          "LEFT JOIN cntFatura F ON F.idFatura = FO.idFatura AND F.flExcluida = 0 AND F.dtPago IS NOT "
                          "NULL\n");
}
const QString kPorOrdem = QStringLiteral("GROUP BY O.idOS, FI.nmFilial, T.flAssociado, T.nmTipoOS\n");

// A sale of no order is "PARTICULAR". Its launched and paid sums come the same way, from its
// live instalments grouped once per sale.
QString figurasDaVenda()
{
    return QStringLiteral(
        "SELECT CAST(O.cdVenda AS BIGINT) AS cdOS, fnFormataData(O.dtVenda, 'dd/MM/yyyy') AS dtOS,\n"
        "       O.vlVenda AS VlOS, O.VlLancado, 0 AS vlCredito, 0 AS vlCreditoTaxaDoExequorio,\n"
        "       O.vlPago, 0 AS vlDesconto, O.vlVenda AS vlTotal, O.vlVenda - O.VlLancado AS "
        "vlDiferenca,\n"
        "       O.nmFilial, COALESCE(CASE WHEN O.flAssociado = 1 THEN 'ASSOCIADO' ELSE O.nmTipoOS END,"
        " 'PARTICULAR') AS nmTipoOS,\n"
        "       'VENDA DE COMPONENTE' AS Tipo");
}

QString valoresDasVendas()
{
    return QStringLiteral(
        "SELECT O.cdVenda, O.dtVenda, O.vlTotalVenda AS vlVenda,\n"
        "       CAST(COALESCE(SUM(F.vlFatura), 0) AS BIGINT) AS VlLancado,\n"
        "       CAST(COALESCE(SUM(CASE WHEN F.dtPago IS NOT NULL THEN F.vlPago END), 0) AS BIGINT) AS "
        "vlPago,\n"
        "       FI.nmFilial, T.flAssociado, T.nmTipoOS\n"
        "FROM funVenda O\n"
        "JOIN tbgFilial FI ON FI.idFilial = +O.idFilialVende\n"
        "LEFT JOIN funOS OS ON O.idOS = OS.idOS\n"
        "LEFT JOIN funTipoOS T ON OS.idTipoOS = T.idTipoOS\n"
        "LEFT JOIN funFaturaVenda FV ON FV.idVenda = O.idVenda\n"
        "LEFT JOIN cntFatura F ON F.idFatura = FV.idFatura AND F.flExcluida = 0\n");
}
const QString kPorVenda = QStringLiteral("GROUP BY O.idVenda, FI.nmFilial, T.flAssociado, T.nmTipoOS\n");

// The instalments not deleted of the period's orders, and of its sales, per payment method.
const QString kPorFormaDasOrdens =
    QStringLiteral("SELECT FT.nmFormaPagamento, SUM(F.vlFatura) AS vlLancado,\n"
                   "       SUM(CASE WHEN F.dtPago IS NULL THEN 0 ELSE F.vlPago END) AS vlPago\n"
                   "FROM funOS O\n"
                   "JOIN tbgFilial FI ON O.idFilialCadastro = FI.idFilial\n"
                   "JOIN funTipoOS T ON O.idTipoOS = T.idTipoOS\n"
                   "JOIN funFaturaOS FO ON FO.idOS = O.idOS\n"
                   "JOIN cntFatura F ON F.idFatura = FO.idFatura\n"
                   "JOIN tbgFormaPagamento FT ON FT.idFormaPagamento = FO.idFormaPagamento\n");
const QString kPorFormaDasVendas =
    QStringLiteral("SELECT FT.nmFormaPagamento, SUM(F.vlFatura) AS vlLancado,\n"
                   "       SUM(CASE WHEN F.dtPago IS NULL THEN 0 ELSE F.vlPago END) AS vlPago\n"
                   "FROM funVenda O\n"
                   "JOIN tbgFilial FI ON O.idFilialVende = FI.idFilial\n"
                   "JOIN funFaturaVenda FO ON FO.idVenda = O.idVenda\n"
                   "JOIN cntFatura F ON F.idFatura = FO.idFatura\n"
                   "JOIN tbgFormaPagamento FT ON FT.idFormaPagamento = FO.idFormaPagamento\n");
const QString kPorForma = QStringLiteral("GROUP BY FT.nmFormaPagamento\n");

} // namespace

TfrmImprValoresOS::TfrmImprValoresOS(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImprValoresOS"));
    setWindowTitle(QStringLiteral("Vendas de Os's"));

    exq::reports::FormularioDeFiltros(this)
        .periodoJunto(edtDtIni, "edtDtIni", QStringLiteral("Período de:"), edtDtFim, "edtDtFim", QStringLiteral("a"))
        .escolha(CmbRegional, "CmbRegional", QStringLiteral("Regional:"), 320)
        .escolha(cmbFilialP, "cmbFilialP", QStringLiteral("Filial Prestadora:"), 320)
        .escolha(cbbFilialR, "cbbFilialR", QStringLiteral("Filial Recebedora:"), 320)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();

    lugares = new exq::reports_finance::RegionalEFiliais(CmbRegional, cmbFilialP, cbbFilialR, false, this);
    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::B, false, true});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImprValoresOS::PrimeiraExibicao()
{
    // The month of the server's date.
    const QDate hoje = Local->dtServidor.date();
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    edtDtIni->setTexto(primeiro.toString(QStringLiteral("dd/MM/yyyy")));
    edtDtFim->setTexto(primeiro.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    edtDtIni->setFocus();
    lugares->Monta();
}

void TfrmImprValoresOS::btnVisualizarClick()
{
    Visualizar();
}

QString TfrmImprValoresOS::TextoAguarde() const
{
    return QStringLiteral("Gerando relatório...\nAguarde...");
}

QList<exq::report::ExportFormat> TfrmImprValoresOS::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}

ComandoSql TfrmImprValoresOS::Detalhe() const
{
    ReportFilter ordens;
    ordens.periodo(QStringLiteral("O.dtOS"), DataInicial(), DataFinal())
        .escolha(QStringLiteral("FI.idRegional"), lugares->Regional())
        .escolha(QStringLiteral("O.idFilialCadastro"), lugares->Prestadora())
        .escolha(QStringLiteral("O.idFilialDestino"), lugares->Recebedora());
    // A sale has only its selling branch: both branch lists choose it.
    ReportFilter vendas;
    vendas.periodo(QStringLiteral("O.dtVenda"), DataInicial(), DataFinal())
        .escolha(QStringLiteral("FI.idRegional"), lugares->Regional())
        .escolha(QStringLiteral("FI.idFilial"), lugares->Prestadora())
        .escolha(QStringLiteral("FI.idFilial"), lugares->Recebedora());
    return exq::reports::uniaoTotal(
        {exq::reports::envolve(ordens.comando(valoresDasOrdens(), kPorOrdem),
                               TabelaDerivada{figurasDaOrdem(), QStringLiteral("O"), {}, {}}),
         exq::reports::envolve(vendas.comando(valoresDasVendas(), kPorVenda),
                               TabelaDerivada{figurasDaVenda(), QStringLiteral("O"), {}, {}})});
}

ComandoSql TfrmImprValoresOS::MontaRelatorio() const
{
    ComandoSql lista = Detalhe();
    lista.sql += QStringLiteral("ORDER BY nmFilial, cdOS, Tipo\n");
    return lista;
}

ComandoSql TfrmImprValoresOS::MontaResumoFilial() const
{
    // VlOS sums the net totals; QtdPendente counts the orders and sales still to launch.
    return exq::reports::envolve(
        Detalhe(), TabelaDerivada{QStringLiteral("SELECT X.nmFilial, CAST(SUM(X.vlTotal) AS BIGINT) AS VlOS,\n"
                                                 "       CAST(SUM(X.VlLancado) AS BIGINT) AS VlLancado,\n"
                                                 "       CAST(SUM(X.vlDiferenca) AS BIGINT) AS vlDiferenca,\n"
                                                 "       COUNT(CASE WHEN X.vlDiferenca > 0 THEN 1 END) AS QtdPendente"),
                                  QStringLiteral("X"),
                                  QStringLiteral("GROUP BY X.nmFilial\nORDER BY X.nmFilial"),
                                  {}});
}

ComandoSql TfrmImprValoresOS::MontaResumoFormaPagamento() const
{
    const exq::reports::Condicao viva{QStringLiteral("F.flExcluida = ?"), {0}};
    ReportFilter ordens;
    ordens.condicao(viva)
        .periodo(QStringLiteral("O.dtOS"), DataInicial(), DataFinal())
        .escolha(QStringLiteral("FI.idRegional"), lugares->Regional())
        .escolha(QStringLiteral("O.idFilialCadastro"), lugares->Prestadora())
        .escolha(QStringLiteral("O.idFilialDestino"), lugares->Recebedora());
    ReportFilter vendas;
    vendas.condicao(viva)
        .periodo(QStringLiteral("O.dtVenda"), DataInicial(), DataFinal())
        .escolha(QStringLiteral("FI.idRegional"), lugares->Regional())
        .escolha(QStringLiteral("FI.idFilial"), lugares->Prestadora())
        .escolha(QStringLiteral("FI.idFilial"), lugares->Recebedora());
    const ComandoSql partes = exq::reports::uniaoTotal(
        {ordens.comando(kPorFormaDasOrdens, kPorForma), vendas.comando(kPorFormaDasVendas, kPorForma)});
    // Orders and sales added per method.
    const ComandoSql porForma = exq::reports::envolve(
        partes, TabelaDerivada{QStringLiteral("SELECT T.nmFormaPagamento, CAST(SUM(T.vlLancado) AS BIGINT) AS "
                                              "vlLancado,\n"
                                              "       CAST(SUM(T.vlPago) AS BIGINT) AS vlPago"),
                               QStringLiteral("T"),
                               QStringLiteral("GROUP BY T.nmFormaPagamento"),
                               {}});
    // Each method's share of the period's totals; a total of 0 leaves the share empty.
    return exq::reports::envolve(
        porForma,
        TabelaDerivada{QStringLiteral("SELECT X.nmFormaPagamento, X.vlLancado, X.vlPago,\n"
                                      "       CAST(SUM(X.vlLancado) OVER () AS BIGINT) AS vlTotal,\n"
                                      "       X.vlLancado * 100.0 / NULLIF(SUM(X.vlLancado) OVER (), 0) AS "
                                      "Porcentagem,\n"
                                      "       CAST(SUM(X.vlPago) OVER () AS BIGINT) AS vlTotalPago,\n"
                                      "       X.vlPago * 100.0 / NULLIF(SUM(X.vlPago) OVER (), 0) AS PorcentagemPago"),
                       QStringLiteral("X"),
                       QStringLiteral("ORDER BY Porcentagem DESC, X.nmFormaPagamento"),
                       {}});
}

QList<TfrmImprValoresOS::Consulta> TfrmImprValoresOS::MontaConsultas()
{
    return {
        {QStringLiteral("frxDBDataset1"), QStringLiteral("Vendas de Os's - MontaQry.sql"), MontaRelatorio()},
        {QStringLiteral("ResumoFilial"), QStringLiteral("Vendas de Os's - Resumo Filial.sql"), MontaResumoFilial()},
        {QStringLiteral("ResumoFormaPagamento"), QStringLiteral("Vendas de Os's - Resumo Forma Pagamento.sql"),
         MontaResumoFormaPagamento()},
    };
}

void TfrmImprValoresOS::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("FilialP"), Report::quoted(cmbFilialP->currentText()));
    relatorio.setVariable(QStringLiteral("FilialR"), Report::quoted(cbbFilialR->currentText()));
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(CmbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"), Report::quoted(QStringLiteral("De:  ") + edtDtIni->Texto() +
                                                                    QStringLiteral("   até   ") + edtDtFim->Texto()));
}
