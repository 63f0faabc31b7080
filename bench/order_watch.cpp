// The office's watch on orders over the benchmark base (1,000,000 orders over ten years, their
// instalments and agreements) with bench/GeradorVigiaOS.h on it (five component lines an order,
// the order types, 100,000 contingency alerts), on SQLite and (when EXQ_TEST_PG names a server, as
// scripts/bench.sh sets it) on PostgreSQL, for one month and one year:
//   (a) each statement of the four screens, built by its screen and read whole as the report
//       reads it, beside the same bound SQL read whole through the bare driver (goal: at most
//       1.2x); PostgreSQL's plan of each month's statement;
//   (b) each report's preview (the report prepared from its statement and its preview shown)
//       beside a hand-written query of the same rows read bare (goal: 1.5x), with the process's
//       peak memory, which must not grow from the month to the year;
//   (c) the year's launch monitor written to PDF, with its time and peak memory.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/GeradorVigiaOS.h"
#include "bench/RelatorioDeBench.h"
#include "core/ChavesDosRelatorios.h"
#include "core/frames/ReportScreen.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "reports_orders/screens/ufrmImpContabilOS.h"
#include "reports_orders/screens/ufrmImpHistoricoContingencia.h"
#include "reports_orders/screens/ufrmImpMonitoramentoLancamentoOS.h"
#include "reports_orders/screens/ufrmImpMonitoramentoOS.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRepeats = 3;

struct Periodo {
    const char* rotulo;
    const char* inicio;
    const char* fim;
};
const Periodo kPeriodos[] = {{"month", "01/06/2020", "30/06/2020"}, {"year", "01/01/2020", "31/12/2020"}};

// A statement built by its screen and read whole, beside the same SQL read bare.
void compara(const char* engine, Connection& c, const QString& rotulo,
             const std::function<reports::ComandoSql()>& monta, bool plano)
{
    reports::ComandoSql comando;
    int linhas = 0;
    const auto [ours, bare] = bench::compare(
        [&] {
            comando = monta();
            linhas = bench::leTudo(c, comando);
        },
        [&] {
            // The driver binds one value a name: each list of keys spelled out.
            const reports::ComandoSql nu = comando.expandido();
            bench::bareRows(c, nu.sql, nu.params, true);
        },
        kRepeats);
    bench::report(engine, qPrintable(QStringLiteral("%1 (%2 rows)").arg(rotulo).arg(linhas)), ours, bare);
    if (plano && c.engine() == Engine::Postgres) {
        // Each list of keys spelled out, as the driver binds them.
        const reports::ComandoSql nu = comando.expandido();
        bench::printPlan(c, nu.sql, nu.params);
    }
}

void variaveis(report::Report& r, const QStringList& nomes)
{
    for (const QString& v :
         QStringList{QStringLiteral("Aplicacao"), QStringLiteral("Copyright"), QStringLiteral("Usuario"),
                     QStringLiteral("txtDtInicial"), QStringLiteral("txtDtFinal")} +
             nomes)
        r.setVariable(v, report::Report::quoted(QStringLiteral("bench")));
}

// The report of the screen's statements prepared and its preview shown, as "Visualizar" shows
// it; gives the milliseconds and the pages.
double previa(const QString& modelo, const QList<reports::ReportScreen::Consulta>& consultas, const QStringList& nomes,
              int* paginas)
{
    QElapsedTimer timer;
    timer.start();
    report::Report r;
    for (const auto& consulta : consultas)
        r.bindQuery(consulta.dataset, DM->ADOConnection1, consulta.comando.sql, consulta.comando.params);
    bench::carrega(r, modelo);
    variaveis(r, nomes);
    report::ReportPreview preview(r);
    preview.show();
    QApplication::processEvents();
    *paginas = preview.pageCount();
    return timer.nsecsElapsed() / 1e6;
}

// A screen and what its run reads: the statement built from its filters, the template, the
// variables and the same rows written by hand.
struct Relatorio {
    const char* nome;
    exq::reports::ReportScreen* tela;
    std::function<reports::ComandoSql()> monta;
    QString modelo;
    QStringList variaveis;
    std::function<reports::ComandoSql(const QDate&, const QDate&)> aMao;
};

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens | bench::Faturas | bench::Acordos);
    Connection& c = DM->ADOConnection1;
    bench::GeradorVigiaOS(c).Preenche();
    Local->dtServidor = QDateTime(QDate(2020, 6, 15), QTime(10, 0));

    TfrmImpContabilOS contabil;
    contabil.show();
    TfrmImpMonitoramentoOS monitor;
    monitor.show();
    TfrmImpMonitoramentoLancamentoOS lancamento;
    lancamento.show();
    TfrmImpHistoricoContingencia contingencia;
    contingencia.show();
    const std::vector<Relatorio> relatorios = {
        {"accounting",
         &contabil,
         [&] {
             contabil.ColetaFiltros();
             return contabil.MontaQRY();
         },
         QStringLiteral("OSContabil"),
         {},
         [](const QDate& de, const QDate& ate) {
             return reports::ComandoSql{
                 QStringLiteral("SELECT O.cdOS, O.dtOS, P.nmPessoa, F.nmFilial, (SELECT SUM(C.qtComponente * "
                                "C.vlComponente - C.vlDesconto) FROM funComponenteOS C WHERE C.idOS = O.idOS) "
                                "FROM funOS O JOIN tbgPessoa P ON P.idPessoa = O.idPessoaFalecida JOIN tbgFilial F "
                                "ON F.idFilial = O.idFilialDestino WHERE O.idContrato IS NULL AND O.dtOS >= :ini AND "
                                "O.dtOS < :fim ORDER BY O.dtOS DESC, O.idOS DESC"),
                 {{":ini", de}, {":fim", ate.addDays(1)}}};
         }},
        {"order monitor",
         &monitor,
         [&] {
             monitor.ColetaFiltros();
             return monitor.MontaQRY();
         },
         QStringLiteral("MonitoramentoOS"),
         {QStringLiteral("Regional"), QStringLiteral("FiltroPrestadora"), QStringLiteral("FiltroRecebedora")},
         [](const QDate& de, const QDate& ate) {
             return reports::ComandoSql{
                 QStringLiteral("SELECT O.idOS, O.dtOS, O.cdOS, FR.nmFilial, FP.nmFilial, S.nmStatusOS, "
                                "O.idFilialDestino, O.idFilialCadastro FROM funOS O JOIN tbgFilial FR ON FR.idFilial "
                                "= O.idFilialDestino JOIN tbgFilial FP ON FP.idFilial = O.idFilialCadastro JOIN "
                                "FunStatusOS S ON S.idStatusOS = O.idStatusOS WHERE O.dtOS >= :ini AND O.dtOS < :fim "
                                "ORDER BY O.dtOS DESC, O.idOS DESC"),
                 {{":ini", de}, {":fim", ate.addDays(1)}}};
         }},
        {"launch monitor",
         &lancamento,
         [&] {
             lancamento.ColetaFiltros();
             return lancamento.MontaQRY();
         },
         QStringLiteral("MonitoramentoLancamentoOS"),
         {QStringLiteral("Regional"), QStringLiteral("FiltroPrestadora")},
         // Donations are never listed.
         [](const QDate& de, const QDate& ate) {
             return reports::ComandoSql{
                 QStringLiteral("SELECT L.vlTotal + COALESCE(O.vlDesconto, 0), L.vlLancado, L.vlTotal + "
                                "COALESCE(O.vlDesconto, 0) - L.vlLancado, L.cdOS, FI.nmFilial, L.dtOS, L.idOS FROM "
                                "vwLancamentoAbaixoOS L JOIN funOS O ON O.idOS = L.idOS LEFT JOIN tbgFilial FI ON "
                                "FI.idFilial = L.idFilialDestino WHERE L.dtOS >= :ini AND L.dtOS < :fim "
                                "AND O.idTipoOS <> :doacao ORDER BY FI.nmFilial, L.dtOS, L.idOS"),
                 {{":ini", de}, {":fim", ate.addDays(1)}, {":doacao", reports::TipoOSDoacao()}}};
         }},
        {"contingency history",
         &contingencia,
         [&] {
             contingencia.ColetaFiltros();
             return contingencia.MontaQRY();
         },
         QStringLiteral("HistoricoContingencia"),
         {QStringLiteral("FiltroPrestadora"), QStringLiteral("FiltroTipoAlerta")},
         [](const QDate& de, const QDate& ate) {
             return reports::ComandoSql{
                 QStringLiteral("SELECT H.idFilial, F.nmFilial, H.qtSuportada, H.qtAberta, H.qtAlerta, H.dtHistorico, "
                                "H.dtOS, H.dsTipoAlerta FROM funHistoricoContingencia H JOIN tbgFilial F ON "
                                "F.idFilial = H.idFilial WHERE H.dtHistorico >= :ini AND H.dtHistorico < :fim "
                                "ORDER BY F.nmFilial, H.dtHistorico, H.dtOS"),
                 {{":ini", de}, {":fim", ate.addDays(1)}}};
         }},
    };
    for (const Periodo& p : kPeriodos) {
        const QString rotulo = QLatin1String(p.rotulo);
        const bool mes = rotulo == QLatin1String("month");
        const QString inicio = QString::fromLatin1(p.inicio);
        const QString fim = QString::fromLatin1(p.fim);
        for (exq::MaskedEdit* campo : {contabil.edtDe, monitor.medtDtIni, lancamento.medtDtIni, contingencia.medtDtIni})
            campo->setTexto(inicio);
        for (exq::MaskedEdit* campo :
             {contabil.edtAte, monitor.medtDtFim, lancamento.medtDtFim, contingencia.medtDtFim})
            campo->setTexto(fim);
        const QDate de = QDate::fromString(inicio, QStringLiteral("dd/MM/yyyy"));
        const QDate ate = QDate::fromString(fim, QStringLiteral("dd/MM/yyyy"));
        for (const Relatorio& r : relatorios) {
            compara(engine, c, QStringLiteral("%1, %2").arg(QLatin1String(r.nome), rotulo), r.monta, mes);
            // The statement against the hand-written query, checked row for row.
            const reports::ComandoSql escrita = r.aMao(de, ate);
            bench::medeContraPiso(engine, QStringLiteral("%1 against its floor, %2").arg(QLatin1String(r.nome), rotulo),
                                  c, r.monta(), escrita.sql, escrita.params, kRepeats);
            // The preview, beside the hand-written query of the same rows.
            const QList<reports::ReportScreen::Consulta> consultas = {
                {QStringLiteral("Principal"), QString(), r.monta()}};
            bench::zeraPico();
            int paginas = 0;
            double nossa = 1e300;
            for (int i = 0; i < kRepeats; ++i)
                nossa = std::min(nossa, previa(r.modelo, consultas, r.variaveis, &paginas));
            const long pico = bench::picoKb();
            const reports::ComandoSql aMao = r.aMao(de, ate);
            const double piso = bench::best([&] { bench::bareRows(c, aMao.sql, aMao.params, true); }, kRepeats);
            bench::report(
                engine,
                qPrintable(QStringLiteral("%1 preview, %2 (%3 pages)").arg(QLatin1String(r.nome), rotulo).arg(paginas)),
                nossa, piso, "a hand-written query of the same rows read bare, every column of every row");
            std::printf("%-10s   peak memory during the previews %ld kB\n", engine, pico);
        }
    }

    // The year's launch monitor to PDF.
    lancamento.medtDtIni->setTexto(QStringLiteral("01/01/2020"));
    lancamento.medtDtFim->setTexto(QStringLiteral("31/12/2020"));
    lancamento.ColetaFiltros();
    report::Report r;
    r.bindQuery(QStringLiteral("Principal"), c, lancamento.MontaQRY().sql, lancamento.MontaQRY().params);
    bench::carrega(r, QStringLiteral("MonitoramentoLancamentoOS"));
    variaveis(r, {QStringLiteral("Regional"), QStringLiteral("FiltroPrestadora")});
    QTemporaryDir pasta;
    bench::zeraPico();
    const long antes = bench::picoKb();
    QElapsedTimer timer;
    timer.start();
    const QString arquivo = pasta.filePath(QStringLiteral("lancamento.pdf"));
    r.exportTo(report::ExportFormat::Pdf, arquivo);
    std::printf("%-10s year's launch monitor to PDF: %.2f s, %.1f MB, peak memory %ld kB (%ld kB before)\n", engine,
                timer.nsecsElapsed() / 1e9, QFileInfo(arquivo).size() / 1e6, bench::picoKb(), antes);
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
