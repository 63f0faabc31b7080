// The data layer's contract, on SQLite and on PostgreSQL: bound values come back as they
// went in, lists and LIKE patterns are safe, the clock can be pinned, folding agrees with
// C++, the other catalogs are reachable and the dialect helpers give the same answers.
#include "platform/app/ThreadPriority.h"
#include "platform/db/BackgroundReader.h"
#include "platform/db/BackgroundRows.h"
#include "platform/db/BackgroundScalar.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"
#include "platform/db/Query.h"
#include "platform/db/ReadOnlyCommand.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlGridModel.h"
#include "tests/support/DbFixture.h"
#include "tests/support/EsperaAte.h"
#include "tests/support/SonoNoBanco.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlField>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <vector>

#include <sys/resource.h>

using namespace exq;
using namespace exq::db;

namespace {

const bool schemaDataLayerTest = [] {
    Migrations::add(
        {QStringLiteral("20261212_0900_test_data_layer"),
         QStringLiteral("CREATE TABLE tstPessoa (idPessoa {{ID}}, nmPessoa VARCHAR(100), "
                        "dtNascimento {{DATE}}, dtCadastro {{DATETIME}}, vlCredito BIGINT, "
                        "flAtivo SMALLINT, dsFoto {{BLOB}});"
                        "CREATE TABLE dbFolha.tstFuncionario (idFuncionario {{ID}}, nmFuncionario VARCHAR(60))")});
    Views::add({QStringLiteral("vwTstPessoaFuncionario"),
                QStringLiteral("SELECT P.idPessoa, P.nmPessoa, F.nmFuncionario FROM tstPessoa P "
                               "JOIN dbFolha.tstFuncionario F ON F.idFuncionario = P.idPessoa")});
    return true;
}();

// PostgreSQL's mode of planning in the program's session: each run of a kept statement planned
// for its values.
const QString kModoDaSessao = QStringLiteral("force_custom_plan");

class DataLayer : public test::DbTest {
protected:
    int insertPessoa(const QVariant& nome, const QVariant& nascimento = {}, const QVariant& cadastro = {},
                     const QVariant& credito = {}, const QVariant& ativo = {})
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO tstPessoa (nmPessoa, dtNascimento, dtCadastro, vlCredito, flAtivo) "
                                   "VALUES (:nm, :nasc, :cad, :vl, :fl) RETURNING idPessoa"),
                    {{":nm", nome}, {":nasc", nascimento}, {":cad", cadastro}, {":vl", credito}, {":fl", ativo}})
            .toInt();
    }

    // PostgreSQL: how often the connection's prepared statement whose text holds `marca` was
    // planned generic, and for its values.
    std::pair<qlonglong, qlonglong> planosPreparados(const QString& marca)
    {
        Query q(db(),
                QStringLiteral("SELECT generic_plans, custom_plans FROM pg_prepared_statements "
                               "WHERE strpos(statement, :texto) > 0"),
                {{":texto", marca}});
        EXPECT_TRUE(q.next()) << marca.toStdString();
        return {q.integer(QStringLiteral("generic_plans")), q.integer(QStringLiteral("custom_plans"))};
    }
};

TEST_P(DataLayer, BoundValuesComeBackAsTheyWentIn)
{
    const QString nome = QStringLiteral("Joana D'Arc da Conceição; DROP TABLE tstPessoa; --");
    const QDate nascimento(1950, 2, 28);
    const QDateTime cadastro(QDate(2026, 12, 12), QTime(13, 45, 7, 123));
    const int id = insertPessoa(nome, nascimento, cadastro, QVariant::fromValue(Money::fromCents(123456789)), true);

    Query q(db(), QStringLiteral("SELECT * FROM tstPessoa WHERE idPessoa = :id"), {{":id", id}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("NMPESSOA"), nome) << "columns are read without regard to case";
    EXPECT_EQ(q.date("dtNascimento"), nascimento);
    EXPECT_EQ(q.dateTime("dtCadastro"), cadastro);
    EXPECT_EQ(q.money("vlCredito"), Money::fromCents(123456789));
    EXPECT_TRUE(q.flag("flAtivo"));
    EXPECT_FALSE(q.next());
}

TEST_P(DataLayer, NullsStayNull)
{
    const int id = insertPessoa(QVariant());
    Query q(db(),
            QStringLiteral("SELECT nmPessoa, dtNascimento, vlCredito, flAtivo FROM tstPessoa WHERE idPessoa = :id"),
            {{":id", id}});
    ASSERT_TRUE(q.next());
    for (const char* column : {"nmPessoa", "dtNascimento", "vlCredito", "flAtivo"})
        EXPECT_TRUE(q.isNull(QString::fromLatin1(column))) << column;
    EXPECT_FALSE(q.dateTime("dtNascimento").isValid());
    EXPECT_EQ(q.money("vlCredito"), Money());
}

TEST_P(DataLayer, DatesCompareAndOrderTheSameWay)
{
    insertPessoa(QStringLiteral("a"), {}, QDateTime(QDate(2026, 1, 31), QTime(23, 59, 59, 999)));
    insertPessoa(QStringLiteral("b"), {}, QDateTime(QDate(2026, 2, 1), QTime(0, 0)));
    insertPessoa(QStringLiteral("c"), {}, QDateTime(QDate(2026, 2, 10), QTime(8, 30)));
    // The usual period filter: from a date, up to the day after the end date (exclusive).
    Query q(db(),
            QStringLiteral("SELECT nmPessoa FROM tstPessoa WHERE dtCadastro >= :ini AND dtCadastro < :fim "
                           "ORDER BY dtCadastro DESC"),
            {{":ini", QDate(2026, 2, 1)}, {":fim", QDate(2026, 2, 11)}});
    QStringList names;
    while (q.next())
        names << q.text("nmPessoa");
    EXPECT_EQ(names, (QStringList{"c", "b"}));
}

TEST_P(DataLayer, ListParametersExpandAndEmptyListMatchesNothing)
{
    const int a = insertPessoa(QStringLiteral("a"));
    insertPessoa(QStringLiteral("b"));
    const int c = insertPessoa(QStringLiteral("c"));
    const auto count = [&](const SqlList& ids) {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM tstPessoa WHERE idPessoa IN (:ids)"),
                    {{":ids", QVariant::fromValue(ids)}})
            .toInt();
    };
    EXPECT_EQ(count(SqlList{a, c}), 2);
    EXPECT_EQ(count(SqlList::of(QList<int>{a})), 1);
    EXPECT_EQ(count(SqlList{}), 0);
}

// A list parameter is expanded only where its name ends: a longer name that starts with it (a
// value of its own) is left alone, and each use of the list is expanded.
TEST_P(DataLayer, ListParametersExpandOnlyWhereTheirNameEnds)
{
    const int a = insertPessoa(QStringLiteral("a"));
    const int b = insertPessoa(QStringLiteral("b"));
    const int c = insertPessoa(QStringLiteral("c"));
    const struct {
        const char* sql;
        SqlList ids;
        const char* expandida;
        int contagem;
    } casos[] = {
        {"SELECT COUNT(*) FROM tstPessoa WHERE idPessoa IN (:ids) OR idPessoa = :idsMais",
         {a},
         "SELECT COUNT(*) FROM tstPessoa WHERE idPessoa IN (:ids_0) OR idPessoa = :idsMais",
         2},
        {"SELECT COUNT(*) FROM tstPessoa WHERE idPessoa = :idsMais OR idPessoa IN (:ids)",
         {},
         "SELECT COUNT(*) FROM tstPessoa WHERE idPessoa = :idsMais OR idPessoa IN (NULL)",
         1},
        {"SELECT COUNT(*) FROM tstPessoa WHERE idPessoa IN (:ids) AND (idPessoa IN (:ids) OR idPessoa = :idsMais)",
         {a, b, c},
         "SELECT COUNT(*) FROM tstPessoa WHERE idPessoa IN (:ids_0, :ids_1, :ids_2) AND (idPessoa IN (:ids_0, "
         ":ids_1, :ids_2) OR idPessoa = :idsMais)",
         3},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.sql);
        const SqlParams params{{":ids", QVariant::fromValue(caso.ids)}, {":idsMais", c}};
        EXPECT_EQ(expandListParameters(QString::fromLatin1(caso.sql), params), QString::fromLatin1(caso.expandida));
        EXPECT_EQ(db().scalar(QString::fromLatin1(caso.sql), params).toInt(), caso.contagem);
    }
}

TEST_P(DataLayer, LikePatternsTreatWildcardsAsText)
{
    insertPessoa(QStringLiteral("100% garantido"));
    insertPessoa(QStringLiteral("1000 garantido"));
    insertPessoa(QStringLiteral("nome_com_traço"));
    insertPessoa(QStringLiteral("nomeXcom"));
    const auto matches = [&](const QString& pattern) {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM tstPessoa WHERE nmPessoa LIKE :p") +
                        db().dialect().likeEscape(),
                    {{":p", pattern}})
            .toInt();
    };
    EXPECT_EQ(matches(likeContains(QStringLiteral("100%"))), 1);
    EXPECT_EQ(matches(likeStartsWith(QStringLiteral("nome_"))), 1);
    EXPECT_EQ(matches(likeContains(QStringLiteral("garantido"))), 2);
}

TEST_P(DataLayer, RepeatedPlaceholderBindsEveryOccurrence)
{
    insertPessoa(QStringLiteral("Ana"));
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM tstPessoa WHERE nmPessoa = :n OR nmPessoa || 'x' = :n || 'x'"),
                    {{":n", QStringLiteral("Ana")}})
            .toInt(),
        1);
}

TEST_P(DataLayer, AnErrorNamesItselfAndTheConnectionGoesOn)
{
    EXPECT_THROW(db().exec(QStringLiteral("SELECT * FROM tabelaQueNaoExiste")), DbError);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT 1 + 1")).toInt(), 2);
    Query q(db(), QStringLiteral("SELECT 1 AS um"));
    ASSERT_TRUE(q.next());
    EXPECT_THROW(q.value(QStringLiteral("dois")), DbError);
}

TEST_P(DataLayer, NestedReadersOfTheSameTextDoNotDisturbEachOther)
{
    insertPessoa(QStringLiteral("a"));
    insertPessoa(QStringLiteral("b"));
    const QString sql = QStringLiteral("SELECT nmPessoa FROM tstPessoa ORDER BY nmPessoa");
    Query outer(db(), sql);
    QStringList pairs;
    while (outer.next()) {
        Query inner(db(), sql);
        while (inner.next())
            pairs << outer.text("nmPessoa") + inner.text("nmPessoa");
    }
    EXPECT_EQ(pairs, (QStringList{"aa", "ab", "ba", "bb"}));
}

TEST_P(DataLayer, TransactionsNestThroughSavepoints)
{
    {
        Transaction outer(db());
        insertPessoa(QStringLiteral("fica"));
        {
            Transaction inner(db());
            insertPessoa(QStringLiteral("sai"));
        } // left without commit: only the inner work is undone
        {
            Transaction inner(db());
            insertPessoa(QStringLiteral("fica também"));
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(db().transactionDepth(), 0);
    Query q(db(), QStringLiteral("SELECT nmPessoa FROM tstPessoa ORDER BY idPessoa"));
    QStringList names;
    while (q.next())
        names << q.text("nmPessoa");
    EXPECT_EQ(names, (QStringList{"fica", "fica também"}));
}

TEST_P(DataLayer, ServerClockCanBePinned)
{
    const QDateTime instant(QDate(2025, 2, 21), QTime(10, 11, 12, 345));
    db().pinClock(instant);
    EXPECT_EQ(db().serverNow(), instant);
    insertPessoa(QStringLiteral("x"));
    db().exec(QStringLiteral("UPDATE tstPessoa SET dtCadastro = fnDataServidor()"));
    EXPECT_EQ(asDateTime(db().scalar(QStringLiteral("SELECT dtCadastro FROM tstPessoa"))), instant);
    db().unpinClock();
    const QDateTime solto = db().serverNow();
    EXPECT_LT(qAbs(solto.secsTo(QDateTime::currentDateTime())), 120);
    QThread::msleep(20);
    EXPECT_GT(db().serverNow(), solto) << "unpinned, the clock moves";
}

TEST_P(DataLayer, OnlyATestDatabaseLetsASessionPinItsClock)
{
    if (engine() != Engine::Postgres)
        GTEST_SKIP() << "the embedded database's clock pin lives in the program's memory only";
    // A database made by the program (no test marker) ignores the session setting that pins it.
    db().exec(QStringLiteral("DROP TABLE exqRelogioDeTeste"));
    db().exec(QStringLiteral("SELECT set_config('exq.agora', '2001-01-01 00:00:00', false)"));
    EXPECT_LT(qAbs(db().serverNow().secsTo(QDateTime::currentDateTime())), 120);
}

// A session compiles no statement just in time (a high row estimate would otherwise make the
// server compile a short read for most of a second before its first row) and hands no scan to
// parallel workers (which start late on a busy server).
TEST_P(DataLayer, ASessionCompilesNoStatementJustInTimeNorWaitsForWorkers)
{
    if (engine() != Engine::Postgres)
        GTEST_SKIP() << "the embedded database compiles nothing and runs no workers";
    const std::pair<const char*, const char*> ajustes[] = {{"jit", "off"}, {"max_parallel_workers_per_gather", "0"}};
    for (const auto& [nome, valor] : ajustes)
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT current_setting(:nome)"), {{":nome", QString::fromLatin1(nome)}})
                      .toString(),
                  QLatin1String(valor))
            << nome;
}

// Both engines refuse the same texts with the same message, before the value reaches them.
TEST_P(DataLayer, TextsAreCheckedForNulAndForTheirColumnsLength)
{
    const QString insert = QStringLiteral("INSERT INTO tbgFilial (nmFilial, flDesativada) VALUES (:nm, 0)");
    const QString sixtyAccented = QString(60, QChar(u'Ç'));
    EXPECT_EQ(db().exec(insert, {{":nm", sixtyAccented}}), 1) << "60 characters fit, whatever their bytes";
    struct Case {
        QString sql;
        SqlParams params;
        QString message;
    };
    QList<Case> cases{
        {insert,
         {{":nm", sixtyAccented + u'x'}},
         QStringLiteral("O campo \"nmFilial\" aceita no máximo 60 caracteres; foram informados 61.")},
        // A value list with calls in it, and a statement that begins with WITH.
        {QStringLiteral("INSERT INTO tbgFilial (nmFilial, flDesativada) VALUES (:nm, COALESCE(:zero, (0)))"),
         {{":nm", sixtyAccented + u'x'}, {":zero", 0}},
         QStringLiteral("O campo \"nmFilial\" aceita no máximo 60 caracteres; foram informados 61.")},
        // Several rows in one value list: each row's texts against their columns.
        {QStringLiteral("INSERT INTO tbgFilial (nmFilial, flDesativada) VALUES (:curto, 0), (:longo, 0)"),
         {{":curto", QStringLiteral("Filial")}, {":longo", QString(61, u'b')}},
         QStringLiteral("O campo \"nmFilial\" aceita no máximo 60 caracteres; foram informados 61.")},
        {QStringLiteral("WITH N (nome) AS (SELECT ')' || :nm) UPDATE tbgFilial SET nmFilial = :novo "
                        "WHERE nmFilial IN (SELECT nome FROM N)"),
         {{":novo", QString(62, u'a')}, {":nm", sixtyAccented}},
         QStringLiteral("O campo \"nmFilial\" aceita no máximo 60 caracteres; foram informados 62.")},
        {QStringLiteral("UPDATE tbgFilial SET nmFilial = :novo WHERE nmFilial = :nm"),
         {{":novo", QString(70, u'a')}, {":nm", sixtyAccented}},
         QStringLiteral("O campo \"nmFilial\" aceita no máximo 60 caracteres; foram informados 70.")},
        // Written in lower case after a line break: still a write.
        {QStringLiteral("\n  update tbgFilial set nmFilial = :novo where nmFilial = :nm"),
         {{":novo", QString(71, u'a')}, {":nm", sixtyAccented}},
         QStringLiteral("O campo \"nmFilial\" aceita no máximo 60 caracteres; foram informados 71.")},
        {insert,
         {{":nm", QStringLiteral("Matriz") + QChar(u'\0') + QStringLiteral("x")}},
         QStringLiteral("O campo \"nm\" contém um caractere nulo, que não é aceito.")},
        {QStringLiteral("SELECT COUNT(*) FROM tbgFilial WHERE nmFilial = :procura"),
         {{":procura", QString(QChar(u'\0'))}},
         QStringLiteral("O campo \"procura\" contém um caractere nulo, que não é aceito.")},
    };
    if (engine() == Engine::Postgres) {
        // A write inside WITH, with the main statement writing another table.
        cases.append({QStringLiteral("WITH F AS (UPDATE tbgFilial SET nmFilial = :novo WHERE nmFilial = :nm "
                                     "RETURNING idFilial) INSERT INTO tbgFilial (nmFilial, flDesativada) "
                                     "SELECT :nm, 0 FROM F"),
                      {{":novo", QString(63, u'a')}, {":nm", sixtyAccented}},
                      QStringLiteral("O campo \"nmFilial\" aceita no máximo 60 caracteres; foram informados 63.")});
    }
    for (const Case& c : cases) {
        try {
            db().exec(c.sql, c.params);
            ADD_FAILURE() << "accepted: " << c.sql;
        } catch (const DbError& e) {
            EXPECT_EQ(e.text(), c.message);
        }
    }
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM tbgFilial WHERE nmFilial = :nm"), {{":nm", sixtyAccented}})
            .toInt(),
        1)
        << "the refused update changed nothing";
}

// The sizes hold for every table a connection writes: one of another catalog after one of the
// main catalog, fixed and varying texts, and a table made after the first write.
TEST_P(DataLayer, TextSizesHoldInEveryCatalogAndForTablesMadeLater)
{
    insertPessoa(QString(100, u'a'));
    const auto recusa = [this](const QString& sql, const SqlParams& params) {
        try {
            db().exec(sql, params);
            ADD_FAILURE() << "accepted: " << sql;
            return QString();
        } catch (const DbError& e) {
            return e.text();
        }
    };
    EXPECT_EQ(recusa(QStringLiteral("INSERT INTO dbFolha.tstFuncionario (idFuncionario, nmFuncionario) "
                                    "VALUES (1, :nm)"),
                     {{":nm", QString(61, u'f')}}),
              QStringLiteral("O campo \"nmFuncionario\" aceita no máximo 60 caracteres; foram informados 61."));
    db().execScript(QStringLiteral("CREATE TABLE tstSigla (cdSigla CHAR(3), dsSigla VARCHAR(10), dsLivre TEXT)"));
    const QString insert = QStringLiteral("INSERT INTO tstSigla (cdSigla, dsSigla, dsLivre) VALUES (:cd, :ds, :livre)");
    EXPECT_EQ(recusa(insert, {{":cd", QStringLiteral("ABCD")}, {":ds", QString()}, {":livre", QString()}}),
              QStringLiteral("O campo \"cdSigla\" aceita no máximo 3 caracteres; foram informados 4."));
    EXPECT_EQ(recusa(insert, {{":cd", QStringLiteral("ABC")}, {":ds", QString(11, u'd')}, {":livre", QString()}}),
              QStringLiteral("O campo \"dsSigla\" aceita no máximo 10 caracteres; foram informados 11."));
    if (engine() == Engine::Postgres) {
        EXPECT_EQ(recusa(QStringLiteral("INSERT INTO public.tstSigla (cdSigla) VALUES (:cd)"),
                         {{":cd", QStringLiteral("ABCD")}}),
                  QStringLiteral("O campo \"cdSigla\" aceita no máximo 3 caracteres; foram informados 4."));
    }
    EXPECT_EQ(
        db().exec(insert, {{":cd", QStringLiteral("ABC")}, {":ds", QString(10, u'd')}, {":livre", QString(500, u'l')}}),
        1)
        << "a text without a size takes any length";
}

TEST_P(DataLayer, ADriverErrorStartsWithAPortugueseSentence)
{
    db().exec(QStringLiteral("INSERT INTO tbgFilial (idFilial, nmFilial) VALUES (900, 'A')"));
    try {
        db().exec(QStringLiteral("INSERT INTO tbgFilial (idFilial, nmFilial) VALUES (900, 'B')"));
        FAIL() << "a duplicate key was accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Já existe um registro com estes dados.\n"
                                                       "Mensagem do banco de dados: ")))
            << e.text();
    }
    try {
        db().exec(QStringLiteral("SELECT * FROM tabelaQueNaoExiste"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("O banco de dados recusou a operação.\n"))) << e.text();
        EXPECT_TRUE(e.text().contains(QStringLiteral("tabelaquenaoexiste"), Qt::CaseInsensitive)) << e.text();
    }
}

TEST_P(DataLayer, FoldingMatchesTheProgramsOwnOnBothEngines)
{
    // Also every character from U+0001 to U+017F, alone and together: SQLite folds those below
    // U+0100 byte by byte, the others through the same code as the program.
    QStringList samples{QStringLiteral("JOSÉ DA CONCEIÇÃO"), QStringLiteral("Ângela Müller"),
                        QStringLiteral("ÑANDÚ ýÿ"), QStringLiteral("plain ascii 123"), QStringLiteral("Ωmega ß")};
    QString todos;
    for (char16_t c = 1; c < 0x180; ++c) {
        samples << QChar(c) + QStringLiteral("Aé") + QChar(c);
        todos += QChar(c);
    }
    samples << todos;
    for (const QString& sample : samples)
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT fnFold(:t)"), {{":t", sample}}).toString(), fold(sample))
            << sample;
    EXPECT_EQ(fold(QStringLiteral("JOSÉ DA CONCEIÇÃO")), QStringLiteral("jose da conceicao"));
    EXPECT_TRUE(isNull(db().scalar(QStringLiteral("SELECT fnFold(NULL)"))));
    insertPessoa(QStringLiteral("José"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM tstPessoa WHERE fnFold(nmPessoa) = fnFold(:n)"),
                          {{":n", QStringLiteral("JOSE")}})
                  .toInt(),
              1);
}

TEST_P(DataLayer, OtherCatalogsAreReachableAndViewsSpanThem)
{
    const int id = insertPessoa(QStringLiteral("Maria"));
    db().exec(QStringLiteral("INSERT INTO dbFolha.tstFuncionario (idFuncionario, nmFuncionario) VALUES (:id, :nm)"),
              {{":id", id}, {":nm", QStringLiteral("Maria Func")}});
    Query q(db(), QStringLiteral("SELECT nmFuncionario FROM vwTstPessoaFuncionario WHERE idPessoa = :id"),
            {{":id", id}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("nmFuncionario"), QStringLiteral("Maria Func"));
}

TEST_P(DataLayer, DialectHelpersAgree)
{
    const Dialect& d = db().dialect();
    const auto at = [&](const QString& expression, const SqlParams& params = {}) {
        return db().scalar(QStringLiteral("SELECT ") + expression, params);
    };
    EXPECT_EQ(asDateTime(at(d.addDays(QStringLiteral(":t"), QStringLiteral(":n")),
                            {{":t", QDateTime(QDate(2024, 2, 28), QTime(10, 0))}, {":n", 2}})),
              QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    EXPECT_EQ(at(d.daysBetween(QStringLiteral(":a"), QStringLiteral(":b")),
                 {{":a", QDate(2024, 12, 25)}, {":b", QDateTime(QDate(2025, 1, 5), QTime(23, 0))}})
                  .toInt(),
              11);
    EXPECT_EQ(asDate(at(d.dateOf(QStringLiteral(":t")), {{":t", QDateTime(QDate(2026, 5, 4), QTime(22, 1))}})),
              QDate(2026, 5, 4));
    // The day as text, from a date, a timestamp and a timestamp moved by days.
    EXPECT_EQ(
        at(d.dayText(QStringLiteral(":t")), {{":t", QDateTime(QDate(2026, 5, 4), QTime(23, 59, 59, 999))}}).toString(),
        QStringLiteral("2026-05-04"));
    EXPECT_EQ(at(d.dayText(QStringLiteral(":t")), {{":t", QDate(2024, 2, 29)}}).toString(),
              QStringLiteral("2024-02-29"));
    EXPECT_EQ(
        at(d.dayText(d.addDays(QStringLiteral(":t"), QStringLiteral(":n"))), {{":t", QDate(2024, 12, 30)}, {":n", 3}})
            .toString(),
        QStringLiteral("2025-01-02"));
    // 1 Sunday ... 7 Saturday, from a date or a timestamp.
    EXPECT_EQ(at(d.weekday(QStringLiteral(":t")), {{":t", QDate(2026, 12, 13)}}).toInt(), 1);
    EXPECT_EQ(at(d.weekday(QStringLiteral(":t")), {{":t", QDateTime(QDate(2026, 12, 12), QTime(23, 59))}}).toInt(), 7);
    EXPECT_EQ(at(d.weekday(QStringLiteral(":t")), {{":t", QDate(2026, 12, 14)}}).toInt(), 2);
    // Minutes as marks crossed, as the reports count a service's duration.
    const struct {
        QDateTime from, to;
        int minutes;
    } spans[] = {
        {QDateTime(QDate(2024, 3, 1), QTime(10, 0, 59, 999)), QDateTime(QDate(2024, 3, 1), QTime(10, 1)), 1},
        {QDateTime(QDate(2024, 3, 1), QTime(10, 0)), QDateTime(QDate(2024, 3, 1), QTime(10, 0, 59, 999)), 0},
        {QDateTime(QDate(2024, 2, 29), QTime(23, 30)), QDateTime(QDate(2024, 3, 1), QTime(1, 15, 30)), 105},
        {QDateTime(QDate(2024, 3, 1), QTime(1, 15)), QDateTime(QDate(2024, 3, 1), QTime(0, 45)), -30},
    };
    for (const auto& span : spans)
        EXPECT_EQ(at(d.minutesBetween(QStringLiteral(":a"), QStringLiteral(":b")), {{":a", span.from}, {":b", span.to}})
                      .toInt(),
                  span.minutes)
            << span.from.toString().toStdString() << " " << span.to.toString().toStdString();
    // The month's last day, from a date or a timestamp; a due date on it is within, the next
    // day is not.
    const struct {
        QVariant when;
        QDate last;
    } months[] = {
        {QDateTime(QDate(2024, 2, 10), QTime(23, 59, 59, 999)), QDate(2024, 2, 29)},
        {QDate(2026, 12, 31), QDate(2026, 12, 31)},
        {QDateTime(QDate(2026, 12, 1), QTime(0, 0)), QDate(2026, 12, 31)},
        {QDate(2027, 4, 15), QDate(2027, 4, 30)},
    };
    for (const auto& m : months) {
        EXPECT_EQ(asDate(at(d.endOfMonth(QStringLiteral(":t")), {{":t", m.when}})), m.last)
            << m.last.toString().toStdString();
        for (const auto& [due, within] : {std::pair{m.last, 1}, std::pair{m.last.addDays(1), 0}})
            EXPECT_EQ(at(QStringLiteral("CASE WHEN :v <= %1 THEN 1 ELSE 0 END").arg(d.endOfMonth(QStringLiteral(":t"))),
                         {{":v", due}, {":t", m.when}})
                          .toInt(),
                      within);
    }
    // Calendar months, kept on the target month's last day where it is shorter, the same on both
    // engines (SQLite's own "+n months" rolls over into the month after), from a date or a
    // timestamp; the time of day is dropped, so the result compares with a date.
    const struct {
        QVariant from;
        int months;
        QDate to;
    } monthSteps[] = {
        {QDate(2023, 1, 31), 3, QDate(2023, 4, 30)},
        {QDate(2023, 11, 30), 3, QDate(2024, 2, 29)},
        {QDate(2022, 11, 30), 3, QDate(2023, 2, 28)},
        {QDateTime(QDate(2023, 11, 29), QTime(23, 59, 59, 999)), 3, QDate(2024, 2, 29)},
        {QDate(2024, 1, 31), 1, QDate(2024, 2, 29)},
        {QDate(2024, 3, 31), -1, QDate(2024, 2, 29)},
        {QDate(2024, 10, 31), 3, QDate(2025, 1, 31)},
        {QDateTime(QDate(2024, 5, 15), QTime(8, 0)), 0, QDate(2024, 5, 15)},
    };
    for (const auto& step : monthSteps) {
        EXPECT_EQ(asDate(at(d.addMonths(QStringLiteral(":t"), QStringLiteral(":n")),
                            {{":t", step.from}, {":n", step.months}})),
                  step.to)
            << step.to.toString().toStdString();
        // The day itself is not after it; the next day is.
        for (const auto& [due, after] : {std::pair{step.to, 0}, std::pair{step.to.addDays(1), 1}})
            EXPECT_EQ(at(QStringLiteral("CASE WHEN %1 < :v THEN 1 ELSE 0 END")
                             .arg(d.addMonths(QStringLiteral(":t"), QStringLiteral(":n"))),
                         {{":v", due}, {":t", step.from}, {":n", step.months}})
                          .toInt(),
                      after);
    }
    // Two digits at least, whatever the number.
    for (const auto& [number, text] :
         {std::pair{0, "00"}, std::pair{7, "07"}, std::pair{12, "12"}, std::pair{123, "123"}, std::pair{-5, "-05"}})
        EXPECT_EQ(at(d.twoDigits(QStringLiteral("CAST(:n AS INTEGER)")), {{":n", number}}).toString(),
                  QString::fromLatin1(text));

    // Time-of-day windows, as the reports filter orders by the hour of any day: a window that
    // crosses midnight is two conditions joined by OR.
    db().exec(QStringLiteral("INSERT INTO tstPessoa (nmPessoa, dtCadastro) VALUES "
                             "('madrugada', :a), ('manha', :b), ('noite', :c), ('virada', :d), ('tarde', :e)"),
              {{":a", QDateTime(QDate(2024, 3, 1), QTime(5, 59, 59, 999))},
               {":b", QDateTime(QDate(2024, 3, 2), QTime(6, 0, 0, 500))},
               {":c", QDateTime(QDate(2024, 3, 3), QTime(22, 0))},
               {":d", QDateTime(QDate(2024, 3, 4), QTime(0, 0))},
               {":e", QDateTime(QDate(2024, 3, 5), QTime(18, 0))}});
    const auto janela = [&](const QString& condition, const QTime& from, const QTime& to) {
        QStringList names;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT nmPessoa FROM tstPessoa WHERE dtCadastro IS NOT NULL AND (%1) "
                                        "ORDER BY dtCadastro")
                             .arg(condition.arg(d.timeOfDay(QStringLiteral("dtCadastro")))),
                         {{":de", from}, {":ate", to}});
        while (q.next())
            names << q.text(QStringLiteral("nmPessoa"));
        return names;
    };
    EXPECT_EQ(janela(QStringLiteral("%1 >= :de OR %1 <= :ate"), QTime(22, 0), QTime(6, 0)),
              (QStringList{QStringLiteral("madrugada"), QStringLiteral("manha"), QStringLiteral("noite"),
                           QStringLiteral("virada")}));
    EXPECT_EQ(janela(QStringLiteral("%1 >= :de AND %1 < :ate"), QTime(6, 0), QTime(18, 0)),
              QStringList{QStringLiteral("manha")});
    db().exec(QStringLiteral("DELETE FROM tstPessoa"));

    // Written out of order: the texts come in the order asked for, on both engines.
    for (const char* nome : {"d", "a", "e", "c", "b"})
        insertPessoa(QString::fromLatin1(nome));
    const QString joined =
        db().scalar(QStringLiteral("SELECT ") +
                    d.stringAgg(QStringLiteral("X.nmPessoa"), QStringLiteral("', '"), QStringLiteral("X.nmPessoa")) +
                    QStringLiteral(" FROM (SELECT nmPessoa FROM tstPessoa ORDER BY nmPessoa) X"))
            .toString();
    EXPECT_EQ(joined, QStringLiteral("a, b, c, d, e"));
    const QString descending =
        db().scalar(
                QStringLiteral("SELECT ") +
                d.stringAgg(QStringLiteral("X.nmPessoa"), QStringLiteral("', '"), QStringLiteral("X.nmPessoa DESC")) +
                QStringLiteral(" FROM (SELECT nmPessoa FROM tstPessoa ORDER BY nmPessoa DESC) X"))
            .toString();
    EXPECT_EQ(descending, QStringLiteral("e, d, c, b, a"));
    // PostgreSQL orders inside the aggregate itself, with no ordered subquery to lean on.
    if (engine() == Engine::Postgres) {
        EXPECT_EQ(
            db().scalar(QStringLiteral("SELECT ") +
                        d.stringAgg(QStringLiteral("nmPessoa"), QStringLiteral("', '"), QStringLiteral("nmPessoa")) +
                        QStringLiteral(" FROM tstPessoa"))
                .toString(),
            QStringLiteral("a, b, c, d, e"));
    }
}

TEST_P(DataLayer, GridModelShowsRowsWithFormats)
{
    insertPessoa(QStringLiteral("a"), {}, {}, QVariant::fromValue(Money::fromCents(150000)));
    SqlGridModel model;
    model.setFormatter(QStringLiteral("vlCredito"), [](const QVariant& v) { return asMoney(v).toString(); });
    model.setSql(db(), QStringLiteral("SELECT nmPessoa, vlCredito FROM tstPessoa WHERE idPessoa IN (:ids)"),
                 {{":ids", QVariant::fromValue(SqlList{1, 2})}});
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("1.500,00"));
    EXPECT_EQ(model.value(0, QStringLiteral("NMPESSOA")).toString(), QStringLiteral("a"));
}

// The names a grid of tstPessoa lists, in its order.
QStringList nomesDaGrade(const SqlGridModel& model)
{
    QStringList r;
    for (int row = 0; row < model.rowCount(); ++row)
        r << model.value(row, QStringLiteral("nmPessoa")).toString();
    return r;
}

// A list run again with the same text reuses its statement: each run shows its own values'
// rows, in one reset of the view, with the headers the screen gave; a table changed since, or a
// list emptied meanwhile, still reads right.
TEST_P(DataLayer, GridModelRunsItsStatementAgain)
{
    insertPessoa(QStringLiteral("a"));
    insertPessoa(QStringLiteral("b"));
    insertPessoa(QStringLiteral("c"));
    const QString sql = QStringLiteral("SELECT * FROM tstPessoa WHERE nmPessoa >= :de ORDER BY nmPessoa");
    SqlGridModel model;
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setSql(db(), sql, {{":de", QStringLiteral("b")}});
    model.setHeaderData(1, Qt::Horizontal, QStringLiteral("Nome"));
    EXPECT_EQ(nomesDaGrade(model), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    model.setSql(db(), sql, {{":de", QStringLiteral("a")}});
    EXPECT_EQ(nomesDaGrade(model), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    model.setSql(db(), sql, {{":de", QStringLiteral("c")}});
    EXPECT_EQ(nomesDaGrade(model), QStringList{QStringLiteral("c")});
    // The table gains a column: PostgreSQL refuses the prepared plan, the list prepares anew.
    db().execScript(QStringLiteral("ALTER TABLE tstPessoa ADD COLUMN dsApelido VARCHAR(20)"));
    model.setSql(db(), sql, {{":de", QStringLiteral("b")}});
    EXPECT_EQ(nomesDaGrade(model), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_GE(model.columnOf(QStringLiteral("dsApelido")), 0);
    // So does a change run as a single statement rather than a script.
    model.setSql(db(), sql, {{":de", QStringLiteral("a")}});
    db().exec(QStringLiteral("ALTER TABLE tstPessoa ADD COLUMN dsOutroApelido VARCHAR(20)"));
    model.setSql(db(), sql, {{":de", QStringLiteral("b")}});
    EXPECT_EQ(nomesDaGrade(model), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_GE(model.columnOf(QStringLiteral("dsOutroApelido")), 0);
    EXPECT_EQ(model.columnCount(), model.columnOf(QStringLiteral("dsOutroApelido")) + 1);
    // A failing run is reported; the next one reads again.
    EXPECT_THROW(model.setSql(db(), QStringLiteral("SELECT nmPessoa FROM tstNaoExiste")), DbError);
    model.setSql(db(), sql, {{":de", QStringLiteral("c")}});
    EXPECT_EQ(nomesDaGrade(model), QStringList{QStringLiteral("c")});
}

// A list's first rows, then the rows of a second statement after them: the view keeps its rows
// (they are inserted, no reset), the formats and the record of a row reach the rows added, and
// the next run, or clear, drops them. A second statement that fails, or reads other columns,
// adds nothing. On PostgreSQL, where the prepared statements can be seen, a statement with values
// is planned for each run's own (a kept generic plan once walked a whole name index for a rare
// name) and the one it replaces is released; a text without values runs its kept statement.
TEST_P(DataLayer, GridModelAddsTheRowsOfASecondStatement)
{
    for (const char* nome : {"a", "b", "c", "d", "e"})
        insertPessoa(QString::fromLatin1(nome), {}, {}, QVariant::fromValue(Money::fromCents(100)));
    const QString primeiras =
        QStringLiteral("SELECT nmPessoa, vlCredito FROM tstPessoa WHERE nmPessoa <= :ate ORDER BY nmPessoa");
    const QString seguintes =
        QStringLiteral("SELECT nmPessoa, vlCredito FROM tstPessoa WHERE nmPessoa > :depois ORDER BY nmPessoa");
    SqlGridModel model;
    model.setFormatter(QStringLiteral("vlCredito"), [](const QVariant& v) { return asMoney(v).toString(); });
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inseridas(&model, &QAbstractItemModel::rowsInserted);
    model.setSql(db(), primeiras, {{":ate", QStringLiteral("b")}});
    EXPECT_EQ(model.appendSql(db(), seguintes, {{":depois", QStringLiteral("b")}}), 3);
    EXPECT_EQ(nomesDaGrade(model), (QStringList{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(resets.count(), 1);
    ASSERT_EQ(inseridas.count(), 1);
    EXPECT_EQ(inseridas[0][1].toInt(), 2);
    EXPECT_EQ(inseridas[0][2].toInt(), 4);
    EXPECT_EQ(model.data(model.index(4, 1)).toString(), QStringLiteral("1,00"));
    EXPECT_EQ(model.data(model.index(4, 1), Qt::EditRole).toLongLong(), 100);
    EXPECT_EQ(model.record(3).value(QStringLiteral("nmPessoa")).toString(), QStringLiteral("d"));
    EXPECT_FALSE(model.data(model.index(5, 0)).isValid());
    // Nothing after the last row: nothing added.
    EXPECT_EQ(model.appendSql(db(), seguintes, {{":depois", QStringLiteral("e")}}), 0);
    EXPECT_EQ(model.rowCount(), 5);

    EXPECT_THROW(model.appendSql(db(), QStringLiteral("SELECT nmPessoa FROM tstPessoa")), DbError);
    EXPECT_THROW(model.appendSql(db(), QStringLiteral("SELECT nmPessoa, vlCredito FROM tstNaoExiste")), DbError);
    EXPECT_EQ(nomesDaGrade(model), (QStringList{"a", "b", "c", "d", "e"}));

    model.setSql(db(), primeiras, {{":ate", QStringLiteral("c")}});
    EXPECT_EQ(nomesDaGrade(model), (QStringList{"a", "b", "c"}));
    model.appendSql(db(), seguintes, {{":depois", QStringLiteral("d")}});
    EXPECT_EQ(nomesDaGrade(model), (QStringList{"a", "b", "c", "e"}));
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);

    if (db().engine() != Engine::Postgres)
        return;
    // The driver's statements whose text holds `marca`, by name, and the generic plans they ran.
    struct Preparadas {
        QStringList nomes;
        qlonglong planosGenericos = 0;
    };
    const auto preparadas = [this](const QString& marca) {
        Preparadas r;
        Query q(db(),
                QStringLiteral("SELECT name, generic_plans FROM pg_prepared_statements "
                               "WHERE strpos(statement, :marca) > 0 ORDER BY name"),
                {{":marca", marca}});
        while (q.next()) {
            r.nomes << q.text(QStringLiteral("name"));
            r.planosGenericos += q.value(QStringLiteral("generic_plans")).toLongLong();
        }
        return r;
    };
    // More runs than PostgreSQL plans for their values before it may keep one plan for all.
    for (int vez = 0; vez < 8; ++vez) {
        model.setSql(db(), primeiras, {{":ate", QStringLiteral("b")}});
        model.appendSql(db(), seguintes, {{":depois", QStringLiteral("b")}});
        EXPECT_EQ(nomesDaGrade(model), (QStringList{"a", "b", "c", "d", "e"}));
    }
    const Preparadas comValores = preparadas(QStringLiteral("FROM tstPessoa WHERE nmPessoa"));
    EXPECT_EQ(comValores.nomes.size(), 2);
    EXPECT_EQ(comValores.planosGenericos, 0);
    const QString semValores = QStringLiteral("SELECT nmPessoa, vlCredito FROM tstPessoa ORDER BY vlCredito, nmPessoa");
    model.setSql(db(), semValores);
    const QStringList antes = preparadas(QStringLiteral("ORDER BY vlCredito, nmPessoa")).nomes;
    EXPECT_EQ(antes.size(), 1);
    model.setSql(db(), semValores);
    EXPECT_EQ(nomesDaGrade(model), (QStringList{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(preparadas(QStringLiteral("ORDER BY vlCredito, nmPessoa")).nomes, antes);
}

// A statement run with the plan the connection keeps for every value reads each run's own rows
// on both engines. On PostgreSQL it is planned once, at its first run, and never for a run's
// values; the same text run for its values is planned for them; and the session keeps planning
// Generic after it (the next such statement sets nothing), also after such a statement failed
// outside a transaction, while in a transaction the failure's rollback gives the session its own
// mode back.
TEST_P(DataLayer, AStatementWithAKeptPlanReadsEachRunsRowsAndLeavesTheSessionPlanningSo)
{
    for (const char* nome : {"a", "b", "c", "d", "e"})
        insertPessoa(QString::fromLatin1(nome));
    const QString sql = QStringLiteral("SELECT nmPessoa FROM tstPessoa WHERE nmPessoa >= :desde ORDER BY nmPessoa");
    const auto nomes = [&](const QString& desde, Connection::Plan plano) {
        QStringList r;
        Query q(db(), sql, {{":desde", desde}}, plano);
        while (q.next())
            r << q.text(QStringLiteral("nmPessoa"));
        return r;
    };
    const struct {
        const char* desde;
        QStringList nomes;
    } casos[] = {{"d", {"d", "e"}}, {"a", {"a", "b", "c", "d", "e"}}, {"f", {}}, {"c", {"c", "d", "e"}}};
    for (const auto& caso : casos)
        EXPECT_EQ(nomes(QString::fromLatin1(caso.desde), Connection::Plan::Generic), caso.nomes) << caso.desde;
    EXPECT_EQ(nomes(QStringLiteral("e"), Connection::Plan::ForValues), QStringList{QStringLiteral("e")});
    if (engine() != Engine::Postgres)
        return;
    EXPECT_EQ(planosPreparados(QStringLiteral("WHERE nmPessoa >= $1")), std::pair(4LL, 1LL));
    const auto modo = [&] {
        return db().scalar(QStringLiteral("SELECT current_setting('plan_cache_mode')")).toString();
    };
    // The last statement ran for its values.
    EXPECT_EQ(modo(), kModoDaSessao);
    EXPECT_EQ(nomes(QStringLiteral("c"), Connection::Plan::Generic), (QStringList{"c", "d", "e"}));
    EXPECT_EQ(modo(), QStringLiteral("force_generic_plan"));
    // A run that fails (a value the statement cannot divide by) leaves the mode it ran with.
    const QString falha = QStringLiteral("SELECT nmPessoa FROM tstPessoa WHERE idPessoa / :zero > 0");
    EXPECT_THROW(Query(db(), falha, {{":zero", 0}}), DbError);
    EXPECT_EQ(modo(), kModoDaSessao);
    EXPECT_THROW(Query(db(), falha, {{":zero", 0}}, Connection::Plan::Generic), DbError);
    EXPECT_EQ(modo(), QStringLiteral("force_generic_plan"));
    EXPECT_EQ(nomes(QStringLiteral("e"), Connection::Plan::ForValues), QStringList{QStringLiteral("e")});
    {
        Transaction tx(db());
        EXPECT_THROW(Query(db(), falha, {{":zero", 0}}, Connection::Plan::Generic), DbError);
    }
    EXPECT_EQ(modo(), kModoDaSessao);
    EXPECT_EQ(nomes(QStringLiteral("d"), Connection::Plan::Generic), (QStringList{"d", "e"}));
}

// Each statement runs under the plan mode it asks for, whatever ran before it and however that
// ended: the connection sets the session's mode only when it is not the one a run needs, and a
// rollback that undid a mode set in its transaction (or its savepoint) is not taken for the mode
// the session holds. Statements planned Generic one after another set it once.
TEST_P(DataLayer, EachStatementRunsUnderThePlanModeItAsksForWhateverRanBefore)
{
    if (engine() != Engine::Postgres)
        GTEST_SKIP() << "SQLite has no plan modes";
    insertPessoa(QStringLiteral("a"));
    const QString sonda =
        QStringLiteral("SELECT current_setting('plan_cache_mode') AS modo WHERE CAST(:um AS INTEGER) = 1");
    const auto rodaCom = [&](Connection::Plan plano) {
        Query q(db(), sonda, {{":um", 1}}, plano);
        return q.next() ? q.text(QStringLiteral("modo")) : QString();
    };
    const auto sessao = [&] {
        return db().scalar(QStringLiteral("SELECT current_setting('plan_cache_mode')")).toString();
    };
    const QString falha = QStringLiteral("SELECT nmPessoa FROM tstPessoa WHERE idPessoa / :zero > 0");
    const auto generica = [&] { rodaCom(Connection::Plan::Generic); };
    const auto falhaGenerica = [&] {
        EXPECT_THROW(Query(db(), falha, {{":zero", 0}}, Connection::Plan::Generic), DbError);
    };
    const struct {
        const char* antes;
        std::function<void()> roda;
    } casos[] = {
        {"nothing", [] {}},
        {"a statement planned Generic", generica},
        {"one planned Generic that failed", falhaGenerica},
        {"one planned for its values", [&] { rodaCom(Connection::Plan::ForValues); }},
        {"one planned Generic in a transaction committed",
         [&] {
             Transaction tx(db());
             generica();
             tx.commit();
         }},
        {"one planned Generic in a transaction rolled back",
         [&] {
             Transaction tx(db());
             generica();
         }},
        {"one planned Generic that failed in a transaction",
         [&] {
             Transaction tx(db());
             falhaGenerica();
         }},
        {"one planned Generic in a savepoint rolled back, its transaction committed",
         [&] {
             Transaction tx(db());
             {
                 Transaction ponto(db());
                 generica();
             }
             tx.commit();
         }},
        {"one planned for its values in a savepoint rolled back after one planned Generic",
         [&] {
             Transaction tx(db());
             generica();
             {
                 Transaction ponto(db());
                 rodaCom(Connection::Plan::ForValues);
             }
             EXPECT_EQ(rodaCom(Connection::Plan::Generic), QStringLiteral("force_generic_plan"));
             tx.commit();
         }},
        {"a scope of kept plans",
         [&] {
             const Connection::GenericPlans escopo(db());
             generica();
         }},
    };
    using P = Connection::Plan;
    const std::vector<std::vector<P>> ordens{
        {P::ForValues, P::Generic, P::ForValues}, {P::Generic, P::ForValues, P::Generic}, {P::Generic, P::Generic}};
    for (const auto& caso : casos) {
        for (const auto& ordem : ordens) {
            caso.roda();
            for (const P plano : ordem)
                EXPECT_EQ(rodaCom(plano), plano == P::Generic ? QStringLiteral("force_generic_plan") : kModoDaSessao)
                    << "after " << caso.antes;
        }
    }
    // Run one after another, statements planned Generic leave the session so: the next sets nothing.
    rodaCom(P::Generic);
    EXPECT_EQ(sessao(), QStringLiteral("force_generic_plan"));
    rodaCom(P::ForValues);
    EXPECT_EQ(sessao(), kModoDaSessao);
}

// A scope of kept plans: its statements planned Generic read each run's own rows on both engines.
// On PostgreSQL the session plans them once (no SET of their own) while it lasts, a statement run
// for its values meanwhile still gets a plan for them, a nested scope leaves the outer one as it
// was, and its end leaves the session as it was, also after a statement in it failed, outside a
// transaction and inside one.
TEST_P(DataLayer, AScopeOfKeptPlansPlansItsStatementsOnceAndTheOthersForTheirValues)
{
    for (const char* nome : {"a", "b", "c", "d", "e"})
        insertPessoa(QString::fromLatin1(nome));
    const QString sql = QStringLiteral("SELECT nmPessoa FROM tstPessoa WHERE :desde <= nmPessoa ORDER BY nmPessoa");
    const QString outra = QStringLiteral("SELECT nmPessoa FROM tstPessoa WHERE :ate >= nmPessoa ORDER BY nmPessoa");
    const auto nomes = [&](const QString& texto, const QString& valor, Connection::Plan plano) {
        QStringList r;
        Query q(db(), texto, {{texto == sql ? ":desde" : ":ate", valor}}, plano);
        while (q.next())
            r << q.text(QStringLiteral("nmPessoa"));
        return r;
    };
    const bool pg = engine() == Engine::Postgres;
    const auto modo = [&] {
        return pg ? db().scalar(QStringLiteral("SELECT current_setting('plan_cache_mode')")).toString() : kModoDaSessao;
    };
    {
        const Connection::GenericPlans escopo(db());
        EXPECT_EQ(modo(), pg ? QStringLiteral("force_generic_plan") : kModoDaSessao);
        EXPECT_EQ(nomes(sql, QStringLiteral("d"), Connection::Plan::Generic), (QStringList{"d", "e"}));
        EXPECT_EQ(nomes(outra, QStringLiteral("b"), Connection::Plan::ForValues), (QStringList{"a", "b"}));
        EXPECT_EQ(modo(), pg ? QStringLiteral("force_generic_plan") : kModoDaSessao);
        {
            const Connection::GenericPlans dentro(db());
            EXPECT_EQ(nomes(sql, QStringLiteral("f"), Connection::Plan::Generic), QStringList{});
        }
        EXPECT_EQ(modo(), pg ? QStringLiteral("force_generic_plan") : kModoDaSessao);
        EXPECT_EQ(nomes(sql, QStringLiteral("a"), Connection::Plan::Generic), (QStringList{"a", "b", "c", "d", "e"}));
        EXPECT_EQ(nomes(outra, QStringLiteral("c"), Connection::Plan::ForValues), (QStringList{"a", "b", "c"}));
    }
    EXPECT_EQ(modo(), kModoDaSessao);
    if (!pg)
        return;
    EXPECT_EQ(planosPreparados(QStringLiteral("WHERE $1 <= nmPessoa")), std::pair(3LL, 0LL));
    EXPECT_EQ(planosPreparados(QStringLiteral("WHERE $1 >= nmPessoa")), std::pair(0LL, 2LL));
    // A run that fails (a value PostgreSQL cannot divide by) in the scope leaves the session's
    // own mode after it.
    const QString falha = QStringLiteral("SELECT nmPessoa FROM tstPessoa WHERE idPessoa / :zero > 0");
    {
        const Connection::GenericPlans escopo(db());
        EXPECT_THROW(Query(db(), falha, {{":zero", 0}}, Connection::Plan::Generic), DbError);
        EXPECT_THROW(Query(db(), falha, {{":zero", 0}}), DbError);
    }
    EXPECT_EQ(modo(), kModoDaSessao);
    {
        Transaction tx(db());
        const Connection::GenericPlans escopo(db());
        EXPECT_THROW(Query(db(), falha, {{":zero", 0}}, Connection::Plan::Generic), DbError);
    }
    EXPECT_EQ(modo(), kModoDaSessao);
    EXPECT_EQ(nomes(sql, QStringLiteral("e"), Connection::Plan::ForValues), QStringList{QStringLiteral("e")});
}

// Kept statements run for their values are planned for them at every run, however often they run:
// left to itself, PostgreSQL may settle after five runs on one plan for any value, and such a plan
// of a text search or of a range read a whole index for a rare text. A text search and a range
// run more than that, alone, after a statement planned Generic, in a scope of kept plans and in a
// transaction, read each run's own rows on both engines; on PostgreSQL every run of each is
// planned for its values, and the statement planned Generic keeps its one plan.
TEST_P(DataLayer, StatementsRunForTheirValuesArePlannedForThemAtEveryRun)
{
    for (const char* nome : {"ana", "bia", "caio", "davi", "edu"})
        insertPessoa(QString::fromLatin1(nome));
    const QString porTexto =
        QStringLiteral("SELECT nmPessoa FROM tstPessoa WHERE nmPessoa LIKE :como ORDER BY nmPessoa");
    const QString porFaixa =
        QStringLiteral("SELECT nmPessoa FROM tstPessoa WHERE nmPessoa BETWEEN :de AND :ate ORDER BY nmPessoa");
    const QString porChave = QStringLiteral("SELECT nmPessoa FROM tstPessoa WHERE idPessoa = :id");
    const auto nomes = [&](const QString& sql, const SqlParams& params) {
        QStringList r;
        Query q(db(), sql, params);
        while (q.next())
            r << q.text(QStringLiteral("nmPessoa"));
        return r;
    };
    enum class Onde { Sozinha, AposGenerica, NumEscopo, NaTransacao };
    const struct {
        const char* como;
        const char* de;
        const char* ate;
        Onde onde;
        QStringList doTexto;
        QStringList daFaixa;
    } casos[] = {
        {"%a%", "b", "d", Onde::Sozinha, {"ana", "bia", "caio", "davi"}, {"bia", "caio"}},
        {"%i%", "a", "z", Onde::Sozinha, {"bia", "caio", "davi"}, {"ana", "bia", "caio", "davi", "edu"}},
        {"%u", "c", "caiz", Onde::AposGenerica, {"edu"}, {"caio"}},
        {"%x%", "e", "f", Onde::NumEscopo, {}, {"edu"}},
        {"a%", "f", "z", Onde::NaTransacao, {"ana"}, {}},
        {"%d%", "ana", "bia", Onde::AposGenerica, {"davi", "edu"}, {"ana", "bia"}},
        {"%o", "d", "e", Onde::NumEscopo, {"caio"}, {"davi"}},
        {"%", "a", "b", Onde::Sozinha, {"ana", "bia", "caio", "davi", "edu"}, {"ana"}},
    };
    const qlonglong primeira = db().scalar(QStringLiteral("SELECT MIN(idPessoa) FROM tstPessoa")).toLongLong();
    qlonglong genericas = 0;
    for (const auto& caso : casos) {
        const auto le = [&] {
            EXPECT_EQ(nomes(porTexto, {{":como", QString::fromLatin1(caso.como)}}), caso.doTexto) << caso.como;
            EXPECT_EQ(nomes(porFaixa, {{":de", QString::fromLatin1(caso.de)}, {":ate", QString::fromLatin1(caso.ate)}}),
                      caso.daFaixa)
                << caso.de << ".." << caso.ate;
        };
        switch (caso.onde) {
        case Onde::Sozinha:
            le();
            break;
        case Onde::AposGenerica: {
            Query q(db(), porChave, {{":id", primeira}}, Connection::Plan::Generic);
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.text(QStringLiteral("nmPessoa")), QStringLiteral("ana"));
            ++genericas;
            le();
            break;
        }
        case Onde::NumEscopo: {
            const Connection::GenericPlans escopo(db());
            le();
            break;
        }
        case Onde::NaTransacao: {
            Transaction tx(db());
            le();
            tx.commit();
            break;
        }
        }
    }
    if (engine() != Engine::Postgres)
        return;
    const auto vezes = static_cast<qlonglong>(std::size(casos));
    EXPECT_EQ(planosPreparados(QStringLiteral("WHERE nmPessoa LIKE $1 ORDER BY")), std::pair(0LL, vezes));
    EXPECT_EQ(planosPreparados(QStringLiteral("WHERE nmPessoa BETWEEN $1 AND $2")), std::pair(0LL, vezes));
    EXPECT_EQ(planosPreparados(QStringLiteral("SELECT nmPessoa FROM tstPessoa WHERE idPessoa = $1")),
              std::pair(genericas, 0LL));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT current_setting('plan_cache_mode')")).toString(), kModoDaSessao);
}

// Rows shown again with the same columns keep the captions set on them, without telling the
// views of any caption but through the reset (a grid lays its header out at each caption set);
// rows with other columns show their own field names, as rows shown first do.
TEST_P(DataLayer, RowsShownAgainWithTheSameColumnsKeepTheirCaptions)
{
    const auto linhas = [](const QStringList& colunas, const QVariantList& linha,
                           QMetaType::Type tipoDoNome = QMetaType::QString) {
        ReadRows r;
        for (const QString& coluna : colunas)
            r.columns.append(
                QSqlField(coluna, QMetaType(coluna == QStringLiteral("nmPessoa") ? tipoDoNome : QMetaType::QString)));
        r.rows << linha;
        return r;
    };
    const auto titulos = [](const SqlGridModel& model) {
        QStringList r;
        for (int i = 0; i < model.columnCount(); ++i)
            r << model.headerData(i, Qt::Horizontal).toString();
        return r;
    };
    const QStringList colunas{QStringLiteral("idPessoa"), QStringLiteral("nmPessoa")};
    // Only rows under the very same columns leave the columns' version where it was; under the
    // same names with another type the captions stay all the same.
    const struct {
        const char* quando;
        QStringList depois;
        QStringList titulos;
        QMetaType::Type tipoDoNome = QMetaType::QString;
    } casos[] = {
        {"the same columns", colunas, {QStringLiteral("idPessoa"), QStringLiteral("Nome")}},
        {"the same names, one of another type",
         colunas,
         {QStringLiteral("idPessoa"), QStringLiteral("Nome")},
         QMetaType::QByteArray},
        {"another column", {QStringLiteral("idPessoa"), QStringLiteral("nmOutra")}, {"idPessoa", "nmOutra"}},
        {"one column more",
         colunas + QStringList{QStringLiteral("dtCadastro")},
         {"idPessoa", "nmPessoa", "dtCadastro"}},
        {"the columns in another order",
         {QStringLiteral("nmPessoa"), QStringLiteral("idPessoa")},
         {"nmPessoa", "idPessoa"}},
    };
    // Asked to put as many rows in place, only rows under the very same columns are put so.
    for (const auto como : {SqlGridModel::Shown::InOneReset, SqlGridModel::Shown::InPlaceWhenAsMany})
        for (const auto& caso : casos) {
            const bool noLugar = como == SqlGridModel::Shown::InPlaceWhenAsMany && caso.depois == colunas &&
                                 caso.tipoDoNome == QMetaType::QString;
            SCOPED_TRACE(noLugar ? "in place" : "in one reset");
            SqlGridModel model;
            model.showRows(linhas(colunas, {1, QStringLiteral("Ana")}));
            EXPECT_EQ(titulos(model), colunas) << caso.quando;
            model.setHeaderData(1, Qt::Horizontal, QStringLiteral("Nome"));
            EXPECT_EQ(titulos(model), (QStringList{QStringLiteral("idPessoa"), QStringLiteral("Nome")})) << caso.quando;
            QSignalSpy avisos(&model, &QAbstractItemModel::headerDataChanged);
            QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
            const quint64 colunasAntes = model.columnsVersion();
            QVariantList linha{2, QStringLiteral("Bia")};
            while (linha.size() < caso.depois.size())
                linha << QStringLiteral("x");
            model.showRows(linhas(caso.depois, linha, caso.tipoDoNome), como);
            EXPECT_EQ(titulos(model), caso.titulos) << caso.quando;
            EXPECT_EQ(model.columnsVersion() == colunasAntes,
                      caso.depois == colunas && caso.tipoDoNome == QMetaType::QString)
                << caso.quando;
            if (caso.tipoDoNome != QMetaType::QString) {
                EXPECT_EQ(model.record().field(1).metaType().id(), caso.tipoDoNome) << caso.quando;
            }
            EXPECT_EQ(avisos.count(), 0) << caso.quando;
            EXPECT_EQ(resets.count(), noLugar ? 0 : 1) << caso.quando;
            EXPECT_EQ(model.rowCount(), 1) << caso.quando;
            EXPECT_EQ(model.data(model.index(0, 0)), linha.first()) << caso.quando;
        }
}

// Rows shown again under the columns shown (by rows given before, or by a statement's): one
// reset, or when asked for and as many as shown under the same columns given before, one change of
// every cell in place; the captions kept without a notice, each column's format still on it, the
// rows and their fields by name those given last, and a second statement's rows added after them.
TEST_P(DataLayer, RowsShownAgainUnderTheSameColumnsReplaceTheRowsShown)
{
    const int idAna = insertPessoa(QStringLiteral("ana"));
    const QString colunasDaConsulta = QStringLiteral("SELECT idPessoa, nmPessoa FROM tstPessoa");
    // The columns as the engine names them, as rows read by a statement carry them.
    const QSqlRecord colunas = Query(db(), colunasDaConsulta + QStringLiteral(" WHERE 1 = 0")).record();
    // As a statement's record standing on its first row, the columns may carry that row's values:
    // they are the same columns all the same, and the model's columns keep no value.
    const auto linhas = [&](const QList<int>& ids) {
        ReadRows r{colunas, {}};
        for (const int id : ids)
            r.rows << QVariantList{id, QStringLiteral("nome %1").arg(id)};
        if (!ids.isEmpty()) {
            r.columns.setValue(0, ids.first());
            r.columns.setValue(1, QStringLiteral("nome %1").arg(ids.first()));
        }
        return r;
    };
    // clang-format off
    const struct {
        const char* quando;
        bool antesUmaConsulta;
        QList<int> antes;
        QList<int> depois;
    } casos[] = {
        {"fewer rows",               false, {1, 2, 3}, {4}},
        {"more rows",                false, {1},       {4, 5, 6}},
        {"as many rows",             false, {1, 2},    {4, 5}},
        {"no row after some",        false, {1, 2},    {}},
        {"rows after none",          false, {},        {4, 5}},
        {"no row after none",        false, {},        {}},
        {"after a statement's rows", true,  {},        {4, 5}},
    };
    // clang-format on
    for (const auto como : {SqlGridModel::Shown::InOneReset, SqlGridModel::Shown::InPlaceWhenAsMany})
        for (const auto& caso : casos) {
            const bool noLugar = como == SqlGridModel::Shown::InPlaceWhenAsMany && !caso.antesUmaConsulta &&
                                 !caso.antes.isEmpty() && caso.antes.size() == caso.depois.size();
            SCOPED_TRACE(std::string(caso.quando) + (noLugar ? ", in place" : ", in one reset"));
            SqlGridModel model;
            model.setFormatter(QStringLiteral("nmPessoa"), [](const QVariant& v) { return v.toString().toUpper(); });
            if (caso.antesUmaConsulta)
                model.setSql(db(), colunasDaConsulta);
            else
                model.showRows(linhas(caso.antes));
            model.setHeaderData(1, Qt::Horizontal, QStringLiteral("Nome"));
            const quint64 formatos = model.formatsVersion();
            const quint64 colunasAntes = model.columnsVersion();
            QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
            QSignalSpy avisos(&model, &QAbstractItemModel::headerDataChanged);
            QSignalSpy mudancas(&model, &QAbstractItemModel::dataChanged);
            QSignalSpy linhasMudadas(&model, &QAbstractItemModel::rowsInserted);
            model.showRows(linhas(caso.depois), como);
            EXPECT_EQ(resets.count(), noLugar ? 0 : 1);
            EXPECT_EQ(linhasMudadas.count(), 0);
            if (noLugar) {
                ASSERT_EQ(mudancas.count(), 1);
                EXPECT_EQ(mudancas.first().at(0).value<QModelIndex>(), model.index(0, 0));
                EXPECT_EQ(mudancas.first().at(1).value<QModelIndex>(),
                          model.index(model.rowCount() - 1, model.columnCount() - 1));
            } else {
                EXPECT_EQ(mudancas.count(), 0);
            }
            EXPECT_EQ(avisos.count(), 0);
            // After a statement's rows the columns are set anew (its captions kept all the same).
            EXPECT_EQ(model.columnsVersion() == colunasAntes, !caso.antesUmaConsulta);
            for (int coluna = 0; coluna < model.record().count(); ++coluna)
                EXPECT_TRUE(model.record().isNull(coluna)) << coluna;
            EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString().toLower(), QStringLiteral("idpessoa"));
            EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
            EXPECT_EQ(model.formatsVersion(), formatos);
            ASSERT_EQ(model.rowCount(), caso.depois.size());
            for (int linha = 0; linha < model.rowCount(); ++linha) {
                const int id = caso.depois.at(linha);
                EXPECT_EQ(model.value(linha, QStringLiteral("idPessoa")).toInt(), id);
                EXPECT_EQ(model.data(model.index(linha, 1)).toString(), QStringLiteral("NOME %1").arg(id));
                EXPECT_EQ(model.data(model.index(linha, 1), Qt::EditRole).toString(),
                          QStringLiteral("nome %1").arg(id));
            }
            const quint64 antesDoAcrescimo = model.columnsVersion();
            EXPECT_EQ(
                model.appendSql(db(), colunasDaConsulta + QStringLiteral(" WHERE idPessoa = :id"), {{":id", idAna}}),
                1);
            ASSERT_EQ(model.rowCount(), caso.depois.size() + 1);
            EXPECT_EQ(model.value(model.rowCount() - 1, QStringLiteral("nmPessoa")).toString(), QStringLiteral("ana"));
            EXPECT_EQ(model.data(model.index(model.rowCount() - 1, 1)).toString(), QStringLiteral("ANA"));

            // Rows added keep the columns; a statement run, or the model cleared, sets them anew.
            EXPECT_EQ(model.columnsVersion(), antesDoAcrescimo);
            model.setSql(db(), colunasDaConsulta);
            EXPECT_NE(model.columnsVersion(), antesDoAcrescimo);
            const quint64 daConsulta = model.columnsVersion();
            model.clear();
            EXPECT_NE(model.columnsVersion(), daConsulta);
        }
}

// The statement a list shows, planned Generic: each run shows its own rows on both engines; on
// PostgreSQL the list keeps it prepared from one run to the next (no statement prepared again),
// planned once, and the session plans its other statements for their values afterwards.
TEST_P(DataLayer, GridModelKeepsTheStatementItShowsPlannedOnceFromOneRunToTheNext)
{
    for (const char* nome : {"a", "b", "c", "d", "e"})
        insertPessoa(QString::fromLatin1(nome));
    const QString ate =
        QStringLiteral("SELECT nmPessoa, vlCredito FROM tstPessoa WHERE nmPessoa <= :ate ORDER BY nmPessoa");
    SqlGridModel model;
    const auto preparadas = [this] {
        Query q(db(), QStringLiteral("SELECT generic_plans, custom_plans FROM pg_prepared_statements "
                                     "WHERE strpos(statement, 'WHERE nmPessoa <= $1') > 0"));
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1/%2").arg(q.text(QStringLiteral("generic_plans")),
                                             q.text(QStringLiteral("custom_plans")));
        return r;
    };
    const struct {
        const char* ate;
        QStringList nomes;
    } casos[] = {{"b", {"a", "b"}}, {"d", {"a", "b", "c", "d"}}, {"0", {}}, {"e", {"a", "b", "c", "d", "e"}}};
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        model.setSql(db(), ate, {{":ate", QString::fromLatin1(casos[i].ate)}}, Connection::Plan::Generic);
        EXPECT_EQ(nomesDaGrade(model), casos[i].nomes) << casos[i].ate;
        if (engine() == Engine::Postgres) {
            EXPECT_EQ(preparadas(), QStringList{QStringLiteral("%1/0").arg(i + 1)}) << casos[i].ate;
        }
    }
    if (engine() == Engine::Postgres) {
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT current_setting('plan_cache_mode')")).toString(), kModoDaSessao);
    }
}

// The second statement of a list planned Generic: each run adds its own rows on both engines; on
// PostgreSQL the list keeps it prepared from one run to the next (no statement prepared again),
// planned once, and the session plans its other statements for their values afterwards.
TEST_P(DataLayer, GridModelKeepsASecondStatementPlannedOnceFromOneRunToTheNext)
{
    for (const char* nome : {"a", "b", "c", "d", "e"})
        insertPessoa(QString::fromLatin1(nome));
    const QString primeiras =
        QStringLiteral("SELECT nmPessoa, vlCredito FROM tstPessoa WHERE nmPessoa <= :ate ORDER BY nmPessoa");
    const QString seguintes =
        QStringLiteral("SELECT nmPessoa, vlCredito FROM tstPessoa WHERE :depois < nmPessoa ORDER BY nmPessoa");
    SqlGridModel model;
    const auto preparada = [this] {
        Query q(db(), QStringLiteral("SELECT name, generic_plans, custom_plans FROM pg_prepared_statements "
                                     "WHERE strpos(statement, 'WHERE $1 < nmPessoa') > 0"));
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1 %2/%3")
                     .arg(q.text(QStringLiteral("name")), q.text(QStringLiteral("generic_plans")),
                          q.text(QStringLiteral("custom_plans")));
        return r;
    };
    QString nome;
    const struct {
        const char* ate;
        const char* depois;
        QStringList nomes;
    } casos[] = {{"b", "b", {"a", "b", "c", "d", "e"}},
                 {"a", "c", {"a", "d", "e"}},
                 {"c", "e", {"a", "b", "c"}},
                 {"a", "a", {"a", "b", "c", "d", "e"}}};
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        model.setSql(db(), primeiras, {{":ate", QString::fromLatin1(casos[i].ate)}});
        model.appendSql(db(), seguintes, {{":depois", QString::fromLatin1(casos[i].depois)}},
                        Connection::Plan::Generic);
        EXPECT_EQ(nomesDaGrade(model), casos[i].nomes) << casos[i].depois;
        if (engine() != Engine::Postgres)
            continue;
        const QStringList p = preparada();
        ASSERT_EQ(p.size(), 1);
        if (i == 0)
            nome = p.first().section(u' ', 0, 0);
        EXPECT_EQ(p.first(), QStringLiteral("%1 %2/0").arg(nome).arg(i + 1));
    }
    if (engine() == Engine::Postgres) {
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT current_setting('plan_cache_mode')")).toString(), kModoDaSessao);
    }
}

// A statement the connection keeps for its text, and the sizes of a table's text columns, follow
// a column added by a single statement: the next read has it, and a write too long for it is
// refused in the program's words on both engines.
TEST_P(DataLayer, KeptStatementsAndTextSizesFollowAColumnAddedByOneStatement)
{
    const int id = insertPessoa(QStringLiteral("a"));
    const QString sql = QStringLiteral("SELECT * FROM tstPessoa WHERE idPessoa = :id");
    const int antes = Query(db(), sql, {{":id", id}}).columnCount();
    const QString grava = QStringLiteral("UPDATE tstPessoa SET nmPessoa = :nm WHERE idPessoa = :id");
    db().exec(grava, {{":nm", QStringLiteral("b")}, {":id", id}});
    db().exec(QStringLiteral("ALTER TABLE tstPessoa ADD COLUMN dsApelido VARCHAR(5)"));
    Query q(db(), sql, {{":id", id}});
    EXPECT_EQ(q.columnCount(), antes + 1);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("nmPessoa")), QStringLiteral("b"));
    EXPECT_TRUE(q.value(QStringLiteral("dsApelido")).isNull());
    try {
        db().exec(QStringLiteral("UPDATE tstPessoa SET dsApelido = :ap WHERE idPessoa = :id"),
                  {{":ap", QStringLiteral("longo demais")}, {":id", id}});
        ADD_FAILURE() << "a text longer than its column was written";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("no máximo 5 caracteres"))) << e.text().toStdString();
    }
}

// Another station's program changes a table a list here reads (its update applied while this
// one runs): the list's next run has the new column, in the main catalog and in another one.
class DataLayerOnDisk : public DataLayer {
protected:
    test::TestDatabase::Sqlite sqliteStorage() const override { return test::TestDatabase::Sqlite::OnDisk; }

    // Two rows in a main-file table and two in a catalog's, and another station's connection
    // opened on the same database.
    void duasLinhasEmCadaArquivo(Connection& outra)
    {
        insertPessoa(QStringLiteral("a"));
        insertPessoa(QStringLiteral("b"));
        db().exec(QStringLiteral("INSERT INTO dbFolha.tstFuncionario (idFuncionario, nmFuncionario) VALUES (1, 'f'), "
                                 "(2, 'g')"));
        outra.open(testDatabase().settings());
    }

    // A statement run by the other station's program.
    static void outroPrograma(Connection& outra, const char* sql)
    {
        QSqlQuery q(outra.database());
        ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << sql << ": " << errorText(q).toStdString();
    }
};

TEST_P(DataLayerOnDisk, GridModelFollowsAnotherConnectionsSchemaChange)
{
    Connection outra(QStringLiteral("exq_outra_estacao"));
    duasLinhasEmCadaArquivo(outra);
    const struct {
        const char* sql;
        const char* alteracao;
    } casos[] = {
        {"SELECT * FROM tstPessoa WHERE nmPessoa >= :de ORDER BY nmPessoa",
         "ALTER TABLE tstPessoa ADD COLUMN dsDaOutra VARCHAR(20)"},
        {"SELECT * FROM dbFolha.tstFuncionario WHERE nmFuncionario >= :de ORDER BY nmFuncionario",
         "ALTER TABLE dbFolha.tstFuncionario ADD COLUMN dsDaOutra VARCHAR(20)"},
    };
    for (const auto& caso : casos) {
        const QString sql = QString::fromLatin1(caso.sql);
        SqlGridModel model;
        model.setSql(db(), sql, {{":de", QStringLiteral("a")}});
        model.setSql(db(), sql, {{":de", QStringLiteral("a")}});
        const int colunas = model.columnCount();
        outra.execScript(QString::fromLatin1(caso.alteracao));
        model.setSql(db(), sql, {{":de", QStringLiteral("a")}});
        EXPECT_EQ(model.rowCount(), 2) << caso.sql;
        EXPECT_EQ(model.columnCount(), colunas + 1) << caso.sql;
        EXPECT_EQ(model.columnOf(QStringLiteral("dsDaOutra")), colunas) << caso.sql;
        EXPECT_TRUE(model.value(1, QStringLiteral("dsDaOutra")).isNull()) << caso.sql;
    }
    outra.close();
}

// A list that names its columns, read again after another program's changes to its tables (a
// column added or renamed beside those it reads, in the main file and in a catalog, a row added):
// each run reads its own columns, every row under the right names.
TEST_P(DataLayerOnDisk, GridModelOfNamedColumnsReadsOnAfterAnotherProgramsSchemaChange)
{
    Connection outra(QStringLiteral("exq_outro_programa_colunas"));
    duasLinhasEmCadaArquivo(outra);
    const struct {
        const char* sql;
        const char* alteracao;
        const char* linha;
        QStringList nomes;
    } casos[] = {
        {"SELECT nmPessoa, idPessoa FROM tstPessoa WHERE nmPessoa >= :de ORDER BY nmPessoa",
         "ALTER TABLE tstPessoa ADD COLUMN dsDaOutra VARCHAR(20)",
         "INSERT INTO tstPessoa (nmPessoa) VALUES ('c')",
         {"a", "b", "c"}},
        {"SELECT nmPessoa, idPessoa FROM tstPessoa WHERE nmPessoa >= :de ORDER BY nmPessoa",
         "ALTER TABLE tstPessoa RENAME COLUMN dtNascimento TO dtNasceu",
         "INSERT INTO tstPessoa (nmPessoa) VALUES ('d')",
         {"a", "b", "c", "d"}},
        {"SELECT nmFuncionario AS nmPessoa, idFuncionario AS idPessoa FROM dbFolha.tstFuncionario "
         "WHERE nmFuncionario >= :de ORDER BY nmFuncionario",
         "ALTER TABLE dbFolha.tstFuncionario ADD COLUMN dsDaOutra VARCHAR(20)",
         "INSERT INTO dbFolha.tstFuncionario (idFuncionario, nmFuncionario) VALUES (3, 'h')",
         {"f", "g", "h"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.alteracao);
        const QString sql = QString::fromLatin1(caso.sql);
        SqlGridModel model;
        model.setSql(db(), sql, {{":de", QStringLiteral("a")}});
        model.setSql(db(), sql, {{":de", QStringLiteral("a")}});
        outroPrograma(outra, caso.alteracao);
        outroPrograma(outra, caso.linha);
        model.setSql(db(), sql, {{":de", QStringLiteral("a")}});
        EXPECT_EQ(model.columnCount(), 2);
        EXPECT_EQ(nomesDaGrade(model), caso.nomes);
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_GT(model.value(row, QStringLiteral("idPessoa")).toLongLong(), 0);
        // A list prepared anew after the change reads the same.
        SqlGridModel nova;
        nova.setSql(db(), sql, {{":de", QStringLiteral("a")}});
        EXPECT_EQ(nomesDaGrade(nova), caso.nomes);
    }
    outra.close();
}

// The same change made by another program (no count of this one's schema changes moves): the
// statements this connection keeps are prepared again, and a new column's text size is checked.
TEST_P(DataLayerOnDisk, KeptStatementsFollowAnotherProgramsSchemaChange)
{
    Connection outra(QStringLiteral("exq_outro_programa"));
    duasLinhasEmCadaArquivo(outra);
    // The catalog as the text spells it, in any case.
    const struct {
        const char* sql;
        const char* alteracao;
        const char* nome;
        const char* nova;
    } casos[] = {
        {"SELECT * FROM tstPessoa WHERE nmPessoa >= :de ORDER BY nmPessoa",
         "ALTER TABLE tstPessoa ADD COLUMN dsDaOutra VARCHAR(20)", "nmPessoa", "dsDaOutra"},
        {"SELECT * FROM dbFolha.tstFuncionario WHERE nmFuncionario >= :de ORDER BY nmFuncionario",
         "ALTER TABLE dbFolha.tstFuncionario ADD COLUMN dsDaOutra VARCHAR(20)", "nmFuncionario", "dsDaOutra"},
        {"SELECT * FROM DBFOLHA.tstFuncionario WHERE nmFuncionario >= :de ORDER BY nmFuncionario",
         "ALTER TABLE dbFolha.tstFuncionario ADD COLUMN dsDaTerceira VARCHAR(20)", "nmFuncionario", "dsDaTerceira"},
    };
    const SqlParams de{{":de", QStringLiteral("a")}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.sql);
        const QString sql = QString::fromLatin1(caso.sql);
        Query(db(), sql, de).next();
        const int colunas = Query(db(), sql, de).columnCount();
        outroPrograma(outra, caso.alteracao);
        Query q(db(), sql, de);
        EXPECT_EQ(q.columnCount(), colunas + 1);
        EXPECT_TRUE(q.hasColumn(QLatin1String(caso.nova)));
        QStringList nomes;
        while (q.next()) {
            nomes << q.text(QLatin1String(caso.nome));
            EXPECT_TRUE(q.isNull(QLatin1String(caso.nova)));
        }
        EXPECT_EQ(nomes.size(), 2);
    }

    // A column another program added: a text longer than it takes is refused, not stored.
    const QString grava = QStringLiteral("UPDATE tstPessoa SET nmPessoa = :nm WHERE nmPessoa = :nm");
    db().exec(grava, {{":nm", QStringLiteral("a")}});
    outroPrograma(outra, "ALTER TABLE tstPessoa ADD COLUMN dsApelido VARCHAR(5)");
    EXPECT_THROW(db().exec(QStringLiteral("UPDATE tstPessoa SET dsApelido = :ap WHERE nmPessoa = :nm"),
                           {{":ap", QStringLiteral("longo demais")}, {":nm", QStringLiteral("a")}}),
                 DbError);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM tstPessoa WHERE dsApelido IS NOT NULL")).toInt(), 0);
    outra.close();
}

// A connection opened like the program's (a list's count, a report's rows) reads the server clock
// as the program's connection has it pinned now: a clock pinned, pinned again or let go after the
// program's connection opened, and never a kept counting connection pinned otherwise.
TEST_P(DataLayerOnDisk, FurtherConnectionsReadTheClockAsPinnedNow)
{
    const QString agora = QStringLiteral("SELECT fnDataServidor()");
    const auto contado = [&] {
        BackgroundScalar conta(*openedWith(db()), agora, {});
        QSignalSpy respondeu(&conta, &BackgroundScalar::answered);
        QSignalSpy falhou(&conta, &BackgroundScalar::failed);
        EXPECT_TRUE(respondeu.wait(30000)) << (falhou.isEmpty() ? "" : falhou.at(0).at(0).toString().toStdString());
        return respondeu.isEmpty() ? QDateTime() : asDateTime(respondeu.at(0).at(0));
    };
    const auto lido = [&] {
        BackgroundRows leitura(*openedWith(db()), {RowsStatement{agora, {}}});
        QSignalSpy leu(&leitura, &BackgroundRows::read);
        EXPECT_TRUE(leu.wait(30000));
        const std::vector<StatementRows> linhas = leitura.takeRows();
        return linhas.size() == 1 && linhas[0].rows.size() == 1 ? asDateTime(linhas[0].rows[0][0]) : QDateTime();
    };
    const auto aberto = [&] {
        Connection outra(QStringLiteral("exq_outra_com_relogio"));
        outra.open(*openedWith(db()));
        return outra.serverNow();
    };
    for (const QDateTime& instante :
         {QDateTime(QDate(2024, 3, 1), QTime(8, 0)), QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58, 250))}) {
        db().pinClock(instante);
        EXPECT_EQ(aberto(), instante);
        EXPECT_EQ(contado(), instante);
        EXPECT_EQ(lido(), instante);
    }
    db().unpinClock();
    for (const QDateTime& solto : {aberto(), contado(), lido()})
        EXPECT_LT(qAbs(solto.secsTo(QDateTime::currentDateTime())), 120);
    BackgroundScalar::cancelAndWaitAll();
}

// A report's reading keeps its connection for the next reading asked alike (opening one costs
// more than the first page of most reports); a reading cancelled during a statement that would
// run until interrupted closes it and the next one opens anew; the program's connection closing
// closes the kept one.
TEST_P(DataLayerOnDisk, AReportReadingKeepsItsConnectionUntilTheProgramsCloses)
{
    const bool postgres = engine() == Engine::Postgres;
    // The reading's rows, or nothing when it failed.
    const auto le = [&](const QString& sql) {
        BackgroundRows leitura(*openedWith(db()), {RowsStatement{sql, {}}});
        QSignalSpy leu(&leitura, &BackgroundRows::read);
        EXPECT_TRUE(leu.wait(30000)) << sql.toStdString();
        std::vector<StatementRows> linhas = leitura.takeRows();
        return linhas.size() == 1 ? linhas[0].rows : std::vector<QVector<QVariant>>();
    };
    const QString sessao = postgres ? QStringLiteral("SELECT pg_backend_pid()") : QStringLiteral("SELECT 1");
    const int abertasAntes = BackgroundRows::connectionsOpen();
    const int aberturasAntes = BackgroundRows::connectionsOpened();
    const auto primeira = le(sessao);
    const auto segunda = le(sessao);
    ASSERT_EQ(primeira.size(), 1U);
    ASSERT_EQ(segunda.size(), 1U);
    EXPECT_EQ(primeira[0][0], segunda[0][0]) << "the same session read both";
    EXPECT_EQ(BackgroundRows::connectionsOpened(), aberturasAntes + 1) << "the second reading opened none";
    EXPECT_EQ(BackgroundRows::connectionsOpen(), abertasAntes + 1) << "kept open after the reading";
    if (postgres) {
        // Its cursors are planned for every row, as the statement read whole on the program's
        // connection, not for a fast start (a plan that may cost many times over read whole).
        const auto fracao = le(QStringLiteral("SELECT current_setting('cursor_tuple_fraction')"));
        ASSERT_EQ(fracao.size(), 1U);
        EXPECT_EQ(fracao[0][0].toString(), QStringLiteral("1"));
    }
    // Rows written meanwhile by the program's connection are read by the kept one.
    db().exec(QStringLiteral("INSERT INTO tstPessoa (nmPessoa) VALUES ('nova')"));
    const auto contadas = le(QStringLiteral("SELECT COUNT(*) FROM tstPessoa WHERE nmPessoa = 'nova'"));
    ASSERT_EQ(contadas.size(), 1U);
    EXPECT_EQ(contadas[0][0].toInt(), 1);

    // A statement that runs until interrupted, cancelled as it runs.
    const QString semFim = postgres ? QStringLiteral("SELECT pg_sleep(600)")
                                    : QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c "
                                                     "WHERE n < 4000000000) SELECT MAX(n) FROM c");
    {
        BackgroundRows longa(*openedWith(db()), {RowsStatement{semFim, {}}});
        if (postgres) {
            ASSERT_TRUE(exq::test::EsperaSonoNoBanco(db(), QStringLiteral("the sleep in the database")));
        }
        longa.cancel();
    }
    EXPECT_TRUE(exq::test::EsperaAte([&] { return BackgroundRows::connectionsOpen() == abertasAntes; },
                                     QStringLiteral("the cancelled reading's connection closed"),
                                     std::chrono::seconds(30)));
    const auto depois = le(sessao);
    ASSERT_EQ(depois.size(), 1U);
    if (postgres) {
        EXPECT_NE(depois[0][0], primeira[0][0]) << "a session a cancel was sent to is not used again";
    }
    EXPECT_EQ(BackgroundRows::connectionsOpened(), aberturasAntes + 2);
    EXPECT_EQ(BackgroundRows::connectionsOpen(), abertasAntes + 1);

    // The program's connection closing ends the kept one (a database is dropped after).
    db().close();
    EXPECT_EQ(BackgroundRows::connectionsOpen(), abertasAntes);
    if (postgres) {
        Connection outra(QStringLiteral("exq_outra_sessao"));
        outra.open(testDatabase().settings());
        EXPECT_EQ(
            outra.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :p"), {{":p", depois[0][0]}})
                .toInt(),
            0);
    }
    db().open(testDatabase().settings());
}

namespace {

// The nice values of this program's threads named `name` (the system keeps a thread's name to
// its first 15 characters).
QList<int> nicesOfThreadsNamed(const QByteArray& name)
{
    QList<int> nices;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name.left(15))
            continue;
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, id_t(tid.toInt()));
        if (errno == 0)
            nices << nice;
    }
    return nices;
}

} // namespace

// A report's reading runs below the window's thread, so that the window comes first when the
// processors are short: its thread (kept for the next reading once one ended well) has the main
// thread's nice value raised by kBackgroundNiceStep.
TEST_P(DataLayerOnDisk, AReportReadingGivesWayToTheWindowsThread)
{
    BackgroundRows leitura(*openedWith(db()), {RowsStatement{QStringLiteral("SELECT 1"), {}}});
    QSignalSpy leu(&leitura, &BackgroundRows::read);
    ASSERT_TRUE(leu.wait(30000));
    const QList<int> nices = nicesOfThreadsNamed("exq_background_rows");
    ASSERT_FALSE(nices.isEmpty()) << "the reading's thread, kept";
    for (int nice : nices)
        EXPECT_EQ(nice, std::min(19, mainThreadsNice() + kBackgroundNiceStep));
    EXPECT_EQ(thisThreadsNice(), mainThreadsNice()) << "the window's thread keeps its own";
}

// A list's count and a screen's reader run below the window's thread too: they go on while the
// window shows and scrolls the first rows. The count's thread (kept for the next count once one was
// answered) and the reader's thread, seen from the work it runs, have the main thread's nice value
// raised by kBackgroundNiceStep.
TEST_P(DataLayerOnDisk, AListsCountAndAScreensReaderGiveWayToTheWindowsThread)
{
    const int abaixo = std::min(19, mainThreadsNice() + kBackgroundNiceStep);
    {
        BackgroundScalar conta(*openedWith(db()), QStringLiteral("SELECT 1"), {});
        QSignalSpy respondeu(&conta, &BackgroundScalar::answered);
        ASSERT_TRUE(respondeu.wait(30000));
        const QList<int> nices = nicesOfThreadsNamed("exq_background");
        ASSERT_FALSE(nices.isEmpty()) << "the count's thread, kept";
        for (int nice : nices)
            EXPECT_EQ(nice, abaixo);
    }
    BackgroundReader leitor;
    std::atomic<int> doLeitor{-100};
    leitor.start(*openedWith(db()), [&](Connection& c, const std::function<bool()>&) {
        doLeitor = thisThreadsNice();
        c.scalar(QStringLiteral("SELECT 1"));
    });
    ASSERT_TRUE(exq::test::EsperaAte([&] { return !leitor.reading(); }, QStringLiteral("the reader's answer"),
                                     std::chrono::seconds(30)));
    EXPECT_EQ(doLeitor.load(), abaixo);
    EXPECT_EQ(thisThreadsNice(), mainThreadsNice()) << "the window's thread keeps its own";
}

// A screen's reader keeps its connection from one read to the next; a read dropped during a
// statement that would run until interrupted says nothing, leaves no statement running and the
// next read goes through on a connection opened anew; a refused statement reaches the asking
// thread with the engine's error; the reader's end closes its connection.
TEST_P(DataLayerOnDisk, AReaderKeepsItsConnectionAcrossReadsAndDropsAnInterruptedOne)
{
    const int abertasAntes = BackgroundReader::connectionsOpen();
    auto leitor = std::make_unique<BackgroundReader>();
    QSignalSpy leu(leitor.get(), &BackgroundReader::read);
    QSignalSpy falhou(leitor.get(), &BackgroundReader::failed);
    // Reads one value on the reader, and waits for its answer.
    const auto le = [&](const QString& sql) {
        auto valor = std::make_shared<QVariant>();
        leu.clear();
        falhou.clear();
        leitor->start(*openedWith(db()),
                      [sql, valor](Connection& c, const std::function<bool()>&) { *valor = c.scalar(sql); });
        EXPECT_TRUE(leitor->reading());
        EXPECT_TRUE(exq::test::EsperaAte([&] { return !leitor->reading(); }, QStringLiteral("the reader's answer"),
                                         std::chrono::seconds(30)));
        return *valor;
    };
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(le(QStringLiteral("SELECT %1 + 1").arg(i)).toInt(), i + 1);
        EXPECT_EQ(leu.size(), 1);
    }
    EXPECT_EQ(leitor->connectionsOpened(), 1) << "every read on the connection of the first";
    EXPECT_EQ(BackgroundReader::connectionsOpen(), abertasAntes + 1);

    // A statement that runs until interrupted, dropped as it runs.
    const bool postgres = engine() == Engine::Postgres;
    const QString semFim = postgres ? QStringLiteral("SELECT pg_sleep(600)")
                                    : QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c "
                                                     "WHERE n < 4000000000) SELECT MAX(n) FROM c");
    std::atomic<bool> comecou{false};
    leu.clear();
    leitor->start(*openedWith(db()), [&](Connection& c, const std::function<bool()>&) {
        comecou = true;
        c.scalar(semFim);
    });
    ASSERT_TRUE(exq::test::EsperaAte([&] { return comecou.load(); }, QStringLiteral("the endless statement's start"),
                                     std::chrono::seconds(30)));
    if (postgres) {
        ASSERT_TRUE(exq::test::EsperaSonoNoBanco(db(), QStringLiteral("the sleep in the database")));
    }
    leitor->cancel();
    EXPECT_FALSE(leitor->reading());
    // The next read comes after the dropped one ended: its answer is the only one.
    EXPECT_EQ(le(QStringLiteral("SELECT 7")).toInt(), 7);
    EXPECT_EQ(leu.size(), 1);
    EXPECT_TRUE(falhou.isEmpty());
    EXPECT_EQ(leitor->connectionsOpened(), 2) << "an interrupted connection is not used again";
    EXPECT_EQ(BackgroundReader::connectionsOpen(), abertasAntes + 1);
    if (postgres) {
        EXPECT_EQ(exq::test::SonosNoBanco(db()), 0) << "the statement was interrupted in the database";
    }

    // A refused statement: the same error as on the program's connection.
    QString naConexao;
    try {
        db().scalar(QStringLiteral("SELECT nmNada FROM tabelaQueNaoExiste"));
    } catch (const DbError& e) {
        naConexao = e.text();
    }
    le(QStringLiteral("SELECT nmNada FROM tabelaQueNaoExiste"));
    ASSERT_EQ(falhou.size(), 1);
    EXPECT_FALSE(leitor->connectionFailed());
    QString noLeitor;
    try {
        leitor->rethrow();
    } catch (const DbError& e) {
        noLeitor = e.text();
    }
    EXPECT_FALSE(noLeitor.isEmpty());
    EXPECT_EQ(noLeitor, naConexao);
    EXPECT_EQ(le(QStringLiteral("SELECT 8")).toInt(), 8);

    leitor.reset();
    EXPECT_EQ(BackgroundReader::connectionsOpen(), abertasAntes) << "closed with the reader";
}

// A read dropped after its work began but before its statement went to the database (the work
// held at a gate the test opens only after the drop) never runs that statement: on PostgreSQL a
// cancel request reaches only a statement already running, so the statement, one that would run
// until interrupted, would otherwise keep the next read waiting behind it.
TEST_P(DataLayerOnDisk, AReadDroppedJustBeforeItsStatementNeverRunsIt)
{
    const bool postgres = engine() == Engine::Postgres;
    const QString semFim = postgres ? QStringLiteral("SELECT pg_sleep(600)")
                                    : QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c "
                                                     "WHERE n < 4000000000) SELECT MAX(n) FROM c");
    BackgroundReader leitor;
    QSignalSpy leu(&leitor, &BackgroundReader::read);
    QSignalSpy falhou(&leitor, &BackgroundReader::failed);
    QSemaphore chegou;
    QSemaphore portao;
    std::atomic<bool> rodou{false};
    leitor.start(*openedWith(db()), [&](Connection& c, const std::function<bool()>&) {
        c.scalar(QStringLiteral("SELECT 1")); // a statement before the drop goes as any other
        chegou.release();
        portao.acquire();
        c.scalar(semFim);
        rodou = true;
    });
    ASSERT_TRUE(chegou.tryAcquire(1, 30000)) << "the read's work did not begin";
    leitor.cancel();
    portao.release();

    // The next read is answered, not kept waiting behind the dropped statement.
    auto valor = std::make_shared<QVariant>();
    leitor.start(*openedWith(db()), [valor](Connection& c, const std::function<bool()>&) {
        *valor = c.scalar(QStringLiteral("SELECT 9"));
    });
    ASSERT_TRUE(exq::test::EsperaAte([&] { return !leitor.reading(); },
                                     QStringLiteral("the read after the dropped one"), std::chrono::seconds(30)));
    EXPECT_EQ(valor->toInt(), 9);
    EXPECT_EQ(leu.size(), 1);
    EXPECT_TRUE(falhou.isEmpty());
    EXPECT_FALSE(rodou.load());
    if (postgres) {
        EXPECT_EQ(exq::test::SonosNoBanco(db()), 0) << "the dropped statement never ran in the database";
    }
}

TEST(ReadOnlyCommand, OnlyOneSelectIsAcceptedAndItsParametersAreReadInOrder)
{
    const struct {
        const char* sql;
        bool aceito;
    } casos[] = {
        {"SELECT 1 AS resultado", true},
        {"  -- comentário; com ponto e vírgula\n select 1 resultado ;  ; ", true},
        {"/* antes; */ SELECT ';' AS resultado /* depois */", true},
        {"SELECT 'a;b' AS resultado FROM tstPessoa WHERE nmPessoa = 'x''; DELETE'", true},
        {"INSERT INTO tstPessoa (nmPessoa) VALUES ('x')", false},
        {"WITH x AS (DELETE FROM tstPessoa RETURNING 1) SELECT * FROM x", false},
        {"SELECT 1; DELETE FROM tstPessoa", false},
        {"SELECT 1; SELECT 2", false},
        {"ATTACH DATABASE 'outro.sqlite' AS outro", false},
        {"PRAGMA query_only = 0", false},
        {"SELECTED", false},
        {"SELECT 'aberto", false},
        {"SELECT 1 /* aberto", false},
        {"", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(readOnlyRefusal(QString::fromUtf8(c.sql)).isEmpty(), c.aceito) << c.sql;
    EXPECT_EQ(
        parameterNames(QStringLiteral("SELECT :idContrato, ':nao', x::text -- :nem\n"
                                      " FROM t WHERE a = :idPessoa AND b = :idContrato AND c = :idContrato2")),
        (QStringList{QStringLiteral(":idContrato"), QStringLiteral(":idPessoa"), QStringLiteral(":idContrato2")}));
}

TEST_P(DataLayer, AReadOnlyCommandWritesNothingStopsInTimeAndLeavesTheCallersTransaction)
{
    const int antes = insertPessoa(QStringLiteral("antes"));
    const auto quantos = [&] { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM tstPessoa")).toInt(); };
    // Values by position: missing ones are Null.
    EXPECT_EQ(runReadOnly(db(),
                          QStringLiteral("SELECT nmPessoa || CAST(:b AS VARCHAR(10)) AS resultado FROM tstPessoa"
                                         " WHERE idPessoa = :a;"),
                          {7, antes}, QStringLiteral("resultado"), 5000)
                  .toString(),
              QStringLiteral("antes7"));
    EXPECT_TRUE(runReadOnly(db(),
                            QStringLiteral("SELECT CAST(:a AS INTEGER) AS resultado, CAST(:b AS VARCHAR(10)) AS outro"),
                            {1}, QStringLiteral("outro"), 5000)
                    .toString()
                    .isEmpty());
    EXPECT_FALSE(runReadOnly(db(), QStringLiteral("SELECT 1 AS resultado FROM tstPessoa WHERE 1 = 0"), {},
                             QStringLiteral("resultado"), 5000)
                     .isValid());

    db().begin();
    insertPessoa(QStringLiteral("dentro"));
    const QString refused[] = {
        QStringLiteral("INSERT INTO tstPessoa (nmPessoa) VALUES ('x')"),
        QStringLiteral("WITH x AS (DELETE FROM tstPessoa RETURNING 1) SELECT * FROM x"),
        QStringLiteral("SELECT 1 AS resultado; DELETE FROM tstPessoa"),
        QStringLiteral("PRAGMA query_only = 0"),
        QStringLiteral("ATTACH DATABASE ':memory:' AS outro"),
        // Engine errors: no such column; a slow query cut by the time-out.
        QStringLiteral("SELECT semColuna AS resultado FROM tstPessoa"),
        QStringLiteral("SELECT (SELECT COUNT(*) FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c"
                       " WHERE x < 1000000000) SELECT x FROM c) n) AS resultado"),
    };
    for (const QString& sql : refused) {
        QElapsedTimer relogio;
        relogio.start();
        EXPECT_THROW(runReadOnly(db(), sql, {}, QStringLiteral("resultado"), 300), DbError) << sql.toStdString();
        EXPECT_LT(relogio.elapsed(), 5000) << sql.toStdString();
    }
    if (db().engine() == Engine::Postgres) {
        // A SELECT that would write is stopped by the read-only transaction.
        db().exec(QStringLiteral("CREATE SEQUENCE IF NOT EXISTS tstSequencia"));
        EXPECT_THROW(runReadOnly(db(), QStringLiteral("SELECT nextval('tstSequencia') AS resultado"), {},
                                 QStringLiteral("resultado"), 5000),
                     DbError);
    }
    // The caller's transaction goes on, writable, and keeps what it wrote.
    insertPessoa(QStringLiteral("depois"));
    db().commit();
    EXPECT_EQ(quantos(), 3);
    // Outside a transaction, writes work again.
    insertPessoa(QStringLiteral("fora"));
    EXPECT_EQ(quantos(), 4);
}

EXQ_INSTANTIATE_DB_TEST(DataLayer);
EXQ_INSTANTIATE_DB_TEST(DataLayerOnDisk);

// A second connection to the test's database, which the test closes and opens again.
class LeaseAcrossClose : public DataLayer {
protected:
    test::TestDatabase::Sqlite sqliteStorage() const override { return test::TestDatabase::Sqlite::OnDisk; }
};

// A reader still open when its connection closes sees no more rows and ends without harm, also
// after the connection opened again; the reopened connection's statements of the same text are
// its own and are not disturbed when the old reader ends.
TEST_P(LeaseAcrossClose, AReaderOutlivingItsConnectionsCloseEndsHarmlessly)
{
    for (const char* nome : {"a", "b", "c"})
        insertPessoa(QString::fromLatin1(nome));
    // A parameter, so that both engines take the statement from the connection's cache.
    const QString sql = QStringLiteral("SELECT nmPessoa FROM tstPessoa WHERE idPessoa > :k ORDER BY nmPessoa");
    const SqlParams params{{":k", 0}};
    const auto todas = [&](Connection& c) {
        QStringList nomes;
        Query q(c, sql, params);
        while (q.next())
            nomes << q.text("nmPessoa");
        return nomes;
    };
    Connection outra(QStringLiteral("exq_teste_lease"));
    outra.open(testDatabase().settings());

    auto antiga = std::make_optional<Query>(outra, sql, params);
    ASSERT_TRUE(antiga->next());
    EXPECT_EQ(antiga->text("nmPessoa"), QStringLiteral("a"));
    outra.close();
    EXPECT_FALSE(antiga->next()) << "a closed connection gives no more rows";

    outra.open(testDatabase().settings());
    {
        Query nova(outra, sql, params);
        ASSERT_TRUE(nova.next());
        EXPECT_EQ(nova.text("nmPessoa"), QStringLiteral("a"));
        antiga.reset(); // released after the reopening
        EXPECT_EQ(todas(outra), (QStringList{"a", "b", "c"})) << "a second reader of the same text, beside the first";
        ASSERT_TRUE(nova.next());
        EXPECT_EQ(nova.text("nmPessoa"), QStringLiteral("b"));
        ASSERT_TRUE(nova.next());
        EXPECT_EQ(nova.text("nmPessoa"), QStringLiteral("c"));
        EXPECT_FALSE(nova.next());
    }

    // Closed twice over a reader, and opened again once it ended.
    {
        Query aberta(outra, sql, params);
        ASSERT_TRUE(aberta.next());
        outra.close();
        outra.close();
        EXPECT_FALSE(aberta.next());
    }
    outra.open(testDatabase().settings());
    EXPECT_EQ(todas(outra), (QStringList{"a", "b", "c"}));
    outra.close();
}

EXQ_INSTANTIATE_DB_TEST(LeaseAcrossClose);

// Functions whose body is a query, as modules register them for the embedded database: one a
// list calls per row, one that reaches itself from its own query.
const bool registeredQueryFunctionsOfTheTests = [] {
    SqlFunctions::add({.name = QStringLiteral("fnTesteSomaDoGrupo"),
                       .argc = 1,
                       .body = {},
                       .deterministic = false,
                       .query = QStringLiteral("SELECT SUM(v) FROM tmpValorDoGrupo WHERE g = ?1")});
    SqlFunctions::add(
        {.name = QStringLiteral("fnTesteTriangulo"),
         .argc = 1,
         .body = {},
         .deterministic = false,
         .query = QStringLiteral("SELECT CASE WHEN ?1 > 0 THEN ?1 + fnTesteTriangulo(?1 - 1) ELSE 0 END")});
    return true;
}();

// The files of this process open on `path` (what a connection left unclosed keeps).
int openDescriptorsOn(const QString& path)
{
    const QString wanted = QFileInfo(path).canonicalFilePath();
    int open = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        open += fd.symLinkTarget() == wanted ? 1 : 0;
    return open;
}

// A query function's statement is kept by its connection from one call to the next: each row
// gets its own argument's answer (a Null one included), a call reached from the function's own
// query runs on a statement of its own, a table changed between two calls is read as it is
// now, and the connection closes with nothing left open on its file.
TEST(QueryFunctions, KeptFromCallToCallAnswerEachRowAndLetTheFileGo)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("funcoes.sqlite"));
    {
        Connection c(QStringLiteral("exq_funcoes_de_consulta"));
        c.open(ConnectionSettings::sqlite(arquivo));
        c.exec(QStringLiteral("CREATE TABLE tmpValorDoGrupo (g INTEGER, v INTEGER)"));
        c.exec(QStringLiteral(
            "INSERT INTO tmpValorDoGrupo (g, v) VALUES (1, 10), (1, 5), (2, 7), (3, 1), (3, 2), (3, 3)"));
        c.exec(QStringLiteral("CREATE TABLE tmpGrupo (g INTEGER)"));
        c.exec(QStringLiteral("INSERT INTO tmpGrupo (g) VALUES (1), (2), (NULL), (3), (4), (1)"));
        QStringList linhas;
        for (int vez = 0; vez < 2; ++vez) {
            Query q(c, QStringLiteral("SELECT g, fnTesteSomaDoGrupo(g) AS soma FROM tmpGrupo ORDER BY rowid"));
            while (q.next())
                linhas << q.text(QStringLiteral("g")) + u'=' +
                              (q.isNull(QStringLiteral("soma")) ? QStringLiteral("<nulo>")
                                                                : q.text(QStringLiteral("soma")));
        }
        const QString umaVez = QStringLiteral("1=15 2=7 =<nulo> 3=6 4=<nulo> 1=15");
        EXPECT_EQ(linhas.join(u' '), umaVez + u' ' + umaVez);

        EXPECT_EQ(c.scalar(QStringLiteral("SELECT fnTesteTriangulo(4)")).toInt(), 10);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT SUM(fnTesteTriangulo(g)) FROM tmpGrupo")).toInt(),
                  1 + 3 + 6 + 10 + 1);

        c.exec(QStringLiteral("DROP TABLE tmpValorDoGrupo"));
        c.exec(QStringLiteral("CREATE TABLE tmpValorDoGrupo (x TEXT, g INTEGER, v INTEGER)"));
        c.exec(QStringLiteral("INSERT INTO tmpValorDoGrupo (x, g, v) VALUES ('a', 2, 40), ('b', 2, 2)"));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT fnTesteSomaDoGrupo(2)")).toInt(), 42);
        EXPECT_TRUE(isNull(c.scalar(QStringLiteral("SELECT fnTesteSomaDoGrupo(1)"))));
        EXPECT_GT(openDescriptorsOn(arquivo), 0);
        c.close();
        EXPECT_EQ(openDescriptorsOn(arquivo), 0);
    }
    Connection outra(QStringLiteral("exq_funcoes_de_consulta"));
    outra.open(ConnectionSettings::sqlite(arquivo));
    EXPECT_EQ(outra.scalar(QStringLiteral("SELECT fnTesteSomaDoGrupo(2)")).toInt(), 42);
}

} // namespace
