/*
 * Chooses the mail account for a company's complaint e-mails and checks the company row against
 * it. Both the company's section and the shared account are read from the deployment settings; the
 * row can set the sender but never the server or login. The account comes back filled in even when
 * it is refused, so callers must test recusa before sending.
 */
#include "ceremonial/ContaPosVenda.h"

#include "ceremonial/ChavesPosServico.h"
#include "platform/net/PermittedHosts.h"

namespace exq::ceremonial {

ContaPosVenda EscolheContaPosVenda(const EmpresaPosVenda& empresa, const exq::DeploymentSettings& implantacao)
{
    const QString secaoDaEmpresa = SecaoContaPosVenda(empresa.idEmpresa);
    const exq::net::MailAccount daEmpresa = exq::net::mailAccountFrom(implantacao, secaoDaEmpresa);
    const exq::net::MailAccount padrao = exq::net::mailAccountFrom(implantacao, QLatin1String(kContaPosVenda));
    // A host or a password alone makes the section count as the company's own; one with just a
    // login or an address is passed over for the shared account.
    const bool propria = !daEmpresa.server.host.isEmpty() || !daEmpresa.server.password.isEmpty();

    ContaPosVenda conta;
    conta.secao = propria ? secaoDaEmpresa : QLatin1String(kContaPosVenda);
    const exq::net::MailAccount& escolhida = propria ? daEmpresa : padrao;
    conta.servidor = escolhida.server;
    // The login falls back to the address of the same section, never to the other account's.
    if (conta.servidor.user.isEmpty())
        conta.servidor.user = escolhida.address;
    // The CA file is the one server setting a company's section borrows from the shared account.
    if (conta.servidor.tls.caFile.isEmpty())
        conta.servidor.tls.caFile = padrao.server.tls.caFile;
    conta.remetente = empresa.dsEmailPosVenda.isEmpty()
                          ? (escolhida.address.isEmpty() ? conta.servidor.user : escolhida.address)
                          : empresa.dsEmailPosVenda;

    // What the row names must be the chosen section's own.
    const bool outroServidor = (!empresa.dsHost.isEmpty() && exq::net::normalizedHost(empresa.dsHost) !=
                                                                 exq::net::normalizedHost(conta.servidor.host)) ||
                               (empresa.dsPorta > 0 && empresa.dsPorta != conta.servidor.port);
    // The row's sender may match either the login or the address of the chosen section, ignoring
    // case; an empty sender raises no objection.
    const bool outroRemetente = !empresa.dsEmailPosVenda.isEmpty() &&
                                empresa.dsEmailPosVenda.compare(escolhida.server.user, Qt::CaseInsensitive) != 0 &&
                                empresa.dsEmailPosVenda.compare(escolhida.address, Qt::CaseInsensitive) != 0;
    if (!outroServidor && !outroRemetente)
        return conta;
    // When both server and sender differ, the text names only the server.
    const QString oQue = outroServidor ? QStringLiteral("o servidor de e-mail da empresa (tbgEmpresa.dsHost e dsPorta)")
                                       : QStringLiteral("o remetente da empresa (tbgEmpresa.dsEmailPosVenda)");
    // With its own section the company must make the two agree; on the shared account the text
    // says which section to create.
    conta.recusa =
        propria
            ? QStringLiteral("Erro na configuração de e-mail: %1 não é o da seção [%2] de Implantacao.ini, a conta "
                             "desta empresa; corrija um ou outro. Nada foi enviado.")
                  .arg(oQue, secaoDaEmpresa)
            : QStringLiteral("Erro na configuração de e-mail: %1 não é o da conta [%2] de Implantacao.ini, e a senha "
                             "dessa conta não vai a outro servidor nem a outro usuário. Para esta empresa usar o "
                             "seu, configure a seção [%3] de Implantacao.ini (Servidor, Porta, Usuario, Senha, "
                             "Endereco). Nada foi enviado.")
                  .arg(oQue, QLatin1String(kContaPosVenda), secaoDaEmpresa);
    return conta;
}

} // namespace exq::ceremonial
