#pragma once

// What other subsystems use of commissions (the order screen calls its services directly).
#include "platform/db/Money.h"

#include <QString>
#include <optional>

class QWidget;

namespace exq::commissions {

// "Ajuda de Custo Componente": the cost allowance of one line of an order (a row of
// funComponenteOS), stored by the dialog itself through SPUfunComponenteOSComissiona.
struct PedidoAjudaDeCusto {
    int idComponente = 0;      // the catalog component (not read)
    int idUsuarioCadastro = 0; // the attendant who registered the order: the user chosen first
    int idComponenteOs = 0;    // the line
    Money valorTotalOS{};      // the order's total as the screen shows it: the allowance's ceiling
    // The order type whose credit the contract's single plan service takes off a package's total.
    int idTipoOSCreditoIntegral = 6;
};
// Shows the dialog modally over `parent`; the component's name when the allowance was stored,
// nothing when it was cancelled.
std::optional<QString> ConfiguraComissionamento(const PedidoAjudaDeCusto& pedido, QWidget* parent = nullptr);

} // namespace exq::commissions
