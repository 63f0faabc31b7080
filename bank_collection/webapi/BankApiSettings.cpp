/*
 * Seeds the keys of the ApiItau section during static initialization and turns their text into a
 * BankApiSettings. read() takes each value through a callback, so the caller decides where
 * settings come from; missing() then names the first empty one a request cannot do without. The
 * key names have to stay the same in all three places.
 */
#include "bank_collection/webapi/BankApiSettings.h"

#include "platform/app/DeploymentSettings.h"

namespace exq::boleto::webapi {

namespace {

const QString kSection = QStringLiteral("ApiItau/");

// Written to Implantacao.ini on first use, so the administrator finds the keys to fill.
const bool seededBankApiSettings = [] {
    for (const char* key :
         {"EnderecoToken", "EnderecoRegistro", "ClientId", "SegredoCliente", "FlowId", "CertificadoCA", "SenhaDaChave"})
        DeploymentSettings::seed(kSection + QLatin1String(key), QString());
    DeploymentSettings::seed(kSection + QStringLiteral("TempoLimiteConexao"), 10);
    DeploymentSettings::seed(kSection + QStringLiteral("TempoLimite"), 30);
    return true;
}();

// Text that is no number, zero and negatives give the fallback: "abc" or "0" with 10 gives 10, "
// 25 " gives 25.
int seconds(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

BankApiSettings BankApiSettings::read(const std::function<QString(const QString& key)>& setting)
{
    auto raw = [&setting](const char* key) { return setting(kSection + QLatin1String(key)); };
    auto text = [&raw](const char* key) { return raw(key).trimmed(); };
    BankApiSettings s;
    s.tokenAddress = text("EnderecoToken");
    s.registrationAddress = text("EnderecoRegistro");
    s.clientId = text("ClientId");
    s.clientSecret = text("SegredoCliente");
    s.flowId = text("FlowId");
    s.caFile = text("CertificadoCA");
    // Left untrimmed, unlike the other texts, since a space at either end can belong to a pass
    // phrase.
    s.keyPassword = raw("SenhaDaChave");
    s.connectTimeoutSeconds = seconds(raw("TempoLimiteConexao"), 10);
    s.timeoutSeconds = seconds(raw("TempoLimite"), 30);
    s.servers = ServidoresPermitidos(setting);
    return s;
}

QString BankApiSettings::missing() const
{
    // caFile and keyPassword are not listed because a request can go without them.
    const std::pair<const QString*, const char*> required[] = {{&tokenAddress, "EnderecoToken"},
                                                               {&registrationAddress, "EnderecoRegistro"},
                                                               {&clientId, "ClientId"},
                                                               {&clientSecret, "SegredoCliente"},
                                                               {&flowId, "FlowId"}};
    for (const auto& [value, key] : required) {
        if (value->isEmpty())
            return kSection + QLatin1String(key);
    }
    return {};
}

} // namespace exq::boleto::webapi
