#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TGeral;

namespace exq {

// Where the program may send payment and personal data (the bank's web API, the PIX web
// service, the postal-code service, the group's web server and its protocols' folder, the
// order files' object store): an https address, whose
// certificate and host name the HTTP client always verifies, on a server that the
// workstation's own Implantacao.ini permits. The list is the setting "Rede/ServidoresPermitidos"
// (host names separated by blanks), written by the installer; while it is empty, the servers
// of the addresses' own default values are the permitted ones. An address read from a
// database row therefore cannot take the data anywhere else. The mail servers pass the same
// list in the mailer itself (exq::net::MailServer::permittedHosts), as do the PIX locations a
// bank returns (exq::boleto::RecusaDoPixDevolvido).
class ServidoresPermitidos {
public:
    using Configuracao = std::function<QString(const QString& chave)>;
    static const QString kChave;

    // Seeds an address setting with its default value (as DeploymentSettings::seed does);
    // that value's server is permitted while the list is empty.
    static void semeiaEndereco(const QString& chave, const QString& padrao);
    // An address that the default values of several settings make together (the order files'
    // store: its region and bucket): its server is permitted while the list is empty.
    static void permiteEnderecoPadrao(const QString& endereco);

    // The servers of the default values only.
    ServidoresPermitidos();
    // The list of `configuracao`, or the defaults' servers when it is empty.
    explicit ServidoresPermitidos(const Configuracao& configuracao);
    static ServidoresPermitidos daSessao(const TGeral& sessao);

    // Empty when `endereco` may receive the data; otherwise the reason, in a sentence that
    // names `origem` (the setting or row the address came from): nothing is to be sent.
    // The message never repeats the address, which may carry the data in its path.
    QString recusa(const QString& endereco, const QString& origem) const;

    const QStringList& servidores() const { return servidores_; }

private:
    QStringList servidores_;
};

} // namespace exq
