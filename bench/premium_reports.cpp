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
//       summed into the shares; for the component-sale premiums also the users' parts with their
//       sale's base grouped at once; checked row for row, the benchmark fails when they differ)
//       read bare (goal: at most 1.5x); then the preview up to its first page shown, beside the same
//       bound statement read bare plus the same rows laid out at once from memory (goal: at most
//       1.5x); and for each report its screen's "Visualizar", watched from the
//       window's thread: the first page on screen beside the statement read bare (goal: 1.2x, or
//       within 1 s), the last page in beside the rows read bare plus laid out at once (goal: 1.5x),
//       and the window's longest turn (goal: 50 ms);
//   (b) "Atualize" of the commissioned-components list (about 10,000 lines at full size) beside
//       bare per-line updates in one transaction (goal: at most 1.2x), in turns with the same
//       updates through the program's connection, with one bulk update of the same lines printed
//       as the lower bound;
//   and, for each report whose screen completes the rows it read off the window's thread, that
//   completing alone over the rows held in memory, beside the same rows read bare.
// EXQ_BENCH_PREMIOS picks some of them ("atendente,detalhado,venda,atualize"); all when unset.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/CargaEmMassa.h"
#include "bench/GeradorOS.h"
#include "bench/GeradorVendas.h"
#include "bench/PremiacaoDeBench.h"
#include "bench/RelatorioDeBench.h"
#include "commissions/PremiacaoAtendente.h"
#include "commissions/PremiacaoVenda.h"
#include "commissions/screens/ufrmComissaoComponenteOS.h"
#include "commissions/screens/ufrmImpComissaoAtendente.h"
#include "commissions/screens/ufrmImpComissaoAtendenteDetalhado.h"
#include "commissions/screens/ufrmImpComissaoVendaComponente.h"
#include "core/DialogService.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

using namespace exq;
using namespace exq::db;
using namespace exq::commissions;
using namespace exq::bench::premiacao;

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
    // The list of commissioned components shows the orders of a type.
    c.exec(QStringLiteral("INSERT INTO funTipoOS (idTipoOS, nmTipoOS) SELECT 5, 'PARTICULAR' WHERE NOT EXISTS "
                          "(SELECT 1 FROM funTipoOS WHERE idTipoOS = 5)"));
    c.exec(QStringLiteral("INSERT INTO tbgFormaPagamento (idFormaPagamento, nmFormaPagamento, flAvista) VALUES "
                          "(%1 + 1, 'DINHEIRO', 1), (%1 + 2, 'BOLETO', 0)")
               .arg(kPrimeiro));
    // Millions of lines and instalments written and updated: keys checked and indexes built once
    // all are written.
    bench::CargaEmMassa(
        c,
        {QStringLiteral("funComponenteOS"), QStringLiteral("funOS"), QStringLiteral("funFaturaOS"),
         QStringLiteral("funComponenteVenda"), QStringLiteral("cntFatura"), QStringLiteral("funFaturaVenda")},
        [&] {
            // Two lines an order, the first with an allowance; two attendants on two orders in three.
            c.exec(QStringLiteral(
                       "INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, vlDesconto, "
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
            c.exec(QStringLiteral("UPDATE funOS SET idTipoOS = 5 WHERE idOS > %1").arg(bench::GeradorOS::kPrimeiraOS));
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
            c.exec(QStringLiteral("INSERT INTO cntFatura (idFatura, cdReferencia, dtVencimento, vlFatura, dtPago, "
                                  "vlPago, flExcluida, idTipoFatura) SELECT %1 + V.idVenda, '001', V.dtVenda, "
                                  "V.vlTotalVenda, %2, V.vlTotalVenda, 0, 4 FROM funVenda V")
                       .arg(kPrimeiraFaturaVenda)
                       .arg(diasDepois));
            c.exec(QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura, idFormaPagamento) SELECT V.idVenda, "
                                  "%1 + V.idVenda, %2 + 1 + V.idVenda % 2 FROM funVenda V")
                       .arg(kPrimeiraFaturaVenda)
                       .arg(kPrimeiro));
        });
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

// Rows held in memory and handed out shared, as the screen's reading hands out the rows it read
// (no copy: the reader of a row that changes it pays for its copy).
class LinhasCompartilhadas final : public report::Dataset {
public:
    LinhasCompartilhadas(QStringList campos, const std::vector<report::Row>& linhas)
        : campos_(std::move(campos)), linhas_(linhas)
    {
    }
    void open() override { pos_ = 0; }
    QStringList fields() const override { return campos_; }
    bool next(report::Row& linha) override
    {
        if (pos_ >= linhas_.size())
            return false;
        linha = linhas_[pos_++];
        return true;
    }
    std::optional<qsizetype> rowsInMemory(bool) const override { return qsizetype(linhas_.size()); }

private:
    QStringList campos_;
    const std::vector<report::Row>& linhas_;
    size_t pos_ = 0;
};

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

// A report's dataset bound under its template, with the variables its screen sets.
void monta(report::Report& r, const char* modelo, const char* conjunto, std::shared_ptr<report::Dataset> dados)
{
    r.bindDataset(QString::fromLatin1(conjunto), std::move(dados));
    bench::carrega(r, QString::fromLatin1(modelo));
    for (const char* v : {"Aplicacao", "Copyright", "Usuario", "Periodo", "Coordenador", "Empresa", "Regional",
                          "Filial", "FilialAtendente", "Redutor", "nmRedutor"})
        r.setVariable(QString::fromLatin1(v), report::Report::quoted(QStringLiteral("bench")));
}

struct Previa {
    double ms;      // the fastest of the runs, from the statement to the first page shown
    int paginas;    // the pages made
    double leiaute; // the same rows, held in memory, laid out at once (Report::prepare): the fastest
};

// The preview of a report's dataset under its template, from the statement to the first page shown,
// and the layout part of its floor: the dataset's rows as the report reads them, held in memory,
// laid out at once with no preview.
Previa primeiraPagina(const char* modelo, const char* conjunto,
                      const std::function<std::unique_ptr<report::Dataset>()>& dados)
{
    Previa p{1e300, 0, 0};
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        report::Report r;
        monta(r, modelo, conjunto, dados());
        report::ReportPreview preview(r);
        preview.show();
        QApplication::processEvents();
        p.paginas = preview.pageCount();
        p.ms = std::min(p.ms, timer.nsecsElapsed() / 1e6);
    }
    std::vector<report::Row> linhas;
    QStringList campos;
    {
        const std::unique_ptr<report::Dataset> lidos = dados();
        lidos->open();
        campos = lidos->fields();
        report::Row linha;
        while (lidos->next(linha))
            linhas.push_back(linha);
    }
    report::Report r;
    monta(r, modelo, conjunto, std::make_shared<report::MemoryDataset>(campos, std::move(linhas)));
    p.leiaute = bench::best([&] { (void)r.prepare(); }, kRepeats);
    return p;
}

// A premium screen with the period typed in.
template <typename Tela> std::unique_ptr<reports::ReportScreen> telaDoPeriodo(const QDate& inicio, const QDate& fim)
{
    auto tela = std::make_unique<Tela>();
    tela->show();
    QApplication::processEvents();
    tela->edtDtIni->setTexto(inicio.toString(QStringLiteral("dd/MM/yyyy")));
    tela->edtDtFim->setTexto(fim.toString(QStringLiteral("dd/MM/yyyy")));
    return tela;
}

// The parts a run measures: every one, or those EXQ_BENCH_PREMIOS names, so that one report is
// measured again at full size without the others.
bool mede(const char* parte)
{
    const QString pedidos = qEnvironmentVariable("EXQ_BENCH_PREMIOS");
    return pedidos.isEmpty() || pedidos.split(QLatin1Char(','), Qt::SkipEmptyParts).contains(QLatin1String(parte));
}

struct Relatorio {
    const char* chave; // its name in EXQ_BENCH_PREMIOS
    const char* nome;
    const char* modelo;
    std::function<ComandoPremiacao(const Periodo&)> comando;
    std::function<std::unique_ptr<report::Dataset>(const Periodo&)> dados;
    QString piso;      // the statement's rows written by hand
    QString outroPiso; // another way, where there is one
    // The statement leaves the order of a sale's lines within an instalment to the engine (the
    // report sums them): its rows are compared sorted.
    bool semOrdem = false;
    // The report's screen, where the benchmark runs it ("Visualizar" for the period).
    std::function<std::unique_ptr<reports::ReportScreen>(const Periodo&)> tela = {};
    // How the screen completes the statement's rows read off the window's thread.
    std::function<std::shared_ptr<report::Dataset>(report::Dataset&)> completa = {};
};

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens | bench::Faturas | bench::Vendas);
    Connection& c = DM->ADOConnection1;
    Preenche(c);
    if (c.engine() == Engine::Postgres) {
        // The bulk load leaves its server session with the memory of its large sorts kept: a
        // statement read there never waits for fresh memory, where a desk's session (and the
        // screen's reading one) takes some 3,500 page faults a run of a year's component-sale
        // statement, about 1.3-1.4x its time (at a tenth). The measuring connection is opened
        // again, a session like any other, so that floors and screens read on alike sessions.
        ConnectionSettings copia = settings;
        copia.database = c.database().databaseName();
        c.close();
        c.open(copia);
    }
    const RegrasAtendente atendente{.diasTolerancia = 30,
                                    .avista = *Taxa::doTexto(QStringLiteral("0.02")),
                                    .outras = *Taxa::doTexto(QStringLiteral("0.015"))};
    const RegrasVenda venda{*Taxa::doTexto(QStringLiteral("0.02")), *Taxa::doTexto(QStringLiteral("0.015")),
                            *Taxa::doTexto(QStringLiteral("0.03")), *Taxa::doTexto(QStringLiteral("0.025"))};
    const auto simples = [](const Periodo& p) { return FiltroPremiacaoAtendente{.inicio = p.inicio, .fim = p.fim}; };
    const Relatorio relatorios[] = {
        {"atendente",
         "attendant premiums",
         "ComissaoAtendente",
         [&](const Periodo& p) { return ComandoPremiacaoAtendente(c, simples(p)); },
         [&](const Periodo& p) { return DadosPremiacaoAtendente(c, simples(p), atendente); },
         premiacaoAtendenteAMao(c.dialect()),
         {},
         false,
         [](const Periodo& p) { return telaDoPeriodo<TfrmImpComissaoAtendente>(p.inicio, p.fim); },
         [&](report::Dataset& linhas) { return PremiosDasLinhas(linhas, atendente); }},
        {"detalhado",
         "detailed attendant premiums",
         "ComissaoAtendenteDetalhado",
         [&](const Periodo& p) { return ComandoPremiacaoAtendenteDetalhado(simples(p)); },
         [&](const Periodo& p) { return DadosPremiacaoAtendenteDetalhado(c, simples(p)); },
         premiacaoDetalhadaAMao(c.dialect()),
         {},
         false,
         [](const Periodo& p) { return telaDoPeriodo<TfrmImpComissaoAtendenteDetalhado>(p.inicio, p.fim); },
         [](report::Dataset& linhas) { return PremiosDetalhadosDasLinhas(linhas); }},
        {"venda", "component-sale premiums", "ComissaoVendaComponentes",
         [&](const Periodo& p) {
             return ComandoPremiacaoVenda(c, FiltroPremiacaoVenda{.inicio = p.inicio, .fim = p.fim});
         },
         [&](const Periodo& p) {
             return DadosPremiacaoVenda(c, FiltroPremiacaoVenda{.inicio = p.inicio, .fim = p.fim}, venda);
         },
         premiacaoVendaAMao(c.dialect()), premiacaoVendaPartesAMao(c.dialect()), true,
         [](const Periodo& p) { return telaDoPeriodo<TfrmImpComissaoVendaComponente>(p.inicio, p.fim); },
         [&](report::Dataset& linhas) { return PremiosDeVendaDasLinhas(linhas, venda); }},
    };
    for (const Relatorio& r : relatorios) {
        if (!mede(r.chave))
            continue;
        for (const Periodo& p : kPeriodos) {
            const ComandoPremiacao comando = r.comando(p);
            QList<bench::PisoAMao> pisos{{QStringLiteral("the period's instalments first"), r.piso}};
            if (!r.outroPiso.isEmpty())
                pisos << bench::PisoAMao{QStringLiteral("the parts and their sale's base grouped at once"),
                                         r.outroPiso};
            bench::medeContraPisos(engine, QStringLiteral("%1, %2").arg(QLatin1String(r.nome), QLatin1String(p.rotulo)),
                                   c, reports::ComandoSql{comando.sql, comando.params}, pisos,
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
            if (r.completa) {
                // The completing alone: the statement's rows held in memory and handed out shared,
                // as the screen's reading hands them to the layout, read through the rules, beside
                // the same rows read bare.
                QStringList campos;
                std::vector<report::Row> lidas;
                {
                    report::QueryDataset consulta(c, comando.sql, comando.params);
                    consulta.open();
                    campos = consulta.fields();
                    report::Row linha;
                    while (consulta.next(linha))
                        lidas.push_back(linha);
                }
                LinhasCompartilhadas compartilhadas(campos, lidas);
                const auto [completas, soLidas] = bench::compare(
                    [&] {
                        const std::shared_ptr<report::Dataset> dados = r.completa(compartilhadas);
                        leDataset(*dados);
                    },
                    [&] { leDataset(compartilhadas); }, kRepeats);
                std::printf("%-10s   %s, %s: the rows in memory completed by the rules %.2f ms, read bare %.2f ms "
                            "(%.0f ns a row more)\n",
                            engine, r.nome, p.rotulo, completas, soLidas,
                            (completas - soLidas) * 1e6 / std::max<size_t>(1, lidas.size()));
            }
            // The preview's first page, beside the same rows read bare.
            bench::zeraPico();
            const Previa previa = primeiraPagina(r.modelo, "Relatorio", [&] { return r.dados(p); });
            const long picoPrevia = bench::picoKb();
            const double piso = bench::best([&] { bench::bareRows(c, comando.sql, comando.params, true); }, kRepeats);
            bench::report(engine,
                          qPrintable(QStringLiteral("%1 preview, %2 (%3 pages)")
                                         .arg(QLatin1String(r.nome), QLatin1String(p.rotulo))
                                         .arg(previa.paginas)),
                          previa.ms, piso + previa.leiaute, "the same rows read bare, then laid out at once");
            std::printf("%-10s   the rows read bare %.1f ms, laid out from memory %.1f ms\n", engine, piso,
                        previa.leiaute);
            std::printf("%-10s   peak memory during the preview %ld kB\n", engine, picoPrevia);
            if (!r.tela)
                continue;
            // The screen: its statement read off the window's thread, the pages laid out there.
            // Before its first page the whole statement runs (its order needs every row), so that
            // page is held to the statement read bare.
            const bench::NaTela melhor = bench::melhorDe(kRepeats, [&] { return bench::visualiza(*r.tela(p)); });
            if (melhor.ultima < 0) {
                std::printf("%-10s %s screen, %s: THE PREVIEW DID NOT OPEN\n", engine, r.nome, p.rotulo);
                bench::checkFailed() = true;
            }
            std::printf("%-10s %s screen, %s (%d pages): first page on screen %.0f ms (the statement read bare "
                        "%.0f ms: ratio %.3f, goal 1.2x or within 1 s), last page in %.0f ms (rows read bare + laid "
                        "out at once %.0f ms: ratio %.3f, goal 1.5x); the window's longest turn %.1f ms (goal 50 "
                        "ms; the longest of the runs)\n",
                        engine, r.nome, p.rotulo, melhor.paginas, melhor.primeira, piso, melhor.primeira / piso,
                        melhor.ultima, piso + previa.leiaute, melhor.ultima / (piso + previa.leiaute),
                        melhor.maiorTurno);
        }
    }

    if (!mede("atualize")) {
        c.close();
        return;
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
    // Ours, the floor and, to tell the screen's part from the connection's, the same per-line
    // updates through the program's connection (statement kept prepared, values bound by name)
    // without the screen and the procedure: measured in turns, so that a slow moment of a loaded
    // machine weighs on all three; each round printed.
    const std::function<void()> formas[] = {
        [&] { lista.btnAtualizeClick(); },
        [&] {
            Transaction tx(c);
            QSqlQuery q(c.database());
            q.prepare(QStringLiteral("UPDATE funComponenteOS SET flComissao = ? WHERE idComponenteOs = ?"));
            for (size_t i = 0; i < chaves.size(); ++i) {
                q.bindValue(0, i % 2 ? 1 : 0);
                q.bindValue(1, chaves[i]);
                q.exec();
            }
            tx.commit();
        },
        [&] {
            Transaction tx(c);
            for (size_t i = 0; i < chaves.size(); ++i)
                c.exec(QStringLiteral("UPDATE funComponenteOS SET flComissao = :fl WHERE idComponenteOs = :id"),
                       {{":fl", i % 2 ? 1 : 0}, {":id", chaves[i]}});
            tx.commit();
        }};
    constexpr int kRodadas = 5;
    double melhores[3] = {1e300, 1e300, 1e300};
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        // Each round starts with another of the three: the first writes after "Mostre!" (the
        // server's first change of each page since its last checkpoint) fall on none of them alone.
        double ms[3];
        for (int k = 0; k < 3; ++k) {
            const int f = (rodada + k) % 3;
            ms[f] = bench::best(formas[f], 1);
            melhores[f] = std::min(melhores[f], ms[f]);
        }
        std::printf("%-10s   \"Atualize\" round %d (from the %s): ours %.1f ms, bare %.1f ms, through the program's "
                    "connection %.1f ms\n",
                    engine, rodada + 1,
                    rodada % 3 == 0   ? "screen"
                    : rodada % 3 == 1 ? "bare"
                                      : "connection",
                    ms[0], ms[1], ms[2]);
    }
    bench::report(engine, qPrintable(QStringLiteral("\"Atualize\" of %1 lines").arg(linhas)), melhores[0], melhores[1],
                  "bare per-line updates in one transaction");
    std::printf("%-10s   the same per-line updates through the program's connection: %.1f ms\n", engine, melhores[2]);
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
