// The order's component lines and stored sub-components: the three procedures and the view of
// lines and sub-lines with their stock movements.
#include "platform/db/DbError.h"
#include "platform/db/Money.h"
#include "platform/db/Procedures.h"
#include "service_orders/Public.h"
#include "tests/service_orders/ComponentesFixture.h"

namespace {

using exq::db::StoredProc;

// Adds nothing to the fixture; it gives these tests a suite name of their own for the
// instantiation at the end.
class ComponentesOSSchema : public ComponentesTest {};

TEST_P(ComponentesOSSchema, SubComponentProceduresWriteOneRowAndSayWhenTheyDidNot)
{
    const int urna = componente(QStringLiteral("Urna"), 100000);
    const int alca = componente(QStringLiteral("Alça"), 500);
    const int os = ordem();
    const int linhaOS = linha(os, urna);

    StoredProc spi(db(), QStringLiteral("dbo.SPIfunSubComponenteOs"));
    // The null movement matters later: the sub-line has none until the UPDATE below sets 77.
    spi.setParam(QStringLiteral("@idComponenteOS"), linhaOS)
        .setParam(QStringLiteral("@idSubComponente"), alca)
        .setParam(QStringLiteral("@idMovimento"), QVariant())
        .setParam(QStringLiteral("@qtSubComponenteOs"), 4);
    spi.ExecProc();
    EXPECT_EQ(spi.Retorno(), 1);
    // The new key comes back as an output parameter, while the return value only says that a row
    // was written.
    const int sub = spi.output(QStringLiteral("@idSubComponenteOs")).toInt();
    ASSERT_GT(sub, 0);

    // Named without the `dbo.` prefix used above, so both spellings have to reach their procedure.
    StoredProc spu(db(), QStringLiteral("SPUfunSubComponenteOs"));
    spu.setParam(QStringLiteral("@idSubComponenteOs"), sub)
        .setParam(QStringLiteral("@idSubComponente"), alca)
        .setParam(QStringLiteral("@idComponenteOS"), linhaOS)
        .setParam(QStringLiteral("@idMovimento"), QVariant())
        .setParam(QStringLiteral("@qtSubComponenteOS"), 2);
    spu.ExecProc();
    EXPECT_EQ(spu.Retorno(), 1);
    // Read back from the table, so the change from 4 to 2 is proved apart from the return value.
    EXPECT_EQ(conta(QStringLiteral("SELECT qtSubComponenteOs FROM funSubComponenteOs WHERE idSubComponenteOs = :s"),
                    {{":s", sub}}),
              2);

    // The view: the line and its sub-line; the sub-line's movement counts for its line.
    db().exec(QStringLiteral("UPDATE funSubComponenteOs SET idMovimento = 77 WHERE idSubComponenteOs = :s"),
              {{":s", sub}});
    // One row for the line itself plus one for its sub-line.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM vwComponenteOS WHERE idOS = :os"), {{":os", os}}), 2);
    // COUNT of a column skips NULL: the line's own row has no movement and the sub-line's has 77,
    // so the result is 1. It also shows that the sub-line's row carries its line's key.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(idMovimento) FROM vwComponenteOS WHERE idComponenteOs = :l AND "
                                   "idOS = :os"),
                    {{":l", linhaOS}, {":os", os}}),
              1);
    EXPECT_EQ(conta(QStringLiteral("SELECT idMovimento FROM vwComponenteOS WHERE idSubComponenteOs = :s AND "
                                   "idOS = :os"),
                    {{":s", sub}, {":os", os}}),
              77);

    StoredProc spd(db(), QStringLiteral("SPDfunSubComponenteOs"));
    spd.setParam(QStringLiteral("@idSubComponenteOs"), sub);
    spd.ExecProc();
    EXPECT_EQ(spd.Retorno(), 1);
    // The same object runs again with the key it still holds. The row is gone, and that is told by
    // -1, not by an exception.
    spd.ExecProc();
    EXPECT_EQ(spd.Retorno(), -1) << "nothing left to delete";
    // `spu` also keeps its earlier parameters, so it now aims at the deleted sub-line.
    spu.ExecProc();
    EXPECT_EQ(spu.Retorno(), -1) << "nothing left to change";
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funSubComponenteOs")), 0);

    // A quantity of zero is no sub-component.
    spi.setParam(QStringLiteral("@qtSubComponenteOs"), 0);
    // The other parameters are those of the insert that succeeded with 4, so the zero alone causes
    // the refusal. Here it is an exception, unlike the -1 for a missing row.
    EXPECT_THROW(spi.ExecProc(), exq::db::DbError);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funSubComponenteOs")), 0);
}

// The list of commissioned components ticks a line with any amount but none, read to the cent,
// or with a flag.
TEST_P(ComponentesOSSchema, TheCommissionTickIsAnyAmountButNone)
{
    const int linhaOS = linha(ordem(), componente(QStringLiteral("Urna"), 100000));
    struct Caso {
        const char* nome;
        // A QVariant, so that money, text, a bool and an int can all go through the same
        // parameter.
        QVariant valor;
        int flComissao;
    };
    // The expected flags alternate 1, 0, 1, 0, 1, 0 on one shared line, so from the second case on
    // each must undo the one before; a call that changed nothing would show. Keep the alternation
    // when adding cases.
    const QList<Caso> casos = {
        {"one centavo", QVariant::fromValue(exq::Money::fromCents(1)), 1},
        {"no amount", QVariant::fromValue(exq::Money()), 0},
        {"text of one centavo", QStringLiteral("0,01"), 1},
        {"text of none", QStringLiteral("0,00"), 0},
        {"ticked", true, 1},
        {"not ticked", 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        StoredProc sp(db(), QString::fromLatin1(exq::service_orders::kSPUfunComponenteOSComissiona));
        sp.setParam(QStringLiteral("@idComponenteOS"), linhaOS).setParam(QStringLiteral("@vlComissiona"), c.valor);
        sp.ExecProc();
        // The return value is 1 for unticking too: it counts the row written, not the flag's new
        // value.
        EXPECT_EQ(sp.Retorno(), 1);
        EXPECT_EQ(conta(QStringLiteral("SELECT flComissao FROM funComponenteOS WHERE idComponenteOs = :l"),
                        {{":l", linhaOS}}),
                  c.flComissao);
    }
}

// Sale 5 is never created here; only the component is a real row, so the insert shows that the
// table and its two columns exist.
TEST_P(ComponentesOSSchema, SaleLinesHaveTheirTable)
{
    const int urna = componente(QStringLiteral("Urna"), 100000);
    db().exec(QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente) VALUES (5, :c)"), {{":c", urna}});
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funComponenteVenda WHERE idVenda = 5")), 1);
}

// TEST_P only defines the tests; they run once the suite is instantiated with its database
// parameters.
EXQ_INSTANTIATE_DB_TEST(ComponentesOSSchema);

} // namespace
