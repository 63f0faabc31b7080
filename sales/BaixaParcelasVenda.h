#pragma once

// The counter settlement of a sale's instalments ("Recibo de Parcelas da Venda"): the sales it
// finds, the instalments it lists, the order in which ticked ones may be settled, the settlement
// of one instalment in its own transaction, and the receipt's query. No widgets, no session:
// the caller passes who settles.

#include "platform/db/Money.h"
#include "sales/ListaVendas.h"
#include "sales/ParcelasVenda.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace exq::db {
class Connection;
}

namespace exq::sales {

// The items of the screen's "Localizar por", in their order.
enum class LocalizaBaixaPor { CodigoVenda = 0, Cliente = 1, DataVenda = 2 };

// The sales rows listed (at most TQueryLista's cap, newest first): idVenda, cdVenda, dtVenda,
// idUsuarioVende, idFilialVende, dsObservacao, idPessoa, cdOS, vlTotalVenda (cents: the sum of
// quantity times value of the components of the rows listed), atendente, cliente,
// formaPagamento. An empty text lists the newest sales; `contagem` counts every match.
inline constexpr int kVendasDaBaixa = 1000;
ListaVendasMontada MontaVendasDaBaixa(db::Connection& conexao, LocalizaBaixaPor por, const QString& texto);

// One instalment line of the list.
struct ParcelaDaBaixa {
    int idFatura = 0;
    QString cdReferencia;
    QDate dtVencimento;
    Money vlFatura;
    QDate dtPago; // invalid: open
    std::optional<Money> vlPago;
    QString nmFormaPagamento;
    bool Paga() const { return dtPago.isValid(); }
    // Overdue: due before `hoje` (the server's day) and open.
    bool Vencida(const QDate& hoje) const { return !Paga() && dtVencimento < hoje; }
};

// The sale's instalments not deleted, by due date; only the open ones when asked.
std::vector<ParcelaDaBaixa> LeParcelasDaBaixa(db::Connection& conexao, qint64 idVenda, bool somenteAbertas);

// The ticked lines may be settled when they are the first lines of the list without a gap: no
// ticked line follows an unticked one.
inline const QString kMsgAnterioresAbertas =
    QStringLiteral("Não é possível registrar o pagamento porque existem faturas anteriores em aberto!");
bool MarcadasSemSalto(const QList<bool>& marcadas);

// Settles one open instalment of the sale with its whole value, dated `agora`, in one
// transaction: the invoice, then its older generic boleto marked for cancellation when its
// payment form is `formaBoletoGenerico`, then its latest boleto of the bank tables cancelled.
// Checked and written under the sale's row lock. False (nothing written) when it was paid
// already; an instalment no longer live in the sale throws ParcelaRecusada with
// kMsgParcelaAlterada, an older instalment of the sale open (reversed or added since the list was
// read) with kMsgAnterioresAbertas; any failure throws db::DbError (or another
// std::exception) and leaves nothing of it.
bool BaixaParcela(db::Connection& conexao, qint64 idVenda, int idFatura, const QDateTime& agora,
                  const AutorDaParcela& autor, int formaBoletoGenerico);

// "ReciboDePagamentoVenda" (dataset "frxRecibo"): :idFaturas (a list of invoice keys) and
// :nmAtendente; by due date.
QString SqlReciboDaBaixa();
inline constexpr const char* kModeloReciboBaixa = "ReciboDePagamentoVenda.fr3";

} // namespace exq::sales
