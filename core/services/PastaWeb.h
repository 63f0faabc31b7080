#pragma once

// The folders of the group's web server that the subsystems keep files in (annexes of plan
// services, files of orders): its upload page "/adm/Upload.aspx" stores a file under a folder
// ("I") or deletes it ("D"), and the folder serves the stored files back by their address.

#include "platform/net/HttpClient.h"

#include <QDateTime>
#include <QString>

class TGeral;

namespace exq::pastaweb {

inline constexpr const char* kPaginaDeEnvio = "/adm/Upload.aspx";

// How a request goes: the web server's own options (its authority) with a limit on how long
// the server may stay silent before the transfer is abandoned.
struct Envio {
    int segundosSemResposta = 60;
};

// The outcome: empty `erro` when the server answered with success.
struct Resultado {
    QString erro;
    bool ok() const { return erro.isEmpty(); }
};

// True when `nome` is a bare file name: not empty, no folder separators, no "." or "..", no
// control characters; a stored name is always one, so that it stays in its folder.
bool NomeDeBase(const QString& nome);

// The name under which a file is stored: the server's time "yyMMddHHmmsszzz", "-" and the
// name as the caller cleaned it.
QString NomeArmazenado(const QDateTime& horaDoServidor, const QString& nome);

// Posts the file under `pasta` (a folder of the server, "/ArquivosAnexados/..."): the parts
// File, nmArquivo, dsCaminho and sgOperacao "I", in that order.
Resultado EnviaArquivo(const TGeral& sessao, const QString& arquivoLocal, const QString& nomeArmazenado,
                       const QString& pasta, const Envio& envio = {});
// Deletes a stored file: nmArquivo, dsCaminho and sgOperacao "D".
Resultado ExcluiArquivo(const TGeral& sessao, const QString& nomeArmazenado, const QString& pasta,
                        const Envio& envio = {});

// The address that serves a stored file back; blanks are written "%20".
QString EnderecoDoArquivo(const TGeral& sessao, const QString& pasta, const QString& nomeArmazenado);

} // namespace exq::pastaweb
