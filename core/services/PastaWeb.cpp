/*
 * Uploads, deletes and reads back files kept on the web server, and couples a file's deletion with
 * that of its database row. Uploads and deletions build multipart fields and share one posting
 * helper, while reading issues a GET on a full address. Both paths ask for the server's refusal of
 * the address before sending anything. Failures of the request come back as text in the result,
 * and an empty text means success.
 */
#include "core/services/PastaWeb.h"

#include "core/services/ServidorWeb.h"
#include "platform/db/Connection.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace exq::pastaweb {

namespace {

Resultado posta(const TGeral& sessao, const QList<exq::net::MultipartField>& partes, const Envio& envio)
{
    const QString url = UrlServidorWeb(sessao, QString::fromLatin1(kPaginaDeEnvio));
    // The address is vetted before the options are built and the request leaves; a refusal becomes
    // the result and nothing is sent.
    if (const QString recusa = RecusaDoServidorWeb(sessao, url); !recusa.isEmpty())
        return {recusa};
    exq::net::HttpOptions opcoes = OpcoesDoServidorWeb(sessao);
    opcoes.stallSeconds = envio.segundosSemResposta;
    const exq::net::HttpResponse resposta = exq::net::HttpClient(opcoes).postMultipart(url, partes);
    if (resposta.ok())
        return {};
    // The server's own text is preferred; the failure name stands in when the reply has none, as
    // an empty error would read as success.
    return {resposta.text.isEmpty() ? resposta.failureName() : resposta.text};
}

exq::net::MultipartField campo(const char* nome, const QString& valor)
{
    exq::net::MultipartField f;
    f.name = QString::fromLatin1(nome);
    f.value = valor.toUtf8();
    return f;
}

} // namespace

bool NomeDeBase(const QString& nome)
{
    if (nome.isEmpty() || nome == u"." || nome == u".." || nome.contains(u'/') || nome.contains(u'\\'))
        return false;
    // Control characters, such as a tab or a line break, refuse the whole name; they are not
    // stripped.
    for (const QChar c : nome)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString NomeArmazenado(const QDateTime& horaDoServidor, const QString& nome)
{
    // For example, 5 March 2024 at 14:07:09.042 with "nota.pdf" gives "240305140709042-nota.pdf".
    return horaDoServidor.toString(QStringLiteral("yyMMddHHmmsszzz")) + u'-' + nome;
}

Resultado EnviaArquivo(const TGeral& sessao, const QString& arquivoLocal, const QString& nomeArmazenado,
                       const QString& pasta, const Envio& envio)
{
    if (!NomeDeBase(nomeArmazenado))
        return {QStringLiteral("O nome do arquivo \"%1\" não é válido.").arg(nomeArmazenado)};
    // A folder fails this test as well as a missing file. The message shows only the last part of
    // the path.
    if (!QFileInfo(arquivoLocal).isFile())
        return {QStringLiteral("O arquivo \"%1\" não foi encontrado.").arg(QFileInfo(arquivoLocal).fileName())};
    exq::net::MultipartField arquivo;
    arquivo.name = QStringLiteral("File");
    arquivo.filePath = arquivoLocal;
    // The part carries the stored name, not the local one, and nmArquivo below repeats it.
    arquivo.fileName = nomeArmazenado;
    arquivo.contentType = "application/octet-stream";
    return posta(sessao,
                 {arquivo, campo("nmArquivo", nomeArmazenado), campo("dsCaminho", pasta),
                  campo("sgOperacao", QStringLiteral("I"))},
                 envio);
}

Resultado ExcluiArquivo(const TGeral& sessao, const QString& nomeArmazenado, const QString& pasta, const Envio& envio)
{
    if (!NomeDeBase(nomeArmazenado))
        return {QStringLiteral("O nome do arquivo \"%1\" não é válido.").arg(nomeArmazenado)};
    return posta(
        sessao,
        {campo("nmArquivo", nomeArmazenado), campo("dsCaminho", pasta), campo("sgOperacao", QStringLiteral("D"))},
        envio);
}

QString ResultadoExclusao::Mensagem() const
{
    switch (estado) {
    case Estado::LinhaRecusada:
        return QStringLiteral("Erro ao Excluir o Arquivo");
    case Estado::ArquivoRecusado:
        return QStringLiteral("ERRO: ") + erro;
    case Estado::Feita:
        break;
    }
    return {};
}

ResultadoExclusao ExcluiComLinha(const TGeral& sessao, exq::db::Connection& conexao, const QString& nomeArmazenado,
                                 const QString& pasta, const std::function<bool()>& excluiLinha, const Envio& envio)
{
    using Estado = ResultadoExclusao::Estado;
    // The row goes first because a rollback can restore it, whereas a deleted file cannot be
    // brought back from here. `excluiLinha` must work on `conexao` for that rollback to cover it.
    conexao.begin();
    try {
        if (!excluiLinha()) {
            conexao.rollback();
            return {Estado::LinhaRecusada, {}};
        }
    } catch (const std::exception&) {
        // An exception counts as a refusal of the row; its text is dropped, so the caller gets
        // only the state.
        conexao.rollback();
        return {Estado::LinhaRecusada, {}};
    }
    const Resultado r = ExcluiArquivo(sessao, nomeArmazenado, pasta, envio);
    if (!r.ok()) {
        conexao.rollback();
        return {Estado::ArquivoRecusado, r.erro};
    }
    try {
        conexao.commit();
    } catch (const std::exception&) {
        return {Estado::LinhaRecusada, {}};
    }
    return {};
}

Resultado LeArquivo(const TGeral& sessao, const QString& endereco, QByteArray& conteudo)
{
    // Cleared first, so that a refused or failed read leaves the buffer empty instead of holding
    // earlier content.
    conteudo.clear();
    if (const QString recusa = RecusaDoServidorWeb(sessao, endereco); !recusa.isEmpty())
        return {recusa};
    exq::net::HttpResponse resposta = exq::net::HttpClient(OpcoesDoServidorWeb(sessao)).get(endereco);
    if (!resposta.ok())
        return {resposta.text.isEmpty() ? resposta.failureName() : resposta.text};
    conteudo = std::move(resposta.body);
    return {};
}

QString EnderecoDoArquivo(const TGeral& sessao, const QString& pasta, const QString& nomeArmazenado)
{
    // Each folder of the path and the name encoded apart: a "/", "#", "?" or "%" of a name is
    // part of that one name, never a path, query or fragment of the address.
    QStringList partes;
    // Empty parts are skipped, so leading, trailing or doubled slashes add no segment:
    // "/Anexos//2024/" with "a#1 b.pdf" gives "/Anexos/2024/a%231%20b.pdf".
    for (const QString& parte : pasta.split(u'/', Qt::SkipEmptyParts))
        partes << QString::fromLatin1(QUrl::toPercentEncoding(parte));
    partes << QString::fromLatin1(QUrl::toPercentEncoding(nomeArmazenado));
    return UrlServidorWeb(sessao, u'/' + partes.join(u'/'));
}

} // namespace exq::pastaweb
