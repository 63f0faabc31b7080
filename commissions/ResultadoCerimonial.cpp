/*
 * Works out, for each branch and regional, the result of a period's ceremonials: what was sold
 * less discounts, costs, commissions and the service team's premiums, and the management's share
 * of what remains. ComandoResultadoCerimonial builds one of two statements by engine; both give
 * one row per branch with the same column names. ResultadoDasLinhas reads those rows by name, does
 * the premium arithmetic in Money and appends the finished rows in the order of campos(). The rows
 * may come from a query run here or from a dataset the caller supplies, and both ways share that
 * same loop.
 */
#include "commissions/ResultadoCerimonial.h"

#include "commissions/ValoresDosCerimoniais.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Dataset.h"
#include "platform/report/DatasetCursor.h"

namespace exq::commissions {

namespace {

// Money leaves as a 64-bit count of whole cents, so the report's columns hold integers and no
// fraction.
QVariant centavos(Money valor)
{
    return QVariant(qint64(valor.cents()));
}

} // namespace

// Premiums are earned only on what the weighted value exceeds the floor by. With 120,000 against a
// floor of 100,000, each rate applies to 20,000, not to 120,000.
PremiosSobreOPiso PremiosDaEquipeSobreOPiso(Money ponderado, Money piso)
{
    const Money excedente = ponderado - piso;
    // A branch that only just reaches its floor earns nothing, and the early return keeps a
    // negative excess from turning into negative premiums.
    if (excedente <= Money())
        return {};
    // Each rate takes the whole excess, not what the other premiums leave of it. The values fill
    // the struct by position, so their order must follow its fields.
    return {aplica(excedente, kTaxaSupervisorServico), aplica(excedente, kTaxaGerenteRegionalServico),
            aplica(excedente, kTaxaCoordenadorServico)};
}

// The share is taken of the result after the team's premiums, so it has to be worked out last; the
// result is passed on with its sign.
Money ParticipacaoDaGestao(Money resultado)
{
    return aplica(resultado, kParticipacaoGestao);
}

namespace {

// A ceremonial's sum of `linha` over the lines of its order or sale with its component, plus,
// with `comSubLinhas`, the sub-lines holding it at its catalogue value (C, I and S: its
// component with its item and service), each read by the ceremonial's keys: vwCerimonial's sums
// without the view, whose sub-lines read the catalogue through vwComponente for every ceremonial.
QString somaDoCerimonial(const char* linha, bool comSubLinhas)
{
    const auto soma = [&](const char* linhas, const char* chave, const char* subLinhas, const char* chaveLinha,
                          const char* quantidade) {
        // COALESCE matters because the two sums are added: without it, a ceremonial with no
        // matching line would make the whole addition null. A line of 2 at 5,000 and a sub-line of
        // 3 whose item sells at 1,000 give 10,000 + 3,000 = 13,000.
        QString s = QStringLiteral("(SELECT COALESCE(SUM(%1), 0) FROM %2 L WHERE L.%3 = V.%3 AND L.idComponente = "
                                   "V.idComponente)")
                        .arg(QLatin1String(linha), QLatin1String(linhas), QLatin1String(chave));
        if (comSubLinhas)
            s += QStringLiteral(" + (SELECT COALESCE(SUM(SL.%1 * CASE WHEN C.idItem IS NOT NULL THEN I.vlVenda "
                                "ELSE S.vlServico END), 0) FROM %2 L JOIN %3 SL ON SL.%4 = L.%4 "
                                "WHERE L.%5 = V.%5 AND SL.idSubComponente = V.idComponente)")
                     .arg(QLatin1String(quantidade), QLatin1String(linhas), QLatin1String(subLinhas),
                          QLatin1String(chaveLinha), QLatin1String(chave));
        return s;
    };
    // The order wins when a ceremonial has both keys, so its sale's lines are not counted a second
    // time. With neither key the sale's comparison matches no row and the sum is 0.
    return QStringLiteral("CAST(CASE WHEN V.idOS IS NOT NULL THEN %1\n            ELSE %2 END AS BIGINT)")
        .arg(soma("funComponenteOS", "idOS", "funSubComponenteOs", "idComponenteOs", "qtSubComponenteOs"),
             soma("funComponenteVenda", "idVenda", "funSubComponenteVenda", "idComponenteVenda",
                  "qtSubComponenteVenda"));
}

// SQLite: each ceremonial of the period's sums read by its keys, one ceremonial at a time
// (somaDoCerimonial). The weighted value is the branch's sold value less its discounts
// (vwCerimonial's Total, with no part left out: prc is 0).
exq::reports::ComandoSql resultadoPelaVisao(const FiltroResultadoCerimonial& filtro)
{
    exq::reports::ReportFilter f;
    f.periodo(QStringLiteral("V.dtCerimonial"), filtro.inicio, filtro.fim)
        .escolha(QStringLiteral("GS.idRegional"), filtro.idRegional)
        .escolha(QStringLiteral("GSF.idFilial"), filtro.idFilial);
    // One row per ceremonial and service management of its branch. The commissions are summed in a
    // subquery because joining them would repeat the ceremonial, and its values, once per
    // commission. The catalogue joins are LEFT so that a ceremonial without an item or service
    // still counts, while a branch under no management drops out.
    const exq::reports::ComandoSql cerimoniais =
        f.comando(QStringLiteral("SELECT GS.idRegional, V.idFilial,\n       ") +
                  somaDoCerimonial("L.qtComponente * L.vlComponente", true) +
                  QStringLiteral(" AS vlComponente,\n       ") + somaDoCerimonial("L.vlDesconto", false) +
                  QStringLiteral(" AS vlDesconto,\n"
                                 "       V.vlGrafica + V.vlRozorizevuzi + V.vlAdornos + V.vlDeslocamentoPadre + "
                                 "V.vlOutrosCustos AS vlCustos,\n"
                                 "       (SELECT COALESCE(SUM(CC.vlComissao), 0) FROM cerCerimonialistaCerimonial CC "
                                 "WHERE CC.idCerimonial = V.idCerimonial) AS vlComissao\n"
                                 "FROM cerCerimonial V\n"
                                 "JOIN cerGerenteServicoFilial GSF ON GSF.idFilial = V.idFilial\n"
                                 "JOIN cerGerenteServico GS ON GS.idGerenteServico = GSF.idGerenteServico\n"
                                 "LEFT JOIN funComponente C ON C.idComponente = V.idComponente\n"
                                 "LEFT JOIN estItem I ON I.idItem = C.idItem\n"
                                 "LEFT JOIN cntServico S ON S.idServico = C.idServico\n"));
    // The ceremonials are added up per branch here. vlPonderado takes off the discounts alone;
    // costs and commissions are left for the final result.
    return exq::reports::envolve(
        cerimoniais,
        {.selecao = QStringLiteral("SELECT X.idRegional, R.nmRegional, X.idFilial, F.nmFilial, F.vlPisoCerimonial, "
                                   "CAST(SUM(X.vlComponente) AS BIGINT) AS vlComponente,\n"
                                   "       CAST(SUM(X.vlDesconto) AS BIGINT) AS vlDesconto, "
                                   "CAST(SUM(X.vlCustos) AS BIGINT) AS vlCustos, "
                                   "CAST(SUM(X.vlComissao) AS BIGINT) AS vlComissao,\n"
                                   "       CAST(SUM(X.vlComponente) - SUM(X.vlDesconto) AS BIGINT) AS vlPonderado"),
         .alias = QStringLiteral("X"),
         .fim = QStringLiteral("\nJOIN tbgRegional R ON R.idRegional = X.idRegional\n"
                               "JOIN tbgFilial F ON F.idFilial = X.idFilial\n"
                               "GROUP BY X.idRegional, R.nmRegional, X.idFilial, F.nmFilial, F.vlPisoCerimonial\n"
                               "ORDER BY R.nmRegional, F.nmFilial"),
         .valores = {}});
}

// PostgreSQL runs the view's subqueries as subplans for every ceremonial: each kind of value is
// read by a join of its own instead (ValoresDosCerimoniais), everything grouped once per branch.
exq::reports::ComandoSql resultadoAgrupado(const FiltroResultadoCerimonial& filtro)
{
    // The period and the branch narrow the ceremonials before grouping; the regional cannot, since
    // it is only known once the management is joined below.
    const exq::reports::ComandoSql valores =
        ValoresDosCerimoniais({.inicio = filtro.inicio, .fim = filtro.fim, .idFilial = filtro.idFilial});
    // A branch counts for the regional whose service management covers it.
    const bool umaRegional = filtro.idRegional > 0;
    // The `?` and its value both depend on umaRegional; changing one without the other would leave
    // the statement and its bound values out of step.
    return exq::reports::envolve(
        valores,
        {.selecao = QStringLiteral("SELECT GS.idRegional, R.nmRegional, X.idFilial, F.nmFilial, F.vlPisoCerimonial, "
                                   "CAST(SUM(X.vlComponente) AS BIGINT) AS vlComponente,\n"
                                   "       CAST(SUM(X.vlDesconto) AS BIGINT) AS vlDesconto, "
                                   "CAST(SUM(X.vlCustos) AS BIGINT) AS vlCustos, "
                                   "CAST(SUM(X.vlComissao) AS BIGINT) AS vlComissao,\n"
                                   "       CAST(SUM(X.vlComponente - X.vlDesconto) AS BIGINT) AS vlPonderado"),
         .alias = QStringLiteral("X"),
         .fim = QStringLiteral("JOIN cerGerenteServicoFilial GSF ON GSF.idFilial = X.idFilial\n"
                               "JOIN cerGerenteServico GS ON GS.idGerenteServico = GSF.idGerenteServico\n"
                               "JOIN tbgRegional R ON R.idRegional = GS.idRegional\n"
                               "JOIN tbgFilial F ON F.idFilial = X.idFilial\n") +
                (umaRegional ? QStringLiteral("WHERE GS.idRegional = ?\n") : QString()) +
                QStringLiteral("GROUP BY GS.idRegional, R.nmRegional, X.idFilial, F.nmFilial, F.vlPisoCerimonial\n"
                               "ORDER BY R.nmRegional, F.nmFilial"),
         .valores = umaRegional ? QVariantList{filtro.idRegional} : QVariantList{}});
}

} // namespace

// Any engine other than PostgreSQL gets the statement by ceremonial. A column added to or renamed
// in one statement must change in the other too, because the reading loop does not know which one
// ran.
exq::reports::ComandoSql ComandoResultadoCerimonial(const FiltroResultadoCerimonial& filtro, db::Engine engine)
{
    return engine == db::Engine::Postgres ? resultadoAgrupado(filtro) : resultadoPelaVisao(filtro);
}

const QStringList& ResultadoCerimonial::campos()
{
    // These names match the values pushed in ResultadoDasLinhas by position, so a column must be
    // added or moved in both places.
    static const QStringList c{QStringLiteral("idRegional"),
                               QStringLiteral("nmRegional"),
                               QStringLiteral("idFilial"),
                               QStringLiteral("nmFilial"),
                               QStringLiteral("vlPisoCerimonial"),
                               QStringLiteral("vlComponente"),
                               QStringLiteral("vlDesconto"),
                               QStringLiteral("vlCustos"),
                               QStringLiteral("vlComissao"),
                               QStringLiteral("ComissaoSupervisorServico"),
                               QStringLiteral("ComissaoGerenteRegionalServico"),
                               QStringLiteral("ComissaoCoordenador"),
                               QStringLiteral("vlEquipe"),
                               QStringLiteral("vlTotal"),
                               QStringLiteral("vlGestao")};
    return c;
}

ResultadoCerimonial ResultadoDasLinhas(exq::report::Dataset& linhas)
{
    exq::report::DatasetCursor q(linhas);
    ResultadoCerimonial r;
    while (q.next()) {
        const auto valor = [&](const char* nome) { return db::asMoney(q.value(QLatin1String(nome))); };
        // The floor is kept as read because null has two uses: it counts as zero for the premiums,
        // making the whole weighted value the excess, yet it stays null in the output row.
        const QVariant piso = q.value(QStringLiteral("vlPisoCerimonial"));
        const PremiosSobreOPiso premios =
            PremiosDaEquipeSobreOPiso(valor("vlPonderado"), db::isNull(piso) ? Money() : db::asMoney(piso));
        // For example, 500,000 sold, 20,000 discount, 100,000 costs, 30,000 commission and 10,000
        // premiums leave 340,000.
        const Money resultado =
            valor("vlComponente") - valor("vlDesconto") - valor("vlCustos") - valor("vlComissao") - premios.soma();
        r.linhas.push_back({q.value(QStringLiteral("idRegional")), q.value(QStringLiteral("nmRegional")),
                            q.value(QStringLiteral("idFilial")), q.value(QStringLiteral("nmFilial")),
                            db::isNull(piso) ? QVariant() : centavos(db::asMoney(piso)),
                            centavos(valor("vlComponente")), centavos(valor("vlDesconto")), centavos(valor("vlCustos")),
                            centavos(valor("vlComissao")), centavos(premios.supervisor),
                            centavos(premios.gerenteRegional), centavos(premios.coordenador), centavos(premios.soma()),
                            centavos(resultado), centavos(ParticipacaoDaGestao(resultado))});
    }
    return r;
}

// Reads `linhas` to its end before returning. The dataset returned holds its own rows, so it does
// not need `linhas` to outlive it.
std::shared_ptr<exq::report::Dataset> ResultadoComoDataset(exq::report::Dataset& linhas)
{
    ResultadoCerimonial r = ResultadoDasLinhas(linhas);
    return std::make_shared<exq::report::MemoryDataset>(ResultadoCerimonial::campos(), std::move(r.linhas));
}

ResultadoCerimonial LeResultadoCerimonial(db::Connection& conexao, const FiltroResultadoCerimonial& filtro)
{
    // The engine comes from the same connection that runs the statement, so the SQL chosen suits
    // it. The query is read to its end before the local dataset goes away.
    const exq::reports::ComandoSql comando = ComandoResultadoCerimonial(filtro, conexao.engine());
    exq::report::QueryDataset linhas(conexao, comando.sql, comando.params);
    return ResultadoDasLinhas(linhas);
}

} // namespace exq::commissions
