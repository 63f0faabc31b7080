// The ceremonialists' commissions and the management's share of the ceremonial result over the
// benchmark base's orders: 500,000 ceremonials with two ceremonialists each over 500 branches
// under 20 regionals (bench/CerimoniaisDeBench.h), one order in twenty with a sub-line holding
// its ceremonial's component and 25,000 more ceremonials of sales, on SQLite and (when EXQ_TEST_PG names a
// server, as scripts/bench.sh sets it) on PostgreSQL, for one month and one year:
//   (a) "Relatorio" with its three summaries, each statement built by the screen's functions and
//       read whole as the report reads it, beside a hand-written statement giving the same rows
//       the best practical way (the period's ceremonials first, each summary grouped straight
//       from the tables, the day written by the engine's own date format; checked row for row,
//       the benchmark fails when they differ) read bare (goal: at most 1.5x), with our statement
//       read bare beside them and PostgreSQL's plan of the month;
//   (b) the result share's statement read as the report reads it, beside a hand-written statement
//       giving the same rows (each kind of value by its own join, the sub-lines and sales among
//       them, grouped once per branch; checked row for row) read bare (goal: at most 1.5x), and
//       the time of the result as the report works it out;
//   (c) the preview's first page of the commissions beside the hand-written query of the same
//       rows read bare (goal: 1.5x), with the process's peak memory, which must not grow from
//       the month to the year.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/CerimoniaisDeBench.h"
#include "bench/RelatorioDeBench.h"
#include "commissions/ComissaoCerimonialista.h"
#include "commissions/ResultadoCerimonial.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <tuple>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRepeats = 3;

struct Periodo {
    const char* rotulo;
    QDate inicio;
    QDate fim;
};
const Periodo kPeriodos[] = {{"month", QDate(2020, 6, 1), QDate(2020, 6, 30)},
                             {"year", QDate(2020, 1, 1), QDate(2020, 12, 31)}};

db::SqlParams periodo(const Periodo& p)
{
    return {{QStringLiteral(":de"), QDateTime(p.inicio, QTime(0, 0))},
            {QStringLiteral(":ate"), QDateTime(p.fim.addDays(1), QTime(0, 0))}};
}

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens);
    Connection& c = DM->ADOConnection1;
    bench::PreencheCerimoniais(c, true);
    bench::AcrescentaSubLinhasEVendas(c, true);
    Local->dtServidor = QDateTime(QDate(2020, 6, 15), QTime(10, 0));

    for (const Periodo& p : kPeriodos) {
        const bool mes = QLatin1String(p.rotulo) == QLatin1String("month");
        const QString rotulo = QLatin1String(p.rotulo);
        const commissions::FiltroComissaoCerimonialista filtro{.inicio = p.inicio, .fim = p.fim};
        const Dialect& d = c.dialect();
        const std::tuple<const char*, reports::ComandoSql, QString> comandos[] = {
            {"commissions", commissions::ComandoComissaoCerimonialista(filtro), bench::DetalheCerimonialistasAMao(d)},
            {"per ceremonialist", commissions::ComandoResumoCerimonialista(filtro), bench::PorCerimonialistaAMao()},
            {"per component", commissions::ComandoResumoComponente(filtro), bench::PorComponenteCerimonialAMao()},
            {"per function", commissions::ComandoResumoFuncao(filtro), bench::PorFuncaoCerimonialAMao()},
        };
        for (const auto& [nome, comando, piso] : comandos) {
            bench::medeContraPiso(engine, QStringLiteral("%1, %2").arg(QLatin1String(nome), rotulo), c, comando, piso,
                                  periodo(p), kRepeats);
            if (mes && c.engine() == Engine::Postgres && QLatin1String(nome) == QLatin1String("commissions"))
                bench::printPlan(c, comando.sql, comando.params);
        }

        const commissions::FiltroResultadoCerimonial resultado{.inicio = p.inicio, .fim = p.fim};
        bench::medeContraPisos(
            engine, QStringLiteral("result share, ") + rotulo, c,
            commissions::ComandoResultadoCerimonial(resultado, c.engine()),
            {{QStringLiteral("each kind of value by its own join"), bench::ResultadoDosCerimoniaisAMao()},
             {QStringLiteral("each ceremonial's values by its keys"), bench::ResultadoDosCerimoniaisPorChaveAMao()}},
            periodo(p), kRepeats);
        bench::medeContraPisos(
            engine, QStringLiteral("result share, %1 (the other engine's statement)").arg(rotulo), c,
            commissions::ComandoResultadoCerimonial(resultado, bench::OutroMotor(c)),
            {{QStringLiteral("each kind of value by its own join"), bench::ResultadoDosCerimoniaisAMao()},
             {QStringLiteral("each ceremonial's values by its keys"), bench::ResultadoDosCerimoniaisPorChaveAMao()}},
            periodo(p), kRepeats);
        const double inteira = bench::best([&] { commissions::LeResultadoCerimonial(c, resultado); }, kRepeats);
        std::printf("%-10s   result share as the report works it out (premiums and shares): %.2f ms\n", engine,
                    inteira);
        if (mes && c.engine() == Engine::Postgres) {
            const reports::ComandoSql comando = commissions::ComandoResultadoCerimonial(resultado, c.engine());
            bench::printPlan(c, comando.sql, comando.params);
        }

        // The preview's first page, beside the hand-written query of the same rows.
        bench::zeraPico();
        double nossa = 1e300;
        int paginas = 0;
        for (int i = 0; i < kRepeats; ++i) {
            QElapsedTimer timer;
            timer.start();
            const reports::ComandoSql comando = commissions::ComandoComissaoCerimonialista(filtro);
            report::Report r;
            r.bindQuery(QStringLiteral("Relatorio"), c, comando.sql, comando.params);
            bench::carrega(r, QStringLiteral("ComissaoCerimonialistas"));
            for (int pagina : {2, 3, 4})
                r.hidePage(pagina);
            for (const char* v : {"Aplicacao", "Copyright", "Usuario", "Regional", "Filial", "Periodo"})
                r.setVariable(QString::fromLatin1(v), report::Report::quoted(QStringLiteral("bench")));
            report::ReportPreview preview(r);
            preview.show();
            QApplication::processEvents();
            paginas = preview.pageCount();
            nossa = std::min(nossa, timer.nsecsElapsed() / 1e6);
        }
        const long pico = bench::picoKb();
        const QString aMao = bench::DetalheCerimonialistasAMao(c.dialect());
        const double piso = bench::best([&] { bench::bareRows(c, aMao, periodo(p), true); }, kRepeats);
        bench::report(engine, qPrintable(QStringLiteral("commissions preview, %1 (%2 pages)").arg(rotulo).arg(paginas)),
                      nossa, piso, "the hand-written query of the same rows read bare");
        std::printf("%-10s   peak memory during the previews %ld kB\n", engine, pico);
    }
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
