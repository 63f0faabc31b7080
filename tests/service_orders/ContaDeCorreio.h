#pragma once

// The payments mailbox of the deployment pointed at a mail server of the tests (the SMTP
// stand-in, or one made to fail from its settings).
#include "platform/net/Mailer.h"
#include "supervision/Public.h"
#include "tests/net/TestPeers.h"
#include "tests/support/SettingsOverrides.h"

inline void ApontaContaPagamentos(exq::test::SettingsOverrides& ambiente, const exq::net::MailServer& servidor)
{
    const QString secao = QString::fromLatin1(exq::supervision::kContaPagamentos) + u'/';
    ambiente.set(secao + QStringLiteral("Servidor"), servidor.host);
    ambiente.set(secao + QStringLiteral("Porta"), QString::number(servidor.port));
    ambiente.set(secao + QStringLiteral("Usuario"), servidor.user);
    ambiente.set(secao + QStringLiteral("Senha"), servidor.password);
    ambiente.set(secao + QStringLiteral("Endereco"), QLatin1String(exq::test::SmtpTestServer::kUser));
    ambiente.set(secao + QStringLiteral("CertificadoCA"), servidor.tls.caFile);
}
