// The apportionment, graves-and-tombs and outside-provider cost statements over the benchmark
// base's orders, with one to three services and five component lines an order, each with two
// sub-components (bench/GeradorServicosOS.h); here besides: every item at a stock place of each
// branch, half the component and sub-component lines written off from the registering branch's
// place, item groups (two of ten the flower shop's), apportionment values, a partner company on
// one line in twenty, the branches under five regionals and one company, all visible to the
// benchmark's user, and 100,000 back-office entries and grave and tomb apportionments. On
// SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) "Principal" and "Resumo" for a month, the graves list for a month, the costs report
//       ("Tudo": its detail and its totals) for a month and a year, each built by its screen
//       and read whole beside the same bound SQL read whole through the bare driver (goal: at
//       most 1.2x), with PostgreSQL's plans of the month;
//   (b) "Principal" and "Resumo" for a month and a year beside hand-written statements giving
//       the same rows the best practical way (the period's orders first, each order's contract
//       services worked out once; checked row for row, the benchmark fails when they differ),
//       read bare (goal: at most 1.5x); the apportionment preview's first page beside both
//       read bare (goal: at most 1.5x), with the peak memory of each;
//   (c) the month's apportionment report written to a PDF, with its time and peak memory.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/GeradorServicosOS.h"
#include "bench/RateiosDeBench.h"
#include "bench/RelatorioDeBench.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Dialect.h"
#include "platform/report/ReportPreview.h"
#include "reports_finance/screens/ufrmImpCustosTerceiros.h"
#include "reports_finance/screens/ufrmImpRateioCovasTumulos.h"
#include "reports_finance/screens/ufrmImpRateios.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRepeats = 3;

struct Periodo {
    const char* rotulo;
    const char* inicio;
    const char* fim;
    const char* de;
    const char* ate;
};
const Periodo kPeriodos[] = {{"month", "01/06/2020", "30/06/2020", "2020-06-01", "2020-07-01"},
                             {"year", "01/01/2020", "31/12/2020", "2020-01-01", "2021-01-01"}};

void mede(const char* engine, Connection& c, const QString& nome, bool plano,
          const std::function<reports::ComandoSql()>& monta)
{
    reports::ComandoSql comando;
    int linhas = 0;
    const auto [ours, bare] = bench::compare(
        [&] {
            comando = monta();
            linhas = bench::leTudo(c, comando);
        },
        [&] { bench::bareRows(c, comando.sql, comando.params, true); }, kRepeats);
    bench::report(engine, qPrintable(QStringLiteral("%1 (%2 rows)").arg(nome).arg(linhas)), ours, bare);
    if (plano && c.engine() == Engine::Postgres)
        bench::printPlan(c, comando.sql, comando.params);
}

// The period's whole days, as the report binds them.
SqlParams diasDo(const Periodo& p)
{
    return {{":de", QDate::fromString(QLatin1String(p.de), Qt::ISODate)},
            {":ate", QDate::fromString(QLatin1String(p.ate), Qt::ISODate)}};
}

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens);
    Connection& c = DM->ADOConnection1;
    bench::GeradorServicosOS(c).Preenche();
    const int usuario = bench::GeradorOS::kPrimeiraPessoa + 1;
    bench::PreencheRateios(c, usuario);
    Local->idUsuario = usuario;
    Local->dtServidor = QDateTime(QDate(2020, 6, 15), QTime(10, 0));

    TfrmImpRateios rateios;
    rateios.show();
    TfrmImpRateioCovasTumulos covas;
    covas.show();
    TfrmImpCustosTerceiros custos;
    custos.show();
    const Periodo& mes = kPeriodos[0];
    rateios.edtDtInicial->setTexto(QString::fromLatin1(mes.inicio));
    rateios.edtDtFinal->setTexto(QString::fromLatin1(mes.fim));
    covas.edtDtIni->setTexto(QString::fromLatin1(mes.inicio));
    covas.edtDtFim->setTexto(QString::fromLatin1(mes.fim));
    mede(engine, c, QStringLiteral("apportionment Principal, month"), true, [&] {
        rateios.ColetaFiltros();
        return rateios.MontaPrincipal();
    });
    mede(engine, c, QStringLiteral("apportionment Resumo, month"), true, [&] {
        rateios.ColetaFiltros();
        return rateios.MontaResumo();
    });
    // Both datasets beside the hand-written floors, for a month and a year.
    for (const Periodo& p : kPeriodos) {
        rateios.edtDtInicial->setTexto(QString::fromLatin1(p.inicio));
        rateios.edtDtFinal->setTexto(QString::fromLatin1(p.fim));
        rateios.ColetaFiltros();
        const QString rotulo = QLatin1String(p.rotulo);
        // SQLite joins the kept orders without an index (a month: 17 s), so there the orders are
        // read again by each kind of line; PostgreSQL tries both.
        QList<bench::PisoAMao> principal{{QStringLiteral("the period's orders read again by each kind of line"),
                                          bench::principalAMao(c.dialect(), false)}};
        if (c.engine() == Engine::Postgres)
            principal.prepend({QStringLiteral("each order's contract services once, kept for its lines"),
                               bench::principalAMao(c.dialect(), true)});
        const QString resumo = bench::resumoAMao(c.dialect());
        if (&p == &kPeriodos[0] && c.engine() == Engine::Postgres) {
            std::printf("%-10s plan of the floor of Principal, month:\n", engine);
            bench::printPlan(c, principal.first().sql, diasDo(p));
        }
        bench::medeContraPisos(engine, QStringLiteral("apportionment Principal, ") + rotulo, c,
                               rateios.MontaPrincipal(), principal, diasDo(p), kRepeats);
        bench::medeContraPiso(engine, QStringLiteral("apportionment Resumo, ") + rotulo, c, rateios.MontaResumo(),
                              resumo, diasDo(p), kRepeats);
    }
    rateios.edtDtInicial->setTexto(QString::fromLatin1(mes.inicio));
    rateios.edtDtFinal->setTexto(QString::fromLatin1(mes.fim));
    mede(engine, c, QStringLiteral("graves and tombs, month"), true, [&] {
        covas.ColetaFiltros();
        return covas.MontaRelatorio();
    });
    for (const Periodo& p : kPeriodos) {
        const bool ehMes = &p == &kPeriodos[0];
        custos.edtIni->setTexto(QString::fromLatin1(p.inicio));
        custos.edtFim->setTexto(QString::fromLatin1(p.fim));
        mede(engine, c, QStringLiteral("outside costs detail, ") + QLatin1String(p.rotulo), ehMes, [&] {
            custos.ColetaFiltros();
            return custos.MontaAnalitico();
        });
        mede(engine, c, QStringLiteral("outside costs totals, ") + QLatin1String(p.rotulo), ehMes, [&] {
            custos.ColetaFiltros();
            return custos.MontaResumo();
        });
    }

    // The apportionment preview of a month and a year, side by side.
    for (const Periodo& p : kPeriodos) {
        rateios.edtDtInicial->setTexto(QString::fromLatin1(p.inicio));
        rateios.edtDtFinal->setTexto(QString::fromLatin1(p.fim));
        rateios.ColetaFiltros();
        const reports::ComandoSql principal = rateios.MontaPrincipal();
        const reports::ComandoSql resumo = rateios.MontaResumo();
        bench::zeraPico();
        double nossa = 1e300;
        int paginas = 0;
        for (int i = 0; i < kRepeats; ++i) {
            QElapsedTimer timer;
            timer.start();
            report::Report r;
            r.bindQuery(QStringLiteral("Principal"), c, principal.sql, principal.params);
            r.bindQuery(QStringLiteral("Resumo"), c, resumo.sql, resumo.params);
            bench::carrega(r, QStringLiteral("Rateios"));
            for (const char* v :
                 {"Aplicacao", "Copyright", "Usuario", "FilialPrestadora", "FilialRecebedora", "Periodo"})
                r.setVariable(QString::fromLatin1(v), report::Report::quoted(QStringLiteral("bench")));
            report::ReportPreview preview(r);
            preview.show();
            QApplication::processEvents();
            paginas = preview.pageCount();
            nossa = std::min(nossa, timer.nsecsElapsed() / 1e6);
        }
        const long pico = bench::picoKb();
        // The faster way on this engine.
        const QString principalMao = bench::principalAMao(c.dialect(), c.engine() == Engine::Postgres);
        const QString resumoMao = bench::resumoAMao(c.dialect());
        const double piso = bench::best(
            [&] {
                bench::bareRows(c, principalMao, diasDo(p), true);
                bench::bareRows(c, resumoMao, diasDo(p), true);
            },
            kRepeats);
        bench::report(
            engine,
            qPrintable(
                QStringLiteral("apportionment preview, %1 (%2 pages)").arg(QLatin1String(p.rotulo)).arg(paginas)),
            nossa, piso, "the hand-written statements of both datasets read bare");
        std::printf("%-10s   peak memory during the previews %ld kB\n", engine, pico);
    }

    // The month's apportionment report to PDF.
    rateios.edtDtInicial->setTexto(QString::fromLatin1(mes.inicio));
    rateios.edtDtFinal->setTexto(QString::fromLatin1(mes.fim));
    rateios.ColetaFiltros();
    report::Report relatorio;
    bench::carrega(relatorio, QStringLiteral("Rateios"));
    relatorio.bindQuery(QStringLiteral("Principal"), c, rateios.MontaPrincipal().sql, rateios.MontaPrincipal().params);
    relatorio.bindQuery(QStringLiteral("Resumo"), c, rateios.MontaResumo().sql, rateios.MontaResumo().params);
    for (const char* v : {"Aplicacao", "Copyright", "Usuario", "FilialPrestadora", "FilialRecebedora", "Periodo"})
        relatorio.setVariable(QString::fromLatin1(v), report::Report::quoted(QStringLiteral("bench")));
    QTemporaryDir pasta;
    bench::zeraPico();
    const long antes = bench::picoKb();
    QElapsedTimer timer;
    timer.start();
    relatorio.exportTo(report::ExportFormat::Pdf, pasta.filePath(QStringLiteral("rateios.pdf")));
    std::printf("%-10s month's apportionment report to PDF: %.2f s, peak memory %ld kB (%ld kB before)\n", engine,
                timer.nsecsElapsed() / 1e9, bench::picoKb(), antes);
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
