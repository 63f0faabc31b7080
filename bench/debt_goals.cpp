// The monthly debt-recovery goals over 1,000,000 orders with 3,000,000 instalments (one in ten
// unpaid and overdue, the rest paid), 20 regionals and 500 branches (the first regional holds
// 100 of them), every branch with debt. On SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on
// PostgreSQL:
//  (a) a month created for every regional (GeraCompetencia: the month's procedure, then the
//      debts' procedure per regional), beside the same insert-select run bare per regional in
//      one transaction; goal within 1.2x;
//  (b) the goal calculation run again on a month with goals (GravaMetas), beside the same
//      grouped sums read bare and bare bound updates per regional and branch in one
//      transaction; one bulk update per table (halves rounded up) is printed as the lower bound;
//      goal within 1.5x;
//  (c) the first regional's hand edit passed on to its 100 branches (AlteraIntervalosRegional),
//      beside its bare reads and bare bound updates.
// Absolute times are printed, and on PostgreSQL the plans of the insert-select and of the sums.
#include "bench/BenchSupport.h"
#include "bench/FaturasDeBench.h"
#include "commissions/FaixasInadimplencia.h"
#include "commissions/MetasInadimplencia.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

#include <QSqlError>
#include <cstdio>

using namespace exq;
using namespace exq::db;
using namespace exq::commissions;

namespace {

// Each way is timed this many times and the best time is kept, so one slow round does not decide
// the ratio.
constexpr int kRepeats = 3;
// Added regionals, branches, orders and invoices are numbered kChave + 1, kChave + 2 and so on.
// Limpa deletes those tables by "greater than kChave", so a row inserted at or below it would
// survive the next cleanup.
constexpr qint64 kChave = 5000000; // keys of the rows this benchmark adds start above it
constexpr int kRegionais = 20;
constexpr int kFiliais = 500;
constexpr int kFiliaisDaPrimeira = 100;
// Preenche gives every three consecutive invoices to one order, so kFaturas has to stay at three
// times kOrdens: with more, the links would name orders that were never inserted.
const int kOrdens = bench::escalado(1000000);
const int kFaturas = bench::escalado(3000000);
// Preenche writes its dates as SQL literals, 2024-03-31 for the last due date and 2024-03-01 for
// the payments. Moving this month means moving those too, or the debts no longer fall in the bands
// asked for.
const QDate kMes(2024, 3, 1);
// In hundredths of a percent, so 10000 is the whole: 1250 / 10000 = 0.125. The bulk update's
// divisor depends on this scale.
constexpr qint64 kPercentual = 1250; // 12,5 %

// Owns the benchmark's rows but not the connection, which it keeps by reference and which must
// outlive it. Limpa comes before Preenche: the keys are fixed, so filling twice without a cleanup
// would insert the same keys again.
class Gerador {
public:
    explicit Gerador(Connection& c) : c_(c) {}

    // Removes what an earlier run left. The order goes from dependent rows to the rows they name:
    // goals and debts before their month, links before invoices and orders, orders before
    // branches, branches before regionals. It is one transaction, so an interrupted cleanup leaves
    // the earlier rows whole.
    void Limpa()
    {
        Transaction tx(c_);
        // These four are emptied completely, with no key filter. The later COUNT(*) and SUM checks
        // carry no month filter either, so they depend on no other month being present.
        for (const char* tabela : {"funComissaoAdimplencia", "funComissaoInadimplenciaRegional",
                                   "funComissaoInadimplenciaFilial", "funCompetenciaComissaoInadimplencia"})
            c_.exec(QStringLiteral("DELETE FROM ") + QLatin1String(tabela));
        bench::LiberaFaturas(c_, QStringLiteral("SELECT idFatura FROM cntFatura WHERE idFatura > :k"),
                             {{":k", kChave}});
        c_.exec(QStringLiteral("DELETE FROM funFaturaOS WHERE idOS > :k"), {{":k", kChave}});
        // Each entry is a table and its key column joined by WHERE; the format adds the
        // comparison, giving for example "DELETE FROM funOS WHERE idOS > :k".
        for (const char* tabela : {"cntFatura WHERE idFatura", "funOS WHERE idOS", "tbgFilial WHERE idFilial",
                                   "tbgRegional WHERE idRegional"})
            c_.exec(QStringLiteral("DELETE FROM %1 > :k").arg(QLatin1String(tabela)), {{":k", kChave}});
        tx.commit();
    }

    void Preenche()
    {
        QElapsedTimer timer;
        timer.start();
        const bool pg = c_.engine() == Engine::Postgres;
        // The base key goes into the SQL as text because each statement uses it in several
        // computed keys. It is a constant of this program, not input.
        const QString k = QString::number(kChave);
        // Due dates over the seven years before the month's end.
        const QString vencimento = pg ? QStringLiteral("DATE '2024-03-31' - CAST((N.i * 7) % 2600 AS INTEGER)")
                                      : QStringLiteral("date('2024-03-31', '-' || ((N.i * 7) % 2600) || ' days')");
        const QString pago =
            pg ? QStringLiteral("TIMESTAMP '2024-03-01 10:00:00'") : QStringLiteral("'2024-03-01 10:00:00.000'");
        Transaction tx(c_);
        c_.exec(QStringLiteral("INSERT INTO tbgRegional (idRegional, nmRegional) SELECT %1 + N.i, 'REGIONAL ' || "
                               "CAST(N.i AS TEXT) FROM (%2) N")
                    .arg(k, bench::numbers(c_, kRegionais)));
        // Branches 1 to 100 go to the first regional. The other 400 are dealt over the remaining
        // 19 by N.i % 19, so each gets 21 or 22: branch 101 gives 101 % 19 = 6 and lands in kChave
        // + 8.
        c_.exec(QStringLiteral("INSERT INTO tbgFilial (idFilial, nmFilial, idRegional) SELECT %1 + N.i, 'FILIAL ' || "
                               "CAST(N.i AS TEXT), CASE WHEN N.i <= %3 THEN %1 + 1 ELSE %1 + 2 + N.i % %4 END "
                               "FROM (%2) N")
                    .arg(k, bench::numbers(c_, kFiliais))
                    .arg(kFiliaisDaPrimeira)
                    .arg(kRegionais - 1));
        // N.i / 7 is an integer division, so runs of seven neighbouring orders share a branch and
        // the 500 branches repeat every 3,500 orders. Order 7 is the first of the second branch (7
        // / 7 = 1).
        c_.exec(QStringLiteral(
                    "INSERT INTO funOS (idOS, cdOS, idFilialDestino) SELECT %1 + N.i, N.i, %1 + 1 + (N.i / 7) % %3 "
                    "FROM (%2) N")
                    .arg(k, bench::numbers(c_, kOrdens))
                    .arg(kFiliais));
        // Values run from 10000 to 99999 cents. Every tenth invoice stays unpaid, and since 7 and
        // 2600 share no factor the due dates run through all 2,600 days. The unpaid ones fall on
        // every tenth day back from the month's end, which spreads the debts over the age bands.
        // On PostgreSQL the CAST is needed because a date takes only an INTEGER number of days.
        c_.exec(QStringLiteral("INSERT INTO cntFatura (idFatura, dtVencimento, vlFatura, flExcluida, dtPago, "
                               "idTipoFatura) SELECT %1 + N.i, %3, 10000 + N.i % 90000, 0, "
                               "CASE WHEN N.i % 10 = 0 THEN NULL ELSE %4 END, 4 FROM (%2) N")
                    .arg(k, bench::numbers(c_, kFaturas), vencimento, pago));
        // Invoices 1 to 3 belong to order 1, invoice 4 to order 2, by (N.i - 1) / 3. As unpaid
        // invoices are ten apart, an order has at most one of them, so each debt row comes from a
        // single invoice.
        c_.exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) SELECT %1 + N.i, %1 + 1 + (N.i - 1) / 3 "
                               "FROM (%2) N")
                    .arg(k, bench::numbers(c_, kFaturas)));
        tx.commit();
        // The statistics come after the commit: PostgreSQL refuses VACUUM inside a transaction
        // block, and without fresh statistics the planner would choose its plans for tables it
        // still takes to be nearly empty.
        if (pg)
            for (const char* tabela : {"tbgRegional", "tbgFilial", "funOS", "cntFatura", "funFaturaOS"})
                c_.exec(QStringLiteral("VACUUM ANALYZE ") + QLatin1String(tabela));
        else
            c_.exec(QStringLiteral("ANALYZE"));
        std::printf("filled in %.1f s\n", timer.elapsed() / 1000.0);
    }

    // The keys Preenche gave the regionals, kChave + 1 to kChave + 20, in order; the first is the
    // one with 100 branches.
    QList<int> Regionais() const
    {
        QList<int> chaves;
        for (int i = 1; i <= kRegionais; ++i)
            chaves.append(static_cast<int>(kChave + i));
        return chaves;
    }

private:
    Connection& c_;
};

// The debts of one regional, as the month's procedure gathers them, written by hand.
QString selecaoDasDividas()
{
    // The bands are tested from the oldest limit to the newest because a date before :a5 is also
    // before :a4 to :a1; in the other order every old debt would end in band 1. What passes
    // :limite but none of the five is band 0. Unpaid instalments of one order in the same band are
    // summed into one row.
    return QStringLiteral(
        "SELECT :c, :r1, D.idFilial, D.faixa, D.idOS, D.cdOS, SUM(D.vlFatura) FROM ("
        "SELECT O.idOS, O.cdOS, O.idFilialDestino AS idFilial, COALESCE(F.vlFatura, 0) AS vlFatura, "
        "CASE WHEN F.dtVencimento <= :a5 THEN 5 WHEN F.dtVencimento <= :a4 THEN 4 WHEN F.dtVencimento <= :a3 THEN 3 "
        "WHEN F.dtVencimento <= :a2 THEN 2 WHEN F.dtVencimento <= :a1 THEN 1 ELSE 0 END AS faixa "
        "FROM tbgFilial FL JOIN funOS O ON O.idFilialDestino = FL.idFilial "
        "JOIN funFaturaOS FO ON FO.idOS = O.idOS JOIN cntFatura F ON F.idFatura = FO.idFatura "
        "WHERE FL.idRegional = :r2 AND F.flExcluida = 0 AND F.dtPago IS NULL AND F.dtVencimento <= :limite) D "
        "GROUP BY D.idFilial, D.faixa, D.idOS, D.cdOS");
}

QString insercaoDasDividas()
{
    // The select's columns are matched to this list by position, so both must change together: the
    // computed band goes into QtdAnoVencido and the sum into vlDivida.
    return QStringLiteral("INSERT INTO funComissaoAdimplencia (idCompetencia, idRegional, idFilial, QtdAnoVencido, "
                          "idOS, cdOS, vlDivida) ") +
           selecaoDasDividas();
}

// The regional is bound under two names, once for the output column and once for the filter. The
// date limits come from the same functions the program offers for its bands, so :a1 to :a5 are not
// worked out a second time here.
SqlParams parametrosDasDividas(int competencia, int regional)
{
    SqlParams p{{":c", competencia}, {":r1", regional}, {":r2", regional}, {":limite", limiteDeVencimento(kMes)}};
    for (int anos = 1; anos <= 5; ++anos)
        p.add(QStringLiteral(":a%1").arg(anos), limiteDaFaixa(kMes, anos));
    return p;
}

// A failure is printed and the run goes on, so a ratio that follows such a message does not
// measure the whole work.
void exige(QSqlQuery& q)
{
    if (!q.exec())
        std::printf("bare statement failed: %s\n", qPrintable(errorText(q)));
}

// Takes the program's own parameter list and converts each value with toBindable, so that dates
// reach the bare driver in a form it can bind.
void bind(QSqlQuery& q, const SqlParams& params)
{
    for (const auto& [nome, valor] : params.items())
        q.bindValue(nome, toBindable(valor));
}

void confirma(QSqlDatabase& banco)
{
    if (!banco.commit())
        std::printf("bare commit failed: %s\n", qPrintable(banco.lastError().text()));
}

// The six bands of a goal row, bound as cents.
void bindFaixas(QSqlQuery& q, const ValoresPorFaixa& valores)
{
    for (int f = 0; f < kFaixasInadimplencia; ++f)
        q.bindValue(QLatin1Char(':') + colunaDaFaixa(f), qlonglong(valores[f].cents()));
}

// Goes through the registered procedure instead of bare deletes. mesNovo needs the month's debts
// gone afterwards, since it counts the whole table in the next turn.
void excluiMes(Connection& c, int id)
{
    StoredProc sp(c, QStringLiteral("SPDfunCompetenciaComissaoInadimplencia"));
    sp.setParam(QStringLiteral("@idCompetencia"), id);
    sp.ExecProc();
}

double ms(const std::function<void()>& trabalho)
{
    QElapsedTimer timer;
    timer.start();
    trabalho();
    return timer.nsecsElapsed() / 1e6;
}

// (a) A month created for every regional.
void mesNovo(const char* engine, Connection& c, const QList<int>& regionais)
{
    // Starting values larger than any real time, so the first round always replaces them.
    double nosso = 1e300, piso = 1e300;
    qlonglong linhasNossas = 0, linhasPiso = 0;
    // Each way creates the month, counts its rows and deletes it again; they take turns at going
    // first, so that neither always finds the pages the other just freed.
    const auto nossa = [&] {
        int id = 0;
        nosso = std::min(nosso, ms([&] { id = GeraCompetencia(c, kMes, 1, regionais); }));
        linhasNossas = c.scalar(QStringLiteral("SELECT COUNT(*) FROM funComissaoAdimplencia")).toLongLong();
        excluiMes(c, id);
    };
    const auto bare = [&] {
        int id = 0;
        piso = std::min(piso, ms([&] {
                            // The handle refers to the connection c already has open, so both ways
                            // work on the same database session and the same transaction rules.
                            QSqlDatabase banco = c.database();
                            banco.transaction();
                            QSqlQuery mes(banco);
                            mes.prepare(QStringLiteral("INSERT INTO funCompetenciaComissaoInadimplencia "
                                                       "(dtCompetencia, idUsuario, dtRegistro) VALUES "
                                                       "(:d, 1, fnDataServidor()) RETURNING idCompetencia"));
                            mes.bindValue(QStringLiteral(":d"), toBindable(kMes));
                            exige(mes);
                            mes.next();
                            id = mes.value(0).toInt();
                            // Ends the RETURNING result before the next statements run, so no
                            // half-read insert is still open when the transaction commits.
                            mes.finish();
                            QSqlQuery dividas(banco);
                            dividas.prepare(insercaoDasDividas());
                            // Prepared once and bound again for each of the 20 regionals, which
                            // leaves the floor with one parse and 20 executions.
                            for (const int regional : regionais) {
                                bind(dividas, parametrosDasDividas(id, regional));
                                exige(dividas);
                            }
                            confirma(banco);
                        }));
        linhasPiso = c.scalar(QStringLiteral("SELECT COUNT(*) FROM funComissaoAdimplencia")).toLongLong();
        excluiMes(c, id);
    };
    // With three rounds the order is ours first, bare first, ours first.
    for (int r = 0; r < kRepeats; ++r) {
        if (r % 2 == 0) {
            nossa();
            bare();
        } else {
            bare();
            nossa();
        }
    }
    // A ratio is only fair when both wrote the same debts, so a different row count is reported
    // beside it.
    if (linhasNossas != linhasPiso)
        std::printf("%-10s   ROWS DIFFER: ours %lld, bare %lld\n", engine, linhasNossas, linhasPiso);
    char rotulo[96];
    std::snprintf(rotulo, sizeof rotulo, "new month, %d regionals (%lld rows)", kRegionais, linhasNossas);
    bench::report(engine, rotulo, nosso, piso, "the same insert-select per regional, bound, in one transaction");
}

// The month's debts summed per regional or branch and band, with its goal row.
QString somasDe(const QString& dono, const QString& chave, const QString& tabela)
{
    QStringList somas;
    for (int f = 0; f < kFaixasInadimplencia; ++f)
        somas << QStringLiteral("SUM(CASE WHEN A.QtdAnoVencido = %1 THEN A.vlDivida ELSE 0 END) AS f%1").arg(f);
    return QStringLiteral("SELECT G.dono, M.%2 AS meta, G.f0, G.f1, G.f2, G.f3, G.f4, G.f5 FROM "
                          "(SELECT A.%1 AS dono, %3 FROM funComissaoAdimplencia A "
                          "WHERE A.idCompetencia = :c GROUP BY A.%1) G "
                          "LEFT JOIN %4 M ON M.idCompetencia = :c2 AND M.%1 = G.dono ORDER BY G.dono")
        .arg(dono, chave, somas.join(QStringLiteral(", ")), tabela);
}

// Builds "column = :column" for each band; the single arg fills both places with the same name,
// which is what bindFaixas binds.
QString atribuicoes()
{
    QStringList sets;
    for (int f = 0; f < kFaixasInadimplencia; ++f)
        sets << QStringLiteral("%1 = :%1").arg(colunaDaFaixa(f));
    return sets.join(QStringLiteral(", "));
}

// Reads the sums bare and updates each goal row with its own bound statement.
void atualizaBare(QSqlDatabase& banco, int id, const QString& dono, const QString& chave, const QString& tabela)
{
    QSqlQuery somas(banco);
    somas.setForwardOnly(true);
    somas.prepare(somasDe(dono, chave, tabela));
    somas.bindValue(QStringLiteral(":c"), id);
    somas.bindValue(QStringLiteral(":c2"), id);
    exige(somas);
    // All sums are collected first, because the query joins the very table the updates then
    // change. The cursor is finished before the first update.
    std::vector<std::pair<qlonglong, ValoresPorFaixa>> linhas;
    while (somas.next()) {
        ValoresPorFaixa metas{};
        for (int f = 0; f < kFaixasInadimplencia; ++f)
            metas[f] = metaDaFaixa(Money::fromCents(somas.value(2 + f).toLongLong()), kPercentual);
        linhas.emplace_back(somas.value(1).toLongLong(), metas);
    }
    somas.finish();
    QSqlQuery atualiza(banco);
    atualiza.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :k").arg(tabela, atribuicoes(), chave));
    for (const auto& [meta, valores] : linhas) {
        atualiza.bindValue(QStringLiteral(":k"), meta);
        bindFaixas(atualiza, valores);
        exige(atualiza);
    }
}

// One UPDATE per table from the sums grouped once, halves rounded up: no program does less.
void atualizaEmMassa(QSqlDatabase& banco, int id, const QString& dono, const QString& tabela)
{
    QStringList sets, somas;
    for (int f = 0; f < kFaixasInadimplencia; ++f) {
        sets << QStringLiteral("%1 = G.f%2").arg(colunaDaFaixa(f)).arg(f);
        somas << QStringLiteral("(SUM(CASE WHEN A.QtdAnoVencido = %1 THEN A.vlDivida ELSE 0 END) * %2 + 500000) "
                                "/ 1000000 * 100 AS f%1")
                     .arg(f)
                     .arg(kPercentual);
    }
    QSqlQuery q(banco);
    q.prepare(QStringLiteral("UPDATE %1 SET %2 FROM (SELECT A.%4 AS dono, %3 FROM funComissaoAdimplencia A "
                             "WHERE A.idCompetencia = :c GROUP BY A.%4) G "
                             "WHERE %1.idCompetencia = :c2 AND %1.%4 = G.dono")
                  .arg(tabela, sets.join(QStringLiteral(", ")), somas.join(QStringLiteral(", ")), dono));
    q.bindValue(QStringLiteral(":c"), id);
    q.bindValue(QStringLiteral(":c2"), id);
    exige(q);
}

// Every goal band of the month, regionals and branches, to check that two ways wrote the same.
qlonglong somaDasMetas(Connection& c)
{
    qlonglong soma = 0;
    for (const char* tabela : {"funComissaoInadimplenciaRegional", "funComissaoInadimplenciaFilial"})
        soma += c.scalar(QStringLiteral("SELECT SUM(vlnn0Anos + vlnn1Anos + vlnn2Anos + vlnn3Anos + vlnn4Anos + "
                                        "vlnn5Anos) FROM %1")
                             .arg(QLatin1String(tabela)))
                    .toLongLong();
    return soma;
}

// (b) The goal calculation on a month with goals.
void calculo(const char* engine, Connection& c, int id)
{
    // The month's own goals per band, from the debts of all regionals together. A band without
    // debts is not returned and keeps the zero it starts with.
    ValoresPorFaixa doMes{};
    for (const DividaDaFaixa& d : DividasDaCompetencia(c, id))
        doMes[d.faixa] = metaDaFaixa(d.total, kPercentual);
    // The target passed here is 100000000 cents, that is 1,000,000.00; the bare update binds the
    // same number.
    const double primeiro = ms([&] { GravaMetas(c, id, kPercentual, Money::fromCents(100000000), doMes); });
    std::printf("%-10s   first calculation (goal rows inserted): %.1f ms\n", engine, primeiro);
    const auto [nosso, piso] = bench::compare(
        [&] { GravaMetas(c, id, kPercentual, Money::fromCents(100000000), doMes); },
        [&] {
            QSqlDatabase banco = c.database();
            banco.transaction();
            QSqlQuery mes(banco);
            mes.prepare(QStringLiteral("UPDATE funCompetenciaComissaoInadimplencia SET prMeta = :pr, vlMeta = :vl, "
                                       "%1 WHERE idCompetencia = :c")
                            .arg(atribuicoes()));
            mes.bindValue(QStringLiteral(":pr"), kPercentual);
            mes.bindValue(QStringLiteral(":vl"), 100000000);
            bindFaixas(mes, doMes);
            mes.bindValue(QStringLiteral(":c"), id);
            exige(mes);
            atualizaBare(banco, id, QStringLiteral("idRegional"), QStringLiteral("idCompetenciaRegional"),
                         QStringLiteral("funComissaoInadimplenciaRegional"));
            atualizaBare(banco, id, QStringLiteral("idFilial"), QStringLiteral("idCompetenciaFilial"),
                         QStringLiteral("funComissaoInadimplenciaFilial"));
            confirma(banco);
        },
        kRepeats);
    // Takes the total left by the timed runs, then lets the program write once more; if both ways
    // agree, the total does not move.
    const qlonglong doPiso = somaDasMetas(c);
    GravaMetas(c, id, kPercentual, Money::fromCents(100000000), doMes);
    if (somaDasMetas(c) != doPiso)
        std::printf("%-10s   GOALS DIFFER: ours %lld, bare %lld\n", engine, somaDasMetas(c), doPiso);
    char rotulo[96];
    std::snprintf(rotulo, sizeof rotulo, "goal calculation (%d + %d rows)",
                  c.scalar(QStringLiteral("SELECT COUNT(*) FROM funComissaoInadimplenciaRegional")).toInt(),
                  c.scalar(QStringLiteral("SELECT COUNT(*) FROM funComissaoInadimplenciaFilial")).toInt());
    bench::report(engine, rotulo, nosso, piso, "the same sums read bare, a bound update per row, one transaction");
    // The two updates share one transaction, like the ways measured above, so the bound includes
    // one commit and not two.
    const double emMassa = bench::best(
        [&] {
            QSqlDatabase banco = c.database();
            banco.transaction();
            atualizaEmMassa(banco, id, QStringLiteral("idRegional"),
                            QStringLiteral("funComissaoInadimplenciaRegional"));
            atualizaEmMassa(banco, id, QStringLiteral("idFilial"), QStringLiteral("funComissaoInadimplenciaFilial"));
            confirma(banco);
        },
        kRepeats);
    std::printf("%-10s   lower bound, one bulk update per table: %.1f ms (ours %.2fx)\n", engine, emMassa,
                nosso / emMassa);
    // Back to the program's own figures.
    GravaMetas(c, id, kPercentual, Money::fromCents(100000000), doMes);
    if (c.engine() == Engine::Postgres) {
        std::printf("%-10s   plan of the branches' sums:\n", engine);
        bench::printPlan(c,
                         somasDe(QStringLiteral("idFilial"), QStringLiteral("idCompetenciaFilial"),
                                 QStringLiteral("funComissaoInadimplenciaFilial")),
                         {{":c", id}, {":c2", id}});
    }
}

// (c) The first regional's hand edit, passed on to its branches.
void edicao(const char* engine, Connection& c, int id)
{
    const int chave = c.scalar(QStringLiteral("SELECT idCompetenciaRegional FROM funComissaoInadimplenciaRegional "
                                              "WHERE idCompetencia = :c AND idRegional = :r"),
                               {{":c", id}, {":r", kChave + 1}})
                          .toInt();
    ValoresPorFaixa novos{};
    // Six distinct values, from 10,000.00 for band 0 to 60,000.00 for band 5, so a band written
    // into the wrong column would show in the figures.
    for (int f = 0; f < kFaixasInadimplencia; ++f)
        novos[f] = Money::fromCents((f + 1) * 1000000);
    // The regional's debt per band, the base against which each branch's part is measured. It
    // reads debts and keys only, no goal values, so having updated the regional's row just before
    // does not change it.
    const QString divida = QStringLiteral(
        "SELECT A.QtdAnoVencido, SUM(A.vlDivida) FROM funComissaoInadimplenciaRegional R "
        "JOIN funComissaoAdimplencia A ON A.idCompetencia = R.idCompetencia AND A.idRegional = R.idRegional "
        "WHERE R.idCompetenciaRegional = :k GROUP BY A.QtdAnoVencido");
    // One row per branch goal and band with debt. Branches are found through tbgFilial, and one
    // with no debt in the month gives no row and is not updated.
    const QString filiais = QStringLiteral(
        "SELECT G.idCompetenciaFilial, A.QtdAnoVencido, SUM(A.vlDivida) FROM funComissaoInadimplenciaRegional R "
        "JOIN tbgFilial F ON F.idRegional = R.idRegional "
        "JOIN funComissaoAdimplencia A ON A.idCompetencia = R.idCompetencia AND A.idFilial = F.idFilial "
        "JOIN funComissaoInadimplenciaFilial G ON G.idCompetencia = R.idCompetencia AND G.idFilial = F.idFilial "
        "WHERE R.idCompetenciaRegional = :k GROUP BY G.idCompetenciaFilial, A.QtdAnoVencido");
    const auto [nosso, piso] = bench::compare(
        [&] { AlteraIntervalosRegional(c, chave, novos); },
        [&] {
            QSqlDatabase banco = c.database();
            banco.transaction();
            QSqlQuery regional(banco);
            regional.prepare(QStringLiteral("UPDATE funComissaoInadimplenciaRegional SET %1 "
                                            "WHERE idCompetenciaRegional = :k")
                                 .arg(atribuicoes()));
            regional.bindValue(QStringLiteral(":k"), chave);
            bindFaixas(regional, novos);
            exige(regional);
            ValoresPorFaixa dividaRegional{};
            QSqlQuery q(banco);
            q.setForwardOnly(true);
            q.prepare(divida);
            q.bindValue(QStringLiteral(":k"), chave);
            exige(q);
            while (q.next())
                dividaRegional[q.value(0).toInt()] = Money::fromCents(q.value(1).toLongLong());
            q.finish();
            // Gathers the bands of each branch under its goal key. A band that has no row stays at
            // zero, so every branch update can set all six columns.
            QHash<qlonglong, ValoresPorFaixa> porFilial;
            QSqlQuery b(banco);
            b.setForwardOnly(true);
            b.prepare(filiais);
            b.bindValue(QStringLiteral(":k"), chave);
            exige(b);
            while (b.next())
                porFilial[b.value(0).toLongLong()][b.value(1).toInt()] = Money::fromCents(b.value(2).toLongLong());
            b.finish();
            QSqlQuery atualiza(banco);
            atualiza.prepare(
                QStringLiteral("UPDATE funComissaoInadimplenciaFilial SET %1 WHERE idCompetenciaFilial = :k")
                    .arg(atribuicoes()));
            for (auto it = porFilial.cbegin(); it != porFilial.cend(); ++it) {
                atualiza.bindValue(QStringLiteral(":k"), it.key());
                // The edited goal is handed down by debt: parcelaDoRepasse relates the new value
                // to the regional's debt, and repasseDaFilial applies that to the branch's debt. A
                // band where the regional owes nothing gives zero without calling either.
                for (int f = 0; f < kFaixasInadimplencia; ++f) {
                    const Money valor =
                        dividaRegional[f] > Money()
                            ? repasseDaFilial(parcelaDoRepasse(novos[f], dividaRegional[f]), it.value()[f])
                            : Money();
                    atualiza.bindValue(QLatin1Char(':') + colunaDaFaixa(f), qlonglong(valor.cents()));
                }
                exige(atualiza);
            }
            confirma(banco);
        },
        kRepeats);
    // The same check as in the calculation: the program repeats the edit and the total of all
    // goals must stay where the timed runs left it.
    const qlonglong doPiso = somaDasMetas(c);
    AlteraIntervalosRegional(c, chave, novos);
    if (somaDasMetas(c) != doPiso)
        std::printf("%-10s   GOALS DIFFER: ours %lld, bare %lld\n", engine, somaDasMetas(c), doPiso);
    bench::report(engine, "regional's hand edit", nosso, piso,
                  "its two reads bare, a bound update per branch, one transaction");
}

// The steps depend on each other: mesNovo deletes every month it creates, so one more is generated
// for the calculation, and the edit then needs the goal rows the calculation inserted.
void run(const char* engine, const ConnectionSettings& settings)
{
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    Gerador gerador(c);
    gerador.Limpa();
    gerador.Preenche();
    const QList<int> regionais = gerador.Regionais();
    mesNovo(engine, c, regionais);
    if (c.engine() == Engine::Postgres) {
        std::printf("%-10s   plan of one regional's insert-select:\n", engine);
        // The month is 0 because the select merely returns it as a column. The second regional
        // stands for the usual size, about 21 branches, instead of the first with its 100.
        bench::printPlan(c, selecaoDasDividas(), parametrosDasDividas(0, static_cast<int>(kChave + 2)));
    }
    const int id = GeraCompetencia(c, kMes, 1, regionais);
    calculo(engine, c, id);
    edicao(engine, c, id);
    // The rows stay: the database is the benchmark's own and goes with it (a delete of three
    // million invoices would take longer than the whole measure).
    c.close();
}

} // namespace

// The exit status is the one runOnEngines returns; differences between the two ways are only
// printed.
int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
