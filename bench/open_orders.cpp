// The open-orders warning after an order's save (orders with overdue, unpaid instalments outside
// any debt agreement) over 1,000,000 orders with 3,000,000 instalments, one in twenty taken into
// an agreement, on SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on
// PostgreSQL: by the contract and by the applicant's CPF, each for 200 different keys, beside
// the floor: the same query written by hand (NOT EXISTS for the agreements) run by the bare Qt
// driver, prepared once, over the same indexes. Goal: within 1.5x the floor, one warning well
// under 100 ms. On PostgreSQL it prints the plan of each.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "service_orders/RegrasContrato.h"

#include <QSqlQuery>
#include <cstdio>

using namespace exq;
using namespace exq::db;
namespace contrato = exq::service_orders::contrato;

namespace {

constexpr int kRepeats = 5;
constexpr int kChaves = 200;
constexpr int kPrimeiraFatura = 50000000;
// The server's time of the warnings: the orders span 2015 to 2024.
const QDateTime kAgora(QDate(2024, 6, 15), QTime(10, 0));

// Three instalments an order, due 30, 60 and 90 days after it: one in four paid, one in fifty
// deleted, one in twenty in an agreement. Every person gets a CPF of its key.
void PreencheParcelas(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    const QString vencimento = pg ? QStringLiteral("CAST(O.dtOS + K.k * 30 * INTERVAL '1 day' AS DATE)")
                                  : QStringLiteral("date(O.dtOS, '+' || (K.k * 30) || ' days')");
    Transaction tx(c);
    c.exec(QStringLiteral("WITH K (k) AS (VALUES (1), (2), (3)) "
                          "INSERT INTO cntFatura (idFatura, dtVencimento, vlFatura, vlPago, flExcluida, idTipoFatura) "
                          "SELECT %1 + (O.idOS - 1) * 3 + K.k, %2, 10000, "
                          "CASE WHEN (O.idOS + K.k) % 4 = 0 THEN 10000 END, "
                          "CASE WHEN (O.idOS * 7 + K.k) % 50 = 0 THEN 1 ELSE 0 END, 4 "
                          "FROM funOS O CROSS JOIN K WHERE O.idOS > 0")
               .arg(kPrimeiraFatura)
               .arg(vencimento));
    c.exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento) "
                          "SELECT F.idFatura, (F.idFatura - %1 - 1) / 3 + 1, 1 FROM cntFatura F WHERE F.idFatura > %1")
               .arg(kPrimeiraFatura));
    c.exec(QStringLiteral("INSERT INTO funFaturaAcordoOS (idFatura, idAcordo) "
                          "SELECT F.idFatura, 1 FROM cntFatura F WHERE F.idFatura > %1 AND F.idFatura % 20 = 0")
               .arg(kPrimeiraFatura));
    c.exec(pg ? QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = lpad(CAST(idPessoa AS TEXT), 11, '0') "
                               "WHERE idPessoa > :k")
              : QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = substr('00000000000' || idPessoa, -11) "
                               "WHERE idPessoa > :k"),
           {{":k", bench::GeradorOS::kPrimeiraPessoa}});
    tx.commit();
    if (pg) {
        for (const char* tabela : {"cntFatura", "funFaturaOS", "funFaturaAcordoOS", "tbgPessoaFisica"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("%-10s filled 3,000,000 instalments: %.1f s\n", pg ? "PostgreSQL" : "SQLite",
                timer.nsecsElapsed() / 1e9);
}

// The floor: the query written by hand, prepared once, run for each key.
class Piso {
public:
    Piso(Connection& c, bool porContrato) : q_(c.database())
    {
        q_.setForwardOnly(true);
        q_.prepare(Sql(porContrato));
    }
    static QString Sql(bool porContrato)
    {
        return QStringLiteral(
                   "SELECT O.cdOS FROM funOS O JOIN cntContrato C ON C.idContrato = O.idContrato "
                   "JOIN funFaturaOS FOS ON FOS.idOS = O.idOS JOIN cntFatura FA ON FA.idFatura = FOS.idFatura ") +
               (porContrato ? QStringLiteral("WHERE O.idContrato = :chave ")
                            : QStringLiteral("JOIN tbgPessoaFisica PF ON PF.idPessoa = O.idPessoaSolicitante "
                                             "WHERE PF.cdCPF = :chave ")) +
               QStringLiteral("AND FA.vlPago IS NULL AND FA.flExcluida = 0 AND NOT EXISTS (SELECT 1 FROM "
                              "funFaturaAcordoOS A WHERE A.idFatura = FOS.idFatura) AND FA.dtVencimento < :ate "
                              "AND FA.dtVencimento > :desde GROUP BY O.cdOS ORDER BY O.cdOS");
    }
    int Executa(const QVariant& chave)
    {
        q_.bindValue(QStringLiteral(":chave"), chave);
        q_.bindValue(QStringLiteral(":ate"), toBindable(kAgora.date()));
        q_.bindValue(QStringLiteral(":desde"), toBindable(kAgora.date().addMonths(-60)));
        if (!q_.exec())
            std::printf("floor query failed: %s\n", qPrintable(errorText(q_)));
        int linhas = 0;
        while (q_.next()) {
            q_.value(0);
            ++linhas;
        }
        return linhas;
    }

private:
    QSqlQuery q_;
};

void run(const char* engine, const ConnectionSettings& settings)
{
    // The orders from the benchmark base, copied for this benchmark alone.
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens);
    Connection& c = DM->ADOConnection1;
    PreencheParcelas(c);

    // Contracts and applicants spread over the whole range.
    QList<int> contratos;
    QStringList cpfs;
    for (int i = 0; i < kChaves; ++i) {
        contratos << bench::GeradorOS::kPrimeiroContrato + 1 + (i * 1499) % bench::TamanhoOS{}.contratos;
        cpfs << QStringLiteral("%1").arg(
            bench::GeradorOS::kPrimeiraPessoa + 1 + (i * 2999) % bench::TamanhoOS{}.pessoas, 11, 10, QLatin1Char('0'));
    }
    for (const bool porContrato : {true, false}) {
        const char* rotulo = porContrato ? "open orders by contract" : "open orders by CPF";
        long ordensNossas = 0;
        long ordensPiso = 0;
        Piso piso(c, porContrato);
        const auto [ours, floor] = bench::compare(
            [&] {
                ordensNossas = 0;
                for (int i = 0; i < kChaves; ++i) {
                    contrato::FiltroOSAbertas filtro;
                    filtro.porContrato = porContrato;
                    filtro.idContrato = contratos[i];
                    filtro.documento = cpfs[i];
                    ordensNossas += contrato::OSAbertas(c, filtro, kAgora).size();
                }
            },
            [&] {
                ordensPiso = 0;
                for (int i = 0; i < kChaves; ++i)
                    ordensPiso += piso.Executa(porContrato ? QVariant(contratos[i]) : QVariant(cpfs[i]));
            },
            kRepeats);
        bench::report(engine, rotulo, ours / kChaves, floor / kChaves,
                      "the same query by hand (NOT EXISTS), prepared once, bare driver; per warning");
        if (ordensNossas != ordensPiso)
            std::printf("%-10s   FLOOR INVALID for %s: ours %ld orders, floor %ld\n", engine, rotulo, ordensNossas,
                        ordensPiso);
        else
            std::printf("%-10s   %ld orders found over %d warnings\n", engine, ordensNossas, kChaves);
        if (c.engine() == Engine::Postgres)
            bench::printPlan(c, Piso::Sql(porContrato),
                             {{":chave", porContrato ? QVariant(contratos[0]) : QVariant(cpfs[0])},
                              {":ate", toBindable(kAgora.date())},
                              {":desde", toBindable(kAgora.date().addMonths(-60))}});
    }
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
