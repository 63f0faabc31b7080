#include "core/services/ServidoresPermitidos.h"

#include "core/Geral.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/net/Curl.h"

#include <QRegularExpression>

namespace exq {

const QString ServidoresPermitidos::kChave = QStringLiteral("Rede/ServidoresPermitidos");

namespace {

const bool seededServidoresPermitidos = [] {
    DeploymentSettings::seed(ServidoresPermitidos::kChave, QString());
    return true;
}();

QStringList& enderecosPadrao()
{
    static QStringList enderecos;
    return enderecos;
}

// A host name as the list holds it: lower case, without the final dot of a full name.
QString normalizado(QString servidor)
{
    servidor = servidor.trimmed().toLower();
    while (servidor.endsWith(u'.'))
        servidor.chop(1);
    return servidor;
}

QStringList servidoresPadrao()
{
    QStringList servidores;
    for (const QString& endereco : enderecosPadrao()) {
        const std::optional<net::UrlOrigin> origem = net::urlOrigin(endereco);
        if (origem && !servidores.contains(normalizado(origem->host)))
            servidores << normalizado(origem->host);
    }
    return servidores;
}

// A host that can be shown: a plain name or address, never any of the data that a
// malformed address carried into it.
bool exibivel(const QString& servidor)
{
    static const QRegularExpression nome(QStringLiteral("^(\\[[0-9a-f:.]+\\]|[a-z0-9.-]{1,253})$"));
    return nome.match(servidor).hasMatch();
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
    static const QRegularExpression separadores(QStringLiteral("[\\s,;]+"));
    const QString lista = configuracao ? configuracao(kChave) : QString();
    for (const QString& item : lista.split(separadores, Qt::SkipEmptyParts)) {
        const QString servidor = normalizado(item);
        if (!servidor.isEmpty() && !servidores_.contains(servidor))
            servidores_ << servidor;
    }
    if (servidores_.isEmpty())
        servidores_ = servidoresPadrao();
}

ServidoresPermitidos ServidoresPermitidos::daSessao(const TGeral& sessao)
{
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
    const QString servidor = normalizado(partes->host);
    if (servidores_.contains(servidor))
        return {};
    return inicio +
           QStringLiteral("o servidor %1não está entre os servidores permitidos desta estação (%2 em "
                          "Implantacao.ini)")
               .arg(exibivel(servidor) ? servidor + u' ' : QString(), kChave) +
           fim;
}

} // namespace exq
