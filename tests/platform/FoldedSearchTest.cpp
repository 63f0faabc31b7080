// The indexed "contains" search finds exactly the rows of the unindexed folded comparison,
// on both engines, before and after the rows change, and the index really serves it.
#include "platform/db/FoldedSearch.h"
#include "platform/db/Fold.h"
#include "platform/db/MatchCounts.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SearchText.h"
#include "tests/support/DbFixture.h"

#include <QSet>
#include <QSqlDriver>
#include <QSqlField>

#include <algorithm>
#include <vector>

using namespace exq;
using namespace exq::db;

namespace {

const bool schemaFoldedSearchTest = [] {
    Migrations::add(
        {QStringLiteral("20261212_1556_test_folded_search"),
         QStringLiteral("CREATE TABLE tstBusca (idBusca {{ID}}, nmBusca VARCHAR(100), dsOutro VARCHAR(100));"
                        "CREATE TABLE dbFolha.tstBuscaFolha (idCargo {{ID}}, nmCargo VARCHAR(100))")});
    FoldedSearch::declare(
        QStringLiteral("20261212_1557_test_folded_search_index"),
        {{QStringLiteral("tstBusca"), QStringLiteral("idBusca"), QStringLiteral("nmBusca")},
         {QStringLiteral("dbFolha.tstBuscaFolha"), QStringLiteral("idCargo"), QStringLiteral("nmCargo")}});
    FoldedSearch::indexCharacters(
        QStringLiteral("20261212_1558_test_folded_search_characters"),
        {{QStringLiteral("tstBusca"), QStringLiteral("idBusca"), QStringLiteral("nmBusca")},
         {QStringLiteral("dbFolha.tstBuscaFolha"), QStringLiteral("idCargo"), QStringLiteral("nmCargo")}});
    FoldedSearch::indexWords(QStringLiteral("20261212_1559_test_folded_search_words"),
                             {{QStringLiteral("tstBusca"), QStringLiteral("idBusca"), QStringLiteral("nmBusca")}});
    return true;
}();

// Names that fold, quote, hold LIKE's wildcards or the escape character, or fold to nothing
// else (characters outside the folding table keep their case).
const char* const kNames[] = {
    "José da Conceição",
    "JOSE DA CONCEICAO",
    "josé maria",
    "Joana D'Arc",
    "joana d arc",
    "100% garantido",
    "1000 garantido",
    "nome_com_traço",
    "nomeXcom",
    "barra \\ invertida",
    "aspas \"duplas\"",
    "ŒUVRE Ωmega",
    "œuvre ωmega",
    "Straße",
    "ÑANDÚ ýÿ",
    "a",
    "ab",
    "  dois  espaços  ",
    "São Paulo – SP",
    "emoji 😀 no meio",
    "MÜLLER",
    "muller",
    "Ação",
};

struct Caso {
    const char* texto;
    int esperadas; // rows the unindexed comparison finds: keeps the reference itself honest
};

const Caso kCasos[] = {
    {"jose", 3},   {"JOSÉ", 3},   {"ção", 3},        {"CONCEIÇÃO", 2}, {"d'arc", 1}, {"D'A", 1},
    {"'", 1},      {"100%", 1},   {"%", 1},          {"_", 1},         {"e_c", 1},   {"0%", 1},
    {"\\", 1},     {"a \\ i", 1}, {"\"duplas\"", 1}, {"\"", 1},        {"œuvre", 1}, {"ŒUVRE", 1},
    {"Ωmega", 1},  {"ß", 1},      {"nandu yy", 1},   {"o", 13},        {"jo", 5},    {"a", 19},
    {"", 24},      {"  ", 1},     {"dois  esp", 1},  {"😀", 1},         {"😀 no", 1},  {"nada disso", 0},
    {"muller", 2}, {"ÜLL", 2},    {"ac", 3},         {"acao", 1},      {"xcom", 1},
};

class FoldedSearchTest : public test::DbTest {
protected:
    int insert(const QString& nome)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO tstBusca (nmBusca) VALUES (:nm) RETURNING idBusca"), {{":nm", nome}})
            .toInt();
    }

    void insertAll()
    {
        Transaction tx(db());
        for (const char* nome : kNames)
            insert(QString::fromUtf8(nome));
        // A Null name is found by no search, an empty one by the empty search only.
        db().exec(QStringLiteral("INSERT INTO tstBusca (nmBusca) VALUES (NULL), ('')"));
        tx.commit();
    }

    QSet<int> ids(const QString& sql, const SqlParams& params)
    {
        QSet<int> out;
        Query q(db(), sql, params);
        while (q.next())
            out.insert(static_cast<int>(q.integer(QStringLiteral("id"))));
        return out;
    }

    SqlCondition searchOf(const QString& texto, bool everyCandidate = false, bool wordsKeysFirst = false)
    {
        return FoldedSearch::contains(db(), {.table = QStringLiteral("tstBusca"),
                                             .column = QStringLiteral("nmBusca"),
                                             .text = texto,
                                             .everyCandidate = everyCandidate,
                                             .wordsKeysFirst = wordsKeysFirst});
    }

    QSet<int> indexed(const QString& texto, bool everyCandidate = false, bool wordsKeysFirst = false)
    {
        const SqlCondition c = searchOf(texto, everyCandidate, wordsKeysFirst);
        return ids(QStringLiteral("SELECT idBusca AS id FROM tstBusca WHERE ") + c.sql, c.params);
    }

    QSet<int> unindexed(const QString& texto)
    {
        return ids(
            QStringLiteral("SELECT idBusca AS id FROM tstBusca WHERE fnFold(nmBusca) LIKE fnFold(:p) ESCAPE '\\'"),
            {{":p", likeContains(texto)}});
    }

    void expectSameRows(const QString& texto)
    {
        SCOPED_TRACE(texto.toStdString());
        EXPECT_EQ(indexed(texto), unindexed(texto));
    }
};

TEST_P(FoldedSearchTest, FindsExactlyTheRowsOfTheUnindexedComparison)
{
    insertAll();
    for (const Caso& caso : kCasos) {
        const QString texto = QString::fromUtf8(caso.texto);
        SCOPED_TRACE(caso.texto);
        const QSet<int> reference = unindexed(texto);
        EXPECT_EQ(reference.size(), caso.esperadas);
        EXPECT_EQ(indexed(texto), reference);
        EXPECT_EQ(indexed(texto, false, true), reference);
    }
}

// Typed texts the engines would refuse or choke on are refused first, with a plain message:
// a NUL, and a text longer than any searched column (which also keeps SQLite's "pattern too
// complex" out of reach). Texts up to the limit still find their rows.
TEST_P(FoldedSearchTest, SearchTextsWithANulOrOverTheLimitAreRefusedPlainly)
{
    insertAll();
    const QString atLimit = QString(kMaxSearchTextLength - 4, u'%') + QStringLiteral("jose");
    const struct {
        const char* name;
        QString text;
        const char* refusal; // empty: searched
    } cases[] = {
        {"NUL alone", QString(QChar(u'\0')), "caractere nulo"},
        {"NUL inside", QStringLiteral("jo") + QChar(u'\0') + QStringLiteral("se"), "caractere nulo"},
        {"one over", QString(kMaxSearchTextLength + 1, u'a'), "no máximo 255 caracteres"},
        {"wildcards far over", QString(60000, u'%'), "no máximo 255 caracteres"},
        {"at the limit", atLimit, ""},
        {"short", QStringLiteral("jose"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString expected = QString::fromUtf8(c.refusal);
        EXPECT_EQ(searchTextRefusal(c.text).isEmpty(), expected.isEmpty());
        try {
            const QSet<int> rows = indexed(c.text);
            EXPECT_TRUE(expected.isEmpty()) << "searched";
            EXPECT_EQ(rows, unindexed(QStringLiteral("jose")).intersect(rows));
        } catch (const DbError& e) {
            EXPECT_TRUE(!expected.isEmpty() && e.text().contains(expected)) << e.text().toStdString();
            EXPECT_FALSE(e.text().contains(QStringLiteral("trigrams"))) << e.text().toStdString();
            EXPECT_FALSE(e.text().contains(QStringLiteral("pattern"))) << e.text().toStdString();
        }
        if (expected.isEmpty())
            EXPECT_NO_THROW(likeStartsWith(c.text));
        else
            EXPECT_THROW(likeStartsWith(c.text), DbError);
    }
}

TEST_P(FoldedSearchTest, RowsChangedAfterTheIndexExistsAreFoundAsTheyAreNow)
{
    insertAll();
    const int nova = insert(QStringLiteral("Conceição Nova"));
    EXPECT_TRUE(indexed(QStringLiteral("ceicao nov")).contains(nova));

    db().exec(QStringLiteral("UPDATE tstBusca SET nmBusca = 'Trocado Agora' WHERE idBusca = :id"), {{":id", nova}});
    EXPECT_FALSE(indexed(QStringLiteral("ceicao nov")).contains(nova));
    EXPECT_EQ(indexed(QStringLiteral("trocado")), QSet<int>{nova});

    // Another column of the row changes: the index keeps the name.
    db().exec(QStringLiteral("UPDATE tstBusca SET dsOutro = 'x' WHERE idBusca = :id"), {{":id", nova}});
    EXPECT_EQ(indexed(QStringLiteral("trocado")), QSet<int>{nova});

    // The key itself changes.
    db().exec(QStringLiteral("UPDATE tstBusca SET idBusca = 5000 WHERE idBusca = :id"), {{":id", nova}});
    EXPECT_EQ(indexed(QStringLiteral("trocado")), QSet<int>{5000});

    db().exec(QStringLiteral("UPDATE tstBusca SET nmBusca = NULL WHERE idBusca = 5000"));
    EXPECT_TRUE(indexed(QStringLiteral("trocado")).isEmpty());
    db().exec(QStringLiteral("UPDATE tstBusca SET nmBusca = 'De Volta' WHERE idBusca = 5000"));
    EXPECT_EQ(indexed(QStringLiteral("de volta")), QSet<int>{5000});

    db().exec(QStringLiteral("DELETE FROM tstBusca WHERE idBusca = 5000"));
    EXPECT_TRUE(indexed(QStringLiteral("de volta")).isEmpty());

    // A row replaced whole keeps only its new name in the results.
    if (engine() == Engine::Sqlite) {
        const int substituida = insert(QStringLiteral("Antigo Nome"));
        db().exec(QStringLiteral("INSERT OR REPLACE INTO tstBusca (idBusca, nmBusca) VALUES (:id, 'Outro Nome')"),
                  {{":id", substituida}});
        EXPECT_TRUE(indexed(QStringLiteral("antigo")).isEmpty());
        EXPECT_EQ(indexed(QStringLiteral("outro nome")), QSet<int>{substituida});
    }

    for (const Caso& caso : kCasos)
        expectSameRows(QString::fromUtf8(caso.texto));
}

TEST_P(FoldedSearchTest, RowsRemovedInsideARolledBackTransactionComeBack)
{
    insertAll();
    const QSet<int> antes = indexed(QStringLiteral("conceição"));
    ASSERT_EQ(antes.size(), 2);
    {
        Transaction tx(db());
        db().exec(QStringLiteral("DELETE FROM tstBusca"));
        EXPECT_TRUE(indexed(QStringLiteral("conceição")).isEmpty());
    }
    EXPECT_EQ(indexed(QStringLiteral("conceição")), antes);
}

TEST_P(FoldedSearchTest, TheIndexServesSearchesLongEnoughForIt)
{
    insertAll();
    const auto condition = [&](const QString& texto) {
        return FoldedSearch::contains(db(), {.table = QStringLiteral("tstBusca"),
                                             .column = QStringLiteral("nmBusca"),
                                             .text = texto,
                                             .alias = QStringLiteral("B"),
                                             .parameter = QStringLiteral(":nome")});
    };
    if (engine() == Engine::Sqlite) {
        EXPECT_TRUE(condition(QStringLiteral("jos")).sql.contains(QStringLiteral("fold_tstBusca_nmBusca")));
        // Fewer characters than a trigram: the index of the characters each name holds.
        for (const QString& curto : {QStringLiteral("jo"), QStringLiteral("😀"), QStringLiteral("x")}) {
            const QString sql = condition(curto).sql;
            EXPECT_TRUE(sql.contains(QStringLiteral("letras_tstBusca_nmBusca MATCH"))) << sql.toStdString();
            EXPECT_FALSE(sql.contains(QStringLiteral("fold_"))) << sql.toStdString();
        }
        // The empty text finds every name: nothing to narrow.
        EXPECT_FALSE(condition(QString()).sql.contains(QStringLiteral("MATCH")));
        EXPECT_TRUE(condition(QStringLiteral("😀 n")).sql.contains(QStringLiteral("MATCH")));
        const QString plan = [&] {
            const SqlCondition c = condition(QStringLiteral("conceição"));
            Query q(db(), QStringLiteral("EXPLAIN QUERY PLAN SELECT B.idBusca FROM tstBusca B WHERE ") + c.sql,
                    c.params);
            QString text;
            while (q.next())
                text += q.text(QStringLiteral("detail")) + u'\n';
            return text;
        }();
        EXPECT_TRUE(plan.contains(QStringLiteral("fold_tstBusca_nmBusca"))) << plan.toStdString();
    } else {
        // Without the sequential scan the planner must find the trigram index on the same
        // folded expression, which also proves fnFold is inlined alike on both sides.
        db().exec(QStringLiteral("SET enable_seqscan = off"));
        // PostgreSQL prepares no EXPLAIN: the value goes in as a literal the driver quotes.
        const auto planOf = [&](const QString& texto) {
            const SqlCondition c = condition(texto);
            // Longest names first, so that ":nome" does not cut into ":nome_c0".
            auto items = c.params.items();
            std::sort(items.begin(), items.end(),
                      [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
            QString sql = c.sql;
            for (const auto& [nome, valor] : items) {
                QSqlField campo(QString(), QMetaType(QMetaType::QString));
                campo.setValue(valor);
                sql.replace(nome, db().database().driver()->formatValue(campo));
            }
            Query q(db(), QStringLiteral("EXPLAIN SELECT B.idBusca FROM tstBusca B WHERE ") + sql);
            QString plan;
            while (q.next())
                plan += q.value(0).toString() + u'\n';
            return plan;
        };
        const QString plan = planOf(QStringLiteral("conceição"));
        EXPECT_TRUE(plan.contains(QStringLiteral("ixfold_tstbusca_nmbusca"))) << plan.toStdString();
        // A text shorter than a trigram: the GIN index of the folded name's characters.
        for (const QString& curto : {QStringLiteral("jo"), QStringLiteral("😀"), QStringLiteral("x")}) {
            const QString curtoPlan = planOf(curto);
            EXPECT_TRUE(curtoPlan.contains(QStringLiteral("ixletras_tstbusca_nmbusca"))) << curtoPlan.toStdString();
        }
        // The index path finds the same rows as well.
        for (const Caso& caso : kCasos)
            expectSameRows(QString::fromUtf8(caso.texto));
        db().exec(QStringLiteral("RESET enable_seqscan"));
    }
}

TEST_P(FoldedSearchTest, ManyCandidatesAndOtherCatalogsAndUndeclaredColumnsGiveTheSameRows)
{
    insertAll();
    {
        // More candidates than the index is worth reading first.
        db().exec(QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 5999) "
                                 "INSERT INTO tstBusca (nmBusca) SELECT 'Linha ' || i || ' repetida' FROM n"));
    }
    for (const QString& texto : {QStringLiteral("repetida"), QStringLiteral("linha 59"), QStringLiteral("a 5999 r")}) {
        expectSameRows(texto);
        EXPECT_EQ(indexed(texto, true), unindexed(texto)) << texto.toStdString();
    }
    EXPECT_EQ(indexed(QStringLiteral("repetida")).size(), 6000);
    // SQLite compares every row for so common a text, unless the search asks for every candidate.
    if (db().engine() == Engine::Sqlite) {
        EXPECT_FALSE(searchOf(QStringLiteral("repetida")).sql.contains(QStringLiteral("MATCH")));
        EXPECT_TRUE(searchOf(QStringLiteral("repetida"), true).sql.contains(QStringLiteral("MATCH")));
    }

    db().exec(QStringLiteral(
        "INSERT INTO dbFolha.tstBuscaFolha (nmCargo) VALUES ('Médico Legista'), ('MEDICA'), ('Motorista')"));
    const SqlCondition folha = FoldedSearch::contains(db(), {.table = QStringLiteral("dbFolha.tstBuscaFolha"),
                                                             .column = QStringLiteral("nmCargo"),
                                                             .text = QStringLiteral("médic")});
    EXPECT_EQ(
        ids(QStringLiteral("SELECT idCargo AS id FROM dbFolha.tstBuscaFolha WHERE ") + folha.sql, folha.params).size(),
        2);

    // A column nobody declared is searched by the comparison alone.
    db().exec(QStringLiteral("UPDATE tstBusca SET dsOutro = nmBusca"));
    EXPECT_FALSE(FoldedSearch::isDeclared(QStringLiteral("tstBusca"), QStringLiteral("dsOutro")));
    const SqlCondition outro = FoldedSearch::contains(
        db(),
        {.table = QStringLiteral("tstBusca"), .column = QStringLiteral("dsOutro"), .text = QStringLiteral("d'arc")});
    EXPECT_FALSE(outro.sql.contains(QStringLiteral("MATCH")));
    EXPECT_EQ(ids(QStringLiteral("SELECT idBusca AS id FROM tstBusca WHERE ") + outro.sql, outro.params),
              unindexed(QStringLiteral("d'arc")));
}

// SQLite asks its index for a text's rare trigrams only, each run of them side by side as a
// phrase, or for every third trigram near each other when all are common: the rows stay exactly
// those of the comparison, with common words around rare digits, a repeated trigram, quotes,
// accents, three characters, words that are on every row but never side by side, and words
// near each other in another order. The trigrams are counted by steps (every third first, then
// the neighbours of rare ones, or the rest when none was rare), so rare trigrams sit at each
// kind of place: where a first step counts them, only next to one, only between common ones,
// and far into a text too long to count whole.
TEST_P(FoldedSearchTest, TextsOfCommonAndRareTrigramsFindExactlyTheirRows)
{
    insertAll();
    db().exec(
        QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 5999) "
                       "INSERT INTO tstBusca (nmBusca) SELECT 'Linha ' || i || ' repetida, linha a rever' FROM n"));
    insert(QStringLiteral("Aspas \"5555\" repetida"));
    insert(QStringLiteral("Ação 5555 REPETIDA"));
    insert(QStringLiteral("Rever linha"));
    insert(QStringLiteral("Linha a rever; linha a rever; linha a rever; linha a rever 4321"));
    const Caso casos[] = {
        {"linha 5555 repetida", 1},
        {"5555 repetida", 2},
        {"a 5555 r", 1},
        {"\"5555\" rep", 1},
        {"ÇÃO 5555", 1},
        {"555", 17},
        {"55 repetida", 61},
        {"a 59", 111},
        {"linha 1", 1111},
        {"ha 12 r", 1},
        {"tida", 6003},
        {"linha repetida", 0},
        {"5999 repetida linha", 0},
        {"repetida, linha", 6000},
        {"ha 5 r", 1},
        {"ver linha", 1},
        {"linha a rever; linha a rever; linha a rever; linha a rever 4321", 1},
        {"linha a rever; linha a rever; linha a rever; linha a rever", 1},
        {"rever a linha", 0},
    };
    for (const Caso& caso : casos) {
        const QString texto = QString::fromUtf8(caso.texto);
        SCOPED_TRACE(caso.texto);
        const QSet<int> reference = unindexed(texto);
        EXPECT_EQ(reference.size(), caso.esperadas);
        EXPECT_EQ(indexed(texto), reference);
        EXPECT_EQ(indexed(texto, true), reference);
        EXPECT_EQ(indexed(texto, false, true), reference);
    }
    // A text of several words read keys first: only where asked for, on PostgreSQL, and only
    // when two of its words reach a trigram.
    const auto keysFirst = [&](const char* texto, bool asked) {
        return searchOf(QString::fromUtf8(texto), false, asked).sql.contains(QStringLiteral("ARRAY("));
    };
    const bool postgres = engine() == Engine::Postgres;
    EXPECT_EQ(keysFirst("linha 5555 repetida", true), postgres);
    EXPECT_EQ(keysFirst("ÇÃO 5555", true), postgres);
    EXPECT_FALSE(keysFirst("linha 5555 repetida", false));
    EXPECT_FALSE(keysFirst("a 5555 r", true));
    EXPECT_FALSE(keysFirst("repetida", true));
    if (engine() == Engine::Sqlite) {
        // Every trigram of the text is on every row, yet no row holds the text: counting its
        // phrase tells so, and the index serves the search instead of a comparison of every row.
        EXPECT_TRUE(searchOf(QStringLiteral("linha repetida")).sql.contains(QStringLiteral("MATCH")));
        EXPECT_FALSE(searchOf(QStringLiteral("repetida, linha")).sql.contains(QStringLiteral("MATCH")));
    }
}

// The connection remembers which trigrams many rows held when a search counted them; rows
// deleted, added or rolled back since then change what is common, never the rows a search finds.
TEST_P(FoldedSearchTest, SearchesAfterCommonRowsGoOrComeFindTheRowsAsTheyAreNow)
{
    insertAll();
    const auto muitas = [&](const char* sufixo) {
        db().exec(QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 5999) "
                                 "INSERT INTO tstBusca (nmBusca) SELECT 'Linha ' || i || '%1' FROM n")
                      .arg(QLatin1String(sufixo)));
    };
    const char* const textos[] = {"linha 5555 repetida", "repetida, linha", "linha a rever", "linha repetida",
                                  "5555 repetida",       "a rever 12",      "nova linha",    "ha 12 r"};
    const auto mesmasLinhas = [&](const char* fase) {
        for (const char* texto : textos) {
            SCOPED_TRACE(std::string(fase) + ": " + texto);
            const QSet<int> reference = unindexed(QString::fromUtf8(texto));
            EXPECT_EQ(indexed(QString::fromUtf8(texto)), reference);
            EXPECT_EQ(indexed(QString::fromUtf8(texto), true), reference);
        }
    };
    const auto apaga = [&](const QString& condicao) {
        db().exec(QStringLiteral("DELETE FROM tstBusca WHERE nmBusca LIKE 'Linha %' AND ") + condicao);
    };

    muitas(" repetida, linha a rever");
    mesmasLinhas("common");
    apaga(QStringLiteral("idBusca % 100 <> 0"));
    insert(QStringLiteral("Nova linha repetida"));
    mesmasLinhas("mostly deleted");
    apaga(QStringLiteral("1 = 1"));
    insert(QStringLiteral("Linha 5555 repetida, linha a rever"));
    mesmasLinhas("all deleted");
    {
        Transaction tx(db());
        muitas(" repetida de novo, linha a rever");
        mesmasLinhas("inside a transaction");
    }
    mesmasLinhas("rolled back");
}

// A search keeps its counts of the index only while no row can have changed: a text whose
// trigrams (or, shorter than a trigram, whose characters) few rows held is searched as a common
// one once this connection, inside a transaction or not, or another station has written many
// rows that hold it, and as a rare one again once they are deleted or rolled back; on a
// catalog's table too, whose writes another station makes in its own file. Its rows are always
// those of the comparison.
// A searched column of the main file and one of a catalog's file.
const struct {
    const char* tabela;
    const char* chave;
    const char* coluna;
} kColunasDosDoisArquivos[] = {{"tstBusca", "idBusca", "nmBusca"}, {"dbFolha.tstBuscaFolha", "idCargo", "nmCargo"}};

class FoldedSearchOnDisk : public FoldedSearchTest {
protected:
    test::TestDatabase::Sqlite sqliteStorage() const override { return test::TestDatabase::Sqlite::OnDisk; }
};

TEST_P(FoldedSearchOnDisk, CountsKeptBetweenSearchesFollowEveryWrite)
{
    Connection outra(QStringLiteral("exq_outra_busca"));
    outra.open(testDatabase().settings());
    // Each text, and the rows that hold it before and after the many rows are written.
    const struct {
        const char* texto;
        int raras;
        int muitas;
    } textos[] = {{"quartzo 77", 1, 6001}, {"7,", 0, 6000}};
    for (const auto& coluna : kColunasDosDoisArquivos) {
        const QString tabela = QString::fromLatin1(coluna.tabela);
        const QString chave = QString::fromLatin1(coluna.chave);
        const QString nome = QString::fromLatin1(coluna.coluna);
        SCOPED_TRACE(coluna.tabela);
        const auto muitas = [&](Connection& c) {
            c.exec(QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 5999) "
                                  "INSERT INTO %1 (%2) SELECT 'Quartzo 77, linha ' || i FROM n")
                       .arg(tabela, nome));
        };
        const auto apaga = [&](Connection& c) {
            c.exec(QStringLiteral("DELETE FROM %1 WHERE %2 LIKE 'Quartzo 77, linha %'").arg(tabela, nome));
        };
        const auto confere = [&](const char* fase, bool muitasLinhas) {
            for (const auto& t : textos) {
                const QString texto = QString::fromUtf8(t.texto);
                const int linhas = muitasLinhas ? t.muitas : t.raras;
                SCOPED_TRACE(std::string(fase) + ": " + t.texto);
                const SqlCondition c = FoldedSearch::contains(
                    db(), {.table = tabela, .column = nome, .text = texto, .alias = QStringLiteral("B")});
                const QString de = QStringLiteral("SELECT B.%1 AS id FROM %2 B WHERE ").arg(chave, tabela);
                const QSet<int> reference =
                    ids(de + QStringLiteral("fnFold(B.%1) LIKE fnFold(:p) ESCAPE '\\'").arg(nome),
                        {{":p", likeContains(texto)}});
                EXPECT_EQ(reference.size(), linhas);
                EXPECT_EQ(ids(de + c.sql, c.params), reference);
                if (engine() == Engine::Sqlite) {
                    EXPECT_EQ(c.sql.contains(QStringLiteral("MATCH")), !muitasLinhas) << c.sql.toStdString();
                }
            }
        };
        db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ('Quartzo 77'), ('Outro nome')").arg(tabela, nome));
        confere("rare", false);
        confere("rare, searched again", false);
        muitas(db());
        confere("written here", true);
        apaga(db());
        confere("deleted here", false);
        {
            Transaction tx(db());
            muitas(db());
            confere("inside a transaction", true);
        }
        confere("rolled back", false);
        muitas(outra);
        confere("written by another station", true);
        apaga(outra);
        confere("deleted by another station", false);
    }
    outra.close();
}

// A connection opened on a file starts from the counts the connection before it left there on
// closing, while no commit has come in between: by another connection, by the closing one after
// its last count, or to a new file made at the same path. The catalog's file keeps its own.
TEST_P(FoldedSearchOnDisk, ANewConnectionStartsFromTheCountsOfItsFileWhileNothingWasCommitted)
{
    if (engine() != Engine::Sqlite)
        GTEST_SKIP() << "the counts are SQLite's";
    Connection a(QStringLiteral("exq_busca_a"));
    for (const auto& coluna : kColunasDosDoisArquivos) {
        const FoldedColumn c{QString::fromLatin1(coluna.tabela), QString::fromLatin1(coluna.chave),
                             QString::fromLatin1(coluna.coluna)};
        SCOPED_TRACE(coluna.tabela);
        const qsizetype ponto = c.table.indexOf(u'.');
        const QString indice =
            ponto < 0 ? FoldedSearch::sqliteIndexTable(c) : c.table.left(ponto + 1) + FoldedSearch::sqliteIndexTable(c);
        const auto escreve = [&](Connection& em) {
            em.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ('Quartzo rosado')").arg(c.table, c.column));
        };
        escreve(db());
        // Counted on one connection, which then closes.
        a.open(testDatabase().settings());
        FoldedSearch::contains(a, {.table = c.table, .column = c.column, .text = QStringLiteral("quartzo rosado")});
        const QHash<QString, qlonglong> contadas = MatchCounts::of(a, indice);
        ASSERT_FALSE(contadas.isEmpty());
        a.close();
        // Nothing committed since: the next connection starts from them, and keeps what it adds.
        a.open(testDatabase().settings());
        EXPECT_EQ(MatchCounts::of(a, indice), contadas);
        FoldedSearch::contains(a, {.table = c.table, .column = c.column, .text = QStringLiteral("rosado quartzo")});
        const QHash<QString, qlonglong> mais = MatchCounts::of(a, indice);
        EXPECT_GT(mais.size(), contadas.size());
        a.close();
        a.open(testDatabase().settings());
        EXPECT_EQ(MatchCounts::of(a, indice), mais);
        // The closing connection commits after its last count.
        escreve(a);
        a.close();
        a.open(testDatabase().settings());
        EXPECT_TRUE(MatchCounts::of(a, indice).isEmpty());
        // Another connection commits while none is open.
        FoldedSearch::contains(a, {.table = c.table, .column = c.column, .text = QStringLiteral("quartzo rosado")});
        EXPECT_FALSE(MatchCounts::of(a, indice).isEmpty());
        a.close();
        escreve(db());
        a.open(testDatabase().settings());
        EXPECT_TRUE(MatchCounts::of(a, indice).isEmpty());
        // The searches still find the rows of the comparison.
        const SqlCondition busca =
            FoldedSearch::contains(a, {.table = c.table, .column = c.column, .text = QStringLiteral("quartzo rosado")});
        EXPECT_EQ(
            a.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(c.table, busca.sql), busca.params).toInt(),
            3);
        a.close();
    }
}

EXQ_INSTANTIATE_DB_TEST(FoldedSearchOnDisk);

// Texts shorter than a trigram, as the search cases have them and a few more (a character no
// name holds, two that no name holds side by side, a character outside the folding table).
std::vector<QString> textosCurtos()
{
    std::vector<QString> textos;
    for (const Caso& caso : kCasos)
        if (QString::fromUtf8(caso.texto).toUcs4().size() < FoldedSearch::kIndexedLength)
            textos.push_back(QString::fromUtf8(caso.texto));
    for (const char* mais : {"x", "xq", "qx", "ss", "Œ", "ω", "ç", "É", "a ", " a", "%%"})
        textos.push_back(QString::fromUtf8(mais));
    return textos;
}

// Texts shorter than a trigram are read through the index of the characters each name holds;
// their rows stay those of the comparison as rows are added, renamed (to and from Null, the key
// too), replaced whole, deleted, and added or deleted inside a transaction that is rolled back.
TEST_P(FoldedSearchTest, ShortTextsFindTheRowsAsTheyAreNow)
{
    const std::vector<QString> textos = textosCurtos();
    const auto mesmasLinhas = [&](const char* fase) {
        for (const QString& texto : textos) {
            SCOPED_TRACE(std::string(fase) + ": " + texto.toStdString());
            const QSet<int> reference = unindexed(texto);
            EXPECT_EQ(indexed(texto), reference);
            EXPECT_EQ(indexed(texto, true), reference);
        }
    };
    mesmasLinhas("empty table");
    insertAll();
    mesmasLinhas("inserted");
    const int xq = insert(QStringLiteral("Xq e QX"));
    mesmasLinhas("one more");
    db().exec(QStringLiteral("UPDATE tstBusca SET nmBusca = 'ÇÉ ß' WHERE idBusca = :id"), {{":id", xq}});
    mesmasLinhas("renamed");
    db().exec(QStringLiteral("UPDATE tstBusca SET nmBusca = NULL WHERE idBusca = :id"), {{":id", xq}});
    mesmasLinhas("renamed to Null");
    db().exec(QStringLiteral("UPDATE tstBusca SET nmBusca = 'ωx' WHERE idBusca = :id"), {{":id", xq}});
    db().exec(QStringLiteral("UPDATE tstBusca SET idBusca = 7000 WHERE idBusca = :id"), {{":id", xq}});
    mesmasLinhas("renamed from Null, key changed");
    if (engine() == Engine::Sqlite) {
        db().exec(QStringLiteral("INSERT OR REPLACE INTO tstBusca (idBusca, nmBusca) VALUES (7000, 'qq')"));
        mesmasLinhas("replaced whole");
    }
    db().exec(QStringLiteral("DELETE FROM tstBusca WHERE idBusca = 7000 OR nmBusca LIKE '%o%'"));
    mesmasLinhas("deleted");
    {
        Transaction tx(db());
        insert(QStringLiteral("Xq dentro"));
        db().exec(QStringLiteral("DELETE FROM tstBusca WHERE nmBusca LIKE '%a%'"));
        mesmasLinhas("inside a transaction");
    }
    mesmasLinhas("rolled back");
}

// A character that many rows hold leaves nearly every row a candidate: SQLite then reads the
// list in its own order and compares, even when the search asks for every candidate; a
// character few of those rows hold is still read through the index. On a catalog's table too.
TEST_P(FoldedSearchTest, ShortTextsOfCharactersOnManyRowsFindTheSameRows)
{
    insertAll();
    const auto muitas = [&](const QString& tabela, const QString& coluna) {
        db().exec(QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 5999) "
                                 "INSERT INTO %1 (%2) SELECT 'Linha ' || i FROM n")
                      .arg(tabela, coluna));
    };
    muitas(QStringLiteral("tstBusca"), QStringLiteral("nmBusca"));
    const struct {
        const char* texto;
        bool comum;
    } casos[] = {{"l", true}, {"li", true}, {"9", false}, {"a9", false}, {"h", true}, {"x", false}, {"jo", false}};
    for (const auto& caso : casos) {
        const QString texto = QString::fromUtf8(caso.texto);
        SCOPED_TRACE(caso.texto);
        expectSameRows(texto);
        EXPECT_EQ(indexed(texto, true), unindexed(texto));
        if (engine() == Engine::Sqlite) {
            EXPECT_EQ(searchOf(texto).sql.contains(QStringLiteral("MATCH")), !caso.comum);
            EXPECT_EQ(searchOf(texto, true).sql.contains(QStringLiteral("MATCH")), !caso.comum);
        }
    }

    const QString folha = QStringLiteral("dbFolha.tstBuscaFolha");
    db().exec(QStringLiteral("INSERT INTO dbFolha.tstBuscaFolha (nmCargo) VALUES ('Médico'), ('MÉDICA'), ('Xerife')"));
    muitas(folha, QStringLiteral("nmCargo"));
    for (const char* texto : {"mé", "x", "é", "l", "9"}) {
        SCOPED_TRACE(texto);
        const SqlCondition c = FoldedSearch::contains(
            db(), {.table = folha, .column = QStringLiteral("nmCargo"), .text = QString::fromUtf8(texto)});
        EXPECT_EQ(ids(QStringLiteral("SELECT idCargo AS id FROM dbFolha.tstBuscaFolha WHERE ") + c.sql, c.params),
                  ids(QStringLiteral("SELECT idCargo AS id FROM dbFolha.tstBuscaFolha "
                                     "WHERE fnFold(nmCargo) LIKE fnFold(:p) ESCAPE '\\'"),
                      {{":p", likeContains(QString::fromUtf8(texto))}}));
    }
}

// A database made before the characters were indexed gets the index of the rows it already
// holds when it is upgraded, and the triggers that keep it in step from then on.
TEST_P(FoldedSearchTest, ADatabaseUpgradedFromBeforeTheCharacterIndexFindsItsRows)
{
    // As the database stood: no index of characters, its step not run.
    if (engine() == Engine::Sqlite) {
        for (const char* gatilho : {"ins", "del", "upd"})
            db().exec(QStringLiteral("DROP TRIGGER letras_tstBusca_nmBusca_%1").arg(QLatin1String(gatilho)));
        db().exec(QStringLiteral("DROP TABLE letras_tstBusca_nmBusca"));
    } else {
        db().exec(QStringLiteral("DROP INDEX ixletras_tstbusca_nmbusca"));
    }
    db().exec(
        QStringLiteral("DELETE FROM exqMigracao WHERE idMigracao = '20261212_1558_test_folded_search_characters'"));
    // The index of the catalog's table was made with it; the step makes both again.
    if (engine() == Engine::Sqlite) {
        for (const char* gatilho : {"ins", "del", "upd"})
            db().exec(
                QStringLiteral("DROP TRIGGER dbFolha.letras_tstBuscaFolha_nmCargo_%1").arg(QLatin1String(gatilho)));
        db().exec(QStringLiteral("DROP TABLE dbFolha.letras_tstBuscaFolha_nmCargo"));
    } else {
        db().exec(QStringLiteral("DROP INDEX dbFolha.ixletras_tstbuscafolha_nmcargo"));
    }
    insertAll();

    upgradeSchema(db());

    const std::vector<QString> textos = textosCurtos();
    for (const QString& texto : textos) {
        SCOPED_TRACE(texto.toStdString());
        expectSameRows(texto);
    }
    if (engine() == Engine::Sqlite) {
        EXPECT_TRUE(searchOf(QStringLiteral("jo")).sql.contains(QStringLiteral("letras_tstBusca_nmBusca MATCH")));
    } else {
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname IN "
                                             "('ixletras_tstbusca_nmbusca', 'ixletras_tstbuscafolha_nmcargo')"))
                      .toInt(),
                  2);
    }
    const int nova = insert(QStringLiteral("Xq depois"));
    db().exec(QStringLiteral("DELETE FROM tstBusca WHERE nmBusca LIKE '%a%'"));
    for (const QString& texto : textos) {
        SCOPED_TRACE("after writes: " + texto.toStdString());
        expectSameRows(texto);
    }
    EXPECT_EQ(indexed(QStringLiteral("xq")), QSet<int>{nova});
}

// The characters the index keeps for a text are those characterTokens gives for its folded
// text, whatever script it is in: SQLite's fnFoldedCharacters (a byte path for Latin text, the
// folding of any other) and PostgreSQL's array of fnFold's characters alike.
TEST_P(FoldedSearchTest, TheIndexHoldsTheCharactersOfTheFoldedTextInAnyScript)
{
    QString latin1;
    for (char16_t code = 1; code < 0x100; ++code)
        latin1 += QChar(code);
    const QString textos[] = {
        QString(),
        QStringLiteral("a"),
        QStringLiteral("aaaa"),
        QStringLiteral("José da Conceição"),
        QStringLiteral("Aa Áá àÂãÄå"),
        QStringLiteral("ÑANDÚ ýÿ Ç"),
        QStringLiteral("MÜLLER muller"),
        QStringLiteral("0123456789 abcdef ABCDEF"),
        QStringLiteral("tab\there\nand nbsp\u00A0º ª µ ¿ ÷ × © ß æ Ð þ"),
        QStringLiteral("\u0085\u009F control"),
        latin1,
        latin1 + latin1,
        QStringLiteral("abc").repeated(5000),
        QStringLiteral("ŒUVRE Ωmega"),
        QStringLiteral("café ω Café"),
        QStringLiteral("Straße – São Paulo"),
        QStringLiteral("emoji 😀 no meio 😀"),
        QStringLiteral("😀"),
        QStringLiteral("中文 名字"),
        QStringLiteral("Ёлка ёлка"),
    };
    const QString sql =
        engine() == Engine::Sqlite
            ? QStringLiteral("SELECT fnFoldedCharacters(:t)")
            : QStringLiteral("SELECT COALESCE(string_agg('u' || to_hex(ascii(c)), ' ' ORDER BY n), '') FROM "
                             "(SELECT c, MIN(n) AS n FROM unnest(string_to_array(fnFold(:t), NULL)) WITH ORDINALITY "
                             "AS u (c, n) GROUP BY c) d");
    for (const QString& texto : textos) {
        SCOPED_TRACE(texto.left(40).toStdString());
        EXPECT_EQ(db().scalar(sql, {{":t", texto}}).toString(), FoldedSearch::characterTokens(fold(texto)));
    }
    if (engine() == Engine::Sqlite) {
        EXPECT_TRUE(db().scalar(QStringLiteral("SELECT fnFoldedCharacters(NULL) IS NULL")).toBool());
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT fnFoldedCharacters(1231)")).toString(),
                  QStringLiteral("u31 u32 u33"));
    }
}

TEST_P(FoldedSearchTest, NamesThatAreNotPlainIdentifiersAreRefused)
{
    const auto attempt = [&](const QString& table, const QString& column, const QString& alias,
                             const QString& parameter) {
        FoldedSearch::contains(
            db(),
            {.table = table, .column = column, .text = QStringLiteral("abc"), .alias = alias, .parameter = parameter});
    };
    const QString t = QStringLiteral("tstBusca");
    const QString c = QStringLiteral("nmBusca");
    EXPECT_THROW(attempt(QStringLiteral("tstBusca; DROP TABLE tstBusca"), c, {}, QStringLiteral(":p")), DbError);
    EXPECT_THROW(attempt(t, QStringLiteral("nmBusca)"), {}, QStringLiteral(":p")), DbError);
    EXPECT_THROW(attempt(t, c, QStringLiteral("B B"), QStringLiteral(":p")), DbError);
    EXPECT_THROW(attempt(t, c, {}, QStringLiteral("p")), DbError);
    EXPECT_NO_THROW(attempt(t, c, QStringLiteral("B"), QStringLiteral(":p")));
}

// The keys of a text's words: the first three characters of each word of its folded text after
// the first (split at spaces only), of words of three characters or more, each once; SQLite's
// fnFoldedWordKeys and PostgreSQL's give the same, quotes and backslashes kept whole.
TEST_P(FoldedSearchTest, TheKeysOfATextsWordsAreThoseOfItsFoldedWordsAfterTheFirst)
{
    const struct {
        const char* texto;
        QStringList chaves;
    } casos[] = {
        {"", {}},
        {"urna", {}},
        {"urna media", {QStringLiteral("med")}},
        {"URNA MÉDIA Luxo", {QStringLiteral("med"), QStringLiteral("lux")}},
        {"  dois  espaços  ", {QStringLiteral("doi"), QStringLiteral("esp")}},
        {"a de do ab c", {}},
        {"x abc abd abcde", {QStringLiteral("abc"), QStringLiteral("abd")}},
        {"Caixa, média; luxo.", {QStringLiteral("med"), QStringLiteral("lux")}},
        {"x \"aspas\" \\barra\\ a\"b", {QStringLiteral("\"as"), QStringLiteral("\\ba"), QStringLiteral("a\"b")}},
        {"São Paulo – SP", {QStringLiteral("pau")}},
        {"tab\tjunto x\ty", {QStringLiteral("x\ty")}},
        {"x 😀😀😀z ŒUVRE", {QString::fromUtf8("😀😀😀"), QString::fromUtf8("Œuv")}},
        {"x Straße", {QStringLiteral("str")}},
    };
    const auto ordenadas = [](QStringList chaves) {
        chaves.sort();
        return chaves;
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        const QString texto = QString::fromUtf8(caso.texto);
        EXPECT_EQ(ordenadas(FoldedSearch::wordKeys(texto)), ordenadas(caso.chaves));
        QStringList doBanco;
        Query q(db(),
                engine() == Engine::Sqlite ? QStringLiteral("SELECT value FROM json_each(fnFoldedWordKeys(:t))")
                                           : QStringLiteral("SELECT unnest(fnFoldedWordKeys(CAST(:t AS TEXT)))"),
                {{":t", texto}});
        while (q.next())
            doBanco << q.value(0).toString();
        EXPECT_EQ(ordenadas(doBanco), ordenadas(caso.chaves));
    }
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT fnFoldedWordKeys(NULL)")).isNull() || engine() == Engine::Postgres);
}

// The words' table holds, after any insert, rename, change of key or delete, exactly the keys of
// each row's value now, with the value and the key.
TEST_P(FoldedSearchTest, TheWordsTableFollowsTheRows)
{
    const auto confere = [&](const char* passo) {
        SCOPED_TRACE(passo);
        QSet<QString> esperadas;
        Query linhas(db(), QStringLiteral("SELECT idBusca, nmBusca FROM tstBusca"));
        while (linhas.next())
            for (const QString& chave : FoldedSearch::wordKeys(linhas.value(1).toString()))
                esperadas << chave + u'|' + linhas.value(1).toString() + u'|' + linhas.value(0).toString();
        QSet<QString> guardadas;
        Query palavras(db(), QStringLiteral("SELECT chave, nome, id FROM palavras_tstBusca_nmBusca"));
        while (palavras.next())
            guardadas << palavras.value(0).toString() + u'|' + palavras.value(1).toString() + u'|' +
                             palavras.value(2).toString();
        EXPECT_EQ(guardadas, esperadas);
        return guardadas.size();
    };
    insertAll();
    EXPECT_GT(confere("inserted"), 10);
    const int nova = insert(QStringLiteral("Urna média de luxo"));
    confere("one more");
    db().exec(QStringLiteral("UPDATE tstBusca SET nmBusca = 'Caixa média simples' WHERE idBusca = :id"),
              {{":id", nova}});
    confere("renamed");
    db().exec(QStringLiteral("UPDATE tstBusca SET nmBusca = NULL WHERE idBusca = :id"), {{":id", nova}});
    confere("Null");
    db().exec(QStringLiteral("UPDATE tstBusca SET nmBusca = 'de volta aqui' WHERE idBusca = :id"), {{":id", nova}});
    db().exec(QStringLiteral("UPDATE tstBusca SET idBusca = idBusca + 1000 WHERE idBusca = :id"), {{":id", nova}});
    confere("a new key");
    db().exec(QStringLiteral("UPDATE tstBusca SET dsOutro = 'x'"));
    confere("another column");
    db().exec(QStringLiteral("DELETE FROM tstBusca WHERE nmBusca LIKE '%o%'"));
    EXPECT_GT(confere("deleted"), 0);
}

// A walk of a text's words finds, in the column's order, exactly the rows of the comparison:
// common texts of several words (which the walk serves on both engines), rarer ones, accents and
// punctuation, ties on the value, before and after rows change. Texts without a key (one word, a
// last word too short) get no walk; nor does a rare text whose key is common.
TEST_P(FoldedSearchTest, AWalkOfTheWordsFindsTheRowsOfTheComparisonInTheColumnsOrder)
{
    insertAll();
    db().exec(
        QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 11999) "
                       "INSERT INTO tstBusca (nmBusca) SELECT CASE WHEN i % 4 = 0 THEN 'Item de estoque ' || i "
                       "WHEN i % 4 = 1 THEN 'URNA MÉDIA ' || (i % 700) ELSE 'Urna média, luxo ' || i END FROM n"));
    // The statistics a table of so many rows has (the planner would expect a row per key).
    if (engine() == Engine::Postgres) {
        db().exec(QStringLiteral("ANALYZE tstBusca"));
        db().exec(QStringLiteral("ANALYZE palavras_tstBusca_nmBusca"));
    }
    const auto emOrdem = [&](const QString& sql, const SqlParams& params) {
        std::vector<int> linhas;
        Query q(db(), sql, params);
        while (q.next())
            linhas.push_back(static_cast<int>(q.integer(QStringLiteral("id"))));
        return linhas;
    };
    enum class Anda { Sim, Nao, Talvez };
    const auto confere = [&](const char* texto, Anda anda) {
        SCOPED_TRACE(texto);
        const FoldedContains busca{.table = QStringLiteral("tstBusca"),
                                   .column = QStringLiteral("nmBusca"),
                                   .text = QString::fromUtf8(texto),
                                   .alias = QStringLiteral("T")};
        const std::vector<int> esperadas =
            emOrdem(QStringLiteral("SELECT idBusca AS id FROM tstBusca WHERE fnFold(nmBusca) LIKE fnFold(:p) "
                                   "ESCAPE '\\' ORDER BY nmBusca, idBusca"),
                    {{":p", likeContains(busca.text)}});
        const std::optional<FoldedWordWalk> walk = FoldedSearch::walkWords(db(), busca, QStringLiteral("W"));
        if (anda != Anda::Talvez) {
            EXPECT_EQ(walk.has_value(), anda == Anda::Sim);
        }
        if (walk) {
            EXPECT_EQ(walk->table, QStringLiteral("palavras_tstBusca_nmBusca"));
            EXPECT_EQ(emOrdem(QStringLiteral("SELECT T.idBusca AS id FROM %1 W CROSS JOIN tstBusca T WHERE %2 "
                                             "ORDER BY W.nome, T.idBusca")
                                  .arg(walk->table, walk->condition.sql),
                              walk->condition.params),
                      esperadas);
        }
        return esperadas.size();
    };
    const auto confereTodos = [&] {
        EXPECT_EQ(confere("urna media", Anda::Sim), 9000U);
        EXPECT_EQ(confere("na MÉDIA", Anda::Sim), 9000U);
        EXPECT_EQ(confere("média, luxo", Anda::Sim), 6000U);
        EXPECT_GT(confere("a média, luxo 5", Anda::Talvez), 0U);
        EXPECT_GT(confere("URNA MÉDIA 1", Anda::Talvez), 0U);
        EXPECT_EQ(confere("urna média 697", Anda::Talvez), 17U);
        EXPECT_EQ(confere("média, luxo 59", Anda::Nao), 57U);
        EXPECT_EQ(confere("urna", Anda::Nao), 9000U);
        EXPECT_EQ(confere("urna me", Anda::Nao), 9000U);
        EXPECT_EQ(confere("nada disso", Anda::Talvez), 0U);
    };
    confereTodos();
    // Renames, deletes and inserts: the words follow the names.
    db().exec(QStringLiteral(
        "UPDATE tstBusca SET nmBusca = 'Item de estoque ' || idBusca WHERE nmBusca LIKE 'URNA MÉDIA 1%'"));
    db().exec(QStringLiteral("UPDATE tstBusca SET nmBusca = 'Urna média, luxo 0' WHERE nmBusca LIKE 'Item de "
                             "estoque 4%'"));
    db().exec(QStringLiteral("DELETE FROM tstBusca WHERE nmBusca LIKE 'Urna média, luxo 5%'"));
    db().exec(QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99) "
                             "INSERT INTO tstBusca (nmBusca) SELECT 'Aaa urna média ' || i FROM n"));
    SCOPED_TRACE("after writes");
    for (const char* texto : {"urna media", "na MÉDIA", "média, luxo", "URNA MÉDIA 1", "média, luxo 0", "urna média 4"})
        confere(texto, Anda::Talvez);
    EXPECT_GT(confere("urna media", Anda::Sim), 5000U);
}

// How many rows hold a text, up to a cap, as SQLite's indexes count it: exactly the rows of the
// comparison (up to the cap) for one character and for a trigram or more; for two characters the
// rows that hold both anywhere, compared only when the cap is reached, so the count reaches the
// cap exactly when that many rows hold the text. A count kept between calls follows a write.
TEST_P(FoldedSearchTest, RowsHoldingATextAreCountedUpToTheCap)
{
    if (engine() != Engine::Sqlite)
        GTEST_SKIP() << "the counts are SQLite's";
    const FoldedColumn coluna{QStringLiteral("tstBusca"), QStringLiteral("idBusca"), QStringLiteral("nmBusca")};
    insertAll();
    std::vector<QString> textos = textosCurtos();
    for (const Caso& caso : kCasos)
        textos.push_back(QString::fromUtf8(caso.texto));
    for (const QString& texto : textos) {
        if (fold(texto).isEmpty())
            continue;
        const qint64 exatas = unindexed(texto).size();
        for (const qint64 teto : {1, 2, 3, 1000}) {
            SCOPED_TRACE(texto.toStdString() + " up to " + std::to_string(teto));
            const qint64 contadas = FoldedSearch::sqliteRowsHolding(db(), coluna, texto, teto);
            if (fold(texto).toUcs4().size() == 2) {
                EXPECT_EQ(contadas >= teto, exatas >= teto);
                EXPECT_GE(contadas, std::min(exatas, teto));
            } else {
                EXPECT_EQ(contadas, std::min(exatas, teto));
            }
        }
    }
    const qint64 antes = FoldedSearch::sqliteRowsHolding(db(), coluna, QStringLiteral("jose"), 1000);
    insert(QStringLiteral("Josefa"));
    EXPECT_EQ(FoldedSearch::sqliteRowsHolding(db(), coluna, QStringLiteral("jose"), 1000), antes + 1);
}

EXQ_INSTANTIATE_DB_TEST(FoldedSearchTest);

} // namespace
