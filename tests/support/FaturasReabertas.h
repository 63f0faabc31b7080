#pragma once

// What a test does to a paid invoice as the program would: the database refuses to open one
// again (dtPago back to Null) unless a reversal was recorded for it first, and refuses to remove
// one at all. A fixture that puts its invoices back as they were before records a reversal for
// each paid invoice it reopens, as the reversal procedure does.
#include "platform/db/Connection.h"

#include <QString>

namespace exq::test {

// Records a reversal (cntEstorno) for each paid, live invoice `condicao` picks (a condition over
// cntFatura F), so that a statement of the test may then open it again.
inline void RegistraEstornos(db::Connection& c, const QString& condicao = QStringLiteral("1 = 1"),
                             const db::SqlParams& params = {})
{
    c.exec(QStringLiteral("INSERT INTO cntEstorno (dtEstorno, dsComentario, idFatura, nmLoginConectado, "
                          "dtPagoEstornado, vlPagoEstornado, vlDescontoEstornado, idPessoaBaixaEstornada, "
                          "idFilialBaixaEstornada) SELECT fnDataServidor(), 'Reaberta pelo teste', F.idFatura, "
                          "'teste', F.dtPago, F.vlPago, F.vlDesconto, F.idPessoaBaixa, F.idFilialBaixa "
                          "FROM cntFatura F WHERE F.dtPago IS NOT NULL AND F.flExcluida = 0 AND (%1)")
               .arg(condicao),
           params);
}

// Opens the paid invoices `condicao` picks again, each after its reversal, settlement fields
// emptied.
inline void ReabreFaturas(db::Connection& c, const QString& condicao = QStringLiteral("1 = 1"),
                          const db::SqlParams& params = {})
{
    RegistraEstornos(c, condicao, params);
    c.exec(QStringLiteral("UPDATE cntFatura SET dtPago = NULL, vlPago = NULL, idPessoaBaixa = NULL, "
                          "idFilialBaixa = NULL WHERE idFatura IN (SELECT F.idFatura FROM cntFatura F "
                          "WHERE F.dtPago IS NOT NULL AND F.flExcluida = 0 AND (%1))")
               .arg(condicao),
           params);
}

// Removes the invoices `condicao` picks, the paid ones opened again first.
inline void RemoveFaturas(db::Connection& c, const QString& condicao = QStringLiteral("1 = 1"),
                          const db::SqlParams& params = {})
{
    ReabreFaturas(c, condicao, params);
    c.exec(QStringLiteral("UPDATE cntFatura SET flExcluida = 1 WHERE idFatura IN (SELECT F.idFatura FROM "
                          "cntFatura F WHERE %1)")
               .arg(condicao),
           params);
}

} // namespace exq::test
