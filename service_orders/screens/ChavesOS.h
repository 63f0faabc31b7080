#pragma once

// Catalog rows the order screen tests by key. A deployment may number its rows otherwise, so
// each key is a deployment setting, seeded with the system's own number.
#include <QList>

namespace exq::service_orders {

// The order type of a body donation: it asks for the donation's justification (seeded 7).
int TipoOSDoacao();
// The type of the full credit: an accidental death's credit, halved for a defaulting contract
// or a waiver (seeded 6).
int TipoOSCreditoIntegral();
// The type a defaulting contract within its waiting period moves to (seeded 10).
int TipoOSInadimplente();
// The type a dependant under a waiver moves to (seeded 12).
int TipoOSDispensa();
// The waiver motives that halve the credit while the dependant's waiting period runs (seeded
// 27, 28 and 30), and the motive that gives the full credit past 30 days (seeded 37).
QList<int> MotivosDispensaReduzida();
QList<int> MotivosDispensaIntegral();

// Contract statuses (cntContrato.idStatus): 1 and 4 are in force; a contract in status 6 gives
// no credit; any other refuses the contract.
inline constexpr int kContratoAtivo = 1;
inline constexpr int kContratoAtivoRestrito = 4;
inline constexpr int kContratoSemCredito = 6;

} // namespace exq::service_orders
