// The deployment's SQL file run by the program on a database made by the real set-up: through
// the program's own connection (the search indexes' triggers call its SQL functions), in one
// transaction, with the failing line named and nothing of a failed file kept.
#include "core/services/ExecutaSql.h"
#include "core/services/PrimeiroAcesso.h"
#include "core/uDM.h"
#include "tests/shell/login/LoginFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>

using namespace exq;

namespace {

// Prepares a database through the set-up command, runs SQL text from a temporary file through the
// command-line entry point, and reads the tables back. The same server and database arguments go
// to the set-up and to the run, while the counts are read over DM's own connection. Set-up and
// runs share the output strings, so a run clears them first. The last test needs no database: it
// gives text straight to the statement splitter and checks the pieces and their line numbers.
class ArquivoSql : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // set-up below would go on without a usable database.
        if (IsSkipped())
            return;
        if (engine() == db::Engine::Sqlite) {
            servidor = QString();
            // Twelve hex digits of a new UUID keep one test's embedded database apart from the
            // next one's, so the row counts start from zero.
            database = QStringLiteral("dbSql_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        } else {
            servidor = qEnvironmentVariable("EXQ_TEST_PG");
            database = db().database().databaseName();
            qputenv("EXQ_POSTGRESQL_USUARIO", qgetenv("EXQ_TEST_PG_USER"));
        }
        // This must be in the environment before the set-up command runs, as that command is what
        // creates the administrator.
        qputenv(kVariavelSenhaAdministrador, "Admin#Teste1");
        QTextStream saida(&out), erros(&err);
        // A fatal failure in SetUp makes GoogleTest leave out the test body, so no test goes on
        // with a half-prepared database.
        ASSERT_EQ(PreparaBancoPelaLinhaDeComando(banco(), saida, erros), 0) << err.toStdString();
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp; clearing the variable here keeps the
        // password from reaching tests that run later in the same process.
        qunsetenv(kVariavelSenhaAdministrador);
        SessionTest::TearDown();
    }
    QStringList banco() const
    {
        return {QStringLiteral("Servidor=") + servidor, QStringLiteral("Database=") + database};
    }
    QString arquivo(const QByteArray& conteudo)
    {
        // The path is the same on each call, so a second file replaces the first. The bytes are
        // written as given, without any text conversion, which the UTF-8 test depends on.
        const QString caminho = pasta.filePath(QStringLiteral("implantacao.sql"));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
        return caminho;
    }
    int executa(const QString& caminho)
    {
        // SetUp has already written to both strings; without clearing them, a check could match
        // the text of the set-up instead of that of the file's run.
        out.clear();
        err.clear();
        QTextStream saida(&out), erros(&err);
        return ExecutaSqlPelaLinhaDeComando(QStringList{QString::fromLatin1(kOpcaoExecutaSql), caminho} + banco(),
                                            saida, erros);
    }
    qint64 contagem(const QString& sql) { return DM->ADOConnection1.scalar(sql).toLongLong(); }

    QTemporaryDir pasta;
    QString servidor;
    QString database;
    QString out, err;
};

// A stock item carries a folded-name column the program's function fills: the file goes
// through where the engine's stock client stops.
TEST_P(ArquivoSql, AGoodFileIsAppliedThroughTheProgramsConnection)
{
    const QString caminho =
        arquivo("-- itens do estoque\n"
                "INSERT INTO estItem (nmItem, idTipoItem, vlVenda) VALUES ('URNA SEXTAVADA', 1, 150000);\n"
                "INSERT INTO estItem (nmItem, idTipoItem, vlVenda) VALUES ('COROA DE FLORES', 2, 30000);\n"
                "INSERT INTO estLocal (nmLocal, idFilial)\n"
                "  SELECT 'DEPÓSITO', idFilial FROM tbgFilial WHERE nmFilial = 'MATRIZ';\n");
    ASSERT_EQ(executa(caminho), 0) << err.toStdString();
    // Three and not four or five: the leading comment is no statement, and the INSERT ... SELECT
    // over two lines counts once.
    EXPECT_TRUE(out.contains(QStringLiteral("3 instrução(ões)"))) << out.toStdString();
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM estItem")), 2);
    // The file never names nmItemDobrado, so a match shows that the column was filled during the
    // insert, with the same folding that fnFold gives the lower-case text.
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM estItem WHERE nmItemDobrado = fnFold('urna sextavada')")),
              1);
    // The INSERT takes its row from tbgFilial, so a count of 1 also shows that the set-up made one
    // branch named MATRIZ.
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM estLocal WHERE idFilial IS NOT NULL")), 1);
}

TEST_P(ArquivoSql, AFailingStatementNamesItsLineAndNothingOfTheFileStays)
{
    const QString caminho = arquivo("INSERT INTO estItem (nmItem, idTipoItem) VALUES ('URNA', 1);\n"
                                    "\n"
                                    "/* o próximo\n"
                                    "   falha */\n"
                                    "INSERT INTO estItem (nmItem, idTipoItem)\n"
                                    "  VALUES (NULL, 1);\n"
                                    "INSERT INTO estItem (nmItem, idTipoItem) VALUES ('COROA', 2);\n");
    EXPECT_EQ(executa(caminho), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("Erro na linha 5 de ") + caminho)) << err.toStdString();
    // PostgreSQL folds unquoted names to lower case and SQLite keeps them as written, hence the
    // comparison without regard to case.
    EXPECT_TRUE(err.contains(QStringLiteral("nmitem"), Qt::CaseInsensitive)) << "the database's own message";
    EXPECT_TRUE(err.contains(QStringLiteral("Nada do arquivo foi gravado."))) << err.toStdString();
    // The first INSERT had succeeded before the failure, so zero rows shows that it was rolled
    // back too.
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM estItem")), 0);
}

TEST_P(ArquivoSql, SemicolonsInQuotesAndCommentsDoNotEndAStatement)
{
    // The last statement has no closing semicolon and must still run. In it the doubled quote does
    // not end the string, so the semicolon and the comment openers after it remain data.
    const QString caminho =
        arquivo("-- um comentário; com ponto e vírgula\n"
                "INSERT INTO estItem (nmItem, idTipoItem) /* ; aqui também */\n"
                "  VALUES ('VÉU; BRANCO', 1);\n"
                "INSERT INTO estItem (nmItem, idTipoItem) VALUES ('D''ÁGUA; -- /* não é comentário', 2)\n");
    ASSERT_EQ(executa(caminho), 0) << err.toStdString();
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM estItem WHERE nmItem = 'VÉU; BRANCO'")), 1);
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM estItem WHERE nmItem = 'D''ÁGUA; -- /* não é comentário'")),
              1);
}

// Rows from another system keep their keys; a row a screen inserts afterwards takes the next one.
TEST_P(ArquivoSql, KeysWrittenByTheFileAreNotGivenAgain)
{
    ASSERT_EQ(executa(arquivo("INSERT INTO estItem (idItem, nmItem, idTipoItem) VALUES (40, 'URNA', 1);\n"
                              "INSERT INTO estItem (idItem, nmItem, idTipoItem) VALUES (7, 'VÉU', 1);\n")),
              0)
        << err.toStdString();
    const int novo = DM->ADOConnection1
                         .scalar(QStringLiteral("INSERT INTO estItem (nmItem, idTipoItem) VALUES ('COROA', 2) "
                                                "RETURNING idItem"))
                         .toInt();
    // The keys come as 40 and then 7, so the next one must follow the highest and not the last
    // written: 41, not 8. An explicit key does not advance a PostgreSQL sequence by itself.
    EXPECT_EQ(novo, 41);
}

// The literal in the file text is broken after \xC9 because B and A are hex digits too, and the
// compiler would read them as part of the escape.
TEST_P(ArquivoSql, AFileThatIsNotUtf8IsRefusedWithAMessage)
{
    // "URNA" and then "ÉBANO" in Latin-1 on the second line.
    const QString caminho = arquivo("INSERT INTO estItem (nmItem, idTipoItem) VALUES ('URNA', 1);\n"
                                    "INSERT INTO estItem (nmItem, idTipoItem) VALUES ('\xC9"
                                    "BANO', 1);\n");
    EXPECT_EQ(executa(caminho), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("não está em UTF-8"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("linha 2"))) << err.toStdString();
    // The first line is valid on its own, so an empty table shows that the refusal covers the
    // whole file.
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM estItem")), 0);
}

// Each statement keeps the line of its first word, whatever comments and quoted lines lie before.
TEST(InstrucoesDoArquivo, EachStatementKeepsTheLineItBeginsOn)
{
    const QList<InstrucaoSql> instrucoes = InstrucoesDoArquivoSql(QStringLiteral("-- cabeçalho\n"
                                                                                 "SELECT 1;\n"
                                                                                 "/* um\n"
                                                                                 "   bloco */ SELECT 'a\n"
                                                                                 "b';\n"
                                                                                 "\n"
                                                                                 "  SELECT\"x;y\" FROM t;;\n"
                                                                                 "DO $$ BEGIN x; END $$;\n"
                                                                                 "-- fim sem instrução\n"));
    // Four statements come out: the second semicolon of ";;" closes nothing and gives no empty
    // entry, and the comment at the end gives none either.
    ASSERT_EQ(instrucoes.size(), 4);
    EXPECT_EQ(instrucoes[0].linha, 2);
    EXPECT_EQ(instrucoes[0].texto, QStringLiteral("SELECT 1"));
    EXPECT_EQ(instrucoes[1].linha, 4);
    EXPECT_EQ(instrucoes[1].texto, QStringLiteral("SELECT 'a\nb'"));
    EXPECT_EQ(instrucoes[2].linha, 7);
    EXPECT_EQ(instrucoes[2].texto, QStringLiteral("SELECT\"x;y\" FROM t"));
    EXPECT_EQ(instrucoes[3].linha, 8);
    // The semicolons between the $$ marks belong to the body; splitting at them would give broken
    // pieces instead of one DO statement.
    EXPECT_EQ(instrucoes[3].texto, QStringLiteral("DO $$ BEGIN x; END $$"));
}

EXQ_INSTANTIATE_DB_TEST(ArquivoSql);

} // namespace
