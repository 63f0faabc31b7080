#pragma once

// Invoice waivers: the statuses the program relies on and the message of the one-open-waiver
// rule, shared by the waiver procedures and the waiver screen.

namespace exq::contracts {

// audStatusDispensa: open, done (executed), denied. Their names come from the table.
inline constexpr int kStatusDispensaAberta = 1;
inline constexpr int kStatusDispensaRealizada = 2;
inline constexpr int kStatusDispensaNegada = 3;

// A contract holds one open waiver at most.
inline constexpr const char* kMsgDispensaAberta =
    "Existe(m) dispensa(s) com o status Aberta para este contrato, favor entrar em contato com a auditoria!";

} // namespace exq::contracts
