// Each commissioned user's share of an order and of a sale, as the premium reports read it.
#include "commissions/ParametrosPremiacao.h"
#include "platform/db/Query.h"
#include "sales/Public.h"
#include "service_orders/Public.h"
#include "tests/support/DbFixture.h"

#include <map>

namespace {

using exq::db::Query;

// One line to insert in an order or a sale. The shares rest on quantidade times valor, less
// desconto once for the line and not per unit: {7, 2, 5000, 1000} is worth 2 × 5000 − 1000 = 9000.
struct Linha {
    int usuario; // 0: no commissioned user; -1: Null
    qint64 quantidade;
    qint64 valor;
    qint64 desconto;
};

// An invoice linked to the order or sale. A deleted one is still inserted and linked, so that the
// view itself has to leave it out.
struct Fatura {
    qint64 valor;
    bool excluida = false;
};

// The row expected for one user. The three amounts are whole numbers compared exactly; percentual
// is a fraction of 1, so 0.8 stands for 80 %.
struct Parte {
    // Sum of the invoices that are not deleted. It is independent of the lines: the second case
    // has 200000 invoiced against lines worth 50000, and the third has 0 because nothing is
    // invoiced.
    qint64 total;
    qint64 parte;
    // Sum of the parts of all commissioned users, the divisor of percentual. Every user's row of
    // one order carries the same base.
    qint64 base;
    double percentual;
    bool operator==(const Parte&) const = default;
};

class PercentualComissao : public exq::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A single component serves all lines of a test, since the shares depend on the lines' own
        // quantity, value and discount.
        componente_ =
            db().scalar(QStringLiteral("INSERT INTO funComponente (idServico) VALUES (NULL) RETURNING idComponente"))
                .toInt();
    }

    // Keeps the two ways of having no commissioned user apart in the database: −1 becomes Null,
    // while 0 is stored as the number 0. Both must be ignored by the views.
    QVariant usuario(int u) { return u < 0 ? QVariant() : QVariant(u); }

    int fatura(const Fatura& f)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO cntFatura (vlFatura, flExcluida) VALUES (:v, :e) RETURNING idFatura"),
                    {{QStringLiteral(":v"), f.valor}, {QStringLiteral(":e"), f.excluida ? 1 : 0}})
            .toInt();
    }

    // Inserts the order first because its lines and invoice links carry its id. The returned id is
    // the key by which partes() later isolates this order from those of earlier cases.
    int ordem(const std::vector<Linha>& linhas, const std::vector<Fatura>& faturas)
    {
        // The code is raised before use, so the first one is 501. Orders and sales draw from the
        // same counter and no two of them in a test share a code.
        const int os = db().scalar(QStringLiteral("INSERT INTO funOS (cdOS) VALUES (:c) RETURNING idOS"),
                                   {{QStringLiteral(":c"), ++codigo_}})
                           .toInt();
        for (const Linha& l : linhas)
            db().exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                     "vlDesconto, idUsuarioComissiona) VALUES (:os, :c, :q, :v, :d, :u)"),
                      {{QStringLiteral(":os"), os},
                       {QStringLiteral(":c"), componente_},
                       {QStringLiteral(":q"), l.quantidade},
                       {QStringLiteral(":v"), l.valor},
                       {QStringLiteral(":d"), l.desconto},
                       {QStringLiteral(":u"), usuario(l.usuario)}});
        // fatura(f) runs while the parameters are being built, so the invoice row exists before
        // the link that refers to it is inserted.
        for (const Fatura& f : faturas)
            db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:f, :os)"),
                      {{QStringLiteral(":f"), fatura(f)}, {QStringLiteral(":os"), os}});
        return os;
    }

    // Mirror of ordem() on the sale tables. Both take the same lines and invoices, which lets one
    // table of cases check the two views.
    int venda(const std::vector<Linha>& linhas, const std::vector<Fatura>& faturas)
    {
        const int v = db().scalar(QStringLiteral("INSERT INTO funVenda (cdVenda) VALUES (:c) RETURNING idVenda"),
                                  {{QStringLiteral(":c"), ++codigo_}})
                          .toInt();
        for (const Linha& l : linhas)
            db().exec(QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente, qtComponente, "
                                     "vlComponente, vlDesconto, idUsuarioComissiona) VALUES (:v, :c, :q, :vl, :d, :u)"),
                      {{QStringLiteral(":v"), v},
                       {QStringLiteral(":c"), componente_},
                       {QStringLiteral(":q"), l.quantidade},
                       {QStringLiteral(":vl"), l.valor},
                       {QStringLiteral(":d"), l.desconto},
                       {QStringLiteral(":u"), usuario(l.usuario)}});
        for (const Fatura& f : faturas)
            db().exec(QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura) VALUES (:v, :f)"),
                      {{QStringLiteral(":v"), v}, {QStringLiteral(":f"), fatura(f)}});
        return v;
    }

    // The rows of one order or sale by user.
    std::map<int, Parte> partes(const char* visao, const char* chave, int id)
    {
        // The view and key column are put into the text because SQL identifiers cannot be bound;
        // the id is bound. The columns are read below by position, so the SELECT list and the
        // indexes 0 to 4 must change together.
        Query q(db(),
                QStringLiteral("SELECT idUsuario, vlTotal, vlParteUsuario, vlBaseComissionada, vlPercentual "
                               "FROM %1 WHERE %2 = :id")
                    .arg(QString::fromLatin1(visao), QString::fromLatin1(chave)),
                {{QStringLiteral(":id"), id}});
        std::map<int, Parte> r;
        while (q.next())
            r[q.value(0).toInt()] = {q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong(),
                                     q.value(4).toDouble()};
        return r;
    }

private:
    int componente_ = 0;
    int codigo_ = 500;
};

// One scenario, fed to an order and to a sale alike. An empty esperado means that the view must
// return no row at all.
struct CasoDePartes {
    const char* nome;
    std::vector<Linha> linhas;
    std::vector<Fatura> faturas;
    std::map<int, Parte> esperado;
};

const std::vector<CasoDePartes>& casosDePartes()
{
    // Built on the first call and shared by both tests. With lines worth 40000 and 10000 the base
    // is 50000 and the fractions 0.8 and 0.2. When every line is worth 0, each user counts as 1
    // whatever the quantity, so three users give a base of 3 and a third each instead of a
    // division by zero.
    static const std::vector<CasoDePartes> casos = {
        {"one user takes it all, the deleted invoice left out of the total",
         {{7, 2, 5000, 1000}},
         {{4500}, {4500}, {9999, true}},
         {{7, {9000, 9000, 9000, 1.0}}}},
        {"two users by the value of their lines; lines without a user count for no one",
         {{7, 1, 30000, 0}, {8, 2, 5000, 0}, {7, 1, 10000, 0}, {0, 1, 99900, 0}, {-1, 1, 55500, 0}},
         {{200000}},
         {{7, {200000, 40000, 50000, 0.8}}, {8, {200000, 10000, 50000, 0.2}}}},
        {"the line's discount is taken off",
         {{7, 1, 10000, 5000}, {8, 1, 5000, 0}},
         {},
         {{7, {0, 5000, 10000, 0.5}}, {8, {0, 5000, 10000, 0.5}}}},
        {"lines worth nothing split it evenly",
         {{7, 1, 0, 0}, {8, 3, 0, 0}, {9, 1, 100, 100}},
         {{300}},
         {{7, {300, 1, 3, 1.0 / 3}}, {8, {300, 1, 3, 1.0 / 3}}, {9, {300, 1, 3, 1.0 / 3}}}},
        {"no commissioned user, no row", {{0, 1, 100, 0}, {-1, 1, 100, 0}}, {{200}}, {}},
    };
    return casos;
}

// All cases run in one database, one order after another, so the test also shows that invoices and
// lines of other orders do not leak into a share.
TEST_P(PercentualComissao, ASharePerCommissionedUserOfAnOrderAddingUpToOne)
{
    for (const CasoDePartes& c : casosDePartes()) {
        const int os = ordem(c.linhas, c.faturas);
        const std::map<int, Parte> obtido = partes(exq::service_orders::kVwFunPercentualComissao, "idOS", os);
        // Stops before the lookups when the number of users differs; at() below throws for a user
        // the view did not return.
        ASSERT_EQ(obtido.size(), c.esperado.size()) << c.nome;
        for (const auto& [u, p] : c.esperado) {
            const Parte& o = obtido.at(u);
            EXPECT_EQ(o.total, p.total) << c.nome << " user " << u;
            EXPECT_EQ(o.parte, p.parte) << c.nome << " user " << u;
            EXPECT_EQ(o.base, p.base) << c.nome << " user " << u;
            // A third has no exact binary form, so the fraction is compared within a tolerance
            // while the amounts must match exactly.
            EXPECT_NEAR(o.percentual, p.percentual, 1e-12) << c.nome << " user " << u;
        }
    }
}

// The same scenarios and expected figures through the sale tables and the sale view: a rule
// changed in one view only makes one of the two tests fail.
TEST_P(PercentualComissao, ASharePerCommissionedUserOfASaleAddingUpToOne)
{
    for (const CasoDePartes& c : casosDePartes()) {
        const int v = venda(c.linhas, c.faturas);
        const std::map<int, Parte> obtido = partes(exq::sales::kVwFunPercentualComissaoVenda, "idVenda", v);
        ASSERT_EQ(obtido.size(), c.esperado.size()) << c.nome;
        for (const auto& [u, p] : c.esperado) {
            const Parte& o = obtido.at(u);
            EXPECT_EQ(o.total, p.total) << c.nome << " user " << u;
            EXPECT_EQ(o.parte, p.parte) << c.nome << " user " << u;
            EXPECT_EQ(o.base, p.base) << c.nome << " user " << u;
            EXPECT_NEAR(o.percentual, p.percentual, 1e-12) << c.nome << " user " << u;
        }
    }
}

EXQ_INSTANTIATE_DB_TEST(PercentualComissao);

} // namespace

namespace {

class ParametrosPremiacaoTest : public exq::test::DbTest {
protected:
    // Updates a parameter that must already have its row; an id without one changes nothing. The
    // caller names the column because the rates are kept in vlReal and the days in vlInteger.
    void define(int id, const char* coluna, const QVariant& valor)
    {
        db().exec(QStringLiteral("UPDATE cntParametro SET %1 = :v WHERE idParametro = :id").arg(QLatin1String(coluna)),
                  {{QStringLiteral(":v"), valor}, {QStringLiteral(":id"), id}});
    }
};

// Fills the parameters one at a time and reads them again after each stage, so each refusal can
// only come from what is still empty. The last argument of the reading decides whether parameter
// 741, the days of tolerance, is required as well.
TEST_P(ParametrosPremiacaoTest, AParameterWithoutValueStopsTheReportNamingIt)
{
    using namespace exq::commissions;
    const auto todas = {kParametroPremioAvista, kParametroPremioOutras, kParametroPremioAvistaCerimonial,
                        kParametroPremioOutrasCerimonial};
    // As the first set-up leaves them.
    ParametrosPremiacao p = LeParametrosPremiacao(db(), todas, true);
    EXPECT_TRUE(p.recusa.contains(QStringLiteral("571 (PREMIACAO - Taxa A Vista)"))) << p.recusa.toStdString();
    define(571, "vlReal", 0.02);
    define(572, "vlReal", 0.015);
    define(573, "vlReal", 0.03);
    p = LeParametrosPremiacao(db(), todas, false);
    // With 571 to 573 filled, the refusal moves on to 574, the one rate still empty.
    EXPECT_TRUE(p.recusa.contains(QStringLiteral("574"))) << p.recusa.toStdString();
    define(574, "vlReal", 0.045);
    p = LeParametrosPremiacao(db(), todas, false);
    // An empty recusa means success. Parameter 741 is still without value here, but this call does
    // not ask for it.
    EXPECT_EQ(p.recusa, QString());
    // The same rates are accepted, yet asking for the tolerance brings a refusal that names 741.
    p = LeParametrosPremiacao(db(), {kParametroPremioAvista, kParametroPremioOutras}, true);
    EXPECT_TRUE(p.recusa.contains(QStringLiteral("741"))) << p.recusa.toStdString();
    define(741, "vlInteger", 30);
    p = LeParametrosPremiacao(db(), todas, true);
    // The values read are checked only after a reading without refusal.
    ASSERT_EQ(p.recusa, QString());
    EXPECT_EQ(p.diasTolerancia, 30);
    // A rate is held as a whole number and its count of decimals, not as a floating-point value:
    // 0.015 is 15 with 3 decimals, and 0.045 below is 45 with 3.
    EXPECT_EQ(p.regrasAtendente().outras, (Taxa{15, 3}));
    EXPECT_EQ(p.regrasVenda().outrasCerimonial, (Taxa{45, 3}));
    // Having a value is not enough: a negative rate is refused too, and named the same way as an
    // empty one.
    define(572, "vlReal", -0.01);
    EXPECT_TRUE(LeParametrosPremiacao(db(), todas, true).recusa.contains(QStringLiteral("572")));
}

EXQ_INSTANTIATE_DB_TEST(ParametrosPremiacaoTest);

} // namespace
