// The deaths of a span of days (the ceremonies coming up read the persons who died lately).
#include "platform/db/Schema.h"

namespace {

const bool registeredFalecimentosSchema = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_2240_core_pessoa_falecimento"),
        QStringLiteral("CREATE INDEX ixTbgPessoaFisica_Falecimento ON tbgPessoaFisica (dtFalecimento)"),
    });
    return true;
}();

} // namespace
