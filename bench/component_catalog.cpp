// The component catalog's list over 100,000 components (half stock items, half plan services),
// on SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) the first page the registry opens on (the 30 first active components by name);
//   (b) a name search ("contains", without regard to case and accents);
// each read through the view vwComponente, beside the floor: what an expert would write by hand
// on the base tables for the same page: the stock items and the plan services each searched
// on their own table (the services' name index walked in order), each cut at the page, the
// two pages merged. The floor's rows are checked against ours. Goal: at most 1.2x.
#include "bench/BenchSupport.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

#include <QSqlQuery>
#include <cstdio>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kComponentes = 100000;
constexpr int kRepeats = 5;

void fill(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const int metade = kComponentes / 2;
    const QString numero = c.engine() == Engine::Postgres ? QStringLiteral("lpad(CAST(i AS TEXT), 6, '0')")
                                                          : QStringLiteral("substr('000000' || i, -6)");
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO estItem (idItem, nmItem, idTipoItem, vlVenda) SELECT i, "
                          "CASE WHEN i % 10 = 0 THEN 'URNA MÉDIA ' ELSE 'Item de estoque ' END || %1, 1, i * 10 "
                          "FROM (%2) N")
               .arg(numero, bench::numbers(c, metade)));
    c.exec(QStringLiteral("INSERT INTO cntServico (idServico, dsServico, vlServico, flAtivo, flExequorio) SELECT i, "
                          "'Serviço de plano ' || %1, i * 100, 1, 1 FROM (%2) N")
               .arg(numero, bench::numbers(c, metade)));
    c.exec(QStringLiteral("INSERT INTO funComponente (idItem, flItemOS, flDesativado) SELECT i, 1, "
                          "CASE WHEN i % 20 = 0 THEN 1 ELSE 0 END FROM (%1) N")
               .arg(bench::numbers(c, metade)));
    c.exec(QStringLiteral("INSERT INTO funComponente (idServico, flDesativado) SELECT i, 0 FROM (%1) N")
               .arg(bench::numbers(c, metade)));
    tx.commit();
    c.exec(QStringLiteral("ANALYZE"));
    std::printf("%-10s filled %d components: %.1f s\n", c.engine() == Engine::Postgres ? "PostgreSQL" : "SQLite",
                kComponentes, timer.nsecsElapsed() / 1e9);
}

// The list's columns, read through the view or computed from the base tables.
const QString kPelaView = QStringLiteral(
    "SELECT C.idComponente, C.idItem, C.idServico, C.idItemSegundo, C.idServicoSegundo, C.flNaoComissionar, C.flPlano, "
    "C.ComponenteDesativado, C.flPossuiSegundoComponente, C.flNotificaNAFE, C.flItemOS, C.flPacote, C.flDescontoValor, "
    "C.flValorLivre, C.idItemServico, C.idItemServicoSegundo, C.nmComponente, C.vlComponente, C.flDescontoLiberado, "
    "C.flSalaVelorio, C.qtdDiasRestanteAviso, C.flComponenteUnico, C.flCustoComissao, C.flLimitaTranslado, C.nnQtdDe, "
    "C.nnQtdAte FROM vwComponente C WHERE C.ComponenteDesativado = 0 %1 "
    "ORDER BY C.nmComponente, C.vlComponente, C.idComponente LIMIT %2");
// The list's columns of the components of one kind: N names the kind's table (its name as
// nome, its price as valor), C the component.
const QString kPorTipo = QStringLiteral(
    "SELECT C.idComponente, C.idItem, C.idServico, C.idItemSegundo, C.idServicoSegundo, C.flNaoComissionar, C.flPlano, "
    "C.flDesativado AS ComponenteDesativado, C.flPossuiSegundoComponente, C.flNotificaNAFE, C.flItemOS, C.flPacote, "
    "C.flDescontoValor, C.flValorLivre, COALESCE(C.idItem, C.idServico) AS idItemServico, "
    "COALESCE(C.idItemSegundo, C.idServicoSegundo) AS idItemServicoSegundo, N.nome AS nmComponente, "
    "N.valor AS vlComponente, C.flDescontoLiberado, C.flSalaVelorio, C.qtdDiasRestanteAviso, C.flComponenteUnico, "
    "C.flCustoComissao, C.flLimitaTranslado, C.nnQtdDe, C.nnQtdAte FROM funComponente C JOIN %1 "
    "WHERE C.flDesativado = 0 %2 ORDER BY nmComponente, vlComponente, C.idComponente LIMIT %3");

// Each kind's page on its own table, then the two merged and cut again.
QString porTipos(const QString& filtroItem, const QString& filtroServico, int limite)
{
    const QString itens = kPorTipo
                              .arg(QStringLiteral("(SELECT idItem, nmItem AS nome, vlVenda AS valor FROM estItem) N "
                                                  "ON N.idItem = C.idItem"),
                                   filtroItem)
                              .arg(limite);
    const QString servicos =
        kPorTipo
            .arg(QStringLiteral("(SELECT idServico, dsServico AS nome, vlServico AS valor FROM cntServico) N "
                                "ON N.idServico = C.idServico AND C.idItem IS NULL"),
                 filtroServico)
            .arg(limite);
    return QStringLiteral("SELECT * FROM (SELECT * FROM (%1) I UNION ALL SELECT * FROM (%2) S) P "
                          "ORDER BY nmComponente, vlComponente, idComponente LIMIT %3")
        .arg(itens, servicos)
        .arg(limite);
}

void run(const char* engine, const ConnectionSettings& settings)
{
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    fill(c);
    struct Caso {
        const char* rotulo;
        QString filtroView, filtroItem, filtroServico;
        QString texto;
        int limite;
    };
    const QString escape = c.dialect().likeEscape();
    const QString porNome = QStringLiteral("AND fnFold(N.nome) LIKE :padrao") + escape;
    const Caso casos[] = {
        {"first page (30 rows)", QString(), QString(), QString(), QString(), 30},
        {"name search (page of 1,000)", QStringLiteral("AND fnFold(C.nmComponente) LIKE fnFold(:busca)") + escape,
         porNome, porNome, QStringLiteral("urna media"), 1000},
        {"name search (1 row)", QStringLiteral("AND fnFold(C.nmComponente) LIKE fnFold(:busca)") + escape, porNome,
         porNome, QStringLiteral("plano 012345"), 1000},
    };
    for (const Caso& caso : casos) {
        SqlParams params;
        SqlParams paramsPiso;
        if (!caso.texto.isEmpty()) {
            params.add(QStringLiteral(":busca"), likeContains(caso.texto));
            paramsPiso.add(QStringLiteral(":padrao"), likeContains(fold(caso.texto)));
        }
        const QString view = kPelaView.arg(caso.filtroView).arg(caso.limite);
        const QString tabelas = porTipos(caso.filtroItem, caso.filtroServico, caso.limite);
        bench::sameRows(engine, caso.rotulo, bench::floorKeys(c, view, params),
                        bench::floorKeys(c, tabelas, paramsPiso));
        int linhas = 0;
        const auto [nossa, piso] =
            bench::compare([&] { linhas = static_cast<int>(bench::floorKeys(c, view, params).size()); },
                           [&] { bench::floorKeys(c, tabelas, paramsPiso); }, kRepeats);
        bench::report(engine, caso.rotulo, nossa, piso,
                      "stock items and plan services each paged on their own table, the two pages merged");
        std::printf("%-10s   %d rows\n", engine, linhas);
        if (c.engine() == Engine::Postgres)
            bench::printPlan(c, tabelas, paramsPiso);
    }
    for (const char* tabela : {"funComponente", "estItem", "cntServico"})
        c.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return exq::bench::runOnEngines(argc, argv, run);
}
