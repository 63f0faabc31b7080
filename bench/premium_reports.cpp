// The premium reports over the benchmark base (1,000,000 orders over ten years with 3,000,000
// instalments, 1,000,000 sales), with two component lines an order shared by a hundred
// attendants, one commissioned line and one paid instalment a sale, on SQLite and (when
// EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL, for a month and a year:
//   (a) the simple and detailed attendant reports and the component-sale report: the screen's
//       statement read whole through the premium rules as the report reads it, beside the same
//       bound statement read bare through the driver (goal: at most 1.5x), with PostgreSQL's plan
//       and the process's peak memory, which must not grow from the month to the year; each
//       statement also beside a hand-written statement giving the same rows the best
//       practical way (the period's paid instalments first, only their orders' or sales' lines
//       summed into the shares; checked row for row, the benchmark fails when they differ) read bare (goal: at
//       most 1.5x);
//   (b) "Atualize" of the commissioned-components list (about 10,000 lines at full size) beside
//       bare per-line updates in one transaction (goal: at most 1.2x), with one bulk update of the
//       same lines printed as the lower bound.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/GeradorOS.h"
#include "bench/GeradorVendas.h"
#include "bench/RelatorioDeBench.h"
#include "commissions/PremiacaoAtendente.h"
#include "commissions/PremiacaoVenda.h"
#include "commissions/screens/ufrmComissaoComponenteOS.h"
#include "core/DialogService.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTreeWidget>
#include <cstdio>

using namespace exq;
using namespace exq::db;
using namespace exq::commissions;

namespace {

constexpr int kRepeats = 3;
constexpr int kPrimeiro = 920000;
constexpr int kAtendentes = 100;
constexpr qint64 kPrimeiraFaturaVenda = 50000000;

struct Periodo {
    const char* rotulo;
    QDate inicio;
    QDate fim;
};
const Periodo kPeriodos[] = {{"month", QDate(2020, 6, 1), QDate(2020, 6, 30)},
                             {"year", QDate(2020, 1, 1), QDate(2020, 12, 31)}};

// The attendants, the order and sale lines they share, the payment methods, the sales' paid
// instalments and the rates.
void Preenche(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    const int pessoa = bench::GeradorOS::kPrimeiraPessoa;
    const int filiais = bench::TamanhoOS{}.filiais;
    const QString diasDepois = pg ? QStringLiteral("V.dtVenda + INTERVAL '5 days'")
                                  : QStringLiteral("datetime(V.dtVenda, '+5 days') || '.000'");
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO cntServico (idServico, dsServico, vlServico, flCerimonial) SELECT %1 + i, "
                          "'SERVIÇO ' || CAST(i AS TEXT), 1000 * i, CASE WHEN i = 10 THEN 1 ELSE 0 END FROM (%2) N")
               .arg(kPrimeiro)
               .arg(bench::numbers(c, 10)));
    c.exec(QStringLiteral("INSERT INTO funComponente (idComponente, idServico) SELECT %1 + i, %1 + i FROM (%2) N")
               .arg(kPrimeiro)
               .arg(bench::numbers(c, 10)));
    c.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) SELECT %1 + i, 'atendente.' || "
                          "CAST(i AS TEXT), %2 + 1 + i % %3 FROM (%4) N")
               .arg(pessoa)
               .arg(bench::GeradorOS::kPrimeiraFilial)
               .arg(filiais)
               .arg(bench::numbers(c, kAtendentes)));
    // Two lines an order, the first with an allowance; two attendants on two orders in three.
    c.exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, vlDesconto, "
                          "vlComissao, idUsuarioComissiona, flComissao) SELECT O.idOS, %1 + 1 + (O.idOS + N.i) % 10, "
                          "1, 10000 + 2500 * N.i, CASE WHEN N.i = 2 THEN 300 ELSE 0 END, "
                          "CASE WHEN N.i = 1 THEN 500 END, "
                          "%2 + 1 + (O.idOS * CASE WHEN O.idOS % 3 = 0 THEN 1 ELSE N.i END) % %3, 0 "
                          "FROM funOS O, (%4) N WHERE O.idOS > %5")
               .arg(kPrimeiro)
               .arg(pessoa)
               .arg(kAtendentes)
               .arg(bench::numbers(c, 2))
               .arg(bench::GeradorOS::kPrimeiraOS));
    // The list of commissioned components shows the orders of a type.
    c.exec(QStringLiteral("INSERT INTO funTipoOS (idTipoOS, nmTipoOS) SELECT 5, 'PARTICULAR' WHERE NOT EXISTS "
                          "(SELECT 1 FROM funTipoOS WHERE idTipoOS = 5)"));
    c.exec(QStringLiteral("UPDATE funOS SET idTipoOS = 5 WHERE idOS > %1").arg(bench::GeradorOS::kPrimeiraOS));
    c.exec(QStringLiteral("INSERT INTO tbgFormaPagamento (idFormaPagamento, nmFormaPagamento, flAvista) VALUES "
                          "(%1 + 1, 'DINHEIRO', 1), (%1 + 2, 'BOLETO', 0)")
               .arg(kPrimeiro));
    c.exec(QStringLiteral("UPDATE funFaturaOS SET idFormaPagamento = CASE WHEN idFatura % 5 = 0 THEN %1 + 1 "
                          "ELSE %1 + 2 END")
               .arg(kPrimeiro));
    c.exec(QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente, qtComponente, vlComponente, "
                          "vlDesconto, vlComissao, idUsuarioComissiona, idFilialVenda) SELECT V.idVenda, "
                          "%1 + 1 + V.idVenda % 10, 1, V.vlTotalVenda, 0, 300, %2 + 1 + V.idVenda % %3, "
                          "V.idFilialVende FROM funVenda V")
               .arg(kPrimeiro)
               .arg(pessoa)
               .arg(kAtendentes));
    c.exec(QStringLiteral("INSERT INTO cntFatura (idFatura, cdReferencia, dtVencimento, vlFatura, dtPago, vlPago, "
                          "flExcluida, idTipoFatura) SELECT %1 + V.idVenda, '001', V.dtVenda, V.vlTotalVenda, %2, "
                          "V.vlTotalVenda, 0, 4 FROM funVenda V")
               .arg(kPrimeiraFaturaVenda)
               .arg(diasDepois));
    c.exec(QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura, idFormaPagamento) SELECT V.idVenda, "
                          "%1 + V.idVenda, %2 + 1 + V.idVenda % 2 FROM funVenda V")
               .arg(kPrimeiraFaturaVenda)
               .arg(kPrimeiro));
    for (const auto& [id, taxa] :
         {std::pair{571, 0.02}, std::pair{572, 0.015}, std::pair{573, 0.03}, std::pair{574, 0.025}})
        c.exec(QStringLiteral("UPDATE cntParametro SET vlReal = :v WHERE idParametro = :id"),
               {{":v", taxa}, {":id", id}});
    c.exec(QStringLiteral("UPDATE cntParametro SET vlInteger = 30 WHERE idParametro = 741"));
    tx.commit();
    if (pg) {
        for (const char* tabela : {"funOS", "funComponenteOS", "funComponenteVenda", "funVenda", "funFaturaOS",
                                   "funFaturaVenda", "cntFatura", "segUsuario", "tbgFormaPagamento"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf(
        "%-10s filled %lld order lines, %lld sale lines and instalments: %.1f s\n", pg ? "PostgreSQL" : "SQLite",
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM funComponenteOS")).toLongLong(),
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM funFaturaVenda")).toLongLong(), timer.nsecsElapsed() / 1e9);
}

// The attendant premiums written by hand, the period's keys first: the live instalments paid in
// the period (none of an agreement) and their orders, then only those orders' lines, grouped
// once per commissioned user (his part) and once per order (the part's base, the number of users,
// the order's totals). Derived tables, whose rows the planners can estimate. The period is bound
// as :de and :ate (its end exclusive).
const QString kPagasAMao = QStringLiteral("F.flExcluida = 0 AND F.dtPago >= :de AND F.dtPago < :ate AND NOT EXISTS "
                                          "(SELECT 1 FROM funFaturaAcordoOS FA WHERE FA.idFatura = F.idFatura)");

QString partesAMao()
{
    const QString ordens =
        QStringLiteral("SELECT FO.idOS FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = FO.idFatura WHERE ") +
        kPagasAMao;
    return QStringLiteral(
               "JOIN (SELECT CO.idOS, CO.idUsuarioComissiona AS idUsuario, CAST(SUM(CO.qtComponente * "
               "CO.vlComponente - CO.vlDesconto) AS BIGINT) AS vlParte FROM funComponenteOS CO WHERE "
               "CO.idUsuarioComissiona > 0 AND CO.idOS IN (%1) GROUP BY CO.idOS, CO.idUsuarioComissiona) PU "
               "ON PU.idOS = OS.idOS "
               "JOIN (SELECT CO.idOS, CAST(SUM(CASE WHEN CO.idUsuarioComissiona > 0 THEN CO.qtComponente * "
               "CO.vlComponente - CO.vlDesconto END) AS BIGINT) AS vlBase, COUNT(DISTINCT CASE WHEN "
               "CO.idUsuarioComissiona > 0 THEN CO.idUsuarioComissiona END) AS qtUsuarios, "
               "CAST(SUM(CO.qtComponente * CO.vlComponente - CO.vlDesconto) AS BIGINT) AS vlTotalComponente, "
               "CAST(SUM(CO.vlComissao) AS BIGINT) AS vlTotalComissao FROM funComponenteOS CO WHERE CO.idOS IN (%1) "
               "GROUP BY CO.idOS) BO ON BO.idOS = OS.idOS ")
        .arg(ordens);
}

const QString kParteAMao = QStringLiteral("CASE WHEN BO.vlBase > 0 THEN PU.vlParte ELSE 1 END, "
                                          "CASE WHEN BO.vlBase > 0 THEN BO.vlBase ELSE BO.qtUsuarios END");

QString premiacaoAtendenteAMao(const Dialect& d)
{
    return QStringLiteral("SELECT U.idPessoa AS idUsuario, PE.nmPessoa AS nmUsuario, OS.idOS, OS.cdOS, OS.dtOS, "
                          "F.cdReferencia, F.dtPago, F.vlPago, PG.idFormaPagamento, PG.nmFormaPagamento, PG.flAvista, "
                          "OS.vlCredito, OS.vlDesconto, OS.vlCreditoTaxaDoExequorio, CA.Cargo, FCA.nmFilial, "
                          "OS.flAnexoCertidao, ") +
           d.daysBetween(QStringLiteral("F.dtVencimento"), QStringLiteral("F.dtPago")) + QStringLiteral(", ") +
           d.daysBetween(QStringLiteral("OS.dtOS"), QStringLiteral("F.dtPago")) + QStringLiteral(", ") + kParteAMao +
           QStringLiteral(", CASE WHEN BO.vlBase > 0 THEN (1.0 * PU.vlParte) / BO.vlBase ELSE 1.0 / BO.qtUsuarios "
                          "END, COALESCE(BO.vlTotalComponente, 100), CASE WHEN BO.vlTotalComissao IS NULL THEN "
                          "COALESCE(BO.vlTotalComponente, 100) ELSE BO.vlTotalComissao END "
                          "FROM cntFatura F JOIN funFaturaOS FOS ON FOS.idFatura = F.idFatura "
                          "JOIN tbgFormaPagamento PG ON PG.idFormaPagamento = FOS.idFormaPagamento "
                          "JOIN funOS OS ON OS.idOS = FOS.idOS ") +
           partesAMao() +
           QStringLiteral("JOIN segUsuario U ON U.idPessoa = PU.idUsuario JOIN tbgPessoa PE ON PE.idPessoa = "
                          "U.idPessoa LEFT JOIN (SELECT idUsuario, MIN(idCarreira) AS idCarreira FROM "
                          "dbFolha.vwCarreiraAtiva GROUP BY idUsuario) CU ON CU.idUsuario = U.idPessoa "
                          "LEFT JOIN dbFolha.vwCarreiraAtiva CA ON CA.idCarreira = CU.idCarreira "
                          "LEFT JOIN tbgFilial FCA ON FCA.idFilial = CA.idFilial WHERE ") +
           kPagasAMao + QStringLiteral(" ORDER BY PE.nmPessoa, F.dtPago, U.idPessoa, F.idFatura");
}

// The day of the order as dd/MM/yyyy, in the engine's own date format.
QString diaDaOrdemAMao(const Dialect& d)
{
    return d.engine() == Engine::Postgres ? QStringLiteral("to_char(OS.dtOS, 'DD/MM/YYYY')")
                                          : QStringLiteral("strftime('%d/%m/%Y', OS.dtOS)");
}

// Each commissioned user's part of each order with an instalment paid in the period, beside every
// line of the order.
QString premiacaoDetalhadaAMao(const Dialect& d)
{
    return QStringLiteral("SELECT U.idPessoa AS idUsuario, PE.nmPessoa AS nmUsuario, OS.idOS, OS.cdOS, ") +
           diaDaOrdemAMao(d) +
           QStringLiteral(", CO.vlComponente, CO.vlDesconto, CO.qtComponente * (CO.vlComponente - CO.vlDesconto), "
                          "OS.vlCredito, S.dsServico, CO.vlComissao, CO.idUsuarioComissiona, OS.flAnexoCertidao, ") +
           kParteAMao + QStringLiteral(" FROM funOS OS ") + partesAMao() +
           QStringLiteral("JOIN segUsuario U ON U.idPessoa = PU.idUsuario JOIN tbgPessoa PE ON PE.idPessoa = "
                          "U.idPessoa JOIN funComponenteOS CO ON CO.idOS = OS.idOS "
                          "JOIN funComponente C ON C.idComponente = CO.idComponente "
                          "JOIN cntServico S ON S.idServico = C.idServico "
                          "ORDER BY PE.nmPessoa, OS.cdOS, OS.dtOS, U.idPessoa, CO.idComponenteOs");
}

// The component-sale premiums the same way: the live instalments of sales paid in the period, then
// only those sales' lines grouped once per commissioned user and once per sale, and their live
// instalments summed into the sale's total.
QString premiacaoVendaAMao(const Dialect& d)
{
    const QString vendas = QStringLiteral("SELECT FV.idVenda FROM funFaturaVenda FV JOIN cntFatura F ON F.idFatura = "
                                          "FV.idFatura WHERE F.flExcluida = 0 AND F.dtPago >= :de AND F.dtPago < :ate");
    return QStringLiteral("SELECT U.idPessoa AS idUsuario, PE.nmPessoa AS nmUsuario, V.idVenda, V.cdVenda, V.dtVenda, "
                          "F.idFatura, F.cdReferencia, F.dtPago, F.vlPago, CV.vlComissao, OS.flAnexoCertidao, "
                          "PG.idFormaPagamento, PG.nmFormaPagamento, PG.flAvista, COALESCE(S.flCerimonial, 0), "
                          "CA.Cargo, FCA.nmFilial, COALESCE(TV.vlTotal, 0), "
                          "CASE WHEN BV.vlBase > 0 THEN PU.vlParte ELSE 1 END, "
                          "CASE WHEN BV.vlBase > 0 THEN BV.vlBase ELSE BV.qtUsuarios END, ") +
           d.daysBetween(QStringLiteral("V.dtVenda"), QStringLiteral("F.dtPago")) +
           QStringLiteral(
               " FROM cntFatura F JOIN funFaturaVenda FV ON FV.idFatura = F.idFatura "
               "JOIN tbgFormaPagamento PG ON PG.idFormaPagamento = FV.idFormaPagamento "
               "JOIN funVenda V ON V.idVenda = FV.idVenda LEFT JOIN funOS OS ON OS.idOS = V.idOS "
               "JOIN funComponenteVenda CV ON CV.idVenda = V.idVenda "
               "JOIN funComponente C ON C.idComponente = CV.idComponente "
               "LEFT JOIN cntServico S ON S.idServico = C.idServico "
               "JOIN (SELECT CV.idVenda, CV.idUsuarioComissiona AS idUsuario, CAST(SUM(CV.qtComponente * "
               "CV.vlComponente - CV.vlDesconto) AS BIGINT) AS vlParte FROM funComponenteVenda CV WHERE "
               "CV.idUsuarioComissiona > 0 AND CV.idVenda IN (%1) GROUP BY CV.idVenda, CV.idUsuarioComissiona) PU "
               "ON PU.idVenda = V.idVenda "
               "JOIN (SELECT CV.idVenda, CAST(SUM(CV.qtComponente * CV.vlComponente - CV.vlDesconto) AS BIGINT) AS "
               "vlBase, COUNT(DISTINCT CV.idUsuarioComissiona) AS qtUsuarios FROM funComponenteVenda CV WHERE "
               "CV.idUsuarioComissiona > 0 AND CV.idVenda IN (%1) GROUP BY CV.idVenda) BV ON BV.idVenda = V.idVenda "
               "LEFT JOIN (SELECT FV.idVenda, CAST(SUM(F.vlFatura) AS BIGINT) AS vlTotal FROM funFaturaVenda FV "
               "JOIN cntFatura F ON F.idFatura = FV.idFatura WHERE F.flExcluida = 0 AND FV.idVenda IN (%1) "
               "GROUP BY FV.idVenda) TV ON TV.idVenda = V.idVenda "
               "JOIN segUsuario U ON U.idPessoa = PU.idUsuario JOIN tbgPessoa PE ON PE.idPessoa = U.idPessoa "
               "JOIN tbgFilial FL ON FL.idFilial = CV.idFilialVenda "
               "LEFT JOIN (SELECT idUsuario, MIN(idCarreira) AS idCarreira FROM dbFolha.vwCarreiraAtiva "
               "GROUP BY idUsuario) CU ON CU.idUsuario = U.idPessoa "
               "LEFT JOIN dbFolha.vwCarreiraAtiva CA ON CA.idCarreira = CU.idCarreira "
               "LEFT JOIN tbgFilial FCA ON FCA.idFilial = CA.idFilial "
               "WHERE F.flExcluida = 0 AND F.dtPago >= :de AND F.dtPago < :ate AND CV.idUsuarioComissiona IS NOT NULL "
               "ORDER BY PE.nmPessoa, U.idPessoa, F.dtPago, F.idFatura")
               .arg(vendas);
}

// Every value of every row of a dataset, as the report engine reads them.
int leDataset(report::Dataset& dados)
{
    dados.open();
    const int colunas = static_cast<int>(dados.fields().size());
    report::Row linha;
    int linhas = 0;
    while (dados.next(linha)) {
        for (int i = 0; i < colunas; ++i)
            linha.value(i);
        ++linhas;
    }
    return linhas;
}

// "Atualize" ends with its information: answered, where any other dialog still ends the run.
class AceitaInformacoes final : public DialogService {
public:
    int message(const QString&, const QString&, Icon icone) override
    {
        if (icone != Icon::Information) {
            std::fprintf(stderr, "unexpected error message\n");
            std::exit(1);
        }
        return mrOk;
    }
    int question(const QString&, const QString&) override { std::exit(1); }
    std::optional<QString> input(const QString&, const QString&, const QString&, const QString&) override
    {
        std::exit(1);
    }
    QString pickFolder(const QString&, const QString&) override { std::exit(1); }
    QString pickOpenFile(const QString&, const QString&, const QString&) override { std::exit(1); }
    QString pickSaveFile(const QString&, const QString&, const QString&) override { std::exit(1); }
};

// The preview of a report's dataset under its template, from the statement to the first page shown:
// the fastest of the runs and the pages made.
std::pair<double, int> primeiraPagina(const char* modelo, const char* conjunto,
                                      const std::function<std::unique_ptr<report::Dataset>()>& dados)
{
    double melhor = 1e300;
    int paginas = 0;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        report::Report r;
        r.bindDataset(QString::fromLatin1(conjunto), dados());
        bench::carrega(r, QString::fromLatin1(modelo));
        for (const char* v : {"Aplicacao", "Copyright", "Usuario", "Periodo", "Coordenador", "Empresa", "Regional",
                              "Filial", "FilialAtendente", "Redutor", "nmRedutor"})
            r.setVariable(QString::fromLatin1(v), report::Report::quoted(QStringLiteral("bench")));
        report::ReportPreview preview(r);
        preview.show();
        QApplication::processEvents();
        paginas = preview.pageCount();
        melhor = std::min(melhor, timer.nsecsElapsed() / 1e6);
    }
    return {melhor, paginas};
}

struct Relatorio {
    const char* nome;
    const char* modelo;
    std::function<ComandoPremiacao(const Periodo&)> comando;
    std::function<std::unique_ptr<report::Dataset>(const Periodo&)> dados;
    QString piso; // the statement's rows written by hand
    // The statement leaves the order of a sale's lines within an instalment to the engine (the
    // report sums them): its rows are compared sorted.
    bool semOrdem = false;
};

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens | bench::Faturas | bench::Vendas);
    Connection& c = DM->ADOConnection1;
    Preenche(c);
    const RegrasAtendente atendente{.diasTolerancia = 30,
                                    .avista = *Taxa::doTexto(QStringLiteral("0.02")),
                                    .outras = *Taxa::doTexto(QStringLiteral("0.015"))};
    const RegrasVenda venda{*Taxa::doTexto(QStringLiteral("0.02")), *Taxa::doTexto(QStringLiteral("0.015")),
                            *Taxa::doTexto(QStringLiteral("0.03")), *Taxa::doTexto(QStringLiteral("0.025"))};
    const auto simples = [](const Periodo& p) { return FiltroPremiacaoAtendente{.inicio = p.inicio, .fim = p.fim}; };
    const Relatorio relatorios[] = {
        {"attendant premiums", "ComissaoAtendente",
         [&](const Periodo& p) { return ComandoPremiacaoAtendente(c, simples(p)); },
         [&](const Periodo& p) { return DadosPremiacaoAtendente(c, simples(p), atendente); },
         premiacaoAtendenteAMao(c.dialect())},
        {"detailed attendant premiums", "ComissaoAtendenteDetalhado",
         [&](const Periodo& p) { return ComandoPremiacaoAtendenteDetalhado(simples(p)); },
         [&](const Periodo& p) { return DadosPremiacaoAtendenteDetalhado(c, simples(p)); },
         premiacaoDetalhadaAMao(c.dialect())},
        {"component-sale premiums", "ComissaoVendaComponentes",
         [&](const Periodo& p) {
             return ComandoPremiacaoVenda(c, FiltroPremiacaoVenda{.inicio = p.inicio, .fim = p.fim});
         },
         [&](const Periodo& p) {
             return DadosPremiacaoVenda(c, FiltroPremiacaoVenda{.inicio = p.inicio, .fim = p.fim}, venda);
         },
         premiacaoVendaAMao(c.dialect()), true},
    };
    for (const Relatorio& r : relatorios) {
        for (const Periodo& p : kPeriodos) {
            const ComandoPremiacao comando = r.comando(p);
            bench::medeContraPisos(engine, QStringLiteral("%1, %2").arg(QLatin1String(r.nome), QLatin1String(p.rotulo)),
                                   c, reports::ComandoSql{comando.sql, comando.params},
                                   {{QStringLiteral("the period's instalments first"), r.piso}},
                                   {{QStringLiteral(":de"), QDateTime(p.inicio, QTime(0, 0))},
                                    {QStringLiteral(":ate"), QDateTime(p.fim.addDays(1), QTime(0, 0))}},
                                   kRepeats, r.semOrdem);
            int linhas = 0;
            bench::zeraPico();
            const auto [nosso, puro] = bench::compare(
                [&] {
                    auto dados = r.dados(p);
                    linhas = leDataset(*dados);
                },
                [&] { bench::bareRows(c, comando.sql, comando.params, true); }, kRepeats);
            const long pico = bench::picoKb();
            bench::report(
                engine,
                qPrintable(
                    QStringLiteral("%1, %2 (%3 rows)").arg(QLatin1String(r.nome), QLatin1String(p.rotulo)).arg(linhas)),
                nosso, puro, "the same bound statement read bare");
            std::printf("%-10s   peak memory while reading %ld kB\n", engine, pico);
            if (QLatin1String(p.rotulo) == QLatin1String("month") && c.engine() == Engine::Postgres)
                bench::printPlan(c, comando.sql, comando.params);
            // The preview's first page, beside the same rows read bare.
            bench::zeraPico();
            const auto [previa, paginas] = primeiraPagina(r.modelo, "Relatorio", [&] { return r.dados(p); });
            const long picoPrevia = bench::picoKb();
            const double piso = bench::best([&] { bench::bareRows(c, comando.sql, comando.params, true); }, kRepeats);
            bench::report(engine,
                          qPrintable(QStringLiteral("%1 preview, %2 (%3 pages)")
                                         .arg(QLatin1String(r.nome), QLatin1String(p.rotulo))
                                         .arg(paginas)),
                          previa, piso, "the same rows read bare");
            std::printf("%-10s   peak memory during the preview %ld kB\n", engine, picoPrevia);
        }
    }

    // "Atualize": the lines of one attendant's branch over thirty months.
    Local->idUsuario = bench::GeradorOS::kPrimeiraPessoa + 1;
    TfrmComissaoComponenteOS lista;
    lista.show();
    QApplication::processEvents();
    lista.edtOSDe->setTexto(QStringLiteral("01/01/2018"));
    lista.edtOSAte->setTexto(QStringLiteral("30/06/2020"));
    lista.btnMostre->click();
    const int linhas = lista.lsvComponentes->topLevelItemCount();
    std::vector<int> chaves;
    for (int i = 0; i < linhas; ++i) {
        QTreeWidgetItem* item = lista.lsvComponentes->topLevelItem(i);
        item->setCheckState(0, i % 2 ? Qt::Checked : Qt::Unchecked);
        chaves.push_back(lista.Componente(item).idComponenteOS);
    }
    DialogService::install(std::make_unique<AceitaInformacoes>());
    const auto [nosso, puro] = bench::compare([&] { lista.btnAtualizeClick(); },
                                              [&] {
                                                  Transaction tx(c);
                                                  QSqlQuery q(c.database());
                                                  q.prepare(QStringLiteral("UPDATE funComponenteOS SET flComissao = ? "
                                                                           "WHERE idComponenteOs = ?"));
                                                  for (size_t i = 0; i < chaves.size(); ++i) {
                                                      q.bindValue(0, i % 2 ? 1 : 0);
                                                      q.bindValue(1, chaves[i]);
                                                      q.exec();
                                                  }
                                                  tx.commit();
                                              },
                                              kRepeats);
    bench::report(engine, qPrintable(QStringLiteral("\"Atualize\" of %1 lines").arg(linhas)), nosso, puro,
                  "bare per-line updates in one transaction");
    const double lote = bench::best(
        [&] {
            Transaction tx(c);
            c.exec(QStringLiteral("UPDATE funComponenteOS SET flComissao = CASE WHEN idComponenteOs % 2 = 0 THEN 1 "
                                  "ELSE 0 END WHERE idOS IN (SELECT O.idOS FROM funOS O WHERE O.idFilialCadastro = :f "
                                  "AND O.dtOS >= '2018-01-01' AND O.dtOS < '2020-07-01') AND vlComponente > 0"),
                   {{":f", c.scalar(QStringLiteral("SELECT idFilial FROM segUsuario WHERE idPessoa = :p"),
                                    {{":p", Local->idUsuario}})}});
            tx.commit();
        },
        kRepeats);
    std::printf("%-10s   one bulk update of the same lines (lower bound): %.1f ms\n", engine, lote);
    DialogService::install(std::make_unique<bench::NoDialogs>());
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
