// The ceremonial and commission registries as the first set-up leaves them, and the step that
// gives each branch one service-management row on a database that already links branches.
#include "commissions/Public.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "tests/support/DbFixture.h"

namespace {

// The helpers here write and read the tables directly, past any procedure, so what the tests see
// is the work of the schema and its steps alone.
class RegistrosCerimoniaisSchema : public exq::test::DbTest {
protected:
    // Turns each row into "first|second" and ignores further columns. The result is compared as a
    // list, so the query needs an ORDER BY that fixes the order.
    QStringList linhas(const QString& sql)
    {
        QStringList texto;
        exq::db::Query q(db(), sql);
        while (q.next())
            texto << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
        return texto;
    }
    // PostgreSQL folds unquoted index names to lower case, hence LOWER around the name; SQLite
    // keeps the spelling of the CREATE statement, so the name must be passed exactly as written
    // there.
    bool temIndice(const QString& nome)
    {
        const QString sql =
            engine() == exq::db::Engine::Postgres
                ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = LOWER(:n)")
                : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = :n");
        return db().scalar(sql, {{":n", nome}}).toInt() > 0;
    }
    int filial(const QString& nome)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES (:nm) RETURNING idFilial"), {{":nm", nome}})
            .toInt();
    }
    // No check comes before the INSERT, so only the table's own keys can refuse a link. The
    // manager's key need not belong to an existing row for these tests.
    void liga(int idGerenteServico, int idFilial)
    {
        db().exec(QStringLiteral("INSERT INTO cerGerenteServicoFilial (idGerenteServico, idFilial) VALUES (:g, :f)"),
                  {{":g", idGerenteServico}, {":f", idFilial}});
    }
    // Repeated links show up as repeated lines, which lets one comparison detect both lost and
    // merged rows.
    QStringList ligacoes()
    {
        return linhas(QStringLiteral("SELECT F.nmFilial, GF.idGerenteServico FROM cerGerenteServicoFilial GF "
                                     "JOIN tbgFilial F ON F.idFilial = GF.idFilial ORDER BY F.nmFilial, "
                                     "GF.idGerenteServico"));
    }
};

// The rows the premium reports read by key are there with the keys the deployment settings
// start with, and new rows come after them.
TEST_P(RegistrosCerimoniaisSchema, TheFirstSetUpSeedsTheKeysTheReportsRead)
{
    using namespace exq::commissions;
    EXPECT_EQ(linhas(QStringLiteral("SELECT idFuncaoCerimonial, nmFuncaoCerimonial FROM funFuncaoCerimonial "
                                    "ORDER BY idFuncaoCerimonial")),
              (QStringList{"1|Supervisor de Serviço", "2|Gerente Regional de Serviço", "3|Coordenador de Serviço"}));
    // The keys in the settings and the seeded rows are two separate sources; these checks keep
    // them in agreement.
    EXPECT_EQ(ChaveFuncaoCerimonial(FuncaoCerimonial::SupervisorDeServico), 1);
    EXPECT_EQ(ChaveFuncaoCerimonial(FuncaoCerimonial::GerenteRegionalDeServico), 2);
    EXPECT_EQ(ChaveFuncaoCerimonial(FuncaoCerimonial::CoordenadorDeServico), 3);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM cerTipoFuncao WHERE flComissionamentoLivre <> 0")).toInt(), 0);
    EXPECT_EQ(linhas(QStringLiteral("SELECT idTipoComissao, nmTipoComissao FROM funTipoComissaoCerimonial "
                                    "ORDER BY idTipoComissao")),
              (QStringList{"1|Participação no Piso da Filial", "2|Participação no Piso da Regional"}));
    EXPECT_EQ(
        linhas(QStringLiteral("SELECT idGrupoComissao, vlRedutor FROM funGrupoComissao ORDER BY idGrupoComissao")),
        (QStringList{"1|0", "2|0", "3|0", "4|0"}));
    EXPECT_EQ(ChaveGrupoComissao(GrupoComissao::Auxiliares), 1);
    EXPECT_EQ(ChaveGrupoComissao(GrupoComissao::Executantes), 2);
    EXPECT_EQ(ChaveGrupoComissao(GrupoComissao::Atendentes), 3);
    EXPECT_EQ(ChaveGrupoComissao(GrupoComissao::Tanatopraxistas), 4);

    // Rows inserted with explicit keys do not advance a PostgreSQL sequence by themselves. Getting
    // 4 after three seeded functions shows that the counter was moved past them; otherwise this
    // INSERT would collide with key 1.
    EXPECT_EQ(db().scalar(QStringLiteral("INSERT INTO cerTipoFuncao (nmTipoFuncao) VALUES ('Mestre de Cerimônias') "
                                         "RETURNING idTipoFuncao"))
                  .toInt(),
              4);
    EXPECT_EQ(db().scalar(QStringLiteral("INSERT INTO funGrupoComissao (nmGrupoComissao) VALUES ('Motoristas') "
                                         "RETURNING idGrupoComissao"))
                  .toInt(),
              5);
    EXPECT_EQ(db().scalar(QStringLiteral("INSERT INTO funTipoComissaoCerimonial (nmTipoComissao) VALUES ('Outro') "
                                         "RETURNING idTipoComissao"))
                  .toInt(),
              3);
}

// A database that links a branch to two rows stops at the step with the branch's name and keeps
// everything as it was; once the administrator leaves the branch in one row the step runs, and
// repeated links of one branch to the same row become one.
TEST_P(RegistrosCerimoniaisSchema, ABranchInTwoRowsStopsTheUniqueKeysStep)
{
    // The step's identifier serves twice: to delete its record in exqMigracao and to find it in
    // the error text.
    const QString passo = QStringLiteral("20261216_1133_ceremonial_gerente_servico_filial_unica");
    // Puts the indexes back as they were before the step: its two are dropped and the plain one on
    // the branch returns. With the unique index in place the double links below could not even be
    // inserted.
    db().execScript(
        QStringLiteral("DROP INDEX uxCerGerenteServicoFilial_filial;"
                       "DROP INDEX ixCerGerenteServicoFilial_gerente;"
                       "CREATE INDEX ixCerGerenteServicoFilial_filial ON cerGerenteServicoFilial (idFilial)"));
    // Without its record the step counts as not yet run, so upgradeSchema takes it up again.
    db().exec(QStringLiteral("DELETE FROM exqMigracao WHERE idMigracao = :id"), {{":id", passo}});
    const int centro = filial(QStringLiteral("CENTRO")), norte = filial(QStringLiteral("ZONA NORTE"));
    // CENTRO sits in rows 7 and 9, which has to stop the step; ZONA NORTE is linked twice to row
    // 9, which the step may merge.
    liga(7, centro);
    liga(9, centro);
    liga(9, norte);
    liga(9, norte);
    const QStringList antes = ligacoes();

    try {
        exq::db::upgradeSchema(db());
        // Reached only if the upgrade did not throw. The failure is recorded and the checks below
        // still run.
        ADD_FAILURE() << "the step ran over a branch in two rows";
    } catch (const exq::db::DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("A filial \"CENTRO\" está em mais de uma Regional de Serviço "
                                                     "(registros 7 e 9)")))
            << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(passo)) << e.text().toStdString();
    }
    // The stopped step must leave nothing half done: the links, including the double one, both
    // index states and the missing record are checked in turn.
    EXPECT_EQ(ligacoes(), antes);
    EXPECT_FALSE(temIndice(QStringLiteral("uxCerGerenteServicoFilial_filial")));
    EXPECT_TRUE(temIndice(QStringLiteral("ixCerGerenteServicoFilial_filial")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM exqMigracao WHERE idMigracao = :id"), {{":id", passo}})
                  .toInt(),
              0);

    // Leaves CENTRO in row 9 alone, as the administrator would. The double ZONA NORTE link stays
    // for the step to deal with.
    db().exec(QStringLiteral("DELETE FROM cerGerenteServicoFilial WHERE idGerenteServico = 7"));
    exq::db::upgradeSchema(db());
    // Three links were left, CENTRO once and ZONA NORTE twice; the step kept one of each.
    EXPECT_EQ(ligacoes(), (QStringList{"CENTRO|9", "ZONA NORTE|9"}));
    EXPECT_TRUE(temIndice(QStringLiteral("uxCerGerenteServicoFilial_filial")));
    // Row 8 never held a branch, so the refusal can come only from the branch being unique across
    // rows.
    EXPECT_THROW(liga(8, centro), exq::db::DbError);
}

EXQ_INSTANTIATE_DB_TEST(RegistrosCerimoniaisSchema);

} // namespace
