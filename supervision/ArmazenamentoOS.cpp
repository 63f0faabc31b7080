/*
 * Turns the deployment settings into the settings of the object store client and attaches the
 * check that each address must pass. It keeps nothing itself, so every call reads the settings
 * anew.
 */
#include "supervision/ArmazenamentoOS.h"

#include "core/services/ServidoresPermitidos.h"

namespace exq::supervision {

namespace {

QString texto(const exq::DeploymentSettings& implantacao, const char* chave)
{
    // Trimmed, so that stray spaces around a value in the file do no harm.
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
    // The secret is taken as it stands, since a space may belong to it.
    s.secretAccessKey = implantacao.text(QLatin1String(kArmazenamentoChaveSecreta));
    s.addressing = exq::net::ObjectStoreSettings::addressingFrom(texto(implantacao, kArmazenamentoEnderecamento));
    s.tls.caFile = texto(implantacao, kArmazenamentoCertificadoCA);
    // The files are death certificates and documents of persons: they go only to a server
    // this workstation permits, as payment data do.
    const exq::ServidoresPermitidos permitidos(
        [&implantacao](const QString& chave) { return implantacao.text(chave); });
    // Names the setting to correct in a refusal: the server when one is set, otherwise the region
    // and the bucket, from which the address is then derived.
    const QString origem = s.endpoint.isEmpty()
                               ? QStringLiteral("%1 e %2 em Implantacao.ini")
                                     .arg(QLatin1String(kArmazenamentoRegiao), QLatin1String(kArmazenamentoBucket))
                               : QLatin1String(kArmazenamentoServidor) + QStringLiteral(" em Implantacao.ini");
    // Captured by value, because both are locals and the returned settings outlive this call.
    s.addressRefusal = [permitidos, origem](const QString& url) { return permitidos.recusa(url, origem); };
    return s;
}

QString PastaArmazenamentoOS(const exq::DeploymentSettings& implantacao)
{
    return texto(implantacao, kArmazenamentoPasta);
}

} // namespace exq::supervision
