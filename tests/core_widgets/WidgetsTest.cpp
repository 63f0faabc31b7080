// The data widgets on their own: the colour box, the money edit, radio groups and check lists.
#include "core/widgets/BoundChoices.h"
#include "core/widgets/ColorCombo.h"
#include "core/widgets/MoneyEdit.h"

#include "tests/support/QtPrinters.h"

#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ColorBox, TheBoxStartsEmptyAndKeepsWhatWasStored)
{
    // Entry 0 is the blank one, so a fresh box reads as null and the colours start at index 1.
    exq::ColorCombo box;
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_TRUE(box.Valor().isNull()) << "nothing is stored unless a colour is chosen";
    EXPECT_TRUE(box.itemText(0).isEmpty());
    EXPECT_FALSE(box.itemIcon(1).isNull()) << "each colour shows a sample";

    // `guardado` goes into setValor and `lido` is what Valor must then return; the two differ
    // where the box normalises the text or reads it as null.
    struct Caso {
        QVariant guardado;
        QVariant lido;
    };
    // The number form puts blue first and red last: aliceblue is red F0, green F8, blue FF, hence
    // $00FFF8F0. A colour that has a named entry comes back under that name, as red does.
    const Caso casos[] = {
        {QStringLiteral("clGreen"), QStringLiteral("clGreen")},
        {QStringLiteral("clgreen"), QStringLiteral("clGreen")},
        {QStringLiteral("$00563412"), QStringLiteral("$00563412")}, // a number keeps its entry
        {QStringLiteral("aliceblue"), QStringLiteral("$00FFF8F0")}, // another notation: its number
        {QStringLiteral("red"), QStringLiteral("clRed")},
        {QVariant(), QVariant()},
        {QStringLiteral(""), QVariant()},
    };
    // One box serves all the cases, so the null after "red" also shows that an earlier choice is
    // cleared.
    for (const Caso& caso : casos) {
        box.setValor(caso.guardado);
        EXPECT_EQ(box.Valor(), caso.lido) << caso.guardado.toString().toStdString();
    }
    box.setValor(QStringLiteral("clGreen"));
    EXPECT_EQ(box.currentText(), QStringLiteral("Green"));
    // The loop above already stored $00563412, so its entry is in this count and choosing it again
    // must not add another.
    const int entradas = box.count();
    box.setValor(QStringLiteral("$00563412"));
    EXPECT_EQ(box.count(), entradas) << "one entry per stored number";
}

TEST(MoneyEdit, TypedAmountsAreExactCentavos)
{
    struct Caso {
        QString texto;
        std::optional<qint64> centavos; // none: not an amount, the last one stays
    };
    // Dots group thousands and the comma starts the centavos, so a single digit after it counts
    // tens: "1234,5" is 123400 + 50. Empty text is a real zero, unlike text that is refused. The
    // largest case is odd and above 2^53, where a double holds only even integers.
    const Caso casos[] = {
        {QStringLiteral("1.234,56"), 123456},
        {QStringLiteral("1234,5"), 123450},
        {QStringLiteral("1234"), 123400},
        {QStringLiteral("0,1"), 10},
        {QStringLiteral("-3,5"), -350},
        {QStringLiteral("R$ 10,00"), 1000},
        {QStringLiteral("92.233.720.368.547,75"), 9223372036854775LL}, // beyond a double's exact range
        {QStringLiteral(""), 0},
        {QStringLiteral("1,2,3"), std::nullopt},
        {QStringLiteral("abc"), std::nullopt},
    };
    for (const Caso& caso : casos) {
        const auto lido = exq::MoneyEdit::lerTexto(caso.texto);
        // ASSERT leaves the test on a mismatch, so `*caso.centavos` below is read only when it
        // holds a value.
        ASSERT_EQ(lido.has_value(), caso.centavos.has_value()) << caso.texto.toStdString();
        if (lido) {
            EXPECT_EQ(lido->cents(), *caso.centavos) << caso.texto.toStdString();
        }
    }
}

TEST(MoneyEdit, KeepsTheLastAmountAndShowsItTheBrazilianWay)
{
    // Declared before the edit so that it is destroyed after it; a parent destroyed first would
    // delete a child that lives on the stack.
    QWidget tela;
    exq::MoneyEdit edit(&tela);
    QSignalSpy mudou(&edit, &exq::MoneyEdit::OnChange);
    EXPECT_EQ(edit.text(), QStringLiteral("0,00"));
    edit.setFocus();
    // With "0,00" selected, the first key typed replaces it instead of adding to it.
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("1234,5"));
    EXPECT_EQ(edit.Valor(), exq::Money::fromCents(123450));
    EXPECT_GT(mudou.size(), 0);
    QTest::keyClicks(&edit, QStringLiteral("678")); // a second centavo is taken, a third is not
    EXPECT_EQ(edit.text(), QStringLiteral("1234,56"));
    EXPECT_EQ(edit.Valor(), exq::Money::fromCents(123456));
    // The window is never shown, so the loss of focus is sent by hand; the thousands dot appears
    // only after it.
    QFocusEvent saida(QEvent::FocusOut);
    QCoreApplication::sendEvent(&edit, &saida);
    EXPECT_EQ(edit.text(), QStringLiteral("1.234,56"));

    // Set in code, the amount shows and OnChange fires, so totals computed there follow.
    mudou.clear();
    // The sign must survive a whole part of zero.
    edit.setValor(exq::Money::fromCents(-5));
    EXPECT_EQ(edit.text(), QStringLiteral("-0,05"));
    EXPECT_EQ(mudou.size(), 1);
    edit.setValor(exq::Money::fromCents(-5));
    EXPECT_EQ(mudou.size(), 1) << "the same amount changes nothing";
    edit.Clear();
    EXPECT_EQ(edit.text(), QStringLiteral("0,00"));
    EXPECT_EQ(edit.Valor(), exq::Money());
}

TEST(BoundChoices, RadioGroupAndCheckListStoreTheirValues)
{
    // Each item pairs a label with its stored value. As 0 is a valid value, no choice has to read
    // as null.
    exq::RadioGroup tipo(QStringLiteral("Tipo"),
                         {{QStringLiteral("Presencial"), 0}, {QStringLiteral("Por Telefone"), 1}});
    EXPECT_TRUE(tipo.Valor().isNull());
    EXPECT_TRUE(tipo.setValor(1));
    EXPECT_EQ(tipo.ItemIndex(), 1);
    EXPECT_EQ(tipo.Valor(), QVariant(1));
    // The failed call also drops the item chosen before it.
    EXPECT_FALSE(tipo.setValor(7)) << "a value no item has chooses none";
    EXPECT_EQ(tipo.ItemIndex(), -1);
    EXPECT_TRUE(tipo.Valor().isNull());

    exq::CheckList dias;
    dias.Adiciona(QStringLiteral("Domingo"), 1);
    dias.Adiciona(QStringLiteral("Segunda"), 2);
    dias.Adiciona(QStringLiteral("Terça"), 3);
    EXPECT_TRUE(dias.Valor().isNull());
    dias.setValor(QStringLiteral("3, 1, 9"));
    EXPECT_EQ(dias.Valor(), QVariant(QStringLiteral("1, 3"))) << "in the list's order; unknown keys ignored";
    dias.MarcaTodos(true);
    EXPECT_EQ(dias.Valor(), QVariant(QStringLiteral("1, 2, 3")));
    // Null unticks the three days just marked, and an empty list reads back as null.
    dias.setValor(QVariant());
    EXPECT_TRUE(dias.Valor().isNull());
}

} // namespace
