#pragma once

#include <QByteArray>
#include <QString>

namespace exq {

// Detached Ed25519 signatures of files (OpenSSL). The signer signs the file's bytes with its
// private key (scripts/sign-release.sh); the program holds only the public key.
//
// True when `signatureBase64` is a valid signature of the whole file under `publicKey`
// (the 32 raw bytes of an Ed25519 public key). A missing file, an empty or malformed
// signature and a wrong key all give false.
bool fileSignatureValid(const QString& file, const QString& signatureBase64, const QByteArray& publicKey);

} // namespace exq
