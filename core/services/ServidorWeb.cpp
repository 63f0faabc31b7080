/*
 * Builds what a request to the web server needs from two deployment settings: the URL, the TLS
 * options and the check of the destination. The settings are read again on each call, and joining
 * a URL checks nothing: the refusal is a separate call on the finished URL.
 */
#include "core/services/ServidorWeb.h"

#include "core/Geral.h"
#include "core/services/ServidoresPermitidos.h"
#include "platform/app/DeploymentSettings.h"

namespace {

const QString kEndereco = QStringLiteral("ServidorWeb/Endereco");
const QString kCertificadoCA = QStringLiteral("ServidorWeb/CertificadoCA");

const bool seededServidorWeb = [] {
    exq::DeploymentSettings::seed(kCertificadoCA, QString());
    return true;
}();

QString configuracao(const TGeral& sessao, const QString& chave)
{
    return sessao.Implantacao ? sessao.Implantacao->text(chave).trimmed() : QString();
}

} // namespace

QString EnderecoServidorWeb(const TGeral& sessao)
{
    QString endereco = configuracao(sessao, kEndereco);
    while (endereco.endsWith(u'/'))
        endereco.chop(1);
    if (!endereco.isEmpty() && !endereco.contains(QStringLiteral("://")))
        endereco.prepend(QStringLiteral("https://"));
    return endereco;
}

QString UrlServidorWeb(const TGeral& sessao, const QString& caminho)
{
    return EnderecoServidorWeb(sessao) + caminho;
}

exq::net::HttpOptions OpcoesDoServidorWeb(const TGeral& sessao)
{
    exq::net::HttpOptions opcoes;
    opcoes.tls.caFile = configuracao(sessao, kCertificadoCA);
    return opcoes;
}

QString RecusaDoServidorWeb(const TGeral& sessao, const QString& url)
{
    return exq::ServidoresPermitidos::daSessao(sessao).recusa(url, kEndereco + QStringLiteral(" em Implantacao.ini"));
}
