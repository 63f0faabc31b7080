#pragma once

// The orders' storage settings pointed at the S3 stand-in, for the life of the overrides.
#include "supervision/ArmazenamentoOS.h"
#include "tests/net/TestPeers.h"
#include "tests/support/SettingsOverrides.h"

namespace exq::test {

inline void ApontaArmazenamentoOS(SettingsOverrides& ambiente, const S3TestServer& loja, const QString& bucket,
                                  const QString& pasta)
{
    namespace s = exq::supervision;
    ambiente.set(s::kArmazenamentoServidor, loja.endpoint());
    ambiente.set(s::kArmazenamentoRegiao, QString::fromLatin1(S3TestServer::kRegion));
    ambiente.set(s::kArmazenamentoBucket, bucket);
    ambiente.set(s::kArmazenamentoPasta, pasta);
    ambiente.set(s::kArmazenamentoChaveDeAcesso, QString::fromLatin1(S3TestServer::kKeyId));
    ambiente.set(s::kArmazenamentoChaveSecreta, QString::fromLatin1(S3TestServer::kSecret));
    ambiente.set(s::kArmazenamentoEnderecamento, QStringLiteral("caminho"));
    ambiente.set(s::kArmazenamentoCertificadoCA, loja.caFile());
}

} // namespace exq::test
