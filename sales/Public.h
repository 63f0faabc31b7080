#pragma once

// What other subsystems use of sales.

namespace exq::sales {

// The components of a sale (idComponenteVenda, idVenda, idComponente).
inline constexpr const char* kFunComponenteVenda = "funComponenteVenda";

} // namespace exq::sales
