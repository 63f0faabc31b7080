#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Schema.h"
#include "service_orders/PremioServicoPrestado.h"

#include <QDateTime>
#include <QString>
#include <optional>

class QWidget;

// What other subsystems use of the service orders: the tables they read and the status codes.
// The order screen itself (TfrmCadOS) is reached by class name through the screen table;
// its public members are declared in service_orders/screens/ordem/ufrmCadOS.h for the screens of
// this module, and named here for the others:
//   ChaveID, QRY, MontaQry(PreencherCampos), SetVisible, PGC (page 0: the list), Secundaria.
//
// Other parts of the system name some operations of the screen's tabs (their controllers,
// service_orders/screens/Aba*.h) differently; they are the same operations:
//   CarregaTiposOS                 -> MontaTiposOS
//   CarregaSolicitante             -> RetornaSolicitante
//   CarregaMaeSolicitante          -> RetornaMaeSolicitante
//   PosicionaEnderecoSolicitante   -> RetornaEnderecoSolicitante
//   RetornaEnderecoVelorio(2)      -> PosicionaEnderecoVelorio(2)
//   RetornaLocalCorpo              -> PosicionaLocalCorpo
//   MontaComponenteOS              -> MontaComponentes
//   MontaUsoFuturo                 -> MontaCreditosFuturos
//   MontaCreditosUsoFuturo         -> MontaCreditosFuturos
//   VerificaFaturasSolicitante     -> VerificaFaturasAbertasSolicitante
//   AjustaTipoOS                   -> ConfiguraTipoOS

namespace exq::service_orders {

// The service order: one row per death (idOS key, cdOS its number, dtOS its date and time,
// idStatusOS, idPessoaSolicitante, idPessoaFalecida, idContrato, idFilialDestino,
// idFilialCadastro, ...).
inline constexpr const char* kFunOS = "funOS";
// Screen-only observations of an order (idObservacaoOS, idOS, idUsuario, idFilial,
// dsObservacao, dtObservacao).
inline constexpr const char* kFunObservacaoOS = "funObservacaoOS";
// @idOS, @idUsuario, @idFilial, @dsObservacao, @dtObservacao; out @idObservacaoOS.
inline constexpr const char* kSPIfunObservacaoOS = "SPIfunObservacaoOS";
// The detail observations that the order's printouts carry (idObsDetalhamento, idOS,
// dsObsDetalhamento, dtCadastroObs, idUsuarioCadastro): SPIfunObsDetalhamento (@idOS,
// @dsObsDetalhamento, @dtCadastroObs, @idUsuarioCadastro; out @idObsDetalhamento) and
// SPDfunObsDetalhamento (@idObsDetalhamento).
inline constexpr const char* kFunObsDetalhamento = "funObsDetalhamento";
inline constexpr const char* kSPIfunObsDetalhamento = "SPIfunObsDetalhamento";
inline constexpr const char* kSPDfunObsDetalhamento = "SPDfunObsDetalhamento";
// The auxiliary items lent with an order (idItemAuxiliarOS, idItemAuxiliar of funItemAuxiliar,
// idOS, qtdItem): SPIfunItemAuxiliarOS (@idItemAuxiliar, @idOS, @qtdItem; out @idItemAuxiliarOS)
// and SPDfunItemAuxiliarOS (@idItemAuxiliarOS).
inline constexpr const char* kFunItemAuxiliarOS = "funItemAuxiliarOS";
inline constexpr const char* kSPIfunItemAuxiliarOS = "SPIfunItemAuxiliarOS";
inline constexpr const char* kSPDfunItemAuxiliarOS = "SPDfunItemAuxiliarOS";
// The ceremony of an order (@idOS, @dtCerimonial, @idReligiaoCerimonial, @nmCelebranteCerimonial,
// @nmSolicitanteCerimonial, @cdTelSolicitaCerimonial, @nmCantorCerimonial, @nmViolinoCerimonial,
// @dsCerimonial, @nmUsuarioConectado, @idUsuarioConectado).
inline constexpr const char* kSPUfunOS_Cerimonial = "SPUfunOS_Cerimonial";
// The compliments, complaints and other remarks of an order (funInformacaoExtra: idInforExtra,
// idOS, idTipoInclusao, idTipoAssunto, nmCliente, dsInformacao, idUsuario, dtRegistro, vlNota,
// idFilial): the insert (out @idInforExtra) and the update take those columns as parameters,
// the delete @idInforExtra.
inline constexpr const char* kFunInformacaoExtra = "funInformacaoExtra";
inline constexpr const char* kSPIfunInformacaoExtra = "SPIfunInformacaoExtra";
inline constexpr const char* kSPUfunInformacaoExtra = "SPUfunInformacaoExtra";
inline constexpr const char* kSPDfunInformacaoExtra = "SPDfunInformacaoExtra";
// Each of these sets Retorno 1 when it wrote its row, -1 when it refused (no such order, row or
// reference).

// The event history of an order (idHistoricoOs, dtHistorico, dsHistorico, idOs, idPessoa = the
// user); only inserted. The order screen writes it with kSPIfunHistoricoOs2, the other screens
// with kSPIfunHistoricoOs (@idHistoricoOs out, @dtHistorico, @dsHistorico, @idOs, @idPessoa);
// both date the line by the server's clock.
inline constexpr const char* kFunHistoricoOS = "funHistoricoOS";
inline constexpr const char* kSPIfunHistoricoOs = "SPIfunHistoricoOs";
inline constexpr const char* kSPIfunHistoricoOs2 = "SPIfunHistoricoOs2";
// The order's instalments: links to cntFatura (idFaturaOS, idFatura, idOS, idFormaPagamento,
// nnDocumento).
inline constexpr const char* kFunFaturaOS = "funFaturaOS";
// The link of a new instalment: @idFatura (an invoice not removed, not linked yet), @idOS,
// @idFormaPagamento, @nnDocumento (digits, or Null); out @idFaturaOS and @idFatura.
inline constexpr const char* kSPIfunFaturaOS = "SPIfunFaturaOS";
// The payment method of one instalment: @idFaturaOS, @idFormaPagamento.
// Both set Retorno 1 when they wrote the row, -1 when they refused.
inline constexpr const char* kSPUfunFaturaOSFormaPagamento = "SPUfunFaturaOSFormaPagamento";

// The order's component lines (idComponenteOs, idOS, idComponente, qtComponente, vlComponente
// and vlDesconto in cents, vlComissao, idUsuarioComissiona, idUsuarioVenda, idFilialVenda,
// idServicoTaxaDoExequerio, flUnirComponente, idEmpresaParceira, idMovimento, vlRateio, the
// cost allowance's vlCusto and idUsuarioCusto, flComissao), the
// sub-components stored for a line (idSubComponenteOs, idComponenteOs, idSubComponente,
// qtSubComponenteOs, idMovimento) and the view of both with their stock movements
// (idOS, idComponenteOs, idSubComponenteOs (Null on a line's row), idComponente, idMovimento).
inline constexpr const char* kFunComponenteOS = "funComponenteOS";
// Per order (idOS): vlTotalComponente (the component lines), vlCredito, vlDesconto,
// vlCreditoTaxaDoExequorio, vlDescontoAcordo (the agreement in status 1, the latest when
// several), vlTotal (the first less the four others) and vlLancado (the invoices not deleted),
// all in centavos.
inline constexpr const char* kVwTotalLiquidoOS = "vwTotalLiquidoOS";
// The same rows, each table summed once grouped by order: for reading most orders at once on
// PostgreSQL, which runs the first view's per-order sub-queries row by row. Reading one order or
// a few, or anything on SQLite, the first view is faster.
inline constexpr const char* kVwTotalLiquidoOSAgrupado = "vwTotalLiquidoOSAgrupado";
// funOS keeps two sums in centavos, moved by triggers whenever the rows they count are written:
// vlSomaComponentes (the component lines, vlTotalComponente above) and vlSomaLancada (the
// invoices not deleted linked to the order, vlLancado). From them, the orders launched below
// their net total (vlLancado < vlTotal), of every type: idOS, cdOS, dtOS, idFilialCadastro,
// idFilialDestino, idTipoOS, vlTotal and vlLancado; a reader leaves out the deployment's donation
// type by a bound condition. A partial index of funOS by dtOS holds these orders (and those
// launched below their lines less their own credits): a window by dtOS reads only them.
inline constexpr const char* kVwLancamentoAbaixoOS = "vwLancamentoAbaixoOS";
// What each order is worth beside what was launched and paid for it, one row per order: idOS,
// cdOS, dtOS, idFilialCadastro, idFilialDestino, idTipoOS, vlOS (the component lines), VlLancado
// (the instalments not deleted, agreement ones included), vlCredito, vlCreditoTaxaDoExequorio,
// vlDesconto, vlDescontoAcordo (as in vwTotalLiquidoOS: not owed) and vlPago (what those
// instalments have paid), all in centavos.
inline constexpr const char* kVwOS_Valores = "vwOS_Valores";
// The discount of the agreement that counts for the order whose key `chaveDaOrdem` gives
// ("O.idOS"): the latest agreement in status 1, 0 without one. Every net total takes it away.
QString DescontoDoAcordoVigente(const QString& chaveDaOrdem);
// fnFormaPagamentoOS(idOS): the names of the payment methods of the order's instalments not
// deleted, each once, in name order, joined by ", "; Null without instalments.
inline constexpr const char* kFnFormaPagamentoOS = "fnFormaPagamentoOS";
// The same text as a correlated sub-select over the order whose key `chaveDaOrdem` gives ("O.idOS"),
// for a list of many orders: SQLite runs a function of a query statement by statement, row by row.
QString FormasDePagamentoDaOS(exq::db::Engine engine, const QString& chaveDaOrdem);
// Each commissioned user's share of an order, one row per order and user who is the commissioned
// user (idUsuarioComissiona) of one of its component lines: idOS, idUsuario, vlTotal (the order's
// live instalments as invoiced, in centavos), vlPercentual (the user's share, the shares of an
// order adding up to 1) and the share's two whole sums vlParteUsuario over vlBaseComissionada (the
// value in centavos of his lines over that of all lines with such a user; 1 over the number of
// users when those lines are worth nothing), for exact products.
inline constexpr const char* kVwFunPercentualComissao = "vwFunPercentualComissao";

// Debt agreements of an order (funAcordoOS: idAcordo, idOS, dtAcordo, dsAcordo, dsObservacao,
// idUsuario who registered it, idUsuarioExecutante or idFuncionarioExecutante with
// idFilialExecutante, idUsuarioGerente, idUsuarioGeare, idUsuarioSuperintendente, vlDesconto in
// centavos, idStatusAcordo of funStatusAcordo) and the order instalments each one holds
// (funFaturaAcordoOS: idFatura, idAcordo, dtVencimento, vlFaturaAcordo, dsJustificativa). An order
// has at most one agreement in status kStatusAcordoAtivo; while it has one, its debt is the
// agreement's.
inline constexpr const char* kFunAcordoOS = "funAcordoOS";
inline constexpr const char* kFunFaturaAcordoOS = "funFaturaAcordoOS";
inline constexpr const char* kFunStatusAcordo = "funStatusAcordo";
inline constexpr int kStatusAcordoAtivo = 1;
// The order's open instalments an agreement replaced (idAcordo, idFatura): excluded while the
// agreement stands.
inline constexpr const char* kFunFaturaSubstituidaAcordoOS = "funFaturaSubstituidaAcordoOS";
// A new agreement in status kStatusAcordoAtivo in place of the order's open instalments, which
// it excludes and records as replaced (@idOS, @dtAcordo, @dsAcordo, @dsObservacao, @idUsuario,
// @idFuncionarioExecutante, @idUsuarioGerente, @idUsuarioGeare, @idUsuarioSuperintendente,
// @idFilialExecutante, @vlDesconto in centavos, @nmLoginConectado; out @idAcordo); and one
// instalment of it, an invoice of its order in no agreement yet (@idFatura, @idAcordo,
// @dtVencimento, @vlFaturaAcordo, @dsJustificativa; out @idFaturaAcordo). Both set Retorno -1
// with the reason in "Motivo" when they refuse.
inline constexpr const char* kSPIfunAcordoOS2 = "SPIfunAcordoOS2";
inline constexpr const char* kSPIfunFaturaAcordoOS = "SPIfunFaturaAcordoOS";
// The deletion of an agreement, in one transaction (@idOS, @idAcordo, @idPessoa = the user,
// @nmLoginConectado): its invoices removed and their boletos cancelled, the invoices it replaced
// live again, the agreement and its links deleted, a line in the order's history. Retorno 1, or
// the step that failed with nothing written: -1 its invoices (one paid, or replaced by another
// agreement), -2 the agreement (not of that order), -3 the history line, -4 the replaced invoices.
// Runs on the program's connection (the boletos' cancellation uses it).
inline constexpr const char* kSssExcluiAcordoOS = "sssExcluiAcordoOS";
// Every invoice row of every order, those of its agreements included (idOS, idFatura, idAcordo,
// cdReferencia, dtVencimento, vlFatura, dtPago, vlPago, flExcluida, idFormaPagamento, idBoleto of
// the invoice's latest boleto, the applicant's idPessoaSolicitante, idLogradouroSolicitante and
// nnEnderecoSolicitante, idFilialDestino, idFilialCadastro, ...). Read by order through idOS.
inline constexpr const char* kVwFaturaComAcordoOS = "vwFaturaComAcordoOS";
// The largest discount of an agreement by the age of the order in whole years
// (idDescontoAcordoOS, qtdDiasMinimo, nnPeriodoDivida, prDesconto in hundredths of a percent),
// one row per period: SPIfunDescontoAcordoOS (@qtdDiasMinimo, @nnPeriodoDivida, @prDesconto; out
// @idDescontoAcordoOS), SPUfunDescontoAcordoOS (the same with @idDescontoAcordoOS) and
// SPDfunDescontoAcordoOS (@idDescontoAcordoOS) set Retorno -1 for days or a period below 0, a
// percentage outside 0 to 100 or a period another row holds.
inline constexpr const char* kFunDescontoAcordoOS = "funDescontoAcordoOS";
inline constexpr std::int64_t kPercentualMaximoDescontoAcordo = 10000; // 100 %, in hundredths
inline constexpr const char* kFunSubComponenteOs = "funSubComponenteOs";
inline constexpr const char* kVwComponenteOS = "vwComponenteOS";
// @idComponenteOS, @idSubComponente, @idMovimento, @qtSubComponenteOs; out @idSubComponenteOs.
inline constexpr const char* kSPIfunSubComponenteOs = "SPIfunSubComponenteOs";
// @idSubComponenteOs, @idSubComponente, @idComponenteOS, @idMovimento, @qtSubComponenteOS.
inline constexpr const char* kSPUfunSubComponenteOs = "SPUfunSubComponenteOs";
// @idSubComponenteOs. Each sets Retorno 1 when it wrote its row, -1 otherwise.
inline constexpr const char* kSPDfunSubComponenteOs = "SPDfunSubComponenteOs";

// The order's lines, written by the order screen and, for the allowance, by the commissions:
// SPIfunComponenteOs2 (@idComponente, @idOS, @qtComponente, @vlComponente, @vlDesconto,
// @idMovimento, @vlComissao, @idUsuarioComissiona, @vlRateio, @idServicoTaxaDoExequerio,
// @flUnirComponente, @idUsuarioVenda, @idFilialVenda, @idEmpresaParceira; out @idComponenteOs),
// SPDfunComponenteOs (@idComponenteOs; its sub-lines go with it), SPUfunComponenteOsUnir2
// (@idComponente = the first component, @flAtualizaValor, @idOS, @flUnir), SPUfunComponenteOSDesconto
// (@idComponenteOS, @vlDesconto) and SPUfunComponenteOSComissiona (@idComponenteOS, @vlComissiona,
// @idUsuarioComissiona, @idUsuarioVenda, @idFilialVenda, @vlCusto, @idUsuarioCusto; or only
// @idComponenteOS and the tick in @vlComissiona). Money in cents; each sets Retorno 1 or -1.
inline constexpr const char* kSPIfunComponenteOs2 = "SPIfunComponenteOs2";
inline constexpr const char* kSPDfunComponenteOs = "SPDfunComponenteOs";
inline constexpr const char* kSPUfunComponenteOsUnir2 = "SPUfunComponenteOsUnir2";
inline constexpr const char* kSPUfunComponenteOSDesconto = "SPUfunComponenteOSDesconto";
inline constexpr const char* kSPUfunComponenteOSComissiona = "SPUfunComponenteOSComissiona";

// The credits of future-use sales an order took (idRegistro, idVenda (one order per sale), idOS,
// vlCredito in cents, idUsuarioRegistro, dtRegistro): SPIfunVendaOSCreditoFuturo (@idVenda, @idOS,
// @vlCredito, @idUsuarioRegistro; out @idRegistro), SPDfunVendaOSCreditoFuturo (@idRegistro).
inline constexpr const char* kFunVendaOSCreditoFuturo = "funVendaOSCreditoFuturo";
inline constexpr const char* kSPIfunVendaOSCreditoFuturo = "SPIfunVendaOSCreditoFuturo";
inline constexpr const char* kSPDfunVendaOSCreditoFuturo = "SPDfunVendaOSCreditoFuturo";
// The order's discount (@idOs, @idUsuarioDesconto, @vlDesconto in cents, @nmUsuarioConectado) and
// plan-fee credit (@idOS, @vlCreditoTaxaDoExequorio in cents, @nmUsuarioConectado).
inline constexpr const char* kSPUfunOs_vlDesconto = "SPUfunOs_vlDesconto";
inline constexpr const char* kSPUfunOS_vlCreditoTaxaDoExequorio = "SPUfunOS_vlCreditoTaxaDoExequorio";

// The component chooser ("Escolha de Componente"): the order, sale and budget screens ask it
// for one catalog component with its quantity, discount, free value and seller. It writes
// nothing; the caller stores the line from what it gives back.
struct PedidoComponente {
    int idOS = 0; // <= 0: a sale (idVenda)
    int idVenda = 0;
    int idTipoOS = 0;
    QString idServicos{};             // the contract's plan services, comma-separated; may be empty
    bool flAlteracao = false;         // the line exists: only its discount changes
    bool flSegundoComponente = false; // the mandatory second component of idComponente
    bool flTerceirizada = false;      // an outsourced order: a partner company is chosen
    int idComponente = 0;             // alteration: the line's component; second mode: the first one
    int Quantidade = 0;               // <= 0: 1
    exq::Money vlCredito{};           // deducted from a package's commissionable value
    int idUsuarioCadastro = 0;        // the seller shown first
};
struct ComponenteEscolhido {
    int idComponente = 0;
    QString NomeComponente{};
    std::optional<int> idServico{};
    exq::Money vlComponente{};
    std::optional<exq::Money> vlAntigo{};
    bool flNotificaNAFE = false;
    bool flPossuiSegundoComponente = false;
    int Quantidade = 0;
    exq::Money Desconto{};     // for the whole line
    exq::Money ValorLivre{};   // unit value; 0 when not used
    int idUsuarioCadastro = 0; // the seller, 0 when none
    exq::Money vlComissao{};
    int idEmpresaParceira = 0;
};
// Shows the chooser modally over `parent`; nothing when it was cancelled.
std::optional<ComponenteEscolhido> EscolheComponente(const PedidoComponente& pedido, QWidget* parent = nullptr);

// "Localizar Ordem de Serviço" (TfrmLocalizaOS, also by class name through the screen table):
// the user finds an order, or a sale, by contract code, order or sale number, the applicant's
// CPF or CNPJ, the applicant's or the deceased's name (in sale mode both names search the
// client), and picks one row. The instalment-reversal, sale and agreement screens show it
// modally and read the chosen row; nothing when it was cancelled.
struct OSLocalizada {
    bool venda = false; // the row is a sale (idVenda, cdVenda, dtVenda; cdOS of its order)
    int idOS = 0;
    int cdOS = 0;
    QDateTime dtOS{};
    QString cdContrato{};
    QString nmSolicitante{}; // the client, for a sale
    QString nmFalecido{};
    QString cdCPF{}; // the applicant's or client's document, digits
    QString cdCNPJ{};
    qint64 idVenda = 0;
    QString cdVenda{};
    QDateTime dtVenda{};
};
// Opens the dialog in the order mode, or in the sale mode when `venda`; the user may switch.
std::optional<OSLocalizada> LocalizaOS(bool venda = false, QWidget* parent = nullptr);

// The reversal of the last paid instalment of an order or sale (cntEstorno: idEstorno, dtEstorno,
// dsComentario, idAutorizado, idFatura, nmLoginConectado and the settlement it undid:
// dtPagoEstornado, vlPagoEstornado, vlDescontoEstornado, idPessoaBaixaEstornada,
// idFilialBaixaEstornada). SPNcntEstorno (@dtEstorno, @dsComentario, @idAutorizado, @idFatura,
// @nmLoginConectado; out @idEstorno) refuses with -1 an invoice that is not there, removed or
// open, of no order or sale, with a later instalment of its order or sale paid, or a reason
// shorter than kMinimoMotivoEstorno characters; otherwise it records the reversal and opens the
// invoice again through SPUcntFatura, its lines unpaid, in one transaction, checked and written
// under the locks of TravaParcela (service_orders/PagamentoDaParcela.h).
inline constexpr const char* kCntEstorno = "cntEstorno";
inline constexpr const char* kSPNcntEstorno = "SPNcntEstorno";
inline constexpr int kMinimoMotivoEstorno = 20;

// The schema step `id` that keeps a live invoice (cntFatura, not removed) from losing its link
// row in `tabela` (a table with idFatura and the key `chave` that ties instalments to their
// order, sale or redemption): deleting its only link there is refused, with the concurrent-change
// message, until the invoice is removed. The paid invoices' own rules live beside the reversal.
db::Migration LigacaoDeFaturaViva(const QString& id, const QString& tabela, const QString& chave);

// idStatusOS of funOS.
inline constexpr int kOSAberta = 1;
inline constexpr int kOSExecutada = 2;
inline constexpr int kOSConcluida = 3;

// The invoice type of an order's instalments (cntFatura.idTipoFatura, finContaBancariaTipoFatura).
inline constexpr int kTipoFaturaOS = 4;

} // namespace exq::service_orders

// The order's rules that the budgets reuse: the contract's credits, defaults and waivers, the
// waiting-period arithmetic, the deployment's keys, the plan-fee credit of a component and the
// client lookup of a contract.
#include "service_orders/Carencia.h"
#include "service_orders/ComponentesDaOS.h"
#include "service_orders/RegrasContrato.h"
#include "service_orders/screens/dialogos/ufrmLocalizaCliente.h"
#include "service_orders/screens/ordem/ChavesOS.h"

// "Edição de Parcelas": one instalment asked of the user (the sale and agreement screens open
// it too).
#include "service_orders/screens/dialogos/ufrmEditaParcelas.h"

// The sale's sub-component and performed-service dialogs share the order's: the rules of the
// sub-component lists and their widgets, the performed-service dialog with its premiums, road
// distance and the daily-rate chooser.
#include "service_orders/Procedimento.h"
#include "service_orders/ServicosPrestadosDaOS.h"
#include "service_orders/SubComponentes.h"
#include "service_orders/screens/dialogos/ufrmEditaSubComponente.h"
#include "service_orders/screens/dialogos/ufrmEscolherServicoDiaria.h"
#include "service_orders/screens/dialogos/ufrmEscolherServicoPrestado.h"

// "Histórico de Faturas" (TfrmHistoricoFaturaAdm): the caller sets idFaturas (the invoice keys
// joined by ", ") and the label lblCodigo, and shows it modally; it only reads.
#include "service_orders/screens/baixas/ufrmHistoricoFaturaAdm.h"

// The payment links mailed or copied ("Envio E-mail", "Enviar E-mail - OS"): the sale and
// agreement screens open them too.
#include "service_orders/screens/dialogos/ufrmEnvioEmail.h"
