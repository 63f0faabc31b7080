// The component registry's list, paged by kind: whatever the criteria, its rows, their order,
// its columns and its count are those of vwComponente read whole, filtered, ordered and cut.
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "registries/ListaDeComponentes.h"
#include "tests/registries/catalog/CatalogoFixture.h"

#include <QSqlRecord>

namespace {

using exq::registries::CriteriosListaComponentes;
using exq::registries::NomeDoComponente;

// The list's columns, read from the view as the registry showed them before it paged by kind.
const QString kColunas = QStringLiteral(
    "C.idComponente, C.idItem, C.idServico, C.idItemSegundo, C.idServicoSegundo, C.flNaoComissionar, C.flPlano, "
    "C.ComponenteDesativado, C.flPossuiSegundoComponente, C.flNotificaNAFE, C.flItemOS, C.flPacote, "
    "C.flDescontoValor, C.flValorLivre, C.idItemServico, C.idItemServicoSegundo, C.nmComponente, C.vlComponente, "
    "C.flDescontoLiberado, C.flSalaVelorio, C.qtdDiasRestanteAviso, C.flComponenteUnico, C.flCustoComissao, "
    "C.flLimitaTranslado, C.nnQtdDe, C.nnQtdAte");

class ListaComponentes : public Catalogo {
protected:
    // Every row as "column=value" texts, Null spelt out.
    QList<QStringList> linhas(const QString& sql, const exq::db::SqlParams& params)
    {
        QList<QStringList> todas;
        exq::db::Query q(db(), sql, params);
        while (q.next()) {
            const QSqlRecord r = q.record();
            QStringList linha;
            for (int i = 0; i < r.count(); ++i)
                linha << r.fieldName(i).toLower() + u'=' +
                             (r.isNull(i) ? QStringLiteral("<null>") : r.value(i).toString());
            todas << linha;
        }
        return todas;
    }

    // The definition: the view filtered by the unindexed folded comparison of the chosen name.
    QString condicoes(const CriteriosListaComponentes& c, exq::db::SqlParams& params)
    {
        QString onde = QStringLiteral(" WHERE 1 = 1");
        if (c.somenteAtivos)
            onde += QStringLiteral(" AND C.ComponenteDesativado = 0");
        if (c.idComponente) {
            onde += QStringLiteral(" AND C.idComponente = :k");
            params.add(QStringLiteral(":k"), *c.idComponente);
        }
        if (c.nome) {
            static const char* const colunas[] = {"nmComponente", "nmItem", "dsServico"};
            onde += QStringLiteral(" AND fnFold(C.%1) LIKE fnFold(:p)")
                        .arg(QLatin1String(colunas[static_cast<int>(*c.nome)])) +
                    db().dialect().likeEscape();
            params.add(QStringLiteral(":p"), exq::db::likeContains(c.texto));
        }
        return onde;
    }
    QList<QStringList> daView(const CriteriosListaComponentes& c)
    {
        exq::db::SqlParams params;
        const QString onde = condicoes(c, params);
        return linhas(QStringLiteral("SELECT %1 FROM vwComponente C%2 ORDER BY C.nmComponente, C.vlComponente, "
                                     "C.idComponente LIMIT %3")
                          .arg(kColunas, onde)
                          .arg(c.linhas),
                      params);
    }
    int contaNaView(const CriteriosListaComponentes& c)
    {
        exq::db::SqlParams params;
        const QString onde = condicoes(c, params);
        return conta(QStringLiteral("SELECT COUNT(*) FROM vwComponente C") + onde, params);
    }
    // The view's rows in order, as the list's order compares each (name, price, key).
    std::vector<exq::registries::LinhaDaListaComponentes> ordemDaView(const CriteriosListaComponentes& c)
    {
        exq::db::SqlParams params;
        const QString onde = condicoes(c, params);
        exq::db::Query q(db(),
                         QStringLiteral("SELECT C.nmComponente, C.vlComponente, C.idComponente FROM vwComponente C") +
                             onde + QStringLiteral(" ORDER BY C.nmComponente, C.vlComponente, C.idComponente"),
                         params);
        std::vector<exq::registries::LinhaDaListaComponentes> ordem;
        while (q.next())
            ordem.push_back({q.value(0).toString(), q.value(1), q.value(2).toLongLong()});
        return ordem;
    }
    void confere(const CriteriosListaComponentes& c)
    {
        const exq::registries::ListaComponentes lista = exq::registries::MontaListaComponentes(db(), c);
        const QList<QStringList> esperadas = daView(c);
        EXPECT_EQ(linhas(lista.sql, lista.params), esperadas);
        EXPECT_EQ(conta(lista.contagem, lista.params), contaNaView(c));
    }
    // Names of both kinds interleave, tie (on the name, then on the price too) and are missing.
    struct Cadastrados {
        int semNada;
        int semNadaRetirado;
        int ambos;
    };
    Cadastrados cadastraComponentes()
    {
        int chaveItem = 600;
        int chaveServico = 900;
        for (int i = 0; i < 40; ++i) {
            const QString nome = QStringLiteral("NOME %1").arg(i, 2, 10, QLatin1Char('0'));
            // Items take the even names, plan services the odd ones; every fifth is retired.
            if (i % 2 == 0)
                componente(item(chaveItem++, nome, 1, 1000 + i), 0, i % 5 == 0);
            else
                componente(0, servico(chaveServico++, nome, 1000 + i), i % 5 == 0);
        }
        // Equal names of an item and of services, at equal and at different prices; two components
        // of the same item.
        const int empate = item(chaveItem++, QStringLiteral("EMPATE"), 1, 500);
        componente(empate, 0);
        componente(empate, 0);
        componente(0, servico(chaveServico++, QStringLiteral("EMPATE"), 500));
        componente(0, servico(chaveServico++, QStringLiteral("EMPATE"), 400));
        componente(item(chaveItem++, QStringLiteral("EMPATE"), 1, 600), 0);
        // Accents, a price missing, a name missing, a component naming neither kind, one naming
        // both (the item names it; a search by plan service still finds it by its service).
        componente(item(chaveItem++, QStringLiteral("URNA MÉDIA"), 1, 7000), 0);
        componente(0, servico(chaveServico++, QStringLiteral("Urna média luxo"), 9000));
        const int semPreco = item(chaveItem++, QStringLiteral("NOME 05"), 1, 1);
        db().exec(QStringLiteral("UPDATE estItem SET vlVenda = NULL WHERE idItem = :i"), {{":i", semPreco}});
        componente(semPreco, 0);
        const int semNomeServico = servico(chaveServico++, QStringLiteral("X"), 1);
        db().exec(QStringLiteral("UPDATE cntServico SET dsServico = NULL, vlServico = NULL WHERE idServico = :s"),
                  {{":s", semNomeServico}});
        componente(0, semNomeServico);
        const int semNada = componente(0, 0);
        const int semNadaRetirado = componente(0, 0, true);
        const int ambos = componente(item(chaveItem++, QStringLiteral("NOME 20"), 1, 1020),
                                     servico(chaveServico++, QStringLiteral("TAXA ÚNICA"), 3));
        return {semNada, semNadaRetirado, ambos};
    }
    static CriteriosListaComponentes busca(NomeDoComponente nome, const char* texto, int linhas, bool ativos = true)
    {
        CriteriosListaComponentes c;
        c.somenteAtivos = ativos;
        c.nome = nome;
        c.texto = QString::fromUtf8(texto);
        c.linhas = linhas;
        return c;
    }
};

// Names of both kinds interleave, tie (on the name, then on the price too) and are missing.
TEST_P(ListaComponentes, RowsOrderColumnsAndCountAreThoseOfTheView)
{
    const auto [semNada, semNadaRetirado, ambos] = cadastraComponentes();
    struct Caso {
        const char* nome;
        CriteriosListaComponentes criterios;
    };
    const auto lista = [](bool ativos, int linhas, std::optional<int> chave = {}) {
        CriteriosListaComponentes c;
        c.somenteAtivos = ativos;
        c.linhas = linhas;
        c.idComponente = chave;
        return c;
    };
    const Caso casos[] = {
        {"the first page of the active ones", lista(true, 30)},
        {"the first page of all", lista(false, 30)},
        {"a page cut among ties", lista(false, 22)},
        {"a short page", lista(true, 5)},
        {"every row, the nameless ones where the engine sorts Null", lista(false, 1000)},
        {"one component by its key", lista(false, 30, ambos)},
        {"the component naming neither kind by its key", lista(false, 30, semNada)},
        {"a retired key among the active ones", lista(true, 30, semNadaRetirado)},
        {"a name of both kinds", busca(NomeDoComponente::Componente, "nome", 1000)},
        {"a name of both kinds, cut", busca(NomeDoComponente::Componente, "nome", 7, false)},
        {"a tie of both kinds", busca(NomeDoComponente::Componente, "empate", 3)},
        {"accents", busca(NomeDoComponente::Componente, "urna media", 1000)},
        {"a short text", busca(NomeDoComponente::Componente, "me", 1000)},
        {"an empty text", busca(NomeDoComponente::Componente, "", 1000, false)},
        {"by item", busca(NomeDoComponente::Item, "empate", 1000)},
        {"by plan service", busca(NomeDoComponente::Servico, "empate", 1000)},
        {"by the plan service of an item's component", busca(NomeDoComponente::Servico, "taxa unica", 1000)},
        {"by the item, not its plan service", busca(NomeDoComponente::Item, "taxa", 1000)},
        {"nothing", busca(NomeDoComponente::Componente, "inexistente", 1000)},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        confere(caso.criterios);
    }
    // The cases hold rows at all: an empty comparison would pass them.
    EXPECT_EQ(daView(lista(false, 1000)).size(), 52);
    EXPECT_EQ(daView(busca(NomeDoComponente::Servico, "taxa unica", 1000)).size(), 1);
}

// The rest of a search read in steps goes on after any row of it (among ties on the name, on
// the name and the price, and prices missing, which each engine sorts at its own end) with the
// rows that follow it in the view's order, of both kinds, cut at the rest's own limit.
TEST_P(ListaComponentes, ASearchGoesOnAfterAnyOfItsRowsAsTheViewOrdersThem)
{
    cadastraComponentes();
    // An unpriced item with two components and an unpriced plan service, under a name that
    // priced components of both kinds have too.
    const int itemSemPreco = item(700, QStringLiteral("EMPATE"), 1, 1);
    const int servicoSemPreco = servico(990, QStringLiteral("EMPATE"), 1);
    db().exec(QStringLiteral("UPDATE estItem SET vlVenda = NULL WHERE idItem = :i"), {{":i", itemSemPreco}});
    db().exec(QStringLiteral("UPDATE cntServico SET vlServico = NULL WHERE idServico = :s"), {{":s", servicoSemPreco}});
    componente(itemSemPreco, 0);
    componente(itemSemPreco, 0);
    componente(0, servicoSemPreco);

    const CriteriosListaComponentes buscas[] = {
        busca(NomeDoComponente::Componente, "", 1000, false),
        busca(NomeDoComponente::Componente, "empate", 1000),
        busca(NomeDoComponente::Item, "nome", 1000, false),
        busca(NomeDoComponente::Servico, "e", 1000, false),
    };
    for (const CriteriosListaComponentes& criterios : buscas) {
        SCOPED_TRACE(criterios.texto.toStdString());
        const std::vector<exq::registries::LinhaDaListaComponentes> ordem = ordemDaView(criterios);
        const QList<QStringList> todas = daView(criterios);
        ASSERT_EQ(static_cast<size_t>(todas.size()), ordem.size());
        ASSERT_GT(ordem.size(), 3U);
        for (size_t i = 0; i < ordem.size(); ++i) {
            SCOPED_TRACE(i);
            CriteriosListaComponentes resto = criterios;
            resto.apos = ordem[i];
            resto.linhas = 5;
            const exq::registries::ListaComponentes lista = exq::registries::MontaListaComponentes(db(), resto);
            EXPECT_EQ(linhas(lista.sql, lista.params), todas.mid(static_cast<qsizetype>(i) + 1, 5));
        }
    }
}

// A common text of several words is read through the items' words in the name's order: its
// page, its whole list, its rest after rows among ties on the name and the price and around
// missing prices, and its count are those of the view, for common, rarer, one-word, accented and
// punctuated texts; and again after items are inserted, renamed and deleted.
TEST_P(ListaComponentes, ACommonTextOfSeveralWordsListsTheViewsRowsThroughTheItemsWords)
{
    cadastraComponentes();
    // Items of three names, the common one tied on the name and on the price, some unpriced; one
    // component each, some retired, and a second component for some.
    db().exec(QStringLiteral(
        "WITH RECURSIVE n (i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 11999) "
        "INSERT INTO estItem (idItem, nmItem, idTipoItem, vlVenda) SELECT 20000 + i, CASE WHEN i % 4 = 0 THEN "
        "'Item de estoque ' || i WHEN i % 4 = 1 THEN 'URNA MÉDIA ' || (i % 700) ELSE 'Urna média, luxo ' || i END, 1, "
        "CASE WHEN i % 7 = 0 THEN NULL ELSE (i % 3) * 100 END FROM n"));
    db().exec(QStringLiteral("INSERT INTO funComponente (idItem, flItemOS, flDesativado) SELECT idItem, 1, "
                             "CASE WHEN idItem % 11 = 0 THEN 1 ELSE 0 END FROM estItem WHERE idItem >= 20000"));
    db().exec(QStringLiteral("INSERT INTO funComponente (idItem, flItemOS, flDesativado) SELECT idItem, 1, 0 "
                             "FROM estItem WHERE idItem >= 20000 AND idItem % 13 = 0"));
    // The statistics a catalog of so many items has (the planner would expect a row per key).
    if (engine() == exq::db::Engine::Postgres)
        for (const char* tabela : {"estItem", "funComponente", "palavras_estItem_nmItem"})
            db().exec(QStringLiteral("ANALYZE %1").arg(QLatin1String(tabela)));
    const auto palavras = [&](const CriteriosListaComponentes& c) {
        return exq::registries::MontaListaComponentes(db(), c).sql.contains(QStringLiteral("palavras_estItem_nmItem"));
    };
    // The rest after a row at each place of the view's order the test picks.
    const auto confereResto = [&](const CriteriosListaComponentes& criterios, const QList<qsizetype>& posicoes) {
        const std::vector<exq::registries::LinhaDaListaComponentes> ordem = ordemDaView(criterios);
        CriteriosListaComponentes todas = criterios;
        todas.linhas = static_cast<int>(ordem.size()) + 10;
        const QList<QStringList> esperadas = daView(todas);
        for (qsizetype i : posicoes) {
            if (i >= static_cast<qsizetype>(ordem.size()))
                continue;
            SCOPED_TRACE(i);
            CriteriosListaComponentes resto = criterios;
            resto.apos = ordem[static_cast<size_t>(i)];
            resto.linhas = 60;
            const exq::registries::ListaComponentes lista = exq::registries::MontaListaComponentes(db(), resto);
            EXPECT_EQ(linhas(lista.sql, lista.params), esperadas.mid(i + 1, 60));
        }
    };
    QList<qsizetype> posicoes;
    for (qsizetype i = 0; i < 60; ++i)
        posicoes << i;
    for (qsizetype i = 60; i < 12000; i += 613)
        posicoes << i;
    const auto confereTodos = [&] {
        for (const char* texto :
             {"urna media", "na MÉDIA", "média, luxo", "a média, luxo 5", "URNA MÉDIA 1", "urna média 697",
              "média, luxo 59", "urna", "urna me", "de estoque 1", "nada disso"}) {
            SCOPED_TRACE(texto);
            for (int linhasDaPagina : {51, 1000}) {
                confere(busca(NomeDoComponente::Componente, texto, linhasDaPagina));
                confere(busca(NomeDoComponente::Item, texto, linhasDaPagina, false));
            }
        }
        // The common texts walk the words on both engines; the view's rows are there to compare.
        for (const char* texto : {"urna media", "média, luxo"}) {
            SCOPED_TRACE(texto);
            EXPECT_TRUE(palavras(busca(NomeDoComponente::Componente, texto, 51)));
            EXPECT_GT(daView(busca(NomeDoComponente::Componente, texto, 1000)).size(), 900);
            confereResto(busca(NomeDoComponente::Componente, texto, 51), posicoes);
        }
        EXPECT_FALSE(palavras(busca(NomeDoComponente::Componente, "urna", 51)));
    };
    confereTodos();
    // Renamed out of the text and into it, deleted, and new items of the text before the others.
    db().exec(
        QStringLiteral("UPDATE estItem SET nmItem = 'Item de estoque ' || idItem WHERE nmItem LIKE 'URNA MÉDIA 1%'"));
    db().exec(QStringLiteral("UPDATE estItem SET nmItem = 'Urna média, luxo 0', vlVenda = 100 WHERE nmItem LIKE "
                             "'Item de estoque 4%'"));
    db().exec(QStringLiteral("DELETE FROM funComponente WHERE idItem IN (SELECT idItem FROM estItem WHERE nmItem "
                             "LIKE 'Urna média, luxo 5%')"));
    db().exec(QStringLiteral("DELETE FROM estItem WHERE nmItem LIKE 'Urna média, luxo 5%'"));
    db().exec(QStringLiteral(
        "WITH RECURSIVE n (i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99) "
        "INSERT INTO estItem (idItem, nmItem, idTipoItem, vlVenda) SELECT 40000 + i, 'Aaa urna média ' || (i % 9), "
        "1, 100 FROM n"));
    db().exec(QStringLiteral("INSERT INTO funComponente (idItem, flItemOS, flDesativado) SELECT idItem, 1, 0 "
                             "FROM estItem WHERE idItem >= 40000"));
    SCOPED_TRACE("after writes");
    confereTodos();
}

EXQ_INSTANTIATE_DB_TEST(ListaComponentes);

} // namespace
