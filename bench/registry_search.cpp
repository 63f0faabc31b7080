// A registry screen over a reference table of 1,000,000 rows, with its search indexes in
// place, on SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on
// PostgreSQL:
//   (a) opening the cause-of-death registry (its bounded list), beside the bare list query;
//   (b) searches through the screen's search bar, beside the floor: the same indexed SQL
//       the screen ran, through the bare Qt driver. Each search also shows the unindexed
//       folded comparison the screens used before, run bare, in absolute time.
// Goal: a search gives its bounded page in at most 50 ms, within 1.2x the floor.
// On PostgreSQL it prints the plan of the indexed search.
#include "bench/BenchSupport.h"
#include "core/frames/QueryLista.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/Schema.h"
#include "registries/Cadastros.h"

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

    const auto [abrir, abrirBare] = bench::compare(
        [] {
            TfrmCadCausaMorte frm;
            frm.show();
        },
        [&] {
            bench::bareRows(c,
                            QStringLiteral("SELECT idCausaMorte, dsCausaMorte, "
                                           "flNatural FROM FunCausaMorte WHERE 1 = 1 "
                                           "ORDER BY dsCausaMorte LIMIT 50"),
                            {});
        },
        kRepeats);
    bench::report(engine, "open the list", abrir, abrirBare);

    TfrmCadCausaMorte frm;
    frm.show();
    struct Busca {
        const char* rotulo;
        QString texto;
    };
    // A rare text, one that fills more than a page, one on every row, and a one-letter one.
    const Busca buscas[] = {
        {"search (19 rows)", QStringLiteral("99999")},
        {"search (accents, 100 rows)", QStringLiteral("9990 de acao")},
        {"search (1,300 rows, paged)", QStringLiteral("0999")},
        {"search (every row, paged)", QStringLiteral("de teste")},
        {"search (one letter, no row)", QStringLiteral("x")},
    };
    for (const Busca& busca : buscas) {
        frm.EdtTextoLocaliza->setText(busca.texto);
        frm.BtnLocalizaClick();
        // The floor runs what the screen ran: its SQL, its values, its cap.
        const QString sql = frm.QRY->SQL() + QStringLiteral("\nLIMIT ") + QString::number(TQueryLista::LimiteMaximo);
        const SqlParams params = frm.QRY->Params();
        const auto [buscar, buscarBare] = bench::compare(
            [&] {
                frm.EdtTextoLocaliza->setText(busca.texto);
                frm.BtnLocalizaClick();
            },
            [&] { bench::bareRows(c, sql, params); }, kRepeats);
        bench::report(engine, busca.rotulo, buscar, buscarBare);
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
        if (c.engine() == Engine::Postgres && busca.texto == QStringLiteral("99999"))
            bench::printPlan(c, sql, params);
    }
    c.exec(QStringLiteral("DELETE FROM FunCausaMorte"));
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return exq::bench::runOnEngines(argc, argv, run);
}
