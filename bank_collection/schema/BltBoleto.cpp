// The boleto movements of an invoice as the generic table keeps them (bltBoleto): a boleto,
// its invoice and the movement code ("01" registration, "PX" registration with PIX, "02"
// cancellation). The redemption screen reads an invoice's registration from it.
#include "platform/db/Schema.h"

namespace {

const bool registeredBltBoleto = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_2241_bank_collection_blt_boleto"),
        QStringLiteral("CREATE TABLE bltBoleto ("
                       " idBoleto {{ID}},"
                       " idFatura INTEGER REFERENCES cntFatura (idFatura),"
                       " cdMovimento VARCHAR(2));"
                       "CREATE INDEX ixBltBoleto_fatura ON bltBoleto (idFatura, cdMovimento, idBoleto)"),
    });
    return true;
}();

} // namespace
