/*
 * Writes and reads the debt-recovery goals through SQL and stored procedures on one connection.
 * GeraCompetencia comes first: it creates the month and loads the debt rows that GravaMetas and
 * AlteraIntervalosRegional later sum per band. The private helpers agree on names: somasPorFaixa
 * makes columns f0 to f5 that leSomas reads back, and colunaDaFaixa names both table columns and
 * procedure parameters. Writers commit as their last step, so an exception from executa leaves the
 * whole action uncommitted.
 */
#include "commissions/MetasInadimplencia.h"

#include "platform/db/DbError.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"

#include <QStringList>
#include <vector>

namespace exq::commissions {

namespace {

using exq::db::Connection;
using exq::db::StoredProc;

// Runs a procedure; a refusal (Retorno -1) becomes an error, so that the caller's transaction
// is rolled back as a whole.
void executa(StoredProc& sp)
{
    sp.ExecProc();
    if (sp.Retorno() != -1)
        return;
    // A refusal that carries no reason still gets a readable message, built from the procedure's
    // name.
    const QString motivo = exq::db::refusalReason(sp);
    throw exq::db::DbError(motivo.isEmpty() ? QStringLiteral("%1 recusou a operação.").arg(sp.name()) : motivo);
}

// Sets all six parameters, zero bands included, so a procedure object reused in a loop keeps no
// amount from the row before.
void poeFaixas(StoredProc& sp, const ValoresPorFaixa& faixas)
{
    for (int faixa = 0; faixa < kFaixasInadimplencia; ++faixa)
        sp.setParam(QLatin1Char('@') + colunaDaFaixa(faixa), QVariant::fromValue(faixas[faixa]));
}

// The month's debts of funComissaoAdimplencia A summed per band as the columns f0 ... f5.
QString somasPorFaixa()
{
    // The caller's query must give the debt table the alias A. ELSE 0 gives a band without debt
    // the sum 0 when the group has other rows; a QtdAnoVencido outside 0 to 5 enters no sum.
    QStringList somas;
    for (int faixa = 0; faixa < kFaixasInadimplencia; ++faixa)
        somas << QStringLiteral("SUM(CASE WHEN A.QtdAnoVencido = %1 THEN A.vlDivida ELSE 0 END) AS f%1").arg(faixa);
    return somas.join(QStringLiteral(", "));
}

ValoresPorFaixa leSomas(const exq::db::Query& q)
{
    ValoresPorFaixa valores{};
    for (int faixa = 0; faixa < kFaixasInadimplencia; ++faixa)
        valores[faixa] = q.money(QStringLiteral("f%1").arg(faixa));
    return valores;
}

// "R.vlnn5Anos + R.vlnn4Anos + ... + R.vlnn0Anos"
QString somaDasFaixas(const QString& alias)
{
    QStringList termos;
    for (int faixa = kFaixasInadimplencia - 1; faixa >= 0; --faixa)
        termos << alias + QLatin1Char('.') + colunaDaFaixa(faixa);
    return termos.join(QStringLiteral(" + "));
}

// The goal rows of regionals or of branches: table, key, owner column and procedures.
struct Metas {
    // dono must be a column of both the goal table and funComissaoAdimplencia, since gravaMetasDe
    // groups by it and joins on it. With '@' in front, chave and dono are also parameter names of
    // the procedures.
    QString tabela, chave, dono, insere, altera;
};
const Metas kRegionais{QStringLiteral("funComissaoInadimplenciaRegional"), QStringLiteral("idCompetenciaRegional"),
                       QStringLiteral("idRegional"), QStringLiteral("SPIfunComissaoInadimplenciaRegional"),
                       QStringLiteral("SPUfunComissaoInadimplenciaRegional")};
const Metas kFiliais{QStringLiteral("funComissaoInadimplenciaFilial"), QStringLiteral("idCompetenciaFilial"),
                     QStringLiteral("idFilial"), QStringLiteral("SPIfunComissaoInadimplenciaFilial"),
                     QStringLiteral("SPUfunComissaoInadimplenciaFilial")};

// One goal row's bands replaced.
void alteraFaixas(Connection& conexao, const Metas& m, int chave, const ValoresPorFaixa& faixas)
{
    StoredProc sp(conexao, m.altera);
    sp.setParam(QLatin1Char('@') + m.chave, chave);
    poeFaixas(sp, faixas);
    executa(sp);
}

// Every regional (or branch) with debt in the month gets `percentual` of its own debt in each
// band: a new goal row, or its row of the month updated. The debts are summed first, then each
// sum finds its goal row.
void gravaMetasDe(Connection& conexao, const Metas& m, int idCompetencia, qint64 percentual)
{
    struct Linha {
        qint64 dono = 0, meta = 0;
        ValoresPorFaixa dividas{};
    };
    std::vector<Linha> linhas;
    {
        // The month test on M sits in the join, not in WHERE: an owner with debts but no goal row
        // has to stay in the result, with meta null, to be given a new row.
        exq::db::Query q(conexao,
                         QStringLiteral("SELECT G.dono, M.%2 AS meta, G.f0, G.f1, G.f2, G.f3, G.f4, G.f5 FROM "
                                        "(SELECT A.%1 AS dono, %3 FROM funComissaoAdimplencia A "
                                        "WHERE A.idCompetencia = :c GROUP BY A.%1) G "
                                        "LEFT JOIN %4 M ON M.idCompetencia = :c2 AND M.%1 = G.dono ORDER BY G.dono")
                             .arg(m.dono, m.chave, somasPorFaixa(), m.tabela),
                         {{QStringLiteral(":c"), idCompetencia}, {QStringLiteral(":c2"), idCompetencia}});
        // All rows are gathered first, so the query's scope has ended before the writes on the
        // same connection begin.
        while (q.next())
            linhas.push_back({q.integer(QStringLiteral("dono")), q.integer(QStringLiteral("meta")), leSomas(q)});
    }
    StoredProc insere(conexao, m.insere);
    StoredProc altera(conexao, m.altera);
    for (const Linha& linha : linhas) {
        ValoresPorFaixa metas{};
        // Each band is rounded by itself: 1.234,00 at 1250 is 154,25, stored as 154,00. Branch
        // goals therefore need not add up to the regional's: two branches owing 50,00 each get 0
        // at 1 %, while a regional owing 100,00 gets 1,00.
        for (int faixa = 0; faixa < kFaixasInadimplencia; ++faixa)
            metas[faixa] = metaDaFaixa(linha.dividas[faixa], percentual);
        // A key above 0 belongs to an existing goal row, updated by that key; otherwise a row is
        // inserted by month and owner.
        StoredProc& sp = linha.meta > 0 ? altera : insere;
        if (linha.meta > 0) {
            sp.setParam(QLatin1Char('@') + m.chave, linha.meta);
        } else {
            sp.setParam(QStringLiteral("@idCompetencia"), idCompetencia);
            sp.setParam(QLatin1Char('@') + m.dono, linha.dono);
        }
        poeFaixas(sp, metas);
        executa(sp);
    }
}

} // namespace

int GeraCompetencia(Connection& conexao, const QDate& mes, int idUsuario, const QList<int>& regionais)
{
    // Any day of the month may be passed; its first day identifies the month and is also the
    // due-date argument of the debt load.
    const QDate primeiro(mes.year(), mes.month(), 1);
    exq::db::Transaction tx(conexao);
    StoredProc competencia(conexao, QStringLiteral("SPIfunCompetenciaComissaoInadimplencia"));
    competencia.setParam(QStringLiteral("@dtCompetencia"), primeiro).setParam(QStringLiteral("@idUsuario"), idUsuario);
    executa(competencia);
    const int id = competencia.output(QStringLiteral("@idCompetencia")).toInt();
    StoredProc dividas(conexao, QStringLiteral("SPIfunComissaoAdimplencia"));
    // An empty list leaves a month without debts. A refusal for one regional also drops the month
    // and the regionals loaded before it.
    for (const int regional : regionais) {
        dividas.setParam(QStringLiteral("@idCompetencia"), id)
            .setParam(QStringLiteral("@dtVencimento"), primeiro)
            .setParam(QStringLiteral("@idRegional"), QString::number(regional));
        executa(dividas);
    }
    tx.commit();
    return id;
}

QList<DividaDaFaixa> DividasDaCompetencia(Connection& conexao, int idCompetencia)
{
    QList<DividaDaFaixa> faixas;
    // Bands without debt rows are absent rather than listed with zero, so a line is identified by
    // its faixa and not by its position.
    exq::db::Query q(conexao,
                     QStringLiteral("SELECT X.QtdAnoVencido, COUNT(X.idOS) AS qtdOS, SUM(X.vlDivida) AS TotalVencido "
                                    "FROM funComissaoAdimplencia X WHERE X.idCompetencia = :c "
                                    "GROUP BY X.QtdAnoVencido ORDER BY X.QtdAnoVencido DESC"),
                     {{QStringLiteral(":c"), idCompetencia}});
    while (q.next())
        faixas.append({static_cast<int>(q.integer(QStringLiteral("QtdAnoVencido"))),
                       static_cast<int>(q.integer(QStringLiteral("qtdOS"))), q.money(QStringLiteral("TotalVencido"))});
    return faixas;
}

void GravaMetas(Connection& conexao, int idCompetencia, qint64 percentual, Money vlMeta,
                const ValoresPorFaixa& faixasDoMes)
{
    // The month's bands are stored as given, while regionals and branches are worked out from
    // their own debts, not from one another. Saving again overwrites hand-edited bands of owners
    // with debt in the month.
    exq::db::Transaction tx(conexao);
    StoredProc mes(conexao, QStringLiteral("SPUfunCompetenciaComissaoInadimplencia"));
    mes.setParam(QStringLiteral("@idCompetencia"), idCompetencia)
        .setParam(QStringLiteral("@prMeta"), percentual)
        .setParam(QStringLiteral("@vlMeta"), QVariant::fromValue(vlMeta));
    poeFaixas(mes, faixasDoMes);
    executa(mes);
    gravaMetasDe(conexao, kRegionais, idCompetencia, percentual);
    gravaMetasDe(conexao, kFiliais, idCompetencia, percentual);
    tx.commit();
}

LimitesDaFilial LimitesDeFilial(Connection& conexao, int idCompetenciaFilial)
{
    // From the one branch row, F gives the month and FI the regional; the subqueries then add up
    // all six bands for each limit.
    exq::db::Query q(
        conexao,
        QStringLiteral("SELECT (SELECT SUM(%1) FROM funComissaoInadimplenciaRegional R "
                       "WHERE R.idCompetencia = F.idCompetencia AND R.idRegional = FI.idRegional) AS vlMeta, "
                       "(SELECT SUM(%2) FROM funComissaoInadimplenciaFilial G "
                       "JOIN tbgFilial GI ON GI.idFilial = G.idFilial "
                       "WHERE G.idCompetencia = F.idCompetencia AND GI.idRegional = FI.idRegional) AS vlTotal "
                       "FROM funComissaoInadimplenciaFilial F JOIN tbgFilial FI ON FI.idFilial = F.idFilial "
                       "WHERE F.idCompetenciaFilial = :k")
            .arg(somaDasFaixas(QStringLiteral("R")), somaDasFaixas(QStringLiteral("G"))),
        {{QStringLiteral(":k"), idCompetenciaFilial}});
    if (!q.next())
        return {};
    return {q.money(QStringLiteral("vlMeta")), q.money(QStringLiteral("vlTotal"))};
}

void AlteraIntervalosFilial(Connection& conexao, int idCompetenciaFilial, const ValoresPorFaixa& faixas)
{
    // The bands are taken as given and the regional's row stays untouched; a caller that holds the
    // edit to LimitesDeFilial compares before calling.
    exq::db::Transaction tx(conexao);
    alteraFaixas(conexao, kFiliais, idCompetenciaFilial, faixas);
    tx.commit();
}

void AlteraIntervalosRegional(Connection& conexao, int idCompetenciaRegional, const ValoresPorFaixa& faixas)
{
    exq::db::Transaction tx(conexao);
    alteraFaixas(conexao, kRegionais, idCompetenciaRegional, faixas);

    const exq::db::SqlParams chave{{QStringLiteral(":k"), idCompetenciaRegional}};
    ValoresPorFaixa dividaRegional{};
    {
        // The regional's debt is found by the idRegional of the debt rows, whereas the branches
        // below are found through tbgFilial.
        exq::db::Query q(conexao,
                         QStringLiteral("SELECT %1 FROM funComissaoInadimplenciaRegional R "
                                        "JOIN funComissaoAdimplencia A ON A.idCompetencia = R.idCompetencia "
                                        "AND A.idRegional = R.idRegional WHERE R.idCompetenciaRegional = :k")
                             .arg(somasPorFaixa()),
                         chave);
        if (q.next())
            dividaRegional = leSomas(q);
    }
    std::vector<std::pair<qint64, ValoresPorFaixa>> filiais;
    {
        // The join with G limits the result to branches that already have a goal row in the month;
        // none is inserted here.
        exq::db::Query q(conexao,
                         QStringLiteral("SELECT G.idCompetenciaFilial, %1 FROM funComissaoInadimplenciaRegional R "
                                        "JOIN tbgFilial F ON F.idRegional = R.idRegional "
                                        "JOIN funComissaoAdimplencia A ON A.idCompetencia = R.idCompetencia "
                                        "AND A.idFilial = F.idFilial "
                                        "JOIN funComissaoInadimplenciaFilial G ON G.idCompetencia = R.idCompetencia "
                                        "AND G.idFilial = F.idFilial "
                                        "WHERE R.idCompetenciaRegional = :k "
                                        "GROUP BY G.idCompetenciaFilial ORDER BY G.idCompetenciaFilial")
                             .arg(somasPorFaixa()),
                         chave);
        while (q.next())
            filiais.emplace_back(q.integer(QStringLiteral("idCompetenciaFilial")), leSomas(q));
    }
    StoredProc filial(conexao, kFiliais.altera);
    for (const auto& [idCompetenciaFilial, divida] : filiais) {
        ValoresPorFaixa metas{};
        // With 1.250,00 set on a debt of 10.000,00 the share is 12,5, rounded to the even 12, and
        // a branch owing 2.000,00 gets 240,00. Because the share itself is rounded, the branch
        // goals can differ in total from the regional's band. The test keeps the divisor of
        // parcelaDoRepasse above zero; a band that fails it stays 0 and is still written.
        for (int faixa = 0; faixa < kFaixasInadimplencia; ++faixa)
            if (dividaRegional[faixa] > Money())
                metas[faixa] = repasseDaFilial(parcelaDoRepasse(faixas[faixa], dividaRegional[faixa]), divida[faixa]);
        filial.setParam(QStringLiteral("@idCompetenciaFilial"), idCompetenciaFilial);
        poeFaixas(filial, metas);
        executa(filial);
    }
    tx.commit();
}

} // namespace exq::commissions
