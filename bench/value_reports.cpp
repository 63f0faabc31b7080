// The value reports over the benchmark base (bench/BaseDeBench.h: 1,000,000 orders with three
// instalments each, 1,000,000 sales), on SQLite and (when EXQ_TEST_PG names a server, as
// scripts/bench.sh sets it) on PostgreSQL. The base is given what these reports read and it does
// not hold: order types, attendants with their branches' administrative branches and regionals,
// deaths, payment methods on the instalments, one instalment a sale, and the order's kept sum of
// its lines (five lines of 100,00; the report reads the sum the order keeps, never the lines).
//   (a) "Vendas de Os's": its three statements for a month and a year; the treasury list for a
//       month; the average ticket's five statements ("Tudo") for a month and a year. Each built
//       by its screen from its filters and read whole as the report reads it, beside the same
//       bound SQL read whole through the bare Qt driver (goal: at most 1.2x); the plans of the
//       month's statements.
//   (b) The average ticket of a month and of a year prepared and written to a PDF, with the
//       time and the process's peak memory after each (the engine spools its pages: the year's
//       peak should be the month's).
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/RelatorioDeBench.h"
#include "bench/TicketDeBench.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports_finance/screens/ufrmImpOSTesourariaAuditoria.h"
#include "reports_finance/screens/ufrmImpTicketMedio.h"
#include "reports_finance/screens/ufrmImpValoresOS.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

using namespace exq;
using namespace exq::db;

namespace {

// Passed to every timed comparison in this benchmark, so "ours" and its floor are repeated equally
// often wherever the two are set side by side.
constexpr int kRepeats = 3;
// An order's attendant comes from idOS % 20 and its type from idOS % 2. As 20 is even, all of one
// attendant's orders share a type; an odd count here would mix the types and change the groups the
// ticket statements sum.
constexpr int kAtendentes = 20;
// The attendants' ids start one above this, at 9000001, and end at 9000020. Fixed ids let the
// update of funOS work out an attendant by arithmetic instead of a lookup for each order.
constexpr int kPrimeiroAtendente = 9000000;
// A sale's instalment has the id 20000000 + idVenda. Both the instalment insert and the link
// insert use that sum, so the two rows meet without a lookup. The base's own instalment ids must
// stay clear of this range.
constexpr int kPrimeiraFaturaDeVenda = 20000000;

// What the base lacks and these reports read.
void completa(Connection& c)
{
    // Runs until after the closing statistics pass, so the printed time covers that pass as well
    // as the inserts and updates.
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    const int filiais = bench::TamanhoOS{}.filiais;
    // The branches in use start one above this value: the update of tbgFilial takes idFilial
    // greater than it, and the attendants' branches are counted from it plus one.
    const int primeiraFilial = bench::GeradorOS::kPrimeiraFilial;
    Transaction tx(c);
    for (const char* nome : {"NORTE", "SUL"})
        c.exec(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES (:n)"), {{":n", QString::fromLatin1(nome)}});
    for (const char* nome : {"ALFA", "BETA"})
        c.exec(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial) VALUES (:n)"),
               {{":n", QString::fromLatin1(nome)}});
    // The id of NORTE is looked up, and SUL is then reached as norte + 1. This relies on two rows
    // inserted one after the other getting consecutive ids; the companies, order types and payment
    // methods below rely on the same.
    const int norte =
        c.scalar(QStringLiteral("SELECT MIN(idRegional) FROM tbgRegional WHERE nmRegional = 'NORTE'")).toInt();
    const int alfa =
        c.scalar(QStringLiteral("SELECT MIN(idEmpresa) FROM tbgEmpresa WHERE nmRazaoSocial = 'ALFA'")).toInt();
    // i % 2 drives both the company and the regional, so they move together: ADM 0, 2 and 4 go to
    // ALFA and NORTE, ADM 1 and 3 to BETA and SUL.
    for (int i = 0; i < 5; ++i)
        c.exec(QStringLiteral("INSERT INTO tbgFilialAdministrativa (nmFilialAdministrativa, idEmpresa, idRegional)"
                              " VALUES (:n, :e, :r)"),
               {{":n", QStringLiteral("ADM %1").arg(i)}, {":e", alfa + i % 2}, {":r", norte + i % 2}});
    // Taken over the whole table, with no filter by name, so adm + 0 to adm + 4 are the five rows
    // above as long as the table held none before them.
    const int adm = c.scalar(QStringLiteral("SELECT MIN(idFilialAdministrativa) FROM tbgFilialAdministrativa")).toInt();
    // Branch 7 gets regional norte + 1 and administrative branch adm + 2. The two are spread
    // independently, so a branch's regional need not be that of its administrative branch. The
    // space in "% 2" and "% 5" matters: without it QString::arg would read the modulo as a
    // placeholder.
    c.exec(QStringLiteral("UPDATE tbgFilial SET flFilialPrestadoraServico = 1, idRegional = %1 + idFilial % 2,"
                          " idFilialAdministrativa = %2 + idFilial % 5 WHERE idFilial > %3")
               .arg(norte)
               .arg(adm)
               .arg(primeiraFilial));
    // The flag decides the label in the values list: a type with flAssociado = 1 is shown as
    // ASSOCIADO whatever its name, so PLANO never appears there under its own name.
    for (const auto& [nome, associado] : {std::pair{"PARTICULAR", 0}, {"PLANO", 1}})
        c.exec(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS, flAssociado) VALUES (:n, :a)"),
               {{":n", QString::fromLatin1(nome)}, {":a", associado}});
    const int tipo =
        c.scalar(QStringLiteral("SELECT MIN(idTipoOS) FROM funTipoOS WHERE nmTipoOS = 'PARTICULAR'")).toInt();
    for (const char* nome : {"PIX", "BOLETO", "DINHEIRO"})
        c.exec(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento) VALUES (:n)"),
               {{":n", QString::fromLatin1(nome)}});
    // The lowest id of the three methods; forma + 0, forma + 1 and forma + 2 must all exist,
    // because the instalments are spread over them by a modulo of 3.
    const int forma = c.scalar(QStringLiteral("SELECT MIN(idFormaPagamento) FROM tbgFormaPagamento"
                                              " WHERE nmFormaPagamento IN ('PIX', 'BOLETO', 'DINHEIRO')"))
                          .toInt();
    // Counting from 1 matches the orders' formula, 9000000 + 1 + idOS % 20: order 40 gives 9000001
    // and order 59 gives 9000020, so an order cannot point at an attendant that was not inserted.
    for (int i = 1; i <= kAtendentes; ++i) {
        c.exec(QStringLiteral("INSERT INTO tbgPessoa (idPessoa, nmPessoa, flPessoaFisica) VALUES (:p, :n, 1)"),
               {{":p", kPrimeiroAtendente + i}, {":n", QStringLiteral("ATENDENTE %1").arg(i)}});
        // The user carries the person's own id, which is how the treasury floor gets from an
        // order's idUsuarioCadastro through segUsuario to the name. i % filiais wraps around, so
        // with more attendants than branches some branches get several.
        c.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) VALUES (:p, :l, :f)"),
               {{":p", kPrimeiroAtendente + i},
                {":l", QStringLiteral("atendente%1").arg(i)},
                {":f", primeiraFilial + 1 + i % filiais}});
    }
    // One order in four a member's; each registered by an attendant; the lines' sum as five
    // lines of 100,00.
    c.exec(QStringLiteral("UPDATE funOS SET idTipoOS = %1 + idOS % 2, flOSDeMembro = CASE WHEN idOS % 4 = 0 THEN 1"
                          " ELSE 0 END, idUsuarioCadastro = %2 + 1 + idOS % %3, vlSomaComponentes = 50000")
               .arg(tipo)
               .arg(kPrimeiroAtendente)
               .arg(kAtendentes));
    // Each deceased died the day before an order of theirs.
    c.exec(pg ? QStringLiteral("UPDATE tbgPessoaFisica PF SET dtFalecimento = CAST(O.dtOS AS DATE) - 1"
                               " FROM funOS O WHERE O.idPessoaFalecida = PF.idPessoa")
              : QStringLiteral("UPDATE tbgPessoaFisica SET dtFalecimento = date(O.dtOS, '-1 day')"
                               " FROM funOS O WHERE O.idPessoaFalecida = tbgPessoaFisica.idPessoa"));
    // Consecutive instalment ids take turns over the three methods: idFatura 9, 10 and 11 give
    // forma, forma + 1 and forma + 2. An order whose instalments are numbered in a row is
    // therefore split over all three.
    c.exec(QStringLiteral("UPDATE funFaturaOS SET idFormaPagamento = %1 + idFatura % 3").arg(forma));
    // One instalment a sale, its whole value, paid for nine sales in ten.
    c.exec(QStringLiteral("INSERT INTO cntFatura (idFatura, cdReferencia, dtVencimento, vlFatura, dtPago, vlPago,"
                          " flExcluida, idTipoFatura) SELECT %1 + V.idVenda, '001', V.dtVenda, V.vlTotalVenda,"
                          " CASE WHEN V.idVenda % 10 <> 0 THEN V.dtVenda END,"
                          " CASE WHEN V.idVenda % 10 <> 0 THEN V.vlTotalVenda END, 0, 7 FROM funVenda V")
               .arg(kPrimeiraFaturaDeVenda));
    // Sale 30 is linked to instalment 20000030 with method forma + 0, and that instalment is
    // unpaid, since 30 % 10 is 0. Sale 31 gets 20000031, forma + 1, and is paid.
    c.exec(QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura, idFormaPagamento)"
                          " SELECT V.idVenda, %1 + V.idVenda, %2 + V.idVenda % 3 FROM funVenda V")
               .arg(kPrimeiraFaturaDeVenda)
               .arg(forma));
    // The commit has to come before the next statement: PostgreSQL refuses VACUUM inside a
    // transaction block.
    tx.commit();
    // The updates above rewrote whole tables, so the planner needs fresh statistics before
    // anything is timed. On PostgreSQL the vacuum also clears the row versions those updates left
    // behind, which scans would otherwise still have to pass over.
    c.exec(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    std::printf("%-10s completed the base for the value reports: %.1f s\n", pg ? "PostgreSQL" : "SQLite",
                timer.nsecsElapsed() / 1e9);
}

// Reads a result to its end and returns the number of rows, 0 when it is empty. Each value is
// fetched and dropped, so the cost of getting every column out of our Query is part of the time,
// as it is on the floor's side in bareAll.
int readAll(Query& q)
{
    int rows = 0;
    const int columns = q.columnCount();
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
            q.value(i);
        ++rows;
    }
    return rows;
}

// The floor: the same SQL text and values through the bare driver, every column read.
void bareAll(Connection& c, const reports::ComandoSql& comando)
{
    // The bare driver gets the expanded text together with the expanded parameter list. The two
    // belong together: the loop below binds the names of plain.params, not those of
    // comando.params.
    const reports::ComandoSql plain = comando.expandido();
    // mede hands this same plano to Query; a bare QSqlQuery has no argument for it, so it is set
    // on the connection, before the statement is prepared. Otherwise the two sides might not be
    // run alike.
    c.usePlan(comando.plano);
    QSqlQuery q(c.database());
    // Must be set before the query runs. It lets the driver drop rows already read instead of
    // caching them, which for a year's rows would cost the floor memory and time that a single
    // pass does not need.
    q.setForwardOnly(true);
    q.prepare(plain.sql);
    for (const auto& [name, value] : plain.params.items())
        q.bindValue(name, toBindable(value));
    // A failure is printed and the benchmark goes on. No rows are read then, so the floor's time
    // beside such a message says nothing about the statement.
    if (!q.exec())
        std::printf("bare query failed: %s\n", qPrintable(errorText(q)));
    // The count is taken once, outside the loop, because record() builds a description of all the
    // columns and would weigh on the floor if it were called for each row.
    const int columns = q.record().count();
    while (q.next())
        for (int i = 0; i < columns; ++i)
            q.value(i);
}

// The highest resident memory the process has reached so far, in kilobytes on Linux. It never goes
// down, so a reading includes everything that ran earlier in the process, and the smaller report
// has to be written before the larger one for the two readings to be comparable.
long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Both dates are inclusive and kept as dd/MM/yyyy text, the form typed into the screens' fields.
// dias parses the same text for the floors, so the two sides cannot drift apart on the period.
struct Periodo {
    // Not just a label for the output: mede prints a plan when this text is "month", so renaming
    // the month's label would silence the plans.
    const char* rotulo;
    const char* inicio;
    const char* fim;
};
// run tells the month from the year by the address of this object, so its loops have to walk over
// pointers to these two constants and not over copies.
const Periodo kMes{"month", "01/06/2020", "30/06/2020"};
const Periodo kAno{"year", "01/01/2020", "31/12/2020"};

// One statement built by its screen, timed beside its floor; PostgreSQL's plan for a month.
void mede(const char* engine, Connection& c, const char* nome, const Periodo& p,
          const std::function<reports::ComandoSql()>& monta)
{
    // Both variables live outside the two lambdas because the first fills them and the second
    // reads comando: the floor runs exactly the statement the screen has just built. The screen's
    // side therefore has to run before the floor's.
    int linhas = 0;
    reports::ComandoSql comando;
    const auto [ours, bare] = bench::compare(
        [&] {
            // Building the statement is inside the timed part, so the work of turning the filters
            // into SQL counts against our side, while the floor gets it ready made.
            comando = monta();
            Query q(c, comando.sql, comando.params, comando.plano);
            linhas = readAll(q);
        },
        [&] { bareAll(c, comando); }, kRepeats);
    // linhas holds the count of the last run of our side. The bytes are kept in a variable because
    // constData() points into them and must stay valid through the call to report.
    const QByteArray what = QStringLiteral("%1 %2 (%3 rows)")
                                .arg(QString::fromLatin1(nome), QString::fromLatin1(p.rotulo))
                                .arg(linhas)
                                .toUtf8();
    bench::report(engine, what.constData(), ours, bare);
    // Wrapping the label in a QByteArray makes this a comparison of text; two const char pointers
    // would be compared by address.
    if (QByteArray(p.rotulo) == "month") {
        std::printf("%-10s   plan of %s:\n", engine, nome);
        bench::printPlan(c, comando.expandido().sql, comando.expandido().params);
    }
}

// The period's whole days as the reports bind them, a name for each part of a floor (a name is
// bound once).
SqlParams dias(const Periodo& p)
{
    const QDate de = QDate::fromString(QString::fromLatin1(p.inicio), QStringLiteral("dd/MM/yyyy"));
    // The end becomes the day after, to be used with "<": for the month, 30/06/2020 turns into
    // 2020-07-01, so an order dated 30 June at 18:00 is still counted. A "<=" on the last day
    // itself would lose it.
    const QDate ate = QDate::fromString(QString::fromLatin1(p.fim), QStringLiteral("dd/MM/yyyy")).addDays(1);
    // All four pairs hold the same two dates. The grouped form of valoresAMao uses all four, its
    // other form the first and the fourth, porFormaAMao the first two, and tesourariaAMao the
    // first alone. A floor with a fifth dated part would need a new pair.
    return SqlParams{{":de", de},  {":ate", ate},  {":de2", de}, {":ate2", ate},
                     {":de3", de}, {":ate3", ate}, {":de4", de}, {":ate4", ate}};
}

// The values of the period's orders and sales, one row each, by hand. `pagoAgrupado`: the paid
// (and, for a sale, launched) sums come from the period's instalments grouped once per owner;
// otherwise each owner's sums are read by its key straight from the tables, no view between.
QString valoresAMao(bool pagoAgrupado)
{
    // The grouped subquery repeats the period's filter on its own copy of funOS, so that only this
    // period's instalments are summed and not the whole table's. The LEFT JOIN keeps orders with
    // nothing paid; their sum is NULL and becomes 0 in the COALESCE further down.
    const QString ordens =
        pagoAgrupado ? QStringLiteral("FROM funOS O\n"
                                      "LEFT JOIN (SELECT FO.idOS, SUM(F.vlPago) AS vlPago FROM funOS O2\n"
                                      "           JOIN funFaturaOS FO ON FO.idOS = O2.idOS\n"
                                      "           JOIN cntFatura F ON F.idFatura = FO.idFatura\n"
                                      "           WHERE O2.dtOS >= :de2 AND O2.dtOS < :ate2 AND F.flExcluida = 0\n"
                                      "             AND F.dtPago IS NOT NULL\n"
                                      "           GROUP BY FO.idOS) P ON P.idOS = O.idOS\n")
                     : QStringLiteral("FROM funOS O\n");
    // Must switch together with `ordens`: the alias P exists only in the grouped form. The other
    // form is a subquery on the order's key, and a SUM over no rows is NULL there too, so both
    // forms give 0 for an unpaid order.
    const QString pagoDaOrdem = pagoAgrupado
                                    ? QStringLiteral("P.vlPago")
                                    : QStringLiteral("(SELECT SUM(F.vlPago) FROM funFaturaOS FO JOIN cntFatura F"
                                                     " ON F.idFatura = FO.idFatura WHERE FO.idOS = O.idOS"
                                                     " AND F.flExcluida = 0 AND F.dtPago IS NOT NULL)");
    // Unlike the orders' subquery, this one does not filter on dtPago, because the launched sum
    // needs the unpaid instalments as well; the CASE leaves them out of the paid sum alone. An
    // unpaid sale of 8000 gives 8000 launched and NULL paid.
    const QString vendas =
        pagoAgrupado
            ? QStringLiteral("FROM funVenda V\n"
                             "LEFT JOIN (SELECT FV.idVenda, SUM(F.vlFatura) AS vlLancado,\n"
                             "                  SUM(CASE WHEN F.dtPago IS NOT NULL THEN F.vlPago END) AS vlPago\n"
                             "           FROM funVenda V2\n"
                             "           JOIN funFaturaVenda FV ON FV.idVenda = V2.idVenda\n"
                             "           JOIN cntFatura F ON F.idFatura = FV.idFatura\n"
                             "           WHERE V2.dtVenda >= :de3 AND V2.dtVenda < :ate3 AND F.flExcluida = 0\n"
                             "           GROUP BY FV.idVenda) P ON P.idVenda = V.idVenda\n")
            : QStringLiteral("FROM funVenda V\n");
    // A sale's launched (`lancado`) or paid sum.
    const auto somaDaVenda = [&](bool lancado) {
        if (pagoAgrupado)
            return lancado ? QStringLiteral("P.vlLancado") : QStringLiteral("P.vlPago");
        // The second placeholder is the condition on dtPago: left empty for the launched sum,
        // which counts unpaid instalments, and filled in for the paid one.
        return QStringLiteral("(SELECT SUM(F.%1) FROM funFaturaVenda FV JOIN cntFatura F ON F.idFatura = FV.idFatura"
                              " WHERE FV.idVenda = V.idVenda AND F.flExcluida = 0%2)")
            .arg(lancado ? QStringLiteral("vlFatura") : QStringLiteral("vlPago"),
                 lancado ? QString() : QStringLiteral(" AND F.dtPago IS NOT NULL"));
    };
    // Money is in cents. An order of 50000 with a discount of 5000, no agreement or credit and
    // 30000 launched gives vlTotal 45000 and vlDiferenca 15000. The discounts and credits pass
    // through COALESCE because one NULL would make the whole total NULL. UNION ALL matches columns
    // by position, so the sales half must keep the same order, with 0 for what a sale lacks. The
    // text ends without an ORDER BY, so callers can sort it or wrap it.
    return QStringLiteral(
               "SELECT CAST(X.cdOS AS BIGINT) AS cdOS, fnFormataData(X.dtOS, 'dd/MM/yyyy') AS dtOS, X.vlOS AS VlOS,\n"
               "       X.VlLancado, X.vlCredito, X.vlCreditoTaxaDoExequorio, X.vlPago,\n"
               "       X.vlDesconto + X.vlDescontoAcordo AS vlDesconto,\n"
               "       X.vlOS - (X.vlDesconto + X.vlDescontoAcordo + X.vlCreditoTaxaDoExequorio + X.vlCredito) AS "
               "vlTotal,\n"
               "       X.vlOS - (X.vlDesconto + X.vlDescontoAcordo + X.vlCreditoTaxaDoExequorio + X.vlCredito)"
               " - X.VlLancado AS vlDiferenca,\n"
               "       FI.nmFilial, CASE WHEN T.flAssociado = 1 THEN 'ASSOCIADO' ELSE T.nmTipoOS END AS nmTipoOS,\n"
               "       'ORDEM DE SERVIÇO' AS Tipo\n"
               "FROM (SELECT O.cdOS, O.dtOS, O.idFilialCadastro, O.idTipoOS, O.vlSomaComponentes AS vlOS,\n"
               "             O.vlSomaLancada AS VlLancado, COALESCE(O.vlCredito, 0) AS vlCredito,\n"
               "             COALESCE(O.vlCreditoTaxaDoExequorio, 0) AS vlCreditoTaxaDoExequorio,\n"
               "             COALESCE(O.vlDesconto, 0) AS vlDesconto,\n"
               "             COALESCE((SELECT A.vlDesconto FROM funAcordoOS A WHERE A.idOS = O.idOS\n"
               "                       AND A.idStatusAcordo = 1 ORDER BY A.idAcordo DESC LIMIT 1), 0) AS "
               "vlDescontoAcordo,\n"
               "             CAST(COALESCE(") +
           pagoDaOrdem + QStringLiteral(", 0) AS BIGINT) AS vlPago\n") + ordens +
           QStringLiteral("      WHERE O.dtOS >= :de AND O.dtOS < :ate) X\n"
                          "JOIN tbgFilial FI ON FI.idFilial = X.idFilialCadastro\n"
                          "JOIN funTipoOS T ON T.idTipoOS = X.idTipoOS\n"
                          "UNION ALL\n"
                          "SELECT CAST(V.cdVenda AS BIGINT), fnFormataData(V.dtVenda, 'dd/MM/yyyy'), V.vlTotalVenda,\n"
                          "       CAST(COALESCE(") +
           somaDaVenda(true) + QStringLiteral(", 0) AS BIGINT), 0, 0, CAST(COALESCE(") + somaDaVenda(false) +
           QStringLiteral(", 0) AS BIGINT), 0,\n"
                          "       V.vlTotalVenda, V.vlTotalVenda - CAST(COALESCE(") +
           somaDaVenda(true) +
           QStringLiteral(
               ", 0) AS BIGINT),\n"
               "       FI.nmFilial, COALESCE(CASE WHEN T.flAssociado = 1 THEN 'ASSOCIADO' ELSE T.nmTipoOS END,"
               " 'PARTICULAR'),\n"
               "       'VENDA DE COMPONENTE'\n") +
           vendas +
           QStringLiteral("JOIN tbgFilial FI ON FI.idFilial = V.idFilialVende\n"
                          "LEFT JOIN funOS OS ON OS.idOS = V.idOS\n"
                          "LEFT JOIN funTipoOS T ON T.idTipoOS = OS.idTipoOS\n") +
           QStringLiteral("WHERE V.dtVenda >= :de4 AND V.dtVenda < :ate4\n");
}

QList<bench::PisoAMao> pisosDaLista()
{
    // One result reached by two routes, since which is faster can depend on the engine and the
    // length of the period. The ORDER BY applies to the whole union. Tipo settles the order when
    // an order and a sale of one branch have the same number.
    return {{QStringLiteral("the period's instalments grouped once per owner"),
             valoresAMao(true) + QStringLiteral("ORDER BY nmFilial, cdOS, Tipo")},
            {QStringLiteral("each owner's sums by its key"),
             valoresAMao(false) + QStringLiteral("ORDER BY nmFilial, cdOS, Tipo")}};
}

// Per branch: the same rows summed per branch name.
QList<bench::PisoAMao> pisosPorFilial()
{
    QList<bench::PisoAMao> pisos;
    // The VlOS given here is the sum of vlTotal, the value after discounts and credits, not the
    // list's own VlOS. COUNT skips NULL and the CASE has no ELSE, so differences of 15000, 0 and
    // -200 count as one pending row. PostgreSQL sums BIGINT as NUMERIC, hence the casts back.
    for (const bool agrupado : {true, false})
        pisos << bench::PisoAMao{agrupado ? QStringLiteral("the period's instalments grouped once per owner")
                                          : QStringLiteral("each owner's sums by its key"),
                                 QStringLiteral("SELECT X.nmFilial, CAST(SUM(X.vlTotal) AS BIGINT) AS VlOS,\n"
                                                "       CAST(SUM(X.VlLancado) AS BIGINT) AS VlLancado,\n"
                                                "       CAST(SUM(X.vlDiferenca) AS BIGINT) AS vlDiferenca,\n"
                                                "       COUNT(CASE WHEN X.vlDiferenca > 0 THEN 1 END) AS QtdPendente\n"
                                                "FROM (") +
                                     valoresAMao(agrupado) +
                                     QStringLiteral(") X GROUP BY X.nmFilial ORDER BY X.nmFilial")};
    return pisos;
}

// Per payment method: the live instalments of the period's orders and sales, each grouped per
// method once, the two added and their shares worked out.
QString porFormaAMao()
{
    // Grouping inside each half leaves at most two rows per method for the outer SUM to add.
    // SUM(...) OVER () then gives the grand total on every row without a second read. Multiplying
    // by 100.0 avoids integer division: 30000 of 120000 gives 25. NULLIF turns a total of zero
    // into a NULL share instead of a division by zero.
    return QStringLiteral(
        "SELECT FT.nmFormaPagamento, CAST(X.vlLancado AS BIGINT) AS vlLancado, CAST(X.vlPago AS BIGINT) AS vlPago,\n"
        "       CAST(SUM(X.vlLancado) OVER () AS BIGINT) AS vlTotal,\n"
        "       X.vlLancado * 100.0 / NULLIF(SUM(X.vlLancado) OVER (), 0) AS Porcentagem,\n"
        "       CAST(SUM(X.vlPago) OVER () AS BIGINT) AS vlTotalPago,\n"
        "       X.vlPago * 100.0 / NULLIF(SUM(X.vlPago) OVER (), 0) AS PorcentagemPago\n"
        "FROM (SELECT Y.idFormaPagamento, SUM(Y.vlLancado) AS vlLancado, SUM(Y.vlPago) AS vlPago\n"
        "      FROM (SELECT FO.idFormaPagamento, SUM(F.vlFatura) AS vlLancado,\n"
        "                   SUM(CASE WHEN F.dtPago IS NULL THEN 0 ELSE F.vlPago END) AS vlPago\n"
        "            FROM funOS O\n"
        "            JOIN tbgFilial FI ON FI.idFilial = O.idFilialCadastro\n"
        "            JOIN funTipoOS T ON T.idTipoOS = O.idTipoOS\n"
        "            JOIN funFaturaOS FO ON FO.idOS = O.idOS\n"
        "            JOIN cntFatura F ON F.idFatura = FO.idFatura\n"
        "            WHERE O.dtOS >= :de AND O.dtOS < :ate AND F.flExcluida = 0\n"
        "            GROUP BY FO.idFormaPagamento\n"
        "            UNION ALL\n"
        "            SELECT FV.idFormaPagamento, SUM(F.vlFatura), SUM(CASE WHEN F.dtPago IS NULL THEN 0 ELSE F.vlPago "
        "END)\n"
        "            FROM funVenda V\n"
        "            JOIN tbgFilial FI ON FI.idFilial = V.idFilialVende\n"
        "            JOIN funFaturaVenda FV ON FV.idVenda = V.idVenda\n"
        "            JOIN cntFatura F ON F.idFatura = FV.idFatura\n"
        "            WHERE V.dtVenda >= :de2 AND V.dtVenda < :ate2 AND F.flExcluida = 0\n"
        "            GROUP BY FV.idFormaPagamento) Y\n"
        "      GROUP BY Y.idFormaPagamento) X\n"
        "JOIN tbgFormaPagamento FT ON FT.idFormaPagamento = X.idFormaPagamento\n"
        "ORDER BY Porcentagem DESC, FT.nmFormaPagamento");
}

// The treasury list by hand: the period's orders' live instalments (their agreements' included,
// linked to the order as its own) per method, straight from the tables.
QString tesourariaAMao()
{
    // One row for each order and method: an order with two instalments of 10000 by PIX and one of
    // 10000 by BOLETO gives 20000 and 10000. Unpaid instalments count too, since dtPago is not
    // tested. The person's name is in the GROUP BY because it is selected without an aggregate.
    return QStringLiteral(
        "SELECT F.nmFilial, O.cdOS, FP.nmFormaPagamento, CAST(SUM(FA.vlFatura) AS BIGINT), P.nmPessoa\n"
        "FROM funOS O\n"
        "JOIN funFaturaOS FO ON FO.idOS = O.idOS\n"
        "JOIN cntFatura FA ON FA.idFatura = FO.idFatura\n"
        "JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FO.idFormaPagamento\n"
        "JOIN tbgFilial F ON F.idFilial = O.idFilialCadastro\n"
        "JOIN segUsuario U ON U.idPessoa = O.idUsuarioCadastro\n"
        "JOIN tbgPessoa P ON P.idPessoa = U.idPessoa\n"
        "WHERE O.dtOS >= :de AND O.dtOS < :ate AND FA.flExcluida = 0\n"
        "GROUP BY F.nmFilial, O.cdOS, FP.nmFormaPagamento, P.nmPessoa\n"
        "ORDER BY F.nmFilial, O.cdOS, FP.nmFormaPagamento");
}

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens | bench::Faturas | bench::Vendas);
    Connection& c = DM->ADOConnection1;
    // Has to follow the opening of the base, whose orders, instalments and sales it updates and
    // extends, and to precede every measurement, as it also refreshes the statistics the plans are
    // chosen from.
    completa(c);

    // The three screens are created once and serve both periods, so their date fields must be
    // refilled before a statement is built for another period.
    TfrmImprValoresOS valores;
    valores.show();
    TfrmImpOSTesourariaAuditoria tesouraria;
    tesouraria.show();
    TfrmImpTicketMedio ticket;
    ticket.show();
    for (const Periodo* p : {&kMes, &kAno}) {
        valores.edtDtIni->setTexto(QString::fromLatin1(p->inicio));
        valores.edtDtFim->setTexto(QString::fromLatin1(p->fim));
        // mede gets a function, so the statement is built anew on each of its timed runs;
        // medeContraPisos and medeContraPiso below get a statement already built, whose building
        // is not part of what they time.
        mede(engine, c, "values list", *p, [&] { return valores.MontaRelatorio(); });
        mede(engine, c, "values by branch", *p, [&] { return valores.MontaResumoFilial(); });
        mede(engine, c, "values by method", *p, [&] { return valores.MontaResumoFormaPagamento(); });
        const QString quando = QString::fromLatin1(p->rotulo);
        // Here the floor is different SQL written by hand, which shows what the statement itself
        // costs; mede above ran the same SQL on both sides, which shows what our layer adds to the
        // driver.
        bench::medeContraPisos(engine, QStringLiteral("values list, ") + quando, c, valores.MontaRelatorio(),
                               pisosDaLista(), dias(*p), kRepeats);
        bench::medeContraPisos(engine, QStringLiteral("values by branch, ") + quando, c, valores.MontaResumoFilial(),
                               pisosPorFilial(), dias(*p), kRepeats);
        bench::medeContraPiso(engine, QStringLiteral("values by method, ") + quando, c,
                              valores.MontaResumoFormaPagamento(), porFormaAMao(), dias(*p), kRepeats);
        // The treasury list is measured for the month alone, so its screen's dates are set once,
        // inside this branch.
        if (p == &kMes) {
            tesouraria.edtDtIni->setTexto(QString::fromLatin1(p->inicio));
            tesouraria.edtDtFim->setTexto(QString::fromLatin1(p->fim));
            mede(engine, c, "treasury list", *p, [&] { return tesouraria.MontaRelatorio(); });
            bench::medeContraPiso(engine, QStringLiteral("treasury list, ") + quando, c, tesouraria.MontaRelatorio(),
                                  tesourariaAMao(), dias(*p), kRepeats);
        }
        ticket.medtDtIni->setTexto(QString::fromLatin1(p->inicio));
        ticket.medtDtFim->setTexto(QString::fromLatin1(p->fim));
        // The ticket screen needs this call after its dates change and before its five statements
        // are built; the other two screens are used here without such a step.
        ticket.ColetaFiltros();
        mede(engine, c, "ticket list", *p, [&] { return ticket.MontaRelatorio(); });
        mede(engine, c, "ticket by adm. branch", *p, [&] { return ticket.MontaRankingFilial(); });
        mede(engine, c, "ticket by attendant", *p, [&] { return ticket.MontaRankingAtendente(); });
        mede(engine, c, "ticket by regional", *p, [&] { return ticket.MontaResumoRegional(); });
        mede(engine, c, "ticket by day", *p, [&] { return ticket.MontaResumoDiario(); });
        bench::medeContraPiso(engine, QStringLiteral("ticket list, ") + quando, c, ticket.MontaRelatorio(),
                              bench::ticket::listaAMao(c), dias(*p), kRepeats);
        bench::medeContraPiso(engine, QStringLiteral("ticket by adm. branch, ") + quando, c,
                              ticket.MontaRankingFilial(), bench::ticket::porFilialAMao(c), dias(*p), kRepeats);
        bench::medeContraPiso(engine, QStringLiteral("ticket by attendant, ") + quando, c,
                              ticket.MontaRankingAtendente(), bench::ticket::porAtendenteAMao(c), dias(*p), kRepeats);
        bench::medeContraPiso(engine, QStringLiteral("ticket by regional, ") + quando, c, ticket.MontaResumoRegional(),
                              bench::ticket::porRegionalAMao(c), dias(*p), kRepeats);
        bench::medeContraPiso(engine, QStringLiteral("ticket by day, ") + quando, c, ticket.MontaResumoDiario(),
                              bench::ticket::porDiaAMao(c), dias(*p), kRepeats);
    }

    // The ticket's report, "Tudo", prepared and written as the preview's export writes it: a
    // month, then a year.
    for (const Periodo* p : {&kMes, &kAno}) {
        // The loop above left the year in these fields, so the month has to be entered and
        // collected again before its report is built.
        ticket.medtDtIni->setTexto(QString::fromLatin1(p->inicio));
        ticket.medtDtFim->setTexto(QString::fromLatin1(p->fim));
        ticket.ColetaFiltros();
        // A new report for each period, so that the month's bindings and pages are gone before the
        // year's are made and do not add to its memory.
        report::Report relatorio;
        // The program's templates beside the benchmark (bench/CMakeLists.txt copies them).
        relatorio.load(QStringLiteral("TicketMedio.fr3"), report::MissingTemplate::Error);
        // The five statements are built before the timer starts, and the array keeps them alive
        // until the export has finished.
        const std::pair<const char*, reports::ComandoSql> consultas[] = {
            {"frxDBDataset1", ticket.MontaRelatorio()},
            {"RankingFilial", ticket.MontaRankingFilial()},
            {"RankingAtendente", ticket.MontaRankingAtendente()},
            {"ResumoRegional", ticket.MontaResumoRegional()},
            {"ResumoDiario", ticket.MontaResumoDiario()}};
        for (const auto& [nome, comando] : consultas)
            relatorio.bindQuery(QString::fromLatin1(nome), c, comando.sql, comando.params);
        for (const char* nome :
             {"Aplicacao", "Copyright", "Usuario", "FilialP", "FilialR", "Empresa", "Regional", "Periodo"})
            relatorio.setVariable(QString::fromLatin1(nome), report::Report::quoted(QStringLiteral("bench")));
        // The directory and the PDF in it are deleted when the iteration ends, so the benchmark
        // leaves no files behind.
        QTemporaryDir pasta;
        QElapsedTimer timer;
        // Started after the template is loaded and the queries and variables are bound, so the
        // printed time is that of exportTo alone.
        timer.start();
        relatorio.exportTo(report::ExportFormat::Pdf, pasta.filePath(QStringLiteral("ticket.pdf")));
        std::printf("%-10s ticket's report of a %s to PDF: %.1f s, peak memory %.0f MB\n", engine, p->rotulo,
                    timer.nsecsElapsed() / 1e9, peakKb() / 1024.0);
    }
    c.close();
}

} // namespace

// run is passed as a callback that gets an engine's label and connection settings, so nothing in
// it may assume which of the two engines it is working on.
int main(int argc, char** argv)
{
    return exq::bench::runOnEngines(argc, argv, run);
}
