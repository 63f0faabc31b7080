// The ceremonial team premiums over the benchmark base's orders: 500,000 ceremonials (one an
// order, its component on one line of the order; one order in twenty with a sub-line holding
// it) and 25,000 ceremonials of sales over 500 branches with their floors under 20
// regionals' service management, in 2020, with the bands of the three functions, on SQLite and
// (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL, for one month
// and one year:
//   (a) the grouped totals' statement (per branch, and per administrative branch) read as the
//       report reads it, beside hand-written statements giving the same rows (each ceremonial's
//       total by its keys; the lines and sub-lines each by a join of their own, grouped once),
//       checked row for row and read bare (goal: at most 1.5x);
//   (b) both datasets as the report builds them (the grouped statement, the regional floors and
//       the bands read once, the premiums worked out) beside the totals' floor by keys read bare,
//       with PostgreSQL's plan of the grouped statement;
//   (c) the preview's first page beside that floor read bare (goal: 1.5x), with the process's
//       peak memory, which must not grow from the month to the year.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/CerimoniaisDeBench.h"
#include "bench/GeradorOS.h"
#include "bench/RelatorioDeBench.h"
#include "commissions/PremiacaoCerimonial.h"
#include "platform/db/Query.h"
#include "platform/report/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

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
    bench::PreencheCerimoniais(c, false);
    bench::AcrescentaSubLinhasEVendas(c, false);
    Local->dtServidor = QDateTime(QDate(2020, 6, 15), QTime(10, 0));

    for (const Periodo& p : kPeriodos) {
        const bool mes = QLatin1String(p.rotulo) == QLatin1String("month");
        const commissions::FiltroPremiacaoCerimonial filtro{.inicio = p.inicio, .fim = p.fim};
        const QString rotulo = QLatin1String(p.rotulo);
        for (const bool adm : {false, true})
            for (const bool outro : {false, true}) {
                commissions::FiltroPremiacaoCerimonial f = filtro;
                f.porFilialAdministrativa = adm;
                bench::medeContraPisos(
                    engine,
                    QStringLiteral("team totals per %1, %2%3")
                        .arg(adm ? QStringLiteral("adm. branch") : QStringLiteral("branch"), rotulo,
                             outro ? QStringLiteral(" (the other engine's statement)") : QString()),
                    c, commissions::ComandoTotaisCerimonial(f, outro ? bench::OutroMotor(c) : c.engine()),
                    {{QStringLiteral("each ceremonial's total by its keys"), bench::TotaisDaEquipePorChaveAMao(adm)},
                     {QStringLiteral("the lines and sub-lines each by a join of their own"),
                      bench::TotaisDaEquipeAgrupadosAMao(adm)}},
                    periodo(p), kRepeats);
            }
        const QString mao = bench::TotaisDaEquipePorChaveAMao(false);
        size_t linhas = 0;
        const auto [ours, bare] = bench::compare(
            [&] {
                const commissions::PremiacaoCerimonial r = commissions::LePremiacaoCerimonial(c, filtro);
                linhas = r.relatorio.size() + r.gestao.size();
            },
            [&] { bench::bareRows(c, mao, periodo(p), true); }, kRepeats);
        bench::report(
            engine,
            qPrintable(
                QStringLiteral("team premiums, both datasets, %1 (%2 rows)").arg(QLatin1String(p.rotulo)).arg(linhas)),
            ours, bare, "the totals' floor by keys read bare (the premiums and bands worked out on top)");
        if (mes && c.engine() == Engine::Postgres) {
            const reports::ComandoSql agrupado = commissions::ComandoTotaisCerimonial(filtro, c.engine());
            bench::printPlan(c, agrupado.sql, agrupado.params);
        }

        // The preview's first page, beside the hand-written statement of the same rows.
        bench::zeraPico();
        double nossa = 1e300;
        int paginas = 0;
        for (int i = 0; i < kRepeats; ++i) {
            QElapsedTimer timer;
            timer.start();
            commissions::PremiacaoCerimonial dados = commissions::LePremiacaoCerimonial(c, filtro);
            report::Report r;
            const QStringList& campos = commissions::PremiacaoCerimonial::campos();
            r.bindDataset(QStringLiteral("Relatorio"),
                          std::make_shared<report::MemoryDataset>(campos, std::move(dados.relatorio)));
            r.bindDataset(QStringLiteral("Gestao"),
                          std::make_shared<report::MemoryDataset>(campos, std::move(dados.gestao)));
            bench::carrega(r, QStringLiteral("ComissaoCerimonial"));
            for (const char* v : {"Aplicacao", "Copyright", "Usuario", "Regional", "Filial", "Periodo"})
                r.setVariable(QString::fromLatin1(v), report::Report::quoted(QStringLiteral("bench")));
            report::ReportPreview preview(r);
            preview.show();
            QApplication::processEvents();
            paginas = preview.pageCount();
            nossa = std::min(nossa, timer.nsecsElapsed() / 1e6);
        }
        const long pico = bench::picoKb();
        const double piso = bench::best([&] { bench::bareRows(c, mao, periodo(p), true); }, kRepeats);
        bench::report(
            engine,
            qPrintable(
                QStringLiteral("team premiums preview, %1 (%2 pages)").arg(QLatin1String(p.rotulo)).arg(paginas)),
            nossa, piso, "the totals' floor by keys read bare");
        std::printf("%-10s   peak memory during the previews %ld kB\n", engine, pico);
    }
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
