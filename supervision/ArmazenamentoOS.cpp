#include "supervision/ArmazenamentoOS.h"

namespace exq::supervision {

namespace {

QString texto(const exq::DeploymentSettings& implantacao, const char* chave)
{
    return implantacao.text(QLatin1String(chave)).trimmed();
}

} // namespace

exq::net::ObjectStoreSettings ArmazenamentoOS(const exq::DeploymentSettings& implantacao)
{
    exq::net::ObjectStoreSettings s;
    s.region = texto(implantacao, kArmazenamentoRegiao);
    s.endpoint = texto(implantacao, kArmazenamentoServidor);
    s.bucket = texto(implantacao, kArmazenamentoBucket);
    s.accessKeyId = texto(implantacao, kArmazenamentoChaveDeAcesso);
    s.secretAccessKey = implantacao.text(QLatin1String(kArmazenamentoChaveSecreta));
    s.addressing = exq::net::ObjectStoreSettings::addressingFrom(texto(implantacao, kArmazenamentoEnderecamento));
    s.tls.caFile = texto(implantacao, kArmazenamentoCertificadoCA);
    return s;
}

QString PastaArmazenamentoOS(const exq::DeploymentSettings& implantacao)
{
    return texto(implantacao, kArmazenamentoPasta);
}

} // namespace exq::supervision
