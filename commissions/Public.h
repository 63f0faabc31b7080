#pragma once

// What other subsystems use of commissions (the order screen calls its services directly).
#include "commissions/ChavesComissao.h"
// The premium rules and their rates: the ceremonial's use report pays its allowance by them.
#include "commissions/ParametrosPremiacao.h"
#include "commissions/Premiacao.h"
#include "platform/db/Money.h"

#include <QString>
#include <optional>

class QWidget;

namespace exq::commissions {

// The commission registries other modules read (and the ceremonial band screen writes through
// their procedures): the ceremonial functions (cerTipoFuncao, seen by the bands as the view
// funFuncaoCerimonial), the band types and bands, the commission groups, the agreement table and
// the commission of each ceremonial component per function (vlComissao in cents).
inline constexpr const char* kCerTipoFuncao = "cerTipoFuncao";
inline constexpr const char* kFunFuncaoCerimonial = "funFuncaoCerimonial";
inline constexpr const char* kFunTipoComissaoCerimonial = "funTipoComissaoCerimonial";
inline constexpr const char* kFunComissaoCerimonial = "funComissaoCerimonial";
inline constexpr const char* kFunGrupoComissao = "funGrupoComissao";
inline constexpr const char* kFunComissaoAcordo = "funComissaoAcordo";
inline constexpr const char* kCerComissaoComponente = "cerComissaoComponente";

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
