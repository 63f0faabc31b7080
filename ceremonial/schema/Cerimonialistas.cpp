// The ceremonialists (cerCerimonialista): a natural person with a valid CPF in one ceremonial
// function (cerTipoFuncao, kept by the commissions), once per person and function. A
// ceremonialist who worked a ceremonial is not deleted: deactivating him keeps the history.
#include "core/services/TextServices.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "registries/Public.h"

#include <optional>

namespace {

using exq::db::ProcedureCall;

// Keeps two calls from both finding the person free in a function and then both writing.
// PostgreSQL holds the lock until the transaction ends, so it also covers the INSERT or UPDATE
// made after cerimonialistaDaChamada returns.
void travaCerimonialistas(ProcedureCall& c)
{
    if (c.db().engine() == exq::db::Engine::Postgres)
        c.exec(QStringLiteral("LOCK TABLE cerCerimonialista IN SHARE ROW EXCLUSIVE MODE"));
}

// Validates the fields that insert and update share and returns them ready to bind. An empty
// result means the call is already refused and the caller just returns. A filled one means the
// table lock was requested too, so the write should follow directly. The id is 0 for a new
// ceremonialist.
std::optional<exq::db::SqlParams> cerimonialistaDaChamada(ProcedureCall& c, int idCerimonialista)
{
    const int pessoa = c.in(QStringLiteral("@idPessoa"), QVariant()).toInt();
    const int funcao = c.in(QStringLiteral("@idTipoFuncao"), QVariant()).toInt();
    exq::db::Query fisica(c.db(), QStringLiteral("SELECT cdCPF FROM tbgPessoaFisica WHERE idPessoa = :p"),
                          {{QStringLiteral(":p"), pessoa}});
    // A row in tbgPessoaFisica is what proves a natural person; a person without one is refused.
    // The call to next() also moves to the row that the CPF is read from below.
    if (pessoa <= 0 || !fisica.next()) {
        exq::db::refuse(c, QStringLiteral("Selecione uma Pessoa!"));
        return std::nullopt;
    }
    // Runs on updates too, so even a change of the active flag alone needs a valid CPF on the
    // person.
    if (!exq::text::ValidaCPF(fisica.value(QStringLiteral("cdCPF")).toString())) {
        exq::db::refuse(c, QStringLiteral("ATENÇÃO! O número do CPF é inválido!"));
        return std::nullopt;
    }
    if (funcao <= 0 ||
        exq::db::isNull(c.scalar(QStringLiteral("SELECT idTipoFuncao FROM cerTipoFuncao WHERE idTipoFuncao = :f"),
                                 {{QStringLiteral(":f"), funcao}}))) {
        exq::db::refuse(c, QStringLiteral("Selecione a Função!"));
        return std::nullopt;
    }
    travaCerimonialistas(c);
    // Deactivated records count as duplicates, since flAtivo is not part of the condition.
    // Updating ceremonialist 4 leaves row 4 out, so saving him with the same person and function
    // passes.
    if (!exq::db::isNull(c.scalar(QStringLiteral("SELECT idCerimonialista FROM cerCerimonialista WHERE idPessoa = :p "
                                                 "AND idTipoFuncao = :f AND idCerimonialista <> :id"),
                                  {{QStringLiteral(":p"), pessoa},
                                   {QStringLiteral(":f"), funcao},
                                   {QStringLiteral(":id"), idCerimonialista}}))) {
        exq::db::refuse(c, QStringLiteral("Já existe um Cadastro para Pessoa Selecionada na Função Informada!"));
        return std::nullopt;
    }
    // A call that leaves @flAtivo out stores 1, on an update as well, so a caller that means to
    // keep someone deactivated has to send the flag.
    return exq::db::SqlParams{{QStringLiteral(":p"), pessoa},
                              {QStringLiteral(":f"), funcao},
                              {QStringLiteral(":ativo"), exq::db::asBool(c.in(QStringLiteral("@flAtivo"), 1)) ? 1 : 0}};
}

void spiCerimonialista(ProcedureCall& c)
{
    auto dados = cerimonialistaDaChamada(c, 0);
    if (!dados)
        return;
    c.out(QStringLiteral("@idCerimonialista"),
          c.scalar(QStringLiteral("INSERT INTO cerCerimonialista (idPessoa, idTipoFuncao, flAtivo) "
                                  "VALUES (:p, :f, :ativo) RETURNING idCerimonialista"),
                   *dados));
    c.setRetorno(1);
}

void spuCerimonialista(ProcedureCall& c)
{
    const int id = c.in(QStringLiteral("@idCerimonialista"), QVariant()).toInt();
    // Passing his own id keeps the duplicate check from finding the record being edited.
    auto dados = cerimonialistaDaChamada(c, id);
    if (!dados)
        return;
    // Added here because the shared set serves the INSERT too, which has no :id placeholder.
    dados->add(QStringLiteral(":id"), id);
    const int linhas = c.exec(QStringLiteral("UPDATE cerCerimonialista SET idPessoa = :p, idTipoFuncao = :f, "
                                             "flAtivo = :ativo WHERE idCerimonialista = :id"),
                              *dados);
    c.setRetorno(linhas > 0 ? 1 : -1);
}

void spdCerimonialista(ProcedureCall& c)
{
    const QVariant id = c.in(QStringLiteral("@idCerimonialista"), QVariant());
    // One link to any ceremonial is enough to refuse. The foreign key on the links would stop the
    // delete as well, but this check can tell the user to deactivate him instead.
    if (!exq::db::isNull(c.scalar(QStringLiteral("SELECT idCerimonialistaCerimonial FROM cerCerimonialistaCerimonial "
                                                 "WHERE idCerimonialista = :id LIMIT 1"),
                                  {{QStringLiteral(":id"), id}})))
        return exq::db::refuse(c, QStringLiteral("O Cerimonialista já participou de cerimoniais: marque-o como "
                                                 "Desativado em vez de excluí-lo."));
    const int linhas = c.exec(QStringLiteral("DELETE FROM cerCerimonialista WHERE idCerimonialista = :id"),
                              {{QStringLiteral(":id"), id}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

// Initialising this variable runs the lambda at program start, which is how the table and its
// procedures become known.
const bool registered = [] {
    // The unique index is on the pair, so one person may hold several records, each in a different
    // function. The tables of persons and of functions must exist before this one, as it
    // references both.
    exq::db::Migrations::add({
        QStringLiteral("20261216_1130_ceremonial_cerimonialista"),
        QStringLiteral("CREATE TABLE cerCerimonialista ("
                       " idCerimonialista {{ID}},"
                       " idPessoa INTEGER NOT NULL REFERENCES tbgPessoa (idPessoa),"
                       " idTipoFuncao INTEGER NOT NULL REFERENCES cerTipoFuncao (idTipoFuncao),"
                       " flAtivo SMALLINT NOT NULL DEFAULT 1);"
                       "CREATE UNIQUE INDEX uxCerCerimonialista ON cerCerimonialista (idPessoa, idTipoFuncao);"
                       "CREATE INDEX ixCerCerimonialista_funcao ON cerCerimonialista (idTipoFuncao)"),
    });
    // Declares that idPessoa in this table holds a person's key, for the registries that keep the
    // persons.
    exq::registries::RegistraColunaDePessoa(QStringLiteral("cerCerimonialista"), QStringLiteral("idPessoa"));
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIcerCerimonialista"), spiCerimonialista, true});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUcerCerimonialista"), spuCerimonialista, true});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPDcerCerimonialista"), spdCerimonialista});
    return true;
}();

} // namespace
