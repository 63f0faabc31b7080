// Read by the service orders from the group's other systems and the persons: the loans of
// material to a person (cnvLocacao, by the stock movement that lent the item) and whether a
// natural person is insured by the group's life cover.
#include "platform/db/Schema.h"

namespace {

const bool registeredLocacaoESegurado = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_0816_core_locacao_segurado"),
        QStringLiteral("ALTER TABLE tbgPessoaFisica ADD COLUMN flAsseguradoG36 SMALLINT NOT NULL DEFAULT 0;"
                       "CREATE TABLE cnvLocacao ("
                       " idLocacao {{ID}},"
                       " cdLocacao INTEGER,"
                       " idMovimento INTEGER REFERENCES estMovimento (idMovimento),"
                       " idPessoaUtiliza INTEGER,"
                       " dtValidade {{DATE}},"
                       " dtDevolucao {{DATE}});"
                       "CREATE INDEX ixCnvLocacao_pessoa ON cnvLocacao (idPessoaUtiliza, cdLocacao)"),
    });
    return true;
}();

} // namespace
