// The performed-service dialog's two reads on a large database, on SQLite and (when EXQ_TEST_PG
// names a server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) the vehicle clash: the services of one vehicle overlapping a period, among 2,000,000
//       performed services of 500 vehicles (200,000 orders of ten services each);
//   (b) the staff list: 20,000 running careers (and 2,000 ended ones) by name, each flagged when
//       its employee already works on the order, for an order of ten services.
// The floor of each is the same bound SQL run by the bare driver, every value read: the query is
// one indexed read, so nothing simpler does the same work. Goal: at most 1.2x. Absolute times
// are printed, and the PostgreSQL plans.
#include "bench/BenchSupport.h"
#include "platform/db/Schema.h"
#include "service_orders/ServicosPrestadosDaOS.h"

#include <cstdio>

using namespace exq;
using namespace exq::db;
using namespace exq::service_orders;

namespace {

const int kServicos = qEnvironmentVariableIntValue("EXQ_BENCH_SERVICOS") > 0
                          ? qEnvironmentVariableIntValue("EXQ_BENCH_SERVICOS")
                          : bench::escalado(2000000);
constexpr int kServicosPorOS = 10;
constexpr int kVeiculos = 500;
constexpr int kCarreiras = 20000;
constexpr int kCarreirasEncerradas = 2000;
constexpr int kPrimeira = 1000000; // keys of the rows this benchmark adds start above it
constexpr int kConsultasPorMedida = 200;
constexpr int kRepeats = 7;

void limpa(Connection& c)
{
    Transaction tx(c);
    const QString k = QString::number(kPrimeira);
    c.exec(QStringLiteral("DELETE FROM funServicoPrestadoOS WHERE idOS > %1").arg(k));
    c.exec(QStringLiteral("DELETE FROM funOS WHERE idOS > %1").arg(k));
    for (const char* tabela : {"funServicoPrestado WHERE idServicoPrestado", "frtVeiculo WHERE idVeiculo",
                               "dbFolha.folCarreira WHERE idCarreira", "dbFolha.folFuncionario WHERE idFuncionario"})
        c.exec(QStringLiteral("DELETE FROM %1 > %2").arg(QLatin1String(tabela), k));
    tx.commit();
}

void preenche(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    const QString k = QString::number(kPrimeira);
    const int ordens = kServicos / kServicosPorOS;
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO funServicoPrestado (idServicoPrestado, nmServicoPrestado, flTraslado) "
                          "VALUES (%1 + 1, 'TRASLADO', 1)")
               .arg(k));
    c.exec(QStringLiteral("INSERT INTO frtVeiculo (idVeiculo, nnVeiculo, dsPlaca) SELECT %1 + i, CAST(i AS TEXT), "
                          "'BEN' || CAST(1000 + i AS TEXT) FROM (%2) N")
               .arg(k, bench::numbers(c, kVeiculos)));
    c.exec(QStringLiteral("INSERT INTO dbFolha.folFuncionario (idFuncionario, nmFuncionario) SELECT %1 + i, "
                          "'FUNCIONARIO ' || CAST((i * 7919) % %2 AS TEXT) FROM (%3) N")
               .arg(k)
               .arg(kCarreiras)
               .arg(bench::numbers(c, kCarreiras)));
    // One running career per employee, and an ended one for one employee in ten.
    c.exec(QStringLiteral("INSERT INTO dbFolha.folCarreira (idCarreira, idFuncionario, flPorHora) SELECT %1 + i, "
                          "%1 + i, i % 3 FROM (%2) N")
               .arg(k, bench::numbers(c, kCarreiras)));
    c.exec(QStringLiteral("INSERT INTO dbFolha.folCarreira (idCarreira, idFuncionario, dtFim) SELECT %1 + %2 + i, "
                          "%1 + i * 10, '2025-01-01' FROM (%3) N")
               .arg(k)
               .arg(kCarreiras)
               .arg(bench::numbers(c, kCarreirasEncerradas)));
    c.exec(QStringLiteral("INSERT INTO funOS (idOS, cdOS, dtOS, idStatusOS) SELECT %1 + i, i, "
                          "'2026-01-01 00:00:00.000', 3 FROM (%2) N")
               .arg(k, bench::numbers(c, ordens)));
    // Each service takes its vehicle for two hours; a vehicle's services follow each other
    // every six hours, so the periods of one vehicle never overlap one another.
    const QString inicio =
        pg ? QStringLiteral("TIMESTAMP '2020-01-01 00:00:00' + (i / %1) * INTERVAL '6 hours'").arg(kVeiculos)
           : QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', '2020-01-01', '+' || ((i / %1) * 6) || "
                            "' hours') || '.000'")
                 .arg(kVeiculos);
    const QString fim =
        pg ? QStringLiteral("TIMESTAMP '2020-01-01 02:00:00' + (i / %1) * INTERVAL '6 hours'").arg(kVeiculos)
           : QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', '2020-01-01 02:00:00', '+' || ((i / %1) * 6) "
                            "|| ' hours') || '.000'")
                 .arg(kVeiculos);
    c.exec(QStringLiteral("INSERT INTO funServicoPrestadoOS (idServicoPrestado, idOS, idFilialPrestadora, "
                          "qtServicoPrestado, idVeiculo, dtHrInicioVeiculo, dtHrFimVeiculo, idCarreiraExecutante, "
                          "idCarreiraAjudante, flComissaoZerada) SELECT %1 + 1, %1 + 1 + (i - 1) / %2, 1, 10, "
                          "%1 + 1 + i % %3, %4, %5, %1 + 1 + (i * 13) % %6, %1 + 1 + (i * 17) % %6, 0 FROM (%7) N")
               .arg(k)
               .arg(kServicosPorOS)
               .arg(kVeiculos)
               .arg(inicio, fim)
               .arg(kCarreiras)
               .arg(bench::numbers(c, kServicos)));
    tx.commit();
    if (pg) {
        for (const char* tabela :
             {"funOS", "funServicoPrestadoOS", "frtVeiculo", "dbFolha.folCarreira", "dbFolha.folFuncionario"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("%-10s %d performed services, %d careers: %.1f s\n", pg ? "PostgreSQL" : "SQLite", kServicos,
                kCarreiras + kCarreirasEncerradas, timer.nsecsElapsed() / 1e9);
}

const QString kChoque = QStringLiteral("SELECT COUNT(*) FROM funServicoPrestadoOS WHERE idVeiculo = :v "
                                       "AND dtHrInicioVeiculo < :fim AND dtHrFimVeiculo > :inicio "
                                       "AND idServicoPrestadoOS <> :excluido");

const QString kEquipe =
    QStringLiteral("SELECT V.idCarreira, V.nmFuncionario, COALESCE(T.idFuncionario, 0) AS idFuncionario "
                   "FROM dbFolha.vwCarreiraAtiva V "
                   "LEFT JOIN (SELECT DISTINCT C.idFuncionario FROM funServicoPrestadoOS S "
                   "JOIN dbFolha.folCarreira C ON C.idCarreira = S.idCarreiraExecutante "
                   "OR C.idCarreira = S.idCarreiraAjudante WHERE S.idOS = :os) T "
                   "ON T.idFuncionario = V.idFuncionario "
                   "WHERE V.dtFim IS NULL ORDER BY V.nmFuncionario, V.idCarreira");

// The vehicles and periods the checks ask about: one in two overlaps a service.
struct Pergunta {
    int veiculo;
    QDateTime inicio;
    QDateTime fim;
};

std::vector<Pergunta> perguntas()
{
    std::vector<Pergunta> p;
    const QDateTime base(QDate(2020, 1, 1), QTime(0, 0));
    const int turnos = kServicos / kVeiculos;
    for (int i = 0; i < kConsultasPorMedida; ++i) {
        const QDateTime inicio = base.addSecs(qint64((i * 7919) % turnos) * 6 * 3600 + (i % 2 ? 3 * 3600 : 3600));
        p.push_back({kPrimeira + 1 + (i * 31) % kVeiculos, inicio, inicio.addSecs(3600)});
    }
    return p;
}

void run(const char* engine, const ConnectionSettings& settings)
{
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    limpa(c);
    preenche(c);

    // (a) The vehicle clash, 200 checks per measure.
    const std::vector<Pergunta> lista = perguntas();
    int nossos = 0;
    int nus = 0;
    QSqlQuery bare(c.database());
    bare.setForwardOnly(true);
    const auto [nosso, piso] = bench::compare(
        [&] {
            nossos = 0;
            for (const Pergunta& p : lista)
                nossos += ServicosDoVeiculoNoPeriodo(c, p.veiculo, p.inicio, p.fim, 0) > 0;
        },
        [&] {
            nus = 0;
            bare.prepare(kChoque);
            for (const Pergunta& p : lista) {
                bare.bindValue(QStringLiteral(":v"), p.veiculo);
                bare.bindValue(QStringLiteral(":fim"), toBindable(QVariant(p.fim)));
                bare.bindValue(QStringLiteral(":inicio"), toBindable(QVariant(p.inicio)));
                bare.bindValue(QStringLiteral(":excluido"), 0);
                bare.exec();
                nus += bare.next() && bare.value(0).toInt() > 0;
            }
        },
        kRepeats);
    if (nossos != nus)
        std::printf("%-10s   CLASHES DIFFER: ours %d, bare %d\n", engine, nossos, nus);
    char rotulo[96];
    std::snprintf(rotulo, sizeof rotulo, "vehicle clash x%d (%d hit)", kConsultasPorMedida, nossos);
    bench::report(engine, rotulo, nosso, piso, "the same bound SQL prepared once, run by the bare driver");
    if (c.engine() == Engine::Postgres)
        bench::printPlan(c, kChoque,
                         {{":v", lista[1].veiculo},
                          {":fim", storedDateTime(lista[1].fim)},
                          {":inicio", storedDateTime(lista[1].inicio)},
                          {":excluido", 0}});

    // (b) The staff list of an order with ten services.
    const int os = kPrimeira + 1 + kServicos / kServicosPorOS / 2;
    std::size_t pessoas = 0;
    std::vector<qlonglong> chavesPiso;
    const auto [nossa, chao] = bench::compare([&] { pessoas = EquipeDaOS(c, os).size(); },
                                              [&] {
                                                  chavesPiso = bench::floorKeys(c, kEquipe, {{":os", os}});
                                              },
                                              kRepeats);
    std::vector<qlonglong> chaves;
    int marcadas = 0;
    for (const PessoaDaEquipe& p : EquipeDaOS(c, os)) {
        chaves.push_back(p.idCarreira);
        marcadas += p.idFuncionario > 0;
    }
    bench::sameRows(engine, "staff list", chaves, chavesPiso);
    std::snprintf(rotulo, sizeof rotulo, "staff list (%zu, %d flagged)", pessoas, marcadas);
    bench::report(engine, rotulo, nossa, chao, "the same bound SQL, every value read by the bare driver");
    if (c.engine() == Engine::Postgres)
        bench::printPlan(c, kEquipe, {{":os", os}});

    limpa(c);
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
