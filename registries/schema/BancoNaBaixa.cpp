// The banks offered for deposits and PIX among the documents of a settlement: every registered
// bank until the administrator hides one.
#include "platform/db/Schema.h"

namespace {

const bool registeredBancoNaBaixa = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1702_registries_banco_na_baixa"),
        QStringLiteral("ALTER TABLE funBanco ADD COLUMN flExibeNaTelaDeBaixa SMALLINT NOT NULL DEFAULT 1"),
    });
    return true;
}();

} // namespace
