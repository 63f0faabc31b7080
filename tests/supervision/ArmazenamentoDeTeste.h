#pragma once

// The orders' storage settings pointed at the S3 stand-in, for the life of the overrides, with
// its server permitted as the installer permits a deployment's store.
#include "core/services/ServidoresPermitidos.h"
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
    ambiente.set(exq::ServidoresPermitidos::kChave, QStringLiteral("127.0.0.1"));
}

} // namespace exq::test
