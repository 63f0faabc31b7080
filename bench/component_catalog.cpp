// The component catalog's list over 1,000,000 components (half stock items, half plan services),
// on SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) the first page the registry opens on (the 30 first active components by name);
//   (b) a name search ("contains", without regard to case and accents) by the component's name,
//       for a text a tenth of the stock items hold and for a rare one;
// ours is the registry's own statement (registries/ListaDeComponentes, written anew for each
// run as the screen writes it; a search in the screen's two steps: its first page and one row
// more, then the rows after the page's last, each timed: the first page alone, and the whole
// list), beside the floor: what an expert would write by hand on the base
// tables for the same page: the stock items and the plan services each paged on their own table
// in their name's order, the two pages merged (a search filters each kind on its table's folded
// name: the fastest of the name-order scan that compares as it goes and the kind's matches read
// first by its trigram index, each kind either way). The floor's rows are checked against ours.
// Goal: at most 1.2x.
#include "bench/BenchSupport.h"
#include "core/frames/QueryLista.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "registries/ListaDeComponentes.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <functional>
#include <string>

using namespace exq;
using namespace exq::db;

namespace {

const int kComponentes = bench::escalado(1000000);
constexpr int kRepeats = 5;
// Runs of each hand-written way when the fastest is sought (then timed kRepeats times beside ours).
constexpr int kRepeatsDoPiso = 3;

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

// The list's columns of the components of one kind: N names the kind's table (its key as
// chave, its name as nome, its price as valor), C the component; %1 joins them.
const QString kPorTipo = QStringLiteral(
    "SELECT C.idComponente, C.idItem, C.idServico, C.idItemSegundo, C.idServicoSegundo, C.flNaoComissionar, C.flPlano, "
    "C.flDesativado AS ComponenteDesativado, C.flPossuiSegundoComponente, C.flNotificaNAFE, C.flItemOS, C.flPacote, "
    "C.flDescontoValor, C.flValorLivre, COALESCE(C.idItem, C.idServico) AS idItemServico, "
    "COALESCE(C.idItemSegundo, C.idServicoSegundo) AS idItemServicoSegundo, N.nome AS nmComponente, "
    "N.valor AS vlComponente, C.flDescontoLiberado, C.flSalaVelorio, C.qtdDiasRestanteAviso, C.flComponenteUnico, "
    "C.flCustoComissao, C.flLimitaTranslado, C.nnQtdDe, C.nnQtdAte FROM %1 "
    "AND C.flDesativado = 0 %2 ORDER BY nmComponente, vlComponente, C.idComponente LIMIT %3");

// How a kind's table N joins the components C (`chave`: the component's column naming N):
// as the planner likes, or N the outer table (SQLite then walks N's index on the name).
QStringList juncoes(const QString& tabela, const QString& chave)
{
    return {QStringLiteral("funComponente C JOIN %1 N ON N.chave = C.%2 WHERE 1 = 1").arg(tabela, chave),
            QStringLiteral("%1 N CROSS JOIN funComponente C WHERE N.chave = C.%2").arg(tabela, chave)};
}

const QString kItens =
    QStringLiteral("(SELECT idItem AS chave, nmItem AS nome, nmItemDobrado AS dobrado, vlVenda AS valor FROM estItem)");

// Each kind's page on its own table, then the two merged and cut again, in each way of joining.
// N names the kind's table: its key as chave, its name as nome, its folded name as dobrado, its
// price as valor; `tabelaDosItens` gives the stock items' (all of them, or those a word's key walks to).
QStringList porTipos(const QString& filtroItem, const QString& filtroServico, int limite,
                     const QString& tabelaDosItens = kItens)
{
    QStringList consultas;
    const QStringList juncoesItem = juncoes(tabelaDosItens, QStringLiteral("idItem"));
    const QStringList juncoesServico =
        juncoes(QStringLiteral("(SELECT idServico AS chave, dsServico AS nome, dsServicoDobrado AS dobrado, "
                               "vlServico AS valor FROM cntServico)"),
                QStringLiteral("idServico"));
    for (qsizetype forma = 0; forma < juncoesItem.size(); ++forma) {
        const QString itens = kPorTipo.arg(juncoesItem[forma], filtroItem).arg(limite);
        const QString servicos =
            kPorTipo.arg(juncoesServico[forma], QStringLiteral("AND C.idItem IS NULL ") + filtroServico).arg(limite);
        consultas << QStringLiteral("SELECT * FROM (SELECT * FROM (%1) I UNION ALL SELECT * FROM (%2) S) P "
                                    "ORDER BY nmComponente, vlComponente, idComponente LIMIT %3")
                         .arg(itens, servicos)
                         .arg(limite);
    }
    return consultas;
}

// The hand-written filters of one kind on the folded name: the comparison of the stored folded
// name, which the planner serves by the trigram GIN index or checks on the name-order scan
// (PostgreSQL) or checks on the name-order scan (SQLite); the same kind's matches read first
// (PostgreSQL: by the GIN index, fenced so that they are; SQLite: the candidates the FTS5
// trigram table gives for :trigramas, then the comparison, which a phrase of the whole folded
// text (`exato`) needs not), then paged.
QStringList filtrosDoTipo(Connection& c, const FoldedColumn& coluna, bool exato)
{
    const QString compara = QStringLiteral("AND N.dobrado LIKE :padrao") + c.dialect().likeEscape();
    if (c.engine() == Engine::Postgres)
        return {compara,
                QStringLiteral("AND N.chave IN (SELECT %1 FROM %2 WHERE %3 LIKE :padrao%4 OFFSET 0)")
                    .arg(coluna.key, coluna.table, FoldedSearch::folded(coluna.table, coluna.column, coluna.table),
                         c.dialect().likeEscape())};
    const QString candidatos = QStringLiteral("AND N.chave IN (SELECT rowid FROM %1 WHERE folded MATCH :trigramas) ")
                                   .arg(FoldedSearch::sqliteIndexTable(coluna));
    QStringList filtros{compara, candidatos + compara};
    if (exato)
        filtros << candidatos;
    return filtros;
}

const FoldedColumn kNomeDoItem{QStringLiteral("estItem"), QStringLiteral("idItem"), QStringLiteral("nmItem")};
const FoldedColumn kNomeDoServico{QStringLiteral("cntServico"), QStringLiteral("idServico"),
                                  QStringLiteral("dsServico")};

// The hand-written floors of a search for `texto`: each kind's filter either way, each way of
// joining, and on SQLite each FTS5 query a developer would write for the text.
std::vector<bench::FloorQuery> pisosDaBusca(Connection& c, const QString& texto, int limite)
{
    const QString dobrado = fold(texto);
    std::vector<std::pair<QString, QString>> consultasFts{{QString(), QString()}};
    if (c.engine() == Engine::Sqlite)
        consultasFts = bench::trigramQueries(dobrado, {});
    std::vector<bench::FloorQuery> pisos;
    // The stock items a key of one of the text's words walks to, in the name's order (the words'
    // table the catalog keeps), compared as they come; each key of the text, each plan services'
    // way.
    const QString itensDaPalavra = QStringLiteral("(SELECT W.id AS chave, W.nome AS nome, I.nmItemDobrado AS dobrado, "
                                                  "I.vlVenda AS valor FROM %1 W CROSS JOIN estItem I "
                                                  "WHERE W.chave = :chave AND I.idItem = W.id)")
                                       .arg(FoldedSearch::wordTable(kNomeDoItem));
    for (const QString& chave : FoldedSearch::wordKeys(texto)) {
        SqlParams params;
        params.add(QStringLiteral(":padrao"), likeContains(dobrado));
        params.add(QStringLiteral(":chave"), chave);
        const QString compara = QStringLiteral("AND N.dobrado LIKE :padrao") + c.dialect().likeEscape();
        if (c.engine() == Engine::Sqlite)
            params.add(QStringLiteral(":trigramas"), bench::ftsPhrase(dobrado));
        for (const QString& filtroServico : filtrosDoTipo(c, kNomeDoServico, true))
            for (const QString& sql : porTipos(compara, filtroServico, limite, itensDaPalavra))
                pisos.push_back(
                    {sql, params,
                     QStringLiteral("the stock items of the words beginning \"%1\" walked in the name's "
                                    "order and compared, the plan services %2; each kind paged on its "
                                    "own table, the two pages merged")
                         .arg(chave, filtroServico.contains(QLatin1String(" IN ")) ? "read first" : "compared")});
    }
    for (const auto& [trigramas, comoFts] : consultasFts) {
        SqlParams params;
        params.add(QStringLiteral(":padrao"), likeContains(dobrado));
        if (!trigramas.isEmpty())
            params.add(QStringLiteral(":trigramas"), trigramas);
        const bool exato = trigramas == bench::ftsPhrase(dobrado);
        for (const QString& filtroItem : filtrosDoTipo(c, kNomeDoItem, exato))
            for (const QString& filtroServico : filtrosDoTipo(c, kNomeDoServico, exato))
                for (const QString& sql : porTipos(filtroItem, filtroServico, limite))
                    pisos.push_back({sql, params,
                                     QStringLiteral("each kind filtered on its folded name (%1 for the items, %2 for "
                                                    "the plan services%3), paged on its own table, the two pages "
                                                    "merged")
                                         .arg(filtroItem.contains(QLatin1String(" IN ")) ? "read first" : "compared",
                                              filtroServico.contains(QLatin1String(" IN ")) ? "read first" : "compared",
                                              comoFts.isEmpty() ? QString() : QStringLiteral("; ") + comoFts)});
    }
    return pisos;
}

// A search as the screen reads it: its first page (and one row more, to know whether any
// follows), then, when the page is full, the rows after its last; every value of every row read,
// each statement prepared anew, as the list's model prepares a statement with values on
// PostgreSQL (a kept plan would be one for any value). The keys of the rows the screen lists.
std::vector<qlonglong> leEmEtapas(Connection& c, registries::CriteriosListaComponentes criterios)
{
    criterios.linhas = TQueryLista::PrimeiraPagina + 1;
    const registries::ListaComponentes pagina = registries::MontaListaComponentes(c, criterios);
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    q.prepare(pagina.sql);
    for (const auto& [nome, valor] : pagina.params.items())
        q.bindValue(nome, toBindable(valor));
    std::vector<qlonglong> chaves;
    if (!q.exec()) {
        std::printf("the list's first page failed: %s\n", qPrintable(errorText(q)));
        return chaves;
    }
    const QSqlRecord colunas = q.record();
    registries::LinhaDaListaComponentes ultima;
    bool haMais = false;
    while (q.next()) {
        if (static_cast<int>(chaves.size()) == TQueryLista::PrimeiraPagina) {
            haMais = true;
            break;
        }
        for (int coluna = 0; coluna < colunas.count(); ++coluna)
            q.value(coluna);
        chaves.push_back(q.value(colunas.indexOf(QStringLiteral("idComponente"))).toLongLong());
        ultima = {q.value(colunas.indexOf(QStringLiteral("nmComponente"))).toString(),
                  q.value(colunas.indexOf(QStringLiteral("vlComponente"))), chaves.back()};
    }
    if (!haMais)
        return chaves;
    criterios.linhas = TQueryLista::LimiteMaximo - TQueryLista::PrimeiraPagina;
    criterios.apos = ultima;
    const registries::ListaComponentes restante = registries::MontaListaComponentes(c, criterios);
    for (qlonglong chave : bench::floorKeys(c, restante.sql, restante.params))
        chaves.push_back(chave);
    return chaves;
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
    const Caso casos[] = {
        {"first page (30 rows)", QString(), 30},
        {"name search, a tenth of the items (page of 1,000)", QStringLiteral("urna media"), 1000},
        {"name search (1 row)", QStringLiteral("plano 012345"), 1000},
    };
    // Ours (`nossa`: the keys it lists) beside the fastest floor that lists the same rows, for
    // `limite` rows; then the plans of `plano` (ours) and of the floor.
    const auto mede = [&](const char* rotulo, const std::function<std::vector<qlonglong>()>& nossa,
                          const std::vector<bench::FloorQuery>& pisos, const registries::ListaComponentes& plano) {
        const std::vector<qlonglong> nossas = nossa();
        const bench::FloorQuery piso = bench::fastestFloor(
            c, pisos,
            [&](const bench::FloorQuery& p) {
                return bench::sameRows(engine, rotulo, nossas, bench::floorKeys(c, p.sql, p.params));
            },
            kRepeatsDoPiso);
        const auto [tempo, tempoPiso] =
            bench::compare([&] { nossa(); }, [&] { bench::floorKeys(c, piso.sql, piso.params); }, kRepeats);
        bench::report(engine, rotulo, tempo, tempoPiso, qPrintable(piso.what));
        std::printf("%-10s   %zu rows\n", engine, nossas.size());
        std::printf("%-10s   ours:\n", engine);
        bench::printPlan(c, plano.sql, plano.params);
        std::printf("%-10s   floor:\n", engine);
        bench::printPlan(c, piso.sql, piso.params);
    };
    // Ours as one statement: the list written as the registry writes it, every row read.
    const auto umaLeitura = [&](const registries::CriteriosListaComponentes& criterios) {
        const registries::ListaComponentes l = registries::MontaListaComponentes(c, criterios);
        return bench::floorKeys(c, l.sql, l.params);
    };
    for (const Caso& caso : casos) {
        // As the registry writes its list: the active components, searched by their name.
        registries::CriteriosListaComponentes criterios;
        criterios.linhas = caso.limite;
        if (caso.texto.isEmpty()) {
            std::vector<bench::FloorQuery> pisos;
            for (const QString& sql : porTipos(QString(), QString(), caso.limite))
                pisos.push_back({sql,
                                 {},
                                 QStringLiteral("stock items and plan services each paged on their own table in "
                                                "their name's order, the two pages merged")});
            mede(
                caso.rotulo, [&] { return umaLeitura(criterios); }, pisos,
                registries::MontaListaComponentes(c, criterios));
            continue;
        }
        criterios.nome = registries::NomeDoComponente::Componente;
        criterios.texto = caso.texto;
        // The whole list in the screen's two steps, against the floor's one statement.
        mede(
            caso.rotulo, [&] { return leEmEtapas(c, criterios); }, pisosDaBusca(c, caso.texto, caso.limite),
            registries::MontaListaComponentes(c, criterios));
        // Its first page (and the row after it), against the floor's page of as many rows.
        registries::CriteriosListaComponentes pagina = criterios;
        pagina.linhas = TQueryLista::PrimeiraPagina + 1;
        const std::string rotulo = std::string("  first page of ") + caso.rotulo;
        mede(
            rotulo.c_str(), [&] { return umaLeitura(pagina); },
            pisosDaBusca(c, caso.texto, TQueryLista::PrimeiraPagina + 1), registries::MontaListaComponentes(c, pagina));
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
