#pragma once

#include "bank_collection/webapi/BankApiSettings.h"

#include <QByteArray>
#include <QStringList>
#include <QTextStream>

namespace exq::db {
class Connection;
}

// The administrator's provisioning of the bank web API's client certificate and key:
//   exequorio --provisionar-chave-api Certificado=<PEM file> Chave=<PEM file>
//             [Servidor=<servidor>] [Database=<banco>]
// reads both files, checks that the key opens (with ApiItau/SenhaDaChave when it has a pass
// phrase) and is the certificate's, and writes the tbgTokenAPI row of ApiItau/ClientId through
// the schema owner's account, the key sealed with ApiItau/SegredoCliente (TokenSeal.h).
namespace exq::boleto::webapi {

inline constexpr const char* kOpcaoProvisionaChaveApi = "--provisionar-chave-api";

// Creates or replaces the client id's certificate and key (the cached token stays). Throws
// BankApiError, writing nothing, when the settings, the certificate or the key cannot serve.
void ProvisionaChaveApi(db::Connection& connection, const BankApiSettings& settings, const QByteArray& certificatePem,
                        const QByteArray& keyPem);

// The command; gives the program's exit code.
int ProvisionaChaveApiPelaLinhaDeComando(const QStringList& argumentos, QTextStream& saida, QTextStream& erros);

} // namespace exq::boleto::webapi
