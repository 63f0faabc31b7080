// The numeric edit controls: typing that does not make a number is undone at once.
#include "core/NumericEdits.h"
#include "tests/support/QtPrinters.h"

#include <QFocusEvent>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Drives a TIntegerEdt and a TFloatEdt through setText and setValor, then compares the text shown,
// the number held and the OnChange signals sent. Both controls are children of screen, which frees
// them with the fixture and also gives them the parent that typing checks depend on. Each test
// starts from new controls at zero. Inside a test the state carries over, so a refused text falls
// back to whatever the step before it left.
class NumericEdits : public ::testing::Test {
protected:
    QWidget screen;
    TIntegerEdt* inteiro = new TIntegerEdt(&screen);
    TFloatEdt* decimal = new TFloatEdt(&screen);
};

TEST_F(NumericEdits, StartAtZeroRightAligned)
{
    EXPECT_EQ(inteiro->text(), QStringLiteral("0"));
    EXPECT_EQ(decimal->text(), QStringLiteral("0,00"));
    EXPECT_TRUE(inteiro->alignment() & Qt::AlignRight);
    EXPECT_TRUE(decimal->alignment() & Qt::AlignRight);
}

TEST_F(NumericEdits, IntegerTypingRules)
{
    // The rows run on one control and their order matters: "12a" shows -3 because the row before
    // it was accepted as -3. "99999999999" does not fit a 32-bit int and is undone in the same
    // way.
    struct Case {
        const char* typed;
        const char* shown;
        int value;
    };
    inteiro->setValor(15);
    const Case cases[] = {{"15x", "15", 15}, {"007", "7", 7},          {"", "0", 0}, {"NAN", "0", 0}, {"-3", "-3", -3},
                          {"12a", "-3", -3}, {"99999999999", "-3", -3}};
    for (const Case& c : cases) {
        inteiro->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(inteiro->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(inteiro->Valor(), c.value) << c.typed;
    }
}

TEST_F(NumericEdits, ALoneMinusWaitsWithoutChangingOrNotifying)
{
    for (QLineEdit* edit : {static_cast<QLineEdit*>(inteiro), static_cast<QLineEdit*>(decimal)}) {
        // The loop holds plain QLineEdit pointers, which have no OnChange at compile time, so the
        // signal is looked up by name at run time.
        QSignalSpy spy(edit, SIGNAL(OnChange()));
        edit->setText(QStringLiteral("-"));
        EXPECT_EQ(edit->text(), QStringLiteral("-"));
        EXPECT_EQ(spy.count(), 0);
    }
    EXPECT_EQ(inteiro->Valor(), 0);
    inteiro->setText(QStringLiteral("-3"));
    EXPECT_EQ(inteiro->Valor(), -3);
}

TEST_F(NumericEdits, FloatTypingRulesFollowWhatComesAfterTheComma)
{
    struct Case {
        const char* typed;
        const char* shown;
        double value;
    };
    // A bare comma is filled up to "7,00", while "7,5" stays as typed. A third decimal is rounded
    // away: 7,567 becomes 7,57. The point is refused, so "1.234" leaves the earlier 12,35.
    const Case cases[] = {
        {"7", "7", 7.0},
        {"7,", "7,00", 7.0},
        {"7,5", "7,5", 7.5},
        {"7,567", "7,57", 7.57},
        {"12,345", "12,35", 12.35},
        {"7,5x", "12,35", 12.35},
        {"1.234", "12,35", 12.35},
        {"", "0", 0.0},
    };
    for (const Case& c : cases) {
        decimal->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(decimal->text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_DOUBLE_EQ(decimal->Valor(), c.value) << c.typed;
    }
    EXPECT_EQ(decimal->cursorPosition(), 1) << "after emptying, the caret follows the zero";
}

// A rate field keeps up to six decimals and shows at least two: what is typed is what is kept.
TEST_F(NumericEdits, ARateFieldKeepsTheDecimalsItIsGiven)
{
    decimal->setCasasDecimais(2, 6);
    EXPECT_EQ(decimal->text(), QStringLiteral("0,00"));
    struct Case {
        const char* typed;
        const char* shown;
        double value;
    };
    // "1,50" comes right after "1,5" with the same value, yet its typed zero must show. At six
    // decimals 0,0000004 rounds to zero and falls back to the two-decimal minimum, "0,00".
    const Case cases[] = {
        {"0,015", "0,015", 0.015},           {"1,5", "1,5", 1.5}, {"1,50", "1,50", 1.5}, {"0,0000004", "0,00", 0.0},
        {"0,1234567", "0,123457", 0.123457}, {"7,", "7,00", 7.0},
    };
    for (const Case& c : cases) {
        decimal->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(decimal->text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_DOUBLE_EQ(decimal->Valor(), c.value) << c.typed;
    }
    decimal->setValor(0.015);
    EXPECT_EQ(decimal->text(), QStringLiteral("0,015"));
    decimal->setValor(1500);
    EXPECT_EQ(decimal->text(), QStringLiteral("1500,00"));
}

TEST_F(NumericEdits, LeavingTheFieldShowsTheFullMask)
{
    screen.show();
    decimal->setFocus();
    decimal->setText(QStringLiteral("5,5"));
    inteiro->setFocus();
    decimal->clearFocus();
    // Qt sends focus events only to an active window, which a test run may not have, so the event
    // is delivered by hand.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(decimal, &out);
    EXPECT_EQ(decimal->text(), QStringLiteral("5,50"));
}

TEST_F(NumericEdits, SettingTheSameValueKeepsTheTypedText)
{
    decimal->setText(QStringLiteral("5"));
    // An equal value leaves the text alone, so "5" does not turn into "5,00"; the different 2.5 is
    // written with the full mask.
    decimal->setValor(5.0);
    EXPECT_EQ(decimal->text(), QStringLiteral("5"));
    decimal->setValor(2.5);
    EXPECT_EQ(decimal->text(), QStringLiteral("2,50"));
    inteiro->setValor(0);
    EXPECT_EQ(inteiro->text(), QStringLiteral("0"));
    inteiro->setValor(8);
    EXPECT_EQ(inteiro->text(), QStringLiteral("8"));
}

// A total computed in OnChange follows a value set in code on both controls.
TEST_F(NumericEdits, SettingAValueInCodeNotifiesOnce)
{
    for (QLineEdit* edit : {static_cast<QLineEdit*>(inteiro), static_cast<QLineEdit*>(decimal)}) {
        QSignalSpy spy(edit, SIGNAL(OnChange()));
        edit->setProperty("Valor", 7);
        EXPECT_EQ(spy.count(), 1) << edit->metaObject()->className();
        edit->setProperty("Valor", 7);
        EXPECT_EQ(spy.count(), 1) << "the same value changes nothing";
    }
    EXPECT_EQ(decimal->text(), QStringLiteral("7,00"));
}

TEST_F(NumericEdits, ControlsWithoutParentIgnoreTyping)
{
    // Without a parent the text is not checked: "abc" stays, and Valor remains 0.
    TIntegerEdt loose;
    loose.setText(QStringLiteral("abc"));
    EXPECT_EQ(loose.text(), QStringLiteral("abc"));
    EXPECT_EQ(loose.Valor(), 0);
}

} // namespace
