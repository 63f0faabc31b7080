// Invoice waivers ("dispensas"): the waiver, its statuses, the invoices it covers, its attached
// files and the reasons a requester chooses from, with the procedures that write them; and the
// contract columns the contract search and the waiver list read (residence, old code, commercial
// payment standing).
#include "contracts/Dispensas.h"
#include "platform/db/DbError.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"

namespace {

using exq::db::ProcedureCall;
using exq::db::SqlParams;

// Null for a key of 0 or less: combos give 0 for "none".
QVariant chaveOuNulo(const QVariant& valor)
{
    // Text that is not a number counts as 0 here as well: 0, -1 and "abc" become Null, while 7
    // passes on unchanged. Without this, a combo's 0 would be stored as if it were the key of a
    // reason or a user.
    return valor.isNull() || valor.toInt() <= 0 ? QVariant() : valor;
}

// The parameters the insert and the update have in common; each caller adds its own to the list
// afterwards. A field added here needs its placeholder in both statements.
SqlParams dadosDaDispensa(ProcedureCall& c)
{
    // The inputs read with a QVariant() fallback are those a caller may leave out. They then
    // arrive as Null and, since the update sets every one of these columns, Null replaces what the
    // row held: an update has to send the whole waiver, not just what changed.
    return {{":dtDispensa", c.in(QStringLiteral("@dtDispensa"))},
            {":dtConcluida", c.in(QStringLiteral("@dtConcluida"), QVariant())},
            {":dtAdesao", c.in(QStringLiteral("@dtAdesao"), QVariant())},
            {":dsObservacao", c.in(QStringLiteral("@dsObservacao"), QVariant())},
            {":dsObservacaoAuditoria", c.in(QStringLiteral("@dsObservacaoAuditoria"), QVariant())},
            {":idContrato", c.in(QStringLiteral("@idContrato"))},
            {":idStatusDispensa", c.in(QStringLiteral("@idStatusDispensa"))},
            {":idMotivo", chaveOuNulo(c.in(QStringLiteral("@idMotivo")))},
            {":idFuncionarioComissao", chaveOuNulo(c.in(QStringLiteral("@idFuncionarioComissao"), QVariant()))}};
}

// A new waiver. A contract holds one open waiver at most: the partial unique index decides
// between two requests made at once, and the one that comes second inserts nothing.
void spiDispensa(ProcedureCall& c)
{
    SqlParams p = dadosDaDispensa(c);
    // Added here and not in the shared list, because the update has no placeholder for the
    // requester.
    p.add(QStringLiteral(":idUsuario"), c.in(QStringLiteral("@idUsuario")));
    // With no conflict target, DO NOTHING skips the row on a clash with whichever unique index,
    // and RETURNING then yields no key. If contract 12 has a waiver of status 1, another insert
    // with status 1 comes back Null; one with status 2 falls outside the partial index and goes
    // in.
    const QVariant id =
        c.scalar(QStringLiteral(
                     "INSERT INTO audDispensa (dtDispensa, dtConcluida, dtAdesao, dsObservacao,"
                     " dsObservacaoAuditoria, idContrato, idStatusDispensa, idMotivo, idUsuario, idFuncionarioComissao)"
                     " VALUES (:dtDispensa, :dtConcluida, :dtAdesao, :dsObservacao, :dsObservacaoAuditoria,"
                     " :idContrato, :idStatusDispensa, :idMotivo, :idUsuario, :idFuncionarioComissao)"
                     " ON CONFLICT DO NOTHING RETURNING idDispensa"),
                 p);
    // No key means no row was written. This refusal travels as an exception carrying the message
    // for the user, where the other procedures here answer through Retorno.
    if (id.isNull())
        throw exq::db::DbError(QString::fromUtf8(exq::contracts::kMsgDispensaAberta));
    c.out(QStringLiteral("idDispensa"), id.toInt());
}

// The requester stays the one who asked: an update never changes idUsuario.
void spuDispensa(ProcedureCall& c)
{
    SqlParams p = dadosDaDispensa(c);
    p.add(QStringLiteral(":id"), c.in(QStringLiteral("@idDispensa")));
    // Written on every update: left out, or sent as 0, it clears the user stored before.
    p.add(QStringLiteral(":idUsuarioAprovouNegou"),
          chaveOuNulo(c.in(QStringLiteral("@idUsuarioAprovouNegou"), QVariant())));
    // The status may change here too, and no count is made first as in spuDispensaStatus; the
    // partial unique index is what keeps a contract to one open waiver.
    const int linhas = c.exec(
        QStringLiteral(
            "UPDATE audDispensa SET dtDispensa = :dtDispensa, dtConcluida = :dtConcluida,"
            " dtAdesao = :dtAdesao, dsObservacao = :dsObservacao, dsObservacaoAuditoria = :dsObservacaoAuditoria,"
            " idContrato = :idContrato, idStatusDispensa = :idStatusDispensa, idMotivo = :idMotivo,"
            " idFuncionarioComissao = :idFuncionarioComissao, idUsuarioAprovouNegou = :idUsuarioAprovouNegou"
            " WHERE idDispensa = :id"),
        p);
    // An UPDATE counts the rows it matches even when their values stay the same, so -1 means there
    // is no waiver with that key, not that nothing differed.
    c.setRetorno(linhas > 0 ? 1 : -1);
}

// A waiver goes with its invoice links and its attachment rows; a done one stays.
void spdDispensa(ProcedureCall& c)
{
    const SqlParams p{{":id", c.in(QStringLiteral("@idDispensa"))}};
    // The status is read before anything is deleted, so a refusal leaves the links and attachments
    // as they were.
    const QVariant status =
        c.scalar(QStringLiteral("SELECT idStatusDispensa FROM audDispensa WHERE idDispensa = :id"), p);
    // A waiver that is not found and one already done both answer -1; the caller cannot tell them
    // apart by the Retorno.
    if (status.isNull() || status.toInt() == exq::contracts::kStatusDispensaRealizada) {
        c.setRetorno(-1);
        return;
    }
    // The rows that point at the waiver go first: both tables reference audDispensa without a
    // cascade, so deleting the waiver before them would break their foreign keys. The invoices
    // themselves stay in cntFatura; what goes is their link.
    c.exec(QStringLiteral("DELETE FROM audFaturaDispensa WHERE idDispensa = :id"), p);
    c.exec(QStringLiteral("DELETE FROM audArquivoDispensa WHERE idDispensa = :id"), p);
    // The count of this last delete decides the answer, so 1 means that the waiver's own row has
    // gone.
    c.setRetorno(c.exec(QStringLiteral("DELETE FROM audDispensa WHERE idDispensa = :id"), p) > 0 ? 1 : -1);
}

// Only the status changes. Opening a waiver of a contract that already has an open one is
// refused with Retorno -2.
void spuDispensaStatus(ProcedureCall& c)
{
    const QVariant id = c.in(QStringLiteral("@idDispensa"));
    const QVariant status = c.in(QStringLiteral("@idStatusDispensa"));
    // Moving to another status cannot give a contract a second open waiver, so the count is made
    // just for this one.
    if (status.toInt() == exq::contracts::kStatusDispensaAberta) {
        // D is the waiver being changed and O the others of its contract. Say contract 12 has
        // waiver 5, open, and waiver 8, refused: opening 8 counts waiver 5 and gives 1, while
        // setting 5 to open again gives 0, since a waiver does not count itself. An unknown key
        // also gives 0 and is answered by the update below.
        const int outras =
            c.scalar(
                 QStringLiteral("SELECT COUNT(*) FROM audDispensa O JOIN audDispensa D ON D.idContrato = O.idContrato"
                                " WHERE D.idDispensa = :id AND O.idDispensa <> :id AND O.idStatusDispensa = :aberta"),
                 {{":id", id}, {":aberta", exq::contracts::kStatusDispensaAberta}})
                .toInt();
        // The count gives the caller an answer of its own, distinct from the -1 of a missing
        // waiver. Two requests that both count 0 are still held apart by uxAudDispensa_Aberta.
        if (outras > 0) {
            c.setRetorno(-2);
            return;
        }
    }
    // The conclusion date and the approving user are not touched here; spuDispensa is what writes
    // them.
    const int linhas =
        c.exec(QStringLiteral("UPDATE audDispensa SET idStatusDispensa = :status WHERE idDispensa = :id"),
               {{":status", status}, {":id", id}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

// Links an invoice to a waiver. The pair is unique, so linking the same invoice twice to one
// waiver violates the index, there being no ON CONFLICT here; the same invoice may still be linked
// to different waivers. Both rows must exist beforehand, as the foreign keys require.
void spiFaturaDispensa(ProcedureCall& c)
{
    const QVariant id =
        c.scalar(QStringLiteral("INSERT INTO audFaturaDispensa (idFatura, idDispensa) VALUES (:fatura, :dispensa)"
                                " RETURNING idFaturaDispensa"),
                 {{":fatura", c.in(QStringLiteral("@idFatura"))}, {":dispensa", c.in(QStringLiteral("@idDispensa"))}});
    c.out(QStringLiteral("idFaturaDispensa"), id.toInt());
}

// Removes the link by its pair of keys, so the caller need not know idFaturaDispensa. The unique
// index on the pair means one row at most goes.
void spdFaturaDispensa(ProcedureCall& c)
{
    const int linhas =
        c.exec(QStringLiteral("DELETE FROM audFaturaDispensa WHERE idFatura = :fatura AND idDispensa = :dispensa"),
               {{":fatura", c.in(QStringLiteral("@idFatura"))}, {":dispensa", c.in(QStringLiteral("@idDispensa"))}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

// Records an attachment's name and size; the size is text and may be left out. Nothing makes the
// name unique, so the same name sent twice gives two rows with different keys.
void spiArquivoDispensa(ProcedureCall& c)
{
    const QVariant id = c.scalar(
        QStringLiteral(
            "INSERT INTO audArquivoDispensa (idDispensa, nmArquivo, dsTamanho) VALUES (:dispensa, :nome, :tamanho)"
            " RETURNING idArquivoDispensa"),
        {{":dispensa", c.in(QStringLiteral("@idDispensa"))},
         {":nome", c.in(QStringLiteral("@nmArquivo"))},
         {":tamanho", c.in(QStringLiteral("@dsTamanho"), QVariant())}});
    c.out(QStringLiteral("idArquivoDispensa"), id.toInt());
}

// Goes by the row's own key, since a waiver may hold several attachments of the same name.
void spdArquivoDispensa(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("DELETE FROM audArquivoDispensa WHERE idArquivoDispensa = :id"),
                              {{":id", c.in(QStringLiteral("@idArquivoDispensa"))}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

// Who authorised or refused the special authorisation of a waiver, with the note.
void spuAutorizacaoEspecial(ProcedureCall& c)
{
    // The flag is turned into 0 or 1 because its column is a SMALLINT, and a Null counts as 0.
    // Flag, note and user are written together, so leaving the note out clears the earlier one.
    // The waiver's status stays as it is.
    const int linhas = c.exec(
        QStringLiteral("UPDATE audDispensa SET flAutorizacaoEspecial = :fl, dsObservacaoAutorizacaoEspecial = :obs,"
                       " idUsuarioAutorizacaoEspecial = :usuario WHERE idDispensa = :id"),
        {{":fl", c.in(QStringLiteral("@flAutorizacaoEspecial")).toBool() ? 1 : 0},
         {":obs", c.in(QStringLiteral("@dsObservacaoAutorizacao"), QVariant())},
         {":usuario", chaveOuNulo(c.in(QStringLiteral("@idUsuarioAutorizacaoEspecial")))},
         {":id", c.in(QStringLiteral("@idDispensa"))}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

// The lambda runs while the program's static objects are built, and its result serves just to give
// the constant a value. C++ sets no order between the statics of different source files, so
// nothing here may count on another file having registered first.
const bool registeredDispensa = [] {
    // The columns are added to an audDispensa that already exists, so the NOT NULL flag needs its
    // default for the rows already there. The 1 in the partial index must stay equal to
    // kStatusDispensaAberta, or the index and the count in spuDispensaStatus would guard different
    // statuses. The list index holds an expression: a waiver without dtConcluida sorts by
    // dtDispensa, and a query has to order by the same COALESCE to use it.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1400_contracts_dispensa"),
        QStringLiteral(
            // What the contract search and the waiver list read of a contract: its residence,
            // its code in the older system and its commercial payment standing.
            "ALTER TABLE cntContrato ADD COLUMN idLogradouroReside INTEGER;"
            "ALTER TABLE cntContrato ADD COLUMN nnEnderecoReside VARCHAR(10);"
            "ALTER TABLE cntContrato ADD COLUMN dsComplementoReside VARCHAR(200);"
            "ALTER TABLE cntContrato ADD COLUMN idCliente INTEGER;"
            "ALTER TABLE cntContrato ADD COLUMN idStatusAdimplenciaComercial INTEGER;"
            "CREATE INDEX ixCntContrato_idCliente ON cntContrato (idCliente);"
            // The rest of the waiver.
            "ALTER TABLE audDispensa ADD COLUMN dtDispensa {{DATE}};"
            "ALTER TABLE audDispensa ADD COLUMN dtAdesao {{DATE}};"
            "ALTER TABLE audDispensa ADD COLUMN dsObservacao VARCHAR(200);"
            "ALTER TABLE audDispensa ADD COLUMN dsObservacaoAuditoria VARCHAR(200);"
            "ALTER TABLE audDispensa ADD COLUMN idUsuario INTEGER;"
            "ALTER TABLE audDispensa ADD COLUMN idUsuarioComissao INTEGER;"
            "ALTER TABLE audDispensa ADD COLUMN idFuncionarioComissao INTEGER;"
            "ALTER TABLE audDispensa ADD COLUMN flAutorizacaoEspecial SMALLINT NOT NULL DEFAULT 0;"
            "ALTER TABLE audDispensa ADD COLUMN dsObservacaoAutorizacaoEspecial VARCHAR(300);"
            "ALTER TABLE audDispensa ADD COLUMN idUsuarioAutorizacaoEspecial INTEGER;"
            "ALTER TABLE audDispensa ADD COLUMN idUsuarioAprovouNegou INTEGER;"
            // One open waiver per contract.
            "CREATE UNIQUE INDEX uxAudDispensa_Aberta ON audDispensa (idContrato) WHERE idStatusDispensa = 1;"
            // The list: open ones first, then by status, the latest conclusion (or request) first.
            "CREATE INDEX ixAudDispensa_Lista ON audDispensa (idStatusDispensa, (COALESCE(dtConcluida, dtDispensa)) "
            "DESC);"
            "CREATE INDEX ixAudDispensa_idMotivo ON audDispensa (idMotivo);"
            "CREATE INDEX ixAudDispensa_idUsuario ON audDispensa (idUsuario);"
            "CREATE TABLE audStatusDispensa ("
            " idStatusDispensa INTEGER PRIMARY KEY,"
            " nmStatusDispensa VARCHAR(50) NOT NULL);"
            "INSERT INTO audStatusDispensa (idStatusDispensa, nmStatusDispensa) VALUES (1, 'Aberta');"
            "INSERT INTO audStatusDispensa (idStatusDispensa, nmStatusDispensa) VALUES (2, 'Realizada');"
            "INSERT INTO audStatusDispensa (idStatusDispensa, nmStatusDispensa) VALUES (3, 'Negada');"
            "CREATE TABLE audFaturaDispensa ("
            " idFaturaDispensa {{ID}},"
            " idFatura INTEGER NOT NULL REFERENCES cntFatura (idFatura),"
            " idDispensa INTEGER NOT NULL REFERENCES audDispensa (idDispensa));"
            "CREATE UNIQUE INDEX uxAudFaturaDispensa ON audFaturaDispensa (idDispensa, idFatura);"
            "CREATE INDEX ixAudFaturaDispensa_idFatura ON audFaturaDispensa (idFatura);"
            "CREATE TABLE audArquivoDispensa ("
            " idArquivoDispensa {{ID}},"
            " idDispensa INTEGER NOT NULL REFERENCES audDispensa (idDispensa),"
            " nmArquivo VARCHAR(255) NOT NULL,"
            " dsTamanho VARCHAR(20));"
            "CREATE INDEX ixAudArquivoDispensa_idDispensa ON audArquivoDispensa (idDispensa);"
            // The reasons: kept by each installation, read here.
            "CREATE TABLE audMotivo ("
            " idMotivo {{ID}},"
            " nmMotivo VARCHAR(100) NOT NULL,"
            " flDesativado SMALLINT NOT NULL DEFAULT 0,"
            " dtInicioVigencia {{DATETIME}},"
            " dtFimVigencia {{DATETIME}},"
            " flComissiona SMALLINT NOT NULL DEFAULT 0,"
            " flAdiantamento SMALLINT NOT NULL DEFAULT 0,"
            " flApenasCPD SMALLINT NOT NULL DEFAULT 0,"
            " qtdParcelasAbertas INTEGER NOT NULL DEFAULT 0,"
            " flAlteraCarencia SMALLINT NOT NULL DEFAULT 0,"
            " flAtualizarFaturas SMALLINT NOT NULL DEFAULT 0,"
            " flDtBaixaDtAdesao SMALLINT NOT NULL DEFAULT 0)"),
    });
    // The contract search by the beginning of a social name: a range over the folded name
    // (PostgreSQL compares it byte by byte, as the search does).
    exq::db::Migrations::add({
        QStringLiteral("20261213_1402_contracts_busca_nome_social"),
        QString(),
        QStringLiteral("CREATE INDEX ixTbgPessoaFisica_NomeSocialDobrado ON tbgPessoaFisica "
                       "((fnFold(dsNomeSocial) COLLATE \"C\"))"),
        QStringLiteral("CREATE INDEX ixTbgPessoaFisica_NomeSocialDobrado ON tbgPessoaFisica (fnFold(dsNomeSocial))"),
    });
    // This call and the next name the same table, key and column, in that order; a change of the
    // searched column belongs in both.
    exq::db::FoldedSearch::declare(
        QStringLiteral("20261213_1401_contracts_dispensa_busca"),
        {{QStringLiteral("cntContrato"), QStringLiteral("idContrato"), QStringLiteral("cdContrato")}});
    exq::db::FoldedSearch::indexCharacters(
        QStringLiteral("20261215_2300_contracts_dispensa_letras"),
        {{QStringLiteral("cntContrato"), QStringLiteral("idContrato"), QStringLiteral("cdContrato")}});

    // A contract as the waiver list shows it: code, holder's name, branch and residence.
    exq::db::Views::add({QStringLiteral("vwContrato"),
                         QStringLiteral("SELECT C.idContrato, C.cdContrato, C.idPessoa, P.nmPessoa, C.idFilial,"
                                        " C.idStatus, C.dtAdesao, C.idLogradouroReside, C.nnEnderecoReside,"
                                        " C.dsComplementoReside, C.idCliente "
                                        "FROM cntContrato C LEFT JOIN tbgPessoa P ON P.idPessoa = C.idPessoa")});

    using exq::db::Procedure;
    using exq::db::ProcedureRegistry;
    // The functions are local to this file, so these names are the way in to them: a function can
    // be renamed freely, its registered name cannot without its callers.
    ProcedureRegistry::add({QStringLiteral("SPIaudDispensa"), spiDispensa});
    ProcedureRegistry::add({QStringLiteral("SPUaudDispensa"), spuDispensa});
    // The true makes the deletes one transaction, as for the invoice procedures that write a row
    // and its copy: if the last delete fails, the links and attachments come back.
    ProcedureRegistry::add({QStringLiteral("SPDaudDispensa"), spdDispensa, true});
    ProcedureRegistry::add({QStringLiteral("SPUaudDispensa_idStatus"), spuDispensaStatus});
    ProcedureRegistry::add({QStringLiteral("SPIaudFaturaDispensa"), spiFaturaDispensa});
    ProcedureRegistry::add({QStringLiteral("SPDaudFaturaDispensa"), spdFaturaDispensa});
    ProcedureRegistry::add({QStringLiteral("SPIaudArquivoDispensa"), spiArquivoDispensa});
    ProcedureRegistry::add({QStringLiteral("SPDaudArquivoDispensa"), spdArquivoDispensa});
    ProcedureRegistry::add({QStringLiteral("SPUaudAutorizacaoEspecialDispensa"), spuAutorizacaoEspecial});
    return true;
}();

} // namespace
