// The street registry over 1,000,000 streets (in 20,000 neighbourhoods of 200 cities), on
// SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) opening the screen, whose list shows the first 25 streets ordered by city,
//       neighbourhood and name (an order that spans three tables), beside the same bound
//       query run bare through the Qt driver;
//   (b) searches by "Nome" (contains) and "Bairro" (starts with) through the screen's search
//       bar, beside the SQL the screen ran, run bare with the same values and cap.
// Goal: at most 1.5x the bare query, and the list open in well under a second.
#include "bench/BenchSupport.h"
#include "core/frames/QueryLista.h"
#include "platform/db/Schema.h"
#include "registries/screens/ufrmCadLogradouro.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <cstdio>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kCidades = 200;
constexpr int kBairrosPorCidade = 100;
constexpr int kRuas = 1000000;
constexpr int kRepeats = 5;

// The integers 0..n-1 as a row source on either engine.
QString serie(const Connection& c, int n)
{
    return c.engine() == Engine::Postgres
               ? QStringLiteral("SELECT i FROM generate_series(0, %1) AS g (i)").arg(n - 1)
               : QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                "SELECT i FROM n")
                     .arg(n - 1);
}

QString numero(const Connection& c, const QString& expressao, int digitos)
{
    return c.engine() == Engine::Postgres
               ? QStringLiteral("lpad(CAST(%1 AS TEXT), %2, '0')").arg(expressao).arg(digitos)
               : QStringLiteral("substr('0000000' || %1, -%2)").arg(expressao).arg(digitos);
}

void fill(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO tbgEstado (sgEstado, nmEstado, flHomologado, idRegiao) "
                          "VALUES ('SP', 'São Paulo', 1, 4)"));
    c.exec(QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado, flHomologado) "
                          "SELECT 'Cidade ' || %1, (SELECT MIN(idEstado) FROM tbgEstado), 1 FROM (%2) N")
               .arg(numero(c, QStringLiteral("i"), 3), serie(c, kCidades)));
    c.exec(QStringLiteral("INSERT INTO tbgBairro (nmBairro, idCidade, flHomologado) "
                          "SELECT CASE WHEN i % 7 = 0 THEN 'Jardim ' ELSE 'Vila ' END || %1, "
                          "(SELECT MIN(idCidade) FROM tbgCidade) + i % %2, 1 FROM (%3) N")
               .arg(numero(c, QStringLiteral("i"), 5))
               .arg(kCidades)
               .arg(serie(c, kCidades * kBairrosPorCidade)));
    // Every tenth name carries accents and capitals, as typed names do.
    c.exec(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, cdCEP, idBairro, flHomologado) "
                          "SELECT CASE WHEN i % 10 = 0 THEN 'RUA JOÃO ' ELSE 'Rua Pedro ' END || %1, "
                          "substr(%1, 1, 5) || '-' || substr(%1, 5, 3), "
                          "(SELECT MIN(idBairro) FROM tbgBairro) + i % %2, i % 2 FROM (%3) N")
               .arg(numero(c, QStringLiteral("i"), 7))
               .arg(kCidades * kBairrosPorCidade)
               .arg(serie(c, kRuas)));
    tx.commit();
    if (c.engine() == Engine::Postgres)
        c.exec(QStringLiteral("VACUUM ANALYZE"));
    else
        c.exec(QStringLiteral("ANALYZE"));
    std::printf("%-10s filled %d streets, %d neighbourhoods, %d cities: %.1f s\n",
                c.engine() == Engine::Postgres ? "PostgreSQL" : "SQLite", kRuas, kCidades * kBairrosPorCidade, kCidades,
                timer.nsecsElapsed() / 1e9);
}

void run(const char* engine, const ConnectionSettings& settings)
{
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    fill(c);

    QString sqlAbrir;
    SqlParams paramsAbrir;
    {
        TfrmCadLogradouro frm;
        frm.show();
        sqlAbrir = frm.QRY->SQL() + QStringLiteral("\nLIMIT 25");
        paramsAbrir = frm.QRY->Params();
    }
    const auto [abrir, abrirBare] = bench::compare(
        [] {
            TfrmCadLogradouro frm;
            frm.show();
        },
        [&] { bench::bareRows(c, sqlAbrir, paramsAbrir); }, kRepeats);
    bench::report(engine, "open the list", abrir, abrirBare);

    TfrmCadLogradouro frm;
    frm.show();
    struct Busca {
        const char* rotulo;
        int item;
        QString texto;
    };
    const Busca buscas[] = {
        {"Nome contains (10 rows)", 0, QStringLiteral("joão 00999")},
        {"Nome contains (1,000, cap)", 0, QStringLiteral("pedro 0099")},
        {"Bairro starts (50 rows)", 1, QStringLiteral("Jardim 00007")},
        {"Bairro starts (cap)", 1, QStringLiteral("vila 001")},
    };
    for (const Busca& busca : buscas) {
        frm.cmbLocalizaPor->setCurrentIndex(busca.item);
        frm.EdtTextoLocaliza->setText(busca.texto);
        frm.BtnLocalizaClick();
        const QString sql = frm.QRY->SQL() + QStringLiteral("\nLIMIT ") + QString::number(TQueryLista::LimiteMaximo);
        const SqlParams params = frm.QRY->Params();
        const auto [buscar, buscarBare] = bench::compare(
            [&] {
                frm.EdtTextoLocaliza->setText(busca.texto);
                frm.BtnLocalizaClick();
            },
            [&] { bench::bareRows(c, sql, params); }, kRepeats);
        bench::report(engine, busca.rotulo, buscar, buscarBare);
        std::printf("%-10s   %s\n", engine, qPrintable(frm.lblQtdResultado->text()));
    }
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return exq::bench::runOnEngines(argc, argv, run);
}
