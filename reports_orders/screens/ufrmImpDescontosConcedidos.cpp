#include "reports_orders/screens/ufrmImpDescontosConcedidos.h"

#include "core/ScreenRegistry.h"
#include "core/frames/CascataDeFiliais.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"
#include "registries/Public.h"
#include "service_orders/Public.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpDescontosConcedidos)

namespace {

using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

// The order's component lines, with the registering branch the filters narrow.
QString origemComponentes()
{
    return QStringLiteral("FROM ") + QLatin1String(exq::service_orders::kFunOS) +
           QStringLiteral(" O\nJOIN funComponenteOS CO ON CO.idOS = O.idOS\nJOIN ") +
           QLatin1String(exq::registries::kVwComponente) +
           QStringLiteral(" C ON C.idComponente = CO.idComponente\n"
                          "JOIN tbgFilial FI ON FI.idFilial = O.idFilialCadastro\n");
}

// The order's instalments that stand (not deleted), its debt agreements' included (they are
// linked to the order as its own are), with their payment method: each link's invoice by its
// key. Read through vwFaturaComAcordoOS, each link was looked up again by order and invoice,
// which on SQLite took the summary per method of a year to eight times as long.
QString origemPagamentos()
{
    return QStringLiteral("FROM ") + QLatin1String(exq::service_orders::kFunOS) + QStringLiteral(" O\nJOIN ") +
           QLatin1String(exq::service_orders::kFunFaturaOS) +
           QStringLiteral(" FO ON FO.idOS = O.idOS\n"
                          "JOIN cntFatura F ON F.idFatura = FO.idFatura AND F.flExcluida = 0\n"
                          "JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FO.idFormaPagamento\n"
                          "JOIN tbgFilial FI ON FI.idFilial = O.idFilialCadastro\n");
}

// The value of a line: its quantity times its unit value.
const QString kValorDaLinha = QStringLiteral("(CO.qtComponente * CO.vlComponente)");

} // namespace

TfrmImpDescontosConcedidos::TfrmImpDescontosConcedidos(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpDescontosConcedidos"));
    setWindowTitle(QStringLiteral("Relatório - Descontos Concedidos"));

    exq::reports::FormularioDeFiltros(this)
        .lista(cbbEmpresa, "cbbEmpresa", QStringLiteral("Empresa:"), QStringLiteral("TODOS AS EMPRESAS"), 300)
        .lista(cbbRegional, "cbbRegional", QStringLiteral("Regional:"), QStringLiteral("TODOS AS REGIONAIS"), 300)
        .lista(cbbFilialAdm, "cbbFilialAdm", QStringLiteral("Filial Administrativa:"),
               QStringLiteral("TODOS AS FILIAIS ADM"), 300)
        .lista(cbbFilial, "cbbFilial", QStringLiteral("Filial Prestadora:"), QStringLiteral("TODOS AS FILIAIS"), 300)
        .periodo(edtDtIni, "edtDtIni", QStringLiteral("OS do Dia:"), edtDtFim, "edtDtFim", QStringLiteral("Até o dia:"))
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();

    exq::reports::CascataDeFiliais::Listas cascata;
    cascata.empresas = cbbEmpresa;
    cascata.regionais = cbbRegional;
    cascata.filiaisAdministrativas = cbbFilialAdm;
    cascata.filiais = {cbbFilial};
    lugares_ = new exq::reports::CascataDeFiliais(cascata, this);

    // An empty date is refused as an invalid one, with the information icon.
    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::B, false, true});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpDescontosConcedidos::PrimeiraExibicao()
{
    DatasDeHoje();
    lugares_->Monta();
}

void TfrmImpDescontosConcedidos::btnVisualizarClick()
{
    Visualizar();
}

void TfrmImpDescontosConcedidos::ColetaFiltros()
{
    idEmpresa = lugares_->Empresa();
    idRegional = lugares_->Regional();
    idFilialAdm = lugares_->FilialAdministrativa();
    idFilial = lugares_->Filial();
}

ReportFilter TfrmImpDescontosConcedidos::Filtros(const QString& prefixo) const
{
    ReportFilter filtro(prefixo);
    filtro.periodo(QStringLiteral("O.dtOS"), DataInicial(), DataFinal())
        .escolha(QStringLiteral("FI.idEmpresa"), idEmpresa)
        .escolha(QStringLiteral("FI.idRegional"), idRegional)
        .escolha(QStringLiteral("FI.idFilialAdministrativa"), idFilialAdm)
        .escolha(QStringLiteral("FI.idFilial"), idFilial);
    return filtro;
}

ComandoSql TfrmImpDescontosConcedidos::MontaComponenteOS() const
{
    // Every component of the orders, with or without discount. The percentage relates the
    // discount to the line's value (quantity times unit value).
    return Filtros().comando(
        QStringLiteral("SELECT O.idOS, O.dtOS, O.cdOS, C.nmComponente, CO.qtComponente, CO.vlComponente, "
                       "CO.vlDesconto,\n"
                       "       CASE WHEN ") +
            kValorDaLinha + QStringLiteral(" = 0 THEN 0 ELSE ROUND(CO.vlDesconto * 100.0 / ") + kValorDaLinha +
            QStringLiteral(", 2) END AS prDesconto,\n"
                           "       COALESCE(U.nmUsuario, 'Sem Informação') AS nmUsuario, O.vlCredito, "
                           "O.vlCreditoTaxaDoExequorio, FI.nmFilial\n") +
            origemComponentes() + QStringLiteral("LEFT JOIN vwUsuario U ON U.idUsuario = CO.idUsuarioVenda\n"),
        QStringLiteral("ORDER BY FI.nmFilial, O.idOS, CO.idComponenteOs\n"));
}

ComandoSql TfrmImpDescontosConcedidos::MontaValoresOS() const
{
    return Filtros().comando(QStringLiteral("SELECT O.idOS, O.cdOS, SUM(F.vlFatura) AS vlFatura, FP.nmFormaPagamento, "
                                            "FI.nmFilial\n") +
                                 origemPagamentos(),
                             QStringLiteral("GROUP BY O.idFilialCadastro, O.idOS, O.cdOS, FP.nmFormaPagamento, "
                                            "FI.nmFilial\nORDER BY FI.nmFilial, O.idOS, FP.nmFormaPagamento\n"));
}

ComandoSql TfrmImpDescontosConcedidos::MontaResumoComponente() const
{
    // Per component: its lines, their discounts and values, the discount per line (in whole
    // cents) and the discounts' share of the lines' value. The lines are summed per component's
    // key first and each name read once per group (components of one name sum as one): with
    // the name read for every line, SQLite took twice the time for a year.
    // The period's orders come first, each order's branch looked up by its key (CROSS JOIN keeps
    // SQLite's order): with a million orders SQLite walked each branch's orders of the period by
    // the branch's index instead, and then read their lines out of order, three times as long
    // for a year. A branch chosen is still found as each order's branch is read.
    const ComandoSql grupos =
        Filtros()
            .condicao({QStringLiteral("FI.idFilial = O.idFilialCadastro"), {}})
            .comando(QStringLiteral("SELECT CO.idComponente, COUNT(O.idOS) AS Qtd, SUM(CO.vlDesconto) AS vlDesconto,\n"
                                    "       SUM(") +
                         kValorDaLinha +
                         QStringLiteral(") AS vlComponente\n"
                                        "FROM ") +
                         QLatin1String(exq::service_orders::kFunOS) +
                         QStringLiteral(" O\nCROSS JOIN tbgFilial FI\n"
                                        "JOIN funComponenteOS CO ON CO.idOS = O.idOS\n"),
                     QStringLiteral("GROUP BY CO.idComponente\n"));
    return exq::reports::envolve(
        grupos,
        {QStringLiteral("SELECT C.nmComponente, CAST(SUM(G.Qtd) AS BIGINT) AS Qtd, SUM(G.vlDesconto) AS vlDesconto,\n"
                        "       SUM(G.vlComponente) AS vlComponente,\n"
                        "       CAST(ROUND(SUM(G.vlDesconto) * 1.0 / SUM(G.Qtd), 0) AS BIGINT) AS VlMediaDesconto,\n"
                        "       CASE WHEN SUM(G.vlComponente) = 0 THEN 0\n"
                        "            ELSE ROUND(SUM(G.vlDesconto) * 100.0 / SUM(G.vlComponente), 2) END AS "
                        "prDescontoMedio"),
         QStringLiteral("G"),
         QStringLiteral("JOIN ") + QLatin1String(exq::registries::kVwComponente) +
             QStringLiteral(" C ON C.idComponente = G.idComponente\n"
                            "GROUP BY C.nmComponente\nORDER BY C.nmComponente\n"),
         {}});
}

ComandoSql TfrmImpDescontosConcedidos::MontaResumoFormaPagamento() const
{
    // Each method's share of all methods' total, over the same orders (the sum of the groups'
    // sums, read in the same pass); none when that total is 0. The period's orders drive:
    // SQLite keeps CROSS JOINs in their order, and left to itself it read the orders branch by
    // branch under each payment method (a year took four times its floor).
    ReportFilter filtro = Filtros();
    filtro.condicao({QStringLiteral("FP.idFormaPagamento = FO.idFormaPagamento"), {}})
        .condicao({QStringLiteral("FI.idFilial = O.idFilialCadastro"), {}});
    return filtro.comando(
        QStringLiteral("SELECT FP.nmFormaPagamento, SUM(F.vlFatura) AS vlFatura, COUNT(F.idFatura) AS Qtd,\n"
                       "       CAST(ROUND(SUM(F.vlFatura) * 1.0 / COUNT(F.idFatura), 0) AS BIGINT) AS VlMedio,\n"
                       "       ROUND(SUM(F.vlFatura) * 100.0 / NULLIF(SUM(SUM(F.vlFatura)) OVER (), 0), 2) AS prTotal\n"
                       "FROM ") +
            QLatin1String(exq::service_orders::kFunOS) + QStringLiteral(" O\nJOIN ") +
            QLatin1String(exq::service_orders::kFunFaturaOS) +
            QStringLiteral(" FO ON FO.idOS = O.idOS\n"
                           "JOIN cntFatura F ON F.idFatura = FO.idFatura AND F.flExcluida = 0\n"
                           "CROSS JOIN tbgFormaPagamento FP\n"
                           "CROSS JOIN tbgFilial FI\n"),
        QStringLiteral("GROUP BY FP.nmFormaPagamento\nORDER BY FP.nmFormaPagamento\n"));
}

QList<TfrmImpDescontosConcedidos::Consulta> TfrmImpDescontosConcedidos::MontaConsultas()
{
    return {
        {QStringLiteral("ListaComponente"), QStringLiteral("DescontosConcedidos_ListaComponente.sql"),
         MontaComponenteOS()},
        {QStringLiteral("ListaFormaPagamento"), QStringLiteral("DescontosConcedidos_ListaFormaPagamento.sql"),
         MontaValoresOS()},
        {QStringLiteral("ResumoComponente"), QStringLiteral("DescontosConcedidos_ResumoComponente.sql"),
         MontaResumoComponente()},
        {QStringLiteral("ResumoFormaPagamento"), QStringLiteral("DescontosConcedidos_ResumoFormaPagamento.sql"),
         MontaResumoFormaPagamento()},
    };
}

void TfrmImpDescontosConcedidos::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Empresa"),
                          Report::quoted(QStringLiteral("Empresa: ") + cbbEmpresa->currentText()));
    relatorio.setVariable(QStringLiteral("Regional"),
                          Report::quoted(QStringLiteral("Regional: ") + cbbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("FilialAdm"),
                          Report::quoted(QStringLiteral("Filial ADM: ") + cbbFilialAdm->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"),
                          Report::quoted(QStringLiteral("Filial: ") + cbbFilial->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(TextoPeriodo(edtDtIni->Texto(), edtDtFim->Texto())));
}
