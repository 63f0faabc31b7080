// The program the crash tests kill at random points. "transacoes <file>" writes the main
// file and a catalog in one transaction, over and over; "migracao <file>" runs the first
// migration of a database whose steps each touch several catalogs. Each says "pronto" once
// its work is about to begin, so that the kills are timed from there and not from a start
// whose length the machine's load decides.
#include "platform/db/Connection.h"
#include "platform/db/Schema.h"

#include <QCoreApplication>
#include <cstdio>

using namespace exq::db;

namespace {

constexpr int kSteps = 12;

void registerSteps()
{
    for (int step = 1; step <= kSteps; ++step) {
        const QString table = QStringLiteral("falPasso%1").arg(step, 2, 10, QLatin1Char('0'));
        Migrations::add({QStringLiteral("20261212_16%1_crash_step").arg(step, 2, 10, QLatin1Char('0')),
                         QStringLiteral("CREATE TABLE %1 (id {{ID}}, ds VARCHAR(40));"
                                        "CREATE TABLE dbFolha.%1 (id {{ID}}, ds VARCHAR(40));"
                                        "CREATE TABLE dbComercial.%1 (id {{ID}}, ds VARCHAR(40));"
                                        "INSERT INTO %1 (ds) VALUES ('principal');"
                                        "INSERT INTO dbFolha.%1 (ds) VALUES ('folha');"
                                        "INSERT INTO dbComercial.%1 (ds) VALUES ('comercial')")
                             .arg(table)});
    }
}

void ready()
{
    std::fputs("pronto\n", stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString file = QString::fromLocal8Bit(argv[2]);
    try {
        Connection c(QStringLiteral("exq_crash"));
        if (mode == u"migracao") {
            registerSteps();
            ready();
            c.open(ConnectionSettings::sqlite(file));
            upgradeSchema(c);
            return 0;
        }
        c.open(ConnectionSettings::sqlite(file));
        c.execScript(QStringLiteral("CREATE TABLE IF NOT EXISTS falLinha (n INTEGER PRIMARY KEY, ds TEXT);"
                                    "CREATE TABLE IF NOT EXISTS dbFolha.falLinha (n INTEGER PRIMARY KEY, ds TEXT)"));
        qlonglong n = c.scalar(QStringLiteral("SELECT COALESCE(MAX(n), 0) FROM falLinha")).toLongLong();
        ready();
        for (;;) {
            ++n;
            Transaction tx(c);
            c.exec(QStringLiteral("INSERT INTO falLinha (n, ds) VALUES (:n, 'principal')"), {{":n", n}});
            c.exec(QStringLiteral("INSERT INTO dbFolha.falLinha (n, ds) VALUES (:n, 'folha')"), {{":n", n}});
            tx.commit();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
