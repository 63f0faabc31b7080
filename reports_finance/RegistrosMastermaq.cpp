/*
 * Turns one order into three fixed-width text records and encodes a finished record as a
 * Windows-1252 line. The record builders append fields strictly left to right, so a field's
 * position is just the sum of the widths before it. They do not check the order themselves:
 * RecusaDaOrdem has to accept it first, because a code or amount wider than its field has no
 * faithful form there. LinhaWindows1252 comes last, on the complete record.
 */
#include "reports_finance/RegistrosMastermaq.h"

#include "core/services/TextServices.h"

#include <cstdio>

namespace exq::reports_finance {

namespace {

using exq::text::CompletaString;

QString texto(const QString& valor, int largura)
{
    return CompletaString(valor.trimmed(), largura, u' ', true);
}

QString brancos(int largura)
{
    return QString(largura, u' ');
}

// Zero-filled on the left: "123" becomes "00000123".
QString codigo(const OrdemExportada& ordem)
{
    return CompletaString(ordem.cdOS.trimmed(), kDigitosDoCodigo, u'0', false);
}

// The order's date (yyyymmdd) and time (hh:mm:ss); blanks for an order without a date. Written
// digit by digit: a million orders format them a few million times.
QString data(const OrdemExportada& ordem)
{
    if (!ordem.dtOS.isValid())
        return brancos(8);
    char texto[16];
    std::snprintf(texto, sizeof texto, "%04d%02d%02d", ordem.dtOS.year() % 10000, ordem.dtOS.month(), ordem.dtOS.day());
    return QString::fromLatin1(texto, 8);
}

QString hora(const OrdemExportada& ordem)
{
    if (!ordem.dtOS.isValid())
        return brancos(8);
    // A valid day without a valid time is written as 00:00:00, not as blanks.
    const QTime h = ordem.hrOS.isValid() ? ordem.hrOS : QTime(0, 0);
    char texto[16];
    std::snprintf(texto, sizeof texto, "%02d:%02d:%02d", h.hour(), h.minute(), h.second());
    return QString::fromLatin1(texto, 8);
}

// The limit counts the sign and the point too: 9999999999.99 fits exactly, while the lowest
// negative that fits is -999999999.99.
bool cabe(exq::Money valor)
{
    return valor.toPlainString().size() <= kLarguraDoValor;
}

// The bytes 80-9F of Windows-1252; 0 where the code page has no character.
constexpr char16_t kFaixa80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                   0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char byteWindows1252(char16_t c)
{
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
        return ' '; // a line break or tab inside a text would break the fixed layout
    // From A0 to FF the code page and Unicode agree, so the value is the byte.
    if (c < 0x100)
        return static_cast<char>(c);
    // The index gives the byte: U+20AC is at 0, hence 80. The table's zeros cannot match, since c
    // is at least 0x100 here.
    for (int i = 0; i < 32; ++i)
        if (kFaixa80[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

std::optional<QString> RecusaDaOrdem(const OrdemExportada& ordem)
{
    const QString cd = ordem.cdOS.trimmed();
    if (cd.isEmpty())
        return QStringLiteral("Há uma OS sem número na seleção.");
    // An empty code would pass this loop as all digits, which is why it is refused above. Only
    // ASCII 0-9 count, not the other digits of Unicode.
    bool soDigitos = true;
    for (const QChar c : cd)
        soDigitos = soDigitos && c >= u'0' && c <= u'9';
    if (!soDigitos || cd.size() > kDigitosDoCodigo)
        return QStringLiteral("O número da OS %1 não cabe nos %2 dígitos dos arquivos da Mastermaq.")
            .arg(cd)
            .arg(kDigitosDoCodigo);
    if (!cabe(ordem.vlTotalOS) || !cabe(ordem.vlTotalAvista))
        return QStringLiteral("O total da OS %1 não cabe nos %2 caracteres dos valores dos arquivos da Mastermaq.")
            .arg(cd)
            .arg(kLarguraDoValor);
    return std::nullopt;
}

QString RegistroSRC(const OrdemExportada& ordem)
{
    // Without its hyphen a code such as 01310-100 fills the 8 characters exactly; with it, the
    // last digit would not fit.
    QString cep = ordem.cdCEP;
    cep.remove(u'-');
    QString r;
    r.reserve(kTamanhoSRC);
    r += brancos(171);
    r += texto(ordem.nmPessoa, 40);
    r += brancos(2);
    r += texto(ordem.nmLogradouro, 40);
    r += texto(ordem.nmCidade, 20);
    r += texto(cep, 8);
    r += texto(ordem.sgEstado, 2);
    r += texto(ordem.temPessoaFisica ? ordem.cdCPF : ordem.cdCNPJ, 18);
    return r;
}

QString RegistroFMVIM(const OrdemExportada& ordem)
{
    QString r;
    r.reserve(kTamanhoFMVIM);
    r += u'S';
    r += texto(ordem.dsNotaFiscal, 8);
    r += brancos(6 + 2);
    r += codigo(ordem);
    r += QStringLiteral("00");
    const QString dia = data(ordem);
    const QString instante = hora(ordem);
    r += dia;
    r += dia;
    // Numeric fields with no value from the order are zeros, 21 in all; the empty text fields are
    // blanks.
    r += QString(5 + 10 + 3 + 3, u'0');
    r += ValorMastermaq(ordem.vlTotalOS);
    r += ValorMastermaq(ordem.vlTotalAvista);
    r += brancos(13);
    r += CompletaString(ordem.sgEstado.trimmed(), 2, u' ', false);
    r += brancos(1 + 1);
    r += brancos(8 + 13 + 3 + 50 + 13 + 13 + 13 + 13 + 1 + 13 + 70);
    r += instante;
    r += instante;
    r += brancos(1);
    r += dia;
    r += brancos(1);
    return r;
}

QString RegistroFMVI2(const OrdemExportada& ordem)
{
    return QStringLiteral("S") + codigo(ordem);
}

QString ValorMastermaq(exq::Money valor)
{
    return CompletaString(valor.toPlainString(), kLarguraDoValor, u' ', false);
}

QByteArray LinhaWindows1252(const QString& registro)
{
    // The buffer starts uninitialized, so the loop and the two line-end bytes must fill exactly
    // size + 2.
    QByteArray linha(registro.size() + 2, Qt::Uninitialized);
    char* saida = linha.data();
    for (const QChar c : registro)
        *saida++ = byteWindows1252(c.unicode());
    *saida++ = '\r';
    *saida = '\n';
    return linha;
}

} // namespace exq::reports_finance
