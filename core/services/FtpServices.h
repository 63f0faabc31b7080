#pragma once

#include <QString>
#include <functional>

namespace exq {
class DeploymentSettings;
}

// File transfer to the group's FTP server (AnexarUmArquivoViaFTP, DeletarUmArquivoViaFTP).
// Screens call them as Local->Name(...), which passes the session's deployment settings.
//
// Each call opens its own connection and closes it before returning; it blocks the window
// thread for the whole transfer. The connection requires TLS (and verifies the server's
// certificate): a server without TLS is refused, unless the deployment setting
// FTP/PermiteSemTLS = true lets it be used in clear text.
namespace exq::ftp {

// The folder of the internal protocol's attachments on the group's FTP server.
inline const QString PastaArquivosProtocolo = QStringLiteral("/protocolo/Arquivos/");

// Each function reads the TLS settings (FTP/PermiteSemTLS, FTP/CertificadoCA) from
// `implantacao`, the session's deployment settings; none (nullptr) means TLS required and the
// system's certificate authorities.

// Uploads nmArquivoOrigem into Pasta ("/" put in front when missing) as nmArquivoDestino,
// replacing a file of that name. `Servidor` is "host" or "host:porta" (port 21 otherwise).
// False with Erro = "Erro ao conectar: ..." or "Erro ao enviar: ..."; a folder that
// cannot be entered throws exq::net::NetError.
bool AnexarUmArquivoViaFTP(const DeploymentSettings* implantacao, const QString& Servidor, const QString& Username,
                           const QString& Password, const QString& Pasta, const QString& nmArquivoOrigem,
                           const QString& nmArquivoDestino, QString& Erro);
// Deletes nmArquivo in Pasta. False with Erro = "Erro ao conectar: ..." or
// "Erro ao excluir: ..."; a folder that cannot be entered throws exq::net::NetError.
bool DeletarUmArquivoViaFTP(const DeploymentSettings* implantacao, const QString& Servidor, const QString& Username,
                            const QString& Password, const QString& Pasta, const QString& nmArquivo, QString& Erro);

// The protocol attachments' transfers: the deployment's main FTP host first, its internal
// address second, with the deployment's FTP account, in PastaArquivosProtocolo.
// Throws exq::net::NetError "não foi possível anexar o arquivo <local path>" when both fail,
// leaving the last host's error in `causa` when given. `progresso` (bytes sent, file size)
// is called while the file travels; false aborts the transfer, and then the internal address
// is not tried. Nothing here touches the session or a widget: it may run on a worker thread.
void AnexarArquivoDoProtocoloViaFTP(const DeploymentSettings* implantacao, const QString& nmArquivoOrigem,
                                    const QString& nmArquivoDestino,
                                    const std::function<bool(qint64, qint64)>& progresso = {},
                                    QString* causa = nullptr);
// False with the last host's Erro when both fail.
bool DeletarArquivoDoProtocoloViaFTP(const DeploymentSettings* implantacao, const QString& nmArquivo, QString& Erro);

} // namespace exq::ftp
