// The component catalog's list over 100,000 components (half stock items, half plan services),
// on SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) the first page the registry opens on (the 30 first active components by name);
//   (b) a name search ("contains", without regard to case and accents) with the registry's own
//       condition, for a text a tenth of the stock items hold and for a rare one;
// each read through the view vwComponente, beside the floor: what an expert would write by hand
// on the base tables for the same page: the stock items and the plan services each paged on
// their own table (a search finds each kind's matches by its table's index on the folded name:
// the trigram GIN index on PostgreSQL, the FTS5 trigram table on SQLite), the two pages merged.
// The floor's rows are checked against ours. Goal: at most 1.2x.
#include "bench/BenchSupport.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "registries/BuscaDeComponente.h"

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

// Each kind's page on its own table, then the two merged and cut again. N names the kind's
// table: its key as chave, its name as nome, its folded name as dobrado, its price as valor.
QString porTipos(const QString& filtroItem, const QString& filtroServico, int limite)
{
    const QString itens = kPorTipo
                              .arg(QStringLiteral("(SELECT idItem AS chave, nmItem AS nome, nmItemDobrado AS dobrado, "
                                                  "vlVenda AS valor FROM estItem) N ON N.chave = C.idItem"),
                                   filtroItem)
                              .arg(limite);
    const QString servicos = kPorTipo
                                 .arg(QStringLiteral("(SELECT idServico AS chave, dsServico AS nome, dsServicoDobrado "
                                                     "AS dobrado, vlServico AS valor FROM cntServico) N "
                                                     "ON N.chave = C.idServico AND C.idItem IS NULL"),
                                      filtroServico)
                                 .arg(limite);
    return QStringLiteral("SELECT * FROM (SELECT * FROM (%1) I UNION ALL SELECT * FROM (%2) S) P "
                          "ORDER BY nmComponente, vlComponente, idComponente LIMIT %3")
        .arg(itens, servicos)
        .arg(limite);
}

// The hand-written filter of one kind on the folded name: on PostgreSQL the comparison of the
// stored folded name, which the trigram GIN index serves; on SQLite the candidates of the FTS5
// trigram table (every third trigram of the folded text), then the comparison.
QString filtroDoTipo(Connection& c, const FoldedColumn& coluna)
{
    const QString compara = QStringLiteral("AND N.dobrado LIKE :padrao") + c.dialect().likeEscape();
    if (c.engine() == Engine::Postgres)
        return compara;
    return QStringLiteral("AND N.chave IN (SELECT rowid FROM %1 WHERE folded MATCH :trigramas) ")
               .arg(FoldedSearch::sqliteIndexTable(coluna)) +
           compara;
}

void run(const char* engine, const ConnectionSettings& settings)
{
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    fill(c);
    struct Caso {
        const char* rotulo;
        QString texto;
        int limite;
    };
    const QString filtroItem =
        filtroDoTipo(c, {QStringLiteral("estItem"), QStringLiteral("idItem"), QStringLiteral("nmItem")});
    const QString filtroServico =
        filtroDoTipo(c, {QStringLiteral("cntServico"), QStringLiteral("idServico"), QStringLiteral("dsServico")});
    const Caso casos[] = {
        {"first page (30 rows)", QString(), 30},
        {"name search, a tenth of the items (page of 1,000)", QStringLiteral("urna media"), 1000},
        {"name search (1 row)", QStringLiteral("plano 012345"), 1000},
    };
    for (const Caso& caso : casos) {
        QString view = kPelaView.arg(QString()).arg(caso.limite);
        QString tabelas = porTipos(QString(), QString(), caso.limite);
        SqlParams params;
        SqlParams paramsPiso;
        if (!caso.texto.isEmpty()) {
            const SqlCondition busca =
                registries::NomeDoComponenteContem(c, registries::NomeDoComponente::Componente, caso.texto);
            view = kPelaView.arg(QStringLiteral("AND ") + busca.sql).arg(caso.limite);
            params = busca.params;
            tabelas = porTipos(filtroItem, filtroServico, caso.limite);
            paramsPiso.add(QStringLiteral(":padrao"), likeContains(fold(caso.texto)));
            if (c.engine() == Engine::Sqlite)
                paramsPiso.add(QStringLiteral(":trigramas"), bench::sparseTrigrams(fold(caso.texto)));
        }
        bench::sameRows(engine, caso.rotulo, bench::floorKeys(c, view, params),
                        bench::floorKeys(c, tabelas, paramsPiso));
        int linhas = 0;
        const auto [nossa, piso] =
            bench::compare([&] { linhas = static_cast<int>(bench::floorKeys(c, view, params).size()); },
                           [&] { bench::floorKeys(c, tabelas, paramsPiso); }, kRepeats);
        bench::report(engine, caso.rotulo, nossa, piso,
                      caso.texto.isEmpty()
                          ? "stock items and plan services each paged on their own table, the two pages merged"
                          : "each kind's matches by its index on the folded name, paged on its own table, the two "
                            "pages merged");
        std::printf("%-10s   %d rows\n", engine, linhas);
        if (c.engine() == Engine::Postgres) {
            std::printf("%-10s   ours:\n", engine);
            bench::printPlan(c, view, params);
            std::printf("%-10s   floor:\n", engine);
            bench::printPlan(c, tabelas, paramsPiso);
        }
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
