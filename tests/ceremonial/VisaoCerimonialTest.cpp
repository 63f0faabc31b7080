// vwCerimonial and fnRetornaPisoCerimonial on both engines: a ceremonial's sold value from its
// order's lines (with their discounts) and the sub-lines holding its component (at the catalogue
// value), the same for a sale, nothing from other components or other orders, the costs and
// their sum; and the floor of an administrative branch within a regional over a table of cases.
#include "platform/db/Query.h"
#include "tests/ceremonial/CerimoniaisFixture.h"
#include "tests/support/DbFixture.h"

namespace {

class VisaoCerimonial : public exq::test::DbTest {
protected:
    QVariantMap linha(int idCerimonial)
    {
        exq::db::Query q(db(),
                         QStringLiteral("SELECT tipo, codigo, nmFilial, nmFilialAdministrativa, nmComponente, "
                                        "vlCustos, vlComponente, vlDesconto, Total, total, prc "
                                        "FROM vwCerimonial WHERE idCerimonial = :id"),
                         {{":id", idCerimonial}});
        QVariantMap m;
        if (q.next())
            for (const char* c : {"tipo", "codigo", "nmFilial", "nmFilialAdministrativa", "nmComponente", "vlCustos",
                                  "vlComponente", "vlDesconto", "Total", "prc"})
                m.insert(QLatin1String(c), q.value(QLatin1String(c)));
        return m;
    }
};

TEST_P(VisaoCerimonial, ValuesTheCeremonialsComponentInItsOrderOrSale)
{
    exq::test::Cerimoniais d(db());
    const int adm = d.filialAdministrativa(QStringLiteral("ADM NORTE"));
    const int centro = d.filial(QStringLiteral("CENTRO"), 100000, adm);
    const int missa = d.componente(QStringLiteral("MISSA"), 12000);
    const int coroa = d.componente(QStringLiteral("COROA"), 3000);
    const QDateTime quando(QDate(2024, 3, 5), QTime(10, 0));

    // Order 10: two lines of MISSA with a discount on one, a COROA line holding 3 MISSA, and a
    // COROA line of its own; another order's MISSA must not count.
    const int os = d.ordem(10, centro);
    d.linhaOS(os, missa, 2, 10000, 1000);
    d.linhaOS(os, missa, 1, 5000, 0);
    d.subLinhaOS(d.linhaOS(os, coroa, 1, 3000, 200), missa, 3);
    d.linhaOS(d.ordem(11, centro), missa, 1, 99900, 0);
    const int daOrdem = d.cerimonial(os, 0, missa, centro, quando, {.grafica = 100, .adornos = 250, .outros = 5});

    // Sale 20: MISSA with a discount and a COROA line holding one MISSA.
    const int venda = d.venda(20, centro);
    d.linhaVenda(venda, missa, 1, 15000, 500);
    d.subLinhaVenda(d.linhaVenda(venda, coroa, 1, 3000, 0), missa, 1);
    const int daVenda = d.cerimonial(0, venda, missa, centro, quando, {.rozorizevuzi = 40, .deslocamento = 60});

    // A ceremonial of a component its order does not sell.
    const int semLinha = d.cerimonial(d.ordem(12, centro), 0, coroa, centro, quando);

    const QVariantMap o = linha(daOrdem);
    EXPECT_EQ(o.value("tipo").toString(), QStringLiteral("OS"));
    EXPECT_EQ(o.value("codigo").toLongLong(), 10);
    EXPECT_EQ(o.value("nmFilial").toString(), QStringLiteral("CENTRO"));
    EXPECT_EQ(o.value("nmFilialAdministrativa").toString(), QStringLiteral("ADM NORTE"));
    EXPECT_EQ(o.value("nmComponente").toString(), QStringLiteral("MISSA"));
    EXPECT_EQ(o.value("vlCustos").toLongLong(), 355);
    EXPECT_EQ(o.value("vlComponente").toLongLong(), 20000 + 5000 + 3 * 12000);
    EXPECT_EQ(o.value("vlDesconto").toLongLong(), 1000);
    EXPECT_EQ(o.value("Total").toLongLong(), 20000 + 5000 + 3 * 12000 - 1000);
    EXPECT_EQ(o.value("prc").toLongLong(), 0);

    const QVariantMap v = linha(daVenda);
    EXPECT_EQ(v.value("tipo").toString(), QStringLiteral("VENDA"));
    EXPECT_EQ(v.value("codigo").toLongLong(), 20);
    EXPECT_EQ(v.value("vlCustos").toLongLong(), 100);
    EXPECT_EQ(v.value("vlComponente").toLongLong(), 15000 + 12000);
    EXPECT_EQ(v.value("vlDesconto").toLongLong(), 500);
    EXPECT_EQ(v.value("Total").toLongLong(), 15000 + 12000 - 500);

    const QVariantMap s = linha(semLinha);
    EXPECT_EQ(s.value("vlComponente").toLongLong(), 0);
    EXPECT_EQ(s.value("vlDesconto").toLongLong(), 0);
    EXPECT_EQ(s.value("Total").toLongLong(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM vwCerimonial")).toInt(), 3);
}

// The floor of an administrative branch within a regional: the floors of its branches the
// regional's management covers, a branch without floor counting 0; 0 when none.
TEST_P(VisaoCerimonial, FloorOfAnAdministrativeBranchWithinARegional)
{
    exq::test::Cerimoniais d(db());
    const int x = d.filialAdministrativa(QStringLiteral("X"));
    const int y = d.filialAdministrativa(QStringLiteral("Y"));
    const int vazia = d.filialAdministrativa(QStringLiteral("VAZIA"));
    const int norte = d.regional(QStringLiteral("NORTE"));
    const int sul = d.regional(QStringLiteral("SUL"));
    const int oeste = d.regional(QStringLiteral("OESTE"));
    const int p = d.pessoa(QStringLiteral("GERENTE"));
    d.gerencia(norte, p, p, p,
               {d.filial(QStringLiteral("A"), 100000, x), d.filial(QStringLiteral("B"), std::nullopt, x),
                d.filial(QStringLiteral("C"), 50000, y), d.filial(QStringLiteral("C2"), 7, y)});
    d.gerencia(sul, p, p, p, {d.filial(QStringLiteral("D"), 70000, x)});
    d.filial(QStringLiteral("E"), 123400, x); // covered by no management
    d.filial(QStringLiteral("F"), 55500, vazia);

    const struct {
        int regional, administrativa;
        qint64 piso;
    } casos[] = {
        {norte, x, 100000}, {norte, y, 50007}, {sul, x, 70000}, {sul, y, 0},
        {norte, vazia, 0},  {oeste, x, 0},     {norte, 0, 0},
    };
    for (const auto& caso : casos) {
        const QVariant piso = db().scalar(QStringLiteral("SELECT fnRetornaPisoCerimonial(:r, :fa)"),
                                          {{":r", caso.regional}, {":fa", caso.administrativa}});
        EXPECT_EQ(piso.toLongLong(), caso.piso) << caso.regional << " " << caso.administrativa;
    }
}

} // namespace

EXQ_INSTANTIATE_DB_TEST(VisaoCerimonial);
