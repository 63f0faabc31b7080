#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The access token shared by every workstation through the database is stored sealed
// (AES-256-GCM) under a key derived from the client secret, which only the workstations'
// deployment settings hold: reading the table gives no usable bearer token.
namespace exq::boleto::webapi {

// "v1:" followed by the base64 of nonce, cipher text and tag.
QString sealToken(const QString& token, const QString& clientSecret, const QString& clientId);
// The token, or nothing when the text was not sealed with this secret and client id (or
// was altered): the caller then asks the bank for a new one.
std::optional<QString> openToken(const QString& sealed, const QString& clientSecret, const QString& clientId);

} // namespace exq::boleto::webapi
