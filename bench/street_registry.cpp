// The street registry over 1,000,000 streets (in 20,000 neighbourhoods of 200 cities), on
// SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) opening the screen, whose list shows the first 25 streets ordered by city,
//       neighbourhood and name (an order that spans three tables);
//   (b) searches by "Nome" (contains) and "Bairro" (starts with) through the screen's search
//       bar;
// each beside its floor: the query an expert would write by hand for the same page (the
// first neighbourhoods in order and then their streets, the trigram index looked up
// directly, the matching neighbourhoods first), run by the bare Qt driver, whose rows are
// checked against the screen's. Goal: at most 1.5x the floor, and the list open in well
// under a second. On PostgreSQL it prints the plan of each floor.
#include "bench/BenchSupport.h"
#include "core/frames/QueryLista.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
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
const int kRuas = bench::escalado(1000000);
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

// The list's columns, from the streets L, their neighbourhood B (with its city's name as
// nmCidade and its state as idEstado) and the state E.
const QString kColunas = QStringLiteral(
    "SELECT L.idLogradouro, L.cdCEP, L.nmLogradouro, L.idBairro, L.idDistrito, L.flHomologado, E.sgEstado, "
    "B.nmCidade, B.nmBairro, CASE L.flHomologado WHEN 1 THEN 'Sim' ELSE 'Não' END AS dsHomologado ");
const QString kOrdem = QStringLiteral(" ORDER BY B.nmCidade, B.nmBairro, L.nmLogradouro, L.idLogradouro LIMIT ");

// The first page: the first 25 neighbourhoods that have streets, in city and name order, hold
// the first 25 streets; only their streets are read and sorted.
QString floorFirstPage()
{
    return QStringLiteral("WITH B AS (SELECT B.idBairro, B.nmBairro, C.nmCidade, C.idEstado FROM tbgBairro B "
                          "JOIN tbgCidade C ON C.idCidade = B.idCidade WHERE EXISTS (SELECT 1 FROM tbgLogradouro L "
                          "WHERE L.idBairro = B.idBairro) ORDER BY C.nmCidade, B.nmBairro LIMIT 25) ") +
           kColunas +
           QStringLiteral("FROM B JOIN tbgLogradouro L ON L.idBairro = B.idBairro "
                          "LEFT JOIN tbgEstado E ON E.idEstado = B.idEstado") +
           kOrdem + QStringLiteral("25");
}

struct FloorQuery {
    QString sql;
    SqlParams params;
    const char* what;
};

// The streets whose name holds the text, straight from the trigram index, then their places.
FloorQuery floorNameContains(Connection& c, const QString& texto)
{
    const QString ruas = c.engine() == Engine::Postgres
                             ? QStringLiteral("SELECT * FROM tbgLogradouro WHERE fnFold(nmLogradouro) LIKE :padrao") +
                                   c.dialect().likeEscape()
                             : QStringLiteral("SELECT * FROM tbgLogradouro WHERE idLogradouro IN (SELECT rowid FROM "
                                              "fold_tbgLogradouro_nmLogradouro WHERE folded MATCH :frase)");
    SqlParams params;
    if (c.engine() == Engine::Postgres)
        params.add(QStringLiteral(":padrao"), likeContains(fold(texto)));
    else
        params.add(QStringLiteral(":frase"), u'"' + fold(texto).replace(u'"', QStringLiteral("\"\"")) + u'"');
    return {QStringLiteral("WITH L AS (%1) ").arg(ruas) + kColunas +
                QStringLiteral("FROM L JOIN (SELECT B.idBairro, B.nmBairro, C.nmCidade, C.idEstado FROM tbgBairro B "
                               "JOIN tbgCidade C ON C.idCidade = B.idCidade) B ON B.idBairro = L.idBairro "
                               "LEFT JOIN tbgEstado E ON E.idEstado = B.idEstado") +
                kOrdem + QString::number(TQueryLista::LimiteMaximo),
            params,
            c.engine() == Engine::Postgres
                ? "the trigram GIN index on the folded name, then the matches' places, sorted"
                : "the FTS5 trigram index matched with the folded text as a phrase, then the matches' places, sorted"};
}

// The few neighbourhoods whose folded name starts with the text, then their streets through
// the street's neighbourhood index.
FloorQuery floorNeighbourhoodStarts(Connection& c, const QString& texto)
{
    return {kColunas +
                QStringLiteral("FROM (SELECT B.idBairro, B.nmBairro, C.nmCidade, C.idEstado FROM tbgBairro B "
                               "JOIN tbgCidade C ON C.idCidade = B.idCidade WHERE fnFold(B.nmBairro) LIKE :padrao") +
                c.dialect().likeEscape() +
                QStringLiteral(") B JOIN tbgLogradouro L ON L.idBairro = B.idBairro "
                               "LEFT JOIN tbgEstado E ON E.idEstado = B.idEstado") +
                kOrdem + QString::number(TQueryLista::LimiteMaximo),
            {{QStringLiteral(":padrao"), likeStartsWith(fold(texto))}},
            "the neighbourhoods whose folded name starts with the text, then their streets by the "
            "neighbourhood index, sorted"};
}

void run(const char* engine, const ConnectionSettings& settings)
{
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    fill(c);

    const QString primeira = floorFirstPage();
    {
        TfrmCadLogradouro frm;
        frm.show();
        bench::sameRows(engine, "open the list", bench::listedKeys(*frm.QRY, QStringLiteral("idLogradouro")),
                        bench::floorKeys(c, primeira));
    }
    bench::timeOpening<TfrmCadLogradouro>(
        engine, c, primeira, {},
        "the first 25 neighbourhoods with streets in city and name order, then only their streets sorted", kRepeats);
    if (c.engine() == Engine::Postgres) {
        TfrmCadLogradouro frm;
        frm.show();
        std::printf("ours:\n");
        bench::printPlan(c, frm.QRY->SQL() + QStringLiteral(" LIMIT 25"), frm.QRY->Params());
    }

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
        const FloorQuery floor =
            busca.item == 0 ? floorNameContains(c, busca.texto) : floorNeighbourhoodStarts(c, busca.texto);
        bench::sameRows(engine, busca.rotulo, bench::listedKeys(*frm.QRY, QStringLiteral("idLogradouro")),
                        bench::floorKeys(c, floor.sql, floor.params));
        bench::timeSearch(engine, busca.rotulo, c, frm, busca.texto, floor.sql, floor.params, floor.what, kRepeats);
        if (c.engine() == Engine::Postgres) {
            std::printf("ours:\n");
            bench::printPlan(c, frm.QRY->SQL() + QStringLiteral(" LIMIT 1000"), frm.QRY->Params());
        }
    }
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return exq::bench::runOnEngines(argc, argv, run);
}
