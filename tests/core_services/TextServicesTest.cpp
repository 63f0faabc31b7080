// Validators, formats and the text, number and code helpers of the session object.
#include "core/services/TextServices.h"
#include "platform/db/DbError.h"
#include "platform/db/Money.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

namespace T = exq::text;

// Runs the stateless text helpers through tables of inputs and expected results, each row naming
// itself in the failure message. Validators answer true or false, formatters return text or the
// caller's default, and only the SQL date helper is expected to throw on bad input. The inputs are
// UTF-8 literals turned into QString, so accented rows also check that work is done per character
// and not per byte.
TEST(Validators, DatesAndTimes)
{
    struct Case {
        const char* text;
        bool mandatory;
        bool date;
        bool time;
    };
    // The mandatory flag matters only for blank input, where an empty text or a mask with nothing
    // but its separators passes when optional. A wrong date such as 31/02/2024 fails either way. A
    // date may carry a time after it, and a time alone also passes as a date, so 10:30 is true in
    // both columns.
    const Case cases[] = {
        {"31/12/2024", true, true, false},
        {"1/2/2024", true, true, false},
        {"29/02/2024", true, true, false},
        {"29/02/2023", true, false, false},
        {"31/02/2024", true, false, false},
        {"31/02/2024", false, false, false},
        {"32/01/2024", true, false, false},
        {"15/13/2024", true, false, false},
        {"31/12/2024 23:59", true, true, false},
        {"31/12/2024 23:59:58", true, true, false},
        {"31/12/2024 24:00", true, false, false},
        {"10:30", true, true, true},
        {"10:30:15", true, true, true},
        {"23:60", true, false, false},
        {"25:00", true, false, false},
        {"  /  /    ", false, true, false},
        {"  /  /    ", true, false, false},
        {"  :  ", false, true, true},
        {"  :  ", true, false, false},
        {"", false, true, true},
        {"", true, false, false},
        {"abc", true, false, false},
        {"12/2024/01", true, false, false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(T::ValidaData(text, c.mandatory), c.date) << c.text << (c.mandatory ? " mandatory" : "");
        // The time column is compared only for rows without a slash; the two checks after the loop
        // cover date texts given to the time validator.
        if (!text.contains(QLatin1Char('/'))) {
            EXPECT_EQ(T::ValidaHora(text, c.mandatory), c.time) << c.text << (c.mandatory ? " mandatory" : "");
        }
    }
    EXPECT_FALSE(T::ValidaHora(QStringLiteral("31/12/2024"), true)) << "a date is not a time";
    // A blank date mask is still blank to the time validator, so it passes when optional.
    EXPECT_TRUE(T::ValidaHora(QStringLiteral("  /  /    "), false));
}

TEST(Validators, CpfDigitsOnly)
{
    struct Case {
        const char* cpf;
        bool valid;
    };
    // The check digits come from weighted sums modulo 11. For 529982247 the weights 10 to 2 give
    // 295, remainder 9, digit 11 - 9 = 2; with that digit added, weights 11 to 2 give 347,
    // remainder 6, digit 5. In 12345678909 the first sum is 210, remainder 1, and the resulting 10
    // is written as 0. Eleven equal digits satisfy this arithmetic, so they need a refusal of
    // their own. Punctuation is refused, not stripped.
    const Case cases[] = {
        {"52998224725", true},
        {"11144477735", true},
        {"12345678909", true}, // first check digit 0
        {"98765432100", true},
        {"00000000191", true},
        {"52998224724", false},
        {"52998224735", false},
        {"529.982.247-25", false},
        {"5299822472", false},
        {"529982247250", false},
        {"00000000000", false},
        {"11111111111", false},
        {"99999999999", false},
        {"", false},
        {"5299822472a", false},
        {"529 982 247", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(T::ValidaCPF(QString::fromUtf8(c.cpf)), c.valid) << c.cpf;
}

TEST(Validators, CnpjDigitsOnly)
{
    struct Case {
        const char* cnpj;
        bool valid;
    };
    // Letters join the same modulo 11 sums, with A worth 65 - 48 = 17. For 12ABC34501DE the
    // weights 5 4 3 2 9 8 7 6 5 4 3 2 give 459, remainder 8, digit 3; the second pass, led by
    // weight 6, gives 424, remainder 6, digit 5. Digits alone keep their old results because '0'
    // is worth 0. Fourteen equal digits are refused, as is an accented letter.
    const Case cases[] = {
        {"11222333000181", true},
        {"11444777000161", true},
        {"45997418000153", true},
        {"00000000000191", true},
        {"11222333000182", false},
        {"11222333000191", false},
        {"11.222.333/0001-81", false},
        {"1122233300018", false},
        {"11111111111111", false},
        {"00000000000000", false},
        {"", false},
        {"1122233300018x", false},
        // Capital letters in the first twelve places, each worth its code minus that of '0'.
        {"12ABC34501DE35", true},
        {"A1B2C3D4E5F668", true},
        {"ZZZZZZZZZZZZ62", true},
        {"Q7B2R9K4W1M059", true},
        {"12ABC34501DE36", false}, // a check digit off
        {"12ABD34501DE35", false}, // a letter off
        {"12ABC34501DF35", false},
        {"12abc34501de35", false}, // small letters are not a CNPJ's
        {"12ABC34501DEA5", false}, // the check digits stay digits
        {"12.ABC.345/01DE-35", false},
        {"12ÁBC34501DE35", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(T::ValidaCNPJ(QString::fromUtf8(c.cnpj)), c.valid) << c.cnpj;
}

TEST(Validators, Email)
{
    struct Case {
        const char* email;
        bool valid;
    };
    // The domain needs a dot, and its last label may be a single letter or end in a digit but not
    // in a hyphen. Only ASCII letters pass, in either case. The row ending in a line break matters
    // because a Perl-style $ also matches just before a final newline, so a pattern anchored that
    // way would let it through.
    const Case cases[] = {
        {"maria.silva@empresa.com.br", true},
        {"joao_souza+avisos@mail-1.org", true},
        {"a@b.c", true},
        {"a@b.c1", true},
        {"maria@empresa", false},
        {"maria@empresa.com-", false},
        {"maria@empresa.", false},
        {"@empresa.com", false},
        {"maria empresa@x.com", false},
        {"maria@@empresa.com", false},
        {"maria@sub.empresa.com.br", true},
        {"Maria@Empresa.COM", true},
        {"josé@empresa.com", false},
        {"maria@empresa.com\n", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(T::ValidaEmail(QString::fromUtf8(c.email)), c.valid) << c.email;
}

TEST(Formats, IifAndCompletaString)
{
    EXPECT_EQ(T::IIF(true, 1, QStringLiteral("b")), QVariant(1));
    EXPECT_EQ(T::IIF(false, 1, QStringLiteral("b")), QVariant(QStringLiteral("b")));

    struct Case {
        const char* text;
        int size;
        char fill;
        bool right;
        const char* expected;
    };
    // The result has exactly the size asked for. The last flag picks the side that is filled, not
    // the side that is cut: 1234567 at size 4 gives 1234 both ways. A size of zero or below gives
    // an empty text.
    const Case cases[] = {
        {"123", 6, '0', false, "000123"},  {"123", 6, ' ', true, "123   "}, {"1234567", 4, '0', false, "1234"},
        {"1234567", 4, '0', true, "1234"}, {"abc", 3, '0', false, "abc"},   {"", 2, '*', false, "**"},
        {"abc", 0, '0', false, ""},        {"abc", -1, '0', true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(T::CompletaString(QString::fromUtf8(c.text), c.size, QLatin1Char(c.fill), c.right),
                  QString::fromUtf8(c.expected))
            << c.text << " " << c.size;
    // Size counts characters: José is four of them, though five bytes in UTF-8, so two dots are
    // added.
    EXPECT_EQ(T::CompletaString(QStringLiteral("José"), 6, QLatin1Char('.'), true), QStringLiteral("José.."));
}

TEST(Formats, DateOrDefault)
{
    // The default is returned exactly as given, so a caller can pass any placeholder.
    const QVariant dflt(QStringLiteral("-"));
    struct Case {
        QVariant data;
        const char* format;
        QVariant expected;
    };
    // Format letters work in either case, and mm depends on its place: month in dd/mm/yyyy,
    // minutes once it follows hh. nn is always minutes, and quoted text is copied. Texts are
    // accepted in both the SQL and the day-first form. The default answers for Null, for a typed
    // null, for an impossible date, for a plain number, and for 30/12/1899, which is day zero of
    // OLE dates and so stands for no date.
    const Case cases[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)), "dd/mm/yyyy", QStringLiteral("05/03/2024")},
        {QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)), "dd/mm/yyyy hh:nn:ss", QStringLiteral("05/03/2024 07:08:09")},
        {QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)), "dd/mm/yyyy hh:mm", QStringLiteral("05/03/2024 07:08")},
        {QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)), "dd/MM/yyyy HH:mm", QStringLiteral("05/03/2024 07:08")},
        {QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)), "d/m/yy", QStringLiteral("5/3/24")},
        {QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)), "yyyymmdd'T'hhnn", QStringLiteral("20240305T0708")},
        {QDate(2024, 12, 31), "dd/mm/yyyy", QStringLiteral("31/12/2024")},
        {QStringLiteral("2024-12-31 10:00:00.000"), "dd/mm/yyyy hh:nn", QStringLiteral("31/12/2024 10:00")},
        {QStringLiteral("31/12/2024"), "yyyy-mm-dd", QStringLiteral("2024-12-31")},
        {QVariant(), "dd/mm/yyyy", dflt},
        {QVariant(QMetaType(QMetaType::QDateTime)), "dd/mm/yyyy", dflt},
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), "dd/mm/yyyy", dflt},
        {QStringLiteral("31/02/2024"), "dd/mm/yyyy", dflt},
        {QStringLiteral(""), "dd/mm/yyyy", dflt},
        {42, "dd/mm/yyyy", dflt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(T::ISNULL_DateTime_ToStr(c.data, QString::fromUtf8(c.format), dflt), c.expected)
            << c.data << " " << c.format;
}

TEST(Formats, RemoveAcento)
{
    // Letters are replaced one for one and keep their case, so the length does not change.
    EXPECT_EQ(T::RemoveAcento(QStringLiteral("Ação ÇÉDULA à noite, João Müller")),
              QStringLiteral("Acao CEDULA a noite, Joao Muller"));
    EXPECT_EQ(T::RemoveAcento(QStringLiteral("1º andar, 2ª via")), QStringLiteral("1o andar, 2a via"));
    // A character with no plain counterpart becomes one question mark, where TrocaCaracterEspecial
    // would leave the euro sign as it is.
    EXPECT_EQ(T::RemoveAcento(QStringLiteral("€ 5 ½ 日")), QStringLiteral("? 5 ? ?"));
    EXPECT_EQ(T::RemoveAcento(QStringLiteral("plain ASCII ~!@")), QStringLiteral("plain ASCII ~!@"));
}

TEST(TextHelpers, FormataDataGivesTheSqlDateAndTheExclusiveEnd)
{
    struct Case {
        const char* date;
        int days;
        const char* expected;
    };
    // The day offset is applied to the date alone, after any time is dropped: 05/06/2024 23:59:59
    // plus 1 is 2024-06-06. Used as an upper bound with "less than", that covers the whole last
    // day. The offsets cross year ends and leap days, as 01/03/2024 minus 1 gives 2024-02-29.
    const Case cases[] = {
        {"31/12/2024", 0, "2024-12-31"}, {"31/12/2024", 1, "2025-01-01"},          {"01/03/2024", -1, "2024-02-29"},
        {"28/02/2023", 1, "2023-03-01"}, {"05/06/2024 23:59:59", 1, "2024-06-06"}, {"5/6/2024", 0, "2024-06-05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(T::FormataData(QString::fromUtf8(c.date), c.days), QString::fromUtf8(c.expected)) << c.date;
    // Here a blank or wrong date raises an error instead of returning a text that could end up in
    // a query. The SQL form itself is not accepted as input.
    for (const char* bad : {"", "  /  /    ", "31/02/2024", "2024-12-31"})
        EXPECT_THROW(T::FormataData(QString::fromUtf8(bad), 0), exq::db::DbError) << bad;
}

TEST(TextHelpers, RetornaNumeros)
{
    EXPECT_EQ(T::RetornaNumeros(QStringLiteral("529.982.247-25")), QStringLiteral("52998224725"));
    EXPECT_EQ(T::RetornaNumeros(QStringLiteral("(11) 9 8765-4321")), QStringLiteral("11987654321"));
    EXPECT_EQ(T::RetornaNumeros(QStringLiteral("sem números")), QString());
    EXPECT_EQ(T::RetornaNumeros(QString()), QString());
    // QChar::isDigit also accepts Arabic-Indic digits, so a filter built on it would keep all four
    // characters here.
    EXPECT_EQ(T::RetornaNumeros(QStringLiteral("١٢٣ 4")), QStringLiteral("4")) << "only the digits 0 to 9";
}

TEST(TextHelpers, RetornaNuloNullsOnlyZeroNumbersAndBlankTexts)
{
    const QDateTime when(QDate(2024, 5, 6), QTime(7, 8));
    const QVariant money = QVariant::fromValue(exq::Money::fromCents(0));
    struct Case {
        QVariant in;
        QVariant out; // invalid: Null
    };
    // Zero becomes Null for int, double, 64-bit and short alike, and texts are trimmed before the
    // blank test, so a kept text comes back without its outer spaces. False and a Money of zero
    // are real values and stay, as do dates.
    const Case cases[] = {
        {0, {}},
        {0.0, {}},
        {qlonglong(0), {}},
        {QVariant::fromValue<short>(0), {}},
        {5, 5},
        {-2.5, -2.5},
        {QStringLiteral("  \t "), {}},
        {QStringLiteral(""), {}},
        {QStringLiteral("  texto  "), QStringLiteral("texto")},
        {when, when},
        {QDate(2024, 5, 6), QDate(2024, 5, 6)},
        {false, false},
        {true, true},
        {money, money},
        {QVariant(), QVariant()},
    };
    for (const Case& c : cases) {
        const QVariant got = T::RetornaNulo(c.in);
        // Checking validity is stricter than checking for null: a typed null is still a valid
        // variant and would fail here.
        if (!c.out.isValid())
            EXPECT_FALSE(got.isValid()) << c.in;
        else
            EXPECT_EQ(got, c.out) << c.in;
    }
}

TEST(TextHelpers, TrocaCaracterEspecialTable)
{
    const QString accented = QStringLiteral("áàãâäÁÀÃÂÄéèêÊÉÈíìÍÌóòöõôÓÒÖÕÔúùüÚÙÜçÇñÑªºï");
    const QString plain = QStringLiteral("aaaaaAAAAAeeeEEEiiIIoooooOOOOOuuuUUUcCnNaoi");
    // A guard on the literal itself: decoded wrongly, or stored with combining marks, it would not
    // have 43 characters and the comparison below would mislead.
    ASSERT_EQ(accented.size(), 43);
    EXPECT_EQ(T::TrocaCaracterEspecial(accented, false), plain);
    EXPECT_EQ(T::TrocaCaracterEspecial(accented, true), plain);

    struct Case {
        const char* in;
        bool limExt;
        const char* out;
    };
    // The second argument also drops spaces and a set of symbols, but keeps hyphen, slash and full
    // stop: R$ 10,00 becomes R1000. Characters outside the tables pass unchanged in both modes,
    // which is why ï turns into i above while Ï stays here.
    const Case cases[] = {
        {"Ação Ünica", false, "Acao Unica"},
        {"Ação Ünica", true, "AcaoUnica"},
        {"R$ 10,00", true, "R1000"},
        {"R$ 10,00", false, "R$ 10,00"},
        {"Rua 7, nº 12-A/3.", true, "Rua7no12-A/3."},
        {"<>!@#$%¨&*()_+={}[]?;:,|\"~^´`æÆø£Øƒ¿®½¼ßµþýÝ x", true, "x"},
        {"ë Ï û Û €", false, "ë Ï û Û €"},
        {"ë Ï û Û €", true, "ëÏûÛ€"},
        {"", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(T::TrocaCaracterEspecial(QString::fromUtf8(c.in), c.limExt), QString::fromUtf8(c.out)) << c.in;
}

TEST(TextHelpers, Crc16CcittFalse)
{
    struct Case {
        QString text;
        const char* crc;
    };
    // The first row is the standard check value of this CRC variant. The empty text gives FFFF
    // because that is the starting register and nothing is inverted at the end. Results are four
    // uppercase hexadecimal digits. U+0141 has low byte 41, the code of A, and therefore the same
    // result.
    const Case cases[] = {
        {QStringLiteral("123456789"), "29B1"},
        {QString(), "FFFF"},
        {QStringLiteral("A"), "B915"},
        // A PIX payload up to and including the CRC field's own id and length.
        {QStringLiteral("00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
                        "5913Fulano de Tal6008BRASILIA62070503***6304"),
         "1D3D"},
        // Characters above 255 count by their low byte only.
        {QString(QChar(0x0141)), "B915"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(T::CRC16CCITT(c.text), QString::fromLatin1(c.crc)) << c.text;
}

} // namespace
