#pragma once

// What other subsystems use of supervision (the order screen calls its services directly).

namespace exq::supervision {

// Requests to delete an order (idSolicitacao, idOS, dtSolicitacao, idUsuarioSolicitacao,
// dsMotivo, idStatus, dtAtendida, idUsuarioAtende, dsAtendimento); Null dtAtendida: pending.
inline constexpr const char* kFunSolicitacao = "funSolicitacao";
inline constexpr const char* kSPIfunSolicitacao = "SPIfunSolicitacao";

// Claim analyses of orders and the history of their status changes.
inline constexpr const char* kFunAnaliseSinistro = "funAnaliseSinistro";
inline constexpr const char* kFunSinistroStatus = "funSinistroStatus";
inline constexpr const char* kFunHistoricoAnaliseSinistro = "funHistoricoAnaliseSinistro";

} // namespace exq::supervision
