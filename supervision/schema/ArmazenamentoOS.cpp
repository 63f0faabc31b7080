// The deployment settings of the order files' cloud storage, written to Implantacao.ini the
// first time with the values the system starts with; the key pair starts empty.
#include "supervision/ArmazenamentoOS.h"
#include "core/services/ServidoresPermitidos.h"

namespace {

const bool seededArmazenamentoOS = [] {
    using exq::DeploymentSettings;
    using namespace exq::supervision;
    DeploymentSettings::seed(QLatin1String(kArmazenamentoRegiao), QStringLiteral("us-east-2"));
    DeploymentSettings::seed(QLatin1String(kArmazenamentoBucket), QStringLiteral("tarvelmic-bucket"));
    DeploymentSettings::seed(QLatin1String(kArmazenamentoPasta), QStringLiteral("exequorio-os"));
    DeploymentSettings::seed(QLatin1String(kArmazenamentoChaveDeAcesso), QString());
    DeploymentSettings::seed(QLatin1String(kArmazenamentoChaveSecreta), QString());
    DeploymentSettings::seed(QLatin1String(kArmazenamentoServidor), QString());
    DeploymentSettings::seed(QLatin1String(kArmazenamentoEnderecamento), QStringLiteral("host"));
    DeploymentSettings::seed(QLatin1String(kArmazenamentoCertificadoCA), QString());
    // The store these values reach (the provider's endpoint of the region, the bucket in the
    // host name) is permitted while Rede/ServidoresPermitidos is empty.
    exq::ServidoresPermitidos::permiteEnderecoPadrao(
        QStringLiteral("https://tarvelmic-bucket.s3.us-east-2.amazonaws.com"));
    return true;
}();

} // namespace
