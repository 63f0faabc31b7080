// Internal messages: notices for users, groups or branches with a circulation period and
// attachments kept on the group's web server, and the record of who read what.
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"

namespace {

using exq::db::ProcedureCall;

// Runs in the program under a stored procedure's name and parameters. It does not look for an
// earlier reading, and the index on user and message is not unique, so a second call adds a second
// row; the unread query uses NOT EXISTS and gives the same answer either way.
void spiMensagemLida(ProcedureCall& c)
{
    // RETURNING hands back the new key from the insert itself, without a second query.
    const QVariant id =
        c.scalar(QStringLiteral("INSERT INTO tbgMensagemLida (idUsuario, idMensagem, dtLeitura) "
                                "VALUES (:idUsuario, :idMensagem, :dtLeitura) RETURNING idMensagemLida"),
                 {{":idUsuario", c.in(QStringLiteral("@idUsuario"))},
                  {":idMensagem", c.in(QStringLiteral("@idMensagem"))},
                  {":dtLeitura", c.in(QStringLiteral("@dtLeitura"))}});
    c.out(QStringLiteral("@idMensagemLida"), id);
    c.setRetorno(1);
}

// The constant exists for its initializer, which registers the tables and the procedure during
// static initialization, with no explicit call.
const bool registeredMessagesSchema = [] {
    // tbgMensagem comes first because the other three tables reference it. The double-brace marks
    // are not SQL and have to be replaced before the text reaches the database. A recipient row
    // may leave two of its three target columns null, since a null never equals the user, group or
    // branch being searched.
    exq::db::Migrations::add({
        QStringLiteral("20261212_1510_messages_tables"),
        QStringLiteral("CREATE TABLE tbgMensagem ("
                       " idMensagem {{ID}},"
                       " dsTitulo VARCHAR(200) NOT NULL,"
                       " dsMensagem TEXT,"
                       " dtCadastro {{DATETIME}},"
                       " nnTipoMensagem INTEGER,"
                       " dtInicioCirculacao {{DATETIME}},"
                       " dtFimCirculacao {{DATETIME}},"
                       " flAtiva SMALLINT NOT NULL DEFAULT 1);"
                       // One recipient per row: a group, a user or a branch.
                       "CREATE TABLE tbgDestinatarioMensagem ("
                       " idMensagem INTEGER NOT NULL REFERENCES tbgMensagem (idMensagem),"
                       " idGrupo INTEGER,"
                       " idUsuario INTEGER,"
                       " idFilial INTEGER);"
                       "CREATE INDEX ixtbgDestinatarioMensagem ON tbgDestinatarioMensagem (idMensagem);"
                       // nmArquivo: the stored name, "yymmddhhnnsszzz-" followed by the file's own name.
                       "CREATE TABLE tbgArquivoMensagem ("
                       " idArquivoMensagem {{ID}},"
                       " idMensagem INTEGER NOT NULL REFERENCES tbgMensagem (idMensagem),"
                       " nmArquivo VARCHAR(260) NOT NULL);"
                       "CREATE INDEX ixtbgArquivoMensagem ON tbgArquivoMensagem (idMensagem);"
                       "CREATE TABLE tbgMensagemLida ("
                       " idMensagemLida {{ID}},"
                       " idUsuario INTEGER NOT NULL,"
                       " idMensagem INTEGER NOT NULL REFERENCES tbgMensagem (idMensagem),"
                       " dtLeitura {{DATETIME}});"
                       "CREATE INDEX ixtbgMensagemLida ON tbgMensagemLida (idUsuario, idMensagem)"),
    });
    // The name must match the one btnMarcarComoLidaClick passes to StoredProc.
    exq::db::ProcedureRegistry::add({QStringLiteral("SPItbgMensagemLida"), &spiMensagemLida, false});
    return true;
}();

} // namespace
