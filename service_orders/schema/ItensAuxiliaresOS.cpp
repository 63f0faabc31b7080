// The auxiliary items lent with an order (funItemAuxiliarOS): an item of the catalog
// (funItemAuxiliar, registries) and its quantity.
#include "core/TabelasDaOS.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "service_orders/Public.h"

namespace {

using exq::db::ProcedureCall;

// Refused (Retorno -1) when the order or the item does not exist.
void spiItemAuxiliarOS(ProcedureCall& c)
{
    const QVariant idOS = c.in(QStringLiteral("@idOS"));
    const QVariant idItem = c.in(QStringLiteral("@idItemAuxiliar"));
    // Both keys are checked in one query: each count is 0 or 1, so only a sum of 2 means that both
    // rows exist. An order that exists with an unknown item gives 1 + 0 = 1 and is refused; a null
    // key matches no row and is refused too.
    const bool existem = c.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM funOS WHERE idOS = :os) + "
                                                 "(SELECT COUNT(*) FROM funItemAuxiliar WHERE idItemAuxiliar = :item)"),
                                  {{":os", idOS}, {":item", idItem}})
                             .toInt() == 2;
    if (!existem) {
        c.setRetorno(-1);
        return;
    }
    // The quantity is stored as passed, null included, since the column has no constraint. No
    // unique key covers order and item, so lending the same item twice makes two rows, each with
    // its own key.
    const QVariant id = c.scalar(QStringLiteral("INSERT INTO funItemAuxiliarOS (idItemAuxiliar, idOS, qtdItem) "
                                                "VALUES (:item, :os, :qtd) RETURNING idItemAuxiliarOS"),
                                 {{":item", idItem}, {":os", idOS}, {":qtd", c.in(QStringLiteral("@qtdItem"))}});
    c.out(QStringLiteral("@idItemAuxiliarOS"), id);
    c.setRetorno(1);
}

// Retorno -1 when the row is no longer there.
void spdItemAuxiliarOS(ProcedureCall& c)
{
    // The delete goes by the row's own key, so it touches one row at most; repeating it finds 0
    // rows and answers -1.
    const int linhas = c.exec(QStringLiteral("DELETE FROM funItemAuxiliarOS WHERE idItemAuxiliarOS = :id"),
                              {{":id", c.in(QStringLiteral("@idItemAuxiliarOS"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

const bool registeredItensAuxiliaresOS = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1401_service_orders_itens_auxiliares"),
        QStringLiteral("CREATE TABLE funItemAuxiliarOS ("
                       " idItemAuxiliarOS {{ID}},"
                       " idItemAuxiliar INTEGER NOT NULL REFERENCES funItemAuxiliar (idItemAuxiliar),"
                       " idOS INTEGER NOT NULL REFERENCES funOS (idOS),"
                       " qtdItem INTEGER);"
                       "CREATE INDEX ixFunItemAuxiliarOS_OS ON funItemAuxiliarOS (idOS)"),
    });
    using namespace exq::service_orders;
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPIfunItemAuxiliarOS), spiItemAuxiliarOS});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPDfunItemAuxiliarOS), spdItemAuxiliarOS});
    // The foreign key to funOS has no cascade: where it is enforced, an order cannot be deleted
    // while rows here still name it.
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("funItemAuxiliarOS"));
    return true;
}();

} // namespace
