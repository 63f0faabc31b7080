#pragma once

// What every database benchmark shares: timing, the report line, and running one measure on
// SQLite and, when EXQ_TEST_PG names a server (scripts/bench.sh sets it), on PostgreSQL.
#include "bench/BareScreen.h"
#include "bench/Escala.h"
#include "core/DialogService.h"
#include "core/Local.h"
#include "core/frames/QueryLista.h"
#include "core/uDM.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"
#include "platform/db/SqlGridModel.h"
#include "platform/db/SqlValue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace exq::bench {

// The fastest of several runs, in milliseconds.
inline double best(const std::function<void()>& work, int repeats)
{
    double fastest = 1e300;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e6);
    }
    return fastest;
}

// Ours and the floor measured in turns, so that a slow moment of the machine weighs on both
// alike; the fastest run of each, in milliseconds.
inline std::pair<double, double> compare(const std::function<void()>& ours, const std::function<void()>& floor,
                                         int repeats)
{
    double bestOurs = 1e300;
    double bestFloor = 1e300;
    for (int i = 0; i < repeats; ++i) {
        bestOurs = std::min(bestOurs, best(ours, 1));
        bestFloor = std::min(bestFloor, best(floor, 1));
    }
    return {bestOurs, bestFloor};
}

inline void report(const char* engine, const char* what, double ours, double floor)
{
    std::printf("%-10s %-28s ours %9.2f ms  bare %9.2f ms  ratio %.3f\n", engine, what, ours, floor, ours / floor);
}

// Ours, the floor, the ratio, and in one line what the floor is.
inline void report(const char* engine, const char* what, double ours, double floor, const char* floorIs)
{
    std::printf("%-10s %-28s ours %9.2f ms  floor %9.2f ms  ratio %.3f\n", engine, what, ours, floor, ours / floor);
    std::printf("%-10s   floor: %s\n", engine, floorIs);
}

// The keys (the column `keyColumn` names, else the first) of the rows a hand-written floor read,
// every value of every row read as a list's model reads them. A query that fails prints why and
// gives no row.
inline std::vector<qlonglong> floorKeys(db::Connection& c, const QString& sql, const db::SqlParams& params = {},
                                        const QString& keyColumn = {})
{
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const auto& [name, value] : params.items())
        q.bindValue(name, db::toBindable(value));
    std::vector<qlonglong> keys;
    if (!q.exec()) {
        std::printf("floor query failed: %s\n", qPrintable(db::errorText(q)));
        return keys;
    }
    const int columns = q.record().count();
    const int key = keyColumn.isEmpty() ? 0 : std::max(0, q.record().indexOf(keyColumn));
    while (q.next()) {
        keys.push_back(q.value(key).toLongLong());
        for (int column = 0; column < columns; ++column)
            if (column != key)
                q.value(column);
    }
    return keys;
}

// The statement prepared once; each run binds the values, reads every value of every row and
// gives the keys (the column `keyColumn` names, else the first), then lets the statement go as
// our data layer does.
class PreparedOnce {
public:
    PreparedOnce(db::Connection& c, const QString& sql, const db::SqlParams& params, const QString& keyColumn = {})
        : query_(c.database()), params_(params), keyColumn_(keyColumn)
    {
        query_.setForwardOnly(c.engine() == db::Engine::Sqlite);
        query_.prepare(db::expandListParameters(sql, params));
    }
    std::vector<qlonglong> run()
    {
        db::bindParameters(query_, params_);
        std::vector<qlonglong> keys;
        if (!query_.exec()) {
            std::printf("floor query failed: %s\n", qPrintable(db::errorText(query_)));
            return keys;
        }
        const int columns = query_.record().count();
        const int key = keyColumn_.isEmpty() ? 0 : std::max(0, query_.record().indexOf(keyColumn_));
        while (query_.next()) {
            keys.push_back(query_.value(key).toLongLong());
            for (int column = 0; column < columns; ++column)
                if (column != key)
                    query_.value(column);
        }
        query_.finish();
        return keys;
    }

private:
    QSqlQuery query_;
    db::SqlParams params_;
    QString keyColumn_;
};

// The keys of the rows a screen's list holds, in its order.
inline std::vector<qlonglong> listedKeys(const db::SqlGridModel& list, const QString& keyColumn)
{
    std::vector<qlonglong> keys;
    for (int row = 0; row < list.rowCount(); ++row)
        keys.push_back(list.value(row, keyColumn).toLongLong());
    return keys;
}

// A floor counts only when it read the very rows the screen shows, in the same order: says
// so when it did not, so that a floor cannot win by reading less.
inline bool sameRows(const char* engine, const char* what, const std::vector<qlonglong>& ours,
                     const std::vector<qlonglong>& floor)
{
    if (ours == floor)
        return true;
    std::size_t at = 0;
    while (at < ours.size() && at < floor.size() && ours[at] == floor[at])
        ++at;
    std::printf("%-10s   FLOOR INVALID for %s: ours %zu rows, floor %zu rows, first difference at row %zu\n", engine,
                what, ours.size(), floor.size(), at);
    return false;
}

// An FTS5 phrase of a folded text, quoted so that nothing in it is read as query syntax.
inline QString ftsPhrase(const QString& folded)
{
    return u'"' + QString(folded).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Every third trigram of a folded text and the last, each once and quoted.
inline QStringList spacedTrigrams(const QString& folded)
{
    const QList<uint> characters = folded.toUcs4();
    QStringList trigrams;
    const auto add = [&](qsizetype at) {
        const QString trigram =
            ftsPhrase(QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData() + at), 3));
        if (!trigrams.contains(trigram))
            trigrams << trigram;
    };
    for (qsizetype at = 0; at + 3 <= characters.size(); at += 3)
        add(at);
    if (characters.size() >= 3)
        add(characters.size() - 3);
    return trigrams;
}

// An FTS5 trigram query for a folded text: every third trigram and the last. A row holding the
// text holds them all; a comparison of the folded text then keeps the exact rows.
inline QString sparseTrigrams(const QString& folded)
{
    return spacedTrigrams(folded).join(QStringLiteral(" AND "));
}

// The same trigrams within the text's length of each other (FTS5 NEAR counts the tokens between
// the first and the last): fewer candidates when the text's words are common apart.
inline QString nearTrigrams(const QString& folded)
{
    return QStringLiteral("NEAR(%1, %2)")
        .arg(spacedTrigrams(folded).join(u' '))
        .arg(std::max<qsizetype>(0, folded.toUcs4().size() - 4));
}

// A query written by hand for a screen's page, and what it is.
struct FloorQuery {
    QString sql;
    db::SqlParams params;
    QString what;
};

// The FTS5 queries a developer who knows the data writes by hand for a folded text, each with
// what it is: the whole text as one phrase, every third trigram (apart, or near each other),
// and each given part of the text that few rows hold (its rare trigrams side by side) as a
// phrase.
inline std::vector<std::pair<QString, QString>> trigramQueries(const QString& folded, const QStringList& rareParts)
{
    std::vector<std::pair<QString, QString>> queries{
        {ftsPhrase(folded), QStringLiteral("the FTS5 trigram index matched with the folded text as one phrase")},
        {sparseTrigrams(folded),
         QStringLiteral("the FTS5 trigram index matched with every third trigram of the folded text")},
        {nearTrigrams(folded), QStringLiteral("the FTS5 trigram index matched with every third trigram of the "
                                              "folded text near each other (NEAR)")}};
    for (const QString& part : rareParts)
        queries.emplace_back(
            ftsPhrase(part),
            QStringLiteral("the FTS5 trigram index matched with the rare part \"%1\" as a phrase").arg(part));
    return queries;
}

// The floors of a search that asks the SQLite FTS5 index by hand, one for each of
// trigramQueries: the condition "`key` IN (the index's rows)", then the comparison of the folded
// `column` unless the whole text was asked for as a phrase (whose rows are exactly those that
// hold it); `page` makes the page's statement of a condition.
inline std::vector<FloorQuery> trigramFloors(db::Connection& c, const QString& index, const QString& key,
                                             const QString& column, const QString& text, const QStringList& rareParts,
                                             const std::function<QString(const QString&)>& page)
{
    const QString folded = db::fold(text);
    std::vector<FloorQuery> floors;
    for (const auto& [match, what] : trigramQueries(folded, rareParts)) {
        const bool exact = match == ftsPhrase(folded);
        db::SqlParams params{{QStringLiteral(":trigramas"), match}};
        QString condition =
            QStringLiteral("%1 IN (SELECT rowid FROM %2 WHERE folded MATCH :trigramas)").arg(key, index);
        if (!exact) {
            params.add(QStringLiteral(":padrao"), db::likeContains(folded));
            condition += QStringLiteral(" AND fnFold(%1) LIKE :padrao").arg(column) + c.dialect().likeEscape();
        }
        floors.push_back({page(condition), params, what + QStringLiteral(", the matches sorted")});
    }
    return floors;
}

// The fastest of several hand-written queries for the same page (best of `repeats` runs each),
// among those `valid` accepts: a floor reads the very rows the screen shows. A search's floor
// is then the best query for that very text, whichever it is.
inline FloorQuery fastestFloor(db::Connection& c, const std::vector<FloorQuery>& ways,
                               const std::function<bool(const FloorQuery&)>& valid, int repeats)
{
    FloorQuery fastest;
    double fastestTime = 1e300;
    for (const FloorQuery& way : ways) {
        if (!valid(way))
            continue;
        const double time = best([&] { floorKeys(c, way.sql, way.params); }, repeats);
        if (time < fastestTime) {
            fastestTime = time;
            fastest = way;
        }
    }
    if (ways.size() > 1)
        fastest.what = QStringLiteral("fastest of %1 written by hand: ").arg(ways.size()) + fastest.what;
    return fastest;
}

// The bare driver reading every row of a query, values bound by name: the floor of a list.
// `everyValue` reads each column of each row, as a list's model or a report's dataset does.
inline int bareRows(db::Connection& c, const QString& sql, const db::SqlParams& params, bool everyValue = false)
{
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const auto& [name, value] : params.items())
        q.bindValue(name, db::toBindable(value));
    if (!q.exec())
        std::printf("bare query failed: %s\n", qPrintable(db::errorText(q)));
    const int columns = everyValue ? q.record().count() : 1;
    int rows = 0;
    while (q.next()) {
        for (int column = 0; column < columns; ++column)
            q.value(column);
        ++rows;
    }
    return rows;
}

// The plan of a query, on PostgreSQL with what each step took. PostgreSQL prepares no EXPLAIN:
// the plan is asked with the values as quoted literals
// (longest names first, so that ":busca" does not cut into ":busca_trigrams"). With the costs
// comes the summary of just-in-time compilation, when the server compiled the statement, and
// with the settings the planner's settings the session changed (jit, parallel workers): the
// plan says under which the statement ran. A statement run with the plan the connection keeps
// for every value (db::Connection::Plan::Generic) is prepared with its parameters numbered and
// its generic plan explained, run with the values.
inline void printPlan(db::Connection& c, const QString& sql, const db::SqlParams& params,
                      db::Connection::Plan plan = db::Connection::Plan::ForValues)
{
    QString text = sql;
    auto items = params.items();
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    const auto literal = [&](const QVariant& value) {
        QSqlField field(QString(), QMetaType(QMetaType::QString));
        field.setValue(value);
        return c.database().driver()->formatValue(field);
    };
    // SQLite tells the plan it chose (its last column: each step), not what the steps cost.
    const bool sqlite = c.engine() == db::Engine::Sqlite;
    const QString explain =
        sqlite ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN (ANALYZE, COSTS ON, SETTINGS ON) ");
    QSqlQuery q(c.database());
    if (!sqlite && plan == db::Connection::Plan::Generic) {
        QStringList values;
        for (const auto& [name, value] : items) {
            values << literal(value);
            text.replace(name, QStringLiteral("$%1").arg(values.size()));
        }
        q.exec(QStringLiteral("PREPARE exq_plano_impresso AS ") + text);
        // The session's mode set through the connection, which keeps track of it.
        c.usePlan(db::Connection::Plan::Generic);
        q.exec(explain + QStringLiteral("EXECUTE exq_plano_impresso (%1)").arg(values.join(QStringLiteral(", "))));
        while (q.next())
            std::printf("    %s\n", qPrintable(q.value(0).toString()));
        q.exec(QStringLiteral("DEALLOCATE exq_plano_impresso"));
        return;
    }
    for (const auto& [name, value] : items)
        text.replace(name, literal(value));
    q.exec(explain + text);
    while (q.next())
        std::printf("    %s\n", qPrintable(q.value(sqlite ? 3 : 0).toString()));
}

// The server clock pinned to `instant` on either engine. PostgreSQL honours a pinned clock only
// in a database holding the test marker table, which a benchmark's copy of the base lacks: the
// marker is made first, or fnDataServidor() would go on giving the real time there while SQLite
// gives the pinned one.
inline void pinClock(db::Connection& c, const QDateTime& instant)
{
    if (c.engine() == db::Engine::Postgres)
        c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS exqRelogioDeTeste (id INTEGER)"));
    c.pinClock(instant);
}

// A query of the whole numbers 1 to `last` in column i, for INSERT ... SELECT on either engine.
inline QString numbers(db::Connection& c, int last)
{
    return c.engine() == db::Engine::Postgres
               ? QStringLiteral("SELECT i FROM generate_series(1, %1) AS g (i)").arg(last)
               : QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                "SELECT i FROM n")
                     .arg(last);
}

// VALUES rows (k, name) of a list of names, k from 0, for a CTE both engines read.
inline QString valuesOf(const QStringList& names)
{
    QStringList rows;
    for (qsizetype k = 0; k < names.size(); ++k)
        rows << QStringLiteral("(%1, '%2')").arg(k).arg(QString(names[k]).replace(u'\'', QStringLiteral("''")));
    return QStringLiteral("VALUES ") + rows.join(QStringLiteral(", "));
}

// Persons a benchmark inserted with keys given by hand (1000 and up), with their rows in
// `detailTable` (the natural- or legal-person table): the identity continues after them and
// the planner learns the tables.
inline void analyzePersons(db::Connection& c, const QString& detailTable)
{
    if (c.engine() == db::Engine::Postgres) {
        c.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('tbgpessoa', 'idpessoa'), "
                              "(SELECT MAX(idPessoa) FROM tbgPessoa))"));
        c.exec(QStringLiteral("VACUUM ANALYZE tbgPessoa"));
        c.exec(QStringLiteral("VACUUM ANALYZE ") + detailTable);
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
}

// Removes those persons again.
inline void clearPersons(db::Connection& c, const QString& detailTable)
{
    db::Transaction tx(c);
    c.exec(QStringLiteral("DELETE FROM %1 WHERE idPessoa >= 1000").arg(detailTable));
    c.exec(QStringLiteral("DELETE FROM tbgPessoa WHERE idPessoa >= 1000"));
    tx.commit();
}

// A registry screen opened (built, shown, its posted events run, its list read), timed beside
// its floor: a bare Qt dialog showing the same widgets, its table showing the list's rows
// (BareScreen) read by `floorSql`, or by the list's own statement when the rows of `floorSql`
// do not have the grid's columns. The classes the screen shows are printed; the floor counts
// only when the dialog shows the same widgets and its table as many rows as the screen's list.
// The rows alone are printed too, and on PostgreSQL the floor's plan. Gives the two times, in
// milliseconds.
template <class Screen>
std::pair<double, double> timeOpening(const char* engine, db::Connection& c, const QString& floorSql,
                                      const db::SqlParams& floorParams, const char* floorIs, int repeats)
{
    const auto opened = [] {
        Screen screen;
        screen.show();
        QApplication::processEvents();
    };
    std::optional<BareScreen> bare;
    int rows = 0;
    QString ownSql;
    db::SqlParams ownParams;
    {
        Screen screen;
        screen.show();
        QApplication::processEvents();
        bare.emplace(screen);
        rows = screen.QRY->rowCount();
        ownSql = screen.QRY->query().lastQuery();
        ownParams = screen.QRY->Params();
    }
    std::printf("%-10s   the screen shows %d widgets: %s\n", engine, bare->widgets(), qPrintable(bare->classes()));
    struct Way {
        const QString& sql;
        const db::SqlParams& params;
        QString what;
    };
    const Way ways[] = {{floorSql, floorParams, QString::fromUtf8(floorIs)},
                        {ownSql, ownParams, QStringLiteral("the list's own statement")}};
    const Way* valid = nullptr;
    for (const Way& way : ways) {
        QString twinShape;
        int twinInView = -1;
        const int twinRows = bare->open(c, way.sql, way.params, &twinShape, &twinInView);
        if (twinShape == bare->shape() && twinRows == rows) {
            std::printf("%-10s   rows in view: the screen's list %d, the bare dialog's %d\n", engine,
                        bare->rowsInView(), twinInView);
            valid = &way;
            break;
        }
        std::printf("%-10s   not a floor of opening, %s: the bare dialog shows %d rows (the screen %d) in\n    %s\n"
                    "  the screen\n    %s\n",
                    engine, qPrintable(way.what), twinRows, rows, qPrintable(twinShape), qPrintable(bare->shape()));
    }
    double ours = 0;
    double floor = 0;
    if (valid) {
        int twinRows = rows;
        std::tie(ours, floor) = compare(
            opened, [&] { twinRows = std::min(twinRows, bare->open(c, valid->sql, valid->params)); }, repeats);
        const QByteArray what = QStringLiteral("%1, in a bare Qt dialog showing the same %2 widgets, built and shown")
                                    .arg(valid->what)
                                    .arg(bare->widgets())
                                    .toUtf8();
        if (twinRows == rows)
            report(engine, "open the list", ours, floor, what.constData());
        else
            std::printf("%-10s   FLOOR INVALID for open the list: the bare dialog's table held %d rows\n", engine,
                        twinRows);
    } else {
        ours = best(opened, repeats);
        std::printf("%-10s %-28s ours %9.1f ms  (no valid floor)\n", engine, "open the list", ours);
    }
    std::printf("%-10s   the rows alone (%s): %.1f ms\n", engine, floorIs,
                best([&] { floorKeys(c, floorSql, floorParams); }, repeats));
    if (c.engine() == db::Engine::Postgres)
        printPlan(c, floorSql, floorParams);
    return {ours, floor};
}

// The refresh of a registry screen's list on the open screen (`refresh`: its statement written
// and run again, its rows in the grid) beside its floor: the very statement the list ran, with
// its values, prepared once and run by the bare driver, every value of every row read. The
// floor counts only when it reads the list's rows. Gives the two times, in milliseconds.
template <class List>
std::pair<double, double> timeRefresh(const char* engine, db::Connection& c, const List& list, const QString& keyColumn,
                                      const std::function<void()>& refresh, int repeats)
{
    refresh();
    PreparedOnce bare(c, list.query().lastQuery(), list.Params(), keyColumn);
    const bool same = sameRows(engine, "refresh the list", listedKeys(list, keyColumn), bare.run());
    const auto [ours, floor] = compare(
        refresh, [&] { bare.run(); }, repeats);
    if (same)
        report(engine, "refresh the list", ours, floor,
               "the list's own statement and values, prepared once, run by the bare driver, every value read");
    else
        std::printf("%-10s %-28s ours %9.1f ms  (no valid floor)\n", engine, "refresh the list", ours);
    return {ours, floor};
}

// A search's first page (the rows its list shows before it reads the rest) timed beside its
// floor: the fastest of `floors` that reads the very rows of that page.
template <class Screen>
void timeFirstPage(const char* engine, const char* what, db::Connection& c, Screen& screen, const QString& text,
                   const std::vector<FloorQuery>& floors, const QString& keyColumn, int repeats)
{
    const auto search = [&] {
        screen.EdtTextoLocaliza->setText(text);
        screen.BtnLocalizaClick();
    };
    search();
    const std::vector<qlonglong> page = listedKeys(*screen.QRY, keyColumn);
    screen.QRY->LerRestante();
    const std::string label = std::string("  first page of ") + what;
    const FloorQuery floor = fastestFloor(
        c, floors,
        [&](const FloorQuery& f) { return sameRows(engine, label.c_str(), page, floorKeys(c, f.sql, f.params)); }, 2);
    const auto [ours, bare] = compare(
        search, [&] { floorKeys(c, floor.sql, floor.params); }, repeats);
    screen.QRY->LerRestante();
    std::printf("%-10s   first page (%zu rows) ours %9.1f ms  floor %9.1f ms  ratio %.3f\n", engine, page.size(), ours,
                bare, ours / bare);
    std::printf("%-10s   first page floor: %s\n", engine, qPrintable(floor.what));
    if (c.engine() == db::Engine::Postgres) {
        std::printf("%-10s   plan of the list's first page:\n", engine);
        printPlan(c, screen.QRY->SQL() + QStringLiteral("\nLIMIT %1").arg(page.size()), screen.QRY->Params());
        // What the rows after the page cost: each statement of the rest, as it runs when it is
        // the first to read on.
        for (const auto& [sql, params] : screen.QRY->StatementsDoRestante()) {
            std::printf("%-10s   plan of the rest after the first page:\n", engine);
            printPlan(c, sql, params);
        }
    }
}

// A text typed into a registry screen's search bar and searched, timed beside its floor; then
// the rows listed and, on PostgreSQL, the floor's plan.
template <class Screen>
void timeSearch(const char* engine, const char* what, db::Connection& c, Screen& screen, const QString& text,
                const QString& floorSql, const db::SqlParams& floorParams, const char* floorIs, int repeats)
{
    // The whole list: its first page and the rows read after it.
    const auto [ours, floor] = compare(
        [&] {
            screen.EdtTextoLocaliza->setText(text);
            screen.BtnLocalizaClick();
            screen.QRY->LerRestante();
        },
        [&] { floorKeys(c, floorSql, floorParams); }, repeats);
    report(engine, what, ours, floor, floorIs);
    std::printf("%-10s   %d rows listed, %s\n", engine, screen.QRY->rowCount(),
                qPrintable(screen.lblQtdResultado->text()));
    if (c.engine() == db::Engine::Postgres)
        printPlan(c, floorSql, floorParams);
}

// The count of the rows a screen lists (`rows`: its table and the condition that picks them)
// whose folded text holds `text`, through the text's trigram index: on SQLite the keys (`key`)
// the FTS5 table `index` matches, on PostgreSQL the GIN index on the stored folded column
// (`pgFolded`). Each row's own condition is read as the screen's count must read it.
inline FloorQuery trigramCount(db::Connection& c, const QString& index, const QString& rows, const QString& key,
                               const QString& pgFolded, const QString& text)
{
    const QString folded = db::fold(text);
    if (c.engine() == db::Engine::Sqlite)
        return {QStringLiteral("SELECT COUNT(*) FROM %1 AND %2 IN (SELECT rowid FROM %3 WHERE %3 MATCH :frase)")
                    .arg(rows, key, index),
                {{QStringLiteral(":frase"), ftsPhrase(folded)}},
                QStringLiteral("the trigram phrase's keys from the FTS5 index, each row's condition read")};
    return {QStringLiteral("SELECT COUNT(*) FROM %1 AND %2 LIKE :padrao").arg(rows, pgFolded) +
                c.dialect().likeEscape(),
            {{QStringLiteral(":padrao"), db::likeContains(folded)}},
            QStringLiteral("the trigram GIN index on the stored folded column, each row's condition read")};
}

// The whole result's count of a search whose page the cap cut, as the screen shows it: asked
// once the first page is on screen and counted off the window's thread, timed from the click's
// return until "Qtd.:" shows, beside `floor` (the same count through the index). The whole wait
// from the click, page included, is printed beside it, and the longest the window's thread is
// busy at a time until the list's rest has come too (goal: under 50 ms).
template <class Screen>
void timeCount(const char* engine, const char* what, db::Connection& c, Screen& screen, const QString& text,
               const FloorQuery& floor, int repeats)
{
    double busiest = 0;
    double ours = 1e300;
    double fromClick = 1e300;
    double bare = 1e300;
    const auto turn = [&busiest] {
        QElapsedTimer slice;
        slice.start();
        QApplication::processEvents();
        const double ms = slice.nsecsElapsed() / 1e6;
        busiest = std::max(busiest, ms);
        return ms;
    };
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer click;
        click.start();
        screen.EdtTextoLocaliza->setText(text);
        screen.BtnLocalizaClick();
        QElapsedTimer asked;
        asked.start();
        while (!screen.lblQtdResultado->text().startsWith(QStringLiteral("Qtd.: ")))
            if (turn() < 1)
                QThread::usleep(200);
        ours = std::min(ours, asked.nsecsElapsed() / 1e6);
        fromClick = std::min(fromClick, click.nsecsElapsed() / 1e6);
        while (TQueryLista::ListasComRestantePendente() > 0)
            turn();
        bare = std::min(bare, best([&] { c.scalar(floor.sql, floor.params); }, 1));
    }
    // The screen's own counting statement run bare on the window's connection: what the count
    // costs beyond it is the thread and connection it runs on.
    double statement = 1e300;
    if (const auto counting = screen.QRY->ContagemDoResultado())
        statement = best([&] { c.scalar(counting->first, counting->second); }, repeats);
    const QString expected = QStringLiteral("Qtd.: ") + c.scalar(floor.sql, floor.params).toString();
    if (screen.lblQtdResultado->text() != expected)
        std::printf("%-10s   FLOOR INVALID for the count of %s: ours %s, floor %s\n", engine, what,
                    qPrintable(screen.lblQtdResultado->text()), qPrintable(expected));
    const std::string label = std::string("  count of ") + what;
    report(engine, label.c_str(), ours, bare, qPrintable(floor.what));
    std::printf("%-10s   \"Qtd.:\" %.1f ms after the click, first page included; the screen's counting "
                "statement alone, bare, %.1f ms\n",
                engine, fromClick, statement);
    std::printf("%-10s   window's thread busy at most %.1f ms at a time after the first page (goal: under 50 ms)\n",
                engine, busiest);
}

// A benchmark expects no dialog: one would wait for an answer that never comes. It names the
// dialog and ends the run instead.
class NoDialogs final : public DialogService {
public:
    int message(const QString& caption, const QString& text, Icon) override { stop(caption, text); }
    int question(const QString& caption, const QString& text) override { stop(caption, text); }
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString&, const QString&) override
    {
        stop(caption, prompt);
    }
    QString pickFolder(const QString& caption, const QString&) override { stop(caption, {}); }
    QString pickOpenFile(const QString& caption, const QString&, const QString&) override { stop(caption, {}); }
    QString pickSaveFile(const QString& caption, const QString&, const QString&) override { stop(caption, {}); }

private:
    [[noreturn]] static void stop(const QString& caption, const QString& text)
    {
        std::fprintf(stderr, "unexpected dialog: %s: %s\n", qPrintable(caption), qPrintable(text));
        std::exit(1);
    }
};

// Set by a check a benchmark could not pass (a floor that gave other rows than ours): the
// benchmark ends with a failing status, so that a floor cannot win by doing other work.
inline bool& checkFailed()
{
    static bool failed = false;
    return failed;
}

// The benchmarks' application: while a benchmark asks (countHandling), it adds up the processor
// time the window's thread spends handling its events (an event handled inside another's handler
// counted once, within it), apart from the events of the benchmark's own watch (notHandling).
// The rest of that thread's processor time is the event loop's own (waiting for the next event):
// on a virtual machine whose hypervisor's work is charged to the thread it interrupts, that rest
// can hold tens of ms in one wake-up, none of it the program's.
class BenchApplication : public QApplication {
public:
    using QApplication::QApplication;
    static void countHandling(bool on) { counting() = on; }
    // Events to `watch` (a benchmark's timer ticking beside the program) are not counted.
    static void notHandling(const QObject* watch) { watched() = watch; }
    // Processor time of the events handled so far, in ms (the one being handled not yet in it).
    static double handlingMs() { return handled(); }
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!counting() || depth_ > 0 || receiver == watched() || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        const double before = threadCpuMs();
        ++depth_;
        bool done = false;
        try {
            done = QApplication::notify(receiver, event);
        } catch (...) {
            --depth_;
            handled() += threadCpuMs() - before;
            throw;
        }
        --depth_;
        handled() += threadCpuMs() - before;
        return done;
    }

private:
    static double threadCpuMs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
    static bool& counting()
    {
        static bool on = false;
        return on;
    }
    static const QObject*& watched()
    {
        static const QObject* watch = nullptr;
        return watch;
    }
    static double& handled()
    {
        static double ms = 0;
        return ms;
    }
    int depth_ = 0;
};

// Sets up the application, DM and the session, then runs `measure` once per engine.
// Whether the connection is to a PostgreSQL database of the benchmark's own, which
// scripts/bench.sh creates for it alone and drops after it (EXQ_BENCH_PG_DB): what it generated
// need not be deleted row by row.
inline bool ownPostgresDatabase(const db::Connection& c)
{
    return c.engine() == db::Engine::Postgres && !qEnvironmentVariableIsEmpty("EXQ_BENCH_PG_DB");
}

inline int runOnEngines(int argc, char** argv,
                        const std::function<void(const char*, const db::ConnectionSettings&)>& measure)
{
    // Each line as soon as it is written, also into a pipe: a run cut short keeps what it measured.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // EXQ_BENCH_MOTOR=sqlite or =postgresql runs one engine only: at the full size one engine's
    // run of a long benchmark can take the time of both.
    const QString motor = qEnvironmentVariable("EXQ_BENCH_MOTOR").toLower();
    if (!motor.isEmpty() && motor != QLatin1String("sqlite") && motor != QLatin1String("postgresql")) {
        std::printf("EXQ_BENCH_MOTOR: \"%s\" is neither sqlite nor postgresql\n", qPrintable(motor));
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    BenchApplication app(argc, argv);
    DialogService::install(std::make_unique<NoDialogs>());
    TDM dm;
    DM = &dm;
    Local = new TLocal();
    if (motor != QLatin1String("postgresql"))
        measure("SQLite", db::ConnectionSettings::sqlite(home.filePath(QStringLiteral("bench.sqlite"))));
    else
        std::printf("SQLite: skipped (EXQ_BENCH_MOTOR=postgresql)\n");
    const QString pg = motor == QLatin1String("sqlite") ? QString() : qEnvironmentVariable("EXQ_TEST_PG");
    if (motor == QLatin1String("sqlite")) {
        std::printf("PostgreSQL: skipped (EXQ_BENCH_MOTOR=sqlite)\n");
    } else if (!pg.isEmpty()) {
        const auto match = QRegularExpression(QStringLiteral("^(.*):(\\d+)$")).match(pg);
        const QString database = qEnvironmentVariable("EXQ_BENCH_PG_DB", QStringLiteral("postgres"));
        measure("PostgreSQL", db::ConnectionSettings::postgres(match.hasMatch() ? match.captured(1) : pg,
                                                               match.hasMatch() ? match.captured(2).toInt() : 0,
                                                               database, qEnvironmentVariable("EXQ_TEST_PG_USER")));
    } else {
        std::printf("PostgreSQL: skipped (EXQ_TEST_PG not set; scripts/bench.sh sets it)\n");
    }
    delete Local;
    Local = nullptr;
    DM = nullptr;
    return checkFailed() ? 1 : 0;
}

} // namespace exq::bench
