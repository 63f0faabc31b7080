/*
 * Calculates and checks the terms of an agreement over an open debt: the discount percentage for
 * its age, the discount ceiling, the instalment value and the resulting plan. The functions keep
 * no state and read no clock or database; the dates, bands and limits come in as arguments.
 * ChecaLancamentoAcordo and ParcelasDoAcordo both take the instalment from ValorDaParcelaAcordo,
 * so the amount checked is the amount laid out. The check compares the discount with the ceiling
 * already carried in the proposal and does not compute it, so the caller must fill that in first.
 */
#include "service_orders/AcordoOS.h"

#include "platform/app/BrazilianFormat.h"
#include "platform/db/MoneySplit.h"

#include <algorithm>
#include <cstdlib>

namespace exq::service_orders {

Money PercentualDescontoAcordo(const QList<FaixaDescontoAcordo>& faixas, const QDate& dtOS, const QDate& hoje)
{
    if (faixas.isEmpty() || !dtOS.isValid() || !hoje.isValid())
        return {};
    // The bands may come in any order, so the one with the longest period is searched for.
    const auto maior = std::max_element(faixas.begin(), faixas.end(), [](const auto& a, const auto& b) {
        return a.nnPeriodoDivida < b.nnPeriodoDivida;
    });
    const int idade = ageInYears(dtOS, hoje);
    // The last band is open-ended and does not look at its qtdDiasMinimo. With bands of 1, 2 and 5
    // years, a debt aged 7 gets the percentage of the 5-year band.
    if (idade >= maior->nnPeriodoDivida)
        return maior->prDesconto;
    // Below the last band the age must match exactly: with bands of 1, 2 and 5, an age of 3 falls
    // through to zero. The first match decides, and gives zero too if the days elapsed are fewer
    // than its minimum.
    for (const FaixaDescontoAcordo& f : faixas)
        if (f.nnPeriodoDivida == idade)
            return dtOS.daysTo(hoje) >= f.qtdDiasMinimo ? f.prDesconto : Money();
    return {};
}

Money TetoDescontoAcordo(Money vlTotalAberto, Money prDesconto)
{
    // centavos × hundredths of a percent / 10000, halves to the even centavo. The product is
    // taken in two parts so that it stays within 64 bits.
    constexpr std::int64_t kDivisor = 10000;
    // The sign is set aside and the rounding done on magnitudes, so a negative amount rounds as
    // its positive twin does.
    const bool negativo = (vlTotalAberto.cents() < 0) != (prDesconto.cents() < 0);
    const std::int64_t aberto = std::abs(vlTotalAberto.cents());
    const std::int64_t percentual = std::abs(prDesconto.cents());
    // For 1000.50 at 12.50%, aberto is 100050 and percentual 1250. The whole part gives 10 × 1250
    // = 12500 and parcial is 50 × 1250 = 62500, which adds 6 and leaves resto 2500: 12506
    // centavos, or 125.06.
    const std::int64_t parcial = (aberto % kDivisor) * percentual;
    std::int64_t quociente = (aberto / kDivisor) * percentual + parcial / kDivisor;
    const std::int64_t resto = parcial % kDivisor;
    // At 1%, 0.50 leaves exactly half with quociente 0, which is even and stays 0; 1.50 leaves
    // half with quociente 1, which goes up to 2.
    if (resto * 2 > kDivisor || (resto * 2 == kDivisor && quociente % 2 != 0))
        ++quociente;
    return Money::fromCents(negativo ? -quociente : quociente);
}

Money SaldoDoAcordo(const PropostaAcordo& p)
{
    return p.vlTotalAberto - p.vlEntrada - p.vlDesconto;
}

Money ValorDaParcelaAcordo(const PropostaAcordo& p)
{
    // Also keeps a count of zero from reaching the division.
    if (p.qtParcelas < 1)
        return {};
    // A balance of 100.00 in 3 gives 33.33. A zero or negative balance is returned unchanged, and
    // ChecaLancamentoAcordo refuses it.
    const Money saldo = SaldoDoAcordo(p);
    // Each instalment is at least this much: the equal share truncated, the centavos left over
    // going to the first. A balance below zero has no instalment worth the name.
    return saldo > Money() ? equalShare(saldo, p.qtParcelas) : saldo;
}

bool DescontoAcimaDoTeto(Money vlDesconto, Money vlTotalDesconto)
{
    // A discount equal to the ceiling is accepted, and a zero discount passes whatever the ceiling
    // is.
    return vlDesconto > Money() && vlDesconto > vlTotalDesconto;
}

std::optional<RecusaAcordo> ChecaLancamentoAcordo(const PropostaAcordo& p, const contracts::LimitesDeBoleto& limites)
{
    // The checks run in order and the first refusal is returned. Negative amounts are ruled out
    // first because SaldoDoAcordo subtracts them, which would raise the balance used further down.
    const QString quem = p.flAssociado ? QStringLiteral("associado") : QStringLiteral("particular");
    // Below 0 they would add to the debt.
    if (p.vlEntrada < Money())
        return RecusaAcordo{QStringLiteral("O Valor da Entrada não pode ser negativo!"), true,
                            CampoAcordo::ValorEntrada};
    if (p.vlDesconto < Money())
        return RecusaAcordo{QStringLiteral("O Valor Desconto não pode ser negativo!"), true, CampoAcordo::Desconto};
    if (p.formaParcelasDeBoleto && limites.qtMaximaBoletos < p.qtParcelas)
        return RecusaAcordo{
            QStringLiteral("Quantidade máxima de parcelas para %1 é %2!").arg(quem).arg(limites.qtMaximaBoletos), true,
            CampoAcordo::QtParcelas, limites.qtMaximaBoletos};
    const Money parcela = ValorDaParcelaAcordo(p);
    // Also catches a count below 1, for which the value is zero, and a balance too small to share:
    // 0.02 in 3 truncates to 0.
    if (parcela <= Money())
        return RecusaAcordo{QStringLiteral("Valor da parcela não pode ser ZERO.\n\nQuando o pagamento for em parcela "
                                           "única não deverá haver entrada!"),
                            true, CampoAcordo::Observacao};
    if (DescontoAcimaDoTeto(p.vlDesconto, p.vlTotalDesconto))
        return RecusaAcordo{kMsgDescontoAcimaDoTeto, false, CampoAcordo::Desconto};
    if (p.vlDesconto != Money() && p.dsObservacao.trimmed().isEmpty())
        return RecusaAcordo{QStringLiteral("Informe a justificativa do desconto!"), true, CampoAcordo::Observacao};
    if (!p.dtPrimeiroVencimento.isValid())
        return RecusaAcordo{QStringLiteral("Vencimento inválido!"), true, CampoAcordo::PrimeiroVencimento};
    if (p.vlEntrada > Money() && !p.dtEntrada.isValid())
        return RecusaAcordo{QStringLiteral("Data da Entrada inválida!"), true, CampoAcordo::DataEntrada};
    // A single instalment may be under the minimum. As parcela is the smallest of them, testing it
    // covers the rest: with a minimum of 50.00, a balance of 140.00 passes in 2 (70.00) but not in
    // 3 (46.66).
    if (p.formaParcelasDeBoleto && p.qtParcelas > 1 && limites.vlMinimoBoleto > parcela)
        return RecusaAcordo{QStringLiteral("ERRO: O valor mínimo de boleto para %1 é R$ %2")
                                .arg(quem, limites.vlMinimoBoleto.toString()),
                            true, CampoAcordo::QtParcelas};
    return std::nullopt;
}

QList<contracts::TParcela> ParcelasDoAcordo(const PropostaAcordo& p)
{
    if (p.qtParcelas < 1)
        return {};
    contracts::LinhaDoPlano linha;
    linha.idFormaPagamento = p.formaParcelas.idFormaPagamento;
    linha.nmFormaPagamento = p.formaParcelas.nmFormaPagamento;
    linha.vlEntrada = p.vlEntrada;
    linha.qtParcelas = p.qtParcelas;
    linha.vlParcela = ValorDaParcelaAcordo(p);
    // The total still includes the down payment, which the line also carries apart. With 1000.00
    // open, 200.00 down, 50.00 of discount and 3 instalments, vlTotal is 950.00 and vlParcela
    // 250.00.
    linha.vlTotal = p.vlTotalAberto - p.vlDesconto;
    // The plan's instalments after the down payment on its date, then re-dated from the first due
    // date the user typed.
    return contracts::DefinePrimeiroVencimento(
        contracts::MontaParcelas(linha, p.dtEntrada, p.formaEntrada.idFormaPagamento, p.formaEntrada.nmFormaPagamento),
        p.dtPrimeiroVencimento);
}

} // namespace exq::service_orders
