#pragma once

// The instalments of a sale as the database keeps them: read for the list, stored (invoice and
// link, with the history's line) in one transaction, their boletos generated after it, deleted
// with their boletos cancelled, and their payment form changed. No widgets, no session: the
// caller passes who works, and shows what these give back or throw.

#include "platform/db/Money.h"
#include "sales/CamposDaParcela.h"
#include "sales/ParcelaRecusada.h"
#include "sales/PlanoParcelasVenda.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace exq::db {
class Connection;
}

namespace exq::sales {

// Who stores or deletes: the user (the history's author), the login the invoices record and
// the session's branch (the boleto's issuing branch).
struct AutorDaParcela {
    int idUsuario = 0;
    QString nmLogin;
    int idFilialUsuario = 0;
};

// The history lines of these operations, followed by the sale's key.
inline const QString kHistoricoGeracao = QStringLiteral("GERAÇÃO DE PARCELA(S) NA VENDA: ");
inline const QString kHistoricoExclusao = QStringLiteral("EXCLUSÃO DE PARCELA(S) NA VENDA: ");
inline const QString kHistoricoFormaPagamento = QStringLiteral("ALTERAÇÃO DE FORMA DE PAGAMENTO PARCELA(S) NA VENDA: ");

// One line of the instalment list, in due-date order.
struct LinhaParcelaVenda : CamposDaParcela {
    int idFunFaturaVenda = 0;
    qint64 idVenda = 0;
    int idBoleto = 0;      // 0: no boleto
    int idBancoBoleto = 0; // 0: no boleto
    QString nnNossoNumero;
    QString BancoBoleto;
    bool TemBoleto() const { return idBoleto > 0; }
};

// The banks (ids, in order) whose boleto tables may hold a boleto of one of the sale's invoices:
// every bank that holds one, and a bank whose boleto of one was since deleted (its kept pair),
// which adds no line to a list read over them.
QList<int> BancosDosBoletosDaVenda(db::Connection& conexao, qint64 idVenda);
// The sale's instalments not deleted, by due date, each with its latest boleto: sought in the
// tables of `bancos` alone, or of the banks the sale's boletos are at. Without `bancos`, in one
// statement when the sale's boletos lie at the bank of the sale listed before, which that
// statement checks; `sql`, when given, takes the text that read the lines.
std::vector<LinhaParcelaVenda> LeParcelasDaVenda(db::Connection& conexao, qint64 idVenda, QString* sql = nullptr);
std::vector<LinhaParcelaVenda> LeParcelasDaVenda(db::Connection& conexao, qint64 idVenda, const QList<int>& bancos);
// Its SQL text over those banks (one parameter, :idVenda), as the diagnostics save it: none, no
// boleto join; one, each line's latest boleto by key from its table; more, ranked across them.
QString SqlParcelasDaVenda(const QList<int>& bancos);

// The payer and origin of a sale's boletos, as stored.
struct SacadoDaVenda {
    qint64 idVenda = 0;
    qint64 cdVenda = 0;
    QDate dtVenda;
    int idFilialVende = 0;
    int idLogradouro = 0;
    QString nnEndereco;
    QString nmSacado;
    bool flPessoaFisica = true;
    QString cdDocumento; // the CPF's or CNPJ's digits
};
std::optional<SacadoDaVenda> LeSacadoDaVenda(db::Connection& conexao, qint64 idVenda);

// The client's e-mail as registered; empty when none.
QString EmailDoCliente(db::Connection& conexao, qint64 idVenda);

// The key of the cash form of a down payment ("ESPÉCIE"); 0 when there is none.
int IdFormaEspecie(db::Connection& conexao);
// How many instalments the sale has (deleted ones aside).
int QtdParcelasDaVenda(db::Connection& conexao, qint64 idVenda);
// The sale's highest document number; 0 without one.
qint64 UltimoDocumentoDaVenda(db::Connection& conexao, qint64 idVenda);

// Stores one instalment: its invoice (type 7) with its audit copy and its link to the sale. The
// invoice's key; a refusal throws db::DbError and leaves nothing (inside a caller's transaction,
// once the caller rolls it back).
int InsereParcela(db::Connection& conexao, qint64 idVenda, const ParcelaDaVenda& parcela, const QString& nmLogin);

// Stores the instalments in order with the history's line for each one that is not the down
// payment, in one transaction: all or, on a throw, nothing. Their invoice keys, in order.
QList<int> LancaParcelas(db::Connection& conexao, qint64 idVenda, const QList<ParcelaDaVenda>& parcelas,
                         const AutorDaParcela& autor);

// What refuses a new instalment or plan at its write (ParcelaRecusada), as the screen also
// says it before its dialog.
inline const QString kMsgJaExistemParcelas = QStringLiteral("Já existe(m) parcela(s) lançada(s) para esta Ordem de "
                                                            "Serviço.\nFaça o lançamento manualmente.");
inline const QString kMsgVendaSemValor = QStringLiteral("Não há saldo a ser pago. O valor total é Zero!");
inline const QString kMsgSemSaldoVendaZero =
    QStringLiteral("Não há saldo a ser parcelado! O valor total da Venda é zero.");
inline const QString kMsgSemSaldoCoberto =
    QStringLiteral("Não há saldo a ser parcelado! A soma das parcelas já cobre o valor total da Venda.");
inline const QString kMsgTotalAlterado = QStringLiteral("O valor total da venda foi alterado por outro usuário.\n"
                                                        "Confira os componentes e gere as parcelas novamente.");

// The sale's total: the sum of its lines.
Money TotalDaVenda(db::Connection& conexao, qint64 idVenda);

// A plan as stored: its instalments in order with their invoice keys.
struct PlanoLancado {
    QList<ParcelaDaVenda> parcelas;
    QList<int> faturas;
};

// "Gerar Parcelas" after its dialog: in one transaction, the sale's row locked so that a second
// workstation waits, the sale is checked again (ParcelaRecusada: an instalment there already,
// kMsgJaExistemParcelas; a total of nothing, kMsgVendaSemValor; a total other than the
// request's, kMsgTotalAlterado), the highest document number read and the request laid out and
// stored with the history's lines. Its boletos are the caller's, after this returns.
PlanoLancado GeraParcelasDaVenda(db::Connection& conexao, qint64 idVenda, PedidoDeParcelasVenda pedido,
                                 const AutorDaParcela& autor);

// "Incluir Parcela" after its dialog: the instalment chosen and what the list showed when the
// dialog opened.
struct InclusaoNaVenda {
    Money vlSomaListada;  // the sum of the listed instalments
    QString cdReferencia; // the reference proposed from them
    QDate dtVencimento;
    Money vlParcela;
    int idFormaPagamento = 0;
    bool flGeraNumeroDocumento = false;
    bool flBoleto = false;
};
struct ParcelaIncluida {
    ParcelaDaVenda parcela;
    int idFatura = 0;
};
// Stores the instalment in one transaction under the sale's row lock: the instalments' sum and
// next reference are read again (another workstation's change since: kMsgParcelaAlterada), the
// value must fit the total less that sum (kMsgSemSaldoVendaZero, kMsgSemSaldoCoberto, or the
// balance left), and the document number continues the highest the sale holds then.
ParcelaIncluida IncluiParcelaNaVenda(db::Connection& conexao, qint64 idVenda, const InclusaoNaVenda& inclusao,
                                     const AutorDaParcela& autor);

// Where the boleto of a new instalment goes: a generation takes the bank of the user's own
// branch; an inclusion the approved sale account of the sale's branch, else the bank of the
// session's branch. Bank 7 is the cemetery generator of sales.
enum class RotaBoleto { Geracao, Inclusao };
inline constexpr int kBancoSantanderCemiterio = 7;
inline const QString kPrefixoBoletoAdm = QStringLiteral("BOLETO ADM");
inline const QString kPrefixoCemiterioVenda = QStringLiteral("BOLETO CEMITERIO SANTANDER 134");

// Generates the boleto of the stored instalment `idFatura` by the route; false with Erro set
// when nothing was generated. Call it outside any transaction: a generator may call the bank.
bool GeraBoletoDaParcela(db::Connection& conexao, RotaBoleto rota, const SacadoDaVenda& sacado, int idFatura,
                         const AutorDaParcela& autor, QString& Erro);

// An instalment whose boleto was not generated, and why.
struct FalhaDoBoleto {
    int idFatura = 0;
    QString Erro;
};
// The boletos of the instalments that take one (flBoleto) by the route, in order, `faturas`
// their stored keys as LancaParcelas gives them; each in its generator's own transaction, and
// where they go read once for them all. The instalments not generated, in order (empty: all
// were). Call it outside any transaction.
QList<FalhaDoBoleto> GeraBoletosDasParcelas(db::Connection& conexao, RotaBoleto rota, const SacadoDaVenda& sacado,
                                            const QList<ParcelaDaVenda>& parcelas, const QList<int>& faturas,
                                            const AutorDaParcela& autor);

// One instalment to delete, with its boleto (0: none).
struct ParcelaAExcluir {
    int idFatura = 0;
    int idBoleto = 0;
    int idBancoBoleto = 0;
};
// Deletes the instalments in the order given (the last first), each after its boleto's
// cancellation (queued, or the boleto deleted when the bank never saw it), with the history's
// line for each, in one transaction: a paid instalment or any error throws and leaves all.
void ExcluiParcelas(db::Connection& conexao, qint64 idVenda, const QList<ParcelaAExcluir>& parcelas,
                    const AutorDaParcela& autor);

// Gives the instalments (links' keys) the payment form and writes the history's line once, in
// one transaction; an instalment that is not there throws and leaves all.
void AlteraFormaPagamento(db::Connection& conexao, qint64 idVenda, const QList<int>& idFunFaturaVenda,
                          int idFormaPagamento, const AutorDaParcela& autor);

} // namespace exq::sales
