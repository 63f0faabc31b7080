// The components of a sale (funComponenteVenda): one row per line. The component chooser counts
// them when it works for a sale; the sale screens add their own columns as they come.
#include "platform/db/Schema.h"

namespace {

const bool registered = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_0821_sales_componentes_venda"),
        QStringLiteral("CREATE TABLE funComponenteVenda ("
                       " idComponenteVenda {{ID}},"
                       " idVenda INTEGER NOT NULL,"
                       " idComponente INTEGER NOT NULL REFERENCES funComponente (idComponente));"
                       "CREATE INDEX ixFunComponenteVenda_venda ON funComponenteVenda (idVenda, idComponente)"),
    });
    return true;
}();

} // namespace
