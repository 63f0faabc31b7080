#pragma once

// What the sale's procedures check before they write.
#include "platform/db/Procedures.h"

namespace exq::sales {

// The sale is recorded.
inline bool VendaExiste(exq::db::ProcedureCall& c, const QVariant& idVenda)
{
    return !exq::db::isNull(
        c.scalar(QStringLiteral("SELECT idVenda FROM funVenda WHERE idVenda = :v"), {{":v", idVenda}}));
}

} // namespace exq::sales
