/*
 * Works out targets and pass-on amounts for overdue debt split into bands 0 to 5, and gives each
 * band's column name, labels and due-date period. The money rules multiply through produto, which
 * throws on overflow, and divide through arredondaMetadePar, so they all round alike.
 * MetaPeloPercentual and MetaPeloValor each start from one figure, derive the other and fill the
 * bands, or return early with a refusal text and the field to focus. The dates are counted from
 * the last day of the given month.
 */
#include "commissions/FaixasInadimplencia.h"

#include "contracts/Public.h"

#include <QRegularExpression>
#include <stdexcept>

namespace exq::commissions {

namespace {

void confereFaixa(int faixa)
{
    if (faixa < 0 || faixa >= kFaixasInadimplencia)
        throw std::out_of_range("faixa de inadimplência fora de 0 a 5");
}

// a × b, refused rather than wrapped round.
qint64 produto(qint64 a, qint64 b)
{
    qint64 resultado = 0;
    if (__builtin_mul_overflow(a, b, &resultado))
        throw std::overflow_error("valor grande demais para a meta");
    return resultado;
}

// A day moved by whole months keeping its day, or the target month's last day when it has
// fewer days.
QDate somaMeses(const QDate& dia, int meses)
{
    return exq::contracts::CorrigirData(dia.day(), QDate(dia.year(), dia.month(), 1).addMonths(meses));
}

} // namespace

QString colunaDaFaixa(int faixa)
{
    confereFaixa(faixa);
    return QStringLiteral("vlnn%1Anos").arg(faixa);
}

QString rotuloDaFaixa(int faixa)
{
    confereFaixa(faixa);
    switch (faixa) {
    case 0:
        return QStringLiteral("60 Dias");
    case 1:
        return QStringLiteral("1 Ano");
    case 5:
        return QStringLiteral("> 5 Anos");
    default:
        return QStringLiteral("%1 Anos").arg(faixa);
    }
}

QString rotuloDoPeriodo(int faixa)
{
    confereFaixa(faixa);
    switch (faixa) {
    case 0:
        return QStringLiteral("60 DIAS");
    case 1:
        return QStringLiteral("1 ANO");
    case 5:
        return QStringLiteral("> 5 ANOS");
    default:
        return QStringLiteral("%1 ANOS").arg(faixa);
    }
}

// Rounds to the nearest whole number, an exact half going to the even one: 5/2 gives 2 and 7/2
// gives 4. For -5/2, quotient -2 and remainder -1 become -3 and 1, and the half with an odd
// quotient moves up to -2.
qint64 arredondaMetadePar(qint64 numerador, qint64 denominador)
{
    if (denominador <= 0)
        throw std::invalid_argument("denominador não positivo");
    qint64 quociente = numerador / denominador;
    qint64 resto = numerador % denominador;
    if (resto < 0) { // C++ truncates toward zero: bring the remainder into [0, denominador)
        resto += denominador;
        --quociente;
    }
    const qint64 dobro = resto * 2; // resto < denominador: no overflow for any amount stored
    if (dobro > denominador || (dobro == denominador && quociente % 2 != 0))
        ++quociente;
    return static_cast<qint64>(quociente);
}

// The result is in whole reais: R$ 1.234,56 at 10% is 123456 × 1000 ÷ 1000000 = 123.456, so R$
// 123,00.
Money metaDaFaixa(Money divida, qint64 percentual)
{
    // cents × hundredths of a percent ÷ (100 × 100 × 100) gives reais.
    const qint64 reais = arredondaMetadePar(produto(divida.cents(), percentual), 1000000);
    return Money::fromCents(reais * 100);
}

// Rounds to a whole percent and returns it in hundredths: 300 of 900 gives 33, returned as 3300. A
// total that is not positive throws.
qint64 percentualDaMeta(Money meta, Money total)
{
    return arredondaMetadePar(produto(meta.cents(), 100), total.cents()) * 100;
}

// Returns the whole percent itself (33, not 3300), the unit repasseDaFilial divides by. A debt
// that is not positive throws.
qint64 parcelaDoRepasse(Money novo, Money divida)
{
    return arredondaMetadePar(produto(novo.cents(), 100), divida.cents());
}

Money repasseDaFilial(qint64 parcela, Money divida)
{
    // whole percent × cents ÷ (100 × 100) gives reais.
    const qint64 reais = arredondaMetadePar(produto(divida.cents(), parcela), 10000);
    return Money::fromCents(reais * 100);
}

namespace {

const QString kDefinaOValor = QStringLiteral("Defina o Valor");
const QString kMaiorQueInadimplencia = QStringLiteral("O Valor da Meta Não pode Ser Maior que a Inadimplência");

// Each band is rounded alone, so the bands need not add up to the target: 10% of two debts of R$
// 14,00 gives 1 and 1, while 10% of their total gives 3.
void faixasDaMeta(CalculoDaMeta& calculo, const ValoresPorFaixa& dividas)
{
    for (int faixa = 0; faixa < kFaixasInadimplencia; ++faixa)
        calculo.faixas[faixa] = metaDaFaixa(dividas[faixa], calculo.percentual);
}

} // namespace

CalculoDaMeta MetaPeloPercentual(qint64 percentual, Money total, const ValoresPorFaixa& dividas)
{
    CalculoDaMeta calculo;
    calculo.percentual = percentual;
    if (percentual <= 0) {
        calculo.recusa = kDefinaOValor;
        calculo.foco = CalculoDaMeta::Campo::Percentual;
        return calculo;
    }
    calculo.valor = metaDaFaixa(total, percentual);
    // A positive percentage can still be refused: 10% of R$ 4,00 rounds to 0, and 150% of a debt
    // exceeds it. The bands are then left unfilled.
    if (calculo.valor <= Money() || calculo.valor > total) {
        calculo.recusa = calculo.valor <= Money() ? kDefinaOValor : kMaiorQueInadimplencia;
        calculo.foco = CalculoDaMeta::Campo::Valor;
        return calculo;
    }
    faixasDaMeta(calculo, dividas);
    return calculo;
}

CalculoDaMeta MetaPeloValor(Money valor, Money total, const ValoresPorFaixa& dividas)
{
    CalculoDaMeta calculo;
    calculo.valor = valor;
    if (valor <= Money() || valor > total) {
        calculo.recusa = valor <= Money() ? kDefinaOValor : kMaiorQueInadimplencia;
        calculo.foco = CalculoDaMeta::Campo::Valor;
        return calculo;
    }
    // The check above leaves valor positive and no greater than total, so the division cannot meet
    // a zero total.
    calculo.percentual = percentualDaMeta(valor, total);
    faixasDaMeta(calculo, dividas);
    return calculo;
}

QString textoDoPercentual(qint64 percentual)
{
    return Money::fromCents(percentual).toPlainString().replace(QLatin1Char('.'), QLatin1Char(','));
}

QString textoDoValor(Money valor)
{
    return valor.toString();
}

std::optional<qint64> lePercentual(const QString& texto)
{
    static const QRegularExpression numero(QStringLiteral("^\\s*(-?\\d{1,9})(?:[.,](\\d{0,2}))?\\s*$"));
    const QRegularExpressionMatch m = numero.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    const qint64 inteiro = m.captured(1).toLongLong();
    const QString fracao = m.captured(2).leftJustified(2, QLatin1Char('0'));
    const qint64 centesimos = fracao.toLongLong();
    // The sign is read from the text because the number loses it in -0: "-0,50" gives -50. "12,5"
    // is padded to 50 hundredths and gives 1250.
    return inteiro * 100 + (m.captured(1).startsWith(QLatin1Char('-')) ? -centesimos : centesimos);
}

QDate fimDoMes(const QDate& competencia)
{
    return exq::contracts::CorrigirData(31, competencia);
}

QDate limiteDeVencimento(const QDate& competencia)
{
    // For June 2024 this is 30 April, 61 days before 30 June.
    return fimDoMes(competencia).addDays(-61);
}

QDate limiteDaFaixa(const QDate& competencia, int anos)
{
    return somaMeses(fimDoMes(competencia), -12 * anos);
}

PeriodoDaFaixa periodoDaFaixa(const QDate& competencia, int faixa)
{
    confereFaixa(faixa);
    const QDate fim = fimDoMes(competencia);
    // Band 0 ends at limiteDeVencimento, because limiteDaFaixa with 0 years would give the end of
    // the month itself.
    if (faixa == 0)
        return {somaMeses(fim, -11).addDays(1), limiteDeVencimento(competencia)};
    const QDate fimDaFaixa = limiteDaFaixa(competencia, faixa);
    if (faixa == 5)
        return {QDate(1900, 1, 1), fimDaFaixa};
    return {somaMeses(fimDaFaixa, -11).addDays(1), fimDaFaixa};
}

} // namespace exq::commissions
