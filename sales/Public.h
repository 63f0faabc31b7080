#pragma once

// What other subsystems use of sales.

namespace exq::sales {

// The components of a sale (idComponenteVenda, idVenda, idComponente).
inline constexpr const char* kFunComponenteVenda = "funComponenteVenda";

// The sales (idVenda bigint, cdVenda, dtVenda, idOS, idPessoa = the client, idContrato,
// flVendaUsoFuturo) and their instalments (idVenda, idFatura of cntFatura).
inline constexpr const char* kFunVenda = "funVenda";
inline constexpr const char* kFunFaturaVenda = "funFaturaVenda";

} // namespace exq::sales
