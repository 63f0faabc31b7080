#pragma once

#include <QString>

// One group of the session object's shared services: file transfer to the group's FTP server (AnexarUmArquivoViaFTP,
// DeletarUmArquivoViaFTP). TGeral inherits every group, so screens call them as Local->Name(...).
//
// Each call opens its own connection and closes it before returning; it blocks the window
// thread for the whole transfer. The connection requires TLS (and verifies the server's
// certificate): a server without TLS is refused, unless the deployment setting
// FTP/PermiteSemTLS = true lets it be used in clear text.
class TGeralFTP {
public:
    virtual ~TGeralFTP() = default;

    // The folder of the internal protocol's attachments on the group's FTP server.
    static inline const QString PastaArquivosProtocolo = QStringLiteral("/protocolo/Arquivos/");

    // Uploads nmArquivoOrigem into Pasta ("/" put in front when missing) as nmArquivoDestino,
    // replacing a file of that name. `Servidor` is "host" or "host:porta" (port 21 otherwise).
    // False with Erro = "Erro ao conectar: ..." or "Erro ao enviar: ..."; a folder that
    // cannot be entered throws exq::net::NetError.
    bool AnexarUmArquivoViaFTP(const QString& Servidor, const QString& Username, const QString& Password,
                               const QString& Pasta, const QString& nmArquivoOrigem, const QString& nmArquivoDestino,
                               QString& Erro);
    // Deletes nmArquivo in Pasta. False with Erro = "Erro ao conectar: ..." or
    // "Erro ao excluir: ..."; a folder that cannot be entered throws exq::net::NetError.
    bool DeletarUmArquivoViaFTP(const QString& Servidor, const QString& Username, const QString& Password,
                                const QString& Pasta, const QString& nmArquivo, QString& Erro);

    // The protocol attachments' transfers: the deployment's main FTP host first, its internal
    // address second, with the deployment's FTP account, in PastaArquivosProtocolo.
    // Throws exq::net::NetError "não foi possível anexar o arquivo <local path>" when both fail.
    void AnexarArquivoDoProtocoloViaFTP(const QString& nmArquivoOrigem, const QString& nmArquivoDestino);
    // False with the last host's Erro when both fail.
    bool DeletarArquivoDoProtocoloViaFTP(const QString& nmArquivo, QString& Erro);
};
