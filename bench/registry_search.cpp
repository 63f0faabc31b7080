// A registry screen over a reference table of 1,000,000 rows, with its search indexes in
// place, on SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on
// PostgreSQL:
//   (a) opening the cause-of-death registry (its bounded list);
//   (b) searches through the screen's search bar;
// each beside its floor: the query an expert would write by hand for the same page (a
// name-order index scan that stops at the page, or the trigram index looked up directly),
// run by the bare Qt driver, whose rows are checked against the screen's. Each search also
// shows the unindexed folded comparison the screens used before, run bare, in absolute time.
// Goal: a search gives its bounded page in at most 50 ms, within 1.2x the floor.
// On PostgreSQL it prints the plan of each floor.
#include "bench/BenchSupport.h"
#include "core/frames/QueryLista.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/Schema.h"
#include "registries/Cadastros.h"

#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <cstdio>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRows = 1000000;
constexpr int kRepeats = 5;

const QString kColunas = QStringLiteral("SELECT idCausaMorte, dsCausaMorte, flNatural FROM FunCausaMorte ");

// How the floor finds a search's page.
enum class Floor {
    Trigrams,  // the trigram index looked up for the folded text, the few rows sorted
    Phrase,    // on SQLite the folded text as one FTS5 phrase (a text of one repeated trigram)
    NameOrder, // the name index walked in order, each name compared, stopping at the page
    FullScan,  // no index serves a text this short: every name compared once
};

struct FloorQuery {
    QString sql;
    SqlParams params;
    const char* what;
};

FloorQuery floorOf(Connection& c, Floor kind, const QString& texto)
{
    const QString cap = QString::number(TQueryLista::LimiteMaximo);
    const SqlParams folded{{QStringLiteral(":padrao"), likeContains(fold(texto))}};
    const QString escape = c.dialect().likeEscape();
    const bool pg = c.engine() == Engine::Postgres;
    switch (kind) {
    case Floor::Phrase:
        if (!pg)
            return {kColunas +
                        QStringLiteral("WHERE idCausaMorte IN (SELECT rowid FROM fold_FunCausaMorte_dsCausaMorte "
                                       "WHERE folded MATCH :frase) ORDER BY dsCausaMorte LIMIT ") +
                        cap,
                    {{QStringLiteral(":frase"), u'"' + fold(texto).replace(u'"', QStringLiteral("\"\"")) + u'"'}},
                    "the FTS5 trigram index matched with the folded text as one phrase, the matches sorted"};
        [[fallthrough]];
    case Floor::Trigrams:
        if (pg)
            return {kColunas + QStringLiteral("WHERE fnFold(dsCausaMorte) LIKE :padrao") + escape +
                        QStringLiteral(" ORDER BY dsCausaMorte LIMIT ") + cap,
                    folded, "the trigram GIN index on the folded name, the matches sorted"};
        // Every third trigram of the folded text, then the candidates' folded names compared.
        return {kColunas +
                    QStringLiteral("WHERE idCausaMorte IN (SELECT rowid FROM fold_FunCausaMorte_dsCausaMorte "
                                   "WHERE folded MATCH :trigramas) AND fnFold(dsCausaMorte) LIKE :padrao") +
                    escape + QStringLiteral(" ORDER BY dsCausaMorte LIMIT ") + cap,
                {{QStringLiteral(":trigramas"), bench::sparseTrigrams(fold(texto))},
                 {QStringLiteral(":padrao"), likeContains(fold(texto))}},
                "the FTS5 trigram index matched with every third trigram of the folded text, the candidates "
                "compared and sorted"};
    case Floor::NameOrder:
        // On PostgreSQL the ordered walk sits below the comparison (OFFSET 0 keeps the
        // comparison out of it), so the planner reads the name index in order until the page is
        // full instead of sorting every match of the trigram index.
        if (pg)
            return {QStringLiteral("SELECT * FROM (") + kColunas +
                        QStringLiteral("ORDER BY dsCausaMorte OFFSET 0) N WHERE fnFold(dsCausaMorte) LIKE :padrao") +
                        escape + QStringLiteral(" LIMIT ") + cap,
                    folded, "the name index walked in order, each folded name compared, stopping at the page"};
        return {kColunas + QStringLiteral("INDEXED BY ixFunCausaMorte_ds WHERE fnFold(dsCausaMorte) LIKE :padrao") +
                    escape + QStringLiteral(" ORDER BY dsCausaMorte LIMIT ") + cap,
                folded, "the name index walked in order, each folded name compared, stopping at the page"};
    case Floor::FullScan:
        return {kColunas + QStringLiteral("WHERE fnFold(dsCausaMorte) LIKE :padrao") + escape +
                    QStringLiteral(" ORDER BY dsCausaMorte LIMIT ") + cap,
                folded, "one pass over the table comparing each folded name (no index serves one letter)"};
    }
    return {};
}

void fill(Connection& c)
{
    c.exec(QStringLiteral("DELETE FROM FunCausaMorte"));
    QElapsedTimer timer;
    timer.start();
    // Every tenth name carries accents and capitals, as typed names do.
    const QString name = c.engine() == Engine::Postgres
                             ? QStringLiteral("CASE WHEN i % 10 = 0 THEN 'CAUSA ' ELSE 'Causa ' END || "
                                              "lpad(CAST(i AS TEXT), 7, '0') || "
                                              "CASE WHEN i % 10 = 0 THEN ' DE AÇÃO TÉCNICA' ELSE ' de teste' END")
                             : QStringLiteral("CASE WHEN i % 10 = 0 THEN 'CAUSA ' ELSE 'Causa ' END || "
                                              "substr('0000000' || i, -7) || "
                                              "CASE WHEN i % 10 = 0 THEN ' DE AÇÃO TÉCNICA' ELSE ' de teste' END");
    const QString rows = c.engine() == Engine::Postgres
                             ? QStringLiteral("SELECT i FROM generate_series(0, %1) AS g (i)").arg(kRows - 1)
                             : QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                                              "WHERE i < %1) SELECT i FROM n")
                                   .arg(kRows - 1);
    Transaction tx(c);
    c.exec(
        QStringLiteral("INSERT INTO FunCausaMorte (dsCausaMorte, flNatural, flDPVAT) SELECT %1, i % 2, 0 FROM (%2) N")
            .arg(name, rows));
    tx.commit();
    if (c.engine() == Engine::Postgres)
        c.exec(QStringLiteral("VACUUM ANALYZE FunCausaMorte"));
    else
        c.exec(QStringLiteral("ANALYZE"));
    std::printf("%-10s filled %d rows with the indexes kept in step: %.1f s\n",
                c.engine() == Engine::Postgres ? "PostgreSQL" : "SQLite", kRows, timer.nsecsElapsed() / 1e9);
}

void run(const char* engine, const ConnectionSettings& settings)
{
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    fill(c);

    const QString primeiraPagina = kColunas + QStringLiteral("ORDER BY dsCausaMorte LIMIT 50");
    std::vector<qlonglong> listadas;
    {
        TfrmCadCausaMorte frm;
        frm.show();
        listadas = bench::listedKeys(*frm.QRY, QStringLiteral("idCausaMorte"));
    }
    bench::sameRows(engine, "open the list", listadas, bench::floorKeys(c, primeiraPagina));
    const auto [abrir, abrirBare] = bench::compare(
        [] {
            TfrmCadCausaMorte frm;
            frm.show();
        },
        [&] { bench::floorKeys(c, primeiraPagina); }, kRepeats);
    bench::report(engine, "open the list", abrir, abrirBare,
                  "the name index walked in order, stopping at the page of 50");

    TfrmCadCausaMorte frm;
    frm.show();
    struct Busca {
        const char* rotulo;
        QString texto;
        Floor floor;
    };
    // A rare text, one that fills more than a page, one on every row, and a one-letter one.
    const Busca buscas[] = {
        {"search (19 rows)", QStringLiteral("99999"), Floor::Phrase},
        {"search (accents, 100 rows)", QStringLiteral("9990 de acao"), Floor::Trigrams},
        {"search (1,300 rows, paged)", QStringLiteral("0999"), Floor::Trigrams},
        {"search (every row, paged)", QStringLiteral("de teste"), Floor::NameOrder},
        {"search (one letter, no row)", QStringLiteral("x"), Floor::FullScan},
    };
    for (const Busca& busca : buscas) {
        frm.EdtTextoLocaliza->setText(busca.texto);
        frm.BtnLocalizaClick();
        const FloorQuery floor = floorOf(c, busca.floor, busca.texto);
        bench::sameRows(engine, busca.rotulo, bench::listedKeys(*frm.QRY, QStringLiteral("idCausaMorte")),
                        bench::floorKeys(c, floor.sql, floor.params));
        const auto [buscar, buscarBare] = bench::compare(
            [&] {
                frm.EdtTextoLocaliza->setText(busca.texto);
                frm.BtnLocalizaClick();
            },
            [&] { bench::floorKeys(c, floor.sql, floor.params); }, kRepeats);
        bench::report(engine, busca.rotulo, buscar, buscarBare, floor.what);
        const QString antigo = QStringLiteral("SELECT idCausaMorte, dsCausaMorte, flNatural FROM FunCausaMorte "
                                              "WHERE 1 = 1 AND fnFold(dsCausaMorte) LIKE fnFold(:busca) ESCAPE '\\' "
                                              "ORDER BY dsCausaMorte LIMIT %1")
                                   .arg(TQueryLista::LimiteMaximo);
        int linhas = 0;
        const double semIndice = bench::best(
            [&] {
                linhas = bench::bareRows(c, antigo, {{QStringLiteral(":busca"), likeContains(busca.texto)}});
            },
            1);
        std::printf("%-10s   unindexed comparison, bare: %9.1f ms (%.0fx the search), page of %d rows, %s\n", engine,
                    semIndice, semIndice / buscar, linhas, qPrintable(frm.lblQtdResultado->text()));
        if (c.engine() == Engine::Postgres)
            bench::printPlan(c, floor.sql, floor.params);
    }
    c.exec(QStringLiteral("DELETE FROM FunCausaMorte"));
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return exq::bench::runOnEngines(argc, argv, run);
}
