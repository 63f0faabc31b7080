#pragma once

#include <QByteArray>
#include <QString>

namespace exq {

// Detached Ed25519 signatures (OpenSSL). The signer signs with its private key
// (scripts/sign-release.sh); the program holds only the public key.
//
// True when `signatureBase64` is a valid signature of `message` under `publicKey` (the 32
// raw bytes of an Ed25519 public key). An empty or malformed signature and a wrong key all
// give false.
bool signatureValid(const QByteArray& message, const QString& signatureBase64, const QByteArray& publicKey);

} // namespace exq
