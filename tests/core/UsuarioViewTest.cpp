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

// Every user with his person, whatever his branch holds: one with a branch and its
// administrative branch, one whose branch has none, one without a branch, one deactivated. The
// view gives the same rows as the users joined by hand to their persons and left-joined to the
// branch and its administrative branch, read whole and by each user's key.
TEST_P(UsuarioView, GivesTheUsersJoinedByHandToTheirPersonAndBranch)
{
    const int adm = insere(QStringLiteral("INSERT INTO tbgFilialAdministrativa (nmFilialAdministrativa) "
                                          "VALUES ('REGIONAL SUL') RETURNING idFilialAdministrativa"));
    const int comAdm = insere(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idFilialAdministrativa) "
                                             "VALUES ('PORTO', :a) RETURNING idFilial"),
                              {{":a", adm}});
    const int semAdm =
        insere(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES ('CAMPO BOM') RETURNING idFilial"));
    // A person who is not a user stays out.
    const int cliente =
        insere(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa) VALUES ('CLIENTE') RETURNING idPessoa"));
    const int ana = usuario(QStringLiteral("ANA LIMA"), QStringLiteral("ana"), comAdm);
    usuario(QStringLiteral("BIA REIS"), QStringLiteral("bia"), semAdm);
    usuario(QStringLiteral("RUI COSTA"), QStringLiteral("rui"), QVariant());
    const int inativo = usuario(QStringLiteral("ANA LIMA"), QStringLiteral("ana2"), comAdm);
    db().exec(QStringLiteral("UPDATE segUsuario SET dtInativo = :d WHERE idPessoa = :p"),
              {{":d", QDateTime(QDate(2026, 3, 1), QTime(0, 0))}, {":p", inativo}});

    const QString colunas = QStringLiteral("idUsuario, nmUsuario, nmLogin, Usuario, dtInativo, idEmpresa, "
                                           "idCoordenador, idRegional, idFilialAdministrativa, idFilial, "
                                           "nmFilialAdministrativa, nmFilial, idPessoa");
    const QString aMao = QStringLiteral(
        "SELECT U.idPessoa AS idUsuario, P.nmPessoa AS nmUsuario, U.nmLogin, U.nmLogin AS Usuario, U.dtInativo, "
        "F.idEmpresa, F.idCoordenador, F.idRegional, F.idFilialAdministrativa, U.idFilial, "
        "FA.nmFilialAdministrativa, F.nmFilial, U.idPessoa "
        "FROM segUsuario U JOIN tbgPessoa P ON P.idPessoa = U.idPessoa "
        "LEFT JOIN tbgFilial F ON F.idFilial = U.idFilial "
        "LEFT JOIN tbgFilialAdministrativa FA ON FA.idFilialAdministrativa = F.idFilialAdministrativa");
    const auto linhas = [&](const QString& sql, const exq::db::SqlParams& params = {}) {
        exq::db::Query q(db(), sql, params);
        QList<QVariantList> todas;
        while (q.next()) {
            QVariantList linha;
            for (int i = 0; i < 13; ++i)
                linha << q.value(i);
            todas << linha;
        }
        return todas;
    };
    const QList<QVariantList> esperadas =
        linhas(QStringLiteral("SELECT * FROM (") + aMao + QStringLiteral(") X ORDER BY idUsuario"));
    // The first set-up's users and these four.
    ASSERT_GE(esperadas.size(), 4);
    EXPECT_EQ(linhas(QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM vwUsuario ORDER BY idUsuario")),
              esperadas);
    for (const int id : {ana, inativo})
        EXPECT_EQ(linhas(QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM vwUsuario WHERE idUsuario = :id"),
                         {{":id", id}}),
                  linhas(QStringLiteral("SELECT * FROM (") + aMao + QStringLiteral(") X WHERE idUsuario = :id"),
                         {{":id", id}}));
    // Read from the right of a LEFT JOIN, as the reports read it: a key without a user gives
    // Nulls, a user his name and branch.
    exq::db::Query q(db(),
                     QStringLiteral("SELECT X.idPessoa, U.nmUsuario, U.nmFilial, U.nmFilialAdministrativa "
                                    "FROM tbgPessoa X LEFT JOIN vwUsuario U ON U.idUsuario = X.idPessoa "
                                    "WHERE X.idPessoa IN (:cliente, :ana) ORDER BY X.idPessoa"),
                     {{":cliente", cliente}, {":ana", ana}});
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(1).isNull());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("nmUsuario"), QStringLiteral("ANA LIMA"));
    EXPECT_EQ(q.text("nmFilial"), QStringLiteral("PORTO"));
    EXPECT_EQ(q.text("nmFilialAdministrativa"), QStringLiteral("REGIONAL SUL"));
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
