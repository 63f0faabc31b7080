/*
 * Checks the arithmetic that turns a bank, the payee's parameters, a due date and an amount into a
 * boleto. The first tests fix the building blocks: zero fill, due-date factor, value field and the
 * check digits. The per-bank tables then follow the path from free field to barcode to typeable
 * line and back to the barcode, along with the texts stored beside them. The remaining tests feed
 * in unusable parameters and expect an ErroBoleto that names the one at fault. Expected values are
 * written as literals, so a change in any layout shows up as a text difference.
 */
#include "bank_collection/BoletoArithmetic.h"
#include "core/services/TextServices.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace exq::boleto;
using exq::Money;

// Runs `acao` and checks that it raises ErroBoleto for `parametro`, with a message that names it.
void esperaErro(const std::function<void()>& acao, QStringView parametro)
{
    // ADD_FAILURE is reached only when the action returns normally. An exception of another type
    // is not caught here and fails the test through the framework.
    try {
        acao();
        ADD_FAILURE() << "nenhum erro para " << parametro.toString().toStdString();
    } catch (const ErroBoleto& erro) {
        // The parameter is checked twice: as the field a caller can act on and inside the message
        // a user reads. The message may write it in another letter case.
        EXPECT_EQ(erro.parametro(), parametro.toString()) << erro.what();
        EXPECT_TRUE(erro.mensagem().contains(parametro, Qt::CaseInsensitive)) << erro.what();
        // what() and mensagem() must carry the same text, accents included, since fromStdString
        // reads UTF-8.
        EXPECT_EQ(QString::fromStdString(erro.what()), erro.mensagem());
    }
}

// Compares with '0' to '9' instead of using isDigit(), which also accepts the digits of other
// scripts. An empty text gives true, so the caller checks the length separately.
bool soDigitos(const QString& texto)
{
    for (const QChar c : texto) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// ---- Zero fill ------------------------------------------------------------------------------

TEST(BoletoPreenchimento, PadsOrCutsToTheWidth)
{
    struct Caso {
        QString texto;
        int qtd;
        QChar caractere;
        bool direita;
        QString esperado;
    };
    // The flag chooses the side that is padded but not the side that is cut: "1234567" at width 4
    // gives "1234" either way. A width of 0 gives an empty text, and a text of the exact width
    // comes back unchanged.
    const std::vector<Caso> casos = {
        {"123", 6, u'0', false, "000123"},    {"1234567", 4, u'0', false, "1234"}, {"1234567", 4, u'0', true, "1234"},
        {"ab", 4, u' ', true, "ab  "},        {"", 3, u'0', false, "000"},         {"1234", 4, u'0', false, "1234"},
        {"1234-5", 6, u'0', false, "1234-5"}, {"123", 0, u'0', false, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString() + " / " + std::to_string(c.qtd));
        EXPECT_EQ(exq::text::CompletaString(c.texto, c.qtd, c.caractere, c.direita), c.esperado);
    }
}

// ---- Due-date factor --------------------------------------------------------------------------

TEST(BoletoFatorVencimento, CountsDaysWithTheRestartAfter21Feb2025)
{
    // The factor grows by one a day from 1000 on 3 July 2000 to 9999 on 21 February 2025, then
    // starts again at 1000. 20 March 2025 is 26 days after the restart, hence 1026. The second run
    // ends at 9999 on 13 October 2049.
    const std::vector<std::pair<QDate, QString>> casos = {
        {QDate(2000, 7, 3), "1000"},   {QDate(2000, 7, 4), "1001"},   {QDate(2025, 2, 20), "9998"},
        {QDate(2025, 2, 21), "9999"},  {QDate(2025, 2, 22), "1000"},  {QDate(2025, 3, 20), "1026"},
        {QDate(2031, 12, 31), "3503"}, {QDate(2049, 10, 12), "9998"}, {QDate(2049, 10, 13), "9999"},
    };
    for (const auto& [data, fator] : casos) {
        SCOPED_TRACE(data.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(CalculaFatorVencimento(data), fator);
    }
}

TEST(BoletoFatorVencimento, RefusesDatesTheBarcodeCannotCarry)
{
    // Before 03/07/2000 the factor would fall below 1000, which readers take for "no due date".
    for (const QDate& data : {QDate(2000, 7, 2), QDate(1997, 10, 8), QDate(1997, 10, 7), QDate(1997, 10, 6),
                              QDate(1900, 1, 1), QDate(2049, 10, 14), QDate(2100, 1, 1), QDate()}) {
        // The dates stand on both sides of the usable range: 2 July 2000 would give 999, and 14
        // October 2049 would need a second restart. A null date is refused in the same way, so a
        // missing due date does not turn into a factor.
        SCOPED_TRACE(data.toString(Qt::ISODate).toStdString());
        esperaErro([&] { CalculaFatorVencimento(data); }, parametro::Vencimento);
    }
}

// ---- Value field ----------------------------------------------------------------------------

TEST(BoletoCampoValor, WritesCentsZeroFilledToTen)
{
    // The field holds whole cents without a separator. 0.1 + 0.2 is slightly above 0.3 in binary
    // and must still give 30 cents. The largest amount that fits is 9,999,999,999 cents, ten
    // nines.
    const std::vector<std::pair<Money, QString>> casos = {
        {Money::fromCents(0), "0000000000"},          {Money::fromCents(9999), "0000009999"},
        {Money::fromCents(123450), "0000123450"},     {Money::fromDouble(150.0), "0000015000"},
        {Money::fromDouble(0.1 + 0.2), "0000000030"}, {Money::fromCents(9'999'999'999), "9999999999"},
    };
    for (const auto& [valor, campo] : casos) {
        SCOPED_TRACE(valor.toPlainString().toStdString());
        EXPECT_EQ(MontaCampoValor(valor), campo);
    }
}

TEST(BoletoCampoValor, RefusesNegativeAndTooLargeAmounts)
{
    // The last amount is the first with eleven digits. It has to be refused, because cutting it to
    // ten would put another value in the barcode.
    for (const std::int64_t centavos : {std::int64_t{-1}, std::int64_t{-15000}, std::int64_t{10'000'000'000}}) {
        SCOPED_TRACE(centavos);
        esperaErro([&] { MontaCampoValor(Money::fromCents(centavos)); }, parametro::Valor);
    }
}

// ---- General check digit (modulo 11) -------------------------------------------------------

// 43 digits: zeros with `final` at the right-hand end.
QString codigoTerminadoEm(const QString& final)
{
    // Zeros add nothing to a weighted sum, so only `final` decides the digit and each case
    // isolates one weight. "10" puts its 1 in the second place from the right, where the weight is
    // 3.
    return QString(43 - final.size(), u'0') + final;
}

TEST(BoletoDACCodigoBarras, WeighsTwoToNineFromTheRight)
{
    // The digit is 11 minus the remainder of the weighted sum. Remainders 0 and 1 would give 11
    // and 10, which are not single digits, so they become 1; remainder 10 gives 1 by plain
    // subtraction. For example, "3" weighs 6, and 11 - 6 = 5.
    const std::vector<std::pair<QString, QString>> casos = {
        // The worked Bradesco boleto: the remainder is 1.
        {"2379102600000150001234090000000012300123450", "1"},
        {codigoTerminadoEm(""), "1"},          // remainder 0
        {codigoTerminadoEm("5"), "1"},         // 5 x 2 = 10: remainder 10
        {codigoTerminadoEm("6"), "1"},         // 12: remainder 1
        {codigoTerminadoEm("1"), "9"},         // 2
        {codigoTerminadoEm("3"), "5"},         // 6
        {codigoTerminadoEm("10"), "8"},        // weight 3
        {codigoTerminadoEm("10000000"), "2"},  // weight 9
        {codigoTerminadoEm("100000000"), "9"}, // back to weight 2
    };
    for (const auto& [codigo, digito] : casos) {
        SCOPED_TRACE(codigo.toStdString());
        EXPECT_EQ(CalculaDACCodigoBarras(codigo), digito);
    }
}

TEST(BoletoDACCodigoBarras, NeedsFortyThreeDigits)
{
    // The digit is computed over a barcode that still lacks it, so 44 digits are as wrong as 42.
    // The entries with a hyphen and a blank have the right length and test the digit check alone.
    for (const QString& codigo : {codigoTerminadoEm("").left(42), codigoTerminadoEm("") + u'0', codigoTerminadoEm("-1"),
                                  codigoTerminadoEm(" 1"), QString()}) {
        SCOPED_TRACE(codigo.toStdString());
        esperaErro([&] { CalculaDACCodigoBarras(codigo); }, parametro::CodigoBarras);
    }
}

// ---- Modulo 10 ---------------------------------------------------------------------------------

TEST(BoletoModulo10, WeighsTwoOneAndAddsTheDigitsOfProducts)
{
    // Weights alternate 2, 1 from the right, two-digit products count as the sum of their digits,
    // and the result is the distance to the next ten. For "19", 9 x 2 = 18 counts as 9, plus 1 x 1
    // makes 10, so the digit is 0 and not 10. An empty number sums to 0 and gives 0.
    const std::vector<std::pair<QString, QString>> casos = {
        {"", "0"},          {"0000000000", "0"}, {"1", "8"},          {"5", "9"}, // 10 counts as 1
        {"9", "1"},                                                               // 18 counts as 9
        {"10", "9"},        {"19", "0"},                                          // 1 + 9: a multiple of ten
        {"237912340", "5"}, {"9000000001", "9"}, {"2300123450", "1"},
    };
    for (const auto& [numero, digito] : casos) {
        SCOPED_TRACE(numero.toStdString());
        EXPECT_EQ(CalculaModulo10(numero), digito);
    }
}

TEST(BoletoModulo10, RefusesNonDigits)
{
    // The last entry is written in Arabic-Indic digits, which Unicode classes as digits, so a
    // check with isDigit() would let it through.
    for (const QString& numero : {QStringLiteral("12-3"), QStringLiteral("-1"), QStringLiteral("12a"),
                                  QStringLiteral("1 2"), QStringLiteral("١٢")}) {
        SCOPED_TRACE(numero.toStdString());
        esperaErro([&] { CalculaModulo10(numero); }, parametro::Numero);
    }
}

// ---- Our-number check digits --------------------------------------------------------------

struct CasoDigito {
    // The name becomes part of the test's name, where the framework accepts only letters, digits
    // and underscores, with no repeats inside a suite.
    const char* nome;
    Banco banco;
    QString numero;
    QString digito;
};

// The framework finds this overload by argument type and shows the case's name in its reports
// instead of a dump of the struct's bytes.
void PrintTo(const CasoDigito& c, std::ostream* os)
{
    *os << c.nome;
}

class BoletoDigitoNossoNumero : public testing::TestWithParam<CasoDigito> {};

TEST_P(BoletoDigitoNossoNumero, FollowsTheBanksKind)
{
    EXPECT_EQ(CalculaDigitoNossoNumero(GetParam().banco, GetParam().numero), GetParam().digito);
}

// Each number is what the bank's rule weighs, not just the our-number: Bradesco puts carteira 09
// in front, Itaú agency, account and carteira, Sofisa agency and carteira. In "Bradesco_Resto1", 6
// x 2 = 12 leaves 1, and 11 - 1 = 10 has no digit, so the letter P stands for it. Santander
// answers 0 to the same sum.
INSTANTIATE_TEST_SUITE_P(PorBanco, BoletoDigitoNossoNumero,
                         testing::Values(
                             // Base 7: weights 2..7; remainder 0 gives 0, remainder 1 gives P.
                             CasoDigito{"Bradesco_Exemplo", Banco::Bradesco, "0900000000123", "9"},
                             CasoDigito{"Bradesco_Resto0", Banco::Bradesco, "00000000000", "0"},
                             CasoDigito{"Bradesco_Resto1", Banco::Bradesco, "6", "P"},
                             CasoDigito{"Bradesco_Peso7", Banco::Bradesco, "100000", "4"},
                             CasoDigito{"Bradesco_VoltaAoPeso2", Banco::Bradesco, "1000000", "9"},
                             CasoDigito{"Grafeno_Resto1", Banco::Grafeno, "100000000123", "P"},
                             CasoDigito{"C6", Banco::C6, "0100000000777", "7"},
                             // Base 9: weights 2..9; remainders 0 and 1 give 0, remainder 10 gives 1.
                             CasoDigito{"Santander", Banco::Santander, "0000123", "6"},
                             CasoDigito{"Santander_Resto0", Banco::Santander, "0", "0"},
                             CasoDigito{"Santander_Resto1", Banco::Santander, "6", "0"},
                             CasoDigito{"Santander_Resto10", Banco::Santander, "5", "1"},
                             CasoDigito{"Santander_Peso9", Banco::Santander, "10000000", "2"},
                             CasoDigito{"Santander_VoltaAoPeso2", Banco::Santander, "100000000", "9"},
                             CasoDigito{"Cemiterio", Banco::Cemiterio, "5", "1"},
                             // Modulo 10.
                             CasoDigito{"Itau", Banco::Itau, "00571234510900012345", "3"},
                             CasoDigito{"Sofisa", Banco::Sofisa, "12341210000000099", "2"},
                             // No check digit.
                             CasoDigito{"BancoDoBrasil", Banco::BancoDoBrasil, "123", ""},
                             CasoDigito{"Safra", Banco::Safra, "123", ""}),
                         [](const testing::TestParamInfo<CasoDigito>& caso) { return std::string(caso.param.nome); });

TEST(BoletoDigitoNossoNumeroErros, RefusesNonDigitsForEveryBank)
{
    // Banco do Brasil and Safra have no digit to compute here, yet they must refuse the number
    // too, so a caller gets the same check whichever bank it passes.
    for (const Banco banco : {Banco::Bradesco, Banco::Itau, Banco::BancoDoBrasil, Banco::Santander, Banco::Cemiterio,
                              Banco::Grafeno, Banco::Safra, Banco::Sofisa, Banco::C6}) {
        SCOPED_TRACE(CodigoBanco(banco).toStdString());
        esperaErro([&] { CalculaDigitoNossoNumero(banco, QStringLiteral("12-3")); }, parametro::Numero);
    }
}

// ---- One boleto per bank: free field, barcode, typeable line and stored texts -------------

struct CasoBanco {
    // One row holds the input and the expected result of each stage for a bank, so the three tests
    // below can check the stages separately.
    const char* nome;
    Banco banco;
    // The braces fill agency, account, carteira and agreement number, in that order. A bank that
    // does not use one of them gets an empty text.
    ParametrosCedente cedente;
    std::int64_t nossoNumero;
    QString campoLivre;
    // The 44 digits are bank 3, currency 9, general check digit, factor 4, value 10 and free field
    // 25.
    QString codigoBarras;
    QString linhaDigitavel;
    QString dsNossoNumero;
    QString dsAgenciaCodCedente;
};

void PrintTo(const CasoBanco& c, std::ostream* os)
{
    *os << c.nome;
}

// Due 31/12/2031 (factor 3503), R$ 1.234,56, except the worked Bradesco example.
const QDate kVencimento(2031, 12, 31);
// The amount fills the value field as 0000123456. Together with factor 3503, it gives the barcodes
// in the table the same fourteen digits before the free field.
const Money kValor = Money::fromCents(123456);

// The three tests below run once for each bank in the table, so a new row gets all of them.
class BoletoPorBanco : public testing::TestWithParam<CasoBanco> {};

TEST_P(BoletoPorBanco, FreeField)
{
    const CasoBanco& c = GetParam();
    // The free field is the part each bank lays out for itself, so it is checked before the pieces
    // common to the banks are added around it.
    EXPECT_EQ(MontaCampoLivre(c.banco, c.cedente, c.nossoNumero), c.campoLivre);
}

TEST_P(BoletoPorBanco, BarcodeAndTypeableLine)
{
    const CasoBanco& c = GetParam();
    // The barcode is built from the table's free field, not from a computed one. A fault in
    // MontaCampoLivre thus fails FreeField alone and does not spread to this test.
    const QString codigo = MontaCodigoBarras(c.banco, CalculaFatorVencimento(kVencimento), c.campoLivre, kValor);
    EXPECT_EQ(codigo, c.codigoBarras);
    // The account is passed for each bank because Itaú's line is refused without it; the Bradesco
    // calls further down leave it out.
    const QString linha = MontaLinhaDigitavel(c.banco, codigo, c.cedente.conta);
    EXPECT_EQ(linha, c.linhaDigitavel);
    // 47 digits, three dots and four blanks make 54.
    EXPECT_EQ(linha.size(), 54);
    QString digitos = linha;
    // CodigoBarrasDaLinha takes the bare 47 digits, so the dots and blanks are removed before the
    // line is read back.
    digitos.remove(u'.').remove(u' ');
    EXPECT_EQ(digitos.size(), 47);
    // The line reads back as the very barcode it was made of.
    EXPECT_EQ(CodigoBarrasDaLinha(digitos), codigo);
}

TEST_P(BoletoPorBanco, StoredTexts)
{
    const CasoBanco& c = GetParam();
    // These texts follow rules of their own and are not cut out of the barcode. For Bradesco the
    // number gets a hyphen and its check digit, while Banco do Brasil has the agreement number in
    // front and no digit.
    EXPECT_EQ(MontaNossoNumero(c.banco, c.cedente, c.nossoNumero), c.dsNossoNumero);
    EXPECT_EQ(MontaAgenciaCodCedente(c.banco, c.cedente), c.dsAgenciaCodCedente);
}

// Traced for Bradesco, the free field is agency 1234, carteira 09, our-number 00000000123, account
// 0012345 and a final 0. The line splits it 5, 10, 10: 237912340 with digit 5, 9000000001 with 9
// and 2300123450 with 1, then the general digit 2, then factor and value. Cemiterio must give the
// same results as Santander throughout.
INSTANTIATE_TEST_SUITE_P(Bancos, BoletoPorBanco,
                         testing::Values(CasoBanco{"Bradesco",
                                                   Banco::Bradesco,
                                                   {"1234-5", "0012345-6", "09", ""},
                                                   123,
                                                   "1234090000000012300123450",
                                                   "23792350300001234561234090000000012300123450",
                                                   "23791.23405 90000.000019 23001.234501 2 35030000123456",
                                                   "0900000000123-9",
                                                   "1234-5 / 0012345-6"},
                                         CasoBanco{"Grafeno",
                                                   Banco::Grafeno,
                                                   {"1234-5", "0012345-6", "1", ""},
                                                   123,
                                                   "1234010000000012300123450",
                                                   "27493350300001234561234010000000012300123450",
                                                   "27491.23408 10000.000017 23001.234501 3 35030000123456",
                                                   "00000000123-P",
                                                   "1234-5 / 0012345-6"},
                                         CasoBanco{"Itau",
                                                   Banco::Itau,
                                                   {"0057", "12345-7", "109", ""},
                                                   12345,
                                                   "1090001234530057123457000",
                                                   "34195350300001234561090001234530057123457000",
                                                   "34191.09008 01234.530051 71234.570001 5 35030000123456",
                                                   "109/00012345-3",
                                                   "0057/12345-7"},
                                         CasoBanco{"BancoDoBrasil",
                                                   Banco::BancoDoBrasil,
                                                   {"1234-5", "12345-6", "18", "1234567"},
                                                   89,
                                                   "0000001234567000000008918",
                                                   "00192350300001234560000001234567000000008918",
                                                   "00190.00009 01234.567004 00000.089185 2 35030000123456",
                                                   "12345670000000089",
                                                   "1234-5/12345-6"},
                                         CasoBanco{"Santander",
                                                   Banco::Santander,
                                                   {"1234", "", "101", "1234567"},
                                                   123,
                                                   "9123456700000000012360101",
                                                   "03393350300001234569123456700000000012360101",
                                                   "03399.12347 56700.000005 00123.601015 3 35030000123456",
                                                   "00001236",
                                                   "001234/1234567"},
                                         CasoBanco{"Cemiterio",
                                                   Banco::Cemiterio,
                                                   {"1234", "", "101", "1234567"},
                                                   123,
                                                   "9123456700000000012360101",
                                                   "03393350300001234569123456700000000012360101",
                                                   "03399.12347 56700.000005 00123.601015 3 35030000123456",
                                                   "00001236",
                                                   "001234/1234567"},
                                         CasoBanco{"Safra",
                                                   Banco::Safra,
                                                   {"1234", "567890", "01", ""},
                                                   42,
                                                   "7012340005678900000000422",
                                                   "42292350300001234567012340005678900000000422",
                                                   "42297.01232 40005.678905 00000.004226 2 35030000123456",
                                                   "000000042",
                                                   "001234 / 000567890"},
                                         CasoBanco{"Sofisa",
                                                   Banco::Sofisa,
                                                   {"1234-5", "7654321", "121", ""},
                                                   99,
                                                   "1234121765432100000000992",
                                                   "63799350300001234561234121765432100000000992",
                                                   "63791.23414 21765.432105 00000.009928 9 35030000123456",
                                                   "00000000992",
                                                   "1234-5/7654321"},
                                         CasoBanco{"C6",
                                                   Banco::C6,
                                                   {"1", "123456789", "10", ""},
                                                   777,
                                                   "0001234567890000000777104",
                                                   "33692350300001234560001234567890000000777104",
                                                   "33690.00124 34567.890008 00007.771041 2 35030000123456",
                                                   "7777",
                                                   "000001/1234567"}),
                         [](const testing::TestParamInfo<CasoBanco>& caso) { return std::string(caso.param.nome); });

TEST(BoletoBradesco, WorkedExample)
{
    // The agency and account keep their check digits here because the stored text shows them,
    // while the free field takes only the part before the hyphen.
    const ParametrosCedente cedente{"1234-5", "0012345-6", "09", ""};
    const QString campoLivre = MontaCampoLivre(Banco::Bradesco, cedente, 123);
    EXPECT_EQ(campoLivre, "1234090000000012300123450");
    // The factor comes from the second run, which began at 1000 on 22 February 2025.
    const QString fator = CalculaFatorVencimento(QDate(2025, 3, 20));
    EXPECT_EQ(fator, "1026");
    const QString codigo = MontaCodigoBarras(Banco::Bradesco, fator, campoLivre, Money::fromCents(15000));
    // The weighted sum of the other 43 digits leaves remainder 1, one of the cases where the
    // general digit becomes 1.
    EXPECT_EQ(codigo, "23791102600000150001234090000000012300123450");
    // The account argument may be left out for a bank whose line is copied straight from the
    // barcode.
    EXPECT_EQ(MontaLinhaDigitavel(Banco::Bradesco, codigo), "23791.23405 90000.000019 23001.234501 1 10260000015000");
    EXPECT_EQ(MontaNossoNumero(Banco::Bradesco, cedente, 123), "0900000000123-9");
    EXPECT_EQ(MontaAgenciaCodCedente(Banco::Bradesco, cedente), "1234-5 / 0012345-6");
}

TEST(BoletoSofisa, UsesTheFixedCarteiraWhateverTheParameterSays)
{
    // The carteira here is 09, but the free field must still hold 121 after agency 1234. The check
    // digit 2 is computed over 121 as well, so using the parameter would change the stored number
    // too.
    const ParametrosCedente cedente{"1234-5", "7654321", "09", ""};
    EXPECT_EQ(MontaCampoLivre(Banco::Sofisa, cedente, 99), "1234121765432100000000992");
    EXPECT_EQ(MontaNossoNumero(Banco::Sofisa, cedente, 99), "00000000992");
}

// ---- Stored texts keep the fill-and-cut of the printed boleto ------------------------------

TEST(BoletoAgenciaCodCedente, ZeroFillsAndCutsLikeThePrintedBoleto)
{
    struct Caso {
        Banco banco;
        ParametrosCedente cedente;
        QString esperado;
    };
    // Blanks around the text go first, then each part is filled on the left or cut on the right to
    // its width. "123-4" becomes "0123-4", while "123456-7" at width 7 loses its check digit and
    // becomes "123456-".
    const std::vector<Caso> casos = {
        {Banco::Grafeno, {" 123-4 ", " 12345-6 ", "", ""}, "0123-4 / 0012345-6"},
        {Banco::BancoDoBrasil, {"1234-5", "123456-7", "", ""}, "1234-5/123456-"},
        {Banco::Itau, {"00571", "12345-7", "", ""}, "0057/12345-7"},
        {Banco::Santander, {"12", "", "", "89"}, "000012/0000089"},
    };
    // No error is expected for the parts that are cut. Agency 00571 is shortened to 0057 here for
    // Itaú, while MontaCampoLivre refuses that same agency, because a cut value in a barcode would
    // point to another account.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado.toStdString());
        EXPECT_EQ(MontaAgenciaCodCedente(c.banco, c.cedente), c.esperado);
    }
}

// ---- Parameters that cannot give a valid barcode ------------------------------------------

struct CasoErro {
    // One unusable parameter set for a bank, together with the parameter the error has to name.
    const char* nome;
    Banco banco;
    ParametrosCedente cedente;
    std::int64_t nossoNumero;
    // A view holds no text of its own, so it must point to something that outlives the case, as
    // the parametro constants do.
    QStringView parametro;
};

void PrintTo(const CasoErro& c, std::ostream* os)
{
    *os << c.nome;
}

// Runs MontaCampoLivre over the table below, in which a refusal is the expected result of each
// row.
class BoletoCampoLivreInvalido : public testing::TestWithParam<CasoErro> {};

TEST_P(BoletoCampoLivreInvalido, NamesTheParameter)
{
    // The name of the parameter is checked as well as the failure, so a case does not pass because
    // some other parameter was refused.
    const CasoErro& c = GetParam();
    esperaErro([&] { MontaCampoLivre(c.banco, c.cedente, c.nossoNumero); }, c.parametro);
}

// The rest of each row is acceptable to its bank, so only one thing can be refused. Numbers are
// held to the bank's own width: Bradesco takes 11 digits, so 100,000,000,000 is one too many, and
// Itaú takes 8. Santander allows 7 although its free field has room for 12. Whether a hyphen is
// required or forbidden in agency and account also depends on the bank.
INSTANTIATE_TEST_SUITE_P(
    Parametros, BoletoCampoLivreInvalido,
    testing::Values(
        CasoErro{"Bradesco_AgenciaSemHifen", Banco::Bradesco, {"1234", "0012345-6", "09", ""}, 1, parametro::Agencia},
        CasoErro{"Bradesco_AgenciaVazia", Banco::Bradesco, {"  ", "0012345-6", "09", ""}, 1, parametro::Agencia},
        CasoErro{"Bradesco_AgenciaSoHifen", Banco::Bradesco, {"-5", "0012345-6", "09", ""}, 1, parametro::Agencia},
        CasoErro{"Bradesco_AgenciaComLetra", Banco::Bradesco, {"12A4-5", "0012345-6", "09", ""}, 1, parametro::Agencia},
        CasoErro{"Bradesco_AgenciaLonga", Banco::Bradesco, {"12345-6", "0012345-6", "09", ""}, 1, parametro::Agencia},
        CasoErro{"Bradesco_ContaSemHifen", Banco::Bradesco, {"1234-5", "00123456", "09", ""}, 1, parametro::Conta},
        CasoErro{"Bradesco_ContaLonga", Banco::Bradesco, {"1234-5", "00123456-7", "09", ""}, 1, parametro::Conta},
        CasoErro{"Bradesco_CarteiraCurta", Banco::Bradesco, {"1234-5", "0012345-6", "9", ""}, 1, parametro::Carteira},
        CasoErro{"Bradesco_CarteiraLonga", Banco::Bradesco, {"1234-5", "0012345-6", "009", ""}, 1, parametro::Carteira},
        CasoErro{
            "Bradesco_CarteiraComLetra", Banco::Bradesco, {"1234-5", "0012345-6", "9A", ""}, 1, parametro::Carteira},
        CasoErro{"Bradesco_NossoNumeroNegativo",
                 Banco::Bradesco,
                 {"1234-5", "0012345-6", "09", ""},
                 -1,
                 parametro::NossoNumero},
        CasoErro{"Bradesco_NossoNumeroLongo",
                 Banco::Bradesco,
                 {"1234-5", "0012345-6", "09", ""},
                 100'000'000'000,
                 parametro::NossoNumero},
        CasoErro{"Grafeno_CarteiraLonga", Banco::Grafeno, {"1234-5", "0012345-6", "123", ""}, 1, parametro::Carteira},
        CasoErro{"Grafeno_CarteiraVazia", Banco::Grafeno, {"1234-5", "0012345-6", "", ""}, 1, parametro::Carteira},
        CasoErro{"Itau_AgenciaComHifen", Banco::Itau, {"0057-1", "12345-7", "109", ""}, 1, parametro::Agencia},
        CasoErro{"Itau_AgenciaLonga", Banco::Itau, {"00571", "12345-7", "109", ""}, 1, parametro::Agencia},
        CasoErro{"Itau_ContaSemHifen", Banco::Itau, {"0057", "123457", "109", ""}, 1, parametro::Conta},
        CasoErro{"Itau_ContaLonga", Banco::Itau, {"0057", "123456-7", "109", ""}, 1, parametro::Conta},
        CasoErro{"Itau_CarteiraCurta", Banco::Itau, {"0057", "12345-7", "19", ""}, 1, parametro::Carteira},
        CasoErro{
            "Itau_NossoNumeroLongo", Banco::Itau, {"0057", "12345-7", "109", ""}, 123'456'789, parametro::NossoNumero},
        CasoErro{"BancoDoBrasil_ConvenioLongo",
                 Banco::BancoDoBrasil,
                 {"1234-5", "12345-6", "18", "12345678"},
                 1,
                 parametro::Convenio},
        CasoErro{"BancoDoBrasil_ConvenioVazio",
                 Banco::BancoDoBrasil,
                 {"1234-5", "12345-6", "18", ""},
                 1,
                 parametro::Convenio},
        CasoErro{"BancoDoBrasil_CarteiraCurta",
                 Banco::BancoDoBrasil,
                 {"1234-5", "12345-6", "1", "1234567"},
                 1,
                 parametro::Carteira},
        CasoErro{"BancoDoBrasil_NossoNumeroLongo",
                 Banco::BancoDoBrasil,
                 {"1234-5", "12345-6", "18", "1234567"},
                 10'000'000'000,
                 parametro::NossoNumero},
        CasoErro{"Santander_ConvenioCurto", Banco::Santander, {"1234", "", "101", "123456"}, 1, parametro::Convenio},
        CasoErro{
            "Santander_ConvenioComHifen", Banco::Santander, {"1234", "", "101", "123456-7"}, 1, parametro::Convenio},
        CasoErro{"Santander_NossoNumeroLongo",
                 Banco::Santander,
                 {"1234", "", "101", "1234567"},
                 12'345'678,
                 parametro::NossoNumero},
        CasoErro{"Cemiterio_ConvenioLongo", Banco::Cemiterio, {"1234", "", "101", "12345678"}, 1, parametro::Convenio},
        CasoErro{"Safra_AgenciaComHifen", Banco::Safra, {"1234-5", "567890", "01", ""}, 1, parametro::Agencia},
        CasoErro{"Safra_ContaComHifen", Banco::Safra, {"1234", "56789-0", "01", ""}, 1, parametro::Conta},
        CasoErro{"Safra_ContaLonga", Banco::Safra, {"1234", "1234567890", "01", ""}, 1, parametro::Conta},
        CasoErro{"Safra_NossoNumeroLongo",
                 Banco::Safra,
                 {"1234", "567890", "01", ""},
                 1'000'000'000,
                 parametro::NossoNumero},
        CasoErro{"Sofisa_AgenciaSemHifen", Banco::Sofisa, {"1234", "7654321", "121", ""}, 1, parametro::Agencia},
        CasoErro{"Sofisa_AgenciaCurta", Banco::Sofisa, {"123-4", "7654321", "121", ""}, 1, parametro::Agencia},
        CasoErro{"Sofisa_ContaComHifen", Banco::Sofisa, {"1234-5", "12345-6", "121", ""}, 1, parametro::Conta},
        CasoErro{"Sofisa_ContaCurta", Banco::Sofisa, {"1234-5", "765432", "121", ""}, 1, parametro::Conta},
        CasoErro{"Sofisa_NossoNumeroLongo",
                 Banco::Sofisa,
                 {"1234-5", "7654321", "121", ""},
                 12'345'678'901,
                 parametro::NossoNumero},
        CasoErro{"C6_ContaComHifen", Banco::C6, {"1", "12345678-9", "10", ""}, 1, parametro::Conta},
        CasoErro{"C6_ContaLonga", Banco::C6, {"1", "1234567890123", "10", ""}, 1, parametro::Conta},
        CasoErro{"C6_CarteiraLonga", Banco::C6, {"1", "123456789", "100", ""}, 1, parametro::Carteira},
        CasoErro{
            "C6_NossoNumeroLongo", Banco::C6, {"1", "123456789", "10", ""}, 12'345'678'901, parametro::NossoNumero}),
    [](const testing::TestParamInfo<CasoErro>& caso) { return std::string(caso.param.nome); });

TEST(BoletoNossoNumeroInvalido, NamesTheParameterForEachBank)
{
    // This struct has no name for reports, so the bank's code serves as the trace. Safra and
    // Santander get an empty parameter set.
    struct Caso {
        Banco banco;
        ParametrosCedente cedente;
        std::int64_t nossoNumero;
        QStringView parametro;
    };
    // MontaNossoNumero checks only what its own text needs: Bradesco's row leaves agency and
    // account empty and must still be refused for its carteira. Sofisa's agency and Itaú's account
    // matter because they enter the check digit of the number.
    const std::vector<Caso> casos = {
        {Banco::Bradesco, {"", "", "9", ""}, 1, parametro::Carteira},
        {Banco::Grafeno, {"", "", "9-", ""}, 1, parametro::Carteira},
        {Banco::Safra, {}, -5, parametro::NossoNumero},
        {Banco::BancoDoBrasil, {"", "", "", "1234-5"}, 1, parametro::Convenio},
        {Banco::Sofisa, {"12-3", "", "", ""}, 1, parametro::Agencia},
        {Banco::C6, {"", "", "1", ""}, 10'000'000'000, parametro::NossoNumero},
        {Banco::Santander, {}, 10'000'000, parametro::NossoNumero},
        {Banco::Itau, {"0057", "12345", "109", ""}, 1, parametro::Conta},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(CodigoBanco(c.banco).toStdString());
        // The negative number of the Safra row must be refused before it is written as text, where
        // the minus sign would take the place of a digit.
        esperaErro([&] { MontaNossoNumero(c.banco, c.cedente, c.nossoNumero); }, c.parametro);
    }
}

// ---- Barcode ---------------------------------------------------------------------------------

TEST(BoletoCodigoBarras, RefusesPiecesOfTheWrongShape)
{
    // These pieces build a good barcode in WorkedExample, so each refusal below comes from the one
    // piece that is replaced.
    const QString campoLivre = QStringLiteral("1234090000000012300123450");
    const Money valor = Money::fromCents(15000);
    // "-026" has the right length and even converts to a number, so it shows that the characters
    // are checked and not just the size or the conversion.
    for (const QString& fator : {QStringLiteral("102"), QStringLiteral("10260"), QStringLiteral("-026"), QString()}) {
        SCOPED_TRACE(fator.toStdString());
        esperaErro([&] { MontaCodigoBarras(Banco::Bradesco, fator, campoLivre, valor); }, parametro::Fator);
    }
    // replace() changes the text in place, so the third entry works on a copy and campoLivre stays
    // whole. The hyphen takes the place of one digit and keeps the length at 25.
    for (const QString& campo : {campoLivre.left(24), campoLivre + u'0', QString(campoLivre).replace(4, 1, u'-')}) {
        SCOPED_TRACE(campo.toStdString());
        esperaErro([&] { MontaCodigoBarras(Banco::Bradesco, QStringLiteral("1026"), campo, valor); },
                   parametro::CampoLivre);
    }
    // The amount is refused under the same parameter as in MontaCampoValor, for a negative value
    // here and for one of eleven digits below.
    esperaErro([&] { MontaCodigoBarras(Banco::Bradesco, QStringLiteral("1026"), campoLivre, Money::fromCents(-1)); },
               parametro::Valor);
    esperaErro(
        [&] {
            MontaCodigoBarras(Banco::Bradesco, QStringLiteral("1026"), campoLivre, Money::fromCents(10'000'000'000));
        },
        parametro::Valor);
}

TEST(BoletoCodigoBarras, ExtremeValuesStillGiveFortyFourDigits)
{
    const QString campoLivre = QStringLiteral("1234090000000012300123450");
    // Zero, the smallest amount and the largest one that fits try the zero fill at both ends of
    // the field.
    for (const std::int64_t centavos : {std::int64_t{0}, std::int64_t{1}, std::int64_t{9'999'999'999}}) {
        // The dates are the first and last day of both runs of the factor, so it is 1000 or 9999
        // in each case.
        for (const QDate& data : {QDate(2000, 7, 3), QDate(2025, 2, 21), QDate(2025, 2, 22), QDate(2049, 10, 13)}) {
            const QString codigo = MontaCodigoBarras(Banco::Bradesco, CalculaFatorVencimento(data), campoLivre,
                                                     Money::fromCents(centavos));
            // The size is checked apart from the digits because soDigitos() accepts an empty text.
            EXPECT_EQ(codigo.size(), 44) << codigo.toStdString();
            EXPECT_TRUE(soDigitos(codigo)) << codigo.toStdString();
            // The general digit sits in the fifth place, index 4. Joining the 4 digits before it
            // to the 39 after it gives the 43 that the digit was computed over.
            EXPECT_EQ(codigo.mid(4, 1), CalculaDACCodigoBarras(codigo.left(4) + codigo.mid(5)));
        }
    }
}

// ---- Typeable line ----------------------------------------------------------------------------

TEST(BoletoLinhaDigitavel, AllZeroGroupsKeepTheirCheckDigit)
{
    // The factor is given as text because CalculaFatorVencimento does not return "0000";
    // MontaCodigoBarras asks only for four digits.
    const QString codigo =
        MontaCodigoBarras(Banco::BancoDoBrasil, QStringLiteral("0000"), QString(25, u'0'), Money::fromCents(0));
    // Only the bank and currency digits count: 9 x 9 plus 1 x 2 makes 83, the remainder by 11 is
    // 6, and 11 - 6 = 5. The groups of zeros still get their own check digit 0, and the value
    // block keeps all its zeros.
    EXPECT_EQ(codigo, "00195000000000000000000000000000000000000000");
    EXPECT_EQ(MontaLinhaDigitavel(Banco::BancoDoBrasil, codigo),
              "00190.00009 00000.000000 00000.000000 5 00000000000000");
}

TEST(BoletoLinhaDigitavel, RefusesABarcodeThatIsNotFortyFourDigits)
{
    const QString bom = QStringLiteral("23791102600000150001234090000000012300123450");
    // The third entry keeps the length at 44 and changes one character to a letter, so both the
    // size and the digits have to be checked.
    for (const QString& codigo : {bom.left(43), bom + u'0', QString(bom).replace(10, 1, u'x'), QString()}) {
        SCOPED_TRACE(codigo.toStdString());
        esperaErro([&] { MontaLinhaDigitavel(Banco::Bradesco, codigo); }, parametro::CodigoBarras);
    }
}

// Supplies the Itaú account and its barcode to the tests below. The framework builds a new fixture
// for each test, and the ones that need an altered barcode change a copy.
class BoletoLinhaDigitavelItau : public testing::Test {
protected:
    // This member must stay above codigo: members are initialised in the order of declaration, and
    // the barcode is computed from it.
    const ParametrosCedente cedente{"0057", "12345-7", "109", ""};
    const QString codigo =
        MontaCodigoBarras(Banco::Itau, QStringLiteral("3503"), MontaCampoLivre(Banco::Itau, cedente, 12345), kValor);
};

TEST_F(BoletoLinhaDigitavelItau, MatchesTheStandardLineWhenTheAccountAgrees)
{
    // Passing Bradesco selects the line that only copies the barcode's digits. The bank printed
    // still comes from the barcode, 341, so the two lines can be equal.
    EXPECT_EQ(MontaLinhaDigitavel(Banco::Itau, codigo, cedente.conta), MontaLinhaDigitavel(Banco::Bradesco, codigo));
    // Blanks around the account are ignored, so a padded database value gives the same line.
    EXPECT_EQ(MontaLinhaDigitavel(Banco::Itau, codigo, QStringLiteral("  12345-7 ")),
              "34191.09008 01234.530051 71234.570001 5 35030000123456");
}

TEST_F(BoletoLinhaDigitavelItau, RecomputesTheOurNumberDacFromTheBarcodeFields)
{
    // Position 31 carries DAC1; group 2 shows the digit recomputed from agency, account,
    // carteira and our-number, not the one in the barcode.
    QString alterado = codigo;
    // Index 30 is the twelfth digit of the free field, right after carteira 109 and our-number
    // 00012345. Its true value is 3.
    alterado[30] = u'9';
    // The first group and its blank take 12 characters, so group 2 starts at index 12 and is also
    // 12 long. It shows the recomputed 3, and its own check digit 1 follows from that.
    EXPECT_EQ(MontaLinhaDigitavel(Banco::Itau, alterado, cedente.conta).mid(12, 12), "01234.530051");
    // The plain copy keeps the altered 9, and the check digit of the group moves from 1 to 5 with
    // it.
    EXPECT_EQ(MontaLinhaDigitavel(Banco::Bradesco, alterado).mid(12, 12), "01234.590055");
}

// A line whose group digit does not confer, or that is not 47 digits, is no barcode; a line made
// after an our-number digit that the barcode does not carry reads back as another barcode.
TEST_F(BoletoLinhaDigitavelItau, ALineReadsBackOnlyAsTheBarcodeItEncodes)
{
    // The dots and blanks are removed first, because the positions used below count digits only.
    QString linha = MontaLinhaDigitavel(Banco::Itau, codigo, cedente.conta);
    linha.remove(u'.').remove(u' ');
    ASSERT_EQ(CodigoBarrasDaLinha(linha), codigo);
    // The groups have 10, 11 and 11 digits, so their check digits are at indexes 9, 20 and 31.
    for (const int posicao : {9, 20, 31}) {
        SCOPED_TRACE(posicao);
        QString trocada = linha;
        // Adding one modulo ten makes the digit differ from the right one and keeps it a digit,
        // with 9 turning into 0. The refusal can then come only from the check digit and not from
        // the shape of the line.
        trocada[posicao] = QChar(u'0' + (trocada[posicao].digitValue() + 1) % 10);
        esperaErro([&] { CodigoBarrasDaLinha(trocada); }, parametro::LinhaDigitavel);
    }
    // One digit too few, the right length with a letter at the end, and nothing at all.
    for (const QString& errada : {linha.left(46), linha.left(46) + u'X', QString()})
        esperaErro([&] { CodigoBarrasDaLinha(errada); }, parametro::LinhaDigitavel);
    QString alterado = codigo;
    alterado[30] = u'9';
    QString outra = MontaLinhaDigitavel(Banco::Itau, alterado, cedente.conta);
    outra.remove(u'.').remove(u' ');
    // The line carries the recomputed 3 at index 30, where the altered barcode has 9. The line is
    // valid in itself, so it reads back without an error but as a different barcode, and comparing
    // the two is what reveals the mismatch.
    EXPECT_NE(CodigoBarrasDaLinha(outra), alterado);
}

TEST_F(BoletoLinhaDigitavelItau, NeedsTheAccountCheckDigitTheBarcodeCarries)
{
    // An account can be well formed and still wrong: "12345-8" is refused because the barcode
    // carries 7 after account 12345. The other entries are empty, belong to another account, or
    // lack a numeric check digit.
    for (const QString& conta : {QString(), QStringLiteral("1234-5"), QStringLiteral("12345-"),
                                 QStringLiteral("12345-X"), QStringLiteral("12345-8")}) {
        SCOPED_TRACE(conta.toStdString());
        esperaErro([&] { MontaLinhaDigitavel(Banco::Itau, codigo, conta); }, parametro::Conta);
    }
}

} // namespace
