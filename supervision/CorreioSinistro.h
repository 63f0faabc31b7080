#pragma once

// "Enviar para análise": the claim desk is told by mail that an order's claim documents wait for
// its analysis, and the order's claim-analysis request is recorded. The mail goes through the
// group's payments mailbox (the section "EmailPagamentos" of Implantacao.ini) to the address
// "Sinistro/EmailSinistro"; nothing of them is built in.
#include "platform/app/DeploymentSettings.h"
#include "platform/net/Mailer.h"

#include <QString>

namespace exq::supervision {

class HostDocumentosOS;

inline constexpr const char* kEmailSinistro = "Sinistro/EmailSinistro";

// The message of the order `idOS` (its internal key): plain text in ISO-8859-1, from the mailbox
// as "Sinistro - Automático", replies to it, to the claim desk.
exq::net::MailMessage MensagemSinistro(const exq::DeploymentSettings& implantacao, int idOS);

// Sends the request of the host's order (a repeated one when `emAnalise`) and tells the user how
// it went. The request is recorded once the mail server accepted the connection and the login,
// before the message goes: a server that cannot be reached records nothing, a refused record
// sends no mail, and a message the server then refuses leaves the request recorded.
void EnviaSinistroParaAnalise(HostDocumentosOS& host, bool emAnalise);

} // namespace exq::supervision
