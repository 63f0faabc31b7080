/*
 * Uploads and deletes single files over FTP, and adds a two-host fallback for the protocol
 * attachments. A call turns host, account and TLS settings into an endpoint, gives it to a client
 * made for that call, and passes the client's result through report(), which yields true, false
 * with a message, or an exception. The protocol functions take hosts and account from the
 * deployment settings and try the internal host when the main one returns false. No connection or
 * state is shared between calls.
 */
#include "core/services/FtpServices.h"

#include "platform/app/DeploymentSettings.h"
#include "platform/net/FtpClient.h"

#include <QVariant>

namespace {

// The group's FTP server and the IT team's account: deployment settings, edited by the
// administrator in the settings file. The password has no usable default.
const QString kServidor = QStringLiteral("FTP/Servidor");
const QString kServidorInterno = QStringLiteral("FTP/ServidorInterno");
const QString kUsuario = QStringLiteral("FTP/Usuario");
const QString kSenha = QStringLiteral("FTP/Senha");
// TLS is required; only an administrator who sets this to true lets a server without TLS
// be used in clear text.
const QString kPermiteSemTls = QStringLiteral("FTP/PermiteSemTLS");
const QString kCertificadoCa = QStringLiteral("FTP/CertificadoCA");

// Runs during static initialization to register the settings' defaults. It must stay below the key
// constants: within one source file such objects are initialized in order of definition, so placed
// higher it would read strings not yet constructed.
const bool seededFtpServices = [] {
    exq::DeploymentSettings::seed(kServidor, QStringLiteral("ftp.zuzuzorodiz.com.br"));
    exq::DeploymentSettings::seed(kServidorInterno, QStringLiteral("ftp.interno.zuzuzorodiz.com.br"));
    exq::DeploymentSettings::seed(kUsuario, QStringLiteral("ti"));
    exq::DeploymentSettings::seed(kSenha, QString());
    exq::DeploymentSettings::seed(kPermiteSemTls, false);
    exq::DeploymentSettings::seed(kCertificadoCa, QString());
    return true;
}();

// A deployment setting; empty without settings (nothing configured).
QString setting(const exq::DeploymentSettings* self, const QString& key)
{
    return self ? self->text(key) : QString();
}

bool flag(const exq::DeploymentSettings* self, const QString& key)
{
    // Case and surrounding blanks do not matter: " Sim " counts as true. Anything unrecognised,
    // including an empty or absent setting, is false, which for kPermiteSemTls keeps TLS required.
    const QString v = setting(self, key).trimmed().toLower();
    return v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("sim");
}

// Builds the client for one host, or leaves `Erro` with why it cannot be reached.
bool endpointFor(const exq::DeploymentSettings* self, const QString& servidor, const QString& username,
                 const QString& password, exq::net::FtpEndpoint& endpoint, QString& Erro)
{
    // A malformed address ends here, before a client exists, and carries the same "Erro ao
    // conectar" prefix as a failed connection.
    if (!endpoint.setAddress(servidor)) {
        Erro = QStringLiteral("Erro ao conectar: endereço de servidor inválido \"%1\"").arg(servidor);
        return false;
    }
    endpoint.user = username;
    endpoint.password = password;
    // WhenOffered is chosen only by the explicit setting; without settings, flag() gives false and
    // the endpoint requires TLS.
    endpoint.tls =
        flag(self, kPermiteSemTls) ? exq::net::FtpEndpoint::Tls::WhenOffered : exq::net::FtpEndpoint::Tls::Required;
    endpoint.tlsSettings.caFile = setting(self, kCertificadoCa).trimmed();
    return true;
}

// Maps the client's result to the service's contract: a folder failure is thrown.
bool report(const exq::net::FtpResult& result, const QString& pasta, const QString& transferPrefix, QString& Erro)
{
    using Step = exq::net::FtpResult::Step;
    switch (result.failedAt) {
    case Step::None:
        Erro.clear();
        return true;
    case Step::Connect:
        Erro = QStringLiteral("Erro ao conectar: ") + result.text;
        return false;
    case Step::Folder:
        // Leaves by exception, so Erro is not set and a caller's || chain stops here without
        // trying its next host.
        throw exq::net::NetError(
            QStringLiteral("Erro ao acessar a pasta \"%1\" no servidor FTP: %2").arg(pasta, result.text));
    case Step::Transfer:
        // The prefix comes from the caller because upload and removal share this step and differ
        // only in wording.
        Erro = transferPrefix + result.text;
        return false;
    }
    return false;
}

} // namespace

namespace {

// Shared by the single upload and the protocol upload; an empty `progresso` means nobody follows
// the transfer.
bool anexa(const exq::DeploymentSettings* implantacao, const QString& Servidor, const QString& Username,
           const QString& Password, const QString& Pasta, const QString& nmArquivoOrigem,
           const QString& nmArquivoDestino, QString& Erro, const exq::net::FtpClient::Progress& progresso)
{
    Erro.clear();
    // "protocolo" becomes "/protocolo" and an empty folder becomes "/"; a path that already starts
    // with a slash is unchanged.
    const QString pasta = Pasta.startsWith(QLatin1Char('/')) ? Pasta : QStringLiteral("/") + Pasta;
    exq::net::FtpEndpoint endpoint;
    if (!endpointFor(implantacao, Servidor, Username, Password, endpoint, Erro))
        return false;
    // The endpoint is moved into the client and must not be read after this line.
    exq::net::FtpClient client(std::move(endpoint));
    return report(client.upload(pasta, nmArquivoOrigem, nmArquivoDestino, progresso), pasta,
                  QStringLiteral("Erro ao enviar: "), Erro);
}

} // namespace

bool exq::ftp::AnexarUmArquivoViaFTP(const DeploymentSettings* implantacao, const QString& Servidor,
                                     const QString& Username, const QString& Password, const QString& Pasta,
                                     const QString& nmArquivoOrigem, const QString& nmArquivoDestino, QString& Erro)
{
    return anexa(implantacao, Servidor, Username, Password, Pasta, nmArquivoOrigem, nmArquivoDestino, Erro, {});
}

bool exq::ftp::DeletarUmArquivoViaFTP(const DeploymentSettings* implantacao, const QString& Servidor,
                                      const QString& Username, const QString& Password, const QString& Pasta,
                                      const QString& nmArquivo, QString& Erro)
{
    Erro.clear();
    exq::net::FtpEndpoint endpoint;
    if (!endpointFor(implantacao, Servidor, Username, Password, endpoint, Erro))
        return false;
    exq::net::FtpClient client(std::move(endpoint));
    return report(client.remove(Pasta, nmArquivo), Pasta, QStringLiteral("Erro ao excluir: "), Erro);
}

void exq::ftp::AnexarArquivoDoProtocoloViaFTP(const DeploymentSettings* implantacao, const QString& nmArquivoOrigem,
                                              const QString& nmArquivoDestino,
                                              const std::function<bool(qint64, qint64)>& progresso, QString* causa)
{
    const QString usuario = setting(implantacao, kUsuario);
    const QString senha = setting(implantacao, kSenha);
    bool interrompido = false;
    exq::net::FtpClient::Progress acompanha;
    // Wrapped only when the caller gave a callback: calling an empty std::function throws, so
    // `acompanha` stays empty instead.
    if (progresso)
        acompanha = [&](qint64 enviado, qint64 total) {
            // The refusal is remembered here because the upload itself only returns false, which
            // would look like a host failure and start the second attempt.
            interrompido = !progresso(enviado, total);
            return !interrompido;
        };
    QString erro;
    // The || order is the fallback: the internal host is tried only if the main one returned false
    // and the user did not interrupt. Both attempts write to `erro`, and each clears it first, so
    // after two failures it holds the internal host's message.
    const bool enviou =
        anexa(implantacao, setting(implantacao, kServidor), usuario, senha, PastaArquivosProtocolo, nmArquivoOrigem,
              nmArquivoDestino, erro, acompanha) ||
        (!interrompido && anexa(implantacao, setting(implantacao, kServidorInterno), usuario, senha,
                                PastaArquivosProtocolo, nmArquivoOrigem, nmArquivoDestino, erro, acompanha));
    if (enviou)
        return;
    // Filled before the throw because the exception's text names only the local file, not the
    // reason. On success `causa` is left untouched.
    if (causa)
        *causa = erro;
    throw exq::net::NetError(QStringLiteral("não foi possível anexar o arquivo ") + nmArquivoOrigem);
}

bool exq::ftp::DeletarArquivoDoProtocoloViaFTP(const DeploymentSettings* implantacao, const QString& nmArquivo,
                                               QString& Erro)
{
    const QString usuario = setting(implantacao, kUsuario);
    const QString senha = setting(implantacao, kSenha);
    // Any false from the main host, a refused deletion as well as a failed connection, leads to
    // the internal one. The second call clears Erro first, so a deletion that succeeds there
    // returns true with no message left from the first.
    return DeletarUmArquivoViaFTP(implantacao, setting(implantacao, kServidor), usuario, senha, PastaArquivosProtocolo,
                                  nmArquivo, Erro) ||
           DeletarUmArquivoViaFTP(implantacao, setting(implantacao, kServidorInterno), usuario, senha,
                                  PastaArquivosProtocolo, nmArquivo, Erro);
}
