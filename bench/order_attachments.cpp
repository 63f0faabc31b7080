// The reports of what hangs on an order over the benchmark base (1,000,000 orders over ten
// years) with bench/GeradorVinculosOS.h on it (items lent with 30% of the orders, 2,000,000
// observations, 50,000 deletion requests, the certificate missing on one order in ten), on
// SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL, for
// one month and one year:
//   (a) each statement of the four screens, built by its screen and read whole as the report
//       reads it, beside the same bound SQL read whole through the bare driver (goal: at most
//       1.2x); PostgreSQL's plan of each month's statement;
//   (b) the preview's first page of the observations and of the item reports (the report
//       prepared from their statements and its preview shown) beside a hand-written query of the
//       same rows read bare (goal: 1.5x), with the process's peak memory in each, which must not
//       grow from the month to the year;
//   (c) the month's observations written to PDF, with its time and peak memory.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/GeradorVinculosOS.h"
#include "bench/RelatorioDeBench.h"
#include "core/frames/ReportScreen.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "reports_orders/screens/ufrmImpItensAux.h"
#include "reports_orders/screens/ufrmImpObservacoesOS.h"
#include "reports_orders/screens/ufrmImpOsSemCertidoes.h"
#include "reports_orders/screens/ufrmImpSolicitacoesExclusoes.h"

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
    for (const QString& v : QStringList{QStringLiteral("Aplicacao"), QStringLiteral("Copyright"),
                                        QStringLiteral("Usuario"), QStringLiteral("Periodo")} +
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

// The screens' statements as a run builds them.
class Itens : public TfrmImpItensAux {
public:
    using TfrmImpItensAux::MontaConsultas;
};
class Observacoes : public TfrmObservacoesOS {
public:
    using TfrmObservacoesOS::MontaConsultas;
};

// The observations of a period with their branches and authors, written by hand: the rows the
// report shows, in its order.
reports::ComandoSql observacoesAMao(const QDate& inicio, const QDate& fim)
{
    return {QStringLiteral("SELECT OS.cdOS, OS.dtOS, FA.nmFilialAdministrativa, FI.nmFilial, O.dsObservacao, "
                           "U.nmLogin, P.nmPessoa AS nmUsuario FROM funOS OS "
                           "JOIN tbgFilial FI ON FI.idFilial = OS.idFilialDestino "
                           "JOIN tbgFilialAdministrativa FA ON FA.idFilialAdministrativa = FI.idFilialAdministrativa "
                           "JOIN funObservacaoOS O ON O.idOS = OS.idOS "
                           "JOIN segUsuario U ON U.idPessoa = O.idUsuario JOIN tbgPessoa P ON P.idPessoa = U.idPessoa "
                           "WHERE OS.dtOS >= :ini AND OS.dtOS < :fim "
                           "ORDER BY FA.nmFilialAdministrativa, FI.nmFilial, OS.dtOS, P.nmPessoa, OS.idOS, "
                           "O.dtObservacao"),
            {{":ini", inicio}, {":fim", fim.addDays(1)}}};
}

// The items lent in a period and their count, written by hand.
QList<reports::ComandoSql> itensAMao(const QDate& inicio, const QDate& fim)
{
    const QString fontes =
        QStringLiteral(" FROM funItemAuxiliarOS iao JOIN funItemAuxiliar ia ON ia.idItemAuxiliar = iao.idItemAuxiliar "
                       "JOIN funOS o ON o.idOS = iao.idOS JOIN tbgFilial f ON f.idFilial = o.idFilialCadastro "
                       "JOIN tbgRegional r ON r.idRegional = f.idRegional "
                       "WHERE o.dtOS >= :ini AND o.dtOS < :fim AND f.idFilial IN (SELECT L.idFilial FROM estLocal L "
                       "JOIN estUsuarioLocal UL ON UL.idLocal = L.idLocal WHERE UL.idUsuario = :u)");
    const db::SqlParams valores = {
        {":ini", inicio}, {":fim", fim.addDays(1)}, {":u", bench::GeradorVinculosOS::kUsuario}};
    return {{QStringLiteral("SELECT iao.*, ia.nmItemAuxiliar, o.cdOS, o.dtOS, f.nmFilial, f.idFilial, r.nmRegional, "
                            "r.idRegional") +
                 fontes + QStringLiteral(" ORDER BY o.dtOS, o.idOS, iao.idItemAuxiliarOS"),
             valores},
            {QStringLiteral("SELECT COUNT(*) AS qtdItem, ia.nmItemAuxiliar") + fontes +
                 QStringLiteral(" GROUP BY ia.idItemAuxiliar, ia.nmItemAuxiliar ORDER BY ia.nmItemAuxiliar"),
             valores}};
}

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens);
    Connection& c = DM->ADOConnection1;
    bench::GeradorVinculosOS(c).Preenche();
    Local->dtServidor = QDateTime(QDate(2020, 6, 15), QTime(10, 0));
    Local->idUsuario = bench::GeradorVinculosOS::kUsuario;

    Itens itens;
    itens.show();
    TfrmImpSolicitacaoExclusoes solicitacoes;
    solicitacoes.show();
    Observacoes observacoes;
    observacoes.show();
    TfrmImpOsSemCertidoes certidoes;
    certidoes.show();
    for (const Periodo& p : kPeriodos) {
        const QString rotulo = QLatin1String(p.rotulo);
        const bool mes = rotulo == QLatin1String("month");
        const QString inicio = QString::fromLatin1(p.inicio);
        const QString fim = QString::fromLatin1(p.fim);
        for (exq::MaskedEdit* campo :
             {itens.medtEdtDtIni, solicitacoes.edtDtIni, observacoes.edtInicio, certidoes.medtDtIni})
            campo->setTexto(inicio);
        for (exq::MaskedEdit* campo :
             {itens.medtEdtDtFim, solicitacoes.edtDtFim, observacoes.edtFim, certidoes.medtDtFim})
            campo->setTexto(fim);
        const std::pair<const char*, std::function<reports::ComandoSql()>> comandos[] = {
            {"items list",
             [&] {
                 itens.ColetaFiltros();
                 return itens.MontaItens();
             }},
            {"items summary",
             [&] {
                 itens.ColetaFiltros();
                 return itens.MontaResumo();
             }},
            {"deletion requests",
             [&] {
                 solicitacoes.ColetaFiltros();
                 return solicitacoes.MontaRelatorio();
             }},
            {"observations",
             [&] {
                 observacoes.ColetaFiltros();
                 return observacoes.MontaRelatorio();
             }},
            {"orders without certificate",
             [&] {
                 certidoes.ColetaFiltros();
                 return certidoes.MontaRelatorio();
             }},
        };
        for (const auto& [nome, monta] : comandos)
            compara(engine, c, QStringLiteral("%1, %2").arg(QLatin1String(nome), rotulo), monta, mes);

        // The previews' first page, beside the hand-written queries of the same rows.
        const QDate de = QDate::fromString(inicio, QStringLiteral("dd/MM/yyyy"));
        const QDate ate = QDate::fromString(fim, QStringLiteral("dd/MM/yyyy"));
        for (const bool ehItens : {false, true}) {
            itens.ColetaFiltros();
            observacoes.ColetaFiltros();
            const QList<reports::ReportScreen::Consulta> consultas =
                ehItens ? itens.MontaConsultas() : observacoes.MontaConsultas();
            bench::zeraPico();
            int paginas = 0;
            double nossa = 1e300;
            for (int i = 0; i < kRepeats; ++i)
                nossa = std::min(
                    nossa,
                    previa(ehItens ? QStringLiteral("ItensAux") : QStringLiteral("ObservacoesOS"), consultas,
                           ehItens ? QStringList{QStringLiteral("Filial"), QStringLiteral("Regional"),
                                                 QStringLiteral("TipoOS")}
                                   : QStringList{QStringLiteral("Empresa"), QStringLiteral("Coordenador"),
                                                 QStringLiteral("FilialAdministrativa"), QStringLiteral("Filial")},
                           &paginas));
            const long pico = bench::picoKb();
            const QList<reports::ComandoSql> aMao =
                ehItens ? itensAMao(de, ate) : QList<reports::ComandoSql>{observacoesAMao(de, ate)};
            const double piso = bench::best(
                [&] {
                    for (const auto& comando : aMao)
                        bench::bareRows(c, comando.sql, comando.params, true);
                },
                kRepeats);
            bench::report(engine,
                          qPrintable(QStringLiteral("%1 preview, %2 (%3 pages)")
                                         .arg(QLatin1String(ehItens ? "items" : "observations"), rotulo)
                                         .arg(paginas)),
                          nossa, piso, "a hand-written query of the same rows read bare, every column of every row");
            std::printf("%-10s   peak memory during the previews %ld kB\n", engine, pico);
        }
    }

    // The month's observations to PDF.
    observacoes.edtInicio->setTexto(QStringLiteral("01/06/2020"));
    observacoes.edtFim->setTexto(QStringLiteral("30/06/2020"));
    observacoes.ColetaFiltros();
    report::Report r;
    for (const auto& consulta : observacoes.MontaConsultas())
        r.bindQuery(consulta.dataset, c, consulta.comando.sql, consulta.comando.params);
    bench::carrega(r, QStringLiteral("ObservacoesOS"));
    variaveis(r, {QStringLiteral("Empresa"), QStringLiteral("Coordenador"), QStringLiteral("FilialAdministrativa"),
                  QStringLiteral("Filial")});
    QTemporaryDir pasta;
    bench::zeraPico();
    const long antes = bench::picoKb();
    QElapsedTimer timer;
    timer.start();
    const QString arquivo = pasta.filePath(QStringLiteral("observacoes.pdf"));
    r.exportTo(report::ExportFormat::Pdf, arquivo);
    std::printf("%-10s month's observations to PDF: %.2f s, %.1f MB, peak memory %ld kB (%ld kB before)\n", engine,
                timer.nsecsElapsed() / 1e9, QFileInfo(arquivo).size() / 1e6, bench::picoKb(), antes);
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
