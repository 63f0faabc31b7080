// The coordinators of branches (tbgCoordenador: a natural person and whether the coordinator is
// active) and the coordinator of each branch (tbgFilial.idCoordenador). Each installation fills
// them; the subsystems only read them (the contingency monitor shows a coordinator his branches).
#include "platform/db/Schema.h"

namespace {

const bool registeredCoordenadores = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1410_core_coordenador"),
        QStringLiteral(
            "CREATE TABLE tbgCoordenador ("
            " idCoordenador {{ID}},"
            " idPessoaFisica INTEGER REFERENCES tbgPessoaFisica (idPessoa),"
            " flAtivo SMALLINT NOT NULL DEFAULT 1);"
            "CREATE INDEX ixTbgCoordenador_Pessoa ON tbgCoordenador (idPessoaFisica);"
            "ALTER TABLE tbgFilial ADD COLUMN idCoordenador INTEGER REFERENCES tbgCoordenador (idCoordenador);"
            "CREATE INDEX ixTbgFilial_Coordenador ON tbgFilial (idCoordenador)"),
    });
    return true;
}();

} // namespace
