// A registry screen over a reference table of 1,000,000 rows, with its search indexes in
// place, on SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on
// PostgreSQL:
//   (a) opening the cause-of-death registry (its bounded list);
//   (b) searches through the screen's search bar;
// each beside its floor: the fastest of the queries an expert would write by hand for that
// text's page (the trigram index asked for the whole text as a phrase, for every third
// trigram, or for a part the expert knows few rows hold; for a text shorter than a trigram, the
// index of the characters each name holds; the name-order index walked until the page is full,
// for a text on many rows), run by the bare Qt driver, whose rows are checked
// against the screen's. Each search also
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

const int kRows = bench::escalado(1000000);
constexpr int kRepeats = 5;

const QString kColunas = QStringLiteral("SELECT idCausaMorte, dsCausaMorte, flNatural FROM FunCausaMorte N ");

// One search of the registry and what a developer who knows the data would try for its page.
struct Busca {
    const char* rotulo;
    QString texto;
    QStringList partesRaras; // parts of the text that few rows hold
    bool comum;              // on many rows: the name-order walk is worth trying
};

// The hand-written queries for a search's page; its floor is the fastest of them.
std::vector<bench::FloorQuery> floorsOf(Connection& c, const Busca& busca, int linhas)
{
    const QString cap = QString::number(linhas);
    const QString dobrado = fold(busca.texto);
    const SqlParams folded{{QStringLiteral(":padrao"), likeContains(dobrado)}};
    const QString escape = c.dialect().likeEscape();
    // The folded name as the table keeps it (stored beside the name on PostgreSQL).
    const QString compara =
        FoldedSearch::folded(QStringLiteral("FunCausaMorte"), QStringLiteral("dsCausaMorte"), QStringLiteral("N")) +
        QStringLiteral(" LIKE :padrao") + escape;
    const bool pg = c.engine() == Engine::Postgres;
    std::vector<bench::FloorQuery> floors;
    if (busca.texto.size() < FoldedSearch::kIndexedLength) {
        // The index of the characters each folded name holds, asked for the text's characters.
        SqlParams params = folded;
        QString holds;
        if (pg) {
            QStringList characters;
            for (const QChar character : dobrado) {
                characters << QStringLiteral("CAST(:c%1 AS TEXT)").arg(characters.size());
                params.add(QStringLiteral(":c%1").arg(characters.size() - 1), QString(character));
            }
            holds = QStringLiteral("string_to_array(%1, NULL) @> ARRAY[%2]")
                        .arg(FoldedSearch::folded(QStringLiteral("FunCausaMorte"), QStringLiteral("dsCausaMorte"),
                                                  QStringLiteral("N")),
                             characters.join(QStringLiteral(", ")));
        } else {
            holds = QStringLiteral("idCausaMorte IN (SELECT rowid FROM letras_FunCausaMorte_dsCausaMorte WHERE "
                                   "letras_FunCausaMorte_dsCausaMorte MATCH :letras)");
            params.add(QStringLiteral(":letras"), FoldedSearch::characterTokens(dobrado));
        }
        floors.push_back({kColunas + QStringLiteral("WHERE ") + holds + QStringLiteral(" AND ") + compara +
                              QStringLiteral(" ORDER BY dsCausaMorte LIMIT ") + cap,
                          params,
                          QStringLiteral("the index of the characters each folded name holds, the matches sorted")});
    } else if (pg) {
        floors.push_back(
            {kColunas + QStringLiteral("WHERE ") + compara + QStringLiteral(" ORDER BY dsCausaMorte LIMIT ") + cap,
             folded, QStringLiteral("the trigram GIN index on the folded name, the matches sorted")});
    } else {
        floors = bench::trigramFloors(c, QStringLiteral("fold_FunCausaMorte_dsCausaMorte"),
                                      QStringLiteral("idCausaMorte"), QStringLiteral("dsCausaMorte"), busca.texto,
                                      busca.partesRaras, [&](const QString& condicao) {
                                          return kColunas + QStringLiteral("WHERE ") + condicao +
                                                 QStringLiteral(" ORDER BY dsCausaMorte LIMIT ") + cap;
                                      });
    }
    if (busca.comum) {
        // On PostgreSQL the ordered walk sits below the comparison (OFFSET 0 keeps the
        // comparison out of it), so the planner reads the name index in order until the page is
        // full instead of sorting every match of the trigram index.
        const QString what =
            QStringLiteral("the name index walked in order, each folded name compared, stopping at the page");
        if (pg)
            floors.push_back({QStringLiteral("SELECT idCausaMorte, dsCausaMorte, flNatural FROM (SELECT * FROM "
                                             "FunCausaMorte ORDER BY dsCausaMorte OFFSET 0) N WHERE ") +
                                  compara + QStringLiteral(" LIMIT ") + cap,
                              folded, what});
        else
            floors.push_back({kColunas + QStringLiteral("INDEXED BY ixFunCausaMorte_ds WHERE ") + compara +
                                  QStringLiteral(" ORDER BY dsCausaMorte LIMIT ") + cap,
                              folded, what});
    }
    return floors;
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
    // A rare text, one that fills more than a page, one on every row, and one-letter ones.
    const Busca buscas[] = {
        {"search (19 rows)", QStringLiteral("99999"), {}, false},
        {"search (accents, 100 rows)", QStringLiteral("9990 de acao"), {QStringLiteral("9990")}, false},
        {"search (1,300 rows, paged)", QStringLiteral("0999"), {}, false},
        {"search (every row, paged)", QStringLiteral("de teste"), {}, true},
        {"search (one letter, no row)", QStringLiteral("x"), {}, false},
        {"search (one letter, every row)", QStringLiteral("t"), {}, true},
    };
    for (const Busca& busca : buscas) {
        frm.EdtTextoLocaliza->setText(busca.texto);
        frm.BtnLocalizaClick();
        frm.QRY->LerRestante();
        const std::vector<qlonglong> nossas = bench::listedKeys(*frm.QRY, QStringLiteral("idCausaMorte"));
        const bench::FloorQuery floor = bench::fastestFloor(
            c, floorsOf(c, busca, TQueryLista::LimiteMaximo),
            [&](const bench::FloorQuery& f) {
                return bench::sameRows(engine, busca.rotulo, nossas, bench::floorKeys(c, f.sql, f.params));
            },
            2);
        const auto [buscar, buscarBare] = bench::compare(
            [&] {
                frm.EdtTextoLocaliza->setText(busca.texto);
                frm.BtnLocalizaClick();
                frm.QRY->LerRestante();
            },
            [&] { bench::floorKeys(c, floor.sql, floor.params); }, kRepeats);
        bench::report(engine, busca.rotulo, buscar, buscarBare, qPrintable(floor.what));
        // A text shorter than a trigram is listed in one step: its first page is the whole list.
        const int pagina = busca.texto.toUcs4().size() < FoldedSearch::kIndexedLength ? TQueryLista::LimiteMaximo
                                                                                      : TQueryLista::PrimeiraPagina;
        bench::timeFirstPage(engine, busca.rotulo, c, frm, busca.texto, floorsOf(c, busca, pagina),
                             QStringLiteral("idCausaMorte"), kRepeats);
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
        // A result longer than its page is counted apart.
        if (pagina == TQueryLista::PrimeiraPagina && frm.QRY->rowCount() > pagina)
            bench::timeCount(
                engine, busca.rotulo, c, frm, busca.texto,
                bench::trigramCount(
                    c,
                    FoldedSearch::sqliteIndexTable({QStringLiteral("FunCausaMorte"), QStringLiteral("idCausaMorte"),
                                                    QStringLiteral("dsCausaMorte")}),
                    QStringLiteral("FunCausaMorte N WHERE 1 = 1"), QStringLiteral("N.idCausaMorte"),
                    FoldedSearch::folded(QStringLiteral("FunCausaMorte"), QStringLiteral("dsCausaMorte"),
                                         QStringLiteral("N")),
                    busca.texto),
                kRepeats);
    }
    c.exec(QStringLiteral("DELETE FROM FunCausaMorte"));
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return exq::bench::runOnEngines(argc, argv, run);
}
