// The contingency monitor over the 1,000,000 orders of the order-list benchmark (GeradorOS), to
// which this one adds a burial date to nine orders in ten (a day after the order), a coordinator
// of every branch, a contingency row for each of the 50 branches and a supervisor in a group that
// watches every branch. On SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets
// it) on PostgreSQL: one refresh of the monitor (its branches, the count and the list filled) for
// a two-day window (the default window's length, over the last two days of orders) and for an
// empty window, beside the same bound count run by the bare Qt driver with the indexes in place.
// Goal: within 1.2x the floor, the two-day refresh well under a second; on PostgreSQL the count's
// plan is printed.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Schema.h"
#include "supervision/ConsultasDosMonitores.h"
#include "supervision/screens/ufrmMonitoraOSAbertas.h"

#include <cstdio>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRepeats = 7;
constexpr const char* kLogin = "supervisor-da-contingencia";
// The group the supervisor is in: one of those the deployment names by default.
constexpr int kGrupo = 13;

class GeradorContingencia {
public:
    explicit GeradorContingencia(Connection& c) : c_(c) {}

    // Returns the supervisor.
    int Preenche()
    {
        QElapsedTimer timer;
        timer.start();
        const bool pg = c_.engine() == Engine::Postgres;
        const QString filial = QString::number(bench::GeradorOS::kPrimeiraFilial);
        const QString diaSeguinte = pg ? QStringLiteral("dtOS + INTERVAL '1 day'")
                                       : QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', dtOS, '+1 day') || '.000'");
        Transaction tx(c_);
        c_.exec(QStringLiteral("UPDATE funOS SET dtSepultamento = CASE WHEN idOS % 10 = 0 THEN NULL ELSE %1 END")
                    .arg(diaSeguinte));
        const int idUsuario = c_.scalar(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES "
                                                       "('SUPERVISOR', 1) RETURNING idPessoa"))
                                  .toInt();
        c_.exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa) VALUES (:u)"), {{":u", idUsuario}});
        c_.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) VALUES (:u, :login, %1 + 1)")
                    .arg(filial),
                {{":u", idUsuario}, {":login", kLogin}});
        if (c_.scalar(QStringLiteral("SELECT COUNT(*) FROM segGrupo WHERE idGrupo = :g"), {{":g", kGrupo}}).toInt() ==
            0)
            c_.exec(QStringLiteral("INSERT INTO segGrupo (idGrupo, nmGrupo) VALUES (:g, 'SUPERVISÃO')"),
                    {{":g", kGrupo}});
        c_.exec(QStringLiteral("INSERT INTO segUsuarioGrupo (idPessoa, idGrupo) VALUES (:u, :g)"),
                {{":u", idUsuario}, {":g", kGrupo}});
        const int coordenador = c_.scalar(QStringLiteral("INSERT INTO tbgCoordenador (idPessoaFisica) VALUES (:u) "
                                                         "RETURNING idCoordenador"),
                                          {{":u", idUsuario}})
                                    .toInt();
        c_.exec(QStringLiteral("UPDATE tbgFilial SET idCoordenador = :c WHERE idFilial > %1").arg(filial),
                {{":c", coordenador}});
        c_.exec(QStringLiteral("INSERT INTO funContingencia (idFilial, qtSuportada, qtAlerta, dsEmailAlerta) "
                               "SELECT idFilial, 12, 10, NULL FROM tbgFilial WHERE idFilial > %1")
                    .arg(filial));
        tx.commit();
        if (pg) {
            for (const char* tabela : {"funOS", "tbgFilial", "funContingencia", "tbgCoordenador", "segUsuarioGrupo"})
                c_.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
        } else {
            c_.exec(QStringLiteral("ANALYZE"));
        }
        std::printf("%-10s burial dates, coordinator and contingency rows: %.1f s\n", pg ? "PostgreSQL" : "SQLite",
                    timer.nsecsElapsed() / 1e9);
        return idUsuario;
    }

private:
    Connection& c_;
};

// The query as the bare driver runs it: the list of branches spelled out as one value each.
supervision::monitores::Consulta expandida(const supervision::monitores::Consulta& c)
{
    supervision::monitores::Consulta bare{expandListParameters(c.sql, c.params), {}};
    for (const auto& [nome, valor] : c.params.items()) {
        if (valor.typeId() != qMetaTypeId<SqlList>()) {
            bare.params.add(nome, valor);
            continue;
        }
        const SqlList lista = valor.value<SqlList>();
        for (qsizetype i = 0; i < lista.values.size(); ++i)
            bare.params.add(QStringLiteral("%1_%2").arg(nome).arg(i), lista.values[i]);
    }
    return bare;
}

void mede(const char* engine, const char* rotulo, TfrmMonitoraOSAbertas& frm, std::optional<QDate> inicio,
          std::optional<QDate> fim, Connection& c)
{
    frm.EdtDtInicio->setValor(inicio ? QVariant(*inicio) : QVariant());
    frm.EdtDtFim->setValor(fim ? QVariant(*fim) : QVariant());
    frm.btnAtualizarClick();
    const supervision::monitores::Consulta consulta =
        expandida(supervision::monitores::Contingencia(frm.idFiliaisPrestadoras, inicio, fim));
    int linhas = 0;
    const auto [nosso, piso] = bench::compare(
        [&] { frm.btnAtualizarClick(); },
        [&] { linhas = static_cast<int>(bench::floorKeys(c, consulta.sql, consulta.params).size()); }, kRepeats);
    if (frm.Modelo->rowCount() != linhas)
        std::printf("%-10s   ROWS DIFFER for %s: list %d, bare %d\n", engine, rotulo, frm.Modelo->rowCount(), linhas);
    qlonglong contadas = 0;
    for (int i = 0; i < frm.Modelo->rowCount(); ++i)
        contadas += frm.Modelo->Texto(i, 3).toLongLong();
    char texto[96];
    std::snprintf(texto, sizeof texto, "%s (%d rows, %lld orders)", rotulo, linhas, contadas);
    bench::report(engine, texto, nosso, piso, "the same bound count, every value read by the bare driver");
    if (c.engine() == Engine::Postgres)
        bench::printPlan(c, consulta.sql, consulta.params);
}

void run(const char* engine, const ConnectionSettings& settings)
{
    // The orders from the benchmark base, copied for this benchmark alone.
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens);
    Connection& c = DM->ADOConnection1;
    GeradorContingencia contingencia(c);
    Local->idUsuario = contingencia.Preenche();
    {
        TfrmMonitoraOSAbertas frm;
        frm.show();
        const QDate ultimo = c.scalar(QStringLiteral("SELECT MAX(dtOS) FROM funOS")).toDateTime().date();
        mede(engine, "two days", frm, ultimo.addDays(-1), ultimo, c);
        mede(engine, "no window", frm, std::nullopt, std::nullopt, c);
    }
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
