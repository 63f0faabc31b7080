#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What tbgTokenAPI keeps for every workstation is sealed (AES-256-GCM) under keys derived
// from the client secret, which only the workstations' deployment settings hold: reading or
// copying the table gives neither a usable bearer token nor the client certificate's private
// key, and a value written there by anyone without the secret does not open.
namespace exq::boleto::webapi {

// "v1:" followed by the base64 of nonce, cipher text and tag.
QString sealToken(const QString& token, const QString& clientSecret, const QString& clientId);
// The token, or nothing when the text was not sealed with this secret and client id (or
// was altered): the caller then asks the bank for a new one.
std::optional<QString> openToken(const QString& sealed, const QString& clientSecret, const QString& clientId);

// The same for the private key (PEM), under a key of its own.
QString sealKey(const QByteArray& pem, const QString& clientSecret, const QString& clientId);
std::optional<QByteArray> openKey(const QString& sealed, const QString& clientSecret, const QString& clientId);

// Whether a stored text has the sealed form at all (a plain PEM key has not).
bool isSealed(const QString& text);

} // namespace exq::boleto::webapi
