#pragma once

// The notice to the superintendency that an out-of-area order waits for its analysis, sent
// through the group's payments mailbox (the mail account of the section "EmailPagamentos" of
// Implantacao.ini, see exq::net::mailAccountFrom) to the address "ForaAtuacao/
// EmailSuperintendencia"; nothing of them is built in.
#include "platform/app/DeploymentSettings.h"
#include "platform/net/Mailer.h"

#include <QString>

namespace exq::supervision {

inline constexpr const char* kContaPagamentos = "EmailPagamentos";
inline constexpr const char* kEmailSuperintendencia = "ForaAtuacao/EmailSuperintendencia";

// The message of an order whose number is `cdOS`: HTML in ISO-8859-1, from the mailbox as
// "OS FORA DE ATUAÇÃO!", replies to it, to the superintendency.
exq::net::MailMessage MensagemForaAtuacao(const exq::DeploymentSettings& implantacao, const QString& cdOS);

// Sends it and tells the user how it went; a failure stops nothing of the caller.
void EnviaEmailForaAtuacao(const QString& cdOS);

} // namespace exq::supervision
