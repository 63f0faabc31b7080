#pragma once

#include "platform/db/SqlValue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace exq::db {

class Connection;

// A condition for a WHERE clause and the values it binds.
struct SqlCondition {
    QString sql;
    SqlParams params;
};

// A text column searched by "contains" without regard to case and accents.
struct FoldedColumn {
    QString table; // as SQL names it: "FunCausaMorte", "dbFolha.tbgCargo"
    QString key;   // the table's integer key (on SQLite, its rowid)
    QString column;
};

// One "contains" search of a query.
struct FoldedContains {
    QString table; // a table and column, declared or not
    QString column;
    QString text;                                 // as typed: wildcards and quotes are plain text
    QString alias = {};                           // the table's name in the query, if it has one
    QString parameter = QStringLiteral(":busca"); // bound names begin with it
    // SQLite: read the index's candidates however many rows hold the text. For a list ordered
    // by another table's column (orders of the persons found), reading the searched table in
    // its own order fills no page sooner. Not for a text shorter than a trigram: characters that
    // many rows hold leave nearly every row a candidate, and the comparison alone costs less.
    bool everyCandidate = false;
    // PostgreSQL: a text of several words (kIndexedLength characters or more each) reads the keys
    // of the rows holding it first, through the trigram index, and the query's other tables and
    // its order after. For a list read in the searched column's order: its words may each be on
    // many rows yet rarely side by side, and the rows holding a first name all sit in one stretch
    // of that order, so a walk in it until the page is full may pass most of the table first.
    // The owner (alias) exposes the declared key under its name.
    bool wordsKeysFirst = false;
};

// A "contains" search read in its column's own order through the column's words (indexWords).
struct FoldedWordWalk {
    QString table; // the words' table, as FROM names it: read it first, in the order of its `nome`
    // On the words' table's alias: the text's key, the row each word stands for, and the
    // comparison that keeps the rows exact.
    SqlCondition condition;
};

// The indexed search "this column contains this text, without regard to case and accents".
// Its rows are always those of the unindexed comparison
//     fnFold(column) LIKE fnFold(likeContains(text)) ESCAPE '\'
// (so an empty text finds every row whose column is not Null); the index only makes it fast.
//
//   // next to the table's migration, once per set of columns (a new set, a new id):
//   FoldedSearch::declare("20261212_1610_registries_search", {{"FunCausaMorte", "idCausaMorte", "dsCausaMorte"}});
//   // in the query:
//   const SqlCondition busca = FoldedSearch::contains(conn, {.table = "FunCausaMorte",
//                                                            .column = "dsCausaMorte", .text = typed});
//   sql += " AND " + busca.sql;   // and bind busca.params
class FoldedSearch {
public:
    // Records the columns and adds the migration `migrationId` that builds their indexes
    // (PostgreSQL: pg_trgm GIN on fnFold(column); SQLite: an FTS5 trigram table over the
    // folded text, filled from the rows already there and kept in step by triggers).
    static void declare(const QString& migrationId, const QList<FoldedColumn>& columns);
    static bool isDeclared(const QString& table, const QString& column);

    // Keeps the folded text of a column in a generated column of its table, `stored`, and
    // adds the migration `migrationId` that creates it. On PostgreSQL the column is stored
    // and the trigram index moves onto it: a filter then reads the folded text instead of
    // folding every row it passes, which is what a common name costs. On SQLite it is a
    // virtual column (the folding is done in C++ and is cheap). Searches and `folded` use it
    // from then on; the rows they find stay those of the comparison above.
    static void store(const QString& migrationId, const QString& table, const QString& column, const QString& stored);
    // Adds the migration `migrationId` that has PostgreSQL sample `values` folded texts of the
    // column kept by `store` for its statistics, from which it guesses how many rows a searched
    // text matches (the default hundred make that guess vary several times over between one
    // ANALYZE and the next). SQLite keeps no such statistics.
    static void sampleStored(const QString& migrationId, const QString& table, const QString& column, int values);
    // The SQL of the folded text of `owner.column` (`owner`: the table's name or alias in the
    // query): the stored column when there is one, fnFold(column) otherwise.
    static QString folded(const QString& table, const QString& column, const QString& owner);

    // Adds the migration `migrationId` that indexes which characters the folded text of declared
    // columns holds, for the texts too short for a trigram ("x", "jo"), which the comparison
    // alone reads row by row. PostgreSQL: a GIN index on the array of the folded text's
    // characters (string_to_array(folded, NULL)); SQLite: a contentless FTS5 table of one token
    // per distinct character (characterTokens), kept in step by triggers. Declared columns
    // without it keep the comparison for such texts.
    static void indexCharacters(const QString& migrationId, const QList<FoldedColumn>& columns);
    static bool charactersIndexed(const QString& table, const QString& column);
    // The distinct characters of a folded text, in the order they first appear, as the SQLite
    // character index's tokens: "u" and the code point in hexadecimal ("xax": "u78 u61"). The
    // SQLite function fnFoldedCharacters(text) gives those of fnFold(text) (Null for Null).
    static QString characterTokens(const QString& folded);
    // SQLite: contains()'s condition when the column's search index reads the few rows that may
    // hold the text first (its trigrams, or for a shorter text its characters); none when the
    // comparison reads the rows in the list's own order, and on PostgreSQL.
    static std::optional<SqlCondition> sqliteNarrowed(Connection& connection, const FoldedContains& search);
    // SQLite: how many rows of a declared column hold `text` anywhere, without regard to case and
    // accents, up to `cap`, from the column's search indexes, which stop reading there: a text of
    // kIndexedLength characters or more by the phrase of its trigrams, a shorter one by its
    // characters' tokens (two characters: the rows holding both anywhere, compared only when `cap`
    // of them do). The number is kept with the index's counts (MatchCounts) while no row changes,
    // under a key no search of the index uses: a search repeated counts nothing. `text` is not
    // empty, and one shorter than a trigram needs the column's characters indexed.
    static qint64 sqliteRowsHolding(Connection& connection, const FoldedColumn& column, const QString& text,
                                    qint64 cap);

    // Adds the migration `migrationId` that keeps the words of declared columns in a table of
    // their own (wordTable): for each word of the folded text after the first, of at least
    // kIndexedLength characters, a row of its first kIndexedLength characters (`chave`), the
    // column's value (`nome`) and the row's key (`id`), under a primary key in that order; kept in
    // step by triggers. A text's words after its first are preceded by a space, so a row holding
    // the text holds a word beginning with each of them: the rows of one of the text's keys, read
    // in `nome`'s order, hold every row the search finds, in the column's order, and a common
    // text fills its page after a few of them, wherever in that order its rows begin.
    static void indexWords(const QString& migrationId, const QList<FoldedColumn>& columns);
    static bool wordsIndexed(const QString& table, const QString& column);
    // The keys of a text's words, as indexWords keeps them (those of the folded text). The SQLite
    // function fnFoldedWordKeys(text) gives them as a JSON array, PostgreSQL's as an array (each
    // key once; none for Null).
    static QStringList wordKeys(const QString& text);

    // The walk of the search's rows in the column's order through its words' table, named
    // `wordsAlias` in the query (the caller reads it first and orders by its `nome`), when it
    // serves the search better than contains(): the column's words are indexed, the text has a
    // key, and the rows are not few (SQLite: the trigram index would not read them first;
    // PostgreSQL: the key's first rows in order hold the text often enough, or the key has few
    // rows). Its rows are exactly those of contains(). Reads the text's keys' counts (and on
    // PostgreSQL the key's first rows).
    static std::optional<FoldedWordWalk> walkWords(Connection& connection, const FoldedContains& search,
                                                   const QString& wordsAlias);

    // The condition and its values. A column that was not declared gets the unindexed
    // comparison; so does a text shorter than a trigram (kIndexedLength characters) on a column
    // whose characters are not indexed.
    static SqlCondition contains(Connection& connection, const FoldedContains& search);

    static constexpr int kIndexedLength = 3;

    // "`foldedExpression` begins with `text`", without regard to case and accents: a range over
    // the folded text, which an index on that expression serves (PostgreSQL compares it byte by
    // byte, "C", as such an index must be built), and the LIKE that keeps the rows exact.
    // `parameter` and the names made from it ("_de", "_ate") are bound.
    static SqlCondition startsWith(Connection& connection, const QString& foldedExpression, const QString& parameter,
                                   const QString& text);

    // Names of the index objects of a declared column (the SQLite table also names its triggers).
    static QString sqliteIndexTable(const FoldedColumn& column);
    static QString postgresIndex(const FoldedColumn& column);
    static QString sqliteCharacterTable(const FoldedColumn& column);
    static QString postgresCharacterIndex(const FoldedColumn& column);
    static QString wordTable(const FoldedColumn& column);
};

} // namespace exq::db
