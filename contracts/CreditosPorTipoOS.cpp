/*
 * Numbers typed in the Brazilian form are parsed into an integer mantissa and a count of decimal
 * places, and all later arithmetic stays in integers, so no binary fraction creeps in. A share
 * found by a column's name multiplies such a number exactly; rounding waits until the result
 * becomes text or cents.
 */
#include "contracts/CreditosPorTipoOS.h"

namespace exq::contracts::creditos {

namespace {

constexpr int kMaximoDeDigitos = 15;

qint64 potencia10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Divides by 10^n rounding half away from zero.
qint64 divideArredondando(qint64 valor, int n)
{
    // A negative n scales up instead: 12,5 in cents arrives as 125 with n = -1 and gives 1250.
    if (n <= 0)
        return valor * potencia10(-n);
    const qint64 divisor = potencia10(n);
    const qint64 absoluto = valor < 0 ? -valor : valor;
    // Half the divisor is added to the absolute value, so negatives round away from zero too:
    // 499995 with n = 2 gives (499995 + 50) / 100 = 5000.
    const qint64 q = (absoluto + divisor / 2) / divisor;
    return valor < 0 ? -q : q;
}

} // namespace

std::optional<Decimal> LeNumero(const QString& texto)
{
    const QString t = texto.trimmed();
    int i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negativo = t[i] == u'-';
        ++i;
    }
    Decimal d;
    int digitos = 0;
    bool virgula = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u',' && !virgula) {
            virgula = true;
            continue;
        }
        // A second comma also ends here, since only the first is consumed above.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Leading zeros count towards the limit. It keeps the mantissa below 10^15, which leaves
        // room in 64 bits for the shares and for the two places of the cents.
        if (++digitos > kMaximoDeDigitos)
            return std::nullopt;
        d.mantissa = d.mantissa * 10 + (c.unicode() - u'0');
        if (virgula)
            ++d.casas;
    }
    if (digitos == 0)
        return std::nullopt;
    if (negativo)
        d.mantissa = -d.mantissa;
    return d;
}

QString Texto(const Decimal& numero)
{
    Decimal d = numero;
    // At most fifteen significant digits.
    const qint64 absoluto = d.mantissa < 0 ? -d.mantissa : d.mantissa;
    const int significativos = static_cast<int>(QString::number(absoluto).size());
    // Only decimal places are cut, never whole digits: 14999999999999985 with 2 places loses both
    // and rounds to 150000000000000.
    if (significativos > kMaximoDeDigitos && d.casas > 0) {
        const int corte = qMin(significativos - kMaximoDeDigitos, d.casas);
        d.mantissa = divideArredondando(d.mantissa, corte);
        d.casas -= corte;
    }
    while (d.casas > 0 && d.mantissa % 10 == 0) {
        d.mantissa /= 10;
        --d.casas;
    }
    const bool negativo = d.mantissa < 0;
    QString digitos = QString::number(negativo ? -d.mantissa : d.mantissa);
    if (d.casas > 0) {
        // Pads so that a digit stands before the comma: 5 with 2 places becomes 005, then 0,05.
        if (digitos.size() <= d.casas)
            digitos = QString(d.casas - digitos.size() + 1, u'0') + digitos;
        digitos.insert(digitos.size() - d.casas, u',');
    }
    return negativo && d.mantissa != 0 ? u'-' + digitos : digitos;
}

Money EmCentavos(const Decimal& numero)
{
    return Money::fromCents(divideArredondando(numero.mantissa, numero.casas - 2));
}

QString DuasCasas(Money valor)
{
    return valor.toString();
}

const QList<Fator>& Fatores()
{
    static const QList<Fator> fatores = {
        {QStringLiteral("15%"), 15, 2}, {QStringLiteral("30%"), 3, 1},       {QStringLiteral("60%"), 6, 1},
        {QStringLiteral("80%"), 8, 1},  {QStringLiteral("Suspensos"), 5, 1}, {QStringLiteral("Doação"), 1, 0},
    };
    return fatores;
}

std::optional<Fator> FatorDaColuna(const QString& nome)
{
    std::optional<Fator> achado;
    // No early exit, because the last match wins: a name with both "30%" and "Suspensos" gets
    // 5/10. The match is case-sensitive.
    for (const Fator& f : Fatores())
        if (nome.contains(f.texto))
            achado = f;
    return achado;
}

Decimal Aplica(const Decimal& numero, const Fator& fator)
{
    // Mantissas multiply and places add: 12,5 times 15% is 125 * 15 with 1 + 2 places, or 1,875.
    return {numero.mantissa * fator.numerador, numero.casas + fator.casas};
}

QString ColunaDaGeracao(Geracao g)
{
    switch (g) {
    case Geracao::Antigo:
        return QStringLiteral("vlCreditoAntigo");
    case Geracao::Novo:
        return QStringLiteral("vlNovoCredito");
    case Geracao::Atual:
        break;
    }
    return QStringLiteral("vlCredito");
}

} // namespace exq::contracts::creditos
