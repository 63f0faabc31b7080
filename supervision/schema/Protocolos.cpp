// Internal protocols: the request, its statuses, destinations and subjects, the history and
// equipment the handling side writes, and the attachments' stored names.
#include "supervision/Protocolos.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

namespace {

using exq::db::ProcedureCall;
namespace p = exq::supervision::protocolos;

// Gives the date the caller passed under this name, or the database server's own when the
// parameter is absent or Null. The extra query runs only in that second case, and the
// workstation's clock is not consulted here. spiProtocolo and spiHistorico both date their rows
// through it.
QVariant ouServidor(ProcedureCall& c, const QString& nome)
{
    const QVariant v = c.in(nome, QVariant());
    return exq::db::isNull(v) ? c.scalar(QStringLiteral("SELECT fnDataServidor()")) : v;
}

// The number is the server's: the row's own key, which both engines hand out once each
// however many workstations insert at the same moment.
void spiProtocolo(ProcedureCall& c)
{
    // The insert leaves nnProtocolo out, since the key it copies does not exist yet. The column
    // must therefore stay nullable, and its unique index accepts several Nulls while other inserts
    // are between their two statements. RETURNING hands back the key of this very row, so no later
    // lookup could pick up another workstation's. Both status ids must already be in their tables,
    // because the row references them.
    const QVariant id = c.scalar(
        QStringLiteral("INSERT INTO proProtocolo (dtProtocolo, dsTitulo, dsEmail, dsTelefone, dsSolicitacao, "
                       "idSolicitante, idFilial, idStatusSolicitacao, idStatusProducao, dtPrevisao, dtConclusao, "
                       "nmResponsavel, idAssunto, flRejeicaoLida) VALUES (:dt, :titulo, :email, :fone, :solicitacao, "
                       ":solicitante, :filial, :statusSol, :statusProd, :previsao, :conclusao, :responsavel, "
                       ":assunto, :lida) RETURNING idProtocolo"),
        {{":dt", ouServidor(c, QStringLiteral("@dtProtocolo"))},
         {":titulo", c.in(QStringLiteral("@dsTitulo"))},
         {":email", c.in(QStringLiteral("@dsEMail"))},
         {":fone", c.in(QStringLiteral("@dsTelefone"))},
         {":solicitacao", c.in(QStringLiteral("@dsSolicitacao"))},
         {":solicitante", c.in(QStringLiteral("@idSolicitante"))},
         {":filial", c.in(QStringLiteral("@idFilial"))},
         {":statusSol", c.in(QStringLiteral("@idStatusSolicitacao"))},
         {":statusProd", c.in(QStringLiteral("@idStatusProducao"))},
         {":previsao", c.in(QStringLiteral("@dtPrevisao"), QVariant())},
         {":conclusao", c.in(QStringLiteral("@dtConclusao"), QVariant())},
         {":responsavel", c.in(QStringLiteral("@nmResponsavel"), QVariant())},
         {":assunto", c.in(QStringLiteral("@idAssunto"))},
         {":lida", c.in(QStringLiteral("@flRejeicaoLida"), false).toBool() ? 1 : 0}});
    // The number is copied from the key: the row that got idProtocolo 57 becomes protocol number
    // 57. This needs a second statement after the insert, and a row left without it would have no
    // number.
    c.exec(QStringLiteral("UPDATE proProtocolo SET nnProtocolo = idProtocolo WHERE idProtocolo = :id"), {{":id", id}});
    c.out(QStringLiteral("@idProtocolo"), id);
    c.out(QStringLiteral("@nnProtocolo"), id);
    c.setRetorno(1);
}

// Reserves a stored name: Retorno 0 (nothing written) when another attachment holds it.
void spiArquivo(ProcedureCall& c)
{
    // Two cases end without a row. The SELECT yields nothing when the protocol does not exist, and
    // ON CONFLICT skips the insert when the name is taken. The conflict clause needs the unique
    // index on nmArquivo: without that index the statement itself fails. Because the index
    // decides, two simultaneous requests for one name cannot both get it.
    const QVariant id =
        c.scalar(QStringLiteral("INSERT INTO proArquivoProtocolo (idProtocolo, nmArquivo, dsTamanho) "
                                "SELECT idProtocolo, :nome, :tamanho FROM proProtocolo WHERE idProtocolo = :protocolo "
                                "ON CONFLICT (nmArquivo) DO NOTHING RETURNING idArquivoProtocolo"),
                 {{":protocolo", c.in(QStringLiteral("@idProtocolo"))},
                  {":nome", c.in(QStringLiteral("@nmArquivo"))},
                  {":tamanho", c.in(QStringLiteral("@dsTamanho"))}});
    // A Null id does not say which of the two cases happened, so the protocol is looked up on its
    // own.
    if (exq::db::isNull(id)) {
        const bool existe =
            !exq::db::isNull(c.scalar(QStringLiteral("SELECT idProtocolo FROM proProtocolo WHERE idProtocolo = :id"),
                                      {{":id", c.in(QStringLiteral("@idProtocolo"))}}));
        // 0 tells the caller that another name may succeed, -1 that no name will. If 'a.pdf' is
        // held by an attachment of protocol 10, asking for it on existing protocol 12 gives 0;
        // asking on a protocol 99 that does not exist gives -1, whether the name is taken or not.
        c.setRetorno(existe ? 0 : -1);
        return;
    }
    c.out(QStringLiteral("@idArquivoProtocolo"), id);
    c.setRetorno(1);
}

// Deletes the attachment's row, which also frees its stored name for a later spiArquivo. The row
// count is not looked at, so an id that is already gone still returns 1, unlike the status
// procedures below, which answer -1 when no row matches.
void spdArquivo(ProcedureCall& c)
{
    c.exec(QStringLiteral("DELETE FROM proArquivoProtocolo WHERE idArquivoProtocolo = :id"),
           {{":id", c.in(QStringLiteral("@idArquivoProtocolo"))}});
    c.setRetorno(1);
}

// With @idStatusProducaoAtual the change is made only from that production status: a protocol
// the handling side moved meanwhile is refused (-1).
void spuAlteraStatus(ProcedureCall& c)
{
    QString sql = QStringLiteral("UPDATE proProtocolo SET idStatusSolicitacao = :sol, idStatusProducao = :prod "
                                 "WHERE idProtocolo = :id");
    exq::db::SqlParams params = {{":sol", c.in(QStringLiteral("@idStatusSolicitacao"))},
                                 {":prod", c.in(QStringLiteral("@idStatusProducao"))},
                                 {":id", c.in(QStringLiteral("@idProtocolo"))}};
    // An absent or Null current status means the caller sets no condition, and the change is then
    // made from whatever status the protocol has.
    const QVariant atual = c.in(QStringLiteral("@idStatusProducaoAtual"), QVariant());
    if (!exq::db::isNull(atual)) {
        // The test belongs to the UPDATE itself, so nothing can change the status between a check
        // and the write. A caller that saw production status 1 passes 1; if the protocol has since
        // moved to 5, no row matches and both statuses stay as they are.
        sql += QStringLiteral(" AND idStatusProducao = :atual");
        params.add(QStringLiteral(":atual"), atual);
    }
    // The key matches one row at most. -1 covers a protocol that does not exist as well as one
    // that has moved, and the caller cannot tell them apart.
    c.setRetorno(c.exec(sql, params) == 1 ? 1 : -1);
}

// Takes the protocol's id from proProtocolo instead of straight from the parameter, so an unknown
// protocol inserts nothing and is answered with -1 rather than a foreign key error. The equipment
// is optional and gets no such check: an id given for it has to exist already.
void spiHistorico(ProcedureCall& c)
{
    const QVariant id = c.scalar(
        QStringLiteral("INSERT INTO proHistorico (dtHistorico, dsHistorico, idUsuario, idProtocolo, idEquipamento) "
                       "SELECT :dt, :texto, :usuario, idProtocolo, :equipamento FROM proProtocolo "
                       "WHERE idProtocolo = :protocolo RETURNING idHistorico"),
        {{":dt", ouServidor(c, QStringLiteral("@dtHistorico"))},
         {":texto", c.in(QStringLiteral("@dsHistorico"))},
         {":usuario", c.in(QStringLiteral("@idUsuario"))},
         {":equipamento", c.in(QStringLiteral("@idEquipamento"), QVariant())},
         {":protocolo", c.in(QStringLiteral("@idProtocolo"))}});
    // Unlike in spiArquivo, Null has a single cause here, the missing protocol, since the insert
    // has no conflict clause.
    if (exq::db::isNull(id)) {
        c.setRetorno(-1);
        return;
    }
    c.out(QStringLiteral("@idHistorico"), id);
    c.setRetorno(1);
}

// Only a rejected protocol's rejection can be read: one moved meanwhile is refused (-1).
void spuRejeicaoLida(ProcedureCall& c)
{
    // The flag is written as given, so false marks the rejection as unread again. Marking one that
    // is already read still matches its row and returns 1.
    const int linhas = c.exec(QStringLiteral("UPDATE proProtocolo SET flRejeicaoLida = :lida WHERE idProtocolo = :id "
                                             "AND idStatusSolicitacao = :rejeitada"),
                              {{":lida", c.in(QStringLiteral("@flRejeicaoLida")).toBool() ? 1 : 0},
                               {":id", c.in(QStringLiteral("@idProtocolo"))},
                               {":rejeitada", p::kSolicitacaoRejeitada}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// The lambda runs while the program's static objects are initialised, and the constant exists only
// to trigger it. The migration and the procedures are thus registered without any call from
// elsewhere.
const bool registeredProtocolos = [] {
    // The order of the statements matters: each referenced table is created before the one that
    // points to it, so the statuses and subjects precede proProtocolo, and proEquipamento precedes
    // proHistorico. The status rows come last but are needed before the first protocol can be
    // inserted.
    exq::db::Migrations::add({
        QStringLiteral("20261213_0830_supervision_protocolo"),
        QStringLiteral("CREATE TABLE proStatusSolicitacao ("
                       " idStatusSolicitacao INTEGER PRIMARY KEY,"
                       " nmStatusSolicitacao VARCHAR(50) NOT NULL);"
                       "CREATE TABLE proStatusProducao ("
                       " idStatusProducao INTEGER PRIMARY KEY,"
                       " nmStatusProducao VARCHAR(50) NOT NULL);"
                       "CREATE TABLE proDestino ("
                       " idDestino {{ID}},"
                       " nmDestino VARCHAR(60) NOT NULL);"
                       "CREATE TABLE proAssuntoDestino ("
                       " idAssunto {{ID}},"
                       " dsAssunto VARCHAR(100) NOT NULL,"
                       " idDestino INTEGER NOT NULL REFERENCES proDestino (idDestino));"
                       "CREATE INDEX ixProAssuntoDestino_Destino ON proAssuntoDestino (idDestino);"
                       "CREATE TABLE proProtocolo ("
                       " idProtocolo {{ID}},"
                       " nnProtocolo INTEGER,"
                       " dtProtocolo {{DATETIME}},"
                       " dsTitulo VARCHAR(50),"
                       " dsEmail VARCHAR(50),"
                       " dsTelefone VARCHAR(30),"
                       " dsSolicitacao TEXT,"
                       " idSolicitante INTEGER NOT NULL,"
                       " idFilial INTEGER,"
                       " idStatusSolicitacao INTEGER NOT NULL REFERENCES proStatusSolicitacao (idStatusSolicitacao),"
                       " idStatusProducao INTEGER NOT NULL REFERENCES proStatusProducao (idStatusProducao),"
                       " dtPrevisao {{DATETIME}},"
                       " dtConclusao {{DATETIME}},"
                       " nmResponsavel VARCHAR(50),"
                       " idAssunto INTEGER REFERENCES proAssuntoDestino (idAssunto),"
                       " flRejeicaoLida SMALLINT DEFAULT 0);"
                       "CREATE UNIQUE INDEX ixProProtocolo_Numero ON proProtocolo (nnProtocolo);"
                       "CREATE INDEX ixProProtocolo_Solicitante ON proProtocolo (idSolicitante, dtProtocolo);"
                       "CREATE TABLE proEquipamento ("
                       " idEquipamento {{ID}},"
                       " nnTombamentoZPK VARCHAR(20),"
                       " nmMarca VARCHAR(50),"
                       " dsModelo VARCHAR(50),"
                       " dsEquipamento VARCHAR(100));"
                       "CREATE TABLE proHistorico ("
                       " idHistorico {{ID}},"
                       " dtHistorico {{DATETIME}},"
                       " dsHistorico TEXT,"
                       " idUsuario INTEGER,"
                       " idProtocolo INTEGER NOT NULL REFERENCES proProtocolo (idProtocolo),"
                       " idEquipamento INTEGER REFERENCES proEquipamento (idEquipamento));"
                       "CREATE INDEX ixProHistorico_Protocolo ON proHistorico (idProtocolo, dtHistorico);"
                       // A stored name is held by one attachment: two users sending the same file in the
                       // same second get two names.
                       "CREATE TABLE proArquivoProtocolo ("
                       " idArquivoProtocolo {{ID}},"
                       " idProtocolo INTEGER NOT NULL REFERENCES proProtocolo (idProtocolo),"
                       " nmArquivo VARCHAR(255) NOT NULL,"
                       " dsTamanho VARCHAR(30));"
                       "CREATE UNIQUE INDEX ixProArquivoProtocolo_Nome ON proArquivoProtocolo (nmArquivo);"
                       "CREATE INDEX ixProArquivoProtocolo_Protocolo ON proArquivoProtocolo (idProtocolo);"
                       // The statuses this program sets or reads; the handling side may add its own.
                       "INSERT INTO proStatusSolicitacao (idStatusSolicitacao, nmStatusSolicitacao) VALUES"
                       " (1, 'Nova'), (3, 'Rejeitada'), (4, 'Aprovada');"
                       "INSERT INTO proStatusProducao (idStatusProducao, nmStatusProducao) VALUES"
                       " (1, 'Nova'), (5, 'Aprovada'), (6, 'Concluída'), (11, 'Concluída sem aprovação')"),
    });
    using exq::db::ProcedureRegistry;
    // The one procedure here that writes twice, the insert and then the number, and the only one
    // registered with the extra true argument.
    ProcedureRegistry::add({QString::fromLatin1(p::kSPIproProtocolo2), spiProtocolo, true});
    ProcedureRegistry::add({QString::fromLatin1(p::kSPIproArquivoProtocolo), spiArquivo});
    ProcedureRegistry::add({QString::fromLatin1(p::kSPDproArquivoProtocolo), spdArquivo});
    ProcedureRegistry::add({QString::fromLatin1(p::kSPUproProtocolo_AlteraStatus), spuAlteraStatus});
    ProcedureRegistry::add({QString::fromLatin1(p::kSPIproHistorico2), spiHistorico});
    ProcedureRegistry::add({QString::fromLatin1(p::kSPUproProtocolo_RejeicaoLida), spuRejeicaoLida});
    return true;
}();

} // namespace
