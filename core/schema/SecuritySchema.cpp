// Security tables: users, groups, operations (rights), branch visibility and the record of
// each login; the procedures the login and the password change run on them.
#include "core/schema/SecuritySchema.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"

// Only builds the statement and runs nothing, so spuUsuarioFilial and a caller that groups its
// writes send the same SQL. idPessoa is the table's primary key, so the update touches one row at
// most, and none when the person has no user row. The column accepts Null, so a Null idFilial
// leaves the user without a branch.
exq::db::Connection::Statement exq::seguranca::GravacaoDaFilial(const QVariant& idPessoa, const QVariant& idFilial)
{
    return {QStringLiteral("UPDATE segUsuario SET idFilial = :idFilial WHERE idPessoa = :idPessoa"),
            {{":idFilial", idFilial}, {":idPessoa", idPessoa}}};
}

// Like GravacaoDaFilial, this returns the text and its parameters for the caller to run. RETURNING
// makes the insert give back a row, so whoever needs the key must run it as a statement that reads
// a value, as spiConexao does.
exq::db::Connection::Statement exq::seguranca::RegistroDaConexao(const QVariant& idPessoa, const QVariant& nmLogin,
                                                                 const QVariant& nmSistema, const QVariant& nnVersao)
{
    // The time comes from fnDataServidor() inside the SQL and not from a parameter, so a
    // workstation's own clock doesn't enter the record.
    return {QStringLiteral("INSERT INTO segConexao (idPessoa, nmLogin, nmSistema, nnVersao, dtConexao) "
                           "VALUES (:idPessoa, :nmLogin, :nmSistema, :nnVersao, fnDataServidor()) RETURNING idConexao"),
            {{":idPessoa", idPessoa}, {":nmLogin", nmLogin}, {":nmSistema", nmSistema}, {":nnVersao", nnVersao}}};
}

namespace {

using exq::db::ProcedureCall;

// The longest stored password form the procedure accepts: longer text would be cut and
// lock its user out, so it is refused instead.
constexpr int kMaxSenha = 100;

void spuUsuarioFilial(ProcedureCall& c)
{
    const exq::db::Connection::Statement escrita =
        exq::seguranca::GravacaoDaFilial(c.in(QStringLiteral("@idPessoa")), c.in(QStringLiteral("@idFilial")));
    const int rows = c.exec(escrita.sql, escrita.params);
    // Zero rows means that no user has this idPessoa. The update itself raises no error then, so
    // the row count is what tells the caller that nothing was stored.
    c.setRetorno(rows == 1 ? 1 : -1);
}

void spiConexao(ProcedureCall& c)
{
    const exq::db::Connection::Statement escrita =
        exq::seguranca::RegistroDaConexao(c.in(QStringLiteral("@idPessoa")), c.in(QStringLiteral("@nmLogin")),
                                          c.in(QStringLiteral("@nmSistema")), c.in(QStringLiteral("@nnVersao")));
    // One call both inserts the record and reads the key that RETURNING gives; running the
    // statement again to fetch the key would record a second login.
    c.out(QStringLiteral("@idConexao"), c.scalar(escrita.sql, escrita.params));
    c.setRetorno(1);
}

// Stores the password text exactly as it arrives in @dsSenha, so the caller must pass it already
// in its stored form. Retorno is 1 when the user's row was written and -1 otherwise; a refused
// text and an unknown user give the same -1.
void spuAlteracaoSenha(ProcedureCall& c)
{
    const QString senha = c.in(QStringLiteral("@dsSenha")).toString();
    // A Null parameter becomes an empty string through toString() and is refused here too. A text
    // of 100 characters passes and one of 101 doesn't. The return comes before any write, so the
    // old password and its expiry stay as they were.
    if (senha.isEmpty() || senha.size() > kMaxSenha) {
        c.setRetorno(-1);
        return;
    }
    // The password and its expiry date change in one UPDATE, so a new password can't be left with
    // the old date. The date is written as given, and a Null clears it.
    const int rows =
        c.exec(QStringLiteral("UPDATE segUsuario SET dsSenha = :dsSenha, dtVencimentoSenha = :dtVencimentoSenha "
                              "WHERE idPessoa = :idPessoa"),
               {{":dsSenha", senha},
                {":dtVencimentoSenha", c.in(QStringLiteral("@dtVencimentoSenha"))},
                {":idPessoa", c.in(QStringLiteral("@idPessoa"))}});
    c.setRetorno(rows == 1 ? 1 : -1);
}

// The initialiser runs while the program's static objects are built, and the constant exists only
// to trigger it. The order between source files isn't fixed at that point, so nothing here may
// count on another file's registrations being there already. Inside the migration the order
// matters: segUsuario and segGrupo come before the tables that reference them.
const bool registeredSecuritySchema = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_1400_core_security"),
        QStringLiteral("CREATE TABLE segUsuario ("
                       " idPessoa INTEGER PRIMARY KEY REFERENCES tbgPessoa (idPessoa),"
                       " nmLogin VARCHAR(60) NOT NULL UNIQUE,"
                       " dsSenha VARCHAR(200),"
                       " dtInativo {{DATETIME}},"
                       " dtVencimentoSenha {{DATETIME}},"
                       " idFilial INTEGER REFERENCES tbgFilial (idFilial),"
                       " idDepartamento INTEGER,"
                       " flBurlaLimiteHorarioExpediente SMALLINT NOT NULL DEFAULT 0,"
                       " dtUltimoAcesso {{DATETIME}},"
                       " dtTentativaLogin {{DATETIME}});"
                       // flTodasOperacoes: the group receives every operation there is, also those
                       // added later (the administrators' group of a new database).
                       "CREATE TABLE segGrupo ("
                       " idGrupo {{ID}},"
                       " nmGrupo VARCHAR(60) NOT NULL,"
                       " flExclusao SMALLINT NOT NULL DEFAULT 0,"
                       " flTodasOperacoes SMALLINT NOT NULL DEFAULT 0);"
                       "CREATE TABLE segUsuarioGrupo ("
                       " idPessoa INTEGER NOT NULL REFERENCES segUsuario (idPessoa),"
                       " idGrupo INTEGER NOT NULL REFERENCES segGrupo (idGrupo),"
                       " PRIMARY KEY (idPessoa, idGrupo));"
                       "CREATE TABLE segOperacao ("
                       " idOperacao {{ID}},"
                       " cdOperacao BIGINT NOT NULL UNIQUE,"
                       " dsOperacao VARCHAR(120));"
                       "CREATE TABLE segOperacaoGrupo ("
                       " idGrupo INTEGER NOT NULL REFERENCES segGrupo (idGrupo),"
                       " idOperacao INTEGER NOT NULL REFERENCES segOperacao (idOperacao),"
                       " PRIMARY KEY (idGrupo, idOperacao));"
                       "CREATE TABLE segVisibilidadeFilial ("
                       " idUsuario INTEGER NOT NULL REFERENCES segUsuario (idPessoa),"
                       " idFilial INTEGER NOT NULL REFERENCES tbgFilial (idFilial),"
                       " PRIMARY KEY (idUsuario, idFilial));"
                       "CREATE TABLE segConexao ("
                       " idConexao {{ID}},"
                       " idPessoa INTEGER NOT NULL,"
                       " nmLogin VARCHAR(60),"
                       " nmSistema VARCHAR(60),"
                       " nnVersao VARCHAR(20),"
                       " dtConexao {{DATETIME}} NOT NULL);"
                       "CREATE INDEX ixSegConexaoPessoa ON segConexao (idPessoa)"),
    });

    // Users deactivated for their holidays, with the holiday that brings them back.
    exq::db::Views::add({QStringLiteral("vwUsuarioDesativadoFerias"),
                         QStringLiteral("SELECT U.idPessoa, U.nmLogin, FE.idFerias, FE.dtFimFerias, FE.flInativo "
                                        "FROM segUsuario U "
                                        "JOIN dbFolha.folFuncionario FU ON FU.idUsuario = U.idPessoa "
                                        "JOIN dbFolha.folFerias FE ON FE.idFuncionario = FU.idFuncionario "
                                        "WHERE U.dtInativo IS NOT NULL")});

    // Callers reach the handlers by these names, so a changed string must change in the callers as
    // well.
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUsegUsuario_idFilial"), spuUsuarioFilial});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIsegConexao"), spiConexao});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUsegUsuarioAlteracaoSenha"), spuAlteracaoSenha});
    return true;
}();

} // namespace
