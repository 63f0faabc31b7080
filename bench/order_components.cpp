// The order's components and its future-use credits, on SQLite and (when EXQ_TEST_PG names a
// server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) the future-use candidates of an order among 1,000,000 sales of three invoices each,
//       found by the applicant's CPF, by the contract and by the order;
//   (b) the component list of a 100-line order among 5,000,000 lines.
// The floor of each is the same rows read by the bare driver through one indexed query: for (a)
// the lookup alone with the paid sum, for (b) the lines joined to their component's name, seller
// and fee service, with the package that gave a room.
// Goal: at most 1.2x. Absolute times are printed, and the PostgreSQL plans of ours.
#include "bench/BenchSupport.h"
#include "platform/db/Schema.h"
#include "service_orders/ComponentesDaOS.h"
#include "service_orders/CreditosUsoFuturo.h"

#include <cstdio>

using namespace exq;
using namespace exq::db;
using namespace exq::service_orders;

namespace {

const int kVendas = qEnvironmentVariableIntValue("EXQ_BENCH_VENDAS") > 0
                        ? qEnvironmentVariableIntValue("EXQ_BENCH_VENDAS")
                        : bench::escalado(1000000);
const int kLinhas = qEnvironmentVariableIntValue("EXQ_BENCH_LINHAS") > 0
                        ? qEnvironmentVariableIntValue("EXQ_BENCH_LINHAS")
                        : bench::escalado(5000000);
const int kPessoas = bench::escalado(100000);
const int kContratos = bench::escalado(100000);
constexpr int kLinhasPorOS = 100;
constexpr int kRepeats = 7;

QString cpf(int i)
{
    return QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0'));
}

void fill(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    Transaction tx(c);
    const QString doze = c.engine() == Engine::Postgres ? QStringLiteral("lpad(i::text, 11, '0')")
                                                        : QStringLiteral("substr('00000000000' || i, -11, 11)");
    c.exec(QStringLiteral("INSERT INTO tbgPessoa (idPessoa, nmPessoa, flPessoaFisica) SELECT 100000 + i, "
                          "'CLIENTE ' || i, 1 FROM (%1) N")
               .arg(bench::numbers(c, kPessoas)));
    c.exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, cdCPF) SELECT 100000 + i, %1 FROM (%2) N")
               .arg(doze, bench::numbers(c, kPessoas)));
    c.exec(QStringLiteral("INSERT INTO cntContrato (idContrato, cdContrato) SELECT i, 'C' || i FROM (%1) N")
               .arg(bench::numbers(c, kContratos)));
    // One sale in three is for future use, spread so that a client, a contract and an order
    // each have a few among their sales (every tenth sale of a client is a sale of the same
    // parity, so one in two would give a client all or none); each sale has three invoices: two
    // paid, one deleted.
    c.exec(QStringLiteral("INSERT INTO funVenda (idVenda, cdVenda, dtVenda, idOS, idPessoa, idContrato, "
                          "flVendaUsoFuturo) SELECT i, i, '2026-01-01 00:00:00.000', 1 + i % 200000, "
                          "100001 + i % %1, 1 + (i * 7) % %2, CASE WHEN i % 3 = 0 THEN 1 ELSE 0 END FROM (%3) N")
               .arg(kPessoas)
               .arg(kContratos)
               .arg(bench::numbers(c, kVendas)));
    c.exec(QStringLiteral("INSERT INTO cntFatura (idFatura, vlFatura, vlPago, dtPago, flExcluida) SELECT i, 1000, "
                          "1000, '2026-02-01 00:00:00.000', CASE WHEN i % 3 = 0 THEN 1 ELSE 0 END FROM (%1) N")
               .arg(bench::numbers(c, 3 * kVendas)));
    c.exec(QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura) SELECT 1 + (i - 1) / 3, i FROM (%1) N")
               .arg(bench::numbers(c, 3 * kVendas)));
    // The lines: 100 per order, over 1,000 components.
    c.exec(QStringLiteral("INSERT INTO estItem (idItem, nmItem, idTipoItem, vlVenda) SELECT i, 'Item ' || i, 1, "
                          "i * 10 FROM (%1) N")
               .arg(bench::numbers(c, 1000)));
    c.exec(QStringLiteral("INSERT INTO funComponente (idComponente, idItem, flItemOS) SELECT i, i, 1 FROM (%1) N")
               .arg(bench::numbers(c, 1000)));
    const int ordens = kLinhas / kLinhasPorOS;
    c.exec(QStringLiteral("INSERT INTO funOS (idOS, cdOS, idStatusOS) SELECT i, i, 1 FROM (%1) N")
               .arg(bench::numbers(c, ordens)));
    c.exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente) "
                          "SELECT 1 + (i - 1) / %1, 1 + i % 1000, 1, 1000 FROM (%2) N")
               .arg(kLinhasPorOS)
               .arg(bench::numbers(c, kLinhas)));
    tx.commit();
    c.exec(QStringLiteral("ANALYZE"));
    std::printf("%-10s filled %d sales, %d invoices, %d lines: %.1f s\n",
                c.engine() == Engine::Postgres ? "PostgreSQL" : "SQLite", kVendas, 3 * kVendas, kLinhas,
                timer.nsecsElapsed() / 1e9);
}

// One lookup alone, with the paid sum: the floor of the candidates it finds.
QString pisoDeCandidatos(const QString& busca)
{
    return QStringLiteral("SELECT V.idVenda, V.cdVenda, V.dtVenda, P.nmPessoa, "
                          "(SELECT SUM(F.vlPago) FROM funFaturaVenda FV JOIN cntFatura F ON F.idFatura = FV.idFatura "
                          "WHERE FV.idVenda = V.idVenda AND F.flExcluida = 0 AND F.dtPago IS NOT NULL) AS vlCredito ") +
           busca +
           QStringLiteral(" AND V.flVendaUsoFuturo = 1 AND NOT EXISTS (SELECT 1 FROM funVendaOSCreditoFuturo CF "
                          "WHERE CF.idVenda = V.idVenda) ORDER BY V.dtVenda, V.idVenda");
}

void run(const char* engine, const ConnectionSettings& settings)
{
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    fill(c);
    const bool pg = c.engine() == Engine::Postgres;

    struct Caso {
        const char* rotulo;
        BuscaUsoFuturo busca;
        QString piso;
        SqlParams params;
    };
    const int pessoa = 4242;
    const Caso casos[] = {
        {"candidates by CPF",
         {.idOS = -1, .cpf = cpf(pessoa)},
         pisoDeCandidatos(QStringLiteral("FROM tbgPessoaFisica PF JOIN funVenda V ON V.idPessoa = PF.idPessoa "
                                         "JOIN tbgPessoa P ON P.idPessoa = V.idPessoa WHERE PF.cdCPF = :d")),
         {{":d", cpf(pessoa)}}},
        {"candidates by contract",
         {.idOS = -1, .cdContrato = QStringLiteral("C777")},
         pisoDeCandidatos(QStringLiteral("FROM cntContrato C JOIN funVenda V ON V.idContrato = C.idContrato "
                                         "JOIN tbgPessoa P ON P.idPessoa = V.idPessoa WHERE C.cdContrato = :d")),
         {{":d", QStringLiteral("C777")}}},
        {"candidates by order",
         {.idOS = 1234},
         pisoDeCandidatos(QStringLiteral("FROM funVenda V JOIN tbgPessoa P ON P.idPessoa = V.idPessoa "
                                         "WHERE V.idOS = :d")),
         {{":d", 1234}}},
    };
    for (const Caso& caso : casos) {
        std::vector<qlonglong> nossas;
        for (const CandidatoUsoFuturo& v : CandidatosUsoFuturo(c, caso.busca))
            nossas.push_back(v.idVenda);
        bench::sameRows(engine, caso.rotulo, nossas, bench::floorKeys(c, caso.piso, caso.params));
        const auto [nossa, piso] = bench::compare([&] { CandidatosUsoFuturo(c, caso.busca); },
                                                  [&] { bench::floorKeys(c, caso.piso, caso.params); }, kRepeats);
        bench::report(engine, caso.rotulo, nossa, piso, "the one indexed lookup with the paid sum, bare driver");
        std::printf("%-10s   %zu rows\n", engine, nossas.size());
        if (pg) {
            const ConsultaDeCandidatos consulta = ConsultaCandidatos(caso.busca);
            bench::printPlan(c, consulta.sql, consulta.params);
        }
    }

    // The floor reads the same rows and columns as the list: with the component's name, the
    // seller, the fee service and the package that gave a room, by the list's joins and its
    // indexed look-up of the package, through the bare driver, prepared once (as the list's
    // statement stays prepared) and every value read.
    const int os = kLinhas / kLinhasPorOS / 2;
    bench::PreparedOnce preparada(c, SqlLinhasDaOS(), {{":os", os}});
    const auto piso = [&] { return preparada.run(); };
    std::vector<qlonglong> nossas;
    for (const LinhaComponenteOS& l : LinhasDaOS(c, os))
        nossas.push_back(l.idComponenteOs);
    bench::sameRows(engine, "component list", nossas, piso());
    // A fraction of a millisecond each: many turns, so that the fastest of each is its own.
    const auto [nossa, tempoPiso] = bench::compare([&] { LinhasDaOS(c, os); }, [&] { piso(); }, 15 * kRepeats);
    bench::report(engine, "component list (100 lines)", nossa, tempoPiso,
                  "the same rows and columns by the list's joins, prepared once, bare driver");
    if (pg)
        bench::printPlan(c, SqlLinhasDaOS(), {{":os", os}});

    for (const char* tabela : {"funComponenteOS", "funOS", "funComponente", "estItem", "funFaturaVenda", "cntFatura",
                               "funVenda", "cntContrato", "tbgPessoaFisica", "tbgPessoa"})
        c.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return exq::bench::runOnEngines(argc, argv, run);
}
