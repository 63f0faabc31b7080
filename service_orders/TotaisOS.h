#pragma once

// The totals of an order's components, on exact centavos: each line is quantity × unit value −
// the discount of the whole line; the total is the lines less the contract's credit, the plan-fee
// credit and the order's discount, with no floor at zero. A donation shows every total as zero.
// No widgets and no SQL: the components tab feeds it the stored lines and the order's values.
#include "platform/db/Money.h"

#include <QString>
#include <vector>

namespace exq::service_orders {

struct LinhaDeTotal {
    int quantidade = 0;
    Money valor{};    // per unit
    Money desconto{}; // for the whole line
};

// Quantity × unit value − the line's discount.
Money ValorDaLinha(int quantidade, Money valor, Money desconto);

struct TotaisOS {
    Money vlSubTotal{};
    Money vlCredito{};
    Money vlCreditoTaxaDoExequorio{};
    Money vlDesconto{};
    Money vlTotal{};
    // The total as the order shows it: zero for a donation. The cost allowance caps on it.
    Money valorTotalOS{};
};

struct EntradaDeTotais {
    std::vector<LinhaDeTotal> linhas{};
    Money vlCredito{};
    Money vlCreditoTaxaDoExequorio{};
    Money vlDesconto{};
    bool doacao = false;
};

TotaisOS CalculaTotais(const EntradaDeTotais& entrada);

// Half of an amount to the centavo, halves away from zero (100,01 gives 50,01). The other half is
// the amount less this one, so the two add up to the whole.
Money Metade(Money valor);

// An amount as the components tab writes it: the program's money format ("1.234,56",
// "-0,50").
QString TextoDeValor(Money valor);

} // namespace exq::service_orders
