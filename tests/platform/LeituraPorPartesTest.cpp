// A report's statement read in parts (RowsParts), on SQLite and on PostgreSQL: the same rows in
// the same order as the statement read once, with ties in the parts' names and parts with no
// rows; a cancel during a later part interrupts it and runs no other; a later part's error ends
// the reading with that statement's own error; and, on PostgreSQL, every part sees the snapshot
// the first saw.
#include "platform/db/BackgroundRows.h"
#include "platform/db/BackgroundScalar.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "tests/support/DbFixture.h"
#include "tests/support/EsperaAte.h"
#include "tests/support/SonoNoBanco.h"

#include <QSignalSpy>

using namespace exq;
using namespace exq::db;

namespace {

const bool schemaLeituraPorPartes = [] {
    Migrations::add(
        {QStringLiteral("20261218_0300_test_reading_in_parts"),
         QStringLiteral("CREATE TABLE tstParteFilial (idFilial INTEGER PRIMARY KEY, nmFilial VARCHAR(40));\n"
                        "CREATE TABLE tstParteLinha (idLinha {{ID}}, idFilial INTEGER, nnLinha INTEGER);\n"
                        "CREATE INDEX tstParteLinha_Filial ON tstParteLinha (idFilial)")});
    return true;
}();

using LinhasDasPartes = std::vector<QVector<QVariant>>;

class LeituraPorPartes : public test::DbTest {
protected:
    test::TestDatabase::Sqlite sqliteStorage() const override { return test::TestDatabase::Sqlite::OnDisk; }

    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // Two branches of one name (apart by their keys), one with no line; their keys not in
        // the order of their names.
        db().exec(QStringLiteral("INSERT INTO tstParteFilial (idFilial, nmFilial) VALUES (1, 'SUL'), (2, 'NORTE'),"
                                 " (3, 'NORTE'), (4, 'CENTRO'), (5, 'OESTE')"));
        for (const auto& [filial, linhas] : {std::pair{1, 3}, {2, 2}, {3, 4}, {5, 3}})
            for (int n = linhas; n >= 1; --n)
                db().exec(QStringLiteral("INSERT INTO tstParteLinha (idFilial, nnLinha) VALUES (:f, :n)"),
                          {{":f", filial}, {":n", n * 10 + filial}});
    }

    static constexpr const char* kCampos = "F.nmFilial, L.idFilial, L.nnLinha";

    // The whole statement, read once.
    static QString inteira()
    {
        return QStringLiteral("SELECT %1 FROM tstParteLinha L JOIN tstParteFilial F ON F.idFilial = L.idFilial"
                              " ORDER BY F.nmFilial, L.idFilial, L.nnLinha")
            .arg(QLatin1String(kCampos));
    }
    // The same statement for one branch, with `e` a further condition of its lines.
    static QString daParte(const QString& e = QStringLiteral("1 = 1"), const QString& campos = QLatin1String(kCampos))
    {
        return QStringLiteral("SELECT %1 FROM tstParteLinha L JOIN tstParteFilial F ON F.idFilial = L.idFilial"
                              " WHERE L.idFilial = :idParte AND %2 ORDER BY F.nmFilial, L.idFilial, L.nnLinha")
            .arg(campos, e);
    }
    static RowsParts porFilial(const QString& onde = QString())
    {
        return {QStringLiteral("SELECT idFilial FROM tstParteFilial %1 ORDER BY nmFilial, idFilial").arg(onde),
                {},
                QStringLiteral(":idParte")};
    }
    // The names in runs: the statement takes the branches whose name lies between the run's
    // first and last.
    static RowsParts porFaixaDeNomes(const QString& onde = QString())
    {
        return {QStringLiteral("SELECT DISTINCT nmFilial FROM tstParteFilial %1 ORDER BY nmFilial").arg(onde),
                {},
                QStringLiteral(":nmDe"),
                QStringLiteral(":nmAte")};
    }
    static QString daFaixa()
    {
        return QStringLiteral("SELECT %1 FROM tstParteLinha L JOIN tstParteFilial F ON F.idFilial = L.idFilial"
                              " WHERE F.nmFilial BETWEEN :nmDe AND :nmAte ORDER BY F.nmFilial, L.idFilial, L.nnLinha")
            .arg(QLatin1String(kCampos));
    }
    static RowsStatement emPartes(const QString& sql, const RowsParts& partes = porFilial())
    {
        RowsStatement s{sql, {}};
        s.parts = partes;
        return s;
    }

    // Every statement's rows, read off this thread; none when the reading failed.
    std::vector<StatementRows> le(const QList<RowsStatement>& comandos)
    {
        BackgroundRows leitura(*openedWith(db()), comandos);
        QSignalSpy leu(&leitura, &BackgroundRows::read);
        QSignalSpy falhou(&leitura, &BackgroundRows::failed);
        EXPECT_TRUE(exq::test::EsperaAte([&] { return !leu.isEmpty() || !falhou.isEmpty(); },
                                         QStringLiteral("the reading's end"), std::chrono::seconds(30)));
        EXPECT_TRUE(falhou.isEmpty());
        return leu.isEmpty() ? std::vector<StatementRows>() : leitura.takeRows();
    }

    StatementRows naConexao(const QString& sql)
    {
        Query q(db(), sql);
        StatementRows lidas;
        for (int i = 0; i < q.record().count(); ++i)
            lidas.fields << q.record().fieldName(i);
        while (q.next()) {
            QVector<QVariant> linha;
            for (int i = 0; i < lidas.fields.size(); ++i)
                linha << q.value(i);
            lidas.rows.push_back(linha);
        }
        return lidas;
    }

    // A condition true at once for every branch but `filial`, whose lines wait until the
    // reading is interrupted (or for many minutes).
    QString semFimNa(int filial) const
    {
        if (engine() == Engine::Postgres)
            return QStringLiteral("(L.idFilial <> %1 OR (SELECT count(*) FROM (SELECT pg_sleep(600)) s) = 1)")
                .arg(filial);
        return QStringLiteral("(L.idFilial <> %1 OR (WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c"
                              " WHERE n < 4000000000) SELECT max(n) FROM c) > 0)")
            .arg(filial);
    }

    static QStringList texto(const LinhasDasPartes& linhas)
    {
        QStringList out;
        for (const QVector<QVariant>& l : linhas)
            out << QStringLiteral("%1/%2/%3").arg(l.value(0).toString(), l.value(1).toString(), l.value(2).toString());
        return out;
    }
};

// Read first or after another statement, in parts or not: the same columns and rows in the same
// order; no keys at all still give the columns.
TEST_P(LeituraPorPartes, ThePartsGiveTheStatementsRowsInItsOrder)
{
    const StatementRows esperadas = naConexao(inteira());
    ASSERT_EQ(esperadas.rows.size(), 12U);
    const RowsStatement umaLinha{QStringLiteral("SELECT 7 AS n"), {}};
    struct CasoDasPartes {
        const char* nome;
        QList<RowsStatement> comandos;
        qsizetype qual;
        bool vazia;
    };
    const QList<CasoDasPartes> casos{
        {"parts, first", {emPartes(daParte())}, 0, false},
        {"parts, after another", {umaLinha, emPartes(daParte())}, 1, false},
        {"parts, before another", {emPartes(daParte()), umaLinha}, 0, false},
        {"no key", {emPartes(daParte(), porFilial(QStringLiteral("WHERE idFilial > 9")))}, 0, true},
        {"no key, after another", {umaLinha, emPartes(daParte(), porFilial(QStringLiteral("WHERE 1 = 0")))}, 1, true},
        {"runs of names", {emPartes(daFaixa(), porFaixaDeNomes())}, 0, false},
        {"runs of names, after another", {umaLinha, emPartes(daFaixa(), porFaixaDeNomes())}, 1, false},
        {"runs, no key", {emPartes(daFaixa(), porFaixaDeNomes(QStringLiteral("WHERE 1 = 0")))}, 0, true},
        {"read once", {RowsStatement{inteira(), {}}}, 0, false},
    };
    for (const CasoDasPartes& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const std::vector<StatementRows> lidas = le(caso.comandos);
        ASSERT_EQ(lidas.size(), size_t(caso.comandos.size()));
        EXPECT_EQ(lidas[size_t(caso.qual)].fields, esperadas.fields);
        EXPECT_EQ(texto(lidas[size_t(caso.qual)].rows), caso.vazia ? QStringList() : texto(esperadas.rows));
        if (caso.comandos.size() > 1) {
            const StatementRows& outra = lidas[size_t(1 - caso.qual)];
            ASSERT_EQ(outra.rows.size(), 1U);
            EXPECT_EQ(outra.rows[0].value(0).toInt(), 7);
        }
    }
}

// "Cancelar" during a later part: the part is interrupted in the database, no part after it
// runs, the rows of the parts before it stay and nothing is said.
TEST_P(LeituraPorPartes, ACancelDuringALaterPartInterruptsItAndRunsNoOther)
{
    const bool postgres = engine() == Engine::Postgres;
    const int abertasAntes = BackgroundRows::connectionsOpen();
    // CENTRO (none), NORTE 2 and NORTE 3 come first (6 lines), then OESTE waits, then SUL.
    const QString espera = semFimNa(5);
    auto leitura = std::make_unique<BackgroundRows>(*openedWith(db()), QList<RowsStatement>{emPartes(daParte(espera))});
    QSignalSpy leu(leitura.get(), &BackgroundRows::read);
    QSignalSpy falhou(leitura.get(), &BackgroundRows::failed);
    const std::shared_ptr<RowFeed> feed = leitura->feed(0);
    ASSERT_TRUE(exq::test::EsperaAte([&] { return feed->count() == 6; }, QStringLiteral("the first parts' rows"),
                                     std::chrono::seconds(30)));
    if (postgres) {
        ASSERT_TRUE(exq::test::EsperaSonoNoBanco(db(), QStringLiteral("the later part's sleep")));
    } else {
        QThread::msleep(200);
    }
    EXPECT_FALSE(feed->ended());
    leitura->cancel();
    EXPECT_TRUE(exq::test::EsperaAte([&] { return BackgroundRows::connectionsOpen() == abertasAntes; },
                                     QStringLiteral("the cancelled reading's end"), std::chrono::seconds(30)));
    EXPECT_TRUE(feed->stopped());
    EXPECT_EQ(feed->count(), 6U) << "no row of a later part";
    QVector<QVariant> linha;
    EXPECT_TRUE(feed->row(5, linha));
    EXPECT_EQ(linha.value(1).toInt(), 3);
    EXPECT_ANY_THROW(feed->row(6, linha)) << "the reading stopped there";
    leitura.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(leu.isEmpty());
    EXPECT_TRUE(falhou.isEmpty());
    if (postgres) {
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database()"
                                             " AND query LIKE '%pg_sleep(600)%' AND pid <> pg_backend_pid()"))
                      .toInt(),
                  0)
            << "the part was interrupted in the database";
    }
    // The next reading in parts goes through whole.
    const std::vector<StatementRows> depois = le({emPartes(daParte())});
    ASSERT_EQ(depois.size(), 1U);
    EXPECT_EQ(depois[0].rows.size(), 12U);
}

// A later part the database refuses as it runs ends the reading with that statement's own error,
// as the program's connection gives it; the rows of the parts before it were handed over.
TEST_P(LeituraPorPartes, ALaterPartsErrorEndsTheReadingWithItsOwnError)
{
    const QString falha = engine() == Engine::Postgres ? QStringLiteral("CAST('x' || L.nnLinha AS INTEGER)")
                                                       : QStringLiteral("json('x' || L.nnLinha)");
    const QString campos =
        QStringLiteral("F.nmFilial, L.idFilial, CASE WHEN L.idFilial = 5 THEN %1 ELSE L.nnLinha END AS nnLinha")
            .arg(falha);
    const QString sql = daParte(QStringLiteral("1 = 1"), campos);
    QString esperado;
    try {
        Query q(db(), sql, {{":idParte", 5}});
        while (q.next()) {
        }
    } catch (const DbError& e) {
        esperado = e.text();
    }
    ASSERT_FALSE(esperado.isEmpty());

    BackgroundRows leitura(*openedWith(db()), {emPartes(sql)});
    QSignalSpy leu(&leitura, &BackgroundRows::read);
    QSignalSpy falhou(&leitura, &BackgroundRows::failed);
    ASSERT_TRUE(exq::test::EsperaAte([&] { return !leu.isEmpty() || !falhou.isEmpty(); },
                                     QStringLiteral("the reading's end"), std::chrono::seconds(30)));
    EXPECT_TRUE(leu.isEmpty());
    ASSERT_EQ(falhou.size(), 1);
    EXPECT_FALSE(leitura.connectionFailed());
    QString lido;
    try {
        leitura.rethrow();
    } catch (const DbError& e) {
        lido = e.text();
    }
    EXPECT_EQ(lido, esperado);
    const std::shared_ptr<RowFeed> feed = leitura.feed(0);
    EXPECT_EQ(feed->count(), 6U) << "CENTRO, NORTE and NORTE before OESTE";
    QVector<QVariant> linha;
    EXPECT_THROW(feed->row(6, linha), DbError);
}

// Every part sees the database as the keys' statement saw it: lines and a branch written by
// another connection while a part runs are in none of the later parts (PostgreSQL; SQLite reads
// every part in one read transaction).
TEST_P(LeituraPorPartes, EveryPartSeesTheSnapshotOfTheFirst)
{
    if (engine() != Engine::Postgres)
        GTEST_SKIP() << "PostgreSQL: a gate in the database holds the reading between two parts";
    const StatementRows antes = naConexao(inteira());
    constexpr int kChave = 41501;
    db().exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kChave));
    // NORTE 3 waits at the gate before its first line.
    const QString porteira =
        QStringLiteral("(L.idFilial <> 3 OR (SELECT count(*) FROM (SELECT pg_advisory_xact_lock_shared(%1)) g) = 1)")
            .arg(kChave);
    BackgroundRows leitura(*openedWith(db()), {emPartes(daParte(porteira))});
    QSignalSpy leu(&leitura, &BackgroundRows::read);
    QSignalSpy falhou(&leitura, &BackgroundRows::failed);
    const bool esperou =
        exq::test::EsperaTravaNoBanco(db(), QStringLiteral("the part at the gate"), QStringLiteral("advisory"));
    // Written and committed while NORTE 3 waits: a line of NORTE 3, of OESTE and of SUL (parts
    // after it), of NORTE 2 (read before), and a branch whose name comes first.
    db().exec(QStringLiteral("INSERT INTO tstParteLinha (idFilial, nnLinha) VALUES (3, 1), (5, 1), (1, 1), (2, 1)"));
    db().exec(QStringLiteral("INSERT INTO tstParteFilial (idFilial, nmFilial) VALUES (6, 'AAA')"));
    db().exec(QStringLiteral("INSERT INTO tstParteLinha (idFilial, nnLinha) VALUES (6, 1)"));
    db().exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kChave));
    ASSERT_TRUE(esperou);
    ASSERT_TRUE(exq::test::EsperaAte([&] { return !leu.isEmpty() || !falhou.isEmpty(); },
                                     QStringLiteral("the reading's end"), std::chrono::seconds(30)));
    ASSERT_EQ(leu.size(), 1);
    const std::vector<StatementRows> lidas = leitura.takeRows();
    ASSERT_EQ(lidas.size(), 1U);
    EXPECT_EQ(texto(lidas[0].rows), texto(antes.rows));
    EXPECT_EQ(naConexao(inteira()).rows.size(), antes.rows.size() + 5) << "the rows written are there now";
}

EXQ_INSTANTIATE_DB_TEST(LeituraPorPartes);

// The parts a reading takes: one key each, or runs from one key growing to the keys taken
// before them, the last cut at the last key; every key in exactly one part, in order.
TEST(PartesDaLeitura, OneKeyEachOrRunsGrowingFromTheFirstKeyAlone)
{
    using Runs = QList<std::pair<qsizetype, qsizetype>>;
    struct CasoDasFaixas {
        qsizetype chaves;
        bool faixas;
        Runs partes;
    };
    const CasoDasFaixas casos[] = {
        {0, false, {}},
        {0, true, {}},
        {3, false, {{0, 0}, {1, 1}, {2, 2}}},
        {1, true, {{0, 0}}},
        {2, true, {{0, 0}, {1, 1}}},
        {4, true, {{0, 0}, {1, 1}, {2, 3}}},
        {5, true, {{0, 0}, {1, 1}, {2, 3}, {4, 4}}},
        {50, true, {{0, 0}, {1, 1}, {2, 3}, {4, 7}, {8, 15}, {16, 31}, {32, 49}}},
    };
    for (const CasoDasFaixas& caso : casos) {
        SCOPED_TRACE(testing::Message() << caso.chaves << (caso.faixas ? " keys in runs" : " keys"));
        EXPECT_EQ(partRuns(caso.chaves, caso.faixas), caso.partes);
    }
}

} // namespace
