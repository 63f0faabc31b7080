// The ceremonial team premiums over the benchmark base's orders: 500,000 ceremonials (one an
// order, its component on one line of the order) over 500 branches with their floors under 20
// regionals' service management, in 2020, with the bands of the three functions, on SQLite and
// (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL, for one month
// and one year:
//   (a) both datasets as the report builds them (the grouped statement over vwCerimonial, the
//       regional floors and the bands read once, the premiums worked out) beside one bare
//       statement doing the same grouping with the floors and bands joined (goal: at most 1.5x),
//       with PostgreSQL's plan of the grouped statement;
//   (b) the preview's first page beside that hand-written statement read bare (goal: 1.5x), with
//       the process's peak memory, which must not grow from the month to the year.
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

// The same rows written by hand: the period's ceremonials valued by a plain join on their lines
// and grouped per regional and branch, the floors, the regional's attainment and the bands of
// the three functions joined (no correlated subquery).
reports::ComandoSql aMao(const Periodo& p)
{
    reports::ComandoSql c;
    c.sql = QStringLiteral(
        "WITH T AS (SELECT GS.idRegional, CE.idFilial, SUM(L.qtComponente * L.vlComponente - L.vlDesconto) AS total "
        "FROM cerCerimonial CE JOIN funComponenteOS L ON L.idOS = CE.idOS AND L.idComponente = CE.idComponente "
        "JOIN cerGerenteServicoFilial GSF ON GSF.idFilial = CE.idFilial "
        "JOIN cerGerenteServico GS ON GS.idGerenteServico = GSF.idGerenteServico "
        "WHERE CE.dtCerimonial >= :de AND CE.dtCerimonial < :ate GROUP BY GS.idRegional, CE.idFilial), "
        "RT AS (SELECT idRegional, SUM(total) AS total FROM T GROUP BY idRegional), "
        "RF AS (SELECT GS.idRegional, SUM(COALESCE(F.vlPisoCerimonial, 0)) AS piso FROM cerGerenteServico GS "
        "JOIN cerGerenteServicoFilial GSF ON GSF.idGerenteServico = GS.idGerenteServico "
        "JOIN tbgFilial F ON F.idFilial = GSF.idFilial GROUP BY GS.idRegional) "
        "SELECT FN.k, R.nmRegional, F.nmFilial, T.total, COALESCE(F.vlPisoCerimonial, 0) AS piso, RF.piso AS "
        "pisoRegional, P.nmPessoa, COALESCE(B1.prComissao, 0) AS p1, COALESCE(B2.prComissao, 0) AS p2 "
        "FROM T JOIN tbgFilial F ON F.idFilial = T.idFilial JOIN tbgRegional R ON R.idRegional = T.idRegional "
        "JOIN cerGerenteServico GS ON GS.idRegional = T.idRegional JOIN RF ON RF.idRegional = T.idRegional "
        "JOIN RT ON RT.idRegional = T.idRegional "
        "CROSS JOIN (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) FN "
        "JOIN tbgPessoa P ON P.idPessoa = CASE FN.k WHEN 1 THEN GS.idSupervisor WHEN 2 THEN GS.idUsuario "
        "ELSE GS.idCoordenador END "
        "LEFT JOIN funComissaoCerimonial B1 ON B1.idFuncaoCerimonial = FN.k AND B1.idTipoComissao = 1 "
        "AND COALESCE(F.vlPisoCerimonial, 0) > 0 AND 100 * T.total >= B1.prInicio * F.vlPisoCerimonial "
        "AND 100 * T.total < (B1.prFinal + 1) * F.vlPisoCerimonial "
        "LEFT JOIN funComissaoCerimonial B2 ON B2.idFuncaoCerimonial = FN.k AND B2.idTipoComissao = 2 "
        "AND RF.piso > 0 AND 100 * RT.total >= B2.prInicio * RF.piso "
        "AND 100 * RT.total < (B2.prFinal + 1) * RF.piso "
        "ORDER BY FN.k, R.nmRegional, F.nmFilial");
    c.params.add(QStringLiteral(":de"), QDateTime(p.inicio, QTime(0, 0)));
    c.params.add(QStringLiteral(":ate"), QDateTime(p.fim.addDays(1), QTime(0, 0)));
    return c;
}

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens);
    Connection& c = DM->ADOConnection1;
    bench::PreencheCerimoniais(c, false);
    Local->dtServidor = QDateTime(QDate(2020, 6, 15), QTime(10, 0));

    for (const Periodo& p : kPeriodos) {
        const bool mes = QLatin1String(p.rotulo) == QLatin1String("month");
        const commissions::FiltroPremiacaoCerimonial filtro{.inicio = p.inicio, .fim = p.fim};
        const reports::ComandoSql mao = aMao(p);
        size_t linhas = 0;
        const auto [ours, bare] = bench::compare(
            [&] {
                const commissions::PremiacaoCerimonial r = commissions::LePremiacaoCerimonial(c, filtro);
                linhas = r.relatorio.size() + r.gestao.size();
            },
            [&] { bench::bareRows(c, mao.sql, mao.params, true); }, kRepeats);
        bench::report(
            engine,
            qPrintable(
                QStringLiteral("team premiums, both datasets, %1 (%2 rows)").arg(QLatin1String(p.rotulo)).arg(linhas)),
            ours, bare, "one bare statement with the floors and bands joined");
        if (mes && c.engine() == Engine::Postgres) {
            const reports::ComandoSql agrupado = commissions::ComandoTotaisCerimonial(filtro);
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
        const double piso = bench::best([&] { bench::bareRows(c, mao.sql, mao.params, true); }, kRepeats);
        bench::report(
            engine,
            qPrintable(
                QStringLiteral("team premiums preview, %1 (%2 pages)").arg(QLatin1String(p.rotulo)).arg(paginas)),
            nossa, piso, "the hand-written statement of the same rows read bare");
        std::printf("%-10s   peak memory during the previews %ld kB\n", engine, pico);
    }
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
