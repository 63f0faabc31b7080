// The services-rendered, ceremonial-list, applicant, outsourced-assistance and sub-component
// statements over the benchmark base (orders and sales) with one to three service lines an
// order, a service line on three sales in ten and five component lines of two sub-components an
// order (bench/GeradorServicosOS.h), on SQLite and (when EXQ_TEST_PG names a server, as
// scripts/bench.sh sets it) on PostgreSQL:
//   (a) each statement of the five screens for one month and one year, built by its screen and
//       read whole, beside the same bound SQL read whole through the bare driver (goal: at most
//       1.2x), with PostgreSQL's plans of the month;
//   (b) the services-rendered and sub-component reports' previews for a month and a year: the
//       first page shown beside a hand-written query of the same rows read bare (goal: at most
//       1.5x), with the peak memory of each;
//   (c) the month's services-rendered report written to a PDF, with its time and peak memory.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/GeradorServicosOS.h"
#include "bench/RelatorioDeBench.h"
#include "core/services/MaskedEdit.h"
#include "platform/report/ReportPreview.h"
#include "reports_orders/screens/ServicosDaOS.h"
#include "reports_orders/screens/ufrmImpFalecidoCerimonial.h"
#include "reports_orders/screens/ufrmImpFalecidosServicoPrestado.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

using namespace exq;
using namespace exq::db;

namespace {

// Handed to the bench timers as their number of runs, and the count of previa's own loop, which
// keeps the fastest run.
constexpr int kRepeats = 3;

// One span of days in two forms that must change together, or the screens and the hand-written
// queries read different rows. The screens take inicio and fim with the last day included; the
// queries take de and ate as a half-open range, so June is 30/06/2020 for one and before
// 2020-07-01 for the other, which keeps any hour of the 30th.
struct Periodo {
    // Goes into the printed labels, and run also compares it with "month" to decide whether plans
    // are printed, so another word there turns the plans off.
    const char* rotulo;
    const char* inicio;
    const char* fim;
    const char* de;  // the same days, as the hand-written queries take them
    const char* ate; // the day after the last
};
const Periodo kPeriodos[] = {{"month", "01/06/2020", "30/06/2020", "2020-06-01", "2020-07-01"},
                             {"year", "01/01/2020", "31/12/2020", "2020-01-01", "2021-01-01"}};

// Times a statement from the screen's side against its own SQL run bare. monta runs inside the
// timed part, so collecting the filters and writing the SQL count against the screen along with
// reading the rows.
void mede(const char* engine, Connection& c, const QString& nome, bool plano,
          const std::function<reports::ComandoSql()>& monta)
{
    // Kept outside both lambdas because the first one fills it and the bare side and the plan read
    // it. The screen's side therefore has to run before the bare one, which would otherwise get an
    // empty statement.
    reports::ComandoSql comando;
    int linhas = 0;
    const auto [ours, bare] = bench::compare(
        [&] {
            comando = monta();
            linhas = bench::leTudo(c, comando);
        },
        [&] { bench::bareRows(c, comando.sql, comando.params, true); }, kRepeats);
    // The text behind qPrintable lives only until the end of this statement, so the label has to
    // be built inside the call and not kept as a pointer.
    bench::report(engine, qPrintable(QStringLiteral("%1 (%2 rows)").arg(nome).arg(linhas)), ours, bare);
    if (plano && c.engine() == Engine::Postgres)
        bench::printPlan(c, comando.sql, comando.params);
}

// The hand-written queries of the rows the two reports list, literal values.
QString servicosAMao(const Periodo& p)
{
    // Gives '-' when either date is missing and a constant otherwise: the floor reads a column in
    // the place of the age without working the age out.
    const QString idade = QStringLiteral("CASE WHEN PF.dtNascimento IS NULL OR PF.dtFalecimento IS NULL THEN '-' "
                                         "ELSE 'x' END");
    // Orders are chosen by the date of death and sales by the date of sale. A sale with no order
    // stays in the list through its LEFT JOINs, with a null name and '-' as idade. UNION ALL keeps
    // equal rows and spares a pass to remove them. ORDER BY goes by position (service name,
    // dtCadastro, code), so a column put before the ninth shifts the sort; the code is text in
    // both halves, so '10' sorts before '9'. The three values are put in at one pass, each
    // wherever its number appears.
    return QStringLiteral("SELECT CAST(OS.cdOS AS VARCHAR(20)) AS cdOS, P.nmPessoa, FC.nmFilial AS a, FD.nmFilial "
                          "AS b, PF.dtNascimento, PF.dtFalecimento, %1 AS idade, SP.nmServicoPrestado, "
                          "SPO.dtCadastro, V.dsPlaca, COALESCE(SPO.nmExecutante, F.nmFuncionario) AS e "
                          "FROM tbgPessoaFisica PF JOIN tbgPessoa P ON P.idPessoa = PF.idPessoa "
                          "JOIN funOS OS ON OS.idPessoaFalecida = P.idPessoa "
                          "JOIN funServicoPrestadoOS SPO ON SPO.idOS = OS.idOS "
                          "LEFT JOIN dbFolha.folCarreira CA ON CA.idCarreira = SPO.idCarreiraExecutante "
                          "LEFT JOIN dbFolha.folFuncionario F ON F.idFuncionario = CA.idFuncionario "
                          "LEFT JOIN funServicoPrestado SP ON SP.idServicoPrestado = SPO.idServicoPrestado "
                          "LEFT JOIN frtVeiculo V ON V.idVeiculo = SPO.idVeiculo "
                          "JOIN tbgFilial FC ON FC.idFilial = SPO.idFilialPrestadora "
                          "JOIN tbgFilial FD ON FD.idFilial = OS.idFilialDestino "
                          "WHERE PF.dtFalecimento >= '%2' AND PF.dtFalecimento < '%3' "
                          "UNION ALL "
                          "SELECT CAST(VE.cdVenda AS VARCHAR(20)), P.nmPessoa, FC.nmFilial, FD.nmFilial, "
                          "PF.dtNascimento, PF.dtFalecimento, %1, SP.nmServicoPrestado, SPO.dtCadastro, V.dsPlaca, "
                          "COALESCE(SPO.nmExecutante, F.nmFuncionario) "
                          "FROM funVenda VE JOIN funServicoPrestadoVenda SPO ON SPO.idVenda = VE.idVenda "
                          "LEFT JOIN funOS OS ON OS.idOS = VE.idOS "
                          "LEFT JOIN tbgPessoa P ON P.idPessoa = OS.idPessoaFalecida "
                          "LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa "
                          "LEFT JOIN dbFolha.folCarreira CA ON CA.idCarreira = SPO.idCarreiraExecutante "
                          "LEFT JOIN dbFolha.folFuncionario F ON F.idFuncionario = CA.idFuncionario "
                          "LEFT JOIN funServicoPrestado SP ON SP.idServicoPrestado = SPO.idServicoPrestado "
                          "LEFT JOIN frtVeiculo V ON V.idVeiculo = SPO.idVeiculo "
                          "JOIN tbgFilial FC ON FC.idFilial = SPO.idFilialPrestadora "
                          "JOIN tbgFilial FD ON FD.idFilial = VE.idFilialVende "
                          "WHERE VE.dtVenda >= '%2' AND VE.dtVenda < '%3' "
                          "ORDER BY 8, 9, 1")
        .arg(idade, QLatin1String(p.de), QLatin1String(p.ate));
}

QString subComponentesAMao(const Periodo& p)
{
    // funComponente and estItem are each joined twice, first for the component (C, I) and then for
    // its sub-component (CS, IS2). The amount belongs to the component and repeats on each of its
    // sub-component rows: 2 units at 50 less a discount of 10 show 90 on every one, so summing the
    // column counts it more than once. The sort is by branch, order code, component name and
    // sub-component name.
    return QStringLiteral("SELECT O.cdOS, O.dtOS, FP.nmFilial, I.nmItem, SC.qtSubComponenteOs, IS2.nmItem, "
                          "CO.qtComponente * CO.vlComponente - CO.vlDesconto, "
                          "CASE WHEN SC.idMovimento IS NULL THEN 'NAO' ELSE 'SIM' END "
                          "FROM funOS O JOIN tbgFilial FP ON FP.idFilial = O.idFilialCadastro "
                          "JOIN funComponenteOS CO ON CO.idOS = O.idOS "
                          "JOIN funComponente C ON C.idComponente = CO.idComponente "
                          "JOIN estItem I ON I.idItem = C.idItem "
                          "JOIN funSubComponenteOs SC ON SC.idComponenteOs = CO.idComponenteOs "
                          "JOIN funComponente CS ON CS.idComponente = SC.idSubComponente "
                          "JOIN estItem IS2 ON IS2.idItem = CS.idItem "
                          "WHERE O.dtOS >= '%1' AND O.dtOS < '%2' ORDER BY 3, 1, 4, 6")
        .arg(QLatin1String(p.de), QLatin1String(p.ate));
}

// The preview's first page beside the hand-written query, and the peak memory.
void previa(const char* engine, Connection& c, const QString& nome, const QString& modelo,
            const QList<std::pair<QString, reports::ComandoSql>>& conjuntos, const QString& aMao)
{
    // Reset before the first preview and read before the floor runs, so the figure covers all the
    // repeats and leaves out the hand-written query.
    bench::zeraPico();
    // Larger than any real time, so the first run always replaces it.
    double nossa = 1e300;
    int paginas = 0;
    for (int i = 0; i < kRepeats; ++i) {
        // The clock takes in binding the queries, loading the template, and building and showing
        // the preview. The SQL itself came ready from the caller, so writing it is not counted
        // here, unlike in mede.
        QElapsedTimer timer;
        timer.start();
        // A new report for each run, so no run starts from what an earlier one loaded. It is
        // declared before the preview that uses it and so is destroyed after it, both once the
        // time has been taken.
        report::Report r;
        for (const auto& [dataset, comando] : conjuntos)
            r.bindQuery(dataset, c, comando.sql, comando.params);
        bench::carrega(r, modelo);
        for (const char* v : {"Aplicacao", "Copyright", "Usuario", "Coordenador", "Filial", "Regional", "Empresa",
                              "FilialAdm", "Periodo"})
            r.setVariable(QString::fromLatin1(v), report::Report::quoted(QStringLiteral("bench")));
        report::ReportPreview preview(r);
        preview.show();
        // show() leaves painting to the event loop, which is not running here; without this call
        // the time would stop before the window's pending events were handled.
        QApplication::processEvents();
        paginas = preview.pageCount();
        // Nanoseconds to milliseconds: 12,500,000 ns count as 12.5 ms.
        nossa = std::min(nossa, timer.nsecsElapsed() / 1e6);
    }
    const long pico = bench::picoKb();
    // No parameters, since the hand-written queries carry their dates as literals.
    const double piso = bench::best([&] { bench::bareRows(c, aMao, {}, true); }, kRepeats);
    bench::report(engine, qPrintable(QStringLiteral("%1 (%2 pages)").arg(nome).arg(paginas)), nossa, piso,
                  "the hand-written query of the same rows read bare");
    std::printf("%-10s   peak memory during the previews %ld kB\n", engine, pico);
}

// Prepares the data, then the screens, then measures statements, previews and the PDF in that
// order. The screens are made once and shared by all three parts, so each part must type its own
// period and call ColetaFiltros before asking for SQL.
void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens | bench::Vendas);
    Connection& c = DM->ADOConnection1;
    // Needs the base already open, as it writes its service and component lines through this
    // connection for the orders and sales there.
    bench::GeradorServicosOS(c).Preenche();
    // Set before the screens exist, so that whatever they take from this date does not change with
    // the day the benchmark runs.
    Local->dtServidor = QDateTime(QDate(2020, 6, 15), QTime(10, 0));

    TfrmImpFalecidosServicoPrestado servicos;
    servicos.show();
    TfrmImpFalecidoCerimonial cerimonial;
    cerimonial.show();
    TfrmImpClienteSolicitante solicitante;
    solicitante.show();
    TfrmImpAssistenciasTerceirizadas assistencias;
    assistencias.show();
    TfrmImpSubComponenteOS subComponentes;
    subComponentes.show();
    for (const Periodo& p : kPeriodos) {
        // Wrapped in QLatin1String to compare the characters; == between two const char* would
        // compare addresses.
        const bool mes = QLatin1String(p.rotulo) == QLatin1String("month");
        const QString rotulo = QLatin1String(p.rotulo);
        for (MaskedEdit* e : {servicos.EdtDtIni, cerimonial.EdtDtIni, solicitante.edtDtIni, assistencias.edtDtIni,
                              subComponentes.edtDtIni})
            e->setTexto(QString::fromLatin1(p.inicio));
        for (MaskedEdit* e : {servicos.EdtDtFim, cerimonial.EdtDtFim, solicitante.edtDtFim, assistencias.edtDtFim,
                              subComponentes.edtDtFim})
            e->setTexto(QString::fromLatin1(p.fim));
        // Each entry collects the filters and builds its statement anew at every call, so mede can
        // repeat it and no entry depends on another having run first. The lambdas hold the screens
        // by reference and are used only within this pass of the loop.
        const std::pair<const char*, std::function<reports::ComandoSql()>> comandos[] = {
            {"services rendered, orders and sales",
             [&] {
                 servicos.ColetaFiltros();
                 return servicos.MontaQRY();
             }},
            {"services rendered, count per service",
             [&] {
                 servicos.ColetaFiltros();
                 return servicos.MontaResumoServico();
             }},
            {"ceremonial list of deceased",
             [&] {
                 cerimonial.ColetaFiltros();
                 return cerimonial.MontaRelatorio();
             }},
            {"applicant",
             [&] {
                 solicitante.ColetaFiltros();
                 return solicitante.MontaRelatorio();
             }},
            {"outsourced assistance",
             [&] {
                 assistencias.ColetaFiltros();
                 return assistencias.MontaRelatorio();
             }},
            {"sub-components",
             [&] {
                 subComponentes.ColetaFiltros();
                 return subComponentes.MontaRelatorio();
             }},
        };
        for (const auto& [nome, monta] : comandos)
            mede(engine, c, QString::fromLatin1(nome) + QStringLiteral(", ") + rotulo, mes, monta);
    }

    // The previews of a month and a year, side by side.
    for (const Periodo& p : kPeriodos) {
        const QString rotulo = QLatin1String(p.rotulo);
        // The loop above left the year in the fields, so the period is typed again for each
        // preview.
        servicos.EdtDtIni->setTexto(QString::fromLatin1(p.inicio));
        servicos.EdtDtFim->setTexto(QString::fromLatin1(p.fim));
        servicos.ColetaFiltros();
        // The two statements and the floor's query are built here, once, before previa starts its
        // clock.
        previa(engine, c, QStringLiteral("services-rendered preview, ") + rotulo,
               QStringLiteral("FalecidosServicoPrestado"),
               {{QStringLiteral("frxDBDataset1"), servicos.MontaQRY()},
                {QStringLiteral("Resumo"), servicos.MontaResumoServico()}},
               servicosAMao(p));
        subComponentes.edtDtIni->setTexto(QString::fromLatin1(p.inicio));
        subComponentes.edtDtFim->setTexto(QString::fromLatin1(p.fim));
        subComponentes.ColetaFiltros();
        previa(engine, c, QStringLiteral("sub-component preview, ") + rotulo, QStringLiteral("OS_subComponentes"),
               {{QStringLiteral("Lista"), subComponentes.MontaRelatorio()}}, subComponentesAMao(p));
    }

    // The month's services-rendered report to PDF.
    servicos.EdtDtIni->setTexto(QStringLiteral("01/06/2020"));
    // The fields still hold the year from the last preview; both ends go back to June before the
    // filters are collected.
    servicos.EdtDtFim->setTexto(QStringLiteral("30/06/2020"));
    servicos.ColetaFiltros();
    report::Report relatorio;
    bench::carrega(relatorio, QStringLiteral("FalecidosServicoPrestado"));
    // The text and the parameters come from two separate calls, which must describe the same
    // statement: nothing may change the filters between them.
    relatorio.bindQuery(QStringLiteral("frxDBDataset1"), c, servicos.MontaQRY().sql, servicos.MontaQRY().params);
    relatorio.bindQuery(QStringLiteral("Resumo"), c, servicos.MontaResumoServico().sql,
                        servicos.MontaResumoServico().params);
    for (const char* v :
         {"Aplicacao", "Copyright", "Usuario", "Coordenador", "Filial", "Regional", "Empresa", "Periodo"})
        relatorio.setVariable(QString::fromLatin1(v), report::Report::quoted(QStringLiteral("bench")));
    // Removes itself and the PDF inside it when run returns.
    QTemporaryDir pasta;
    bench::zeraPico();
    // Read right after the reset, with the screens, template and bindings already in memory, so
    // the rise from this value to the final peak is what the export added.
    const long antes = bench::picoKb();
    QElapsedTimer timer;
    timer.start();
    relatorio.exportTo(report::ExportFormat::Pdf, pasta.filePath(QStringLiteral("servicos.pdf")));
    std::printf("%-10s month's services-rendered report to PDF: %.2f s, peak memory %ld kB (%ld kB before)\n", engine,
                timer.nsecsElapsed() / 1e9, bench::picoKb(), antes);
    // The connection belongs to DM and is opened again by the run for the next engine, so it is
    // closed here and not left to a destructor.
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
