// The birth date of a natural person, asked by the service order when a plan member's rule by
// age needs it. A person that is not a natural person is refused (Retorno -1).
#include "platform/db/Procedures.h"

namespace {

using exq::db::ProcedureCall;

void spuNascimento(ProcedureCall& c)
{
    const int linhas =
        c.exec(QStringLiteral("UPDATE tbgPessoaFisica SET dtNascimento = :dtNascimento WHERE idPessoa = :id"),
               {{":dtNascimento", c.in(QStringLiteral("@dtNascimento"))}, {":id", c.in(QStringLiteral("@idPessoa"))}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

const bool registeredNascimentoPessoa = [] {
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUtbgPessoaFisica_dtNascimento"), spuNascimento});
    return true;
}();

} // namespace
