#pragma once

// The writes of an order's instalments apart from screens: a payment plan launched, one
// instalment added, a run of instalments deleted from the end. Each takes the order for its
// transaction (the order's row locked on PostgreSQL; SQLite's writer lock, taken when the
// transaction begins, already queues them) and looks again, inside it, at what the screen read
// before its dialog: two workstations on one order wait for each other, and the second sees the
// first's instalments. The boletos of the new instalments are generated after the commit, since
// a generator may call the bank over the network.

#include "bank_collection/Public.h"
#include "contracts/Public.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Money.h"
#include "service_orders/BoletosDasParcelas.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace exq::service_orders {

// What the order held when the write looked again made it refuse: the text is the user's
// message as it stands. Nothing was written.
class ParcelasRecusadas : public db::DbError {
public:
    using db::DbError::DbError;
};

// The message of an instalment another user settled, removed or put in an agreement while the
// list was on screen.
inline const QString kParcelaAlteradaPorOutro =
    QStringLiteral("A parcela foi alterada por outro usuário; a lista foi atualizada.");

// An instalment as written: its invoice, its reference and whether its payment form takes a
// boleto (the form's name holds "BOLETO").
struct ParcelaDaOSGravada {
    int idFatura = 0;
    QString cdReferencia;
    bool boleto = false;
};

// Stores one instalment of the order, inside the caller's transaction when there is one: the
// invoice (type `idTipoFatura`) with its copy, as SPIcntFatura writes them, and its link with the
// payment form and document number (empty: none), as SPIfunFaturaOS writes it; PostgreSQL takes
// the three in one statement. The invoice's key; a refusal throws db::DbError and writes nothing.
int InsereParcelaDaOS(db::Connection& conexao, int idOS, const QString& cdReferencia, const QString& nnDocumento,
                      int idFormaPagamento, int idTipoFatura, Money vlFatura, const QDate& dtVencimento,
                      const QString& nmLogin);

// The order's net total as stored, as its tab shows it: the lines less the order's credits and
// discount (no agreement's discount); nothing for a donation.
Money TotalDaOSGravado(db::Connection& conexao, int idOS);

// The order's total changed at another workstation since the tab showed it.
inline const QString kMsgTotalDaOSAlterado = QStringLiteral("O valor total da OS foi alterado por outro usuário.\n"
                                                            "Confira os componentes e gere as parcelas novamente.");

// A line of the order's history written with its instalments: its text and author (the user's
// key), as SPIfunHistoricoOs2 takes them.
struct HistoricoDaOS {
    QString descricao;
    QVariant idPessoa;
};

// Launches the plan's instalments in order, all or none, on an open order that has no
// instalment: ParcelasRecusadas when the order is not open or has one (another workstation's
// plan), or when its net total as stored (vwTotalLiquidoOS, less no agreement's discount; nothing
// for a donation) is no longer `vlTotalExibido`, the one the plan was laid out against
// (kMsgTotalDaOSAlterado); any other failure as db::DbError. With `historico`, the order's
// history gets that line for each instalment, in the same transaction. Every invoice, its copy,
// its link and its history line go in one statement on PostgreSQL (a few on SQLite), whatever
// the number of instalments: from a distant desk the launch costs the same few round trips.
QList<ParcelaDaOSGravada> LancaPlanoDaOS(db::Connection& conexao, int idOS, Money vlTotalExibido,
                                         const QList<contracts::TParcela>& parcelas, const QString& nmLogin,
                                         const std::optional<HistoricoDaOS>& historico = std::nullopt);

// The refusal of one more boleto instalment of `vlFatura` on an order that has `boletos` of them
// (at most the maximum count; from the second on, at least the minimum value); empty when the
// limits allow it.
QString RecusaDosLimitesDeBoleto(const contracts::LimitesDeBoleto& limites, int boletos, Money vlFatura);

// One instalment to add, as the dialog gave it.
struct ParcelaAIncluirNaOS {
    int idOS = 0;
    QString cdOS;             // the first document number is the order number followed by "001"
    bool flAssociado = false; // chooses the boleto limits
    Money vlTotal;            // the order's total, which the instalments may not pass
    QDate dtVencimento;
    Money vlFatura;
    int idFormaPagamento = 0;
    QString nmFormaPagamento;
    bool flGeraNumeroDocumento = false;
};

// Adds the instalment to an open order, its reference after the largest one stored and its
// document number (when its form numbers them) after the order's largest, both read under the
// lock: ParcelasRecusadas when the order is not open, when its net total as stored is no longer
// `vlTotal` (kMsgTotalDaOSAlterado, as LancaPlanoDaOS), when the instalments stored leave no
// balance or less than the value, or when a boleto passes the limits (at most the maximum
// count; from the second on, at least the minimum value). With `historico`, the order's history
// gets that line in the same transaction (on PostgreSQL in the link's own statement).
ParcelaDaOSGravada IncluiParcelaNaOS(db::Connection& conexao, const ParcelaAIncluirNaOS& parcela,
                                     const QString& nmLogin,
                                     const std::optional<HistoricoDaOS>& historico = std::nullopt);

// Deletes the order's instalments `faturas` (invoice keys, the last first), which must still be
// the last ones of its list, unpaid and out of any agreement; each invoice's latest boleto is
// cancelled first (deleted when the bank never saw it, else its cancellation queued). All or
// none: ParcelasRecusadas when one of those no longer holds or the order is not open. The boleto
// cancellation runs on the session's connection: with boletos, `conexao` must be it.
void ExcluiParcelasDaOS(db::Connection& conexao, int idOS, const QList<int>& faturas, const QString& nmLogin);

// Gives the instalments (links' keys, in the order given) the payment form, all or none, in any
// status of the order: ParcelasRecusadas when one was settled or removed meanwhile. The form
// changes neither invoices nor boletos.
void AlteraFormaPagamentoDasParcelasOS(db::Connection& conexao, int idOS, const QList<int>& idFaturaOS,
                                       int idFormaPagamento);

using FalhaBoletoDaOS = FalhaDeBoleto;

// Generates the boletos of the written instalments whose form takes one (GeraBoletosPelaFilial,
// with the route read beforehand when there is one).
QList<FalhaBoletoDaOS> GeraBoletosDasParcelasOS(db::Connection& conexao, const QList<ParcelaDaOSGravada>& parcelas,
                                                int idFilialDestino, boleto::BoletoArguments pagador,
                                                const std::optional<RotaDeBoletos>& rota = std::nullopt);

} // namespace exq::service_orders
