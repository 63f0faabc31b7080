// The deceased reports and the services per day over the benchmark base (bench/BaseDeBench.h:
// 1,000,000 orders over ten years, 300,000 contracts, 50 branches), with the contracts' plans and
// the columns these reports read added beside it (bench/PlanosDosContratos.h), on SQLite and
// (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) every statement of the three screens for a month and a year, built by its screen from
//       its filters and read whole as the report reads it, beside the same bound SQL read whole
//       through the bare Qt driver (goal: at most 1.2x); PostgreSQL's plans of the month's; and
//       each beside a hand-written floor of the same rows straight from the tables, checked row
//       for row first (the services per day: the engine's own series of days, the orders opened
//       or buried counted in one pass).
//   (b) the analytic and synthetic reports of a month and a year: the preview's first page beside
//       the same rows read bare (goal: 1.5x), and the process's peak memory, which must not grow
//       from the month to the year (the engine spools its pages); each month's report written
//       to a PDF, with its time and peak memory.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/FalecidosDeBench.h"
#include "bench/PlanosDosContratos.h"
#include "bench/RelatorioDeBench.h"
#include "core/services/MaskedEdit.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "reports_orders/screens/ufrmImpFalecidosServicoDiario.h"
#include "reports_orders/screens/ufrmImpFalecidosSintetico.h"
#include "reports_orders/screens/ufrmImpRelatorioFalecidosAnalitico.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

using namespace exq;
using namespace exq::db;

namespace {

// Used for the timed statements, the hand-written floors and the previews alike, so their figures
// rest on the same number of runs.
constexpr int kRepeats = 3;

// The dates are text as typed on the screens, both days included; dias turns them into the
// half-open range used by the hand-written SQL.
struct Periodo {
    const char* rotulo;
    const char* inicio;
    const char* fim;
};
// The month must stay first, because the end of run takes kPeriodos[0] for the day list's PDF. The
// label "month" is also compared by mede and previa to decide when to print a plan or write a PDF.
const Periodo kPeriodos[] = {{"month", "01/06/2020", "30/06/2020"}, {"year", "01/01/2020", "31/12/2020"}};

// One statement built by its screen, timed beside its floor; PostgreSQL's plan for a month.
void mede(const char* engine, Connection& c, const QString& nome, const Periodo& p,
          const std::function<reports::ComandoSql()>& monta)
{
    int linhas = 0;
    // Filled by the first function and read by the second and by the plan below, so the first must
    // run before the others.
    reports::ComandoSql comando;
    const auto [ours, bare] = bench::compare(
        [&] {
            // The statement is built anew on each run, inside the timed part, so our side includes
            // the cost of building it.
            comando = monta();
            linhas = bench::leTudo(c, comando);
        },
        [&] {
            const reports::ComandoSql aberto = comando.expandido();
            // Puts the command's own plan setting on the connection before the bare read, so that
            // the comparison is not between two different settings.
            c.usePlan(comando.plano);
            bench::bareRows(c, aberto.sql, aberto.params, true);
        },
        kRepeats);
    // The text is made inside the call because the pointer from qPrintable is valid only until the
    // end of the full expression.
    bench::report(engine, qPrintable(QStringLiteral("%1, %2 (%3 rows)").arg(nome, QLatin1String(p.rotulo)).arg(linhas)),
                  ours, bare);
    // One period is enough for the plan, and SQLite is left out because the plans wanted are
    // PostgreSQL's.
    if (QLatin1String(p.rotulo) == QLatin1String("month") && c.engine() == Engine::Postgres) {
        std::printf("%-10s   plan of %s:\n", engine, qPrintable(nome));
        const reports::ComandoSql aberto = comando.expandido();
        bench::printPlan(c, aberto.sql, aberto.params);
    }
}

// The parameters for the hand-written SQL: :de is the first day and :ate the day after the last.
// The year gives 01/01/2020 and 01/01/2021, so the test dtOS < :ate still takes in the late hours
// of 31/12.
SqlParams dias(const Periodo& p)
{
    return {{":de", QDate::fromString(QString::fromLatin1(p.inicio), QStringLiteral("dd/MM/yyyy"))},
            {":ate", QDate::fromString(QString::fromLatin1(p.fim), QStringLiteral("dd/MM/yyyy")).addDays(1)}};
}

// A month's number as the services per day abbreviate it.
QString abreviatura(const QString& mes)
{
    // Takes an SQL expression, not a value, and puts it in the CASE. The expression must be a
    // whole number: 6 gives 'Jun', and anything outside 1 to 12 gives null, as there is no ELSE.
    return QStringLiteral("CASE %1 WHEN 1 THEN 'Jan' WHEN 2 THEN 'Fev' WHEN 3 THEN 'Mar' WHEN 4 THEN 'Abr' WHEN 5 THEN "
                          "'Mai' WHEN 6 THEN 'Jun' WHEN 7 THEN 'Jul' WHEN 8 THEN 'Ago' WHEN 9 THEN 'Set' WHEN 10 THEN "
                          "'Out' WHEN 11 THEN 'Nov' WHEN 12 THEN 'Dez' END")
        .arg(mes);
}

// The services per day by hand: the period's days made by the engine's own series, the orders
// of each day counted, and the orders opened or buried each day counted in one pass (a burial
// counts unless its order was opened that same day in the period).
QString porDiaAMao(Connection& c)
{
    const Dialect& d = c.dialect();
    const bool pg = c.engine() == Engine::Postgres;
    // Both forms yield one row per day, as text like 2020-06-01. PostgreSQL counts from :de to
    // :ultimo with both ends included. SQLite counts n from 0 to :dias, the distance between the
    // two ends: 29 for June, so 30 rows. The WHERE on its first row yields no days at all when
    // :dias is negative.
    const QString datas = pg ? QStringLiteral("Datas AS (SELECT to_char(g.d, 'YYYY-MM-DD') AS dia FROM generate_series("
                                              "CAST(:de AS TIMESTAMP), CAST(:ultimo AS TIMESTAMP), INTERVAL '1 day') "
                                              "AS g (d))")
                             : QStringLiteral("Dias (n) AS (SELECT 0 WHERE 0 <= :dias UNION ALL SELECT n + 1 FROM Dias "
                                              "WHERE n < :dias),\n"
                                              "Datas AS (SELECT date(:de, '+' || n || ' days') AS dia FROM Dias)");
    // The day expressions have to give the same year-month-day text as Datas, because the counts
    // are joined to the days by comparing these texts.
    const QString dia = d.dayText(QStringLiteral("OS.dtOS"));
    const QString enterro = d.dayText(QStringLiteral("OS.dtSepultamento"));
    // Adds no column, but leaves out orders lacking either branch. It is inserted in all three
    // reads of funOS so that they agree on which orders count.
    const QString lugares = QStringLiteral("JOIN tbgFilial FC ON FC.idFilial = OS.idFilialCadastro\n"
                                           "JOIN tbgFilial FD ON FD.idFilial = OS.idFilialDestino\n");
    // Q counts the orders opened on each day; A also counts burials. An order opened and buried on
    // 10 June counts once in A; buried on 12 June instead, it counts on both days; opened on 31
    // May and buried on 1 June, it counts once, on 1 June. An order with no burial date fails the
    // range test. The left joins from Datas keep days with no orders, shown as 0 by COALESCE. The
    // year, month and day are cut from the text at positions 1, 6 and 9.
    return QStringLiteral("WITH %1%2,\n"
                          "Q AS (SELECT %3 AS dia, COUNT(*) AS qtd FROM funOS OS\n"
                          "      JOIN tbgPessoaFisica PF ON PF.idPessoa = OS.idPessoaFalecida\n"
                          "      JOIN tbgPessoa P ON P.idPessoa = OS.idPessoaFalecida\n"
                          "%5"
                          "      WHERE OS.dtOS >= :de AND OS.dtOS < :ate GROUP BY %3),\n"
                          "A AS (SELECT U.dia, COUNT(*) AS qtd FROM (\n"
                          "        SELECT %3 AS dia FROM funOS OS\n"
                          "%5"
                          "        WHERE OS.dtOS >= :de AND OS.dtOS < :ate\n"
                          "        UNION ALL\n"
                          "        SELECT %4 FROM funOS OS\n"
                          "%5"
                          "        WHERE OS.dtSepultamento >= :de AND OS.dtSepultamento < :ate\n"
                          "          AND NOT (OS.dtOS >= :de AND OS.dtOS < :ate AND %3 = %4)) U\n"
                          "      GROUP BY U.dia)\n"
                          "SELECT COALESCE(Q.qtd, 0) AS qtdServico, CAST(SUBSTR(D.dia, 6, 2) AS INTEGER) AS mes,\n"
                          "       %6 AS cdMes, CAST(SUBSTR(D.dia, 9, 2) AS INTEGER) AS dia,\n"
                          "       COALESCE(A.qtd, 0) AS qtdServicoAcumulado, CAST(SUBSTR(D.dia, 1, 4) AS INTEGER) AS "
                          "ano\n"
                          "FROM Datas D\n"
                          "LEFT JOIN Q ON Q.dia = D.dia\n"
                          "LEFT JOIN A ON A.dia = D.dia\n"
                          "ORDER BY D.dia")
        .arg(pg ? QString() : QStringLiteral("RECURSIVE "), datas, dia, enterro, lugares,
             abreviatura(QStringLiteral("CAST(SUBSTR(D.dia, 6, 2) AS INTEGER)")));
}

// The services by month by hand: the period's orders counted per month's text.
QString porMesAMao(Connection& c)
{
    // The first seven characters, such as 2020-06, serve as the group's key. Having the year
    // first, they also sort in time order as plain text.
    const QString mes = QStringLiteral("SUBSTR(%1, 1, 7)").arg(c.dialect().dayText(QStringLiteral("OS.dtOS")));
    // Counts in the inner query and formats the month outside it, so the abbreviation is worked
    // out once per month rather than once per order. Unlike the services per day, a month without
    // orders gives no row.
    return QStringLiteral("SELECT G.qtdServico, %1 AS cdMes, CAST(SUBSTR(G.anoMes, 6, 2) AS INTEGER) AS mes,\n"
                          "       CAST(SUBSTR(G.anoMes, 1, 4) AS INTEGER) AS ano\n"
                          "FROM (SELECT %2 AS anoMes, COUNT(*) AS qtdServico FROM funOS OS\n"
                          "      JOIN tbgPessoaFisica PF ON PF.idPessoa = OS.idPessoaFalecida\n"
                          "      JOIN tbgPessoa P ON P.idPessoa = OS.idPessoaFalecida\n"
                          "      JOIN tbgFilial FC ON FC.idFilial = OS.idFilialCadastro\n"
                          "      JOIN tbgFilial FD ON FD.idFilial = OS.idFilialDestino\n"
                          "      WHERE OS.dtOS >= :de AND OS.dtOS < :ate GROUP BY %2) G\n"
                          "ORDER BY G.anoMes")
        .arg(abreviatura(QStringLiteral("CAST(SUBSTR(G.anoMes, 6, 2) AS INTEGER)")), mes);
}

// The report's first page in the preview, beside its statements read bare; the peak memory.
void previa(const char* engine, Connection& c, const QString& nome, const Periodo& p, const QString& modelo,
            const QList<std::pair<QString, reports::ComandoSql>>& consultas, const QStringList& variaveis)
{
    // Reset here and read right after the loop, so the figure belongs to the previews and not to
    // earlier statements or to the bare reads that follow.
    bench::zeraPico();
    // Higher than any real time, so the first run replaces it. The loop keeps the fastest run, in
    // milliseconds.
    double nossa = 1e300;
    int paginas = 0;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        // A new report on each run, so nothing prepared by one run makes the next one look faster.
        report::Report r;
        for (const auto& [dataset, comando] : consultas)
            r.bindQuery(dataset, c, comando.sql, comando.params);
        bench::carrega(r, modelo);
        for (const QString& v : variaveis)
            r.setVariable(v, report::Report::quoted(QStringLiteral("bench")));
        // Declared after the report it shows, so it is destroyed before it.
        report::ReportPreview preview(r);
        preview.show();
        // show() leaves the painting to the event loop, which is not running here. Without this
        // call the timer could stop before the first page had been drawn.
        QApplication::processEvents();
        paginas = preview.pageCount();
        nossa = std::min(nossa, timer.nsecsElapsed() / 1e6);
    }
    // Must be read before the bare reads below, or their memory would be mixed into the figure for
    // the previews.
    const long pico = bench::picoKb();
    // Reads all the rows of the report's statements one after another, with no report built from
    // them. The preview is judged against this time.
    const double piso = bench::best(
        [&] {
            for (const auto& [dataset, comando] : consultas) {
                const reports::ComandoSql aberto = comando.expandido();
                bench::bareRows(c, aberto.sql, aberto.params, true);
            }
        },
        kRepeats);
    bench::report(
        engine, qPrintable(QStringLiteral("%1 preview, %2 (%3 pages)").arg(nome, QLatin1String(p.rotulo)).arg(paginas)),
        nossa, piso, "its statements read bare");
    std::printf("%-10s   peak memory during the %s previews: %ld kB\n", engine, p.rotulo, pico);
    // The PDF is written for the month alone, from a report built anew, so it does not profit from
    // the pages the previews prepared.
    if (QLatin1String(p.rotulo) == QLatin1String("month")) {
        report::Report r;
        for (const auto& [dataset, comando] : consultas)
            r.bindQuery(dataset, c, comando.sql, comando.params);
        bench::carrega(r, modelo);
        for (const QString& v : variaveis)
            r.setVariable(v, report::Report::quoted(QStringLiteral("bench")));
        QTemporaryDir pasta;
        // Reset again once the report is bound and loaded, so that this peak covers the export and
        // not the previews before it.
        bench::zeraPico();
        QElapsedTimer timer;
        timer.start();
        r.exportTo(report::ExportFormat::Pdf, pasta.filePath(QStringLiteral("relatorio.pdf")));
        std::printf("%-10s   %s of a month to PDF: %.2f s, peak memory %ld kB\n", engine, qPrintable(nome),
                    timer.nsecsElapsed() / 1e9, bench::picoKb());
    }
}

// Runs in three parts for one engine: times every statement of the three screens for both periods,
// then previews the analytic and synthetic reports, and last writes the services per day to a PDF.
void run(const char* engine, const ConnectionSettings& settings)
{
    using namespace bench::falecidos;
    // Opens the program's shared connection on the benchmark base, so this has to come before the
    // screens are created.
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens);
    Connection& c = DM->ADOConnection1;
    // Adds the contracts' plans and the columns these reports read, so no statement of the screens
    // may run before it.
    bench::PlanosDosContratos(c).Preenche();

    TfrmImpRelatorioFalecidosAnalitico analitico;
    analitico.show();
    TfrmImpFalecidosSintetico sintetico;
    sintetico.show();
    TfrmImpServicoDiario diario;
    diario.show();
    // Set once, before the loop, and kept for everything built from this screen. The hand-written
    // counts put no condition on the kind of order, which goes with having both boxes ticked.
    diario.chkMembrosOS->setChecked(true);
    diario.chkOSConvencional->setChecked(true);

    for (const Periodo& p : kPeriodos) {
        // The three screens always get the same period, as their results are compared with SQL
        // bound to that one period.
        for (exq::MaskedEdit* campo : {analitico.medtDtIni, sintetico.medtDtIni, diario.EdtDtIni})
            campo->setTexto(QString::fromLatin1(p.inicio));
        for (exq::MaskedEdit* campo : {analitico.medtDtFim, sintetico.medtDtFim, diario.EdtDtFim})
            campo->setTexto(QString::fromLatin1(p.fim));
        // The builders below take no arguments and work from what was collected here, so this must
        // follow each change of the dates.
        analitico.ColetaFiltros();
        sintetico.ColetaFiltros();
        diario.ColetaFiltros();
        // Passed as a function so that mede can build the statement again on each run. The filters
        // were read above and are not part of the time.
        mede(engine, c, QStringLiteral("analytic list"), p, [&] { return analitico.MontaQRY(); });
        mede(engine, c, QStringLiteral("analytic by type and plan"), p, [&] { return analitico.MontaQryResumo(); });
        mede(engine, c, QStringLiteral("analytic by user's branch"), p,
             [&] { return analitico.MontaQryResumoFilial(); });
        mede(engine, c, QStringLiteral("analytic by plan"), p, [&] { return analitico.MontaQryResumoPlano(); });
        mede(engine, c, QStringLiteral("synthetic list"), p, [&] { return sintetico.MontaRelatorio(); });
        mede(engine, c, QStringLiteral("synthetic sums by type and plan"), p, [&] { return sintetico.MontaResumo(); });
        mede(engine, c, QStringLiteral("synthetic sums by plan"), p, [&] { return sintetico.MontaResumo2(); });
        const QString quando = QString::fromLatin1(p.rotulo);
        // Here the command is built once, before the call, unlike in mede.
        bench::medeContraPiso(engine, QStringLiteral("analytic list, ") + quando, c, analitico.MontaQRY(),
                              analiticoAMao(), dias(p), kRepeats);
        // The ordering is appended by the caller. It ends with cdOS so that orders equal in
        // branch, type and plan still have a set order, which a check row for row needs.
        bench::medeContraPiso(engine, QStringLiteral("synthetic list, ") + quando, c, sintetico.MontaRelatorio(),
                              sinteticoAMao() + QStringLiteral("ORDER BY FC.nmFilial, T.nmTipoOS, dsServico, OS.cdOS"),
                              dias(p), kRepeats);
        // The two floors for the synthetic sums come from the same function and differ only in the
        // columns passed: type and plan here, plan alone in the next.
        bench::medeContraPiso(engine, QStringLiteral("synthetic sums by type and plan, ") + quando, c,
                              sintetico.MontaResumo(), somasAMao(QStringLiteral("X.nmTipoOS, X.dsServico")), dias(p),
                              kRepeats);
        bench::medeContraPiso(engine, QStringLiteral("synthetic sums by plan, ") + quando, c, sintetico.MontaResumo2(),
                              somasAMao(QStringLiteral("X.dsServico")), dias(p), kRepeats);
        // In SQL, joining text with a null gives null, so without COALESCE an order with no plan
        // would lose its type as well. With it, the text is the type followed by " - ".
        const QString tipoEServico = QStringLiteral("T.nmTipoOS || ' - ' || COALESCE(S.dsServico, '')");
        bench::medeContraPiso(engine, QStringLiteral("analytic by type and plan, ") + quando, c,
                              analitico.MontaQryResumo(),
                              resumoAnaliticoAMao(tipoEServico, {}, QStringLiteral("T.nmTipoOS, S.dsServico"),
                                                  QStringLiteral("T.nmTipoOS")),
                              dias(p), kRepeats);
        // The branch here is that of the user who registered the order, reached through
        // segUsuario, and not the order's own. It comes first in each list of columns, so the rows
        // are set apart by branch before type and plan.
        bench::medeContraPiso(
            engine, QStringLiteral("analytic by user's branch, ") + quando, c, analitico.MontaQryResumoFilial(),
            resumoAnaliticoAMao(QStringLiteral("FU.nmFilial, ") + tipoEServico,
                                QStringLiteral("JOIN segUsuario U ON U.idPessoa = OS.idUsuarioCadastro\n"
                                               "JOIN tbgFilial FU ON FU.idFilial = U.idFilial\n"),
                                QStringLiteral("FU.nmFilial, T.nmTipoOS, S.dsServico"),
                                QStringLiteral("FU.nmFilial, T.nmTipoOS")),
            dias(p), kRepeats);
        // Orders with no plan appear under a label of their own instead of a null.
        bench::medeContraPiso(engine, QStringLiteral("analytic by plan, ") + quando, c, analitico.MontaQryResumoPlano(),
                              resumoAnaliticoAMao(QStringLiteral("COALESCE(S.dsServico, 'Particular / Doação')"), {},
                                                  QStringLiteral("S.dsServico"), {}),
                              dias(p), kRepeats);
        mede(engine, c, QStringLiteral("services per day"), p, [&] { return diario.MontaRelatorio(); });
        mede(engine, c, QStringLiteral("services by month"), p, [&] { return diario.MontaRelatorioGrafico(); });
        // The floor per day needs two more parameters than the others. PostgreSQL's form uses
        // :ultimo and SQLite's uses :dias, and both are added whatever the engine.
        SqlParams doDiario = dias(p);
        const QDate ultimo = QDate::fromString(QString::fromLatin1(p.fim), QStringLiteral("dd/MM/yyyy"));
        doDiario.add(QStringLiteral(":ultimo"), ultimo);
        // The distance between the two ends, not the number of days: 29 for June and 365 for the
        // leap year 2020. The series starts at 0, so it makes one row more than this.
        doDiario.add(QStringLiteral(":dias"),
                     QDate::fromString(QString::fromLatin1(p.inicio), QStringLiteral("dd/MM/yyyy")).daysTo(ultimo));
        bench::medeContraPiso(engine, QStringLiteral("services per day, ") + quando, c, diario.MontaRelatorio(),
                              porDiaAMao(c), doDiario, kRepeats);
        // Takes the plain period, since this SQL has no series of days and so no use for the two
        // extra parameters.
        bench::medeContraPiso(engine, QStringLiteral("services by month, ") + quando, c, diario.MontaRelatorioGrafico(),
                              porMesAMao(c), dias(p), kRepeats);
    }
    // A second pass over the periods, after all statements have been timed. The fields hold the
    // year by now, so the dates are set and the filters read again. The screen of the services per
    // day has no preview here and keeps the year.
    for (const Periodo& p : kPeriodos) {
        for (exq::MaskedEdit* campo : {analitico.medtDtIni, sintetico.medtDtIni})
            campo->setTexto(QString::fromLatin1(p.inicio));
        for (exq::MaskedEdit* campo : {analitico.medtDtFim, sintetico.medtDtFim})
            campo->setTexto(QString::fromLatin1(p.fim));
        analitico.ColetaFiltros();
        sintetico.ColetaFiltros();
        // The commands are built before the call, so the preview's time does not include building
        // them. The first name of each pair is the dataset the statement is bound to, and the last
        // list holds the variables, which all receive the same filler text.
        previa(engine, c, QStringLiteral("analytic report"), p, QStringLiteral("FalecidosSintetico"),
               {{QStringLiteral("Relatorio"), analitico.MontaQRY()},
                {QStringLiteral("ResumoGeral"), analitico.MontaQryResumo()},
                {QStringLiteral("ResumoFilial"), analitico.MontaQryResumoFilial()},
                {QStringLiteral("ResumoPlano"), analitico.MontaQryResumoPlano()}},
               {QStringLiteral("Aplicacao"), QStringLiteral("Copyright"), QStringLiteral("Usuario"),
                QStringLiteral("Coordenador"), QStringLiteral("Filial"), QStringLiteral("Empresa"),
                QStringLiteral("Regional"), QStringLiteral("Religiao"), QStringLiteral("Periodo")});
        // Gets the same period and treatment as the analytic report, with its own template, three
        // statements instead of four, and its own list of variables.
        previa(engine, c, QStringLiteral("synthetic report"), p, QStringLiteral("FalecidosSinteticoFilial"),
               {{QStringLiteral("Relatorio"), sintetico.MontaRelatorio()},
                {QStringLiteral("Resumo"), sintetico.MontaResumo()},
                {QStringLiteral("Resumo2"), sintetico.MontaResumo2()}},
               {QStringLiteral("OcultarValorAdicional"), QStringLiteral("Aplicacao"), QStringLiteral("Copyright"),
                QStringLiteral("Usuario"), QStringLiteral("Coordenador"), QStringLiteral("Filial"),
                QStringLiteral("Regional"), QStringLiteral("Empresa"), QStringLiteral("Periodo")});
    }
    // The day list's month to PDF.
    diario.EdtDtIni->setTexto(QString::fromLatin1(kPeriodos[0].inicio));
    // This screen still holds the year from the first loop, so its dates go back to the month and
    // the filters are read once more.
    diario.EdtDtFim->setTexto(QString::fromLatin1(kPeriodos[0].fim));
    diario.ColetaFiltros();
    {
        report::Report r;
        // This local hides the function dias until the end of the block, so the function cannot be
        // called in here.
        const reports::ComandoSql dias = diario.MontaRelatorio();
        r.bindQuery(QStringLiteral("Servicos"), c, dias.sql, dias.params);
        const reports::ComandoSql grafico = diario.MontaRelatorioGrafico();
        r.bindQuery(QStringLiteral("ServicosGrafico"), c, grafico.sql, grafico.params);
        bench::carrega(r, QStringLiteral("ServicoDiario"));
        for (const char* v : {"Aplicacao", "Copyright", "Usuario", "Coordenador", "Empresa", "Regional", "Periodo"})
            r.setVariable(QString::fromLatin1(v), report::Report::quoted(QStringLiteral("bench")));
        QTemporaryDir pasta;
        // Placed after the binding and loading, as in previa, so that the two PDF figures can be
        // compared.
        bench::zeraPico();
        QElapsedTimer timer;
        timer.start();
        r.exportTo(report::ExportFormat::Pdf, pasta.filePath(QStringLiteral("servicos.pdf")));
        std::printf("%-10s   services per day of a month to PDF: %.2f s, peak memory %ld kB\n", engine,
                    timer.nsecsElapsed() / 1e9, bench::picoKb());
    }
    // Closes without deleting any rows here, unlike the deceased list's benchmark, which empties
    // its tables first.
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    // The exit code is whatever runOnEngines returns; run is its callback and receives the
    // engine's name and the connection settings.
    return bench::runOnEngines(argc, argv, run);
}
