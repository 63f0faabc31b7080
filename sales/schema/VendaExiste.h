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

// How many sub-components of a sold component (:linha) the stock has written off: such a
// component, and such a sub-component, can no longer be removed.
inline const QString kSqlSubComponentesBaixados =
    QStringLiteral("SELECT COUNT(*) FROM funSubComponenteVenda WHERE idComponenteVenda = :linha AND idMovimento > 0");

inline int SubComponentesBaixados(exq::db::ProcedureCall& c, const QVariant& idComponenteVenda)
{
    return c.scalar(kSqlSubComponentesBaixados, {{":linha", idComponenteVenda}}).toInt();
}

} // namespace exq::sales
