#pragma once

#include "platform/app/DeploymentSettings.h"
#include "platform/net/ObjectStore.h"

#include <QString>

// Where the files of service orders are kept: one folder of a bucket of an S3-compatible
// object store. Every value is a deployment setting in Implantacao.ini (environment override
// EXQ_ARMAZENAMENTOOS_<KEY>, e.g. EXQ_ARMAZENAMENTOOS_CHAVESECRETA); the key pair has no value
// built in and is taken out of the environment at start-up like every secret.
namespace exq::supervision {

inline constexpr const char* kArmazenamentoRegiao = "ArmazenamentoOS/Regiao";
inline constexpr const char* kArmazenamentoBucket = "ArmazenamentoOS/Bucket";
inline constexpr const char* kArmazenamentoPasta = "ArmazenamentoOS/Pasta";
inline constexpr const char* kArmazenamentoChaveDeAcesso = "ArmazenamentoOS/ChaveDeAcesso";
inline constexpr const char* kArmazenamentoChaveSecreta = "ArmazenamentoOS/ChaveSecreta";
// The store's address; empty: the provider's endpoint of the region.
inline constexpr const char* kArmazenamentoServidor = "ArmazenamentoOS/Servidor";
// "host" (the bucket in the host name, the provider's form) or "caminho" (in the path).
inline constexpr const char* kArmazenamentoEnderecamento = "ArmazenamentoOS/Enderecamento";
// A PEM file of an extra authority for a store with a private certificate; empty: the system's.
inline constexpr const char* kArmazenamentoCertificadoCA = "ArmazenamentoOS/CertificadoCA";

// The client's settings as the deployment has them; every request goes only to an https
// address on a server of Rede/ServidoresPermitidos, refused otherwise naming the setting.
exq::net::ObjectStoreSettings ArmazenamentoOS(const exq::DeploymentSettings& implantacao);
// The folder of the bucket that holds the orders' objects ("exequorio-os"); an object's key is
// exq::net::objectKey(PastaArmazenamentoOS(...), stored name).
QString PastaArmazenamentoOS(const exq::DeploymentSettings& implantacao);

} // namespace exq::supervision
