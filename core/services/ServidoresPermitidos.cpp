/*
 * Decides whether an address may receive data by looking its host up in a list of permitted
 * servers. Default addresses gather in one list shared by the whole process. An object fixes its
 * own list when it is built, from the setting or, when that yields no host, from those defaults,
 * so a default registered later does not reach it. The check returns the first failure as a
 * sentence.
 */
#include "core/services/ServidoresPermitidos.h"

#include "core/Geral.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/net/Curl.h"
#include "platform/net/PermittedHosts.h"

namespace exq {

const QString ServidoresPermitidos::kChave = QLatin1String(net::kPermittedHostsSetting);

namespace {

const bool seededServidoresPermitidos = [] {
    DeploymentSettings::seed(ServidoresPermitidos::kChave, QString());
    return true;
}();

// A static inside the function is built on first use, so other files can register defaults during
// static initialization, whatever order they run in.
QStringList& enderecosPadrao()
{
    static QStringList enderecos;
    return enderecos;
}

QStringList servidoresPadrao()
{
    QStringList servidores;
    for (const QString& endereco : enderecosPadrao()) {
        const std::optional<net::UrlOrigin> origem = net::urlOrigin(endereco);
        if (origem && !servidores.contains(net::normalizedHost(origem->host)))
            servidores << net::normalizedHost(origem->host);
    }
    return servidores;
}

} // namespace

void ServidoresPermitidos::semeiaEndereco(const QString& chave, const QString& padrao)
{
    DeploymentSettings::seed(chave, padrao);
    permiteEnderecoPadrao(padrao);
}

void ServidoresPermitidos::permiteEnderecoPadrao(const QString& endereco)
{
    if (!endereco.isEmpty() && !enderecosPadrao().contains(endereco))
        enderecosPadrao() << endereco;
}

ServidoresPermitidos::ServidoresPermitidos() : servidores_(servidoresPadrao()) {}

ServidoresPermitidos::ServidoresPermitidos(const Configuracao& configuracao)
{
    // An empty std::function counts as an empty setting, since calling it would throw.
    servidores_ = net::permittedHostList(configuracao ? configuracao(kChave) : QString());
    if (servidores_.isEmpty())
        servidores_ = servidoresPadrao();
}

ServidoresPermitidos ServidoresPermitidos::daSessao(const TGeral& sessao)
{
    // The lambda may hold this bare pointer because the constructor calls it at once and keeps
    // only the resulting list.
    const DeploymentSettings* implantacao = sessao.Implantacao.get();
    return ServidoresPermitidos(
        [implantacao](const QString& chave) { return implantacao ? implantacao->text(chave) : QString(); });
}

QString ServidoresPermitidos::recusa(const QString& endereco, const QString& origem) const
{
    const QString inicio = QStringLiteral("Endereço recusado (%1): ").arg(origem);
    const QString fim = QStringLiteral("; nada foi enviado.");
    const std::optional<net::UrlOrigin> partes = net::urlOrigin(endereco.trimmed());
    if (!partes)
        return inicio + QStringLiteral("não é um endereço https:// válido") + fim;
    if (partes->scheme != u"https")
        return inicio + QStringLiteral("o endereço deve começar por https://") + fim;
    // Whole names are compared, so permitting a server does not permit its subdomains.
    const QString servidor = net::normalizedHost(partes->host);
    if (servidores_.contains(servidor))
        return {};
    // A host that cannot be displayed is left out together with its blank, which keeps the
    // sentence's spacing right.
    return inicio +
           QStringLiteral("o servidor %1não está entre os servidores permitidos desta estação (%2 em "
                          "Implantacao.ini)")
               .arg(net::displayableHost(servidor) ? servidor + u' ' : QString(), kChave) +
           fim;
}

} // namespace exq
