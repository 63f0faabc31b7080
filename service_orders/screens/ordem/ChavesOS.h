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

// The order type of a private order (seeded 5): no plan-only component goes on it.
int TipoOSParticular();

// The component chooser's rows (settings "OrdemServico/...", seeded with the numbers given):
// the component whose "Desconto" is a value of its own, with no ceiling (1405);
int ComponenteValor();
// the second component that costs half the first one, with half its discount (1751);
int ComponenteMeioValor();
// the lying-in-state components, one per order or sale (1751, 1756, 1761);
QList<int> ComponentesCorpoPresente();
// the ceremonial components with the special discount around the anniversary (1763, 1764, 1767);
QList<int> ComponentesCerimonialEspecial();
// the ceremonial component whose presence on the order grants that discount (2275);
int ComponenteCerimonialAniversario();
// the user group that may pass the discount ceiling (139).
int GrupoDescontoLivre();

// The save's rows: the kinships of a deceased dependant whose order is a claim when the
// contract is insured (seeded 10020 and 3), and the parameter that holds the death-date limits
// (cntParametro, seeded 9242).
QList<int> ParentescosSinistro();
int ParametroLimitesFalecimento();
// The cause of death an order of a body part stores (seeded 1).
int CausaMorteMembro();
// The after-service questionnaire (tbgScript) that "Pós-Serviço" runs and shows (seeded 1).
int ScriptPosServico();

// The kind of performed service whose executor is typed by name, never chosen (seeded 25).
int ServicoPrestadoSemExecutante();

// The instalments' payment methods (tbgFormaPagamento): cash, whose due date may fall at most
// ten days after the minimum (seeded 15), and the methods offered only to users holding the
// right of restricted methods (seeded 4, 21 and 6).
int FormaPagamentoAVista();
QList<int> FormasPagamentoRestritas();

// The payment methods of a debt agreement's instalments that its boleto limits hold (seeded 4,
// 13 and 14).
QList<int> FormasBoletoAcordo();

} // namespace exq::service_orders
