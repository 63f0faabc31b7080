#pragma once

#include <QString>
#include <vector>

// Direct debits: an invoice paid by direct debit has a registration at one of four banks and,
// per instruction sent to the bank, a movement in that bank's remittance queue ("0" include
// the debit, "1" cancel it). The program writes no inclusions; it only cancels them.
namespace exq::debito {

// What tells one debit bank from another: its tables, its procedures and whether a debit
// with no movement at all is deleted anyway (Caixa) or left alone.
struct BancoDebito {
    int idBanco;                // the bank key of vwUltimoDebitoUnificado: 1 Caixa ... 4 BB
    QString sigla;              // "caixa": caixaDebito, caixaDebitoArquivoRemessa
    bool apagaSemMovimento;     // true: a debit with nothing delivered nor pending is deleted
    QString arquivoDiagnostico; // the query's diagnosis file; empty: none

    QString tabelaDebito() const { return sigla + QStringLiteral("Debito"); }
    QString tabelaMovimento() const { return sigla + QStringLiteral("DebitoArquivoRemessa"); }
};

const std::vector<BancoDebito>& bancosDeDebito();
// The bank of a debit bank key; nullptr for a key that has none.
const BancoDebito* bancoDeDebito(int idBanco);

// Cancels the debit: while no inclusion reached the bank, the debit is deleted together with
// its waiting inclusions (one transaction); once one did, a cancellation "1" is queued unless
// the cancellations already match the delivered inclusions. True when it deleted or queued;
// false when there was nothing to do (the debit gone included) or an error, which it shows
// as "ERRO: " and the error's text.
bool CancelarDebito(const BancoDebito& banco, int idDebito);
// The same for a caller that runs it inside a transaction of its own: true when it deleted or
// queued, false when there was nothing to do; a failure shows nothing and throws (a
// db::DbError, or another std::exception), so that the caller can undo its transaction.
bool CancelarDebitoOuLanca(const BancoDebito& banco, int idDebito);

bool CancelarDebitoCaixa(int idDebito);
bool CancelarDebitoBradesco(int idDebito);
bool CancelarDebitoItau(int idDebito);
bool CancelarDebitoBB(int idDebito);

} // namespace exq::debito
