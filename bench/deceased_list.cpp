// The deceased list over 1,000,000 service orders (about three years, one to
// three service lines each), on SQLite and (when EXQ_TEST_PG names a server, as
// scripts/bench.sh sets it) on PostgreSQL:
//   (a) its two statements for one day, one month and one year, built by the
//   screen from its
//       filters and read whole as the report reads them, beside the same bound
//       SQL read whole through the bare Qt driver (goal: at most 1.2x, served
//       by the index on the order date); PostgreSQL's plan of the month's list;
//   (b) the month's report prepared and written to a PDF, with its time and the
//   process's peak
//       memory before and after.
#include "bench/BenchSupport.h"
#include "bench/RelatorioDeBench.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/report/Report.h"
#include "reports_orders/screens/ufrmImpFalecidos.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace exq;
using namespace exq::db;

namespace {

// Set at start-up by a function call, so it cannot be constexpr. Code that needs the number of
// orders must use this constant rather than the literal.
const int kOrders = bench::escalado(1000000);
// The references that fill computes with 1 + i % kBranches run from 1 to 100, so they find their
// branch only if the generated branch keys start at 1.
constexpr int kBranches = 100;
constexpr int kServices = 20;
constexpr int kRepeats = 3;
// The orders spread over three years from 01/01/2022, one every ~95 seconds.
const qint64 kSecondsApart = 3LL * 365 * 86400 / kOrders;

// Builds the text of a query that yields one column i from 1 to last, for use as a subquery in
// fill's inserts. For last = 5 the recursive form starts at 1 and adds 2 to 5, stopping because 5
// < 5 fails. It yields the row 1 even for last = 0, where generate_series yields none, so last
// must be at least 1.
QString numbers(const Connection& c, qint64 last)
{
    return c.engine() == Engine::Postgres ? QStringLiteral("SELECT i FROM generate_series(1, %1) AS g (i)").arg(last)
                                          : QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL "
                                                           "SELECT i + 1 FROM n WHERE i < %1) "
                                                           "SELECT i FROM n")
                                                .arg(last);
}

// The instant of order i, as a timestamp expression.
QString orderInstant(const Connection& c)
{
    // With 1,000,000 orders the integer division gives 94 seconds, so order 1 falls at 00:01:34 on
    // 01/01/2022 and the last one in late December 2024. SQLite gets text with the year first and
    // fixed widths, which compares in the same order as time and so works with the range on dtOS.
    return c.engine() == Engine::Postgres ? QStringLiteral("TIMESTAMP '2022-01-01 00:00:00' + (i * %1) * "
                                                           "INTERVAL '1 second'")
                                                .arg(kSecondsApart)
                                          : QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', '2022-01-01 "
                                                           "00:00:00', (i * %1) || ' seconds')")
                                                .arg(kSecondsApart);
}

// Fills the parent tables before the orders, and the orders before their service lines, because
// each later insert refers to keys made by the earlier ones. It expects empty to have run first.
void fill(Connection& c)
{
    // Runs through the inserts, the commit and the gathering of statistics, so the printed time is
    // that of the whole preparation.
    QElapsedTimer timer;
    timer.start();
    // One transaction holds all the inserts; without it each statement would commit by itself.
    Transaction tx(c);
    // The fixed prefix in the name is what empty later matches to find these rows, so the two must
    // change together. The same holds for the services, religions, types and persons below.
    c.exec(QStringLiteral("INSERT INTO tbgFilial (nmFilial, flFilialPrestadoraServico) "
                          "SELECT 'FILIAL ' || CAST(i AS VARCHAR(10)), i % 2 FROM (%1) N")
               .arg(numbers(c, kBranches)));
    c.exec(QStringLiteral("INSERT INTO funServicoPrestado (nmServicoPrestado) "
                          "SELECT 'SERVIÇO ' || CAST(i AS VARCHAR(10)) FROM (%1) N")
               .arg(numbers(c, kServices)));
    // Ten rows, to match the idPessoa % 10 from which the persons' religion is computed.
    c.exec(QStringLiteral("INSERT INTO TbgReligiao (nmReligiao) SELECT 'RELIGIÃO "
                          "' || CAST(i AS VARCHAR(10)) "
                          "FROM (%1) N")
               .arg(numbers(c, 10)));
    // Five rows, to match the 1 + i % 5 that gives each order its type.
    c.exec(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS) SELECT 'TIPO ' || "
                          "CAST(i AS VARCHAR(10)) FROM (%1) N")
               .arg(numbers(c, 5)));
    // One deceased person per order, with a religion on nine of ten.
    c.exec(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa) SELECT 'FALECIDO ' "
                          "|| CAST(i AS VARCHAR(10)) FROM (%1) N")
               .arg(numbers(c, kOrders)));
    // Person 10 gets no religion and person 23 gets 1 + 3 = 4, so the religions in use are 2 to
    // 10. The select has no filter on the name: it adds a row for each person in the table, not
    // just those inserted above.
    c.exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, idReligiao, dtNascimento) "
                          "SELECT idPessoa, CASE WHEN idPessoa % 10 = 0 THEN NULL ELSE 1 + "
                          "idPessoa % 10 END, "
                          "'1950-05-17' FROM tbgPessoa"));
    // Order 123 gets registering branch 1 + 23 = 24, destination 1 + 861 % 100 = 62, type 4 and
    // the telephone flag 1. Since 7 and 100 share no factor, the destinations still reach all the
    // branches. The person is i itself, which relies on the person keys starting at 1. The space
    // in "% 5" keeps QString::arg from reading the modulo as a place marker.
    c.exec(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idStatusOS, "
                          "idPessoaFalecida, idFilialCadastro, "
                          "idFilialDestino, idTipoOS, idUsuarioCadastro, "
                          "flAtendimentoPorTelefone, flOSDeMembro) "
                          "SELECT i, %1, 1, i, 1 + i % %2, 1 + (i * 7) % %2, 1 + "
                          "i % 5, 1, i % 2, 0 FROM (%3) N")
               .arg(orderInstant(c))
               .arg(kBranches)
               .arg(numbers(c, kOrders)));
    // One to three service lines per order.
    for (int line = 0; line < 3; ++line)
        c.exec(QStringLiteral("INSERT INTO funServicoPrestadoOS (idOS, "
                              "idServicoPrestado, idFilialPrestadora) "
                              "SELECT idOS, 1 + (idOS + %1) % %2, 1 + (idOS + %1) "
                              "% %3 FROM funOS "
                              "WHERE idOS % 3 >= %1")
                   .arg(line)
                   .arg(kServices)
                   .arg(kBranches));
    tx.commit();
    // Must follow the commit, as PostgreSQL refuses VACUUM inside a transaction. Both commands
    // gather the statistics the planner uses to choose its indexes; without them the timings could
    // reflect a plan made blind to the new rows.
    c.exec(c.engine() == Engine::Postgres ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    // The filter idOS % 3 >= line gives order 6 one service line, order 7 two and order 8 three,
    // so the count printed here should be about twice the number of orders.
    std::printf("%-10s filled %d orders, %lld service lines: %.1f s\n",
                c.engine() == Engine::Postgres ? "PostgreSQL" : "SQLite", kOrders,
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM funServicoPrestadoOS")).toLongLong(),
                timer.nsecsElapsed() / 1e9);
}

// Leaves the shared benchmark database as it found it.
void empty(Connection& c)
{
    // The deletes go from the dependent tables to the ones they refer to, the reverse of fill, and
    // take effect together at the commit.
    Transaction tx(c);
    // This table and funOS are cleared whole, with no filter, so the benchmark database must hold
    // no orders worth keeping.
    c.exec(QStringLiteral("DELETE FROM funServicoPrestadoOS"));
    c.exec(QStringLiteral("DELETE FROM funOS"));
    // Has to run before the persons are deleted, because it finds its rows through their names.
    c.exec(QStringLiteral("DELETE FROM tbgPessoaFisica WHERE idPessoa IN "
                          "(SELECT idPessoa FROM tbgPessoa WHERE nmPessoa LIKE 'FALECIDO %')"));
    // Matches by prefix, so a person from elsewhere whose name starts the same way would go too.
    c.exec(QStringLiteral("DELETE FROM tbgPessoa WHERE nmPessoa LIKE 'FALECIDO %'"));
    c.exec(QStringLiteral("DELETE FROM funServicoPrestado WHERE "
                          "nmServicoPrestado LIKE 'SERVIÇO %'"));
    c.exec(QStringLiteral("DELETE FROM TbgReligiao WHERE nmReligiao LIKE 'RELIGIÃO %'"));
    c.exec(QStringLiteral("DELETE FROM funTipoOS WHERE nmTipoOS LIKE 'TIPO %'"));
    c.exec(QStringLiteral("DELETE FROM tbgFilial WHERE nmFilial LIKE 'FILIAL %'"));
    tx.commit();
}

// Every column of every row, as the report reads them.
int readAll(Query& q)
{
    // Walks the result once and returns the number of rows, 0 for an empty result. The values are
    // fetched and dropped: the cost of fetching them is what is being measured.
    int rows = 0;
    const int columns = q.columnCount();
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
            q.value(i);
        ++rows;
    }
    return rows;
}

// The floor: the same SQL text and values through the bare driver, every column
// read.
int bareAll(Connection& c, const reports::ComandoSql& comando)
{
    // The bare driver gets the expanded text and parameters, while Query in run is given the
    // command's own.
    const reports::ComandoSql plain = comando.expandido();
    QSqlQuery q(c.database());
    // Qt wants this set before the query is prepared or run. It spares the driver from keeping
    // rows already passed, which this single pass does not need.
    q.setForwardOnly(true);
    q.prepare(plain.sql);
    // Binds by name, so the order of the parameters in the list does not matter.
    for (const auto& [name, value] : plain.params.items())
        q.bindValue(name, toBindable(value));
    // A failure is printed and the function goes on: next() then returns false and the result is
    // 0. When this message appears, the bare time printed after it is not that of a full read.
    if (!q.exec())
        std::printf("bare query failed: %s\n", qPrintable(errorText(q)));
    int rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
            q.value(i);
        ++rows;
    }
    return rows;
}

// The highest resident memory of the process so far, which Linux gives in kilobytes. It never
// falls during the process's life, so two readings show growth only when the work between them
// passes every earlier peak.
long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The list by hand: the period's orders with the required joins first, then each order's
// service lines and the optional names by key, straight from the tables.
QString listaAMao()
{
    // Qtd is 1 on the last row of each order and 0 on the others, so adding it up counts orders,
    // not service lines: an order with three lines gives 0, 0, 1. LEAD looks at the next row's
    // cdOS and takes 0 after the last row. Its window must keep the same order as the final ORDER
    // BY, or the 1 would land on another row. An order without service lines still gives one row,
    // with the registering branch in place of the provider.
    return QStringLiteral(
        "SELECT OS.cdOS, P.nmPessoa AS nmFalecido, COALESCE(FC.nmFilial, FP.nmFilial) AS nmFilialPrestadora,\n"
        "       FD.nmFilial AS nmFilialRecebedora, PF.dtNascimento, PF.dtFalecimento,\n"
        "       COALESCE(SP.nmServicoPrestado, 'SEM SERVIÇO INFORMADO') AS nmServicoPrestado,\n"
        "       C.cdContrato, T.nmTipoOS, R.nmReligiao, U.nmPessoa AS UsuarioCadastro,\n"
        "       CASE WHEN LEAD(OS.cdOS, 1, 0) OVER (ORDER BY OS.cdOS, SP.nmServicoPrestado,"
        " SPO.idServicoPrestadoOS) = OS.cdOS THEN 0 ELSE 1 END AS Qtd,\n"
        "       CASE OS.flAtendimentoPorTelefone WHEN 0 THEN 'Presencial' WHEN 1 THEN 'Por Telefone' ELSE '' END"
        " AS dsTipoAtendimento,\n"
        "       OS.flAtendimentoPorTelefone\n"
        "FROM funOS OS\n"
        "JOIN tbgPessoa P ON P.idPessoa = OS.idPessoaFalecida\n"
        "JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa\n"
        "JOIN tbgFilial FD ON FD.idFilial = OS.idFilialDestino\n"
        "JOIN tbgFilial FP ON FP.idFilial = OS.idFilialCadastro\n"
        "JOIN funTipoOS T ON T.idTipoOS = OS.idTipoOS\n"
        "LEFT JOIN funServicoPrestadoOS SPO ON SPO.idOS = OS.idOS\n"
        "LEFT JOIN funServicoPrestado SP ON SP.idServicoPrestado = SPO.idServicoPrestado\n"
        "LEFT JOIN tbgFilial FC ON FC.idFilial = SPO.idFilialPrestadora\n"
        "LEFT JOIN cntContrato C ON C.idContrato = OS.idContrato\n"
        "LEFT JOIN tbgPessoa U ON U.idPessoa = OS.idUsuarioCadastro\n"
        "LEFT JOIN TbgReligiao R ON R.idReligiao = PF.idReligiao\n"
        "WHERE OS.dtOS >= :de AND OS.dtOS < :ate\n"
        "ORDER BY OS.cdOS, SP.nmServicoPrestado, SPO.idServicoPrestadoOS");
}

// Service lines per service by hand: the period's orders' lines with a provider branch, grouped.
QString resumoAMao()
{
    // The joins to the person, the destination branch and the type add no column; they leave out
    // orders that lack one of these, as the list's required joins do. Lines whose service is not
    // found fall together into one group with a null name. Grouping is by name, so two services
    // with the same name would be added up as one.
    return QStringLiteral("SELECT SP.nmServicoPrestado, COUNT(*) AS Qtd\n"
                          "FROM funOS OS\n"
                          "JOIN funServicoPrestadoOS SPO ON SPO.idOS = OS.idOS\n"
                          "JOIN tbgFilial FC ON FC.idFilial = SPO.idFilialPrestadora\n"
                          "LEFT JOIN funServicoPrestado SP ON SP.idServicoPrestado = SPO.idServicoPrestado\n"
                          "JOIN tbgPessoa P ON P.idPessoa = OS.idPessoaFalecida\n"
                          "JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa\n"
                          "JOIN tbgFilial FD ON FD.idFilial = OS.idFilialDestino\n"
                          "JOIN funTipoOS T ON T.idTipoOS = OS.idTipoOS\n"
                          "WHERE OS.dtOS >= :de AND OS.dtOS < :ate\n"
                          "GROUP BY SP.nmServicoPrestado\n"
                          "ORDER BY SP.nmServicoPrestado");
}

// Does the whole benchmark for one engine: prepares the data, times the statements of the three
// periods, writes the month's PDF and clears the data again.
void run(const char* engine, const ConnectionSettings& settings)
{
    // Opens the program's shared connection rather than one of its own, and every step below works
    // through it.
    DM->ADOConnection1.open(settings);
    // Comes before empty, whose deletes need the tables to exist.
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    // Clears what an interrupted run may have left, since fill would otherwise add a second set of
    // rows.
    empty(c);
    fill(c);

    TfrmImpFalecidos tela;
    tela.show();
    struct Periodo {
        const char* rotulo;
        const char* inicio;
        const char* fim;
    };
    // Dates as typed on the screen, with the last day included. At 94 seconds apart the day holds
    // about 919 orders, the month about 27,600 and the year about 335,500, all well inside the
    // span that fill covers.
    const Periodo periodos[] = {
        {"day", "15/06/2023", "15/06/2023"},
        {"month", "01/06/2023", "30/06/2023"},
        {"year", "01/01/2023", "31/12/2023"},
    };
    for (const Periodo& p : periodos) {
        tela.EdtDtIni->setTexto(QString::fromLatin1(p.inicio));
        tela.EdtDtFim->setTexto(QString::fromLatin1(p.fim));
        // The first pass times the list, the second the summary per service.
        for (const bool resumo : {false, true}) {
            int linhas = 0;
            // Shared by the two functions below: the first builds the command and the second reads
            // it, so the first must have run before the second.
            reports::ComandoSql comando;
            const auto [ours, bare] = bench::compare(
                [&] {
                    // Reading the filters and building the SQL are inside the timed part, so our
                    // side carries their cost as well as that of the query.
                    tela.ColetaFiltros();
                    comando = resumo ? tela.MontaResumoServico() : tela.MontaRelatorio();
                    Query q(c, comando.sql, comando.params);
                    linhas = readAll(q);
                },
                [&] { bareAll(c, comando); }, kRepeats);
            // Held in a named variable so that the bytes behind constData() outlive the call to
            // report.
            const QByteArray what =
                QStringLiteral("%1 %2 (%3 rows)")
                    .arg(QString::fromLatin1(resumo ? "summary" : "list"), QString::fromLatin1(p.rotulo))
                    .arg(linhas)
                    .toUtf8();
            bench::report(engine, what.constData(), ours, bare);
            // Wrapping the label in QByteArray compares its characters; two plain pointers would
            // compare addresses.
            if (c.engine() == Engine::Postgres && !resumo && QByteArray(p.rotulo) == "month")
                bench::printPlan(c, comando.expandido().sql, comando.expandido().params);
            const QDate de = QDate::fromString(QString::fromLatin1(p.inicio), QStringLiteral("dd/MM/yyyy"));
            // The day after the last one, since the hand-written SQL uses dtOS < :ate. For the
            // month this is 01/07/2023, which takes in all the hours of 30/06.
            const QDate ate = QDate::fromString(QString::fromLatin1(p.fim), QStringLiteral("dd/MM/yyyy")).addDays(1);
            // A second comparison of the same command, this time with the hand-written SQL instead
            // of its own text through the bare driver.
            bench::medeContraPiso(engine,
                                  QStringLiteral("%1 %2").arg(QString::fromLatin1(resumo ? "summary" : "list"),
                                                              QString::fromLatin1(p.rotulo)),
                                  c, comando, resumo ? resumoAMao() : listaAMao(), {{":de", de}, {":ate", ate}},
                                  kRepeats);
        }
    }

    // The month's report, prepared and written as the preview's export writes it.
    tela.EdtDtIni->setTexto(QStringLiteral("01/06/2023"));
    // The loop above left the year in the fields, so both dates are set back to June and the
    // filters are read again before the statements are built.
    tela.EdtDtFim->setTexto(QStringLiteral("30/06/2023"));
    tela.ColetaFiltros();
    report::Report relatorio;
    // The program's templates sit beside the program, one folder above the benchmarks.
    if (!relatorio.load(QStringLiteral("Falecidos.fr3")))
        relatorio.loadFile(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../Relatorios/Falecidos.xml")));
    // Each builder is called twice, once for the text and once for the parameters. The two halves
    // match as long as the filters do not change in between.
    relatorio.bindQuery(QStringLiteral("Relatorio"), c, tela.MontaRelatorio().sql, tela.MontaRelatorio().params);
    relatorio.bindQuery(QStringLiteral("Resumo"), c, tela.MontaResumoServico().sql, tela.MontaResumoServico().params);
    for (const char* nome : {"Aplicacao", "Copyright", "Usuario", "Filial", "Periodo"})
        relatorio.setVariable(QString::fromLatin1(nome), report::Report::quoted(QStringLiteral("bench")));
    // The folder and the PDF in it are removed when this object goes out of scope.
    QTemporaryDir pasta;
    // Includes the peak of all the reads above, the year's among them. If the export needs less
    // than that, the two figures printed come out equal.
    const long antes = peakKb();
    QElapsedTimer timer;
    // Started after the template is loaded and the queries are bound, so the time covers the
    // export call alone.
    timer.start();
    relatorio.exportTo(report::ExportFormat::Pdf, pasta.filePath(QStringLiteral("falecidos.pdf")));
    std::printf("%-10s month's report to PDF: %.1f s, peak memory %.0f MB (%.0f "
                "MB before)\n",
                engine, timer.nsecsElapsed() / 1e9, peakKb() / 1024.0, antes / 1024.0);
    empty(c);
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return exq::bench::runOnEngines(argc, argv, run);
}
