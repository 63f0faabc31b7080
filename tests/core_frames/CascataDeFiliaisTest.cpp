// The place filters of the reports, from the real first set-up: what the signed-in user sees,
// what is out of use, and how each choice narrows and resets the lists below it.
#include "core/frames/CascataDeFiliais.h"
#include "core/Local.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Connection.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/Usuarios.h"

#include <QSignalSpy>

namespace {

using exq::QueryCombo;
using exq::reports::CascataDeFiliais;

// Builds a small tree of companies, regionals, coordinators, administrative branches and branches
// in the database, then binds combos to a CascataDeFiliais and compares their texts after Monta()
// and after choices. SetUp() signs the administrator in first, because filial() grants visibility
// to the key kept in admin_. Rows that must stay out of a list differ from a listed one by a flag
// or a missing grant, so an extra text points to the condition that failed. The combos belong to
// the fixture and the cascade is a local of the test, so the cascade goes first.
class CascataDeFiliaisTest : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        // The base opens the session the inserts below use. A skip raised there leaves only the
        // base's own SetUp(), so this one has to ask IsSkipped() before it touches the database.
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        // Must precede the filial() calls, which write this key into segVisibilidadeFilial. The
        // MATRIZ the tests expect is not inserted below: it is already there after this first
        // set-up.
        admin_ = exq::test::EntraComoPrimeiroAdministrador(db());
        alfa_ = insere(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial) VALUES ('ALFA') RETURNING idEmpresa"));
        beta_ = insere(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial) VALUES ('BETA') RETURNING idEmpresa"));
        // Out of use, yet GAMA 1 below belongs to it and is visible: the company must be missing
        // from its list while its branch stays in the branch list.
        const int gama = insere(QStringLiteral(
            "INSERT INTO tbgEmpresa (nmRazaoSocial, flDesativado) VALUES ('GAMA', 1) RETURNING idEmpresa"));
        // In use, but its one branch, DELTA 1, is not granted to the administrator, so DELTA tests
        // the visibility condition and not the flag.
        const int delta =
            insere(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial) VALUES ('DELTA') RETURNING idEmpresa"));
        norte_ = regional(QStringLiteral("NORTE"), 0);
        sul_ = regional(QStringLiteral("SUL"), 0);
        // Flagged out of use, with the visible LESTE 1 under it; OESTE is the opposite case, in
        // use but holding only the ungranted DELTA 1. Neither may be listed.
        const int leste = regional(QStringLiteral("LESTE"), 1);
        const int oeste = regional(QStringLiteral("OESTE"), 0);
        // The person goes in before the rows that carry its key: tbgPessoaFisica, then both
        // coordinators.
        const int pessoa =
            insere(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa) VALUES ('ANA COORDENADORA') RETURNING idPessoa"));
        db().exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa) VALUES (:p)"), {{":p", pessoa}});
        ana_ = insere(QStringLiteral("INSERT INTO tbgCoordenador (idPessoaFisica) VALUES (:p) RETURNING idCoordenador"),
                      {{":p", pessoa}});
        // A second coordinator of the same person, so both would show the same name. If the
        // inactive one were listed, ANA COORDENADORA would appear twice.
        const int inativo =
            insere(QStringLiteral(
                       "INSERT INTO tbgCoordenador (idPessoaFisica, flAtivo) VALUES (:p, 0) RETURNING idCoordenador"),
                   {{":p", pessoa}});
        // ADM NORTE and ADM SUL are the two to be listed. ADM DESATIVADA fails by its flag
        // although LESTE 1 under it is visible; ADM OCULTA fails because its one branch, OCULTA,
        // is not granted.
        admNorte_ = administrativa(QStringLiteral("ADM NORTE"), alfa_, norte_, ana_, 0);
        admSul_ = administrativa(QStringLiteral("ADM SUL"), beta_, sul_, 0, 0);
        const int admDesativada = administrativa(QStringLiteral("ADM DESATIVADA"), alfa_, norte_, 0, 1);
        const int admOculta = administrativa(QStringLiteral("ADM OCULTA"), alfa_, norte_, 0, 0);
        // Arguments run name, company, regional, administrative branch, coordinator, out-of-use
        // flag, visible. PORTO copies CENTRO but for the flag, and OCULTA is ungranted, so of the
        // three branches under ANA only CENTRO may be offered.
        centro_ = filial(QStringLiteral("CENTRO"), alfa_, norte_, admNorte_, ana_, 0, true);
        filial(QStringLiteral("PORTO"), alfa_, norte_, admNorte_, ana_, 1, true);
        sul1_ = filial(QStringLiteral("SUL 1"), beta_, sul_, admSul_, inativo, 0, true);
        filial(QStringLiteral("OCULTA"), alfa_, norte_, admOculta, ana_, 0, false);
        filial(QStringLiteral("LESTE 1"), alfa_, leste, admDesativada, 0, 0, true);
        filial(QStringLiteral("GAMA 1"), gama, norte_, admNorte_, 0, 0, true);
        filial(QStringLiteral("DELTA 1"), delta, oeste, 0, 0, 0, false);
    }

    // The statement must end in RETURNING, since the new key is read as the single value of the
    // result.
    int insere(const QString& sql, const exq::db::SqlParams& p = {}) { return db().scalar(sql, p).toInt(); }
    // Turns the 0 that stands for "none" in these helpers into a null variant, so the column
    // receives NULL and not a reference to key 0.
    static QVariant chave(int k) { return k ? QVariant(k) : QVariant(); }

    int regional(const QString& nome, int desativada)
    {
        return insere(QStringLiteral("INSERT INTO tbgRegional (nmRegional, flDesativada) VALUES (:n, :d)"
                                     " RETURNING idRegional"),
                      {{":n", nome}, {":d", desativada}});
    }
    // Company, regional and coordinator pass through chave(), so 0 leaves the column NULL: ADM SUL
    // is stored without a coordinator.
    int administrativa(const QString& nome, int empresa, int regional_, int coordenador, int desativada)
    {
        return insere(QStringLiteral("INSERT INTO tbgFilialAdministrativa (nmFilialAdministrativa, idEmpresa,"
                                     " idRegional, idCoordenador, flDesativada) VALUES (:n, :e, :r, :c, :d)"
                                     " RETURNING idFilialAdministrativa"),
                      {{":n", nome},
                       {":e", chave(empresa)},
                       {":r", chave(regional_)},
                       {":c", chave(coordenador)},
                       {":d", desativada}});
    }
    // A branch; `visivel`: the administrator may see it, as the deployment grants it.
    int filial(const QString& nome, int empresa, int regional_, int adm, int coordenador, int desativada, bool visivel)
    {
        // The branch is inserted before its grant because the visibility row needs the generated
        // key.
        const int id =
            insere(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idEmpresa, idRegional, idFilialAdministrativa,"
                                  " idCoordenador, flDesativada) VALUES (:n, :e, :r, :a, :c, :d) RETURNING idFilial"),
                   {{":n", nome},
                    {":e", chave(empresa)},
                    {":r", chave(regional_)},
                    {":a", chave(adm)},
                    {":c", chave(coordenador)},
                    {":d", desativada}});
        // Without this row the branch exists but is not offered to the administrator, as with
        // OCULTA and DELTA 1.
        if (visivel)
            db().exec(QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (:u, :f)"),
                      {{":u", admin_}, {":f", id}});
        return id;
    }

    // The texts in display order, the null entry at index 0 included, so a comparison also checks
    // sorting and the "all" text.
    static QStringList textos(const QComboBox& c)
    {
        QStringList t;
        for (int i = 0; i < c.count(); ++i)
            t << c.itemText(i);
        return t;
    }

    // Keys stay 0 until SetUp() fills them; the tests compare a cascade's answer with them, where
    // 0 means no choice.
    int admin_ = 0, alfa_ = 0, beta_ = 0, norte_ = 0, sul_ = 0, ana_ = 0, admNorte_ = 0, admSul_ = 0, centro_ = 0,
        sul1_ = 0;
    // Widgets held by value and without a parent. Each test gets its own fixture object, so no
    // list or choice carries over from another test.
    QueryCombo empresas, coordenadores, regionais, administrativas, filiais, filiaisVenda;
};

TEST_P(CascataDeFiliaisTest, EachListHoldsWhatTheUserSeesAndTheChoicesAboveLeave)
{
    // The order is company, coordinator, regional, administrative branch, then the branch lists;
    // nullptr marks a list this screen lacks.
    CascataDeFiliais lugares({&empresas, nullptr, &regionais, &administrativas, {&filiais}});
    lugares.Monta();
    // Out: a company, regional or administrative branch out of use, one whose branches the user
    // does not see, a deactivated branch and the branches the user does not see.
    EXPECT_EQ(textos(empresas), (QStringList{"-- TODAS AS EMPRESAS --", "ALFA", "BETA"}));
    EXPECT_EQ(textos(regionais), (QStringList{"-- TODAS AS REGIONAIS --", "NORTE", "SUL"}));
    EXPECT_EQ(textos(administrativas), (QStringList{"-- TODAS AS FILIAIS ADM. --", "ADM NORTE", "ADM SUL"}));
    // GAMA 1 and LESTE 1 stay although their company or regional is out of use: with nothing
    // chosen, a branch is judged by its own flag and grant. PORTO and OCULTA fail on those.
    EXPECT_EQ(textos(filiais),
              (QStringList{"-- TODAS AS FILIAIS --", "CENTRO", "GAMA 1", "LESTE 1", "MATRIZ", "SUL 1"}));
    EXPECT_EQ(lugares.Empresa(), 0);
    EXPECT_EQ(lugares.Filial(), 0);

    // A company narrows every list below it, the administrative branches by their own company.
    ASSERT_TRUE(empresas.setChave(alfa_));
    EXPECT_EQ(textos(regionais), (QStringList{"-- TODAS AS REGIONAIS --", "NORTE"}));
    EXPECT_EQ(textos(administrativas), (QStringList{"-- TODAS AS FILIAIS ADM. --", "ADM NORTE"}));
    EXPECT_EQ(textos(filiais), (QStringList{"-- TODAS AS FILIAIS --", "CENTRO", "LESTE 1"}));

    // Company and regional add up: LESTE 1 is ALFA's but in LESTE, GAMA 1 is in NORTE but of
    // another company, which leaves CENTRO.
    ASSERT_TRUE(regionais.setChave(norte_));
    EXPECT_EQ(textos(filiais), (QStringList{"-- TODAS AS FILIAIS --", "CENTRO"}));
    ASSERT_TRUE(administrativas.setChave(admNorte_));
    ASSERT_TRUE(filiais.setChave(centro_));
    EXPECT_EQ(lugares.Empresa(), alfa_);
    EXPECT_EQ(lugares.Regional(), norte_);
    EXPECT_EQ(lugares.FilialAdministrativa(), admNorte_);
    EXPECT_EQ(lugares.Filial(), centro_);
    EXPECT_EQ(lugares.Coordenador(), 0); // the screen has no such list

    // Another company: the lists below back on their "all" entry, refilled for it.
    ASSERT_TRUE(empresas.setChave(beta_));
    EXPECT_EQ(lugares.Regional(), 0);
    EXPECT_EQ(lugares.FilialAdministrativa(), 0);
    EXPECT_EQ(lugares.Filial(), 0);
    EXPECT_EQ(textos(regionais), (QStringList{"-- TODAS AS REGIONAIS --", "SUL"}));
    EXPECT_EQ(textos(administrativas), (QStringList{"-- TODAS AS FILIAIS ADM. --", "ADM SUL"}));
    EXPECT_EQ(textos(filiais), (QStringList{"-- TODAS AS FILIAIS --", "SUL 1"}));

    // Back on "all": no restriction.
    empresas.setChave(QVariant());
    EXPECT_EQ(textos(filiais),
              (QStringList{"-- TODAS AS FILIAIS --", "CENTRO", "GAMA 1", "LESTE 1", "MATRIZ", "SUL 1"}));
}

TEST_P(CascataDeFiliaisTest, ASecondBranchListFollowsTheFirstAndAScreenKeepsItsOwnTexts)
{
    // Set before the cascade fills the combo, to show that Monta() keeps a text the screen already
    // gave; filiaisVenda gets none and shows the usual one.
    filiais.setEntradaNula(QStringLiteral("-- SEM FILTRO POR FILIAL --"));
    CascataDeFiliais lugares({nullptr, &coordenadores, nullptr, nullptr, {&filiais, &filiaisVenda}});
    // Connected before Monta() so that the first fill is counted. One signal covers both branch
    // lists: the count is 1 after filling two.
    QSignalSpy recarregadas(&lugares, &CascataDeFiliais::FiliaisRecarregadas);
    lugares.Monta();
    EXPECT_EQ(recarregadas.count(), 1);
    // The inactive coordinator is left out.
    EXPECT_EQ(textos(coordenadores), (QStringList{"-- TODAS OS COORDENADORES --", "ANA COORDENADORA"}));
    EXPECT_EQ(textos(filiais).first(), QStringLiteral("-- SEM FILTRO POR FILIAL --"));
    EXPECT_EQ(textos(filiaisVenda).first(), QStringLiteral("-- TODAS AS FILIAIS --"));
    // Entry 0 is cut from both because the two null texts differ on purpose; the branches after it
    // must match in content and order.
    EXPECT_EQ(textos(filiaisVenda).mid(1), textos(filiais).mid(1));

    ASSERT_TRUE(coordenadores.setChave(ana_));
    EXPECT_EQ(recarregadas.count(), 2);
    EXPECT_EQ(textos(filiais), (QStringList{"-- SEM FILTRO POR FILIAL --", "CENTRO"}));
    EXPECT_EQ(textos(filiaisVenda), (QStringList{"-- TODAS AS FILIAIS --", "CENTRO"}));
    // A choice in one branch list leaves the other as it was.
    ASSERT_TRUE(filiaisVenda.setChave(centro_));
    // The first list is set last: had its choice refilled the second, Filial(1) would be back at
    // 0.
    ASSERT_TRUE(filiais.setChave(centro_));
    EXPECT_EQ(lugares.Filial(1), centro_);
    EXPECT_EQ(lugares.Filial(0), centro_);
    EXPECT_EQ(lugares.Coordenador(), ana_);
}

// Another user, who sees one branch only, is offered that branch and what lies above it.
TEST_P(CascataDeFiliaisTest, AnotherUserSeesOnlyTheBranchesGrantedToHim)
{
    // SetUp() has already built the tree as the administrator; changing the session before the
    // cascade is made lets the same rows be read with the other user's grant, SUL 1 alone.
    exq::test::EntraComoOutroUsuario(db(), sul1_, QStringLiteral("Outra#Senha2026"));
    CascataDeFiliais lugares({&empresas, &coordenadores, &regionais, &administrativas, {&filiais}});
    lugares.Monta();
    EXPECT_EQ(textos(empresas), (QStringList{"-- TODAS AS EMPRESAS --", "BETA"}));
    // The branch's coordinator is inactive.
    EXPECT_EQ(textos(coordenadores), QStringList{"-- TODAS OS COORDENADORES --"});
    EXPECT_EQ(textos(regionais), (QStringList{"-- TODAS AS REGIONAIS --", "SUL"}));
    EXPECT_EQ(textos(administrativas), (QStringList{"-- TODAS AS FILIAIS ADM. --", "ADM SUL"}));
    EXPECT_EQ(textos(filiais), (QStringList{"-- TODAS AS FILIAIS --", "SUL 1"}));
}

// TEST_P only describes the tests; googletest runs them for the parameters a suite is instantiated
// with.
EXQ_INSTANTIATE_DB_TEST(CascataDeFiliaisTest);

} // namespace
