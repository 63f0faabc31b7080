/*
 * Works out premiums and cost allowances of paid instalments in integer arithmetic, so that a
 * result is rounded once, at the end. The rules pick a rate from payment form, delay and flags;
 * aplica then takes it of the paid amount, or parteDaComissao takes it of the matching part of the
 * commission. The latter yields a Fracao, which becomes whole cents or Centavos, a finer unit that
 * can be rounded later. A product beyond 128 bits throws instead of giving a wrong amount.
 */
#include "commissions/Premiacao.h"

#include <QLocale>
#include <cmath>
#include <stdexcept>

namespace exq::commissions {

namespace {

// 128 bits: amount × allowance × rate × share of realistic sizes fit without loss.
__extension__ typedef __int128 Inteiro;

Inteiro multiplica(Inteiro a, Inteiro b)
{
    Inteiro r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        throw std::overflow_error("premium product out of range");
    return r;
}

Inteiro potenciaDeDez(int casas)
{
    Inteiro p = 1;
    for (int i = 0; i < casas; ++i)
        p = multiplica(p, 10);
    return p;
}

Inteiro absoluto(Inteiro v)
{
    return v < 0 ? -v : v;
}

// Euclid's algorithm on the absolute values. The result is 0 only when both arguments are 0, the
// case vezes tests for before dividing.
Inteiro mdc(Inteiro a, Inteiro b)
{
    a = absoluto(a);
    b = absoluto(b);
    while (b != 0) {
        const Inteiro r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// An exact fraction kept reduced, so that the products of realistic amounts stay in range.
struct Fracao {
    Inteiro num = 0;
    Inteiro den = 1;

    // Cancels num against d and n against den before multiplying, which keeps the products small.
    // For 10000/1 times 15/1000, g1 is 1000, leaving 10/1 times 15/1, so 150/1. d must not be 0.
    Fracao vezes(Inteiro n, Inteiro d) const
    {
        const Fracao f{num, den};
        const Inteiro g1 = mdc(f.num, d);
        const Inteiro g2 = mdc(n, f.den);
        const Inteiro a = g1 == 0 ? f.num : f.num / g1;
        const Inteiro dd = g1 == 0 ? d : d / g1;
        const Inteiro b = g2 == 0 ? n : n / g2;
        const Inteiro fd = g2 == 0 ? f.den : f.den / g2;
        Fracao r{multiplica(a, b), multiplica(fd, dd)};
        // The sign moves to the numerator because arredonda needs a positive divisor; a negative
        // order total can bring in a negative one.
        if (r.den < 0) {
            r.num = -r.num;
            r.den = -r.den;
        }
        return r;
    }
    // Rounded half away from zero.
    qint64 arredondado() const { return static_cast<qint64>(arredonda(num, den)); }
    // In units of 10^-12 cent, rounded half away from zero.
    Centavos centavos() const
    {
        return Centavos::emUnidades(arredonda(multiplica(num, Centavos::kUnidadesPorCentavo), den));
    }

    // Rounds the magnitude and restores the sign: 5/2 has q 2 and r 1, and 2 × 1 reaches 2, giving
    // 3; -5/2 gives -3. The goal bands round halves to even, so the two roundings are not
    // interchangeable.
    static Inteiro arredonda(Inteiro n, Inteiro d)
    {
        const Inteiro q = absoluto(n) / d;
        const Inteiro r = absoluto(n) % d;
        const Inteiro inteiro = 2 * r >= d ? q + 1 : q;
        return n < 0 ? -inteiro : inteiro;
    }
};

} // namespace

std::optional<Taxa> Taxa::doValor(double valor)
{
    if (!std::isfinite(valor))
        return std::nullopt;
    // The shortest text that reads back as the same double is "0.015", without a binary tail; the
    // 'f' format avoids an exponent, which doTexto would refuse.
    return doTexto(QString::number(valor, 'f', QLocale::FloatingPointShortest));
}

// "-1.50" loses its sign, becomes 150 with casas 2, then 15 with casas 1, and returns {-15, 1}, so
// 1.5 and 1.50 share one form. A comma, a plus sign or a second point is refused. The limit of 18
// digits keeps the number within a qint64.
std::optional<Taxa> Taxa::doTexto(const QString& texto)
{
    QString t = texto.trimmed();
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negativo = true;
        t.remove(0, 1);
    }
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    QString digitos = ponto < 0 ? t : t.left(ponto) + t.mid(ponto + 1);
    int casas = ponto < 0 ? 0 : int(t.size() - ponto - 1);
    if (digitos.isEmpty() || digitos.size() > 18)
        return std::nullopt;
    for (const QChar c : digitos)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    // Trailing zeros after the point say nothing.
    while (casas > 0 && digitos.endsWith(QLatin1Char('0'))) {
        digitos.chop(1);
        --casas;
    }
    bool ok = false;
    // ".0" has lost its only digit by now and still means zero.
    const qint64 n = digitos.isEmpty() ? 0 : digitos.toLongLong(&ok);
    if (!digitos.isEmpty() && !ok)
        return std::nullopt;
    return Taxa{negativo ? -n : n, casas};
}

// {15, 3} has c = 1, so the point goes before the last digit: 1.5. {5, 4} is first padded to 005,
// giving 0.05. {2, 1} is multiplied up to 20 and keeps its zero.
QString Taxa::percentualComoTexto() const
{
    // × 100 moves the point two places.
    const int c = casas >= 2 ? casas - 2 : 0;
    qint64 n = numerador;
    for (int i = casas; i < 2; ++i)
        n *= 10;
    const bool negativo = n < 0;
    QString digitos = QString::number(negativo ? -n : n);
    if (c > 0) {
        digitos = digitos.rightJustified(c + 1, QLatin1Char('0'));
        digitos.insert(digitos.size() - c, QLatin1Char('.'));
        while (digitos.endsWith(QLatin1Char('0')))
            digitos.chop(1);
        if (digitos.endsWith(QLatin1Char('.')))
            digitos.chop(1);
    }
    return negativo ? QLatin1Char('-') + digitos : digitos;
}

Money aplica(Money valor, const Taxa& taxa, const Parte& parte)
{
    // The whole product over the whole divisor, rounded once: the same value as the reduced
    // fraction below, without its divisions at every step (a report applies this to every row).
    // Reduced step by step only where a product would not fit.
    Inteiro num = 0;
    Inteiro den = 0;
    // casas up to 18 keeps the power of ten in range, and arredonda needs the positive base. For
    // 100,00 at {15, 3} with a full share, 10000 × 15 over 1000 gives 150 cents.
    if (taxa.casas >= 0 && taxa.casas <= 18 && parte.base > 0 &&
        !__builtin_mul_overflow(Inteiro(valor.cents()), Inteiro(taxa.numerador), &num) &&
        !__builtin_mul_overflow(num, Inteiro(parte.parte), &num) &&
        !__builtin_mul_overflow(potenciaDeDez(taxa.casas), Inteiro(parte.base), &den))
        return Money::fromCents(static_cast<qint64>(Fracao::arredonda(num, den)));
    const Fracao f =
        Fracao{valor.cents(), 1}.vezes(taxa.numerador, potenciaDeDez(taxa.casas)).vezes(parte.parte, parte.base);
    return Money::fromCents(f.arredondado());
}

Money Centavos::arredondado() const
{
    return Money::fromCents(static_cast<qint64>(Fracao::arredonda(unidades_, kUnidadesPorCentavo)));
}

bool CertidaoEmOrdem(std::optional<int> flAnexoCertidao)
{
    return !flAnexoCertidao || *flAnexoCertidao == 1;
}

namespace {

// "COMISSIONADO 1.5 %": the same rate on row after row of a report, written once per thread.
const QString& TextoComissionado(const Taxa& taxa)
{
    // The returned reference points at this one text, which the next different rate on the same
    // thread rewrites.
    thread_local std::optional<Taxa> escrita;
    thread_local QString texto;
    if (escrita != taxa) {
        texto = QStringLiteral("COMISSIONADO ") + taxa.percentualComoTexto() + QStringLiteral(" %");
        escrita = taxa;
    }
    return texto;
}

} // namespace

// The order of the tests decides which text appears when several apply: certificate, then delay,
// then payment form.
Premio PremioAtendente(const ParcelaPaga& p, const RegrasAtendente& regras)
{
    static const QString kOk = QStringLiteral("FORMA DE PAGAMENTO OK");
    if (!CertidaoEmOrdem(p.flAnexoCertidao))
        return {Money(), QStringLiteral("SEM ANEXO CERTIDÃO")};
    // The cut needs every condition at once. With a tolerance of 5, day 5 still pays and day 6
    // does not, unless the payment predates kInicioCorteAtraso or uses an exempt form.
    if (p.diasAposVencimento > regras.diasTolerancia && p.dtPago >= kInicioCorteAtraso &&
        p.idFormaPagamento != regras.formaSemCorte1 && p.idFormaPagamento != regras.formaSemCorte2)
        return {Money(), QStringLiteral("EXCEDEU PRAZO")};
    if (p.flAvista == 1 && p.diasAposOrdem <= kDiasPagamentoAvista)
        return {aplica(p.vlPago, regras.avista, p.parte), kOk};
    if (p.flAvista == 1)
        return {aplica(p.vlPago, regras.outras, p.parte),
                p.idFormaPagamento == regras.formaAvistaSemAviso ? kOk : TextoComissionado(regras.outras)};
    if (p.flAvista == 0)
        return {aplica(p.vlPago, regras.outras, p.parte), kOk};
    return {};
}

std::optional<Taxa> TaxaDaVenda(std::optional<int> flAvista, std::optional<int> flCerimonial, const RegrasVenda& regras)
{
    // Without a rate parteDaComissao gives 0. A null flCerimonial counts as an ordinary sale, and
    // late payment changes no rate here, only the text of RegraDaVenda.
    if (!flAvista || (*flAvista != 0 && *flAvista != 1))
        return std::nullopt;
    const bool cerimonial = flCerimonial == 1;
    if (*flAvista == 1)
        return cerimonial ? regras.avistaCerimonial : regras.avista;
    return cerimonial ? regras.outrasCerimonial : regras.outras;
}

namespace {

// vlPago / vlTotal × vlComissao × taxa × parte, exact; 0 without a rate or allowance, and for a
// total of 0.
Fracao parteDaComissao(Money vlPago, Money vlTotal, std::optional<Money> vlComissao, const std::optional<Taxa>& taxa,
                       const Parte& parte)
{
    if (!taxa || !vlComissao || vlTotal.cents() == 0)
        return {};
    // For 50,00 paid of 200,00, a commission of 40,00, rate {1, 1} and a full share: 5000/20000
    // becomes 1/4, times 4000 is 1000, times 1/10 is 100 cents.
    return Fracao{vlPago.cents(), 1}
        .vezes(1, vlTotal.cents())
        .vezes(vlComissao->cents(), 1)
        .vezes(taxa->numerador, potenciaDeDez(taxa->casas))
        .vezes(parte.parte, parte.base);
}

// The cost allowance of an order instalment, exact: the attendant's rules without the certificate.
Fracao ajudaDaOrdem(const ParcelaPaga& p, std::optional<Money> vlComissao, Money vlTotal, const RegrasAtendente& regras)
{
    // The same cut as in PremioAtendente, so a change to the delay rule has to reach both.
    if (p.diasAposVencimento > regras.diasTolerancia && p.dtPago >= kInicioCorteAtraso &&
        p.idFormaPagamento != regras.formaSemCorte1 && p.idFormaPagamento != regras.formaSemCorte2)
        return {};
    std::optional<Taxa> taxa;
    if (p.flAvista == 1)
        taxa = p.diasAposOrdem <= kDiasPagamentoAvista ? regras.avista : regras.outras;
    else if (p.flAvista == 0)
        taxa = regras.outras;
    return parteDaComissao(p.vlPago, vlTotal, vlComissao, taxa, p.parte);
}

} // namespace

Money PremioComponenteVenda(const ComponentePago& c, const RegrasVenda& regras)
{
    return Money::fromCents(
        parteDaComissao(c.vlPago, c.vlTotal, c.vlComissao, TaxaDaVenda(c.flAvista, c.flCerimonial, regras), c.parte)
            .arredondado());
}

// Three results of a third of a cent each round to 0 in PremioComponenteVenda; here each keeps
// 333333333333 units, and their sum would round to 1 cent.
Centavos PremioComponenteVendaExato(const ComponentePago& c, const RegrasVenda& regras)
{
    return parteDaComissao(c.vlPago, c.vlTotal, c.vlComissao, TaxaDaVenda(c.flAvista, c.flCerimonial, regras), c.parte)
        .centavos();
}

Money AjudaCerimonialDaOrdem(const ParcelaPaga& p, std::optional<Money> vlComissao, Money vlTotal,
                             const RegrasAtendente& regras)
{
    return Money::fromCents(ajudaDaOrdem(p, vlComissao, vlTotal, regras).arredondado());
}

Centavos AjudaCerimonialDaOrdemExata(const ParcelaPaga& p, std::optional<Money> vlComissao, Money vlTotal,
                                     const RegrasAtendente& regras)
{
    return ajudaDaOrdem(p, vlComissao, vlTotal, regras).centavos();
}

QString RegraDaVenda(std::optional<int> flAvista, int diasAposVenda)
{
    if (flAvista == 1 && diasAposVenda > kDiasPagamentoAvista)
        return QStringLiteral("ERRO NA FORMA DE PAGAMENTO");
    return QStringLiteral("FORMA DE PAGAMENTO OK");
}

// The first match wins when names differ only in case; -1 means the field is absent.
int PosicaoDoCampo(const QStringList& campos, const QString& nome)
{
    for (int i = 0; i < campos.size(); ++i)
        if (campos[i].compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Keeps null apart from 0, a difference the rules rely on: in CertidaoEmOrdem null passes and 0
// fails.
std::optional<int> inteiroOuNulo(const QVariant& valor)
{
    if (valor.isNull() || !valor.isValid())
        return std::nullopt;
    return valor.toInt();
}

} // namespace exq::commissions
