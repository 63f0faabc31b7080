// What the advisory lead lists read of the persons and of the group's advisory system: whether a
// person said they are retired (tbgPessoaFisica.flAposentado: 1 yes, 0 no, empty when never
// asked; apart from the profession's flag), the birth date indexed so that an age band reads a
// range of it, and the advisory system's registrations (comAssessoriaRarez, with their types),
// which that system fills and this program only reads.
#include "platform/db/Schema.h"

namespace {

const bool registeredAssessoriaPrevidenciaria = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261216_1430_core_pessoa_aposentado"),
        QStringLiteral("ALTER TABLE tbgPessoaFisica ADD COLUMN flAposentado SMALLINT;"
                       "CREATE INDEX ixTbgPessoaFisica_Nascimento ON tbgPessoaFisica (dtNascimento)"),
    });
    exq::db::Migrations::add({
        QStringLiteral("20261216_1431_core_assessoria_rarez"),
        QStringLiteral("CREATE TABLE comTipoAssessoriaRarez ("
                       " idTipoAssessoriaRarez {{ID}},"
                       " nmTipoAssessiaRarez VARCHAR(100));"
                       "CREATE TABLE comAssessoriaRarez ("
                       " idAssessoriaRarez {{ID}},"
                       " idUsuario INTEGER,"
                       " dtRegistro {{DATETIME}},"
                       " idTipoAssessoriaRarez INTEGER,"
                       " nmPessoa VARCHAR(200),"
                       " dtNascimento {{DATE}},"
                       " cdCPF VARCHAR(11),"
                       " cdTelefone VARCHAR(20),"
                       " idFilial INTEGER);"
                       "CREATE INDEX ixComAssessoriaRarez_Registro ON comAssessoriaRarez (dtRegistro)"),
    });
    return true;
}();

} // namespace
