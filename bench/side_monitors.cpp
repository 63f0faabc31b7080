// The side-bar monitors over the 1,000,000 orders of the order-list benchmark (GeradorOS), to
// which this one adds five component lines and one to three invoices per order, a service
// rendered with a vehicle on every second order, regionals, vehicles, executors and a user who
// sees every branch; orders older than 30 days are concluded (status 3), as they are in use.
// On SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL:
// one refresh of each monitor (the query and the list filled) beside the same bound SQL run by
// the bare Qt driver, every value of every row read, with the small tables of names (branches,
// statuses) whose keys the rows carry. The launch list reads the sums each order
// keeps through the partial index of the orders launched short: its floor is the same bound SQL
// read bare. Beside it, the list's old floors: the same rows summed by hand from the lines and
// invoices at each refresh, in the two ways (per order, or grouped once by order), each measured,
// the same rows checked; they show what the kept sums save. Goal: each within 1.2x its floor;
// the open-orders and vehicle refreshes well under a second. The launch query's time is printed,
// and its plan on both engines.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "supervision/ConsultasDosMonitores.h"
#include "supervision/screens/ufrmMonitoraLancamentos.h"
#include "supervision/screens/ufrmMonitoraOS.h"
#include "supervision/screens/ufrmMonitoraVeiculo.h"

#include "core/services/MaskedEdit.h"

#include <cstdio>

using namespace exq;
using namespace exq::db;

namespace {

// The old floors take seconds: a few turns. A refresh and its floor take milliseconds, where a
// busy moment of a shared machine weighs much on the fastest of five: more turns.
constexpr int kRepeats = 5;
constexpr int kTurnos = 30;
constexpr int kPrimeiraChave = 5000000; // keys of the rows this benchmark adds start above it
constexpr int kRegionais = 5;
constexpr int kVeiculos = 200;
constexpr int kExecutores = 500;
constexpr int kFaturasPorOrdem = 3; // at most; the deleted invoices take keys after them
constexpr const char* kLogin = "supervisor-dos-monitores";

// The credit of one order in ten.
QString credito(const QString& idOS)
{
    return QStringLiteral("CASE WHEN %1 % 10 = 0 THEN 5000 ELSE 0 END").arg(idOS);
}

// The triggers that keep each order's sums on one event ("ins", "del"), off while the bulk fill
// inserts its lines, invoices and links (the fill then writes the sums itself) or the clean-up
// removes them with every order, on again at Religa. PostgreSQL disables
// them; SQLite has no such switch, so they are dropped and created again from their own text.
// Both within the fill's transaction: a failed fill rolls this back as well.
class SemGatilhosDasSomas {
public:
    SemGatilhosDasSomas(Connection& c, const char* evento) : c_(c)
    {
        const bool pg = c_.engine() == Engine::Postgres;
        for (const char* tabela : {"funComponenteOS", "funFaturaOS", "cntFatura"}) {
            const QString nome = QStringLiteral("tr%1_soma_%2").arg(QLatin1String(tabela), QLatin1String(evento));
            if (pg) {
                c_.exec(QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER %2").arg(QLatin1String(tabela), nome));
                religar_ << QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER %2").arg(QLatin1String(tabela), nome);
            } else {
                religar_ << c_.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND "
                                                     "name = :nome"),
                                      {{":nome", nome}})
                                .toString();
                c_.exec(QStringLiteral("DROP TRIGGER %1").arg(nome));
            }
        }
    }
    SemGatilhosDasSomas(const SemGatilhosDasSomas&) = delete;
    SemGatilhosDasSomas& operator=(const SemGatilhosDasSomas&) = delete;

    void Religa()
    {
        for (const QString& sql : std::exchange(religar_, {}))
            c_.exec(sql);
    }

private:
    Connection& c_;
    QStringList religar_;
};

class GeradorMonitores {
public:
    explicit GeradorMonitores(Connection& c) : c_(c) {}

    // Returns the user who sees every branch.
    int Preenche(int ordens)
    {
        QElapsedTimer timer;
        timer.start();
        const bool pg = c_.engine() == Engine::Postgres;
        const auto numeros = [pg](int ate) {
            return pg ? QStringLiteral("SELECT i FROM generate_series(1, %1) AS g (i)").arg(ate)
                      : QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                       "SELECT i FROM n")
                            .arg(ate);
        };
        const QString k = QString::number(kPrimeiraChave);
        const QString filial = QString::number(bench::GeradorOS::kPrimeiraFilial);
        const QString ultima = pg ? QStringLiteral("(SELECT MAX(dtOS) FROM funOS) - INTERVAL '30 days'")
                                  : QStringLiteral("(SELECT strftime('%Y-%m-%d %H:%M:%S', MAX(dtOS), '-30 days') || "
                                                   "'.000' FROM funOS)");
        Transaction tx(c_);
        c_.exec(QStringLiteral("INSERT INTO tbgRegional (idRegional, nmRegional) SELECT %1 + N.i, 'REGIONAL ' || "
                               "CAST(N.i AS TEXT) FROM (%2) N")
                    .arg(k, numeros(kRegionais)));
        c_.exec(QStringLiteral("UPDATE tbgFilial SET idRegional = %1 + 1 + idFilial % %2 WHERE idFilial > %3")
                    .arg(k)
                    .arg(kRegionais)
                    .arg(filial));
        // The sums each order keeps are written once at the end, for all orders in one statement,
        // instead of by the triggers row after row (or statement after statement).
        SemGatilhosDasSomas semSomas(c_, "ins");
        c_.exec(QStringLiteral("INSERT INTO funComponente (idComponente, flPlano) VALUES (%1 + 1, 0)").arg(k));
        // Five lines per order.
        c_.exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                               "vlDesconto) SELECT O.idOS, %1 + 1, 1 + L.l % 2, 10000 + (O.idOS * 7 + L.l * 13) % "
                               "50000, CASE WHEN L.l = 3 THEN 500 ELSE 0 END FROM funOS O CROSS JOIN (SELECT 1 AS l "
                               "UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5) L")
                    .arg(k));
        // One to three invoices per order (keys k + 3 (idOS - 1) + 1 to 3) that launch its net total; one order in 200
        // falls a real short, one in 500 has no invoice at all, and one in 1000 a deleted one besides.
        c_.exec(QStringLiteral(
                    "INSERT INTO cntFatura (idFatura, vlFatura, idTipoFatura, flExcluida) "
                    "SELECT %1 + (T.idOS - 1) * 3 + P.p, "
                    "T.liquido / (1 + T.idOS % 3) + CASE WHEN P.p = 1 THEN T.liquido % (1 + T.idOS % 3) ELSE 0 END "
                    "- CASE WHEN P.p = 1 AND T.idOS % 200 = 1 THEN 1000 ELSE 0 END, 4, 0 "
                    "FROM (SELECT O.idOS, SUM(CO.qtComponente * CO.vlComponente - CO.vlDesconto) - %2 AS liquido "
                    "FROM funOS O JOIN funComponenteOS CO ON CO.idOS = O.idOS GROUP BY O.idOS) T "
                    "JOIN (SELECT 1 AS p UNION ALL SELECT 2 UNION ALL SELECT 3) P ON P.p <= 1 + T.idOS % 3 "
                    "WHERE T.idOS % 500 <> 3")
                    .arg(k, credito(QStringLiteral("O.idOS"))));
        c_.exec(QStringLiteral("INSERT INTO cntFatura (idFatura, vlFatura, idTipoFatura, flExcluida) "
                               "SELECT %1 + %2 + idOS, 99999, 4, 1 FROM funOS WHERE idOS % 1000 = 7")
                    .arg(k)
                    .arg(kFaturasPorOrdem * ordens));
        c_.exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) SELECT idFatura, CASE WHEN idFatura > %1 + %2 "
                               "THEN idFatura - %1 - %2 ELSE (idFatura - %1 - 1) / 3 + 1 END FROM cntFatura "
                               "WHERE idFatura > %1")
                    .arg(k)
                    .arg(kFaturasPorOrdem * ordens));
        // One order in 50 is a donation (type 7), one in 40 out of the area; one in ten has a
        // credit; only the last 30 days are still open or executed. Each order's kept sums, as the
        // triggers would have left them: its lines, and its links to invoices not deleted.
        c_.exec(QStringLiteral("UPDATE funOS SET idTipoOS = CASE WHEN funOS.idOS % 50 = 0 THEN 7 ELSE 1 END, "
                               "flOsForaAtuacao = CASE WHEN funOS.idOS % 40 = 0 THEN 1 ELSE 0 END, vlCredito = %1, "
                               "idStatusOS = CASE WHEN dtOS < %2 THEN 3 ELSE idStatusOS END, "
                               "vlSomaComponentes = S.componentes, vlSomaLancada = S.lancada "
                               "FROM (SELECT C.idOS, C.vl AS componentes, COALESCE(L.vl, 0) AS lancada "
                               "FROM (SELECT idOS, SUM(qtComponente * vlComponente - vlDesconto) AS vl "
                               "FROM funComponenteOS GROUP BY idOS) C LEFT JOIN (SELECT FO.idOS, SUM(F.vlFatura) AS vl "
                               "FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = FO.idFatura AND F.flExcluida = 0 "
                               "GROUP BY FO.idOS) L ON L.idOS = C.idOS) S WHERE funOS.idOS = S.idOS")
                    .arg(credito(QStringLiteral("funOS.idOS")), ultima));
        semSomas.Religa();
        // An agreement in status 1 without discount on one order in 100.
        c_.exec(QStringLiteral("INSERT INTO funAcordoOS (idOS, idStatusAcordo, vlDesconto) SELECT idOS, 1, 0 "
                               "FROM funOS WHERE idOS % 100 = 5"));
        // Vehicles, executors and one service rendered with a vehicle on every second order.
        c_.exec(QStringLiteral("INSERT INTO frtVeiculo (idVeiculo, nnVeiculo, dsPlaca, idFilial) SELECT %1 + N.i, "
                               "CAST(N.i AS TEXT), 'ABC' || CAST(1000 + N.i AS TEXT), %2 + 1 + N.i % 50 FROM (%3) N")
                    .arg(k, filial, numeros(kVeiculos)));
        c_.exec(QStringLiteral("INSERT INTO dbFolha.folFuncionario (idFuncionario, nmFuncionario) SELECT %1 + N.i, "
                               "'MOTORISTA ' || CAST(N.i AS TEXT) FROM (%2) N")
                    .arg(k, numeros(kExecutores)));
        c_.exec(QStringLiteral("INSERT INTO dbFolha.folCarreira (idCarreira, idFuncionario) SELECT %1 + N.i, %1 + N.i "
                               "FROM (%2) N")
                    .arg(k, numeros(kExecutores)));
        c_.exec(QStringLiteral("INSERT INTO funServicoPrestado (idServicoPrestado, nmServicoPrestado) "
                               "VALUES (%1 + 1, 'REMOÇÃO')")
                    .arg(k));
        const QString mais = pg ? QStringLiteral("O.dtOS + INTERVAL '%1 hours'")
                                : QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', O.dtOS, '+%1 hours') || '.000'");
        c_.exec(QStringLiteral("INSERT INTO funServicoPrestadoOS (idServicoPrestado, idOS, idFilialPrestadora, "
                               "dtHrInicioVeiculo, dtHrFimVeiculo, idVeiculo, idCarreiraExecutante) "
                               "SELECT %1 + 1, O.idOS, O.idFilialCadastro, %2, %3, %1 + 1 + O.idOS % %4, "
                               "%1 + 1 + O.idOS % %5 FROM funOS O WHERE O.idOS % 2 = 0")
                    .arg(k, mais.arg(1), mais.arg(3))
                    .arg(kVeiculos)
                    .arg(kExecutores));
        // A supervisor who sees every branch.
        const int idUsuario = c_.scalar(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES "
                                                       "('SUPERVISOR', 1) RETURNING idPessoa"))
                                  .toInt();
        c_.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) VALUES (:u, :login, %1 + 1)")
                    .arg(filial),
                {{":u", idUsuario}, {":login", kLogin}});
        c_.exec(QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) SELECT :u, idFilial FROM "
                               "tbgFilial WHERE idFilial > %1")
                    .arg(filial),
                {{":u", idUsuario}});
        tx.commit();
        if (pg) {
            for (const char* tabela : {"funOS", "funComponenteOS", "cntFatura", "funFaturaOS", "funAcordoOS",
                                       "funServicoPrestadoOS", "frtVeiculo", "tbgFilial", "segVisibilidadeFilial"})
                c_.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
        } else {
            c_.exec(QStringLiteral("ANALYZE"));
        }
        std::printf("%-10s added lines, invoices and services to %d orders: %.1f s\n", pg ? "PostgreSQL" : "SQLite",
                    ordens, timer.nsecsElapsed() / 1e9);
        return idUsuario;
    }

private:
    Connection& c_;
};

// The orders in the launch window that the user sees, from funOS O.
const QString kJanelaVisivel = QStringLiteral(
    "O.dtOS >= :desde AND O.idTipoOS <> 7 AND (O.idFilialCadastro IN (SELECT idFilial FROM segVisibilidadeFilial "
    "WHERE idUsuario = :idUsuario) OR O.idFilialDestino IN (SELECT idFilial FROM segVisibilidadeFilial "
    "WHERE idUsuario = :idUsuario))");

// The launch list by hand over T (idOS, cdOS, dtOS, idFilialDestino, vlTotal, vlLancado).
QString listaDeLancamentos(const QString& t)
{
    return QStringLiteral("SELECT T.idOS, T.vlTotal, T.vlLancado, T.cdOS, FI.nmFilial, T.dtOS FROM (") + t +
           QStringLiteral(") T LEFT JOIN tbgFilial FI ON FI.idFilial = T.idFilialDestino "
                          "WHERE T.vlLancado < T.vlTotal ORDER BY FI.nmFilial, T.dtOS, T.idOS");
}

// Each order's parts summed by its own sub-queries.
QString pisoPorOrdem()
{
    return listaDeLancamentos(
        QStringLiteral(
            "SELECT O.idOS, O.cdOS, O.dtOS, O.idFilialDestino, "
            "COALESCE((SELECT SUM(CO.qtComponente * CO.vlComponente - CO.vlDesconto) FROM funComponenteOS CO "
            "WHERE CO.idOS = O.idOS), 0) - COALESCE(O.vlCredito, 0) - COALESCE(O.vlDesconto, 0) - "
            "COALESCE(O.vlCreditoTaxaDoExequorio, 0) - COALESCE((SELECT A.vlDesconto FROM funAcordoOS A "
            "WHERE A.idOS = O.idOS AND A.idStatusAcordo = 1 ORDER BY A.idAcordo DESC LIMIT 1), 0) AS vlTotal, "
            "COALESCE((SELECT SUM(F.vlFatura) FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = "
            "FO.idFatura AND F.flExcluida = 0 WHERE FO.idOS = O.idOS), 0) AS vlLancado FROM funOS O WHERE ") +
        kJanelaVisivel);
}

// The lines, the invoices and the latest agreements each summed or picked once by order and
// joined to the orders in the window.
QString pisoAgrupado()
{
    return listaDeLancamentos(
        QStringLiteral("SELECT O.idOS, O.cdOS, O.dtOS, O.idFilialDestino, COALESCE(C.vl, 0) - COALESCE(O.vlCredito, 0) "
                       "- COALESCE(O.vlDesconto, 0) - COALESCE(O.vlCreditoTaxaDoExequorio, 0) - "
                       "COALESCE(A.vlDesconto, 0) AS vlTotal, COALESCE(L.vl, 0) AS vlLancado FROM funOS O "
                       "LEFT JOIN (SELECT idOS, SUM(qtComponente * vlComponente - vlDesconto) AS vl "
                       "FROM funComponenteOS GROUP BY idOS) C ON C.idOS = O.idOS "
                       "LEFT JOIN (SELECT FO.idOS, SUM(F.vlFatura) AS vl FROM funFaturaOS FO JOIN cntFatura F "
                       "ON F.idFatura = FO.idFatura AND F.flExcluida = 0 GROUP BY FO.idOS) L ON L.idOS = O.idOS "
                       "LEFT JOIN (SELECT A.idOS, A.vlDesconto FROM funAcordoOS A WHERE A.idStatusAcordo = 1 AND "
                       "NOT EXISTS (SELECT 1 FROM funAcordoOS B WHERE B.idOS = A.idOS AND B.idStatusAcordo = 1 AND "
                       "B.idAcordo > A.idAcordo)) A ON A.idOS = O.idOS WHERE ") +
        kJanelaVisivel);
}

// One refresh beside its bound SQL read bare, and the small tables of names (`nomes`) whose
// keys the rows carry read bare as well.
void mede(const char* engine, const char* rotulo, exq::supervision::MonitorLateral& monitor,
          const supervision::monitores::Consulta& consulta, Connection& c, const QStringList& nomes = {})
{
    int linhas = 0;
    const auto [nosso, piso] =
        bench::compare([&] { monitor.btnAtualizarClick(); },
                       [&] {
                           linhas = static_cast<int>(bench::floorKeys(c, consulta.sql, consulta.params).size());
                           for (const QString& sql : nomes)
                               bench::floorKeys(c, sql);
                       },
                       kTurnos);
    if (monitor.Modelo->rowCount() != linhas)
        std::printf("%-10s   ROWS DIFFER for %s: list %d, bare %d\n", engine, rotulo, monitor.Modelo->rowCount(),
                    linhas);
    char texto[96];
    std::snprintf(texto, sizeof texto, "%s (%d rows)", rotulo, linhas);
    bench::report(engine, texto, nosso, piso,
                  nomes.isEmpty() ? "the same bound SQL, every value read by the bare driver"
                                  : "the same bound SQL and the names it shows, every value read by the bare driver");
}

void run(const char* engine, const ConnectionSettings& settings)
{
    // The orders from the benchmark base, copied for this benchmark alone.
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens);
    Connection& c = DM->ADOConnection1;
    GeradorMonitores monitores(c);
    Local->idUsuario = monitores.Preenche(bench::TamanhoOS{}.ordens);

    {
        TfrmMonitoraOS frm;
        frm.show();
        namespace monitores = supervision::monitores;
        mede(engine, "open orders", frm, monitores::OSAbertas(Local->idUsuario), c,
             {monitores::NomesDasFiliais(), monitores::NomesDosStatusDaOS()});
    }
    {
        TfrmMonitoraVeiculo frm;
        frm.show();
        const QDate dia = c.scalar(QStringLiteral("SELECT MAX(dtOS) FROM funOS")).toDateTime().date();
        frm.EdtDtInicioVeiculo->setValor(dia);
        frm.EdtDtFimVeiculo->setValor(dia);
        supervision::monitores::FiltroDeVeiculos filtro;
        filtro.inicio = QDateTime(dia, QTime(0, 0));
        filtro.fim = QDateTime(dia, QTime(23, 59));
        mede(engine, "vehicles, one day", frm, supervision::monitores::Veiculos(Local->idUsuario, filtro), c);
    }
    {
        TfrmMonitoraLancamento frm;
        frm.show();
        namespace monitores = supervision::monitores;
        const monitores::Consulta consulta = monitores::Lancamentos(Local->idUsuario);
        mede(engine, "launches", frm, consulta, c, {monitores::NomesDasFiliais()});
        // The old floors: the same rows summed by hand without the views and read bare.
        const db::SqlParams params = {{":idUsuario", Local->idUsuario},
                                      {":desde", QDateTime(monitores::InicioDosLancamentos(), QTime(0, 0))}};
        const std::vector<qlonglong> nossas = [&] {
            frm.btnAtualizarClick();
            std::vector<qlonglong> chaves;
            for (int i = 0; i < frm.Modelo->rowCount(); ++i)
                chaves.push_back(frm.Modelo->Linha(i).chave);
            return chaves;
        }();
        struct Piso {
            const char* forma;
            QString sql;
        };
        const Piso pisos[] = {{"per-order sub-queries", pisoPorOrdem()}, {"grouped sums", pisoAgrupado()}};
        for (const Piso& piso : pisos) {
            bench::sameRows(engine, piso.forma, nossas, bench::floorKeys(c, piso.sql, params));
            const auto [nosso, tempo] = bench::compare([&] { frm.btnAtualizarClick(); },
                                                       [&] { bench::floorKeys(c, piso.sql, params); }, kRepeats);
            char rotulo[96];
            std::snprintf(rotulo, sizeof rotulo, "launches (%zu rows)", nossas.size());
            char forma[96];
            std::snprintf(forma, sizeof forma, "old floor: by hand, %s, bare driver", piso.forma);
            bench::report(engine, rotulo, nosso, tempo, forma);
        }
        std::printf("%-10s   our plan:\n", engine);
        if (c.engine() == Engine::Postgres) {
            bench::printPlan(c, consulta.sql, consulta.params);
        } else {
            Query plano(c, QStringLiteral("EXPLAIN QUERY PLAN ") + consulta.sql, consulta.params);
            while (plano.next())
                std::printf("    %s\n", qPrintable(plano.text(QStringLiteral("detail"))));
        }
        // An order a real short (one in 200), found by its number.
        const monitores::Consulta uma = monitores::Lancamentos(Local->idUsuario, bench::escalado(654201));
        const auto [nosso, piso] = bench::compare(
            [&] {
                frm.edtLocalizar->setText(QString::number(bench::escalado(654201)));
                frm.btnLocalizarClick();
            },
            [&] { bench::floorKeys(c, uma.sql, uma.params); }, kTurnos);
        char rotulo[96];
        std::snprintf(rotulo, sizeof rotulo, "launches, one number (%d row)", frm.Modelo->rowCount());
        bench::report(engine, rotulo, nosso, piso, "the same bound SQL prepared anew by the bare driver");
    }
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
