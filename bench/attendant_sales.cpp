// "Atendente da Venda" over the benchmark base (1,000,000 orders and 1,000,000 component sales)
// with three component lines an order (two in three commissioned, one in ten a package), a
// ceremonial sub-component under one line an order and a line or two a sale, on SQLite and (when
// EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL: the detail and the
// summary of each choice of "Filtrar Por" for a month and a year, built by the screen and read
// whole, beside the same bound SQL read whole through the bare driver (goal: at most 1.5x), with
// PostgreSQL's plans of the month's detail and summary.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/RelatorioDeBench.h"
#include "ceremonial/screens/ufrmImpAtendenteVenda.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"

#include <QElapsedTimer>
#include <cstdio>
#include <functional>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRepeats = 3;
constexpr int kPrimeiro = 940000;

void preenche(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    Transaction tx(c);
    // Ten services, the tenth ceremonial, each a component; the first a package.
    c.exec(QStringLiteral("INSERT INTO cntServico (idServico, dsServico, vlServico, flCerimonial) SELECT %1 + i, "
                          "'SERVIÇO ' || CAST(i AS TEXT), 1000 * i, CASE WHEN i = 10 THEN 1 ELSE 0 END FROM (%2) N")
               .arg(kPrimeiro)
               .arg(bench::numbers(c, 10)));
    c.exec(QStringLiteral("INSERT INTO funComponente (idComponente, idServico, flPacote) SELECT %1 + i, %1 + i, "
                          "CASE WHEN i = 1 THEN 1 ELSE 0 END FROM (%2) N")
               .arg(kPrimeiro)
               .arg(bench::numbers(c, 10)));
    // The sales' attendants are the program's users; the order lines are sold by them too.
    c.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin) SELECT DISTINCT V.idUsuarioVende, 'atendente' "
                          "|| CAST(V.idUsuarioVende AS TEXT) FROM funVenda V WHERE V.idUsuarioVende IS NOT NULL"));
    c.exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, vlDesconto, "
                          "vlComissao, idUsuarioComissiona, idUsuarioVenda, idFilialVenda) SELECT O.idOS, %1 + 1 + "
                          "(O.idOS * 3 + N.i) % 9, 1 + N.i % 2, 10000, CASE WHEN N.i = 2 THEN 500 ELSE 0 END, "
                          "CASE WHEN N.i < 3 THEN 100 ELSE 0 END, V.idUsuarioVende, V.idUsuarioVende, "
                          "O.idFilialCadastro FROM funOS O CROSS JOIN (%2) N CROSS JOIN funVenda V "
                          "WHERE O.idOS > %3 AND V.idVenda = (SELECT MIN(idVenda) FROM funVenda) + O.idOS % 1000")
               .arg(kPrimeiro)
               .arg(bench::numbers(c, 3))
               .arg(bench::GeradorOS::kPrimeiraOS));
    // The report lists the lines of typed orders only.
    c.exec(QStringLiteral("UPDATE funOS SET idTipoOS = (SELECT MIN(idTipoOS) FROM funTipoOS) WHERE idTipoOS IS NULL"));
    c.exec(QStringLiteral("INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente, qtSubComponenteOs) "
                          "SELECT CO.idComponenteOS, %1 + 10, 1 FROM funComponenteOS CO WHERE CO.vlComissao = 0")
               .arg(kPrimeiro));
    c.exec(QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente, qtComponente, vlComponente, "
                          "vlDesconto) SELECT V.idVenda, %1 + 1 + (V.idVenda * 3 + N.i) % 10, 1, 5000, 0 "
                          "FROM funVenda V CROSS JOIN (%2) N WHERE N.i <= 1 + V.idVenda % 2")
               .arg(kPrimeiro)
               .arg(bench::numbers(c, 2)));
    tx.commit();
    if (pg) {
        for (const char* tabela : {"funOS", "funComponenteOS", "funSubComponenteOs", "funComponenteVenda",
                                   "funComponente", "cntServico", "segUsuario"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf(
        "%-10s filled %lld order lines, %lld sub-components, %lld sale lines: %.1f s\n", pg ? "PostgreSQL" : "SQLite",
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM funComponenteOS")).toLongLong(),
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM funSubComponenteOs")).toLongLong(),
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM funComponenteVenda")).toLongLong(), timer.nsecsElapsed() / 1e9);
}

void mede(const char* engine, Connection& c, const QString& nome, bool plano,
          const std::function<reports::ComandoSql()>& monta)
{
    int linhas = 0;
    reports::ComandoSql comando = monta();
    const auto [ours, bare] = bench::compare(
        [&] {
            comando = monta();
            linhas = bench::leTudo(c, comando);
        },
        [&] {
            const reports::ComandoSql plain = comando.expandido();
            bench::bareRows(c, plain.sql, plain.params, true);
        },
        kRepeats);
    const QByteArray what = QStringLiteral("%1 (%2 rows)").arg(nome).arg(linhas).toUtf8();
    bench::report(engine, what.constData(), ours, bare);
    if (plano && c.engine() == Engine::Postgres) {
        std::printf("%-10s plan of %s:\n", engine, what.constData());
        bench::printPlan(c, comando.expandido().sql, comando.expandido().params);
    }
}

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens | bench::Vendas);
    Connection& c = DM->ADOConnection1;
    preenche(c);
    TfrmImpAtendenteVenda tela;
    tela.show();
    struct Periodo {
        const char* rotulo;
        const char* inicio;
        const char* fim;
    };
    const Periodo periodos[] = {{"month", "01/06/2020", "30/06/2020"}, {"year", "01/01/2020", "31/12/2020"}};
    const std::pair<int, const char*> escolhas[] = {{TfrmImpAtendenteVenda::Todas, "Todas"},
                                                    {TfrmImpAtendenteVenda::OS, "OS"},
                                                    {TfrmImpAtendenteVenda::VendaComponente, "Venda"}};
    for (const Periodo& p : periodos) {
        tela.edtDtIni->setTexto(QString::fromLatin1(p.inicio));
        tela.edtDtFim->setTexto(QString::fromLatin1(p.fim));
        for (const auto& [escolha, nome] : escolhas) {
            tela.rgTipo->setItemIndex(escolha);
            tela.ColetaFiltros();
            const bool plano = escolha == TfrmImpAtendenteVenda::Todas && QByteArray(p.rotulo) == "month";
            mede(engine, c, QStringLiteral("%1 detail %2").arg(QLatin1String(nome), QLatin1String(p.rotulo)), plano,
                 [&] { return tela.MontaRelatorio(); });
            mede(engine, c, QStringLiteral("%1 summary %2").arg(QLatin1String(nome), QLatin1String(p.rotulo)), plano,
                 [&] { return tela.MontaResumo(); });
        }
    }
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return exq::bench::runOnEngines(argc, argv, run);
}
