#pragma once

// The folders of the group's web server that the subsystems keep files in (annexes of plan
// services, files of orders): its upload page "/adm/Upload.aspx" stores a file under a folder
// ("I") or deletes it ("D"), and the folder serves the stored files back by their address.

#include "platform/net/HttpClient.h"

#include <QDateTime>
#include <QString>
#include <functional>

class TGeral;

namespace exq::db {
class Connection;
}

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

// Deletes a stored file with the row that names it: the row's deletion (`excluiLinha`, run in a
// transaction on `conexao`; false or an error refuses it) is committed only once the server
// deleted the file, so that a row never stays without its file nor goes while it stays.
struct ResultadoExclusao {
    enum class Estado { Feita, LinhaRecusada, ArquivoRecusado };
    Estado estado = Estado::Feita;
    QString erro; // the server's refusal
    // What the screens show: empty when done; "Erro ao Excluir o Arquivo" when the row was
    // refused; "ERRO: " and the server's refusal when the file was.
    QString Mensagem() const;
};
ResultadoExclusao ExcluiComLinha(const TGeral& sessao, exq::db::Connection& conexao, const QString& nomeArmazenado,
                                 const QString& pasta, const std::function<bool()>& excluiLinha,
                                 const Envio& envio = {});

// Reads a stored file, by its address on the web server, into `conteudo`.
Resultado LeArquivo(const TGeral& sessao, const QString& endereco, QByteArray& conteudo);

// The address that serves a stored file back: the folder's segments and the name
// percent-encoded apart (a blank as "%20"), so that the name is one file of the folder.
QString EnderecoDoArquivo(const TGeral& sessao, const QString& pasta, const QString& nomeArmazenado);

} // namespace exq::pastaweb
