#pragma once

#include "bank_collection/BoletoArguments.h"
#include "bank_collection/BoletoGenerator.h"
#include "bank_collection/GenerationBatch.h"

#include <QList>
#include <QString>

namespace exq::db {
enum class Engine;
}

// Boletos reached by bank id: the generation dispatched to the bank's generator, the
// cancellation (a boleto the bank never saw is deleted, else a cancellation "02" is queued)
// and the print mark. The callers find a boleto's bank id and key in vwBoletoUnificado and
// vwUltimoBoletoUnificado.
namespace exq::boleto {

// Generates the invoice's boleto at the bank of idBanco, with the arguments' prefix ("BOLETO
// ADM") followed by the bank's word. False with Erro empty for an id the dispatch does not know.
// A boleto that the generator registers at the bank over the network (Itaú with PIX) is
// refused while the caller holds a transaction: call it after committing.
bool GerarBoletoUnificado(int idBanco, const BoletoArguments& arguments, QString& Erro);
// The same for one boleto of a batch: invoices of one payer generated one after another keep
// what the first read of the settings and the address (GenerationBatch.h).
bool GerarBoletoUnificado(int idBanco, const BoletoArguments& arguments, GenerationBatch& batch, QString& Erro);
// The boletos of several invoices of one payer at the bank of idBanco, as that one generates
// each: one result for each in the arguments' order, generated as one set where the bank allows
// (generateBoletos). Every result false with Erro empty for an id the dispatch does not know.
QList<GenerationResult> GerarBoletosUnificado(int idBanco, const QList<BoletoArguments>& arguments);

// Removes a boleto that never reached the bank, or queues its cancellation. True when
// something was deleted or queued; false when nothing applied or on an error, which it
// shows as "ERRO: " and the error's text.
bool CancelarBoletoUnificado(int idBanco, int idBoleto);

// The same for a caller that runs it inside a transaction of its own: true when something was
// deleted or queued, false when nothing applied; a failure shows nothing and throws (a
// db::DbError, or another std::exception), so that the caller can undo its transaction.
bool CancelarBoletoUnificadoOuLanca(int idBanco, int idBoleto);

// The same for several boletos of one bank in a few statements for them all, each treated as
// that one treats it: the cancellations queued in the order given, the boletos the bank never saw
// deleted with their waiting registrations. How many were deleted or queued; a failure throws.
int CancelarBoletosUnificadosOuLanca(int idBanco, const QList<int>& idBoletos);

// The boletos of the invoices whose key `faturas` selects (a SELECT of one column, its values
// bound by the caller) in the tables of these banks alone (an id without boleto tables is passed
// over; none: no row), each bank's read by its index on idFatura, with the columns the latest is
// picked by: idFatura, idBoleto, dtEmissao, nnNossoNumero, idBancoBoleto, BancoBoleto. A caller
// that ranks them in its own query (OrdemDoUltimoBoleto) lets the server join them as the rows
// they are, where a joined pick of the latest is taken for a row or two and rescanned for every
// invoice, and where vwUltimoBoletoUnificado joined to invoices is built whole (every boleto of
// every bank read and sorted).
QString SqlBoletosDasFaturas(const QString& faturas, const QList<int>& bancos);
// The order that puts an invoice's latest boleto first among rows of those columns under the
// alias U: the latest emission, an undated one last; on a tie the higher bank id, then key.
QString OrdemDoUltimoBoleto(const QString& U);
// A list's join of each invoice's latest boleto when the invoices' boletos all lie at one bank:
// that bank's row of the latest boleto of the caller's invoice key `fatura` (a column, such as
// "F.idFatura"), picked by key through the table's index on idFatura, aliased `U`; `colunas` gives
// idBoleto, nnNossoNumero, idBancoBoleto and BancoBoleto (0 and '' without a boleto). With one
// bank the pick needs no ranking across tables: each line reads its own few boletos and no more.
// Both empty for an id without boleto tables.
struct UltimoBoletoNoBanco {
    QString juncao;
    QString colunas;
};
UltimoBoletoNoBanco SqlUltimoBoletoNoBanco(int idBanco, const QString& fatura, const QString& U);
// The bank ids (one column, idBanco) whose boleto table holds a boleto of an invoice `faturas`
// selects, each table asked only whether it holds one: a sale's or an order's boletos lie at a
// bank or two, and a query over every bank's table costs its planning more than its rows. The
// text suits the engine it runs on.
QString SqlBancosDasFaturas(const QString& faturas, db::Engine engine);
// The bank ids (one column, idBanco, in id order) that may hold a boleto of an invoice `faturas`
// selects, read from the kept pairs of bank and invoice (kBancoDaFatura) alone: every bank that
// holds one, and a bank whose boleto of one was since deleted. A list of the invoices' latest
// boletos read over these banks reads the lines it would over the exact ones (a bank without a
// boleto of them adds none), and this statement names one small table where SqlBancosDasFaturas
// names every bank's, each of which PostgreSQL plans and opens.
QString SqlBancosPossiveisDasFaturas(const QString& faturas);

// A condition true when a bank other than `idBanco` may hold a boleto of an invoice whose key
// lies between the caller's expressions `mn` and `mx`, asked of the kept pairs of bank and invoice
// (kBancoDaFatura) by one seek for each other bank. False tells that the boletos of the invoices
// in that range, if any, all lie at `idBanco`; true may come of other invoices' boletos in the
// range, or of a boleto since deleted.
QString SqlOutroBancoNaFaixa(int idBanco, const QString& mn, const QString& mx);

// The single procedures; a database error passes to the caller.
void ExcluirBoletoArquivoRemessa(int idBanco, int idBoletoArquivoRemessa);
void ExcluirBoleto(int idBanco, int idBoleto);
void IncluirCancelamentoBoleto(int idBanco, int idBoleto);
void MarcarBoletoImpresso(int idBanco, int idBoleto);

} // namespace exq::boleto
