// A file of a copy of the embedded database, copied first with no lock and brought to the
// instant of the read lock: whatever a writer did to the file in between, the copy ends byte for
// byte the file as it stood under the lock.
#include "platform/db/SqliteSnapshotFile.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/StatementInterrupt.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace exq::db;

namespace {

struct Mudanca {
    const char* nome;
    // What the writer does between the copy with no lock and the read lock.
    const char* sql;
};

// Rows of 4,000 random bytes: the file spans several of the copy's steps.
constexpr const char* kLinhas = "INSERT INTO fotLinha (dados) SELECT randomblob(4000) FROM "
                                "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                "SELECT i FROM n)";

class SqliteSnapshotFileTest : public ::testing::TestWithParam<Mudanca> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta_.isValid());
        const ConnectionSettings settings = ConnectionSettings::sqlite(arquivo());
        escritor_.open(settings);
        leitor_.open(settings);
        escritor_.exec(QStringLiteral("CREATE TABLE fotLinha (id INTEGER PRIMARY KEY, dados BLOB)"));
        escritor_.exec(QString::fromLatin1(kLinhas).arg(6000));
    }

    QString arquivo() const { return pasta_.filePath(QStringLiteral("foto.sqlite")); }
    QString copia() const { return pasta_.filePath(QStringLiteral("copia.sqlite")); }

    sqlite3* handleDoLeitor() { return exq::db::sqliteHandleOf(leitor_.database()); }
    sqlite3_file* arquivoDoLeitor()
    {
        sqlite3_file* arquivo = nullptr;
        sqlite3_file_control(handleDoLeitor(), "main", SQLITE_FCNTL_FILE_POINTER, &arquivo);
        return arquivo;
    }
    static QByteArray bytes(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir pasta_;
    Connection escritor_{QStringLiteral("exq_foto_escritor")};
    Connection leitor_{QStringLiteral("exq_foto_leitor")};
};

TEST_P(SqliteSnapshotFileTest, TheCopyEndsByteForByteTheFileUnderTheLock)
{
    sqlite3_file* origem = arquivoDoLeitor();
    ASSERT_NE(origem, nullptr);
    SqliteSnapshotFile foto(copia());
    foto.copy(origem);
    escritor_.execScript(QString::fromLatin1(GetParam().sql).arg(3000));
    const QByteArray antes = bytes(copia());

    // The read lock, as the copy takes it: no writer commits while it is held.
    sqlite3* leitor = handleDoLeitor();
    ASSERT_EQ(sqlite3_exec(leitor, "BEGIN; SELECT 1 FROM main.sqlite_master LIMIT 1", nullptr, nullptr, nullptr),
              SQLITE_OK);
    foto.bringToInstant(origem);
    const QByteArray sobATrava = bytes(arquivo());
    sqlite3_exec(leitor, "COMMIT", nullptr, nullptr, nullptr);
    foto.finish();

    // The writer goes on; the copy keeps the instant of the lock.
    escritor_.exec(QString::fromLatin1(kLinhas).arg(10));
    const QByteArray feita = bytes(copia());
    EXPECT_EQ(feita.size(), sobATrava.size());
    EXPECT_TRUE(feita == sobATrava) << "the copy differs from the file under the lock";
    EXPECT_EQ(antes == sobATrava, QString::fromLatin1(GetParam().nome) == u"nada")
        << "the copy with no lock was the file of its own moment";
    EXPECT_FALSE(QFile(copia()).permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther))
        << "readable by its owner only";
}

INSTANTIATE_TEST_SUITE_P(
    Mudancas, SqliteSnapshotFileTest,
    ::testing::Values(Mudanca{"nada", "SELECT %1"},
                      Mudanca{"paginas_no_meio",
                              "UPDATE fotLinha SET dados = randomblob(4000) WHERE id % 97 = %1 % 97"},
                      Mudanca{"cresceu", kLinhas}, Mudanca{"encolheu", "DELETE FROM fotLinha WHERE id > %1; VACUUM"},
                      Mudanca{"esvaziado", "DELETE FROM fotLinha WHERE id > 0 * %1; VACUUM"}),
    [](const ::testing::TestParamInfo<Mudanca>& caso) { return std::string(caso.param.nome); });

TEST(SqliteSnapshotFile, AFileAlreadyThereIsRefusedAndKept)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("existe.sqlite"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("meu");
    f.close();
    EXPECT_THROW(SqliteSnapshotFile{caminho}, DbError);
    QFile lido(caminho);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(lido.readAll(), QByteArray("meu"));
}

} // namespace
