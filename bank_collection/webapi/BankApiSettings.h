#pragma once

#include "core/services/ServidoresPermitidos.h"

#include <QString>
#include <functional>

namespace exq::boleto::webapi {

// Where and as whom the program reaches the bank's collection web API. Every value is a
// deployment setting (section [ApiItau] of Implantacao.ini, or EXQ_APIITAU_<KEY>), never
// code or a database row; the client secret and the key's pass phrase are secrets.
struct BankApiSettings {
    QString tokenAddress;           // EnderecoToken: "https://host[:port]"; "/api/oauth/token" follows
    QString registrationAddress;    // EnderecoRegistro: the same for the registration path
    QString clientId;               // ClientId: also the key of the tbgTokenAPI row
    QString clientSecret;           // SegredoCliente
    QString flowId;                 // FlowId: header x-itau-flowID
    QString caFile;                 // CertificadoCA: extra trust anchor; empty: the system store
    QString keyPassword;            // SenhaDaChave: pass phrase of an encrypted key, if any
    int connectTimeoutSeconds = 10; // TempoLimiteConexao
    int timeoutSeconds = 30;        // TempoLimite: the whole request
    // The servers the two addresses may name (Rede/ServidoresPermitidos): nothing goes to
    // another, nor over plain http.
    ServidoresPermitidos servers;

    // `setting` gives the value of a deployment setting by its key ("ApiItau/ClientId").
    static BankApiSettings read(const std::function<QString(const QString& key)>& setting);
    // The first setting that is missing for a request, by its key; empty when none is.
    QString missing() const;
};

} // namespace exq::boleto::webapi
