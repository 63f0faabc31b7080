// The natural-person registry over 1,000,000 persons with accented Brazilian names, on
// SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) opening the list (its first 20 names in order), beside the same query run bare;
//   (b) the "Nome" search through the screen's search bar, for a rare text and for a common
//       surname whose rows pass the frame's cap (the screen then counts the whole result),
//       beside the floor: the SQL and values the screen ran, and its count, through the bare
//       Qt driver.
// Goal: each within 1.5x the floor, and the list open in well under a second. On PostgreSQL
// it prints the plan of both searches, to show the trigram index at work.
#include "bench/BenchSupport.h"
#include "core/frames/QueryLista.h"
#include "platform/db/Schema.h"
#include "registries/screens/ufrmCadPessoaFisica.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <cstdio>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRows = 1000000;
constexpr int kRepeats = 5;

// (k, name) rows of a CTE, in SQL both engines read.
QString valores(const QStringList& nomes)
{
    QStringList linhas;
    for (qsizetype k = 0; k < nomes.size(); ++k)
        linhas << QStringLiteral("(%1, '%2')").arg(k).arg(QString(nomes[k]).replace(u'\'', QStringLiteral("''")));
    return QStringLiteral("VALUES ") + linhas.join(QStringLiteral(", "));
}

void fill(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList primeiros = {
        QStringLiteral("José"),      QStringLiteral("João"),      QStringLiteral("Maria"),    QStringLiteral("Ana"),
        QStringLiteral("Antônio"),   QStringLiteral("Francisco"), QStringLiteral("Luís"),     QStringLiteral("Márcia"),
        QStringLiteral("Sebastião"), QStringLiteral("Conceição"), QStringLiteral("Raimundo"), QStringLiteral("Luzia"),
        QStringLiteral("Cícero"),    QStringLiteral("Inês"),      QStringLiteral("Gonçalo"),  QStringLiteral("Fátima"),
        QStringLiteral("Edson"),     QStringLiteral("Lúcia"),     QStringLiteral("Benedito"), QStringLiteral("Irene")};
    const QStringList sobrenomes = {
        QStringLiteral("Silva"),    QStringLiteral("Santos"),     QStringLiteral("Oliveira"),
        QStringLiteral("Souza"),    QStringLiteral("Pereira"),    QStringLiteral("Lima"),
        QStringLiteral("Carvalho"), QStringLiteral("Ferreira"),   QStringLiteral("Gomes"),
        QStringLiteral("Ribeiro"),  QStringLiteral("Araújo"),     QStringLiteral("Rodrigues"),
        QStringLiteral("Almeida"),  QStringLiteral("Nascimento"), QStringLiteral("Barbosa"),
        QStringLiteral("Simões"),   QStringLiteral("Magalhães"),  QStringLiteral("Assunção"),
        QStringLiteral("Brandão"),  QStringLiteral("Guimarães"),  QStringLiteral("Falcão"),
        QStringLiteral("Lourenço"), QStringLiteral("Gonçalves"),  QStringLiteral("Damião"),
        QStringLiteral("Romão"),    QStringLiteral("Estêvão"),    QStringLiteral("Sá"),
        QStringLiteral("Leão"),     QStringLiteral("Peçanha"),    QStringLiteral("Conceição")};
    const QString linhas = c.engine() == Engine::Postgres
                               ? QStringLiteral("SELECT i FROM generate_series(1, %1) AS g (i)").arg(kRows)
                               : QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                "WHERE i < %1) SELECT i FROM n")
                                     .arg(kRows);
    const int p = static_cast<int>(primeiros.size());
    const int s = static_cast<int>(sobrenomes.size());
    // About one person in 20,000 carries the rare surname.
    const QString sql = QStringLiteral("WITH F (k, nome) AS (%1), S (k, nome) AS (%2) "
                                       "INSERT INTO tbgPessoa (idPessoa, nmPessoa, flPessoaFisica) "
                                       "SELECT N.i + 1000, F.nome || ' ' || S1.nome || ' ' || S2.nome || "
                                       "CASE WHEN N.i % 20011 = 7 THEN ' Tavares D''Ávila' ELSE '' END, 1 "
                                       "FROM (%3) N JOIN F ON F.k = N.i % %4 JOIN S S1 ON S1.k = (N.i / %4) % %5 "
                                       "JOIN S S2 ON S2.k = (N.i / %6) % %5")
                            .arg(valores(primeiros), valores(sobrenomes), linhas)
                            .arg(p)
                            .arg(s)
                            .arg(p * s);
    Transaction tx(c);
    c.exec(sql);
    c.exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, idGenero) SELECT idPessoa, 1 + idPessoa % 2 "
                          "FROM tbgPessoa WHERE idPessoa >= 1000"));
    tx.commit();
    if (c.engine() == Engine::Postgres) {
        // Keys given by hand: the identity continues after them.
        c.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('tbgpessoa', 'idpessoa'), "
                              "(SELECT MAX(idPessoa) FROM tbgPessoa))"));
        c.exec(QStringLiteral("VACUUM ANALYZE tbgPessoa"));
        c.exec(QStringLiteral("VACUUM ANALYZE tbgPessoaFisica"));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("%-10s filled %d persons with the name index kept in step: %.1f s\n",
                c.engine() == Engine::Postgres ? "PostgreSQL" : "SQLite", kRows, timer.nsecsElapsed() / 1e9);
}

void clear(Connection& c)
{
    Transaction tx(c);
    c.exec(QStringLiteral("DELETE FROM tbgPessoaFisica WHERE idPessoa >= 1000"));
    c.exec(QStringLiteral("DELETE FROM tbgPessoa WHERE idPessoa >= 1000"));
    tx.commit();
}

void run(const char* engine, const ConnectionSettings& settings)
{
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    clear(c);
    fill(c);

    QString sqlLista;
    SqlParams paramsLista;
    {
        TfrmCadPessoaFisica frm;
        frm.show();
        sqlLista = frm.QRY->SQL() + QStringLiteral("\nLIMIT 20");
        paramsLista = frm.QRY->Params();
    }
    const auto [abrir, abrirBare] = bench::compare(
        [] {
            TfrmCadPessoaFisica frm;
            frm.show();
        },
        [&] { bench::bareRows(c, sqlLista, paramsLista); }, kRepeats);
    bench::report(engine, "open the list", abrir, abrirBare);

    TfrmCadPessoaFisica frm;
    frm.show();
    frm.cmbLocalizaPor->setCurrentIndex(0);
    struct Busca {
        const char* rotulo;
        QString texto;
    };
    const Busca buscas[] = {
        {"\"Nome\": rare text", QStringLiteral("tavares d'avila")},
        {"\"Nome\": common surname", QStringLiteral("silva")},
    };
    for (const Busca& busca : buscas) {
        frm.EdtTextoLocaliza->setText(busca.texto);
        frm.BtnLocalizaClick();
        // The floor runs what the screen ran: its SQL and values under its cap, and its count
        // when the cap cut the result.
        const QString sql = frm.QRY->SQL() + QStringLiteral("\nLIMIT ") + QString::number(TQueryLista::LimiteMaximo);
        const QString contagem = QStringLiteral("SELECT COUNT(*) FROM (\n") + frm.QRY->SQL() + QStringLiteral("\n) Q");
        const SqlParams params = frm.QRY->Params();
        const auto [buscar, buscarBare] = bench::compare(
            [&] {
                frm.EdtTextoLocaliza->setText(busca.texto);
                frm.BtnLocalizaClick();
            },
            [&] {
                if (bench::bareRows(c, sql, params) == TQueryLista::LimiteMaximo)
                    bench::bareRows(c, contagem, params);
            },
            kRepeats);
        bench::report(engine, busca.rotulo, buscar, buscarBare);
        std::printf("%-10s   %d rows listed, %s\n", engine, frm.QRY->rowCount(),
                    qPrintable(frm.lblQtdResultado->text()));
        if (c.engine() == Engine::Postgres)
            bench::printPlan(c, sql, params);
    }
    clear(c);
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return exq::bench::runOnEngines(argc, argv, run);
}
