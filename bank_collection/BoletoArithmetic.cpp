/*
 * Calculates the numbers printed on a boleto for each supported bank. The pieces build on one
 * another: MontaCampoLivre turns the beneficiary's parameters and the our-number into 25 digits,
 * MontaCodigoBarras joins them with the due-date factor and the amount into 44, and
 * MontaLinhaDigitavel rearranges those into the typed line, which CodigoBarrasDaLinha turns back
 * into the barcode. Input that does not fit a layout raises ErroBoleto naming the parameter at
 * fault, rather than being cut to size. The functions keep no state between calls.
 */
#include "bank_collection/BoletoArithmetic.h"

#include "core/services/TextServices.h"

#include <utility>

namespace exq::boleto {

// The base class is initialized before the members, so `mensagem` is copied into what() before it
// is moved into mensagem_.
ErroBoleto::ErroBoleto(QString parametro, QString mensagem)
    : std::runtime_error(mensagem.toStdString()), parametro_(std::move(parametro)), mensagem_(std::move(mensagem))
{
}

namespace {

// The amount field has ten digits, so the largest value is 9,999,999,999 cents.
constexpr std::int64_t kValorMaximoCentavos = 10'000'000'000; // 100.000.000,00 is the first that overflows
const QDate kDataBase(1997, 10, 7);
const QDate kPrimeiraData(2000, 7, 3); // factor 1000: a lower one reads as "no due date"
const QDate kDataLimite(2025, 2, 21);  // last date of the first factor cycle (9999)
const QDate kUltimaData(2049, 10, 13); // last date of the second cycle (9999 again)
const QString kCarteiraSofisa = QStringLiteral("121");

// Being [[noreturn]], it lets the checks below go straight on to their normal result without a
// return for the failing branch.
[[noreturn]] void falha(QStringView parametro, const QString& mensagem)
{
    throw ErroBoleto(parametro.toString(), mensagem);
}

// Compares with '0' and '9' directly, so digits of other scripts are refused. An empty text
// passes: callers that need content check for it or for an exact width themselves.
bool soDigitos(QStringView texto)
{
    for (const QChar c : texto) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Valid only for '0' to '9'; the check-digit functions validate their text before reaching it.
int digito(QChar c)
{
    return c.unicode() - u'0';
}

QString fill(const QString& texto, int largura)
{
    return exq::text::CompletaString(texto, largura, u'0', false);
}

// Checks that a text handed to a check-digit calculation holds decimal digits only.
void exigeDigitos(const QString& numero)
{
    if (!soDigitos(numero))
        falha(parametro::Numero,
              QStringLiteral("O número \"%1\" deve ter somente dígitos para o cálculo do dígito verificador.")
                  .arg(numero));
}

// Modulo 11 with weights 2..pesoMaximo from the right, cycling; returns the remainder.
int restoModulo11(const QString& numero, int pesoMaximo)
{
    // For "123" the sum is 3*2 + 2*3 + 1*4 = 16, and the remainder is 5. Since weights count from
    // the right, zeros added on the left change nothing, while zeros inside the number shift the
    // weights of the digits before them.
    int soma = 0;
    int peso = 2;
    for (qsizetype i = numero.size() - 1; i >= 0; --i) {
        soma += digito(numero[i]) * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    return soma % 11;
}

// Weights run from 2 to 7. The digit is 11 minus the remainder: "123" leaves 5 and gives "6".
// Remainders 0 and 1 would give 11 and 10, which do not fit one character, so they become "0" and
// "P"; the result is therefore not always a digit.
QString digitoBase7(const QString& numero)
{
    exigeDigitos(numero);
    const int resto = restoModulo11(numero, 7);
    if (resto == 0)
        return QStringLiteral("0");
    if (resto == 1)
        return QStringLiteral("P");
    return QString::number(11 - resto);
}

// Weights run from 2 to 9, and both remainders that would give 11 or 10 become "0", so unlike
// digitoBase7 the result is always numeric and can go into a barcode.
QString digitoBase9(const QString& numero)
{
    exigeDigitos(numero);
    const int resto = restoModulo11(numero, 9);
    if (resto <= 1)
        return QStringLiteral("0");
    return QString::number(11 - resto);
}

// ---- Beneficiary parameters -------------------------------------------------------------

QString obrigatorio(const QString& valor, QStringView nome)
{
    // Trimming happens here, so the helpers built on this one work on text without outer blanks,
    // and a parameter of blanks alone counts as missing.
    const QString texto = valor.trimmed();
    if (texto.isEmpty())
        falha(nome, QStringLiteral("O parâmetro \"%1\" do boleto não foi informado.").arg(nome));
    return texto;
}

// A parameter taken whole: digits only.
QString inteiro(const QString& valor, QStringView nome)
{
    const QString texto = obrigatorio(valor, nome);
    if (!soDigitos(texto))
        falha(nome, QStringLiteral("O parâmetro \"%1\" do boleto (\"%2\") deve ter somente dígitos.").arg(nome, texto));
    return texto;
}

// A parameter stored as number, hyphen and check digit: the number before the first hyphen.
QString numeroAntesDoHifen(const QString& valor, QStringView nome)
{
    // "1234-5" gives "1234". What follows the first hyphen is neither checked nor returned here.
    const QString texto = obrigatorio(valor, nome);
    const qsizetype hifen = texto.indexOf(u'-');
    if (hifen < 0)
        falha(nome, QStringLiteral("O parâmetro \"%1\" do boleto (\"%2\") deve ter número, hífen e dígito, como em "
                                   "1234-5.")
                        .arg(nome, texto));
    const QString numero = texto.left(hifen);
    if (numero.isEmpty() || !soDigitos(numero))
        falha(nome, QStringLiteral("O parâmetro \"%1\" do boleto (\"%2\") deve ter somente dígitos antes do hífen.")
                        .arg(nome, texto));
    return numero;
}

// Zero-fills digits that must fit the width; a longer number would be cut and point the
// boleto at another agency, account or contract, so it is refused.
QString cabeEm(const QString& digitos, int largura, QStringView nome)
{
    if (digitos.size() > largura)
        falha(nome, QStringLiteral("O parâmetro \"%1\" do boleto (\"%2\") passa de %3 dígitos.")
                        .arg(nome, digitos)
                        .arg(largura));
    return fill(digitos, largura);
}

// A parameter copied as it is into the free field, which must have exactly this width.
QString larguraExata(const QString& digitos, int largura, QStringView nome)
{
    if (digitos.size() != largura)
        falha(nome, QStringLiteral("O parâmetro \"%1\" do boleto (\"%2\") deve ter exatamente %3 dígitos.")
                        .arg(nome, digitos)
                        .arg(largura));
    return digitos;
}

// A negative number would put a minus sign among the digits, and one that is too long would lose
// digits and identify another boleto; both are refused. The result has `largura` digits.
QString nossoNumeroCom(std::int64_t nossoNumero, int largura)
{
    if (nossoNumero < 0)
        falha(parametro::NossoNumero, QStringLiteral("O nosso número (%1) não pode ser negativo.").arg(nossoNumero));
    const QString texto = QString::number(nossoNumero);
    if (texto.size() > largura)
        falha(parametro::NossoNumero,
              QStringLiteral("O nosso número (%1) passa de %2 dígitos.").arg(texto).arg(largura));
    return fill(texto, largura);
}

// ---- Bank-specific pieces -----------------------------------------------------------------

// Itaú: DAC1 covers agency, account number, carteira and our-number; DAC2 agency and account.
struct PecasItau {
    QString agencia;     // digits, up to 4
    QString contaNumero; // digits before the hyphen, up to 5
    QString carteira;    // exactly 3 digits
    QString nossoNumero; // 8 digits
    QString dac1;
    QString dac2;
};

PecasItau pecasItau(const ParametrosCedente& cedente, std::int64_t nossoNumero)
{
    PecasItau p;
    p.agencia = inteiro(cedente.agencia, parametro::Agencia);
    // Called only for its width check: the result is dropped and p.agencia keeps its digits
    // unfilled, as p.contaNumero does below. MontaCampoLivre fills both when it places them.
    cabeEm(p.agencia, 4, parametro::Agencia);
    p.contaNumero = numeroAntesDoHifen(cedente.conta, parametro::Conta);
    cabeEm(p.contaNumero, 5, parametro::Conta);
    p.carteira = larguraExata(inteiro(cedente.carteira, parametro::Carteira), 3, parametro::Carteira);
    p.nossoNumero = nossoNumeroCom(nossoNumero, 8);
    // DAC1 ties the our-number to the account, while DAC2 depends on the account alone and so
    // stays the same for all boletos of one beneficiary.
    p.dac1 = CalculaModulo10(p.agencia + p.contaNumero + p.carteira + p.nossoNumero);
    p.dac2 = CalculaModulo10(p.agencia + p.contaNumero);
    return p;
}

// Sofisa: the check digit of agency number, the fixed carteira and the our-number.
struct PecasSofisa {
    QString agenciaNumero; // exactly 4 digits
    QString nossoNumero;   // 10 digits
    QString digito;
};

// The agency must have exactly four digits before its hyphen, because they are copied unfilled
// both into the check-digit calculation and into the free field.
PecasSofisa pecasSofisa(const ParametrosCedente& cedente, std::int64_t nossoNumero)
{
    PecasSofisa p;
    p.agenciaNumero = larguraExata(numeroAntesDoHifen(cedente.agencia, parametro::Agencia), 4, parametro::Agencia);
    p.nossoNumero = nossoNumeroCom(nossoNumero, 10);
    p.digito = CalculaModulo10(p.agenciaNumero + kCarteiraSofisa + p.nossoNumero);
    return p;
}

// Santander and the cemetery: the seven-digit our-number followed by its base-9 digit.
QString nossoNumeroSantander(std::int64_t nossoNumero)
{
    const QString numero = nossoNumeroCom(nossoNumero, 7);
    return numero + digitoBase9(numero);
}

// Places the point after the fifth digit: a first group of ten digits becomes 5 and 5, the other
// groups of eleven become 5 and 6.
QString formataGrupo(const QString& digitos)
{
    return digitos.left(5) + u'.' + digitos.mid(5);
}

void exigeDigitosComLargura(const QString& texto, int largura, QStringView nome, const QString& mensagem)
{
    if (texto.size() != largura || !soDigitos(texto))
        falha(nome, mensagem);
}

} // namespace

// Santander and the cemetery share a bank code but remain separate values of Banco. The throw
// after the switch is reached only by a value outside the enumeration; without a default case,
// compilers can warn when a new bank is left out.
QString CodigoBanco(Banco banco)
{
    switch (banco) {
    case Banco::Bradesco:
        return QStringLiteral("237");
    case Banco::Itau:
        return QStringLiteral("341");
    case Banco::BancoDoBrasil:
        return QStringLiteral("001");
    case Banco::Santander:
    case Banco::Cemiterio:
        return QStringLiteral("033");
    case Banco::Grafeno:
        return QStringLiteral("274");
    case Banco::Safra:
        return QStringLiteral("422");
    case Banco::Sofisa:
        return QStringLiteral("637");
    case Banco::C6:
        return QStringLiteral("336");
    }
    throw std::invalid_argument("banco desconhecido");
}

// The factor counts days from 07/10/1997 and must stay within four digits. 21/02/2025 gives 9999,
// the end of the first cycle; the next day is 1 day past the limit, and 1 + 999 restarts the count
// at 1000. The second cycle ends on 13/10/2049, so a factor alone does not tell which cycle it
// belongs to.
QString CalculaFatorVencimento(const QDate& dtVencimento)
{
    if (!dtVencimento.isValid())
        falha(parametro::Vencimento, QStringLiteral("A data de vencimento do boleto não é uma data válida."));
    const QString data = dtVencimento.toString(QStringLiteral("dd/MM/yyyy"));
    if (dtVencimento < kPrimeiraData)
        falha(parametro::Vencimento,
              QStringLiteral("A data de vencimento %1 é anterior a 03/07/2000, a primeira que o código de barras "
                             "comporta: antes dela o fator de vencimento fica abaixo de 1000, que os leitores "
                             "tomam por boleto sem vencimento.")
                  .arg(data));
    if (dtVencimento > kUltimaData)
        falha(parametro::Vencimento,
              QStringLiteral("A data de vencimento %1 é posterior a 13/10/2049, a última que o código de barras "
                             "comporta.")
                  .arg(data));
    const qint64 fator =
        dtVencimento > kDataLimite ? kDataLimite.daysTo(dtVencimento) + 999 : kDataBase.daysTo(dtVencimento);
    return fill(QString::number(fator), 4);
}

// The amount goes in as cents without a separator: R$ 1234.56 is 123456 before filling to ten
// digits. Zero is accepted.
QString MontaCampoValor(Money valor)
{
    if (valor.cents() < 0)
        falha(parametro::Valor,
              QStringLiteral("O valor do boleto (R$ %1) não pode ser negativo.").arg(valor.toString()));
    if (valor.cents() >= kValorMaximoCentavos)
        falha(parametro::Valor,
              QStringLiteral("O valor do boleto (R$ %1) passa do máximo de R$ 99.999.999,99.").arg(valor.toString()));
    return fill(QString::number(valor.cents()), 10);
}

// Takes the barcode without its fifth position. Remainders 0 and 1 would give 11 and 10, which do
// not fit one digit, so they become 1; remainder 10 gives 1 by the subtraction as well. The digit
// is therefore never 0.
QString CalculaDACCodigoBarras(const QString& codigo)
{
    exigeDigitosComLargura(
        codigo, 43, parametro::CodigoBarras,
        QStringLiteral("O código de barras sem o dígito geral (\"%1\") deve ter 43 dígitos.").arg(codigo));
    const int resto = restoModulo11(codigo, 9);
    if (resto == 0 || resto == 1 || resto == 10)
        return QStringLiteral("1");
    return QString::number(11 - resto);
}

// Weights alternate 2 and 1 from the right, and a two-digit product counts as the sum of its
// digits. For "89": 9*2 = 18 counts 9, 8*1 = 8, the sum is 17 and the digit is 3.
QString CalculaModulo10(const QString& numero)
{
    exigeDigitos(numero);
    int soma = 0;
    int peso = 2;
    for (qsizetype i = numero.size() - 1; i >= 0; --i) {
        const int produto = digito(numero[i]) * peso;
        soma += produto > 9 ? produto / 10 + produto % 10 : produto;
        peso = peso == 2 ? 1 : 2;
    }
    // The outer modulo turns the 10 that comes from a sum ending in 0 into the digit 0.
    return QString::number((10 - soma % 10) % 10);
}

// Only picks the bank's rule: the caller must already have joined whatever the bank's digit
// covers, such as the carteira before the our-number. Bradesco, Grafeno and C6 may return "P".
QString CalculaDigitoNossoNumero(Banco banco, const QString& numero)
{
    switch (banco) {
    case Banco::Bradesco:
    case Banco::Grafeno:
    case Banco::C6:
        return digitoBase7(numero);
    case Banco::Santander:
    case Banco::Cemiterio:
        return digitoBase9(numero);
    case Banco::Itau:
    case Banco::Sofisa:
        return CalculaModulo10(numero);
    case Banco::BancoDoBrasil:
    case Banco::Safra:
        // These banks get no digit here, yet the number is still validated, so bad input fails for
        // them as for the others.
        exigeDigitos(numero);
        return {};
    }
    throw std::invalid_argument("banco desconhecido");
}

// Each branch must add up to exactly 25 digits, which MontaCodigoBarras checks again. Bradesco,
// for example, is 4 + 2 + 11 + 7 + 1. Parameters of variable length go through cabeEm, while
// larguraExata is used where a shorter value is refused instead of being filled.
QString MontaCampoLivre(Banco banco, const ParametrosCedente& c, std::int64_t nossoNumero)
{
    using namespace parametro;
    switch (banco) {
    case Banco::Bradesco:
        return cabeEm(numeroAntesDoHifen(c.agencia, Agencia), 4, Agencia) +
               larguraExata(inteiro(c.carteira, Carteira), 2, Carteira) + nossoNumeroCom(nossoNumero, 11) +
               cabeEm(numeroAntesDoHifen(c.conta, Conta), 7, Conta) + u'0';
    case Banco::Grafeno:
        return cabeEm(numeroAntesDoHifen(c.agencia, Agencia), 4, Agencia) +
               cabeEm(inteiro(c.carteira, Carteira), 2, Carteira) + nossoNumeroCom(nossoNumero, 11) +
               cabeEm(numeroAntesDoHifen(c.conta, Conta), 7, Conta) + u'0';
    case Banco::Itau: {
        const PecasItau p = pecasItau(c, nossoNumero);
        // The widths are 3 + 8 + 1 + 4 + 5 + 1 + 3. MontaLinhaDigitavel reads these pieces back by
        // position, so changing the order here would break its Itaú branch.
        return p.carteira + p.nossoNumero + p.dac1 + fill(p.agencia, 4) + fill(p.contaNumero, 5) + p.dac2 +
               QStringLiteral("000");
    }
    case Banco::BancoDoBrasil:
        return QStringLiteral("000000") + cabeEm(inteiro(c.convenio, Convenio), 7, Convenio) +
               nossoNumeroCom(nossoNumero, 10) + larguraExata(inteiro(c.carteira, Carteira), 2, Carteira);
    case Banco::Santander:
    // The our-number with its digit has eight characters and is filled to 13, making 1 + 7 + 13 +
    // 4.
    case Banco::Cemiterio:
        return u'9' + larguraExata(inteiro(c.convenio, Convenio), 7, Convenio) +
               fill(nossoNumeroSantander(nossoNumero), 13) + QStringLiteral("0101");
    case Banco::Safra:
        return u'7' + cabeEm(inteiro(c.agencia, Agencia), 5, Agencia) + cabeEm(inteiro(c.conta, Conta), 9, Conta) +
               nossoNumeroCom(nossoNumero, 9) + u'2';
    case Banco::Sofisa: {
        const PecasSofisa p = pecasSofisa(c, nossoNumero);
        return p.agenciaNumero + kCarteiraSofisa + larguraExata(inteiro(c.conta, Conta), 7, Conta) + p.nossoNumero +
               p.digito;
    }
    case Banco::C6:
        return cabeEm(inteiro(c.conta, Conta), 12, Conta) + nossoNumeroCom(nossoNumero, 10) +
               cabeEm(inteiro(c.carteira, Carteira), 2, Carteira) + u'4';
    }
    throw std::invalid_argument("banco desconhecido");
}

// Joins 3 + 1 + 4 + 10 + 25 = 43 digits, calculates the general digit over them and inserts it as
// the fifth. In the result the factor is at positions 6 to 9, the amount at 10 to 19 and the free
// field at 20 to 44, the positions MontaLinhaDigitavel relies on.
QString MontaCodigoBarras(Banco banco, const QString& fator, const QString& campoLivre, Money valor)
{
    exigeDigitosComLargura(fator, 4, parametro::Fator,
                           QStringLiteral("O fator de vencimento (\"%1\") deve ter 4 dígitos.").arg(fator));
    exigeDigitosComLargura(campoLivre, 25, parametro::CampoLivre,
                           QStringLiteral("O campo livre (\"%1\") deve ter 25 dígitos.").arg(campoLivre));
    const QString semDigito = CodigoBanco(banco) + u'9' + fator + MontaCampoValor(valor) + campoLivre;
    return semDigito.left(4) + CalculaDACCodigoBarras(semDigito) + semDigito.mid(4);
}

// Three groups, each closed by its own modulo 10 digit, then the general digit, then factor and
// amount together: 10 + 11 + 11 + 1 + 14 = 47 digits, besides points and blanks. `contaCedente` is
// read only for Itaú.
QString MontaLinhaDigitavel(Banco banco, const QString& codigoBarras, const QString& contaCedente)
{
    exigeDigitosComLargura(codigoBarras, 44, parametro::CodigoBarras,
                           QStringLiteral("O código de barras (\"%1\") deve ter 44 dígitos.").arg(codigoBarras));
    // mid() of a 1-based barcode position range, inclusive.
    const auto pos = [&codigoBarras](int de, int ate) { return codigoBarras.mid(de - 1, ate - de + 1); };

    const QString campo1 = pos(1, 4) + pos(20, 24);
    QString campo2 = pos(25, 34);
    QString campo3 = pos(35, 44);
    if (banco == Banco::Itau) {
        // Groups 2 and 3 are rebuilt from the agency/account DAC and from the account's own check
        // digit, which must then be the one the barcode carries, or the line would not be the barcode.
        const QString conta = contaCedente.trimmed();
        // The size is tested before the seventh character is examined, since mid() past the end
        // gives an empty text, which soDigitos accepts. In "12345-6" that character is the 6.
        if (conta.size() < 7 || !soDigitos(conta.mid(6, 1)))
            falha(parametro::Conta,
                  QStringLiteral("O parâmetro \"%1\" do boleto (\"%2\") deve trazer o dígito da conta na sétima "
                                 "posição, como em 12345-6.")
                      .arg(parametro::Conta, conta));
        const QString digitoConta = conta.mid(6, 1);
        if (digitoConta != pos(41, 41))
            falha(parametro::Conta,
                  QStringLiteral("O dígito do parâmetro \"%1\" do boleto (\"%2\") não confere com o calculado para a "
                                 "agência e a conta (%3).")
                      .arg(parametro::Conta, conta, pos(41, 41)));
        // Positions 20-22 hold the carteira, 23-30 the our-number, 32-35 the agency and 36-40 the
        // account. Position 31, the first DAC, is recalculated from those pieces instead of being
        // copied.
        campo2 = pos(25, 30) + CalculaModulo10(pos(32, 35) + pos(36, 40) + pos(20, 22) + pos(23, 30)) + pos(32, 34);
        campo3 = pos(35, 35) + pos(36, 40) + digitoConta + QStringLiteral("000");
    }
    return formataGrupo(campo1 + CalculaModulo10(campo1)) + u' ' + formataGrupo(campo2 + CalculaModulo10(campo2)) +
           u' ' + formataGrupo(campo3 + CalculaModulo10(campo3)) + u' ' + pos(5, 5) + u' ' + pos(6, 19);
}

// Expects the 47 digits alone, without the points and blanks that MontaLinhaDigitavel prints.
QString CodigoBarrasDaLinha(const QString& linhaDigitavel)
{
    exigeDigitosComLargura(linhaDigitavel, 47, parametro::LinhaDigitavel,
                           QStringLiteral("A linha digitável (\"%1\") deve ter 47 dígitos.").arg(linhaDigitavel));
    // Each group with the digit that closes it: 0-8 and 9, 10-19 and 20, 21-30 and 31.
    const QString grupos[] = {linhaDigitavel.mid(0, 9), linhaDigitavel.mid(10, 10), linhaDigitavel.mid(21, 10)};
    const int digitos[] = {9, 20, 31};
    for (int g = 0; g < 3; ++g) {
        // A mistyped digit in a group makes its closing digit disagree, and the message says which
        // group to look at, counting from 1.
        if (CalculaModulo10(grupos[g]) != linhaDigitavel.mid(digitos[g], 1))
            falha(parametro::LinhaDigitavel, QStringLiteral("O dígito do grupo %1 da linha digitável (%2) não confere.")
                                                 .arg(g + 1)
                                                 .arg(linhaDigitavel.mid(digitos[g], 1)));
    }
    // Undoes the rearrangement: the first four digits, the general digit, the 14 of factor and
    // amount, then the free field from the rest of group 1 (5) and groups 2 and 3 (10 each), 44 in
    // all. The digits closing the groups are dropped, as the barcode does not have them.
    return grupos[0].left(4) + linhaDigitavel.mid(32, 1) + linhaDigitavel.mid(33, 14) + grupos[0].mid(4) + grupos[1] +
           grupos[2];
}

// Text for display, so the parameters are only trimmed and keep their hyphens, unlike in the free
// field. Santander and the cemetery show the convênio where the other banks show the account.
QString MontaAgenciaCodCedente(Banco banco, const ParametrosCedente& c)
{
    const QString agencia = c.agencia.trimmed();
    switch (banco) {
    case Banco::Bradesco:
    case Banco::Grafeno:
    case Banco::Safra:
        return fill(agencia, 6) + QStringLiteral(" / ") + fill(c.conta.trimmed(), 9);
    case Banco::BancoDoBrasil:
    case Banco::Sofisa:
    case Banco::C6:
        return fill(agencia, 6) + u'/' + fill(c.conta.trimmed(), 7);
    case Banco::Santander:
    case Banco::Cemiterio:
        return fill(agencia, 6) + u'/' + fill(c.convenio.trimmed(), 7);
    case Banco::Itau:
        return fill(agencia, 4) + u'/' + fill(c.conta.trimmed(), 7);
    }
    throw std::invalid_argument("banco desconhecido");
}

// The printed form of the our-number, which differs by bank in what is shown and in what the digit
// covers. The number and its width limits are the same as in MontaCampoLivre, so a value refused
// there is refused here.
QString MontaNossoNumero(Banco banco, const ParametrosCedente& c, std::int64_t nossoNumero)
{
    using namespace parametro;
    switch (banco) {
    case Banco::Bradesco: {
        const QString numero =
            larguraExata(inteiro(c.carteira, Carteira), 2, Carteira) + nossoNumeroCom(nossoNumero, 11);
        return numero + u'-' + digitoBase7(numero);
    }
    case Banco::Grafeno: {
        const QString carteira = inteiro(c.carteira, Carteira);
        // Only the width check matters here. The carteira enters the digit but not the printed
        // number, and it can stay unfilled because a zero on its left would add nothing to the
        // modulo 11 sum.
        cabeEm(carteira, 2, Carteira);
        const QString numero = nossoNumeroCom(nossoNumero, 11);
        return numero + u'-' + digitoBase7(carteira + numero);
    }
    case Banco::Safra:
        return nossoNumeroCom(nossoNumero, 9);
    case Banco::BancoDoBrasil:
        // Seven digits of convênio and ten of our-number make 17, with no check digit.
        return cabeEm(inteiro(c.convenio, Convenio), 7, Convenio) + nossoNumeroCom(nossoNumero, 10);
    case Banco::Sofisa: {
        const PecasSofisa p = pecasSofisa(c, nossoNumero);
        return p.nossoNumero + p.digito;
    }
    case Banco::C6: {
        const QString numero = nossoNumeroCom(nossoNumero, 10);
        const QString carteira = cabeEm(inteiro(c.carteira, Carteira), 2, Carteira);
        // The number is printed without filling, but its digit is calculated over the ten-digit
        // form, since the filled width decides the weights the carteira gets. The leading 0 adds
        // nothing to the sum.
        return QString::number(nossoNumero) + digitoBase7(u'0' + carteira + numero);
    }
    case Banco::Santander:
    case Banco::Cemiterio:
        return nossoNumeroSantander(nossoNumero);
    case Banco::Itau: {
        const PecasItau p = pecasItau(c, nossoNumero);
        return p.carteira + u'/' + p.nossoNumero + u'-' + p.dac1;
    }
    }
    throw std::invalid_argument("banco desconhecido");
}

} // namespace exq::boleto
