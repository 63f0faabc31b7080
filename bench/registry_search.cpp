// A registry screen over a reference table of 1,000,000 rows, on SQLite and (when EXQ_TEST_PG
// names a server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) opening the cause-of-death registry (its bounded list), beside the bare list query;
//   (b) a search through the screen's search bar, beside the same bound query run bare.
// Prints each time and the ratio. The list must open in well under a second.
#include "bench/BenchSupport.h"
#include "platform/db/Schema.h"
#include "registries/Cadastros.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRows = 1000000;
constexpr int kRepeats = 3;

void fill(Connection& c)
{
    c.exec(QStringLiteral("DELETE FROM FunCausaMorte"));
    Transaction tx(c);
    QSqlQuery q(c.database());
    q.prepare(QStringLiteral("INSERT INTO FunCausaMorte (dsCausaMorte, flNatural, flDPVAT) VALUES (:ds, :fl, 0)"));
    for (int i = 0; i < kRows; ++i) {
        q.bindValue(QStringLiteral(":ds"), QStringLiteral("Causa %1 de teste").arg(i, 7, 10, QLatin1Char('0')));
        q.bindValue(QStringLiteral(":fl"), i % 2);
        q.exec();
    }
    tx.commit();
    if (c.engine() == Engine::Postgres)
        c.exec(QStringLiteral("ANALYZE FunCausaMorte"));
}

// The bare driver reading every row of a query.
void bare(Connection& c, const QString& sql, const QString& pattern)
{
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    q.prepare(sql);
    if (!pattern.isEmpty())
        q.bindValue(QStringLiteral(":busca"), pattern);
    q.exec();
    while (q.next())
        q.value(0);
}

void run(const char* engine, const ConnectionSettings& settings)
{
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    fill(c);

    const double abrir = bench::best([] {
        TfrmCadCausaMorte frm;
        frm.show();
    }, kRepeats);
    const double abrirBare = bench::best([&] {
        bare(c, QStringLiteral("SELECT idCausaMorte, dsCausaMorte, flNatural FROM FunCausaMorte WHERE 1 = 1 "
                               "ORDER BY dsCausaMorte LIMIT 50"),
             {});
    }, kRepeats);
    bench::report(engine, "open the list", abrir, abrirBare);

    TfrmCadCausaMorte frm;
    frm.show();
    const QString texto = QStringLiteral("99999");
    const double buscar = bench::best([&] {
        frm.EdtTextoLocaliza->setText(texto);
        frm.BtnLocalizaClick();
    }, kRepeats);
    const double buscarBare = bench::best([&] {
        bare(c,
             QStringLiteral("SELECT idCausaMorte, dsCausaMorte, flNatural FROM FunCausaMorte WHERE 1 = 1 AND "
                            "fnFold(dsCausaMorte) LIKE fnFold(:busca) ESCAPE '\\' ORDER BY dsCausaMorte"),
             likeContains(texto));
    }, kRepeats);
    bench::report(engine, "search", buscar, buscarBare);
    std::printf("%-10s list rows shown: %d, search rows: %s\n", engine, 50,
                qPrintable(frm.lblQtdResultado->text()));
    c.exec(QStringLiteral("DELETE FROM FunCausaMorte"));
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv) { return exq::bench::runOnEngines(argc, argv, run); }
