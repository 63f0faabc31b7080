// Combos from bound queries with their Null entry, and the state -> city -> neighbourhood cascade.
#include "core/widgets/QueryCombo.h"
#include "core/widgets/ComboCascade.h"
#include "platform/db/Schema.h"
#include "tests/support/DbFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using exq::ComboCascade;
using exq::QueryCombo;

// Fills combo boxes from queries on three small linked tables and checks which key each box
// reports after fills, choices and refusals. A key chosen in one box feeds the query of the box
// below it, so a change runs down from state to city to neighbourhood. The tables are registered
// while the program loads, before any test asks for a database; the fixture then adds its rows and
// keeps their generated keys for the tests to compare.
const bool registeredQueryComboTest = [] {
    // Each lower table holds the key of the one above, which is all the cascade needs to filter
    // by.
    exq::db::Migrations::add({QStringLiteral("20261212_1552_tests_address_levels"),
                              QStringLiteral("CREATE TABLE tstEstado (idEstado {{ID}}, sgEstado VARCHAR(2));"
                                             "CREATE TABLE tstCidade (idCidade {{ID}}, nmCidade VARCHAR(50),"
                                             " idEstado INTEGER);"
                                             "CREATE TABLE tstBairro (idBairro {{ID}}, nmBairro VARCHAR(50),"
                                             " idCidade INTEGER)")});
    return true;
}();

// Two states, three cities and three neighbourhoods, arranged so that every level has rows under
// different parents. That lets a test offer a key that exists but belongs elsewhere.
class Combos : public exq::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so without this return the
        // inserts would run with no database ready.
        if (IsSkipped())
            return;
        // Parents go in first because their generated keys are needed by the rows below; no test
        // relies on fixed key numbers.
        mt = insere(QStringLiteral("INSERT INTO tstEstado (sgEstado) VALUES ('MT') RETURNING idEstado"));
        sp = insere(QStringLiteral("INSERT INTO tstEstado (sgEstado) VALUES ('SP') RETURNING idEstado"));
        cuiaba = cidade(QStringLiteral("Cuiabá"), mt);
        sinop = cidade(QStringLiteral("Sinop"), mt);
        campinas = cidade(QStringLiteral("Campinas"), sp);
        porto = bairro(QStringLiteral("Porto"), cuiaba);
        centroSinop = bairro(QStringLiteral("Centro"), sinop);
        cambui = bairro(QStringLiteral("Cambuí"), campinas);
    }
    // RETURNING makes the insert yield one value, read here as the new key.
    int insere(const QString& sql, const exq::db::SqlParams& p = {}) { return db().scalar(sql, p).toInt(); }
    int cidade(const QString& nome, int estado)
    {
        return insere(QStringLiteral("INSERT INTO tstCidade (nmCidade, idEstado) VALUES (:n, :e) RETURNING idCidade"),
                      {{":n", nome}, {":e", estado}});
    }
    int bairro(const QString& nome, int cidade_)
    {
        return insere(QStringLiteral("INSERT INTO tstBairro (nmBairro, idCidade) VALUES (:n, :c) RETURNING idBairro"),
                      {{":n", nome}, {":c", cidade_}});
    }
    // Lists the entries in display order, the Null entry included.
    static QStringList textos(const QComboBox& c)
    {
        QStringList t;
        for (int i = 0; i < c.count(); ++i)
            t << c.itemText(i);
        return t;
    }
    // The three levels as the address screens set them up.
    void montaCascata()
    {
        // The Null entries are set before the first fill. States get none, so a state is chosen
        // from the start, while the other two levels start on Null.
        cidades.setEntradaNula(QStringLiteral("-- NÃO DEFINIDA -"));
        bairros.setEntradaNula();
        cascata.adiciona(&estados, QStringLiteral("SELECT idEstado, sgEstado FROM tstEstado ORDER BY sgEstado"),
                         QStringLiteral("idEstado"), QStringLiteral("sgEstado"));
        // The parameter :pai receives the key chosen one level up.
        cascata.adiciona(
            &cidades,
            QStringLiteral("SELECT idCidade, nmCidade FROM tstCidade WHERE idEstado = :pai ORDER BY nmCidade"),
            QStringLiteral("idCidade"), QStringLiteral("nmCidade"));
        cascata.adiciona(
            &bairros,
            QStringLiteral("SELECT idBairro, nmBairro FROM tstBairro WHERE idCidade = :pai ORDER BY nmBairro"),
            QStringLiteral("idBairro"), QStringLiteral("nmBairro"));
        // Filling starts only once all three levels are known, from the top down.
        cascata.inicia();
    }
    int mt = 0, sp = 0, cuiaba = 0, sinop = 0, campinas = 0, porto = 0, centroSinop = 0, cambui = 0;
    QueryCombo estados, cidades, bairros;
    // Declared after the boxes it points to, so it is destroyed before them.
    ComboCascade cascata;
};

TEST_P(Combos, NullEntryMeansNullBothWays)
{
    QueryCombo c;
    c.setEntradaNula(QStringLiteral("-- NÃO DEFINIDA -"));
    c.Preenche(QStringLiteral("SELECT idCidade, nmCidade FROM tstCidade WHERE idEstado = :e ORDER BY nmCidade"),
               {{":e", mt}}, QStringLiteral("idCidade"), QStringLiteral("nmCidade"));
    EXPECT_EQ(textos(c),
              (QStringList{QStringLiteral("-- NÃO DEFINIDA -"), QStringLiteral("Cuiabá"), QStringLiteral("Sinop")}));
    // The Null entry reads as Null through Chave and as 0 through ChaveOuZero, for callers that
    // work with plain integers.
    EXPECT_TRUE(c.Chave().isNull()) << "a fresh fill stands on the Null entry";
    EXPECT_EQ(c.ChaveOuZero(), 0);
    EXPECT_TRUE(c.setChave(sinop));
    EXPECT_EQ(c.Chave(), QVariant(sinop));
    EXPECT_EQ(c.ChaveOuZero(), sinop);
    // The result tells whether a key was found in the list, not whether the selection changed:
    // Null returns false and still moves to entry 0.
    EXPECT_FALSE(c.setChave(QVariant())) << "Null selects the Null entry";
    EXPECT_EQ(c.currentIndex(), 0);
    EXPECT_TRUE(c.Chave().isNull());
    // An unlisted key drops the earlier choice and falls back to the Null entry.
    EXPECT_FALSE(c.setChave(campinas)) << "a key of another state is not listed";
    EXPECT_TRUE(c.Chave().isNull());
    EXPECT_EQ(c.ChaveOuZero(), 0);

    // Without a Null entry the first row is chosen, and an unknown key leaves no choice.
    QueryCombo semNulo;
    semNulo.Preenche(QStringLiteral("SELECT idEstado, sgEstado FROM tstEstado ORDER BY sgEstado"), {},
                     QStringLiteral("idEstado"), QStringLiteral("sgEstado"));
    // MT sorts before SP, so it is the first row.
    EXPECT_EQ(semNulo.Chave(), QVariant(mt));
    EXPECT_FALSE(semNulo.setChave(-5));
    // With no Null entry to fall back on, the box is left with nothing selected.
    EXPECT_EQ(semNulo.currentIndex(), -1);
    EXPECT_TRUE(semNulo.Chave().isNull());

    // A failing query leaves the box as it was.
    semNulo.setChave(sp);
    // SP is chosen beforehand because it is not the default: a box cleared or refilled by the
    // failed call would no longer report it.
    EXPECT_THROW(
        semNulo.Preenche(QStringLiteral("SELECT nada FROM tstNaoExiste"), {}, QStringLiteral("a"), QStringLiteral("b")),
        std::exception);
    EXPECT_EQ(semNulo.Chave(), QVariant(sp));
}

TEST_P(Combos, CascadeRefillsTheLevelsBelowInOrder)
{
    montaCascata();
    EXPECT_EQ(estados.Chave(), QVariant(mt)) << "the first state, then its cities";
    EXPECT_EQ(textos(cidades),
              (QStringList{QStringLiteral("-- NÃO DEFINIDA -"), QStringLiteral("Cuiabá"), QStringLiteral("Sinop")}));
    // The single blank text is the Null entry itself.
    EXPECT_EQ(textos(bairros), QStringList{QString()}) << "no city chosen: no neighbourhoods";

    // Attached after the first fill, so only later refills are counted.
    QSignalSpy recarregados(&cascata, &ComboCascade::Recarregado);
    cidades.setCurrentIndex(cidades.findText(QStringLiteral("Sinop")));
    EXPECT_EQ(textos(bairros), (QStringList{QString(), QStringLiteral("Centro")}));
    bairros.setChave(centroSinop);
    // Choosing the city refilled one level. Choosing a neighbourhood adds no signal, as nothing
    // lies below it.
    EXPECT_EQ(recarregados.size(), 1);

    // Another state: its cities, and the neighbourhood of the old city is gone.
    estados.setCurrentIndex(estados.findText(QStringLiteral("SP")));
    EXPECT_EQ(textos(cidades), (QStringList{QStringLiteral("-- NÃO DEFINIDA -"), QStringLiteral("Campinas")}));
    EXPECT_TRUE(cidades.Chave().isNull());
    EXPECT_TRUE(bairros.Chave().isNull());
    EXPECT_EQ(textos(bairros), QStringList{QString()});
    // One refill from the city plus two from the state make three. The signal carries the level
    // refilled, counting states as 0.
    ASSERT_EQ(recarregados.size(), 3);
    EXPECT_EQ(recarregados.at(1).at(0).toInt(), 1) << "the cities first";
    EXPECT_EQ(recarregados.at(2).at(0).toInt(), 2) << "then the neighbourhoods";
}

TEST_P(Combos, CascadeTakesOnlyKeysThatBelongTogether)
{
    montaCascata();
    // The result is the number of levels taken from the top, so 3 means every key was accepted.
    EXPECT_EQ(cascata.posiciona({sp, campinas, cambui}), 3);
    EXPECT_EQ(cascata.chaves(), (QList<QVariant>{sp, campinas, cambui}));

    // A city of another state is refused, and nothing below it is taken.
    EXPECT_EQ(cascata.posiciona({mt, campinas, cambui}), 1);
    // Campinas is not among the cities of MT, so positioning stops after the state and both lower
    // levels read Null.
    EXPECT_EQ(cascata.chaves(), (QList<QVariant>{mt, QVariant(), QVariant()}));

    // A neighbourhood of another city is refused; the state and city stay.
    EXPECT_EQ(cascata.posiciona({mt, cuiaba, centroSinop}), 2);
    EXPECT_EQ(cascata.chaves(), (QList<QVariant>{mt, cuiaba, QVariant()}));
    // The refused key still leaves the list filled for the accepted city.
    EXPECT_EQ(textos(bairros), (QStringList{QString(), QStringLiteral("Porto")}));
    EXPECT_EQ(cascata.posiciona({mt, cuiaba, porto}), 3);
}

// A level built from every key above it lists its rows whatever is chosen there: an "all" entry
// above narrows nothing, a choice narrows it, and the level returns to its own "all" entry.
TEST_P(Combos, ALevelBuiltFromTheKeysAboveListsAllUntilOneIsChosen)
{
    estados.setEntradaNula(QStringLiteral("-- TODOS --"));
    cidades.setEntradaNula(QStringLiteral("-- TODAS --"));
    // Records the keys handed to the query builder at each refill.
    QList<QList<QVariant>> pedidos;
    cascata.adiciona(&estados, QStringLiteral("SELECT idEstado, sgEstado FROM tstEstado ORDER BY sgEstado"),
                     QStringLiteral("idEstado"), QStringLiteral("sgEstado"));
    cascata.adiciona(
        &cidades,
        [&](const QList<QVariant>& acima) {
            pedidos << acima;
            ComboCascade::Consulta c{QStringLiteral("SELECT idCidade, nmCidade FROM tstCidade"), {}};
            // The condition and its parameter are added together, so the query never has one
            // without the other.
            if (!exq::db::isNull(acima.value(0))) {
                c.sql += QStringLiteral(" WHERE idEstado = :e");
                c.params.add(QStringLiteral(":e"), acima.value(0));
            }
            c.sql += QStringLiteral(" ORDER BY nmCidade");
            return c;
        },
        QStringLiteral("idCidade"), QStringLiteral("nmCidade"));
    cascata.inicia();
    EXPECT_EQ(textos(cidades), (QStringList{"-- TODAS --", "Campinas", "Cuiabá", "Sinop"}));

    // Setting the key from code drives the cascade just as a user's choice does.
    ASSERT_TRUE(estados.setChave(mt));
    EXPECT_EQ(textos(cidades), (QStringList{"-- TODAS --", "Cuiabá", "Sinop"}));
    ASSERT_TRUE(cidades.setChave(sinop));
    estados.setChave(QVariant());
    // Sinop is listed again, yet the earlier choice is not restored.
    EXPECT_TRUE(exq::db::isNull(cidades.Chave()));
    EXPECT_EQ(textos(cidades), (QStringList{"-- TODAS --", "Campinas", "Cuiabá", "Sinop"}));
    // One request per refill: the start, the choice of MT and the return to all. Choosing Sinop
    // asks for nothing, being on the last level.
    EXPECT_EQ(pedidos, (QList<QList<QVariant>>{{QVariant()}, {QVariant(mt)}, {QVariant()}}));
}

// TEST_P bodies run only once the suite is given its parameters.
EXQ_INSTANTIATE_DB_TEST(Combos);

} // namespace
