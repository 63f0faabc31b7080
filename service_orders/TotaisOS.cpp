/*
 * Adds up order lines and takes off credits and discount, all in integer centavos.
 */
#include "service_orders/TotaisOS.h"

#include "platform/db/Money.h"

#include <cstdlib>

namespace exq::service_orders {

Money ValorDaLinha(int quantidade, Money valor, Money desconto)
{
    // Widened before multiplying, so large products do not overflow int.
    return Money::fromCents(static_cast<std::int64_t>(quantidade) * valor.cents()) - desconto;
}

TotaisOS CalculaTotais(const EntradaDeTotais& entrada)
{
    TotaisOS t;
    for (const LinhaDeTotal& l : entrada.linhas)
        t.vlSubTotal += ValorDaLinha(l.quantidade, l.valor, l.desconto);
    t.vlCredito = entrada.vlCredito;
    t.vlCreditoTaxaDoExequorio = entrada.vlCreditoTaxaDoExequorio;
    t.vlDesconto = entrada.vlDesconto;
    t.vlTotal = t.vlSubTotal - t.vlCredito - t.vlCreditoTaxaDoExequorio - t.vlDesconto;
    // Clears the credits and discount too, not just the total.
    if (entrada.doacao)
        t = TotaisOS{};
    t.valorTotalOS = t.vlTotal;
    return t;
}

Money Metade(Money valor)
{
    const std::int64_t c = valor.cents();
    // Works on the magnitude: 10001 gives 10002 / 2 = 5001, and -10001 gives -5001.
    const std::int64_t metade = (std::llabs(c) + 1) / 2;
    return Money::fromCents(c < 0 ? -metade : metade);
}

QString TextoDeValor(Money valor)
{
    return valor.toString();
}

} // namespace exq::service_orders
