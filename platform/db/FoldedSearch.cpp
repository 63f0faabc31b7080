#include "platform/db/FoldedSearch.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"
#include "platform/db/MatchCounts.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace exq::db {

namespace {

// The SQLite index reads the candidates first when fewer rows than this hold the text;
// when more do, reading the table in the list's own order fills a page sooner, so the
// search takes the unindexed comparison (same rows either way).
constexpr int kManyCandidates = 5000;

// PostgreSQL cuts longer names short, and two cut names could clash.
constexpr qsizetype kPostgresNameLength = 63;

// The one column of each SQLite index table. A function, not a global: columns are
// declared during static initialisation, in any order.
QString foldedColumn()
{
    return QStringLiteral("folded");
}

// Names come from code, never from input; anything else is a fault to stop at once.
void requireName(const QString& name, bool withSchema)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QRegularExpression qualified(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_][A-Za-z0-9_]*$"));
    if (!(withSchema ? qualified : plain).match(name).hasMatch())
        throw DbError(QStringLiteral("Nome inválido para a busca indexada: \"%1\".").arg(name));
}

struct TableName {
    QString schema; // empty: the main catalog
    QString name;

    explicit TableName(const QString& table)
    {
        const qsizetype dot = table.indexOf(u'.');
        if (dot >= 0) {
            schema = table.left(dot);
            name = table.mid(dot + 1);
        } else {
            name = table;
        }
    }
    QString in(const QString& object) const { return schema.isEmpty() ? object : schema + u'.' + object; }
};

QString declarationKey(const QString& table, const QString& column)
{
    return table.toLower() + u'|' + column.toLower();
}

QHash<QString, FoldedColumn>& declared()
{
    static QHash<QString, FoldedColumn> columns;
    return columns;
}

// The generated columns that hold a column's folded text, by declaration key.
QHash<QString, QString>& storedColumns()
{
    static QHash<QString, QString> columns;
    return columns;
}

QString postgresScript(const QList<FoldedColumn>& columns)
{
    // pg_trgm is a trusted extension: the database's owner may create it.
    QString script = QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm;\n");
    for (const FoldedColumn& c : columns)
        script += QStringLiteral("CREATE INDEX %1 ON %2 USING gin (fnFold(%3) gin_trgm_ops);\n")
                      .arg(FoldedSearch::postgresIndex(c), c.table, c.column);
    return script;
}

// A contentless FTS5 table `index` (options `options`) over `function(column)` of a declared
// column, filled from the rows already there and kept in step by the triggers `<index>_ins`,
// `_del` and `_upd`. Contentless: the index keeps only the tokens; the table keeps the text.
QString sqliteIndexScript(const FoldedColumn& c, const QString& index, const QString& options, const QString& function)
{
    const TableName table(c.table);
    QString script = QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='', %3);\n")
                         .arg(table.in(index), foldedColumn(), options);
    script += QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT %3, %4(%5) FROM %6;\n")
                  .arg(table.in(index), foldedColumn(), c.key, function, c.column, c.table);
    // A contentless index forgets a row only when given the text it was given.
    const QString add = QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (new.%3, %4(new.%5));")
                            .arg(index, foldedColumn(), c.key, function, c.column);
    const QString remove = QStringLiteral("INSERT INTO %1 (%1, rowid, %2) VALUES ('delete', old.%3, %4(old.%5));")
                               .arg(index, foldedColumn(), c.key, function, c.column);
    script += QStringLiteral("CREATE TRIGGER %1_ins AFTER INSERT ON %2 BEGIN %3 END;\n")
                  .arg(table.in(index), table.name, add);
    script += QStringLiteral("CREATE TRIGGER %1_del AFTER DELETE ON %2 BEGIN %3 END;\n")
                  .arg(table.in(index), table.name, remove);
    script += QStringLiteral("CREATE TRIGGER %1_upd AFTER UPDATE OF %2, %3 ON %4 BEGIN %5 %6 END;\n")
                  .arg(table.in(index), c.key, c.column, table.name, remove, add);
    return script;
}

QString sqliteScript(const QList<FoldedColumn>& columns)
{
    QString script;
    // Trigrams compare exactly (case_sensitive): the text is folded already, and folding again
    // would find rows the unindexed comparison does not.
    for (const FoldedColumn& c : columns)
        script += sqliteIndexScript(c, FoldedSearch::sqliteIndexTable(c),
                                    QStringLiteral("tokenize='trigram case_sensitive 1'"), QStringLiteral("fnFold"));
    return script;
}

// The columns whose characters are indexed, by declaration key, and the stored column whose
// characters the PostgreSQL index holds (empty: fnFold of the column), as it was when the index
// was made: a search must name the very expression the index was built on.
QHash<QString, QString>& characterIndexes()
{
    static QHash<QString, QString> columns;
    return columns;
}

// At most this many trigrams are counted in one statement: a long text holds rare ones anyway,
// and each count may read kManyCandidates rows.
constexpr int kCountedTrigrams = 16;

// Rows few enough that comparing them costs less than counting more trigrams to narrow them.
constexpr int kFewCandidates = 100;

// Part of a text as an FTS5 phrase, quoted so that nothing in it is read as query syntax.
QString phrase(const QList<uint>& characters, qsizetype from, qsizetype length)
{
    QString text = QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData() + from), length);
    return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// How the SQLite index is asked for the rows whose folded text may hold a text.
//
// The index walks one list per trigram asked for, and steps through every list for each row
// the others leave: a common trigram's long list is what a search pays for (a phrase of the
// whole text pays for all of them). Trigrams left out cost candidates instead, which the
// comparison then drops: "99999" is one trigram, and trigrams apart are found anywhere in a
// row. So trigrams are counted first, each up to kManyCandidates rows, and:
//  - when some are rare, only those are asked for, each run of them side by side as one
//    phrase: exact over the rare part, no walk through a common list, and fewer rows than
//    kManyCandidates for certain;
//  - when all are common, every third trigram (and the last) is asked for, near each other:
//    the fewest lists that cover the text. Whether many rows hold the text is then told by the
//    whole phrase, whose rows are exactly those that hold it;
//  - a text of three trigrams or fewer is asked for whole, uncounted.
// A common trigram's count reads kManyCandidates rows, so the counting goes by steps: every
// third trigram first (each other trigram lies next to one of them); then only the
// neighbours of the rare ones, which may join them into runs, and none when a rare one
// leaves few candidates already; the rest only when none of the first was rare. Every count
// is kept while no row changes (MatchCounts): a search repeated, or typed on, counts only what
// it has not counted yet.
struct Candidates {
    QString match;
    bool fewerThanMany = false;
    QString exact; // when `match` may find more rows than hold the text: the query that finds just those
};

// Every third position of `count` and the last one.
QList<qsizetype> everyThird(qsizetype count)
{
    QList<qsizetype> positions;
    for (qsizetype at = 0; at < count; at += 3)
        positions << at;
    if (positions.last() != count - 1)
        positions << count - 1;
    return positions;
}

// The trigrams of a folded text by position, and how many rows hold those counted so far
// (each up to kManyCandidates).
class TextTrigrams {
public:
    explicit TextTrigrams(const QList<uint>& characters)
    {
        for (qsizetype at = 0; at + 3 <= characters.size(); ++at) {
            const QString trigram = phrase(characters, at, 3);
            qsizetype found = distinct_.indexOf(trigram);
            if (found < 0) {
                found = distinct_.size();
                distinct_ << trigram;
            }
            at_ << found;
        }
        rows_.fill(-1, distinct_.size());
    }

    qsizetype positions() const { return at_.size(); }
    qsizetype distinct() const { return distinct_.size(); }
    bool rare(qsizetype position) const
    {
        const qlonglong rows = rows_.at(at_.at(position));
        return rows >= 0 && rows < kManyCandidates;
    }
    qlonglong rows(qsizetype position) const { return rows_.at(at_.at(position)); }

    // Counts the trigrams at these positions not counted yet, in one statement; of more than
    // kCountedTrigrams, a spread is counted and the rest stay unknown (taken as common). A
    // trigram the connection found common before is taken as common uncounted: common words
    // recur from search to search, and each of their counts reads kManyCandidates rows. A count
    // made since the rows last changed (`known`) is taken as it is.
    void count(Connection& connection, const QString& index, QHash<QString, qlonglong>& known,
               const QList<qsizetype>& positions)
    {
        QSet<QString>& common = connection.commonTrigrams(index);
        QList<qsizetype> uncounted;
        for (qsizetype position : positions) {
            const qsizetype trigram = at_.at(position);
            if (rows_.at(trigram) >= 0 || uncounted.contains(trigram))
                continue;
            const auto counted = known.constFind(distinct_.at(trigram));
            if (counted != known.cend())
                rows_[trigram] = *counted;
            else if (common.contains(distinct_.at(trigram)))
                rows_[trigram] = kManyCandidates;
            else
                uncounted << trigram;
        }
        if (uncounted.isEmpty())
            return;
        const qsizetype many = std::min<qsizetype>(uncounted.size(), kCountedTrigrams);
        QStringList counts;
        SqlParams params;
        QList<qsizetype> counted;
        for (qsizetype i = 0; i < many; ++i) {
            const QString name = QStringLiteral(":t%1").arg(i);
            counts << QStringLiteral("(SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE %2 MATCH %3 LIMIT %4))")
                          .arg(index, foldedColumn(), name, QString::number(kManyCandidates));
            counted << uncounted.at(i * uncounted.size() / many);
            params.add(name, distinct_.at(counted.last()));
        }
        Query q(connection, QStringLiteral("SELECT ") + counts.join(QStringLiteral(", ")), params);
        if (!q.next())
            return;
        for (qsizetype i = 0; i < counted.size(); ++i) {
            rows_[counted.at(i)] = q.value(static_cast<int>(i)).toLongLong();
            known.insert(distinct_.at(counted.at(i)), rows_.at(counted.at(i)));
            if (rows_.at(counted.at(i)) >= kManyCandidates)
                common.insert(distinct_.at(counted.at(i)));
        }
    }

    // Each run of rare trigrams side by side as one phrase, each phrase once.
    QString rareRuns(const QList<uint>& characters) const
    {
        QStringList runs;
        for (qsizetype at = 0; at < positions(); ++at) {
            if (!rare(at))
                continue;
            qsizetype last = at;
            while (last + 1 < positions() && rare(last + 1))
                ++last;
            const QString run = phrase(characters, at, last - at + 3);
            if (!runs.contains(run))
                runs << run;
            at = last;
        }
        return runs.join(QStringLiteral(" AND "));
    }

private:
    QStringList distinct_;  // quoted
    QList<qsizetype> at_;   // position -> index into distinct_
    QList<qlonglong> rows_; // by index into distinct_; -1: not counted
};

// Every third trigram of the text and its last one, each once, all within the text's length of
// each other: a row holding the text holds them so. The index walks the lists of a third of the
// trigrams only, and keeps the rows where they sit close: two common words side by side leave
// about the rows that hold them side by side, not every row with both.
QString trigramsNear(const QList<uint>& characters)
{
    QStringList trigrams;
    const qsizetype positions = characters.size() - 2;
    for (qsizetype at : everyThird(positions)) {
        const QString trigram = phrase(characters, at, 3);
        if (!trigrams.contains(trigram))
            trigrams << trigram;
    }
    // NEAR's distance is the number of tokens between the first trigram and the last.
    return QStringLiteral("NEAR(%1, %2)").arg(trigrams.join(u' ')).arg(positions - 2);
}

Candidates candidatesOf(Connection& connection, const QString& index, QHash<QString, qlonglong>& known,
                        const QString& text)
{
    const QList<uint> characters = fold(text).toUcs4();
    const QString whole = phrase(characters, 0, characters.size());
    TextTrigrams trigrams(characters);
    if (trigrams.distinct() <= 3)
        return {whole, false, {}};

    const QList<qsizetype> spaced = everyThird(trigrams.positions());
    trigrams.count(connection, index, known, spaced);
    qlonglong fewest = kManyCandidates;
    for (qsizetype at : spaced)
        if (trigrams.rare(at))
            fewest = std::min(fewest, trigrams.rows(at));
    if (fewest == kManyCandidates) {
        QList<qsizetype> rest;
        for (qsizetype at = 0; at < trigrams.positions(); ++at)
            rest << at;
        trigrams.count(connection, index, known, rest);
    } else if (fewest >= kFewCandidates) {
        QList<qsizetype> neighbours;
        for (qsizetype at : spaced)
            if (trigrams.rare(at))
                for (qsizetype near = std::max<qsizetype>(0, at - 2);
                     near <= std::min(trigrams.positions() - 1, at + 2); ++near)
                    neighbours << near;
        trigrams.count(connection, index, known, neighbours);
    }
    const QString runs = trigrams.rareRuns(characters);
    if (runs.isEmpty())
        return {trigramsNear(characters), false, whole};
    return {runs, true, {}};
}

// Whether fewer than kManyCandidates rows match an FTS5 query (counted unless `known` holds it).
// `matched` is what MATCH applies to: the trigram index's column, or the character index's
// table (an index without positions matches only as a whole).
bool fewMatch(Connection& connection, const QString& index, const QString& matched, QHash<QString, qlonglong>& known,
              const QString& match)
{
    auto counted = known.constFind(match);
    if (counted == known.cend())
        counted = known.insert(
            match,
            connection
                .scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE %2 MATCH :trigrams LIMIT %3)")
                            .arg(index, matched, QString::number(kManyCandidates)),
                        {{QStringLiteral(":trigrams"), match}})
                .toLongLong());
    return *counted < kManyCandidates;
}

// The distinct characters of a folded text, each once, in the order they first appear.
QList<uint> distinctCharacters(const QString& folded)
{
    QList<uint> characters;
    for (uint character : folded.toUcs4())
        if (!characters.contains(character))
            characters << character;
    return characters;
}

// A character as the SQLite character index's token: plain letters and digits, which the ASCII
// tokenizer keeps whole whatever the character.
QString characterToken(uint character)
{
    return u'u' + QString::number(character, 16);
}

// "The folded text holds every character of this short text", as the character index serves it,
// before the comparison that keeps the rows exact. PostgreSQL: the array of the folded text's
// characters contains the text's, the very expression of its GIN index; the planner still
// walks the list's own order when the statistics say many rows hold them. SQLite: the index's
// rows for every character's token, unless kManyCandidates rows or more hold them (then the
// list's own order fills a page sooner), counted as the trigrams are. A search for every
// candidate counts too: letters that many rows hold leave nearly every row a candidate, and
// reading them all from the index first costs more than comparing the rows.
SqlCondition withCharacters(Connection& connection, const FoldedColumn& column, const FoldedContains& search,
                            const QString& owner, const QList<uint>& characters, SqlCondition comparison)
{
    if (connection.engine() != Engine::Sqlite) {
        const QString stored = characterIndexes().value(declarationKey(column.table, column.column));
        const QString folded =
            stored.isEmpty() ? QStringLiteral("fnFold(%1.%2)").arg(owner, column.column) : owner + u'.' + stored;
        QStringList elements;
        for (qsizetype i = 0; i < characters.size(); ++i) {
            const QString name = search.parameter + QStringLiteral("_c%1").arg(i);
            elements << QStringLiteral("CAST(%1 AS TEXT)").arg(name);
            comparison.params.add(name, QString::fromUcs4(reinterpret_cast<const char32_t*>(&characters.at(i)), 1));
        }
        comparison.sql = QStringLiteral("(string_to_array(%1, NULL) @> ARRAY[%2] AND %3)")
                             .arg(folded, elements.join(QStringLiteral(", ")), comparison.sql);
        return comparison;
    }
    const TableName table(column.table);
    const QString name = FoldedSearch::sqliteCharacterTable(column);
    const QString index = table.in(name);
    QStringList tokens;
    for (uint character : characters)
        tokens << characterToken(character);
    const QString match = tokens.join(QStringLiteral(" AND "));
    if (!fewMatch(connection, index, name, MatchCounts::of(connection, index), match))
        return comparison;
    const QString parameter = search.parameter + QStringLiteral("_characters");
    comparison.sql = QStringLiteral("(%1.%2 IN (SELECT rowid FROM %3 WHERE %4 MATCH %5) AND %6)")
                         .arg(owner, column.key, index, name, parameter, comparison.sql);
    comparison.params.add(parameter, match);
    return comparison;
}

// A further index is made only for a column declared with the same key.
void requireDeclared(const FoldedColumn& c)
{
    const auto found = declared().constFind(declarationKey(c.table, c.column));
    if (found == declared().constEnd() || found->key != c.key)
        throw DbError(QStringLiteral("Coluna sem busca indexada declarada: %1.%2.").arg(c.table, c.column));
}

// The words' tables, by declaration key.
QSet<QString>& wordIndexes()
{
    static QSet<QString> columns;
    return columns;
}

// Names come from code; a bound name begins with ':'.
void requireSearch(const FoldedContains& search)
{
    requireName(search.table, true);
    requireName(search.column, false);
    if (!search.alias.isEmpty())
        requireName(search.alias, false);
    if (!search.parameter.startsWith(u':'))
        throw DbError(QStringLiteral("Parâmetro inválido para a busca indexada: \"%1\".").arg(search.parameter));
    requireName(search.parameter.mid(1), false);
}

QString ownerOf(const FoldedContains& search)
{
    return search.alias.isEmpty() ? search.table : search.alias;
}

// The comparison that defines the rows, on `owner`.
SqlCondition comparison(Connection& connection, const FoldedContains& search, const QString& owner)
{
    SqlCondition condition;
    condition.sql = QStringLiteral("%1 LIKE fnFold(%2)")
                        .arg(FoldedSearch::folded(search.table, search.column, owner), search.parameter) +
                    connection.dialect().likeEscape();
    condition.params.add(search.parameter, likeContains(search.text));
    return condition;
}

// Whether a folded text has two words or more of kIndexedLength characters or more.
bool severalWords(const QString& folded)
{
    qsizetype words = 0;
    for (const QString& word : folded.split(u' ', Qt::SkipEmptyParts))
        if (word.toUcs4().size() >= FoldedSearch::kIndexedLength)
            ++words;
    return words >= 2;
}

// PostgreSQL: the keys of the rows holding the text, read through the trigram index once for the
// statement (an array the planner cannot push the query's order into), then `compared` on the
// owner's rows found by their keys. The array's size is unknown to the planner, which takes it
// for a few keys and reads them by the key's index.
SqlCondition keysFirst(Connection& connection, const FoldedColumn& column, const FoldedContains& search,
                       const SqlCondition& compared)
{
    FoldedContains inner = search;
    inner.alias = QStringLiteral("Chaves_");
    inner.parameter = search.parameter + QStringLiteral("_chaves");
    const SqlCondition found = comparison(connection, inner, inner.alias);
    SqlCondition condition;
    condition.sql = QStringLiteral("(%1.%2 = ANY (ARRAY(SELECT %3.%2 FROM %4 %3 WHERE %5)) AND %6)")
                        .arg(ownerOf(search), column.key, inner.alias, search.table, found.sql, compared.sql);
    condition.params = compared.params;
    for (const auto& [name, value] : found.params.items())
        condition.params.add(name, value);
    return condition;
}

// SQLite: the trigram index's query for the rows that may hold a text of at least
// kIndexedLength characters, when reading them first serves (they are few, or every candidate is
// asked for); empty when the comparison in the list's own order serves better.
QString sqliteCandidates(Connection& connection, const FoldedColumn& column, const FoldedContains& search)
{
    const QString index = TableName(search.table).in(FoldedSearch::sqliteIndexTable(column));
    QHash<QString, qlonglong>& known = MatchCounts::of(connection, index);
    Candidates candidates = candidatesOf(connection, index, known, search.text);
    if (!search.everyCandidate && !candidates.fewerThanMany &&
        !fewMatch(connection, index, foldedColumn(), known, candidates.match)) {
        if (candidates.exact.isEmpty() || !fewMatch(connection, index, foldedColumn(), known, candidates.exact))
            return {};
        candidates.match = candidates.exact;
    }
    return candidates.match;
}

// PostgreSQL reads so many of a key's first rows in order to tell whether the text is common
// among them: when at least one in kOftenEnough holds it, the walk fills a page soon.
constexpr int kProbedWords = 500;
constexpr int kOftenEnough = 20;

// The text's key with the fewest rows in the words' table (counted up to kProbedWords),
// computed by the database as its triggers compute the rows' keys.
struct WordKey {
    QString key;
    qlonglong rows = 0;
};

std::optional<WordKey> rarestKey(Connection& connection, const QString& table, const QString& text)
{
    const QString count = QStringLiteral("(SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE chave = K.chave LIMIT %2) N)")
                              .arg(table)
                              .arg(kProbedWords);
    const QString keys = connection.engine() == Engine::Sqlite
                             ? QStringLiteral("(SELECT value AS chave FROM json_each(fnFoldedWordKeys(:texto)))")
                             : QStringLiteral("(SELECT unnest(fnFoldedWordKeys(CAST(:texto AS TEXT))) AS chave)");
    Query q(connection, QStringLiteral("SELECT K.chave, %1 AS linhas FROM %2 K ORDER BY 2, 1").arg(count, keys),
            {{QStringLiteral(":texto"), text}});
    if (!q.next())
        return std::nullopt;
    return WordKey{q.value(0).toString(), q.value(1).toLongLong()};
}

// Whether the first kProbedWords rows of `key`, in order, hold the text often enough.
bool holdsTextOften(Connection& connection, const FoldedColumn& column, const QString& table,
                    const FoldedContains& search, const QString& key)
{
    FoldedContains probe = search;
    probe.alias = QStringLiteral("T");
    SqlCondition compared = comparison(connection, probe, probe.alias);
    const QString keyParameter = search.parameter + QStringLiteral("_palavra");
    compared.params.add(keyParameter, key);
    const qlonglong holding =
        connection
            .scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT id FROM %1 WHERE chave = %2 ORDER BY nome, id "
                                   "LIMIT %3) W JOIN %4 T ON T.%5 = W.id WHERE %6")
                        .arg(table, keyParameter)
                        .arg(kProbedWords)
                        .arg(column.table, column.key, compared.sql),
                    compared.params)
            .toLongLong();
    return holding * kOftenEnough >= kProbedWords;
}

// The words' table of a column, its fill and its triggers. PostgreSQL: the table copies the
// column's type (and so its collation: its order is the column's); a function of the keys twins
// FoldedSearch::wordKeys. SQLite: without rowid, the primary key is the table.
QString postgresWordsScript(const FoldedColumn& c)
{
    const QString table = FoldedSearch::wordTable(c);
    const QString function = QStringLiteral("fnPalavras_%1_%2").arg(c.table, c.column);
    return QStringLiteral(
               "CREATE OR REPLACE FUNCTION fnFoldedWordKeys(texto TEXT) RETURNS TEXT[] LANGUAGE sql IMMUTABLE AS $$ "
               "SELECT COALESCE(array_agg(DISTINCT left(palavra, %1)), '{}') FROM "
               "unnest(string_to_array(fnFold(texto), ' ')) WITH ORDINALITY AS P(palavra, posicao) "
               "WHERE posicao > 1 AND char_length(palavra) >= %1 $$;\n"
               "CREATE TABLE %2 AS SELECT CAST('' AS TEXT) AS chave, %3 AS nome, %4 AS id FROM %5 WITH NO DATA;\n"
               "ALTER TABLE %2 ADD PRIMARY KEY (chave, nome, id);\n"
               "INSERT INTO %2 (chave, nome, id) SELECT K.chave, T.%3, T.%4 FROM %5 T "
               "CROSS JOIN unnest(fnFoldedWordKeys(T.%3)) AS K(chave);\n"
               "CREATE FUNCTION %6() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               "IF TG_OP <> 'INSERT' THEN DELETE FROM %2 WHERE chave = ANY (fnFoldedWordKeys(OLD.%3)) "
               "AND nome = OLD.%3 AND id = OLD.%4; END IF; "
               "IF TG_OP <> 'DELETE' THEN INSERT INTO %2 (chave, nome, id) SELECT K.chave, NEW.%3, NEW.%4 "
               "FROM unnest(fnFoldedWordKeys(NEW.%3)) AS K(chave); END IF; "
               "RETURN NULL; END $$;\n"
               "CREATE TRIGGER %2_mudou AFTER INSERT OR DELETE OR UPDATE OF %4, %3 ON %5 FOR EACH ROW "
               "EXECUTE FUNCTION %6();\n"
               // Its statistics from the start: without them the planner expects a row per key.
               "ANALYZE %2;\n")
        .arg(FoldedSearch::kIndexedLength)
        .arg(table, c.column, c.key, c.table, function);
}

QString sqliteWordsScript(const FoldedColumn& c)
{
    const QString table = FoldedSearch::wordTable(c);
    const auto add = [&](const QString& row) {
        return QStringLiteral("INSERT OR IGNORE INTO %1 (chave, nome, id) SELECT value, %2.%3, %2.%4 FROM "
                              "json_each(fnFoldedWordKeys(%2.%3));")
            .arg(table, row, c.column, c.key);
    };
    const QString remove = QStringLiteral("DELETE FROM %1 WHERE chave IN (SELECT value FROM "
                                          "json_each(fnFoldedWordKeys(old.%2))) AND nome = old.%2 AND id = old.%3;")
                               .arg(table, c.column, c.key);
    return QStringLiteral("CREATE TABLE %1 (chave TEXT NOT NULL, nome TEXT NOT NULL, id INTEGER NOT NULL, "
                          "PRIMARY KEY (chave, nome, id)) WITHOUT ROWID;\n"
                          "INSERT OR IGNORE INTO %1 (chave, nome, id) SELECT K.value, T.%2, T.%3 FROM %4 T, "
                          "json_each(fnFoldedWordKeys(T.%2)) K;\n"
                          "CREATE TRIGGER %1_ins AFTER INSERT ON %4 BEGIN %5 END;\n"
                          "CREATE TRIGGER %1_del AFTER DELETE ON %4 BEGIN %6 END;\n"
                          "CREATE TRIGGER %1_upd AFTER UPDATE OF %3, %2 ON %4 BEGIN %6 %7 END;\n")
        .arg(table, c.column, c.key, c.table, add(QStringLiteral("new")), remove, add(QStringLiteral("new")));
}

} // namespace

QString FoldedSearch::sqliteIndexTable(const FoldedColumn& column)
{
    return QStringLiteral("fold_%1_%2").arg(TableName(column.table).name, column.column);
}

QString FoldedSearch::postgresIndex(const FoldedColumn& column)
{
    return QStringLiteral("ixfold_%1_%2").arg(TableName(column.table).name, column.column).toLower();
}

QString FoldedSearch::sqliteCharacterTable(const FoldedColumn& column)
{
    return QStringLiteral("letras_%1_%2").arg(TableName(column.table).name, column.column);
}

QString FoldedSearch::postgresCharacterIndex(const FoldedColumn& column)
{
    return QStringLiteral("ixletras_%1_%2").arg(TableName(column.table).name, column.column).toLower();
}

qint64 FoldedSearch::sqliteRowsHolding(Connection& connection, const FoldedColumn& column, const QString& text,
                                       qint64 cap)
{
    const QString foldedText = fold(text);
    const qsizetype length = foldedText.toUcs4().size();
    const bool byTrigrams = length >= kIndexedLength;
    const QString index = byTrigrams ? sqliteIndexTable(column) : sqliteCharacterTable(column);
    QString phrase = foldedText;
    const QString query =
        byTrigrams ? u'"' + phrase.replace(u'"', QStringLiteral("\"\"")) + u'"' : characterTokens(foldedText);
    QHash<QString, qlonglong>& counts = MatchCounts::of(connection, index);
    // Keyed by the folded text, not the index's query: two characters in either order ("ab", "ba")
    // share their tokens but not their rows.
    const QString countKey = QStringLiteral("#holding %1 %2").arg(cap).arg(foldedText);
    if (const auto kept = counts.constFind(countKey); kept != counts.cend())
        return *kept;
    const SqlParams params{{QStringLiteral(":query"), query}, {QStringLiteral(":text"), likeContains(text)}};
    const auto count = [&](const QString& rows) {
        return connection
            .scalar(QStringLiteral("SELECT COUNT(*) FROM (%1 LIMIT %2) N").arg(rows, QString::number(cap)), params)
            .toLongLong();
    };
    qint64 found = count(QStringLiteral("SELECT 1 FROM %1 WHERE %1 MATCH :query").arg(index));
    if (length == 2 && found >= cap)
        found =
            count(QStringLiteral("SELECT 1 FROM (SELECT rowid AS rowKey FROM %1 WHERE %1 MATCH :query) L"
                                 " CROSS JOIN %2 X ON X.%3 = L.rowKey WHERE %4 LIKE fnFold(:text)%5")
                      .arg(index, column.table, column.key, folded(column.table, column.column, QStringLiteral("X")),
                           connection.dialect().likeEscape()));
    counts.insert(countKey, found);
    return found;
}

QString FoldedSearch::characterTokens(const QString& folded)
{
    QStringList tokens;
    for (uint character : distinctCharacters(folded))
        tokens << characterToken(character);
    return tokens.join(u' ');
}

QString FoldedSearch::wordTable(const FoldedColumn& column)
{
    return QStringLiteral("palavras_%1_%2").arg(TableName(column.table).name, column.column);
}

QStringList FoldedSearch::wordKeys(const QString& text)
{
    const QStringList words = fold(text).split(u' ');
    QStringList keys;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QList<uint> characters = words.at(i).toUcs4();
        if (characters.size() < kIndexedLength)
            continue;
        const QString key =
            QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), kIndexedLength);
        if (!keys.contains(key))
            keys << key;
    }
    return keys;
}

void FoldedSearch::indexWords(const QString& migrationId, const QList<FoldedColumn>& columns)
{
    QString postgres;
    QString sqlite;
    for (const FoldedColumn& c : columns) {
        requireDeclared(c);
        // Only the main catalog's tables: the triggers and the function live there.
        if (!TableName(c.table).schema.isEmpty() || wordTable(c).size() + 6 > kPostgresNameLength)
            throw DbError(QStringLiteral("Tabela sem índice de palavras possível: %1.").arg(c.table));
        wordIndexes().insert(declarationKey(c.table, c.column));
        postgres += postgresWordsScript(c);
        sqlite += sqliteWordsScript(c);
    }
    Migrations::add({migrationId, QString(), postgres, sqlite});
}

bool FoldedSearch::wordsIndexed(const QString& table, const QString& column)
{
    return wordIndexes().contains(declarationKey(table, column));
}

void FoldedSearch::indexCharacters(const QString& migrationId, const QList<FoldedColumn>& columns)
{
    QString postgres;
    QString sqlite;
    for (const FoldedColumn& c : columns) {
        requireDeclared(c);
        if (postgresCharacterIndex(c).size() > kPostgresNameLength)
            throw DbError(
                QStringLiteral("Nome longo demais para o índice de busca: %1.").arg(postgresCharacterIndex(c)));
        // The characters of the folded text as the table keeps it, when it keeps it.
        const QString stored = storedColumns().value(declarationKey(c.table, c.column));
        characterIndexes().insert(declarationKey(c.table, c.column), stored);
        postgres += QStringLiteral("CREATE INDEX %1 ON %2 USING gin (string_to_array(%3, NULL));\n")
                        .arg(postgresCharacterIndex(c), c.table,
                             stored.isEmpty() ? QStringLiteral("fnFold(%1)").arg(c.column) : stored);
        // One token a character: the ASCII tokenizer splits them at the spaces.
        sqlite += sqliteIndexScript(c, sqliteCharacterTable(c), QStringLiteral("detail=none, tokenize='ascii'"),
                                    QStringLiteral("fnFoldedCharacters"));
    }
    Migrations::add({migrationId, QString(), postgres, sqlite});
}

bool FoldedSearch::charactersIndexed(const QString& table, const QString& column)
{
    return characterIndexes().contains(declarationKey(table, column));
}

void FoldedSearch::declare(const QString& migrationId, const QList<FoldedColumn>& columns)
{
    for (const FoldedColumn& c : columns) {
        requireName(c.table, true);
        requireName(c.key, false);
        requireName(c.column, false);
        if (postgresIndex(c).size() > kPostgresNameLength)
            throw DbError(QStringLiteral("Nome longo demais para o índice de busca: %1.").arg(postgresIndex(c)));
        declared().insert(declarationKey(c.table, c.column), c);
    }
    Migrations::add({migrationId, QString(), postgresScript(columns), sqliteScript(columns)});
}

bool FoldedSearch::isDeclared(const QString& table, const QString& column)
{
    return declared().contains(declarationKey(table, column));
}

void FoldedSearch::store(const QString& migrationId, const QString& table, const QString& column, const QString& stored)
{
    requireName(table, true);
    requireName(column, false);
    requireName(stored, false);
    storedColumns().insert(declarationKey(table, column), stored);
    const TableName name(table);
    const FoldedColumn indexed{table, QString(), stored};
    if (postgresIndex(indexed).size() > kPostgresNameLength)
        throw DbError(QStringLiteral("Nome longo demais para o índice de busca: %1.").arg(postgresIndex(indexed)));
    QString postgres = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT GENERATED ALWAYS AS (fnFold(%3)) STORED;\n")
                           .arg(table, stored, column);
    if (isDeclared(table, column)) {
        // The trigram index moves from the expression onto the stored text.
        postgres += QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm;\n"
                                   "CREATE INDEX %1 ON %2 USING gin (%3 gin_trgm_ops);\n"
                                   "DROP INDEX IF EXISTS %4;\n")
                        .arg(postgresIndex(indexed), table, stored,
                             name.in(postgresIndex(FoldedColumn{table, QString(), column})));
    }
    const QString sqlite = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT GENERATED ALWAYS AS (fnFold(%3)) VIRTUAL;")
                               .arg(table, stored, column);
    Migrations::add({migrationId, QString(), postgres, sqlite});
}

void FoldedSearch::sampleStored(const QString& migrationId, const QString& table, const QString& column, int values)
{
    const QString stored = storedColumns().value(declarationKey(table, column));
    if (stored.isEmpty())
        throw DbError(QStringLiteral("A coluna %1.%2 não guarda o seu texto dobrado.").arg(table, column));
    Migrations::add(
        {migrationId, QString(),
         QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET STATISTICS %3").arg(table, stored).arg(values)});
}

QString FoldedSearch::folded(const QString& table, const QString& column, const QString& owner)
{
    const QString stored = storedColumns().value(declarationKey(table, column));
    if (!stored.isEmpty())
        return owner + u'.' + stored;
    return QStringLiteral("fnFold(%1.%2)").arg(owner, column);
}

SqlCondition FoldedSearch::contains(Connection& connection, const FoldedContains& search)
{
    requireSearch(search);
    const QString owner = ownerOf(search);
    // On PostgreSQL the comparison is also the indexed form: the planner serves it from the
    // trigram index on the same folded expression.
    SqlCondition condition = comparison(connection, search, owner);
    const auto found = declared().constFind(declarationKey(search.table, search.column));
    if (found == declared().constEnd())
        return condition;
    const QString folded = fold(search.text);
    if (folded.toUcs4().size() < kIndexedLength) {
        // The empty text finds every row that has the column: nothing to narrow.
        if (folded.isEmpty() || !charactersIndexed(search.table, search.column))
            return condition;
        return withCharacters(connection, *found, search, owner, distinctCharacters(folded), condition);
    }
    if (connection.engine() != Engine::Sqlite)
        return search.wordsKeysFirst && severalWords(folded) ? keysFirst(connection, *found, search, condition)
                                                             : condition;
    const QString match = sqliteCandidates(connection, *found, search);
    if (match.isEmpty())
        return condition;
    // The index gives the candidates; the comparison keeps the definition exact, also over
    // rows an INSERT OR REPLACE left behind in the index.
    const QString index = TableName(search.table).in(sqliteIndexTable(*found));
    const QString trigramsParameter = search.parameter + QStringLiteral("_trigrams");
    condition.sql = QStringLiteral("(%1.%2 IN (SELECT rowid FROM %3 WHERE %4 MATCH %5) AND %6)")
                        .arg(owner, found->key, index, foldedColumn(), trigramsParameter, condition.sql);
    condition.params.add(trigramsParameter, match);
    return condition;
}

std::optional<SqlCondition> FoldedSearch::sqliteNarrowed(Connection& connection, const FoldedContains& search)
{
    if (connection.engine() != Engine::Sqlite)
        return std::nullopt;
    SqlCondition condition = contains(connection, search);
    // The index's candidates come before the comparison; without them contains() is the
    // comparison alone.
    if (condition.sql == comparison(connection, search, ownerOf(search)).sql)
        return std::nullopt;
    return condition;
}

std::optional<FoldedWordWalk> FoldedSearch::walkWords(Connection& connection, const FoldedContains& search,
                                                      const QString& wordsAlias)
{
    requireSearch(search);
    requireName(wordsAlias, false);
    const auto found = declared().constFind(declarationKey(search.table, search.column));
    if (found == declared().constEnd() || !wordsIndexed(search.table, search.column))
        return std::nullopt;
    const bool sqlite = connection.engine() == Engine::Sqlite;
    // SQLite: when the trigram index holds few candidates, reading them first costs less.
    if (sqlite && fold(search.text).toUcs4().size() >= kIndexedLength &&
        !sqliteCandidates(connection, *found, search).isEmpty())
        return std::nullopt;
    const QString table = wordTable(*found);
    const std::optional<WordKey> key = rarestKey(connection, table, search.text);
    if (!key)
        return std::nullopt;
    if (!sqlite && key->rows >= kProbedWords && !holdsTextOften(connection, *found, table, search, key->key))
        return std::nullopt;
    const QString owner = ownerOf(search);
    const QString keyParameter = search.parameter + QStringLiteral("_palavra");
    // SQLite: a word's row stands for its row only while it holds the row's value: an INSERT OR
    // REPLACE, which fires no delete trigger, may leave the old value's words behind.
    // (PostgreSQL's triggers see every change; there the second equality would make the planner
    // expect a hundredth of the rows and read a common text's every row first.)
    const QString sameValue =
        sqlite ? QStringLiteral(" AND %1.nome = %2.%3").arg(wordsAlias, owner, search.column) : QString();
    const SqlCondition compared = comparison(connection, search, owner);
    FoldedWordWalk walk{table, {}};
    walk.condition.sql = QStringLiteral("%1.chave = %2 AND %1.id = %3.%4%5 AND %6")
                             .arg(wordsAlias, keyParameter, owner, found->key, sameValue, compared.sql);
    walk.condition.params = compared.params;
    walk.condition.params.add(keyParameter, key->key);
    return walk;
}

SqlCondition FoldedSearch::startsWith(Connection& connection, const QString& foldedExpression, const QString& parameter,
                                      const QString& text)
{
    const QString dobrado = fold(text);
    SqlCondition condition;
    condition.params.add(parameter + QStringLiteral("_de"), dobrado);
    // No folded text holds a character above the last one Unicode has.
    condition.params.add(parameter + QStringLiteral("_ate"), dobrado + QString::fromUcs4(U"\U0010FFFF", 1));
    condition.params.add(parameter, likeStartsWith(dobrado));
    const QString faixa = connection.engine() == Engine::Postgres
                              ? QStringLiteral("%1 COLLATE \"C\"").arg(foldedExpression)
                              : foldedExpression;
    condition.sql =
        QStringLiteral("%1 >= %2_de AND %1 < %2_ate AND %3 LIKE %2").arg(faixa, parameter, foldedExpression) +
        connection.dialect().likeEscape();
    return condition;
}

} // namespace exq::db
