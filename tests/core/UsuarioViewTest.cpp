// The users' view: what it gives for a user with and without a branch, and, on SQLite without
// statistics (as the program leaves it), a plan that reaches the persons by key instead of
// walking them all.
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"

namespace {

using exq::test::DbTest;

class UsuarioView : public DbTest {
protected:
    int insere(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }

    int usuario(const QString& nome, const QString& login, const QVariant& idFilial)
    {
        const int id =
            insere(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa) VALUES (:n) RETURNING idPessoa"), {{":n", nome}});
        db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) VALUES (:p, :l, :f)"),
                  {{":p", id}, {":l", login}, {":f", idFilial}});
        return id;
    }
};

TEST_P(UsuarioView, GivesTheBranchAndItsAdministrativeBranchAndKeepsAUserWithoutBranch)
{
    const int adm = insere(QStringLiteral("INSERT INTO tbgFilialAdministrativa (nmFilialAdministrativa) "
                                          "VALUES ('REGIONAL NORTE') RETURNING idFilialAdministrativa"));
    const int filial = insere(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idFilialAdministrativa) "
                                             "VALUES ('CENTRO', :a) RETURNING idFilial"),
                              {{":a", adm}});
    const int comFilial = usuario(QStringLiteral("ANA LIMA"), QStringLiteral("ana"), filial);
    const int semFilial = usuario(QStringLiteral("RUI COSTA"), QStringLiteral("rui"), QVariant());

    exq::db::Query q(db(),
                     QStringLiteral("SELECT idUsuario, idPessoa, nmUsuario, nmLogin, Usuario, idFilial, nmFilial, "
                                    "idFilialAdministrativa, nmFilialAdministrativa, idEmpresa, idCoordenador, "
                                    "idRegional, dtInativo FROM vwUsuario WHERE idUsuario IN (:a, :b) "
                                    "ORDER BY nmLogin"),
                     {{":a", comFilial}, {":b", semFilial}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("idUsuario").toInt(), comFilial);
    EXPECT_EQ(q.value("idPessoa").toInt(), comFilial);
    EXPECT_EQ(q.text("nmUsuario"), QStringLiteral("ANA LIMA"));
    EXPECT_EQ(q.text("Usuario"), QStringLiteral("ana"));
    EXPECT_EQ(q.value("idFilial").toInt(), filial);
    EXPECT_EQ(q.text("nmFilial"), QStringLiteral("CENTRO"));
    EXPECT_EQ(q.value("idFilialAdministrativa").toInt(), adm);
    EXPECT_EQ(q.text("nmFilialAdministrativa"), QStringLiteral("REGIONAL NORTE"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("idUsuario").toInt(), semFilial);
    EXPECT_TRUE(q.value("nmFilial").isNull());
    EXPECT_TRUE(q.value("nmFilialAdministrativa").isNull());
    EXPECT_FALSE(q.next());
}

// Standing on the right of a LEFT JOIN, the view is materialised by SQLite; its users must
// drive the join, or each statement reads every person of the database.
TEST_P(UsuarioView, SqliteReachesThePersonsByKeyWithoutStatistics)
{
    if (engine() != exq::db::Engine::Sqlite)
        GTEST_SKIP() << "a plan of SQLite's";
    for (int i = 0; i < 50; ++i)
        insere(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa) VALUES (:n) RETURNING idPessoa"),
               {{":n", QStringLiteral("CLIENTE %1").arg(i)}});
    usuario(QStringLiteral("ANA LIMA"), QStringLiteral("ana"), QVariant());

    exq::db::Query plano(db(), QStringLiteral("EXPLAIN QUERY PLAN SELECT X.idPessoa, U.nmUsuario FROM tbgPessoa X "
                                              "LEFT JOIN vwUsuario U ON U.idUsuario = X.idPessoa "
                                              "WHERE X.idPessoa = 1"));
    QStringList passos;
    while (plano.next())
        passos << plano.text("detail");
    ASSERT_FALSE(passos.isEmpty());
    for (const QString& passo : passos)
        EXPECT_FALSE(passo.startsWith(QStringLiteral("SCAN P"))) << passos.join(QStringLiteral(" | ")).toStdString();
}

EXQ_INSTANTIATE_DB_TEST(UsuarioView);

} // namespace
