// The reminders of the main window's first activation and the claim-document watch over
// 1,000,000 orders (1,500,000 component lines, 1,000,000 instalments, 50,000 agreements, 20,000
// sales, 100,000 claims, 40,000 out-of-area analyses, 330,000 claim documents), 5,000 users and
// 50 branches, on SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on
// PostgreSQL: each check's query for a user with 2,000 orders and the watch's for one branch,
// beside the floor: the same bound SQL run bare by the Qt driver, prepared once, over the same
// indexes. Goal: within 1.2x each, and the four checks together well under a second. On
// PostgreSQL it prints the plan of each.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "ceremonial/Public.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "service_orders/LembretesOS.h"
#include "service_orders/screens/dialogos/ufrmConfirmaCartaoSinistro.h"

#include <QSqlQuery>
#include <cstdio>

using namespace exq;
using namespace exq::db;
namespace l = exq::service_orders::lembretes;

namespace {

constexpr int kRepeats = 5;
// The user with 2,000 orders (one in 500); the others are spread over 4,999 users.
constexpr int kUsuario = 9000;
constexpr int kPrimeiraFatura = 60000000;
constexpr int kPrimeiroComponente = 900000;
// The server's time of the checks: the orders span 2015 to 2024.
const QDateTime kAgora(QDate(2020, 6, 1), QTime(10, 0));
const int kFilial = bench::GeradorOS::kPrimeiraFilial + 7;

// Ten components, the first two ceremonial (execution 3 days, lead 5; execution 1 day, lead 2),
// each on a plan service of its own; the order's service requires three documents for a natural
// death and two for an accident.
void Preenche(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    Transaction tx(c);
    const int natural = c.scalar(QStringLiteral("INSERT INTO FunCausaMorte (dsCausaMorte, flNatural) VALUES "
                                                "('NATURAL', 1) RETURNING idCausaMorte"))
                            .toInt();
    const int acidente = c.scalar(QStringLiteral("INSERT INTO FunCausaMorte (dsCausaMorte, flNatural) VALUES "
                                                 "('ACIDENTE', 0) RETURNING idCausaMorte"))
                             .toInt();
    const int documento =
        c.scalar(QStringLiteral("INSERT INTO tbgDocumento (nmDocumento) VALUES ('RG') RETURNING idDocumento")).toInt();
    int servicoDaOS = 0;
    for (int k = 1; k <= 10; ++k) {
        const int servico = c.scalar(QStringLiteral("INSERT INTO cntServico (dsServico, flCerimonial) VALUES (:n, :c) "
                                                    "RETURNING idServico"),
                                     {{":n", QStringLiteral("COMPONENTE %1").arg(k)}, {":c", k <= 2 ? 1 : 0}})
                                .toInt();
        c.exec(QStringLiteral("INSERT INTO funComponente (idComponente, idServico, qtdTempoExecucao, "
                              "qtdDiasRestanteAviso) VALUES (:id, :s, :e, :a)"),
               {{":id", kPrimeiroComponente + k},
                {":s", servico},
                {":e", k == 1 ? 3 : 1},
                {":a", k == 1   ? 5
                       : k == 2 ? 2
                                : 0}});
        if (k == 3)
            servicoDaOS = servico;
    }
    for (int flNatural : {1, 1, 1, 0, 0})
        c.exec(QStringLiteral("INSERT INTO cntServicoDocumento (idServico, idDocumento, flNatural) VALUES "
                              "(:s, :d, :n)"),
               {{":s", servicoDaOS}, {":d", documento}, {":n", flNatural}});
    c.exec(QStringLiteral("UPDATE funOS SET idUsuarioCadastro = CASE WHEN idOS % 500 = 0 THEN :u "
                          "ELSE 1 + idOS % 4999 END, idTipoOS = 1 + idOS % 8, idServico = :s, "
                          "idCausaMorte = CASE WHEN idOS % 4 = 0 THEN CAST(:a AS INTEGER) ELSE CAST(:n AS INTEGER) END "
                          "WHERE idOS > 0"),
           {{":u", kUsuario}, {":s", servicoDaOS}, {":a", acidente}, {":n", natural}});
    // One line an order, a second on even orders; a sub-component on one line in seven.
    c.exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente) "
                          "SELECT idOS, %1 + 1 + idOS % 10, 1, 10000 FROM funOS WHERE idOS > 0")
               .arg(kPrimeiroComponente));
    c.exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente) "
                          "SELECT idOS, %1 + 5, 2, 5000 FROM funOS WHERE idOS > 0 AND idOS % 2 = 0")
               .arg(kPrimeiroComponente));
    c.exec(QStringLiteral("INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente, qtSubComponenteOs) "
                          "SELECT idComponenteOs, %1 + 1 + idOS % 2, 1 FROM funComponenteOS "
                          "WHERE idComponente = %1 + 5 AND idOS % 7 = 0")
               .arg(kPrimeiroComponente));
    // One instalment of 100,00 an order: the even orders owe 200,00; one in twenty has an
    // agreement, in status 1 one time in two.
    c.exec(QStringLiteral("INSERT INTO cntFatura (idFatura, vlFatura, flExcluida) SELECT %1 + idOS, 10000, "
                          "CASE WHEN idOS % 97 = 0 THEN 1 ELSE 0 END FROM funOS WHERE idOS > 0")
               .arg(kPrimeiraFatura));
    c.exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) SELECT %1 + idOS, idOS FROM funOS WHERE idOS > 0")
               .arg(kPrimeiraFatura));
    c.exec(QStringLiteral("INSERT INTO funAcordoOS (idOS, idStatusAcordo, vlDesconto) SELECT idOS, 1 + idOS % 2, "
                          "10000 FROM funOS WHERE idOS > 0 AND idOS % 20 = 0"));
    c.exec(QStringLiteral("INSERT INTO funVenda (cdVenda, idOS) SELECT idOS, idOS FROM funOS "
                          "WHERE idOS > 0 AND idOS % 50 = 0"));
    c.exec(QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente) SELECT idVenda, %1 + 2 FROM funVenda "
                          "WHERE idOS > 0")
               .arg(kPrimeiroComponente));
    // Deaths spread over ten years, about 165 a day.
    c.exec(pg ? QStringLiteral("UPDATE tbgPessoaFisica SET dtFalecimento = DATE '2015-01-01' + CAST((idPessoa + "
                               "idPessoa / 13) % 3650 AS INTEGER) "
                               "WHERE idPessoa > :k")
              : QStringLiteral("UPDATE tbgPessoaFisica SET dtFalecimento = date('2015-01-01', '+' || ((idPessoa + "
                               "idPessoa / 13) % 3650) "
                               "|| ' days') WHERE idPessoa > :k"),
           {{":k", bench::GeradorOS::kPrimeiraPessoa}});
    // The holder of each contract is the deceased of its first order since the watch's start.
    c.exec(QStringLiteral("UPDATE cntContrato SET idPessoa = (SELECT O.idPessoaFalecida FROM funOS O "
                          "WHERE O.idContrato = cntContrato.idContrato AND O.dtOS >= :inicio ORDER BY O.dtOS "
                          "LIMIT 1) WHERE idContrato > :k"),
           {{":k", bench::GeradorOS::kPrimeiroContrato}, {":inicio", QDateTime(QDate(2018, 9, 4), QTime(0, 0))}});
    // Claims of one order in ten, by the user who registered it, in every status; out-of-area
    // analyses of one in 25, one in four waiting.
    c.exec(QStringLiteral("INSERT INTO funAnaliseSinistro (idOS, idStatus, dtAtualizado, idUsuarioAtualiza) "
                          "SELECT idOS, 1 + (idOS / 10 + idOS / 500) % 8, dtOS, idUsuarioCadastro FROM funOS "
                          "WHERE idOS > 0 AND idOS % 10 = 0"));
    c.exec(QStringLiteral("INSERT INTO funAnaliseOS (idOS, idStatus, dtSolicitacao) SELECT idOS, 1 + (idOS / 25) % 4, "
                          "dtOS FROM funOS WHERE idOS > 0 AND idOS % 25 = 0"));
    // Claim documents: one order in three sent them all, one in three one.
    c.exec(QStringLiteral("INSERT INTO funDocumentoSinistro (idOS, idServicoDocumento, nmArquivo) "
                          "SELECT O.idOS, D.idServicoDocumento, 'doc.pdf' FROM funOS O "
                          "JOIN FunCausaMorte CM ON CM.idCausaMorte = O.idCausaMorte "
                          "JOIN cntServicoDocumento D ON D.idServico = O.idServico AND D.flNatural = CM.flNatural "
                          "WHERE O.idOS > 0 AND O.idOS % 3 = 0"));
    c.exec(
        QStringLiteral("INSERT INTO funDocumentoSinistro (idOS, idServicoDocumento, nmArquivo) "
                       "SELECT idOS, (SELECT MIN(idServicoDocumento) FROM cntServicoDocumento WHERE idServico = :s), "
                       "'doc.pdf' FROM funOS WHERE idOS > 0 AND idOS % 3 = 1"),
        {{":s", servicoDaOS}});
    tx.commit();
    if (pg) {
        for (const char* tabela :
             {"funOS", "funComponenteOS", "funSubComponenteOs", "cntFatura", "funFaturaOS", "funAcordoOS", "funVenda",
              "funComponenteVenda", "tbgPessoaFisica", "cntContrato", "funAnaliseSinistro", "funAnaliseOS",
              "funDocumentoSinistro", "funComponente", "cntServico", "cntServicoDocumento"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("%-10s filled lines, instalments, agreements, sales, deaths, claims and documents: %.1f s\n",
                pg ? "PostgreSQL" : "SQLite", timer.nsecsElapsed() / 1e9);
}

// Every value of every row the bare driver reads, the statement prepared once.
int bare(bench::PreparedOnce& piso)
{
    return static_cast<int>(piso.run().size());
}

void mede(const char* engine, const char* oQue, Connection& c, const QString& sql, const SqlParams& params,
          const std::function<int()>& nosso, double& total)
{
    bench::PreparedOnce piso(c, sql, params);
    int nossas = 0;
    int doPiso = 0;
    const auto [ours, floor] = bench::compare([&] { nossas = nosso(); }, [&] { doPiso = bare(piso); }, kRepeats);
    bench::report(engine, oQue, ours, floor, "the same bound SQL, prepared once, bare driver, every value read");
    std::printf("%-10s   %d rows (floor %d)%s\n", engine, nossas, doPiso,
                nossas == doPiso ? "" : "  FLOOR INVALID: another number of rows");
    total += ours;
    if (c.engine() == Engine::Postgres)
        bench::printPlan(c, sql, params);
}

void run(const char* engine, const ConnectionSettings& settings)
{
    // The orders from the benchmark base, copied for this benchmark alone.
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens);
    Connection& c = DM->ADOConnection1;
    Preenche(c);
    bench::pinClock(c, kAgora);
    Local->idUsuario = kUsuario;
    Local->idFilialUsuario = kFilial;
    const QDate hoje = kAgora.date();

    double checagens = 0;
    mede(
        engine, "values of orders", c, l::SqlOSValores(c), l::ParametrosOSValores(kUsuario),
        [&] {
            const QVariant lista = c.scalar(l::SqlOSValores(c), l::ParametrosOSValores(kUsuario));
            return lista.toString().isEmpty() ? 0 : 1;
        },
        checagens);
    const QString foraDeAtuacao =
        QStringLiteral("SELECT COUNT(idAnalise) AS Qtd FROM funAnaliseOS WHERE idStatus = :st");
    mede(
        engine, "out-of-area count", c, foraDeAtuacao, {{":st", 1}},
        [&] {
            return Local->Volte(foraDeAtuacao, QStringLiteral("Qtd"), {{":st", 1}}).toInt() >= 0 ? 1 : 0;
        },
        checagens);
    {
        // Ours reads the catalog's range first, then the rows; so does the floor.
        const std::optional<ceremonial::FaixaFalecimento> faixa = ceremonial::FaixaDeFalecimento(c, hoje);
        if (!faixa) {
            std::printf("%-10s no ceremonial component\n", engine);
            return;
        }
        const QString sql = ceremonial::SqlCerimoniaisProximos(c);
        const SqlParams params = ceremonial::ParametrosCerimoniaisProximos(kFilial, hoje, *faixa);
        bench::PreparedOnce piso(c, sql, params);
        int nossas = 0;
        int doPiso = 0;
        const auto [ours, floor] = bench::compare(
            [&] { nossas = static_cast<int>(ceremonial::CerimoniaisProximos(c, kFilial, hoje).size()); },
            [&] {
                bench::bareRows(c,
                                QStringLiteral("SELECT MAX(C.qtdTempoExecucao), MAX(C.qtdDiasRestanteAviso - "
                                               "C.qtdTempoExecucao) FROM vwComponente C WHERE C.flCerimonial = 1 AND "
                                               "C.qtdDiasRestanteAviso > 0"),
                                {}, true);
                doPiso = bare(piso);
            },
            kRepeats);
        bench::report(engine, "upcoming ceremonies", ours, floor,
                      "the catalog's range and the same bound SQL, prepared once, bare driver");
        std::printf("%-10s   %d rows (floor %d)%s\n", engine, nossas, doPiso,
                    nossas == doPiso ? "" : "  FLOOR INVALID: another number of rows");
        checagens += ours;
        if (c.engine() == Engine::Postgres)
            bench::printPlan(c, sql, params);
    }
    // The dialog is built once; each run rebuilds its query.
    TfrmConfirmaEntregaCartaoSinistro cartoes;
    mede(
        engine, "claim cards to confirm", c, l::SqlCartoesSinistro(), {{":usuario", kUsuario}, {":status", 6}},
        [&] {
            cartoes.MontaQry();
            return static_cast<int>(cartoes.qryDados.size());
        },
        checagens);
    std::printf("%-10s the four checks together: %.1f ms\n", engine, checagens);

    double vigia = 0;
    mede(
        engine, "claim-document watch", c, l::SqlDocumentosSinistro(), l::ParametrosDocumentosSinistro(kFilial, hoje),
        [&] {
            Query q(c, l::SqlDocumentosSinistro(), l::ParametrosDocumentosSinistro(kFilial, hoje));
            int linhas = 0;
            while (q.next()) {
                q.value(QStringLiteral("cdOS"));
                ++linhas;
            }
            return linhas;
        },
        vigia);

    c.unpinClock();
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
