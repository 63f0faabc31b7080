#pragma once

// How a settlement was paid, and the collection-history notes. Each procedure sets Retorno 1
// when it wrote its row and -1 when it refused (the reason in the output "Motivo").
namespace exq::contracts {

// One payment: @dtPagamento, @vlPagamento (Money, or reais as a floating-point number),
// @idUsuario (the author); out @idPagamento. A payment without a valid date, or below zero, is
// refused.
inline constexpr const char* kSPITbgPagamento = "SPITbgPagamento";
// One document of a payment: @idPagamento, @idFormaPagamento (idTipoPagamento of
// finTipoPagamento), @vlPagamento, @dsObservacoes (up to 150), @idBancoDeposito (funBanco; 0 or
// empty is none), @dtDeposito, @nmDepositante (60), @cdAUT (6), @cd4DigitosCartao (4); blank
// texts are stored as Null; out @idPagamentoDoc.
inline constexpr const char* kSPItbgPagamentoDoc3 = "SPItbgPagamentoDoc3";
// Links an invoice to the payment that pays it: @idFatura, @idPagamento.
inline constexpr const char* kSPITbgFaturaPagamento = "SPITbgFaturaPagamento";

// The kinds of payment document (idTipoPagamento, nmTipoPagamento, idFormaPagamentoAntiga,
// flExigeDadosDeposito, flExigeDadosCartao, flExibeNaTelaDeBaixa).
inline constexpr const char* kFinTipoPagamento = "finTipoPagamento";

// The collection-history notes of a contract, of a promissory-note redemption and of a service
// order (idHistoricoCobranca, the owner's key, dsHistoricoCobranca up to 250 characters,
// dtHistoricoCobranca, idUsuario). Their procedures take @dsHistoricoCobranca,
// @dtHistoricoCobranca, @idUsuario and the owner's key (@idContrato, @idResgatePromissoria,
// @idOS); out @idHistoricoCobranca. A note without its owner is refused.
inline constexpr const char* kComHistoricoCobranca = "comHistoricoCobranca";
inline constexpr const char* kFunHistoricoCobrancaResgate = "funHistoricoCobrancaResgate";
inline constexpr const char* kFunHistoricoCobrancaOS = "funHistoricoCobrancaOS";
inline constexpr const char* kSPIcomHistoricoCobranca = "SPIcomHistoricoCobranca";
inline constexpr const char* kSPIfunHistoricoCobrancaResgate = "SPIfunHistoricoCobrancaResgate";
inline constexpr const char* kSPIfunHistoricoCobrancaOS = "SPIfunHistoricoCobrancaOS";

} // namespace exq::contracts
