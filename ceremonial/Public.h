#pragma once

// What other modules use of the ceremonial: the ceremonies coming up at a branch and the list
// that shows them.
#include "ceremonial/AlertaCerimonial.h"
#include "ceremonial/screens/ufrmListaOSCerimoniais.h"

namespace exq::ceremonial {

// The ceremonial's tables other modules read: the ceremonialists (cerCerimonialista: a person in
// one function of the commissions' cerTipoFuncao, flAtivo), the service management of each
// regional (cerGerenteServico: idUsuario the manager, idSupervisor, idCoordenador, idRegional,
// the two e-mails) with the branches each row covers (cerGerenteServicoFilial, a branch in one
// row at most), the ceremonials of order and sale components (cerCerimonial, costs in cents) and
// their ceremonialists' commissions (cerCerimonialistaCerimonial, vlComissao in cents).
inline constexpr const char* kCerCerimonialista = "cerCerimonialista";
inline constexpr const char* kCerGerenteServico = "cerGerenteServico";
inline constexpr const char* kCerGerenteServicoFilial = "cerGerenteServicoFilial";
inline constexpr const char* kCerCerimonial = "cerCerimonial";
inline constexpr const char* kCerCerimonialistaCerimonial = "cerCerimonialistaCerimonial";

} // namespace exq::ceremonial
