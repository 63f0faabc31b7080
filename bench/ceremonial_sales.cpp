// The ceremonial-sales, discount and service-sale statements over the benchmark base (orders,
// their instalments and the component sales) with five component lines an order, of which one
// in ten ceremonial, a line or two a sale, the branches under ten service managers with their
// ceremonial floors, on SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets
// it) on PostgreSQL, for one month and one year: each statement built by its screen and read
// whole, beside the same bound SQL read whole through the bare driver (goal: at most 1.2x), with
// PostgreSQL's plans of the month; the ceremonial rows and statistics, the discounts' lines and
// the discounts per component, the discounts' payments and per payment method, and the service
// sales' lines and per branch also beside hand-written floors of the same rows straight from the
// tables, checked row for row first.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/GeradorOS.h"
#include "bench/RelatorioDeBench.h"
#include "core/ChavesDosRelatorios.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Query.h"
#include "reports_orders/screens/ufrmImpDescontosConcedidos.h"
#include "reports_orders/screens/ufrmImpMonitoramentoVendaServico.h"
#include "reports_orders/screens/ufrmImpOSVendaCerimonial.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

using namespace exq;
using namespace exq::db;

namespace {

// Handed to the bare-driver comparison in mede and to every comparison with a hand-written floor,
// so the two kinds of figures rest on the same repeat setting.
constexpr int kRepeats = 3;
// Base of the keys written by Preenche: each row takes this plus its counter, so the tenth service
// is 930010. The modulo picks add 1 + x % 10, which lands on 930001 to 930010 and never on the
// base itself, for which no row is made.
constexpr int kPrimeiro = 930000;

// A period as it is typed into the screens' date fields, day first. The end is the last day
// included; run adds one day to it before binding it to the floors, whose upper bounds are
// exclusive.
struct Periodo {
    const char* rotulo;
    const char* inicio;
    const char* fim;
};
// The label does more than name the output: run compares it with "month" to decide whether the
// plans are printed, so renaming that entry would silently drop them.
const Periodo kPeriodos[] = {{"month", "01/06/2020", "30/06/2020"}, {"year", "01/01/2020", "31/12/2020"}};

// Later inserts lean on earlier ones: services, components, seller, then lines. Order line i takes
// component 1 + (idOS * 5 + i) % 10. An order whose key ends in 7 gets components 7, 8, 9, 10 and
// 1, so its fourth line is the ceremonial one, two units at 10000, or 20000; an even order gets
// components 2 to 6 and no ceremonial line. That averages one in ten. Changing the multiplier or
// the number of lines shifts this share.
void Preenche(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    const QString primeiraFilial = QString::number(bench::GeradorOS::kPrimeiraFilial);
    // One transaction holds every insert and update below, so a failure midway leaves no
    // half-filled base and the engine commits once instead of once a statement.
    Transaction tx(c);
    // Ten services, the tenth ceremonial, each a component.
    c.exec(QStringLiteral("INSERT INTO cntServico (idServico, dsServico, vlServico, flCerimonial) SELECT %1 + i, "
                          "'SERVIÇO ' || CAST(i AS TEXT), 1000 * i, CASE WHEN i = 10 THEN 1 ELSE 0 END FROM (%2) N")
               .arg(kPrimeiro)
               .arg(bench::numbers(c, 10)));
    // The component takes the same key as its service, which lets the line inserts choose a
    // component by arithmetic alone, without looking the service up.
    c.exec(QStringLiteral("INSERT INTO funComponente (idComponente, idServico) SELECT %1 + i, %1 + i FROM (%2) N")
               .arg(kPrimeiro)
               .arg(bench::numbers(c, 10)));
    // The seller of the lines: a user of the benchmark's own.
    c.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin) SELECT MAX(idPessoa), 'vendedor.bench' FROM "
                          "tbgPessoa"));
    // Read back because the insert chose the person by MAX(idPessoa). The key is spliced into the
    // SQL as text, so an empty result has to become the word NULL in both line inserts.
    const QString vendedor =
        c.scalar(QStringLiteral("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'vendedor.bench'")).toString();
    // Five lines an order: one in ten ceremonial, a discount on every third, a seller on most.
    c.exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, vlDesconto, "
                          "vlComissao, idUsuarioVenda, idFilialVenda) SELECT O.idOS, %1 + 1 + (O.idOS * 5 + N.i) % 10, "
                          "1 + N.i % 3, 10000, CASE WHEN N.i % 3 = 0 THEN 500 ELSE 0 END, 0, "
                          "CASE WHEN O.idOS % 7 = 0 THEN NULL ELSE %2 END, "
                          "CASE WHEN N.i = 5 THEN O.idFilialCadastro ELSE NULL END FROM funOS O, (%3) N "
                          "WHERE O.idOS > %4")
               .arg(kPrimeiro)
               .arg(vendedor.isEmpty() ? QStringLiteral("NULL") : vendedor)
               .arg(bench::numbers(c, 5))
               .arg(bench::GeradorOS::kPrimeiraOS));
    // An even sale gets one line and an odd one two, from N.i <= 1 + idVenda % 2. A sale whose key
    // ends in 5 takes components 7 and 8: (15 + 1) % 10 + 1 and (15 + 2) % 10 + 1. Unlike most
    // order lines, each carries the selling branch of its own sale.
    c.exec(
        QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente, qtComponente, vlComponente, "
                       "vlDesconto, idUsuarioVenda, idFilialVenda) SELECT V.idVenda, %1 + 1 + (V.idVenda * 3 + N.i) "
                       "% 10, 1, 5000, 0, %2, V.idFilialVende FROM funVenda V, (%3) N WHERE N.i <= 1 + V.idVenda % 2")
            .arg(kPrimeiro)
            .arg(vendedor.isEmpty() ? QStringLiteral("NULL") : vendedor)
            .arg(bench::numbers(c, 2)));
    // Three payment methods over the instalments.
    c.exec(QStringLiteral("INSERT INTO tbgFormaPagamento (idFormaPagamento, nmFormaPagamento) SELECT %1 + i, "
                          "'FORMA ' || CAST(i AS TEXT) FROM (%2) N")
               .arg(kPrimeiro)
               .arg(bench::numbers(c, 3)));
    // Spreads the instalments over the three methods just inserted: invoice 7 goes to 930002,
    // since 7 % 3 is 1. The payment floors join the method with an inner join, so an instalment
    // without a known method would vanish from them.
    c.exec(QStringLiteral("UPDATE funFaturaOS SET idFormaPagamento = %1 + 1 + idFatura % 3").arg(kPrimeiro));
    // Ten regionals, each with its manager; the branches under them, each with its floor.
    c.exec(QStringLiteral("INSERT INTO tbgRegional (idRegional, nmRegional) SELECT %1 + i, 'REGIONAL ' || "
                          "CAST(i AS TEXT) FROM (%2) N")
               .arg(kPrimeiro)
               .arg(bench::numbers(c, 10)));
    // One existing person serves as user, supervisor and coordinator of all ten managers; only the
    // link from manager to branch matters to the floors here.
    const QString pessoa = c.scalar(QStringLiteral("SELECT MIN(idPessoa) FROM tbgPessoa")).toString();
    // Manager i gets regional i under the same key, which the two statements below rely on.
    c.exec(QStringLiteral("INSERT INTO cerGerenteServico (idGerenteServico, idUsuario, idRegional, idSupervisor, "
                          "idCoordenador) SELECT %1 + i, %2, %1 + i, %2, %2 FROM (%3) N")
               .arg(kPrimeiro)
               .arg(pessoa)
               .arg(bench::numbers(c, 10)));
    // The same formula, 1 + idFilial % 10, picks the manager here and the regional in the next
    // update, so a branch and its manager share a regional: a branch whose key ends in 7 falls
    // under 930008 in both. Change one and the other must follow.
    c.exec(QStringLiteral("INSERT INTO cerGerenteServicoFilial (idGerenteServico, idFilial) SELECT %1 + 1 + "
                          "F.idFilial % 10, F.idFilial FROM tbgFilial F WHERE F.idFilial > %2")
               .arg(kPrimeiro)
               .arg(primeiraFilial));
    // The floor is the divisor of every percentage in the statistics; a branch left at zero or
    // null would show NULL there instead of a share.
    c.exec(QStringLiteral("UPDATE tbgFilial SET vlPisoCerimonial = 500000, idRegional = %1 + 1 + idFilial % 10 "
                          "WHERE idFilial > %2")
               .arg(kPrimeiro)
               .arg(primeiraFilial));
    // The commit must come before the maintenance below: PostgreSQL refuses VACUUM inside a
    // transaction block, and the statistics should describe the finished rows.
    tx.commit();
    // Fresh statistics keep the planner from choosing joins on the row counts of before the fill.
    // On PostgreSQL the VACUUM also updates the visibility map, without which index-only scans
    // must still visit the table.
    if (pg) {
        for (const char* tabela : {"funOS", "funComponenteOS", "funComponenteVenda", "funVenda", "funFaturaOS",
                                   "cntFatura", "tbgFilial", "cerGerenteServicoFilial", "funComponente"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        // Without a table name SQLite analyses the whole database, so no list is needed here.
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("%-10s filled %lld order lines, %lld sale lines: %.1f s\n", pg ? "PostgreSQL" : "SQLite",
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM funComponenteOS")).toLongLong(),
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM funComponenteVenda")).toLongLong(),
                timer.nsecsElapsed() / 1e9);
}

// Runs the statement and walks every column of every row, as a report that prints them would, and
// returns the row count for the label in mede. Stopping at the first row would leave much of the
// engine's work out of the time.
int leTudo(Connection& c, const reports::ComandoSql& comando)
{
    Query q(c, comando.sql, comando.params);
    int linhas = 0;
    const int colunas = q.columnCount();
    while (q.next()) {
        // The value is thrown away on purpose: fetching and converting it is the cost being
        // measured.
        for (int i = 0; i < colunas; ++i)
            q.value(i);
        ++linhas;
    }
    return linhas;
}

// Times building plus reading through Query against reading the same SQL through the bare driver.
// `monta` is called anew in each run of our side, so the cost of building the statement counts
// against us; the bare side is handed the finished text.
void mede(const char* engine, Connection& c, const QString& nome, bool plano,
          const std::function<reports::ComandoSql()>& monta)
{
    // Shared by both lambdas and used again after them. The bare side reads whatever our side
    // built last, so our side has to run first; with an empty command there would be nothing to
    // compare, report or explain.
    reports::ComandoSql comando;
    int linhas = 0;
    const auto [ours, bare] = bench::compare(
        [&] {
            comando = monta();
            linhas = leTudo(c, comando);
        },
        [&] { bench::bareRows(c, comando.sql, comando.params, true); }, kRepeats);
    bench::report(engine, qPrintable(QStringLiteral("%1 (%2 rows)").arg(nome).arg(linhas)), ours, bare);
    // Plans are printed outside the timed lambdas, so they do not weigh on the figures, and only
    // for PostgreSQL.
    if (plano && c.engine() == Engine::Postgres)
        bench::printPlan(c, comando.sql, comando.params);
}

// The ceremonial lines of the orders, the sales and the orders' sub-components by hand, each
// part bounded by the period under names ending in `sufixo`: the component read straight from
// its service (ceremonial) and item, the branches of a service manager kept once, each
// sub-component's line joined once. `porLinha`: the sub-components looked up from the period's
// order lines, before their branch (written order kept by CROSS JOIN), where otherwise the engine
// picks where to start.
QString linhasCerimoniaisAMao(const QString& sufixo, bool porLinha = false)
{
    // %1 is the component's key and %2 the branch's, both given by each part of the union. The
    // inner joins do the filtering: a service that is not ceremonial, or a branch under no service
    // manager, drops the line. DISTINCT matters because a branch with two managers would otherwise
    // count its lines twice.
    const QString comum =
        QStringLiteral("JOIN funComponente K ON K.idComponente = %1\n"
                       "JOIN cntServico S ON S.idServico = K.idServico AND S.flCerimonial = 1\n"
                       "LEFT JOIN estItem I ON I.idItem = K.idItem\n"
                       "JOIN tbgFilial F ON F.idFilial = %2\n"
                       "JOIN (SELECT DISTINCT GSF.idFilial FROM cerGerenteServicoFilial GSF JOIN cerGerenteServico GS"
                       " ON GS.idGerenteServico = GSF.idGerenteServico) G ON G.idFilial = F.idFilial\n");
    // This column does not repeat the service's ceremonial flag, which is 1 on every row here. It
    // tells whether a cerCerimonial record exists for the line, and so needs the LEFT JOIN in each
    // part: a line without a record stays, marked 'NÃO'.
    const QString colunas =
        QStringLiteral(", F.idFilial, F.nmFilial,"
                       " CASE WHEN CE.idCerimonial IS NULL THEN 'NÃO' ELSE 'SIM' END AS flCerimonial\n");
    // The first part names the columns of the whole union, so the other two must keep the same
    // order. A sub-component has no price of its own here: it is valued at the item's or service's
    // list price times its quantity, with no discount. Each .arg(sufixo) binds only to the literal
    // or parenthesis right before it. In the `porLinha` form the join conditions sit in the WHERE,
    // since PostgreSQL's CROSS JOIN takes no ON; SQLite is the engine that reads it as a fixed
    // order.
    return QStringLiteral("SELECT 'OS: ' || CAST(OS.cdOS AS VARCHAR(20)) AS cd, OS.dtOS AS dt,"
                          " COALESCE(I.nmItem, S.dsServico) AS nmComponente,"
                          " (CO.vlComponente * CO.qtComponente) - CO.vlDesconto AS vlComponente, CO.qtComponente") +
           colunas +
           QStringLiteral("FROM funOS OS\n"
                          "JOIN funComponenteOS CO ON CO.idOS = OS.idOS\n") +
           comum.arg(QStringLiteral("CO.idComponente"),
                     QStringLiteral("COALESCE(CO.idFilialVenda, OS.idFilialDestino)")) +
           QStringLiteral(
               "LEFT JOIN cerCerimonial CE ON CE.idOS = CO.idOS AND CE.idComponente = CO.idComponente\n"
               "WHERE OS.dtOS >= :de1%1 AND OS.dtOS < :ate1%1 AND S.idServico <> :fora1%1\n"
               "UNION ALL\n"
               "SELECT 'Venda: ' || CAST(V.cdVenda AS VARCHAR(20)), V.dtVenda, COALESCE(I.nmItem, S.dsServico),"
               " (CV.vlComponente * CV.qtComponente) - CV.vlDesconto, CV.qtComponente")
               .arg(sufixo) +
           colunas +
           QStringLiteral("FROM funVenda V\n"
                          "JOIN funComponenteVenda CV ON CV.idVenda = V.idVenda\n") +
           comum.arg(QStringLiteral("CV.idComponente"), QStringLiteral("COALESCE(CV.idFilialVenda, V.idFilialVende)")) +
           QStringLiteral(
               "LEFT JOIN cerCerimonial CE ON CE.idVenda = CV.idVenda AND CE.idComponente = CV.idComponente\n"
               "WHERE V.dtVenda >= :de2%1 AND V.dtVenda < :ate2%1\n"
               "UNION ALL\n"
               "SELECT 'OS: ' || CAST(OS.cdOS AS VARCHAR(20)), OS.dtOS, COALESCE(I.nmItem, S.dsServico),"
               " CASE WHEN K.idItem IS NOT NULL THEN I.vlVenda ELSE S.vlServico END * SCO.qtSubComponenteOs,"
               " SCO.qtSubComponenteOs")
               .arg(sufixo) +
           colunas +
           (porLinha
                ? QStringLiteral(
                      "FROM funOS OS\n"
                      "JOIN funComponenteOS CO ON CO.idOS = OS.idOS\n"
                      "CROSS JOIN funSubComponenteOs SCO\n"
                      "CROSS JOIN tbgFilial F\n"
                      "JOIN funComponente K ON K.idComponente = SCO.idSubComponente\n"
                      "JOIN cntServico S ON S.idServico = K.idServico AND S.flCerimonial = 1\n"
                      "LEFT JOIN estItem I ON I.idItem = K.idItem\n"
                      "JOIN (SELECT DISTINCT GSF.idFilial FROM cerGerenteServicoFilial GSF JOIN cerGerenteServico GS"
                      " ON GS.idGerenteServico = GSF.idGerenteServico) G ON G.idFilial = F.idFilial\n"
                      "LEFT JOIN cerCerimonial CE ON CE.idOS = CO.idOS AND CE.idComponente = SCO.idSubComponente\n"
                      "WHERE SCO.idComponenteOs = CO.idComponenteOs"
                      " AND F.idFilial = COALESCE(CO.idFilialVenda, OS.idFilialDestino)\n"
                      "  AND OS.dtOS >= :de3%1 AND OS.dtOS < :ate3%1 AND S.idServico <> :fora3%1\n")
                : QStringLiteral("FROM funSubComponenteOs SCO\n"
                                 "JOIN funComponenteOS CO ON CO.idComponenteOs = SCO.idComponenteOs\n"
                                 "JOIN funOS OS ON OS.idOS = CO.idOS\n") +
                      comum.arg(QStringLiteral("SCO.idSubComponente"),
                                QStringLiteral("COALESCE(CO.idFilialVenda, OS.idFilialDestino)")) +
                      QStringLiteral("LEFT JOIN cerCerimonial CE ON CE.idOS = CO.idOS AND CE.idComponente = "
                                     "SCO.idSubComponente\n"
                                     "WHERE OS.dtOS >= :de3%1 AND OS.dtOS < :ate3%1 AND S.idServico <> :fora3%1\n"))
               .arg(sufixo);
}

// Binds the placeholders of linhasCerimoniaisAMao, so the suffix must be the one given there: with
// "a" the names are :de1a, :ate1a, :fora1a and so on. Every part gets the same half-open period,
// the end day itself being left out.
SqlParams limitesDasLinhas(const QString& sufixo, const QDate& de, const QDate& ateExclusivo)
{
    // The service whose lines are left out of the orders and of their sub-components by
    // S.idServico <> :fora.
    const int fora = reports::ServicoForaDasOrdens();
    SqlParams p;
    for (const char* parte : {"1", "2", "3"}) {
        p.add(QStringLiteral(":de%1%2").arg(QLatin1String(parte), sufixo), de);
        p.add(QStringLiteral(":ate%1%2").arg(QLatin1String(parte), sufixo), ateExclusivo);
    }
    // Only parts 1 and 3 have this exclusion; the sales part keeps the service, so there is no
    // :fora2 to bind.
    p.add(QStringLiteral(":fora1") + sufixo, fora);
    p.add(QStringLiteral(":fora3") + sufixo, fora);
    return p;
}

// A null or zero floor gives NULL rather than a division by zero. `piso` may be a product, hence
// the parentheses around the divisor: for a quarter, 750000 against 500000 * 3 is 50.00, whereas
// without them the quotient would be multiplied by 3. `valor` is not wrapped, so pass a column or
// a SUM, as the callers do. The 100.0 keeps the arithmetic out of integers.
QString percentualAMao(const QString& valor, const QString& piso)
{
    return QStringLiteral("CASE WHEN COALESCE(%2, 0) = 0 THEN NULL ELSE ROUND(%1 * 100.0 / (%2), 2) END")
        .arg(valor, piso);
}

// The month's and the year's sums per branch by hand: the year's lines read once and grouped per
// branch, the month's share and each quarter's picked out in the same pass; a branch without
// lines in the month has no row.
QString somasPorFilialAMao(bool porLinha)
{
    // The aliases are read by name in both statistics below, and the index q ties each column to
    // the bounds :q0i to :q3f that valoresDasSomas binds.
    QString trimestres;
    const char* nomes[] = {"PrimeiroTrimestre", "SegundoTrimestre", "TerceiroTrimestre", "QuartoTrimestre"};
    for (int q = 0; q < 4; ++q)
        trimestres += QStringLiteral(", SUM(CASE WHEN X.dt >= :q%1i AND X.dt < :q%1f THEN X.vlComponente ELSE 0 END)"
                                     " AS %2")
                          .arg(q)
                          .arg(QLatin1String(nomes[q]));
    // The month's bounds appear twice and each appearance has its own name, hence :mesDe2 and
    // :mesAte2. qtNoMes is there for the callers' WHERE Y.qtNoMes > 0: counting lines rather than
    // testing the sum keeps a branch whose month adds up to zero, and drops one that sold only in
    // other months.
    return QStringLiteral("SELECT X.idFilial,"
                          " SUM(CASE WHEN X.dt >= :mesDe AND X.dt < :mesAte THEN X.vlComponente END) AS TotalVendido,"
                          " COUNT(CASE WHEN X.dt >= :mesDe2 AND X.dt < :mesAte2 THEN 1 END) AS qtNoMes,"
                          " SUM(X.vlComponente) AS vlTotal") +
           trimestres + QStringLiteral(" FROM (") + linhasCerimoniaisAMao(QStringLiteral("a"), porLinha) +
           QStringLiteral(") X GROUP BY X.idFilial");
}

// Binds what both statistics need besides their lines. `mes` must be the first day of its month,
// because the month's end is reckoned by adding one month to it.
SqlParams valoresDasSomas(const QDate& mes)
{
    const QDate ano(mes.year(), 1, 1);
    // The suffix "a" must match the one somasPorFilialAMao gives to the lines. The lines span the
    // whole year; the month and the quarters are only picked out of them.
    SqlParams p = limitesDasLinhas(QStringLiteral("a"), ano, ano.addYears(1));
    // Quarters adjoin without gap or overlap: q = 1 runs from 1 April up to, but not including, 1
    // July, so a June sale counts once, in the second.
    for (int q = 0; q < 4; ++q) {
        p.add(QStringLiteral(":q%1i").arg(q), ano.addMonths(3 * q));
        p.add(QStringLiteral(":q%1f").arg(q), ano.addMonths(3 * (q + 1)));
    }
    p.add(QStringLiteral(":mesDe"), mes);
    p.add(QStringLiteral(":mesAte"), mes.addMonths(1));
    p.add(QStringLiteral(":mesDe2"), mes);
    p.add(QStringLiteral(":mesAte2"), mes.addMonths(1));
    // Returned as a column by both statistics rather than used as a filter; the CAST there gives
    // the bare parameter a definite type.
    p.add(QStringLiteral(":ano"), mes.year());
    return p;
}

// One row per branch with lines in the month. Quarters are measured against three floors and the
// year against twelve, however many months had sales. With a floor of 500000, a month of 600000 is
// 120.00; a year of 2400000 gives a monthly average of 200000 and a share of 40.00 of the year's
// 6000000.
QString estatisticaAMao(bool porLinha)
{
    return QStringLiteral("SELECT FI.idFilial, FI.nmFilial, CAST(:ano AS INTEGER) AS Ano, FI.vlPisoCerimonial,"
                          " Y.TotalVendido, ") +
           percentualAMao(QStringLiteral("Y.TotalVendido"), QStringLiteral("FI.vlPisoCerimonial")) +
           QStringLiteral(" AS MediaMes, CAST(ROUND(Y.vlTotal / 12.0, 0) AS BIGINT) AS MediaMensalAnual, ") +
           percentualAMao(QStringLiteral("Y.PrimeiroTrimestre"), QStringLiteral("FI.vlPisoCerimonial * 3")) +
           QStringLiteral(", ") +
           percentualAMao(QStringLiteral("Y.SegundoTrimestre"), QStringLiteral("FI.vlPisoCerimonial * 3")) +
           QStringLiteral(", ") +
           percentualAMao(QStringLiteral("Y.TerceiroTrimestre"), QStringLiteral("FI.vlPisoCerimonial * 3")) +
           QStringLiteral(", ") +
           percentualAMao(QStringLiteral("Y.QuartoTrimestre"), QStringLiteral("FI.vlPisoCerimonial * 3")) +
           QStringLiteral(", ") +
           percentualAMao(QStringLiteral("Y.vlTotal"), QStringLiteral("FI.vlPisoCerimonial * 12")) +
           QStringLiteral(" FROM (") + somasPorFilialAMao(porLinha) +
           QStringLiteral(") Y JOIN tbgFilial FI ON FI.idFilial = Y.idFilial WHERE Y.qtNoMes > 0 ORDER BY FI.idFilial");
}

// The same figures gathered per administrative branch: sums are divided by sums, never percentages
// averaged. Branches selling 300000 and 900000 on floors of 500000 give 120.00. The filter on
// qtNoMes runs before the grouping, so a branch idle in the month adds neither its floor nor the
// rest of its year. The LEFT JOIN keeps branches that have no administrative branch, as a group of
// their own.
QString estatisticaAdmAMao(bool porLinha)
{
    // Y holds one row per branch, so each floor is added once. A missing floor counts as zero; if
    // the whole group has none, percentualAMao returns NULL.
    const QString piso = QStringLiteral("SUM(COALESCE(FI.vlPisoCerimonial, 0))");
    return QStringLiteral(
               "SELECT FI.idFilialAdministrativa, FA.nmFilialAdministrativa, CAST(:ano AS INTEGER) AS Ano, ") +
           piso + QStringLiteral(", SUM(Y.TotalVendido), ") +
           percentualAMao(QStringLiteral("SUM(Y.TotalVendido)"), piso) +
           QStringLiteral(", CAST(ROUND(SUM(Y.vlTotal) / 12.0, 0) AS BIGINT), ") +
           percentualAMao(QStringLiteral("SUM(Y.PrimeiroTrimestre)"), piso + QStringLiteral(" * 3")) +
           QStringLiteral(", ") +
           percentualAMao(QStringLiteral("SUM(Y.SegundoTrimestre)"), piso + QStringLiteral(" * 3")) +
           QStringLiteral(", ") +
           percentualAMao(QStringLiteral("SUM(Y.TerceiroTrimestre)"), piso + QStringLiteral(" * 3")) +
           QStringLiteral(", ") +
           percentualAMao(QStringLiteral("SUM(Y.QuartoTrimestre)"), piso + QStringLiteral(" * 3")) +
           QStringLiteral(", ") + percentualAMao(QStringLiteral("SUM(Y.vlTotal)"), piso + QStringLiteral(" * 12")) +
           QStringLiteral(" FROM (") + somasPorFilialAMao(porLinha) +
           QStringLiteral(
               ") Y JOIN tbgFilial FI ON FI.idFilial = Y.idFilial"
               " LEFT JOIN tbgFilialAdministrativa FA ON FA.idFilialAdministrativa = FI.idFilialAdministrativa"
               " WHERE Y.qtNoMes > 0"
               " GROUP BY FI.idFilialAdministrativa, FA.nmFilialAdministrativa"
               " ORDER BY FI.idFilialAdministrativa");
}

// The discounts' component lines by hand: the period's orders' lines, the component's name from
// its item or service, the seller's name by key.
QString linhasDeDescontoAMao()
{
    // Every line of the period is listed, discounted or not. An order's third line here has one
    // unit at 10000 with 500 off, so 5.00; a line of gross value zero shows 0 instead of dividing
    // by it. A missing seller becomes 'Sem Informação' rather than losing the line. The last sort
    // key, idComponenteOs, settles the order of lines within one order, which a row-by-row check
    // needs.
    return QStringLiteral(
        "SELECT O.idOS, O.dtOS, O.cdOS, COALESCE(I.nmItem, S.dsServico) AS nmComponente, CO.qtComponente,\n"
        "       CO.vlComponente, CO.vlDesconto,\n"
        "       CASE WHEN (CO.qtComponente * CO.vlComponente) = 0 THEN 0\n"
        "            ELSE ROUND(CO.vlDesconto * 100.0 / (CO.qtComponente * CO.vlComponente), 2) END AS prDesconto,\n"
        "       COALESCE((SELECT P.nmPessoa FROM segUsuario U JOIN tbgPessoa P ON P.idPessoa = U.idPessoa\n"
        "                 WHERE U.idPessoa = CO.idUsuarioVenda), 'Sem Informação') AS nmUsuario,\n"
        "       O.vlCredito, O.vlCreditoTaxaDoExequorio, FI.nmFilial\n"
        "FROM funOS O\n"
        "JOIN funComponenteOS CO ON CO.idOS = O.idOS\n"
        "JOIN funComponente K ON K.idComponente = CO.idComponente\n"
        "LEFT JOIN estItem I ON I.idItem = K.idItem\n"
        "LEFT JOIN cntServico S ON S.idServico = K.idServico\n"
        "JOIN tbgFilial FI ON FI.idFilial = O.idFilialCadastro\n"
        "WHERE O.dtOS >= :de AND O.dtOS < :ate\n"
        "ORDER BY FI.nmFilial, O.idOS, CO.idComponenteOs");
}

// The discounts per component by hand: the lines counted and summed per component's key, the
// names read once per group, then the groups of one name summed.
QString descontoPorComponenteAMao()
{
    // Two components may share a name, so averages are worked out again from the summed parts: 3
    // lines with 1500 off and 1 line with 100 off give 1600 / 4 = 400, not the 300 that averaging
    // 500 and 100 would give. Qtd counts all lines, also those without discount. The EXISTS drops
    // orders whose registering branch is missing, as the join in the line listing does.
    return QStringLiteral(
        "SELECT N.nmComponente, SUM(N.Qtd) AS Qtd, SUM(N.vlDesconto) AS vlDesconto, SUM(N.vlComponente) AS "
        "vlComponente,\n"
        "       CAST(ROUND(SUM(N.vlDesconto) * 1.0 / SUM(N.Qtd), 0) AS BIGINT) AS VlMediaDesconto,\n"
        "       CASE WHEN SUM(N.vlComponente) = 0 THEN 0\n"
        "            ELSE ROUND(SUM(N.vlDesconto) * 100.0 / SUM(N.vlComponente), 2) END AS prDescontoMedio\n"
        "FROM (SELECT COALESCE(I.nmItem, S.dsServico) AS nmComponente, G.Qtd, G.vlDesconto, G.vlComponente\n"
        "      FROM (SELECT CO.idComponente, COUNT(*) AS Qtd, SUM(CO.vlDesconto) AS vlDesconto,\n"
        "                   SUM(CO.qtComponente * CO.vlComponente) AS vlComponente\n"
        "            FROM funOS O\n"
        "            JOIN funComponenteOS CO ON CO.idOS = O.idOS\n"
        "            WHERE O.dtOS >= :de AND O.dtOS < :ate\n"
        "              AND EXISTS (SELECT 1 FROM tbgFilial FI WHERE FI.idFilial = O.idFilialCadastro)\n"
        "            GROUP BY CO.idComponente) G\n"
        "      JOIN funComponente K ON K.idComponente = G.idComponente\n"
        "      LEFT JOIN estItem I ON I.idItem = K.idItem\n"
        "      LEFT JOIN cntServico S ON S.idServico = K.idServico) N\n"
        "GROUP BY N.nmComponente\n"
        "ORDER BY N.nmComponente");
}

// The discounts' payments by hand: the period's orders' live instalments straight from the
// link and the invoice (no view), summed per order and payment method.
QString pagamentosDeDescontoAMao()
{
    // Several instalments of one order paid by the same method become one row, while two methods
    // give two rows. Excluded invoices are left out by flExcluida = 0. Grouping by the branch's
    // key as well as its name keeps the sort columns available after the aggregation.
    return QStringLiteral("SELECT O.idOS, O.cdOS, SUM(F.vlFatura) AS vlFatura, FP.nmFormaPagamento, FI.nmFilial\n"
                          "FROM funOS O\n"
                          "JOIN funFaturaOS FO ON FO.idOS = O.idOS\n"
                          "JOIN cntFatura F ON F.idFatura = FO.idFatura AND F.flExcluida = 0\n"
                          "JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FO.idFormaPagamento\n"
                          "JOIN tbgFilial FI ON FI.idFilial = O.idFilialCadastro\n"
                          "WHERE O.dtOS >= :de AND O.dtOS < :ate\n"
                          "GROUP BY O.idFilialCadastro, O.idOS, O.cdOS, FP.nmFormaPagamento, FI.nmFilial\n"
                          "ORDER BY FI.nmFilial, O.idOS, FP.nmFormaPagamento");
}

// The discounts per payment method by hand: the same instalments grouped once per method, each
// method's share of all methods' total from the groups' own sums (a window over the groups), not
// a second reading of the period.
QString descontoPorFormaAMao()
{
    // The inner SUM is the method's total and the outer one, over an empty window, adds up the
    // groups: totals of 600, 300 and 100 give shares of 60.00, 30.00 and 10.00. NULLIF turns a
    // grand total of zero into a NULL share instead of a division error. The EXISTS keeps the same
    // orders as the payments listing, so the two add up alike.
    return QStringLiteral(
        "SELECT FP.nmFormaPagamento, SUM(F.vlFatura) AS vlFatura, COUNT(F.idFatura) AS Qtd,\n"
        "       CAST(ROUND(SUM(F.vlFatura) * 1.0 / COUNT(F.idFatura), 0) AS BIGINT) AS VlMedio,\n"
        "       ROUND(SUM(F.vlFatura) * 100.0 / NULLIF(SUM(SUM(F.vlFatura)) OVER (), 0), 2) AS prTotal\n"
        "FROM funOS O\n"
        "JOIN funFaturaOS FO ON FO.idOS = O.idOS\n"
        "JOIN cntFatura F ON F.idFatura = FO.idFatura AND F.flExcluida = 0\n"
        "JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FO.idFormaPagamento\n"
        "WHERE O.dtOS >= :de AND O.dtOS < :ate\n"
        "  AND EXISTS (SELECT 1 FROM tbgFilial FI WHERE FI.idFilial = O.idFilialCadastro)\n"
        "GROUP BY FP.nmFormaPagamento\n"
        "ORDER BY FP.nmFormaPagamento");
}

// The service sales by hand: the orders' lines (a package's commission, any other line's net
// value) and the component sales' lines of the period, each with its component's name, its
// seller's name and its selling branch by their keys straight from the tables. `porFilial`: each
// part counted and summed per branch first, the parts' sums then added per branch.
QString monitoramentoAMao(bool porFilial)
{
    // Works for orders and sales alike only because every part gives its lines the alias CO.
    const QString liquido = QStringLiteral("((CO.qtComponente * CO.vlComponente) - CO.vlDesconto)");
    // Builds one part of the union. `cabeca` must bring in the aliases O and CO, and `colunas`
    // must begin with the document's number, which the grouped form takes from it.
    const auto parte = [&](const QString& cabeca, const QString& colunas, const QString& valor,
                           const QString& condicao) {
        // These are inner joins, so a line without a selling branch or a seller is dropped. Of the
        // order lines written by Preenche only the fifth of each order has a selling branch, and
        // none has a seller when idOS is a multiple of 7; the rest never reach this report.
        const QString juncoes = QStringLiteral("JOIN funComponente K ON K.idComponente = CO.idComponente\n"
                                               "JOIN tbgFilial F ON F.idFilial = CO.idFilialVenda\n"
                                               "JOIN segUsuario U ON U.idPessoa = CO.idUsuarioVenda\n"
                                               "JOIN tbgPessoa P ON P.idPessoa = U.idPessoa\n");
        // section takes the text before the first space, so "O.cdOS AS Cod, ..." becomes
        // COUNT(O.cdOS). The item and service joins are left to the detailed form, since only it
        // shows a name.
        if (porFilial)
            return QStringLiteral("SELECT F.nmFilial, COUNT(%1) AS Qtd, SUM(%2) AS vlVenda\n")
                       .arg(colunas.section(u' ', 0, 0), valor) +
                   cabeca + juncoes + condicao + QStringLiteral("GROUP BY F.nmFilial\n");
        return QStringLiteral("SELECT F.nmFilial, %1, COALESCE(I.nmItem, S.dsServico) AS nmComponente,"
                              " P.nmPessoa AS nmUsuario, CO.qtComponente, %2 AS vlVenda\n")
                   .arg(colunas, valor) +
               cabeca + juncoes +
               QStringLiteral("LEFT JOIN estItem I ON I.idItem = K.idItem\n"
                              "LEFT JOIN cntServico S ON S.idServico = K.idServico\n") +
               condicao;
    };
    const QString ordem = QStringLiteral("FROM funOS O\nJOIN funComponenteOS CO ON CO.idOS = O.idOS\n");
    const QString colunasOS = QStringLiteral("O.cdOS AS Cod, 'OS' AS Tipo, O.dtOS AS dtVenda");
    // A line of an order falls in at most one part: packages by their commission, others by net
    // value, and a package with no commission in neither. The lines filled by Preenche have
    // commission 0, so none of them passes the first part. UNION ALL is needed because plain UNION
    // would merge equal lines and lower the sums.
    const QString partes =
        parte(ordem, colunasOS, QStringLiteral("CO.vlComissao"),
              QStringLiteral("WHERE O.dtOS >= :de1 AND O.dtOS < :ate1 AND K.flPacote = 1 AND CO.vlComissao > 0\n")) +
        QStringLiteral("UNION ALL\n") +
        parte(ordem, colunasOS, liquido,
              QStringLiteral("WHERE O.dtOS >= :de2 AND O.dtOS < :ate2 AND K.flPacote = 0\n")) +
        QStringLiteral("UNION ALL\n") +
        parte(QStringLiteral("FROM funVenda O\nJOIN funComponenteVenda CO ON CO.idVenda = O.idVenda\n"),
              QStringLiteral("O.cdVenda AS Cod, 'VENDA' AS Tipo, O.dtVenda AS dtVenda"), liquido,
              QStringLiteral("WHERE O.dtVenda >= :de3 AND O.dtVenda < :ate3\n"));
    // Each part has already counted its lines, so the counts are summed here; a COUNT at this
    // level would give the number of parts instead.
    if (porFilial)
        return QStringLiteral("SELECT X.nmFilial, SUM(X.Qtd) AS Qtd, SUM(X.vlVenda) AS vlVenda FROM (\n") + partes +
               QStringLiteral(") X GROUP BY X.nmFilial ORDER BY X.nmFilial");
    return QStringLiteral("SELECT X.nmFilial, X.Cod, X.Tipo, X.nmComponente, X.dtVenda, X.nmUsuario, X.qtComponente,"
                          " X.vlVenda FROM (\n") +
           partes + QStringLiteral(") X ORDER BY X.nmFilial, X.Tipo, X.Cod, X.dtVenda");
}

// Runs everything on one engine. The base is opened and filled before any screen is created, and
// each group of statements is timed against the bare driver before it is checked against its
// floors.
void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens | bench::Faturas | bench::Vendas);
    // A reference to the data module's own connection, not a second one: the fill, the timings and
    // the floors all share it.
    Connection& c = DM->ADOConnection1;
    Preenche(c);
    // A fixed server day inside both periods, so whatever reads it from Local does not depend on
    // the day the benchmark is run.
    Local->dtServidor = QDateTime(QDate(2020, 6, 15), QTime(10, 0));

    TfrmImpOSVendaCerimonial cerimonial;
    cerimonial.show();
    // This screen takes a month and a year, not two dates. The floors below use QDate(2020, 6, 1),
    // which must stay the same month or the row check compares different periods.
    cerimonial.medtDtIni->setTexto(QStringLiteral("06/2020"));
    cerimonial.chkestatistica->setChecked(true);
    cerimonial.ColetaFiltros();
    // The filters are collected inside the lambda so that reading the screen counts in our time
    // along with building the statement.
    mede(engine, c, QStringLiteral("ceremonial month, rows"), true, [&] {
        cerimonial.ColetaFiltros();
        return cerimonial.MontaQRY();
    });
    mede(engine, c, QStringLiteral("ceremonial month, branch statistics with the year's table"), true, [&] {
        cerimonial.ColetaFiltros();
        return cerimonial.MontaEstatistica();
    });
    mede(engine, c, QStringLiteral("ceremonial month, administrative statistics"), false, [&] {
        cerimonial.ColetaFiltros();
        return cerimonial.MontaEstatisticaFilialAdm();
    });

    {
        // First day of the month typed above, as valoresDasSomas requires; adding one month gives
        // the exclusive end.
        const QDate mes(2020, 6, 1);
        // Two ways of finding the sub-components: the engine's choice, or from the period's lines.
        const QString livre = QStringLiteral("the sub-components where the engine starts");
        // Both forms must return the same rows and differ only in join order, so a slow choice by
        // the engine is not mistaken for the least the rows can cost.
        const QString porLinha = QStringLiteral("the sub-components from the period's lines");
        // Wraps the union to name its columns and sort the whole of it; an ORDER BY by date and
        // number has to apply across the three parts, not within one.
        const auto linhas = [](bool deLinha) {
            return QStringLiteral("SELECT X.cd, X.dt, X.nmComponente, X.vlComponente, X.qtComponente, X.idFilial, "
                                  "X.nmFilial, X.flCerimonial FROM (") +
                   linhasCerimoniaisAMao(QString(), deLinha) + QStringLiteral(") X ORDER BY X.dt, X.cd");
        };
        // No ColetaFiltros here: the statement is built from the filters the timings above
        // collected last. The empty suffix in the parameters matches the one given to the lines.
        bench::medeContraPisos(engine, QStringLiteral("ceremonial month, rows"), c, cerimonial.MontaQRY(),
                               {{livre, linhas(false)}, {porLinha, linhas(true)}},
                               limitesDasLinhas(QString(), mes, mes.addMonths(1)), kRepeats);
        // One set of parameters serves both floors, as the two forms use the same placeholder
        // names.
        bench::medeContraPisos(engine, QStringLiteral("ceremonial month, branch statistics with the year's table"), c,
                               cerimonial.MontaEstatistica(),
                               {{livre, estatisticaAMao(false)}, {porLinha, estatisticaAMao(true)}},
                               valoresDasSomas(mes), kRepeats);
        bench::medeContraPisos(engine, QStringLiteral("ceremonial month, administrative statistics"), c,
                               cerimonial.MontaEstatisticaFilialAdm(),
                               {{livre, estatisticaAdmAMao(false)}, {porLinha, estatisticaAdmAMao(true)}},
                               valoresDasSomas(mes), kRepeats);
    }

    TfrmImpDescontosConcedidos descontos;
    descontos.show();
    TfrmImpMonitoramentoVendaServicos monitoramento;
    monitoramento.show();
    // Both screens are kept for the two periods; only their dates change from one pass to the
    // next.
    for (const Periodo& p : kPeriodos) {
        // Plans are asked for the month alone.
        const bool mes = QLatin1String(p.rotulo) == QLatin1String("month");
        const QString rotulo = QLatin1String(p.rotulo);
        for (MaskedEdit* e : {descontos.edtDtIni, monitoramento.edtDtIni})
            e->setTexto(QString::fromLatin1(p.inicio));
        for (MaskedEdit* e : {descontos.edtDtFim, monitoramento.edtDtFim})
            e->setTexto(QString::fromLatin1(p.fim));
        // The lambdas hold the screens by reference and build only when called, so each run of
        // mede sees the filters collected just before it.
        const std::pair<const char*, std::function<reports::ComandoSql()>> comandos[] = {
            {"discount lines", [&] { return descontos.MontaComponenteOS(); }},
            {"discount payments", [&] { return descontos.MontaValoresOS(); }},
            {"discount per component", [&] { return descontos.MontaResumoComponente(); }},
            {"discount per payment method", [&] { return descontos.MontaResumoFormaPagamento(); }},
            {"sale monitoring lines", [&] { return monitoramento.MontaAnalitico(); }},
            {"sale monitoring per branch", [&] { return monitoramento.MontaSintetico(); }},
        };
        for (const auto& [nome, monta] : comandos)
            mede(engine, c, QString::fromLatin1(nome) + QStringLiteral(", ") + rotulo, mes, [&] {
                // Both screens collect whichever statement is being built, which lets one lambda
                // serve all six entries. The filters left by the last run are the ones the floor
                // comparisons below build with.
                descontos.ColetaFiltros();
                monitoramento.ColetaFiltros();
                return monta();
            });
        const QDate de = QDate::fromString(QString::fromLatin1(p.inicio), QStringLiteral("dd/MM/yyyy"));
        // The screens' end day is inclusive, the floors test with a strict less-than: 30/06/2020
        // becomes 1 July, which keeps orders entered at any hour of the 30th.
        const QDate ate = QDate::fromString(QString::fromLatin1(p.fim), QStringLiteral("dd/MM/yyyy")).addDays(1);
        // The four discount floors use the same two names, so one set serves them all.
        const SqlParams doPiso{{":de", de}, {":ate", ate}};
        bench::medeContraPiso(engine, QStringLiteral("discount lines, ") + rotulo, c, descontos.MontaComponenteOS(),
                              linhasDeDescontoAMao(), doPiso, kRepeats);
        bench::medeContraPiso(engine, QStringLiteral("discount per component, ") + rotulo, c,
                              descontos.MontaResumoComponente(), descontoPorComponenteAMao(), doPiso, kRepeats);
        bench::medeContraPiso(engine, QStringLiteral("discount payments, ") + rotulo, c, descontos.MontaValoresOS(),
                              pagamentosDeDescontoAMao(), doPiso, kRepeats);
        bench::medeContraPiso(engine, QStringLiteral("discount per payment method, ") + rotulo, c,
                              descontos.MontaResumoFormaPagamento(), descontoPorFormaAMao(), doPiso, kRepeats);
        // The monitoring floor reads the period in three parts with numbered bounds, :de1 to
        // :ate3, all given the same two days.
        SqlParams dasPartes;
        for (const char* n : {"1", "2", "3"}) {
            dasPartes.add(QStringLiteral(":de") + QLatin1String(n), de);
            dasPartes.add(QStringLiteral(":ate") + QLatin1String(n), ate);
        }
        // The lines of one order share its number and day: their order among themselves is the
        // engine's, so they are compared as sets.
        bench::medeContraPisos(
            engine, QStringLiteral("sale monitoring lines, ") + rotulo, c, monitoramento.MontaAnalitico(),
            {{QStringLiteral("written by hand"), monitoramentoAMao(false)}}, dasPartes, kRepeats, true);
        bench::medeContraPiso(engine, QStringLiteral("sale monitoring per branch, ") + rotulo, c,
                              monitoramento.MontaSintetico(), monitoramentoAMao(true), dasPartes, kRepeats);
    }
    // The connection belongs to the data module and outlives this function, so it is closed here
    // rather than left open on this engine's base.
    c.close();
}

} // namespace

// The exit code is whatever runOnEngines returns; `run` is passed as the work to do with an
// engine's name and settings.
int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
