#pragma once

// How a benchmark clears the invoices it wrote. The database refuses to remove a paid invoice or
// to delete the last link of a live one (to its order, sale, agreement or redemption): each paid
// invoice first gets its reversal recorded and is opened again, as the reversal does, then every
// invoice is removed, and only then do its links and rows go.
#include "platform/db/Connection.h"

#include <QString>

namespace exq::bench {

// Clears what hangs on the invoices `faturas` picks (a SELECT of invoice keys, with its own
// parameters in `params`) and leaves them removed and unpaid: their rows may then be deleted.
// Opens again the paid invoices (not removed) that `faturas` picks, each after its reversal is
// recorded, as the reversal does: unpaid, without settlement, their amounts and dates kept.
inline void ReabreFaturas(db::Connection& c, const QString& faturas, const db::SqlParams& params = {})
{
    c.exec(QStringLiteral("INSERT INTO cntEstorno (dtEstorno, dsComentario, idFatura, dtPagoEstornado, "
                          "vlPagoEstornado) SELECT fnDataServidor(), 'Limpeza do benchmark', F.idFatura, F.dtPago, "
                          "F.vlPago FROM cntFatura F WHERE F.dtPago IS NOT NULL AND F.flExcluida = 0 "
                          "AND F.idFatura IN (%1)")
               .arg(faturas),
           params);
    c.exec(QStringLiteral("UPDATE cntFatura SET dtPago = NULL, vlPago = NULL, vlDesconto = NULL, idPessoaBaixa = NULL, "
                          "idFilialBaixa = NULL WHERE dtPago IS NOT NULL AND flExcluida = 0 AND idFatura IN (%1)")
               .arg(faturas),
           params);
}

inline void LiberaFaturas(db::Connection& c, const QString& faturas, const db::SqlParams& params = {})
{
    ReabreFaturas(c, faturas, params);
    c.exec(QStringLiteral("UPDATE cntFatura SET flExcluida = 1 WHERE flExcluida = 0 AND idFatura IN (%1)").arg(faturas),
           params);
    for (const char* tabela : {"funFaturaOS", "funFaturaVenda", "funFaturaAcordoOS", "funFaturaResgate", "cntEstorno"})
        c.exec(QStringLiteral("DELETE FROM %1 WHERE idFatura IN (%2)").arg(QLatin1String(tabela), faturas), params);
}

} // namespace exq::bench
