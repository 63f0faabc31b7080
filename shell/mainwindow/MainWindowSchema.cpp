// The procedures of the main window's after-login checks and dialogs: warning counters,
// extra-time requests and the CPF prompt. Their tables are the kernel's
// (core/schema/SharedTables.cpp); the contract event the CPF prompt notes goes through the
// contracts' procedure, by name.
#include "platform/db/Procedures.h"

namespace {

using exq::db::ProcedureCall;

// Stores the counters of one warning row.
void spuBloqueioAvisos(ProcedureCall& c)
{
    c.exec(QStringLiteral("UPDATE segUsuarioBloqueioAvisos SET qtVisto = :qtVisto, qtBloqueia = :qtBloqueia "
                          "WHERE idBloqueio = :idBloqueio"),
           {{":qtVisto", c.in(QStringLiteral("@qtVisto"))},
            {":qtBloqueia", c.in(QStringLiteral("@qtBloqueia"))},
            {":idBloqueio", c.in(QStringLiteral("@idBloqueio"))}});
    c.setRetorno(1);
}

// A new extra-time request, waiting for a manager (status 1).
void spiSolicitacaoHoraExtra(ProcedureCall& c)
{
    const QVariant id = c.scalar(
        QStringLiteral("INSERT INTO tbgSolicitacaoHoraExtra (tempoSolicitado, idUsuarioSolicita, idFilialSolicita, "
                       "dsJustificativa, idStatus, dtCadastro) "
                       "VALUES (:tempo, :idUsuario, :idFilial, :justificativa, 1, fnDataServidor()) "
                       "RETURNING idSolicitacao"),
        {{":tempo", c.in(QStringLiteral("@tempoSolicitado"))},
         {":idUsuario", c.in(QStringLiteral("@idUsuarioSolicita"))},
         {":idFilial", c.in(QStringLiteral("@idFilialSolicita"))},
         {":justificativa", c.in(QStringLiteral("@dsJustificativa"))}});
    c.out(QStringLiteral("@idSolicitacao"), id);
    c.setRetorno(1);
}

// The CPF of a natural person, and of the employee bound to that user when asked.
void spuPessoaFisicaCpf(ProcedureCall& c)
{
    const QVariant idPessoa = c.in(QStringLiteral("@idPessoa"));
    const QVariant cpf = c.in(QStringLiteral("@cdCPF"));
    if (c.exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = :cpf WHERE idPessoa = :idPessoa"),
               {{":cpf", cpf}, {":idPessoa", idPessoa}}) == 0)
        c.exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, cdCPF) VALUES (:idPessoa, :cpf)"),
               {{":cpf", cpf}, {":idPessoa", idPessoa}});
    if (exq::db::asBool(c.in(QStringLiteral("@flAtualizaFuncionario"), false)))
        c.exec(QStringLiteral("UPDATE dbFolha.folFuncionario SET cdCPF = :cpf WHERE idUsuario = :idPessoa"),
               {{":cpf", cpf}, {":idPessoa", idPessoa}});
    c.setRetorno(1);
}

const bool registeredMainWindowSchema = [] {
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUsegUsuarioBloqueioAvisos_Quantidades"), spuBloqueioAvisos});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPItbgSolicitacaoHoraExtra"), spiSolicitacaoHoraExtra});
    // Person and employee change together or not at all.
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUtbgPessoaFisica_cdCPF"), spuPessoaFisicaCpf, true});
    return true;
}();

} // namespace
