#include "commissions/ComissaoCerimonialista.h"

#include <QStringList>

namespace exq::commissions {

namespace {

using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

const QString kCustos = QStringLiteral("CE.vlAdornos + CE.vlDeslocamentoPadre + CE.vlRozorizevuzi + CE.vlGrafica + "
                                       "CE.vlOutrosCustos");

// The branch of the ceremonial, its regional through the service management covering it.
const QString kFilialERegional =
    QStringLiteral("JOIN tbgFilial F ON F.idFilial = CE.idFilial\n"
                   "JOIN cerGerenteServicoFilial GF ON GF.idFilial = F.idFilial\n"
                   "JOIN cerGerenteServico GS ON GS.idGerenteServico = GF.idGerenteServico\n"
                   "JOIN tbgRegional R ON R.idRegional = GS.idRegional\n");

ReportFilter filtroComum(const FiltroComissaoCerimonialista& filtro)
{
    ReportFilter f;
    f.periodo(QStringLiteral("CE.dtCerimonial"), filtro.inicio, filtro.fim)
        .chaves(QStringLiteral("GS.idRegional"), filtro.regionais)
        .chaves(QStringLiteral("GF.idFilial"), filtro.filiais)
        .chaves(QStringLiteral("CE.idComponente"), filtro.componentes);
    return f;
}

// The order of the detail's rows within one regional and branch name.
const QString kOrdemNaFilial = QStringLiteral("Tipo, Codigo, nmTipoFuncao, P.nmPessoa");

// The detail's columns, over the ceremonial (CE), its branch and regional and the joins of
// kDoCerimonial.
const QString kColunas =
    QStringLiteral("SELECT R.nmRegional, F.nmFilial,\n"
                   "       CASE WHEN V.idVenda IS NOT NULL THEN 'Venda' ELSE 'OS' END AS Tipo,\n"
                   "       CASE WHEN V.idVenda IS NOT NULL THEN V.cdVenda ELSE OS.cdOS END AS Codigo,\n"
                   "       CASE WHEN V.idVenda IS NOT NULL THEN 'Venda: ' || CAST(V.cdVenda AS VARCHAR(20))\n"
                   "            ELSE 'OS: ' || CAST(OS.cdOS AS VARCHAR(20)) END AS TipoCodigo,\n"
                   "       fnFormataData(CE.dtCerimonial, 'dd/MM/yyyy') AS dtCerimonial,\n"
                   "       CE.vlAdornos, CE.vlDeslocamentoPadre, CE.vlRozorizevuzi, CE.vlGrafica, CE.vlOutrosCustos,\n"
                   "       %1 AS vlTotal, P.idPessoa, P.nmPessoa,\n"
                   "       CASE WHEN CC.flNaoComissionar = 1 THEN TF.nmTipoFuncao || ' (Não Comissionado)'\n"
                   "            ELSE TF.nmTipoFuncao END AS nmTipoFuncao,\n"
                   "       CC.vlComissao, CO.nmComponente\n");

// The ceremonial's order or sale, its ceremonialists and its component.
const QString kDoCerimonial =
    QStringLiteral("LEFT JOIN funOS OS ON OS.idOS = CE.idOS\n"
                   "LEFT JOIN funVenda V ON V.idVenda = CE.idVenda\n"
                   "JOIN cerCerimonialistaCerimonial CC ON CC.idCerimonial = CE.idCerimonial\n"
                   "JOIN cerCerimonialista CM ON CM.idCerimonialista = CC.idCerimonialista\n"
                   "JOIN vwComponente CO ON CO.idComponente = CE.idComponente\n"
                   "JOIN cerTipoFuncao TF ON TF.idTipoFuncao = CM.idTipoFuncao\n"
                   "JOIN tbgPessoa P ON P.idPessoa = CM.idPessoa\n");

// The detail without its order, as the summaries read it: from the period's ceremonials.
ComandoSql detalhe(const FiltroComissaoCerimonialista& filtro)
{
    ReportFilter f = filtroComum(filtro);
    f.chaves(QStringLiteral("CC.idCerimonialista"), filtro.cerimonialistas);
    return f.comando(kColunas.arg(kCustos) + QStringLiteral("FROM cerCerimonial CE\n") + kDoCerimonial +
                     kFilialERegional);
}

} // namespace

ComandoSql ComandoComissaoCerimonialista(const FiltroComissaoCerimonialista& filtro)
{
    ComandoSql c = detalhe(filtro);
    c.sql += QStringLiteral("\nORDER BY R.nmRegional, F.nmFilial, ") + kOrdemNaFilial;
    return c;
}

ComandoSql ComandoFiliaisDaComissaoCerimonialista(const FiltroComissaoCerimonialista& filtro)
{
    // Only the branches with a ceremonial of the period: each is one probe of the branch's
    // ceremonials by date. A pair is named by the least key of its branches.
    ReportFilter periodo(QStringLiteral("p"));
    periodo.periodo(QStringLiteral("CE.dtCerimonial"), filtro.inicio, filtro.fim);
    ReportFilter f;
    f.chaves(QStringLiteral("GS.idRegional"), filtro.regionais)
        .chaves(QStringLiteral("GF.idFilial"), filtro.filiais)
        .condicao({QStringLiteral("EXISTS (SELECT 1 FROM cerCerimonial CE WHERE CE.idFilial = F.idFilial") +
                       periodo.texto() + u')',
                   {}});
    ComandoSql c = f.comando(QStringLiteral("SELECT MIN(F.idFilial) AS idFilial\n"
                                            "FROM tbgFilial F\n"
                                            "JOIN cerGerenteServicoFilial GF ON GF.idFilial = F.idFilial\n"
                                            "JOIN cerGerenteServico GS ON GS.idGerenteServico = GF.idGerenteServico\n"
                                            "JOIN tbgRegional R ON R.idRegional = GS.idRegional\n"),
                             QStringLiteral("\nGROUP BY R.nmRegional, F.nmFilial\nORDER BY R.nmRegional, F.nmFilial"));
    for (const auto& [nome, valor] : periodo.parametros().items())
        c.params.add(nome, valor);
    return c;
}

ComandoSql ComandoComissaoCerimonialistaDaFilial(const FiltroComissaoCerimonialista& filtro)
{
    // From the pair's branch to the regional and branch of its names, then to their ceremonials:
    // written in that order, as PostgreSQL keeps the order written of a join of this many tables.
    ReportFilter f = filtroComum(filtro);
    f.chaves(QStringLiteral("CC.idCerimonialista"), filtro.cerimonialistas)
        .condicao({QStringLiteral("FP.idFilial = ") + kChaveDaFilial, {}});
    return f.comando(kColunas.arg(kCustos) +
                         QStringLiteral("FROM tbgFilial FP\n"
                                        "JOIN cerGerenteServicoFilial GP ON GP.idFilial = FP.idFilial\n"
                                        "JOIN cerGerenteServico SP ON SP.idGerenteServico = GP.idGerenteServico\n"
                                        "JOIN tbgRegional RP ON RP.idRegional = SP.idRegional\n"
                                        "JOIN tbgRegional R ON R.nmRegional = RP.nmRegional\n"
                                        "JOIN cerGerenteServico GS ON GS.idRegional = R.idRegional\n"
                                        "JOIN cerGerenteServicoFilial GF ON GF.idGerenteServico = GS.idGerenteServico\n"
                                        "JOIN tbgFilial F ON F.idFilial = GF.idFilial AND F.nmFilial = FP.nmFilial\n"
                                        "JOIN cerCerimonial CE ON CE.idFilial = F.idFilial\n") +
                         kDoCerimonial,
                     QStringLiteral("ORDER BY ") + kOrdemNaFilial);
}

namespace {

// The regional and branch name pairs with a ceremonial of the period in a branch of the filters
// (each branch one probe of its ceremonials by date), numbered in the detail's order: nmRegional,
// nmFilial, nrPar. Its values are bound under the prefixes "pp" (the period) and "pf" (the
// lists), apart from the detail's.
ComandoSql paresNumerados(const FiltroComissaoCerimonialista& filtro)
{
    ReportFilter periodo(QStringLiteral("pp"));
    periodo.periodo(QStringLiteral("CE.dtCerimonial"), filtro.inicio, filtro.fim);
    ReportFilter f(QStringLiteral("pf"));
    f.chaves(QStringLiteral("GS.idRegional"), filtro.regionais)
        .chaves(QStringLiteral("GF.idFilial"), filtro.filiais)
        .condicao({QStringLiteral("EXISTS (SELECT 1 FROM cerCerimonial CE WHERE CE.idFilial = F.idFilial") +
                       periodo.texto() + u')',
                   {}});
    ComandoSql c = f.comando(
        QStringLiteral(
            "SELECT R.nmRegional, F.nmFilial, ROW_NUMBER() OVER (ORDER BY R.nmRegional, F.nmFilial) AS nrPar\n"
            "FROM tbgFilial F\n"
            "JOIN cerGerenteServicoFilial GF ON GF.idFilial = F.idFilial\n"
            "JOIN cerGerenteServico GS ON GS.idGerenteServico = GF.idGerenteServico\n"
            "JOIN tbgRegional R ON R.idRegional = GS.idRegional\n"),
        QStringLiteral("\nGROUP BY R.nmRegional, F.nmFilial"));
    for (const auto& [nome, valor] : periodo.parametros().items())
        c.params.add(nome, valor);
    return c;
}

} // namespace

ComandoSql ComandoParesDaComissaoCerimonialista(const FiltroComissaoCerimonialista& filtro)
{
    ComandoSql c = paresNumerados(filtro);
    c.sql = QStringLiteral("SELECT PR.nrPar, PR.nmRegional, PR.nmFilial\nFROM (") + c.sql +
            QStringLiteral(") PR\nORDER BY PR.nrPar");
    return c;
}

ComandoSql ComandoComissaoCerimonialistaDosPares(const FiltroComissaoCerimonialista& filtro)
{
    // From the run's pairs to the regionals and branches of their names, then to their
    // ceremonials: written in that order, as PostgreSQL keeps the order written of a join of this
    // many tables. A pair's position orders the rows as its names do.
    const ComandoSql pares = paresNumerados(filtro);
    ReportFilter f = filtroComum(filtro);
    f.chaves(QStringLiteral("CC.idCerimonialista"), filtro.cerimonialistas)
        .condicao({QStringLiteral("PR.nrPar BETWEEN ") + kPrimeiroPar + QStringLiteral(" AND ") + kUltimoPar, {}});
    ComandoSql c = f.comando(kColunas.arg(kCustos) + QStringLiteral("FROM (") + pares.sql +
                                 QStringLiteral(") PR\n"
                                                "JOIN tbgRegional R ON R.nmRegional = PR.nmRegional\n"
                                                "JOIN cerGerenteServico GS ON GS.idRegional = R.idRegional\n"
                                                "JOIN cerGerenteServicoFilial GF ON GF.idGerenteServico = "
                                                "GS.idGerenteServico\n"
                                                "JOIN tbgFilial F ON F.idFilial = GF.idFilial AND F.nmFilial = "
                                                "PR.nmFilial\n"
                                                "JOIN cerCerimonial CE ON CE.idFilial = F.idFilial\n") +
                                 kDoCerimonial,
                             QStringLiteral("ORDER BY PR.nrPar, ") + kOrdemNaFilial);
    for (const auto& [nome, valor] : pares.params.items())
        c.params.add(nome, valor);
    return c;
}

ComandoSql ComandoResumoCerimonialista(const FiltroComissaoCerimonialista& filtro)
{
    return exq::reports::envolve(
        detalhe(filtro), {.selecao = QStringLiteral("SELECT X.idPessoa, X.nmPessoa, X.nmTipoFuncao, X.TipoCodigo, "
                                                    "SUM(X.vlComissao) AS vlComissao"),
                          .alias = QStringLiteral("X"),
                          .fim = QStringLiteral("\nGROUP BY X.idPessoa, X.nmPessoa, X.nmTipoFuncao, X.TipoCodigo\n"
                                                "ORDER BY X.idPessoa, X.nmTipoFuncao, X.TipoCodigo"),
                          .valores = {}});
}

ComandoSql ComandoResumoFuncao(const FiltroComissaoCerimonialista& filtro)
{
    return exq::reports::envolve(
        detalhe(filtro), {.selecao = QStringLiteral("SELECT X.nmRegional, X.nmFilial, X.nmTipoFuncao, COUNT(*) AS Qtd, "
                                                    "SUM(X.vlComissao) AS vlTotal"),
                          .alias = QStringLiteral("X"),
                          .fim = QStringLiteral("\nGROUP BY X.nmRegional, X.nmFilial, X.nmTipoFuncao\n"
                                                "ORDER BY X.nmRegional, X.nmFilial, X.nmTipoFuncao"),
                          .valores = {}});
}

ComandoSql ComandoResumoComponente(const FiltroComissaoCerimonialista& filtro)
{
    ReportFilter f = filtroComum(filtro);
    if (!filtro.cerimonialistas.isEmpty()) {
        QStringList marcas;
        QVariantList valores;
        for (int chave : filtro.cerimonialistas) {
            marcas << QStringLiteral("?");
            valores << chave;
        }
        f.condicao({QStringLiteral("EXISTS (SELECT 1 FROM cerCerimonialistaCerimonial CC WHERE CC.idCerimonial = "
                                   "CE.idCerimonial AND CC.idCerimonialista IN (%1))")
                        .arg(marcas.join(QStringLiteral(", "))),
                    valores});
    }
    return f.comando(QStringLiteral("SELECT R.nmRegional, F.nmFilial, CO.nmComponente, COUNT(*) AS qtd, "
                                    "SUM(%1) AS vlTotal\n"
                                    "FROM cerCerimonial CE\n"
                                    "JOIN vwComponente CO ON CO.idComponente = CE.idComponente\n")
                             .arg(kCustos) +
                         kFilialERegional,
                     QStringLiteral("GROUP BY R.nmRegional, F.nmFilial, CO.nmComponente\n"
                                    "ORDER BY R.nmRegional, F.nmFilial, CO.nmComponente"));
}

} // namespace exq::commissions
