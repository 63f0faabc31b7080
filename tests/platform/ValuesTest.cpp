// Money, rounding and the stored forms of values.
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Money.h"
#include "platform/db/SqlValue.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace exq;

// Runs value conversions against tables of inputs and expected results: rounding, money held as
// whole centavos, the text a date takes when stored, and the forms shown on screens. Dates are
// also compared with Qt's own formatting as a reference, and several tests go both ways, from
// value to text and back. No database is opened. The default QLocale is the one state shared by
// the whole process, so the tests that change it put the C locale back at their end.
TEST(Rounding, HalfAwayFromZeroOnTheDecimalText)
{
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    // Several of these have no exact binary form: 2.675 and 1.005 are held slightly below the
    // written number, so rounding the binary value would give 2.67 and 1.00. The expected 2.68 and
    // 1.01 come from rounding the decimal digits. Negative halves go away from zero too, -0.5 to
    // -1.
    const Case cases[] = {
        {12.345, 2, 12.35}, {2.675, 2, 2.68},  {-2.675, 2, -2.68}, {7.567, 2, 7.57},
        {0.005, 2, 0.01},   {-0.004, 2, -0.0}, {1.005, 2, 1.01},   {99.995, 2, 100.0},
        {12.25, 1, 12.3},   {5.0, 0, 5.0},     {0.5, 0, 1.0},      {-0.5, 0, -1.0},
    };
    // EXPECT_DOUBLE_EQ takes 0.0 and -0.0 as equal, so the sign of a zero result is not checked.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(roundHalfAwayFromZero(c.value, c.decimals), c.expected) << c.value << " @" << c.decimals;
}

TEST(MoneyValue, ParsesTheWaysAmountsAreTyped)
{
    struct Case {
        const char* text;
        std::optional<qint64> cents;
    };
    // With a comma present the dot separates thousands; alone, as in 1234.56, it is the decimal
    // separator. A third decimal rounds half away from zero: 2,675 gives 268 and 0,994 gives 99.
    // The amount 92233720368547758,07 would be 9223372036854775807 centavos, the largest qint64,
    // and is expected to be refused.
    const Case cases[] = {
        {"1234,56", 123456},
        {"1.234,56", 123456},
        {"1234.56", 123456},
        {"R$ 10,00", 1000},
        {"-3", -300},
        {"0,005", 1},
        {"", std::nullopt},
        {"12a", std::nullopt},
        {"1,2,3", std::nullopt},
        // Read digit by digit: amounts a binary float cannot hold keep every centavo.
        {"12345678901234,57", 1234567890123457LL},
        {"92233720368547758,07", std::nullopt},
        {"2,675", 268},
        {"-0,005", -1},
        {"0,994", 99},
    };
    for (const Case& c : cases) {
        const auto parsed = Money::parse(QString::fromUtf8(c.text));
        // ASSERT leaves the test here when only one side has a value, since the comparison below
        // reads both.
        ASSERT_EQ(parsed.has_value(), c.cents.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->cents(), *c.cents) << c.text;
        }
    }
}

TEST(MoneyValue, FormatsInBrazilianAndPlainForms)
{
    // The one form every screen shows money in: a dot between thousands, two decimals.
    const struct {
        std::int64_t cents;
        const char* text;
    } casos[] = {
        {0, "0,00"},
        {5, "0,05"},
        {-5, "-0,05"},
        {100, "1,00"},
        {99999, "999,99"},
        {100000, "1.000,00"},
        {150000, "1.500,00"},
        {-150050, "-1.500,50"},
        {123456789, "1.234.567,89"},
        {-100000000, "-1.000.000,00"},
        {100000000000, "1.000.000.000,00"},
    };
    for (const auto& c : casos) {
        // An empty optional is never equal to a Money, so the parse check below also fails when
        // the shown text is refused.
        EXPECT_EQ(Money::fromCents(c.cents).toString(), QString::fromLatin1(c.text)) << c.cents;
        // What a screen shows, typed back, is the same amount.
        EXPECT_EQ(Money::parse(QString::fromLatin1(c.text)), Money::fromCents(c.cents)) << c.text;
    }
    // The minus goes before the currency symbol, not between it and the digits.
    EXPECT_EQ(formatCurrency(Money::fromCents(-150050)), QStringLiteral("-R$ 1.500,50"));
    EXPECT_EQ(Money::fromCents(-123456).toPlainString(), QStringLiteral("-1234.56"));
    EXPECT_EQ((Money::fromCents(10) + Money::fromCents(20)).cents(), 30);
    // 0.1 + 0.2 is slightly more than 0.3 in binary; the conversion has to round to 30 centavos.
    EXPECT_EQ(Money::fromDouble(0.1 + 0.2).cents(), 30);
}

TEST(StoredForms, BoundValuesTakeOneFormOnBothEngines)
{
    using db::toBindable;
    // Milliseconds keep three digits, 6 becoming 006, so the stored texts sort in time order.
    EXPECT_EQ(toBindable(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6))).toString(),
              QStringLiteral("2026-01-02 03:04:05.006"));
    EXPECT_EQ(toBindable(QDate(2026, 1, 2)).toString(), QStringLiteral("2026-01-02"));
    EXPECT_EQ(toBindable(true).toInt(), 1);
    // Money is bound as its whole number of centavos, sign included.
    EXPECT_EQ(toBindable(QVariant::fromValue(Money::fromCents(-42))).toLongLong(), -42);
    EXPECT_TRUE(toBindable(QVariant()).isNull());
    EXPECT_EQ(db::asDateTime(QStringLiteral("2026-01-02 03:04:05.006")),
              QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6)));
    EXPECT_EQ(db::asDate(QStringLiteral("2026-01-02")), QDate(2026, 1, 2));
    EXPECT_FALSE(db::asDateTime(QStringLiteral("ontem")).isValid());
}

// The stored forms are written from the digits: the same text as Qt's formatting, zeros and all,
// for every day and moment, and Qt's own text where the digits do not fit.
TEST(StoredForms, WrittenByHandAsQtWritesThem)
{
    // The years try the four-digit field: 1 and 999 need zeros in front, 10000 and -44 do not fit
    // it, and QDate() is no date at all.
    for (const QDate& dia : {QDate(2026, 1, 2), QDate(1, 1, 1), QDate(9999, 12, 31), QDate(2024, 2, 29),
                             QDate(999, 7, 9), QDate(10000, 1, 1), QDate(-44, 3, 15), QDate()}) {
        EXPECT_EQ(db::storedDate(dia), dia.toString(QStringLiteral("yyyy-MM-dd"))) << qPrintable(dia.toString());
        for (const QTime& hora : {QTime(0, 0), QTime(3, 4, 5, 6), QTime(23, 59, 59, 999), QTime(10, 20, 30, 40)}) {
            const QDateTime momento(dia, hora);
            EXPECT_EQ(db::storedDateTime(momento), momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")))
                << qPrintable(momento.toString());
        }
    }
    // A UTC moment is written with its own clock time, with no shift to the machine's zone.
    const QDateTime utc(QDate(2026, 3, 4), QTime(5, 6, 7, 8), Qt::UTC);
    EXPECT_EQ(db::storedDateTime(utc), QStringLiteral("2026-03-04 05:06:07.008"));
    EXPECT_EQ(db::storedDateTime(QDateTime()), QString());
}

// Each stored form read back, and what is near one but is not: a time that cannot be keeps the
// day, a day that cannot be gives nothing.
TEST(StoredForms, DatesAndTimesReadFromText)
{
    const QDate dia(2026, 1, 2);
    struct Case {
        const char* text;
        QDateTime expected;
    };
    // The form with a T needs seconds, so 2026-01-02T03:04 keeps only the day, while the same text
    // with a space keeps 03:04. Milliseconds need a dot and three digits: .5 and ,006 both lose
    // the time.
    const Case cases[] = {
        {"2026-01-02 03:04:05.006", QDateTime(dia, QTime(3, 4, 5, 6))},
        {"2026-01-02 03:04:05", QDateTime(dia, QTime(3, 4, 5))},
        {"2026-01-02 03:04", QDateTime(dia, QTime(3, 4))},
        {"2026-01-02T03:04:05.006", QDateTime(dia, QTime(3, 4, 5, 6))},
        {"2026-01-02T03:04:05", QDateTime(dia, QTime(3, 4, 5))},
        {"2026-01-02", dia.startOfDay()},
        {"  2026-01-02 03:04:05  ", QDateTime(dia, QTime(3, 4, 5))},
        {"2024-02-29 23:59:59.999", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999))},
        {"2026-01-02T03:04", dia.startOfDay()},
        {"2026-01-02 25:00:00", dia.startOfDay()},
        {"2026-01-02 03:60", dia.startOfDay()},
        {"2026-01-02 03:04:05.5", dia.startOfDay()},
        {"2026-01-02 03:04:05,006", dia.startOfDay()},
        {"2026-01-02 0a:04:05", dia.startOfDay()},
        {"2023-02-29 10:00:00", QDateTime()},
        {"2026-13-02", QDateTime()},
        {"2026-1-02", QDateTime()},
        {"ontem", QDateTime()},
        {"", QDateTime()},
    };
    for (const Case& c : cases) {
        const QDateTime lido = db::asDateTime(QString::fromLatin1(c.text));
        EXPECT_EQ(lido.isValid(), c.expected.isValid()) << c.text;
        if (c.expected.isValid()) {
            EXPECT_EQ(lido, c.expected) << c.text;
        }
        // An invalid QDateTime has an invalid date, so for the refused texts this expects asDate
        // to give no date either.
        EXPECT_EQ(db::asDate(QString::fromLatin1(c.text)), c.expected.date()) << c.text;
    }
}

TEST(BrazilianFormats, DatesWrittenByHandAsQtWritesThem)
{
    // A default locale that writes the month first would show in any formatting that depended on
    // it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const QDate& date : {QDate(2026, 3, 4), QDate(1, 1, 1), QDate(9999, 12, 31), QDate(2024, 2, 29),
                              QDate(999, 7, 9), QDate(10000, 1, 1), QDate(-44, 3, 15), QDate()})
        EXPECT_EQ(formatDate(date), date.toString(QStringLiteral("dd/MM/yyyy"))) << qPrintable(date.toString());
    // The EXPECT checks go on after a failure, so this line is reached and later tests get the C
    // locale.
    QLocale::setDefault(QLocale::c());
}

TEST(BrazilianFormats, IgnoreTheMachineLocale)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // No separator between thousands here, unlike the text of Money.
    EXPECT_EQ(formatDecimal(1234.5, 2), QStringLiteral("1234,50"));
    EXPECT_EQ(formatDate(QDate(2026, 3, 4)), QStringLiteral("04/03/2026"));
    bool ok = false;
    EXPECT_DOUBLE_EQ(parseDecimal(QStringLiteral("7,25"), &ok), 7.25);
    EXPECT_TRUE(ok);
    parseDecimal(QStringLiteral("1.234"), &ok);
    EXPECT_FALSE(ok) << "a dot is not a decimal separator here";
    QLocale::setDefault(QLocale::c());
}
