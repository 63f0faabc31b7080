// A registry screen over a reference table of 1,000,000 rows, on SQLite and (when EXQ_TEST_PG
// names a server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) opening the cause-of-death registry (its bounded list), beside the bare list query;
//   (b) a search through the screen's search bar, beside the same bound query run bare.
// Prints each time and the ratio. The list must open in well under a second.
#include "core/Local.h"
#include "core/uDM.h"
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

using namespace exq::db;

namespace {

constexpr int kRows = 1000000;
constexpr int kRepeats = 3;

double best(const std::function<void()>& work)
{
    double fastest = 1e300;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e6);
    }
    return fastest;
}

void report(const char* engine, const char* what, double ours, double floor)
{
    std::printf("%-10s %-26s ours %9.1f ms  bare %9.1f ms  ratio %.3f\n", engine, what, ours, floor, ours / floor);
}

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

    const double abrir = best([] {
        TfrmCadCausaMorte frm;
        frm.show();
    });
    const double abrirBare = best([&] {
        bare(c, QStringLiteral("SELECT idCausaMorte, dsCausaMorte, flNatural FROM FunCausaMorte WHERE 1 = 1 "
                               "ORDER BY dsCausaMorte LIMIT 50"),
             {});
    });
    report(engine, "open the list", abrir, abrirBare);

    TfrmCadCausaMorte frm;
    frm.show();
    const QString texto = QStringLiteral("99999");
    const double buscar = best([&] {
        frm.EdtTextoLocaliza->setText(texto);
        frm.BtnLocalizaClick();
    });
    const double buscarBare = best([&] {
        bare(c,
             QStringLiteral("SELECT idCausaMorte, dsCausaMorte, flNatural FROM FunCausaMorte WHERE 1 = 1 AND "
                            "fnFold(dsCausaMorte) LIKE fnFold(:busca) ESCAPE '\\' ORDER BY dsCausaMorte"),
             likeContains(texto));
    });
    report(engine, "search", buscar, buscarBare);
    std::printf("%-10s list rows shown: %d, search rows: %s\n", engine, 50,
                qPrintable(frm.lblQtdResultado->text()));
    c.exec(QStringLiteral("DELETE FROM FunCausaMorte"));
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    TDM dm;
    DM = &dm;
    Local = new TLocal();
    run("SQLite", ConnectionSettings::sqlite(home.filePath(QStringLiteral("bench.sqlite"))));
    const QString pg = qEnvironmentVariable("EXQ_TEST_PG");
    if (!pg.isEmpty()) {
        const auto match = QRegularExpression(QStringLiteral("^(.*):(\\d+)$")).match(pg);
        const QString database = qEnvironmentVariable("EXQ_BENCH_PG_DB", QStringLiteral("postgres"));
        run("PostgreSQL", ConnectionSettings::postgres(match.hasMatch() ? match.captured(1) : pg,
                                                       match.hasMatch() ? match.captured(2).toInt() : 0, database,
                                                       qEnvironmentVariable("EXQ_TEST_PG_USER")));
    } else {
        std::printf("PostgreSQL: skipped (EXQ_TEST_PG not set; scripts/bench.sh sets it)\n");
    }
    delete Local;
    DM = nullptr;
    return 0;
}
