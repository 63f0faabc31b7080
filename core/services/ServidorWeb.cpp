#include "core/services/ServidorWeb.h"

#include "core/Geral.h"

QString EnderecoServidorWeb(const TGeral& sessao)
{
    QString endereco =
        sessao.Implantacao ? sessao.Implantacao->text(QStringLiteral("ServidorWeb/Endereco")).trimmed() : QString();
    while (endereco.endsWith(u'/'))
        endereco.chop(1);
    return endereco;
}

QString UrlServidorWeb(const TGeral& sessao, const QString& caminho)
{
    return EnderecoServidorWeb(sessao) + caminho;
}
