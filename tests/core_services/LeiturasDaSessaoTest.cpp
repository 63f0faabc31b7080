// Rows of seldom-changed registries kept for the session: read once, read again after the
// program writes a table the statement reads, rolls back or runs a SQL file, never kept over a
// view or a function.
#include "core/services/LeiturasDaSessao.h"
#include "core/services/ExecutaSql.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "tests/support/DbFixture.h"

#include <QFile>
#include <QTemporaryDir>

using namespace exq;
using namespace exq::db;

namespace {

// Tells a kept reading from a fresh one by comparing the shared pointers the readers get: equal
// pointers mean the same rows object was handed out again, unequal ones that the statement was
// read anew. The tables and the view are registered as a migration during static initialisation,
// before the tests run, and SetUp puts two colours in for each database test to start from. le()
// does the reading and nomes() turns the rows into names, so identity and content are checked
// apart. The closing test needs no database: it checks which table names are taken out of a
// statement's text, the names a write is matched against.
const bool schemaLeiturasDaSessaoTest = [] {
    Migrations::add({QStringLiteral("20261217_0300_test_core_services_leituras_da_sessao"),
                     QStringLiteral("CREATE TABLE tstCorSessao (idCor INTEGER PRIMARY KEY, nmCor VARCHAR(40));"
                                    "CREATE TABLE tstOutraSessao (idOutra INTEGER PRIMARY KEY, nmOutra VARCHAR(40));"
                                    "CREATE VIEW vwCorSessao AS SELECT idCor, nmCor FROM tstCorSessao")});
    return true;
}();

class LeiturasDaSessao : public test::SessionTest {
protected:
    void SetUp() override
    {
        test::SessionTest::SetUp();
        // A skip raised in the base SetUp ends just that function, so without this test the
        // inserts below would run with no usable connection.
        if (IsSkipped())
            return;
        db().exec(QStringLiteral("INSERT INTO tstCorSessao (idCor, nmCor) VALUES (1, 'AZUL')"));
        db().exec(QStringLiteral("INSERT INTO tstCorSessao (idCor, nmCor) VALUES (2, 'VERDE')"));
    }
    static QString cores() { return QStringLiteral("SELECT idCor, nmCor FROM tstCorSessao ORDER BY idCor"); }
    // With no argument this reads the whole table, so repeated le() calls in a test ask for the
    // very same statement and can be compared by pointer.
    std::shared_ptr<const lists::LinhasLidas> le(const QString& sql = cores()) { return lists::LeDaSessao(db(), sql); }
    static QStringList nomes(const lists::LinhasLidas& lidas)
    {
        QStringList n;
        // The column is asked for in capitals though the statement writes nmCor, so the lookup has
        // to ignore case.
        const int coluna = lidas.coluna(QStringLiteral("NMCOR"));
        for (const QVariantList& linha : lidas.linhas)
            n << linha.at(coluna).toString();
        return n;
    }
};

TEST_P(LeiturasDaSessao, AStatementIsReadOnceWhileNothingItReadsIsWritten)
{
    const auto primeira = le();
    EXPECT_EQ(nomes(*primeira), (QStringList{QStringLiteral("AZUL"), QStringLiteral("VERDE")}));
    // Compares pointers, not rows: a second trip to the database would give equal rows in another
    // object and fail here.
    EXPECT_EQ(le(), primeira);
    // A write to another table, a read, a setting: the rows stay kept.
    db().exec(QStringLiteral("INSERT INTO tstOutraSessao (idOutra, nmOutra) VALUES (1, 'X')"));
    db().scalar(QStringLiteral("SELECT COUNT(*) FROM tstCorSessao"));
    EXPECT_EQ(le(), primeira);
    // The same statement with other values is another reading.
    const QString porChave = QStringLiteral("SELECT idCor, nmCor FROM tstCorSessao WHERE idCor = :id");
    // The parameter values are part of what identifies a reading: one SQL text with 1 gives AZUL
    // and with 2 gives VERDE.
    const auto um = lists::LeDaSessao(db(), porChave, {{":id", 1}});
    const auto dois = lists::LeDaSessao(db(), porChave, {{":id", 2}});
    EXPECT_EQ(nomes(*um), QStringList{QStringLiteral("AZUL")});
    EXPECT_EQ(nomes(*dois), QStringList{QStringLiteral("VERDE")});
    // Reading with 2 must not have displaced the rows kept for 1.
    EXPECT_EQ(lists::LeDaSessao(db(), porChave, {{":id", 1}}), um);
}

TEST_P(LeiturasDaSessao, EveryWriteOfTheProgramToATableReadShowsAtTheNextReading)
{
    // The cases run in order on the same table, each starting from what the one before left: AZUL,
    // VERDE gains ROXO, then AZUL becomes ANIL, then VERDE goes, then OURO comes in. The third
    // writes its keywords and the table name in another case after leading blanks, and the fourth
    // starts with WITH, so neither an exact match nor the first word is enough to notice the
    // write.
    const struct {
        const char* escrita;
        QStringList depois;
    } casos[] = {
        {"INSERT INTO tstCorSessao (idCor, nmCor) VALUES (3, 'ROXO')", {"AZUL", "VERDE", "ROXO"}},
        {"UPDATE tstCorSessao SET nmCor = 'ANIL' WHERE idCor = 1", {"ANIL", "VERDE", "ROXO"}},
        {"  delete from TSTCORSESSAO where idCor = 2", {"ANIL", "ROXO"}},
        {"WITH novas AS (SELECT 4 AS id) INSERT INTO tstCorSessao (idCor, nmCor) SELECT id, 'OURO' FROM novas",
         {"ANIL", "ROXO", "OURO"}},
    };
    // Puts a reading in the session before the first write; without it the first case would read
    // the table anyway and prove nothing.
    le();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.escrita);
        db().exec(QString::fromLatin1(caso.escrita));
        EXPECT_EQ(nomes(*le()), caso.depois);
        EXPECT_EQ(le(), le()) << "kept again once read";
    }
}

TEST_P(LeiturasDaSessao, ARollbackDropsWhatWasReadInItsTransaction)
{
    le();
    db().begin();
    db().exec(QStringLiteral("INSERT INTO tstCorSessao (idCor, nmCor) VALUES (3, 'ROXO')"));
    // This reading sees the uncommitted ROXO and is itself kept, which is what makes the rollback
    // matter.
    EXPECT_EQ(nomes(*le()).size(), 3);
    db().rollback();
    // No statement wrote the table after the three rows were read, so if the rollback did not drop
    // them ROXO would still show here.
    EXPECT_EQ(nomes(*le()), (QStringList{QStringLiteral("AZUL"), QStringLiteral("VERDE")}));
}

TEST_P(LeiturasDaSessao, ADeploymentsSqlFileRunByTheProgramShowsAtTheNextReading)
{
    // Keeps AZUL, VERDE first, so that the names checked after the file has run would still be the
    // old ones if its writes went unnoticed.
    const auto antes = le();
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("implantacao.sql"));
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("INSERT INTO tstCorSessao (idCor, nmCor) VALUES (3, 'ROXO');\n"
                  "UPDATE tstCorSessao SET nmCor = 'ANIL' WHERE idCor = 1;\n");
    // Closing flushes the buffered text to disk before the runner opens the same path.
    arquivo.close();
    QString erro;
    ASSERT_EQ(ExecutaArquivoSql(db(), caminho, erro), 2) << erro.toStdString();
    EXPECT_EQ(nomes(*le()), (QStringList{QStringLiteral("ANIL"), QStringLiteral("VERDE"), QStringLiteral("ROXO")}));

    // Whatever ran past the connection: every kept reading is read again.
    const auto lidas = le();
    // Nothing is written between the two readings, so the mark alone must cause the new one.
    // Holding lidas keeps the old object alive, so the new one cannot turn up at the same address.
    db().markWrittenOutside();
    EXPECT_NE(le(), lidas);
}

TEST_P(LeiturasDaSessao, AViewOrAFunctionIsReadEveryTime)
{
    const QString visao = QStringLiteral("SELECT idCor, nmCor FROM vwCorSessao ORDER BY idCor");
    const auto primeira = le(visao);
    EXPECT_EQ(nomes(*primeira), (QStringList{QStringLiteral("AZUL"), QStringLiteral("VERDE")}));
    // The view draws on tstCorSessao, but the statement names just the view, so a write to the
    // table could not be matched to it; its rows are therefore read anew.
    EXPECT_NE(le(visao), primeira);
    EXPECT_TRUE(lists::TabelasLidas(visao).isEmpty());
    EXPECT_TRUE(lists::TabelasLidas(QStringLiteral("SELECT fnDataServidor() AS agora")).isEmpty());
    // fnLista stands after FROM where a table would, yet must not be reported as one.
    EXPECT_TRUE(lists::TabelasLidas(QStringLiteral("SELECT X.a FROM fnLista(:p) X")).isEmpty());
}

// Lists a screen is about to fill, read together beforehand: each reader then finds its rows kept,
// as read; what was kept already is not read again; nothing over a view is kept.
TEST_P(LeiturasDaSessao, ListsReadTogetherAreKeptForTheirReaders)
{
    const QString porChave = QStringLiteral("SELECT idCor, nmCor FROM tstCorSessao WHERE idCor = :id");
    const QString visao = QStringLiteral("SELECT idCor, nmCor FROM vwCorSessao ORDER BY idCor");
    // Kept before the joint reading, so that the joint reading can be shown to leave it in place.
    const auto todas = le();
    // Mixes the cases in one call: a statement already kept, one SQL text with two values, an
    // exact repeat of the second, and a view.
    lists::LeJuntasDaSessao(
        db(),
        {{cores(), {}}, {porChave, {{":id", 1}}}, {porChave, {{":id", 2}}}, {porChave, {{":id", 2}}}, {visao, {}}});
    EXPECT_EQ(le(), todas) << "kept before: not read again";
    const auto um = lists::LeDaSessao(db(), porChave, {{":id", 1}});
    const auto dois = lists::LeDaSessao(db(), porChave, {{":id", 2}});
    EXPECT_EQ(nomes(*um), QStringList{QStringLiteral("AZUL")});
    EXPECT_EQ(nomes(*dois), QStringList{QStringLiteral("VERDE")});
    EXPECT_EQ(lists::LeDaSessao(db(), porChave, {{":id", 1}}), um) << "kept as read together";
    EXPECT_EQ(lists::LeDaSessao(db(), porChave, {{":id", 2}}), dois);
    // Both results live until the end of the expression, so two separate readings cannot share an
    // address.
    EXPECT_NE(le(visao), le(visao));

    // A write to a table read: read together again, and the readers see the write.
    db().exec(QStringLiteral("UPDATE tstCorSessao SET nmCor = 'ANIL' WHERE idCor = 1"));
    // The UPDATE made both of these readings stale, so ANIL in the checks below shows that neither
    // old one was served again.
    lists::LeJuntasDaSessao(db(), {{cores(), {}}, {porChave, {{":id", 1}}}});
    const auto depois = le();
    EXPECT_EQ(nomes(*depois), (QStringList{QStringLiteral("ANIL"), QStringLiteral("VERDE")}));
    EXPECT_EQ(le(), depois);
    EXPECT_EQ(nomes(*lists::LeDaSessao(db(), porChave, {{":id", 1}})), QStringList{QStringLiteral("ANIL")});
}

// A failure among the reads: outside a transaction nothing is kept and each reader meets its own
// error where it reads; within one it is thrown, the failure having ended the transaction.
TEST_P(LeiturasDaSessao, AFailureAmongListsReadTogetherKeepsNothing)
{
    const QString falta = QStringLiteral("SELECT idCor FROM tstCorQueNaoExiste ORDER BY idCor");
    const QString porChave = QStringLiteral("SELECT idCor, nmCor FROM tstCorSessao WHERE idCor = :id");
    // The missing table stands between two good statements, so there is one before and one after
    // the failure; neither may disturb the readers that follow.
    EXPECT_NO_THROW(lists::LeJuntasDaSessao(db(), {{porChave, {{":id", 1}}}, {falta, {}}, {cores(), {}}}));
    const auto um = lists::LeDaSessao(db(), porChave, {{":id", 1}});
    EXPECT_EQ(nomes(*um), QStringList{QStringLiteral("AZUL")});
    EXPECT_EQ(nomes(*le()), (QStringList{QStringLiteral("AZUL"), QStringLiteral("VERDE")}));
    // The error left out of the joint call comes up here, at the reader whose statement is at
    // fault.
    EXPECT_THROW(lists::LeDaSessao(db(), falta), DbError);

    // Writing to the table drops the readings just kept on it, so the statement for key 2 below
    // has to go to the database inside the transaction.
    db().exec(QStringLiteral("UPDATE tstCorSessao SET nmCor = 'ANIL' WHERE idCor = 2"));
    Transaction t(db());
    EXPECT_THROW(lists::LeJuntasDaSessao(db(), {{porChave, {{":id", 2}}}, {falta, {}}}), DbError);
}

TEST(TabelasLidas, AreTheTablesAfterFromAndJoinInLowerCaseWithoutCatalog)
{
    // Names come in order of appearance, without the aliases M and P.
    EXPECT_EQ(lists::TabelasLidas(QStringLiteral("SELECT M.idPessoa, P.nmPessoa FROM FunMedico M CROSS JOIN "
                                                 "tbgPessoa P WHERE P.idPessoa = M.idPessoa")),
              (QStringList{QStringLiteral("funmedico"), QStringLiteral("tbgpessoa")}));
    // The catalog dbFolha is cut off, tbgCargo is listed once though joined to itself, and the
    // table inside the EXISTS subquery counts too, since a write to it could change the result.
    EXPECT_EQ(lists::TabelasLidas(QStringLiteral("select a from dbFolha.tbgCargo c left join tbgCargo d on 1 = 1 "
                                                 "where exists (select 1 from TbgSetor)")),
              (QStringList{QStringLiteral("tbgcargo"), QStringLiteral("tbgsetor")}));
    EXPECT_TRUE(lists::TabelasLidas(QStringLiteral("SELECT 1")).isEmpty());
}

// The TEST_P cases run just for the parameters instantiated here; the plain TEST above does not
// depend on it.
EXQ_INSTANTIATE_DB_TEST(LeiturasDaSessao);

} // namespace
