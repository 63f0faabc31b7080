#pragma once

// The answer to a request to delete a service order (funSolicitacao): its procedure and the
// texts the procedure and the screen share.
namespace exq::supervision {

// @idOS, @idSolicitacao, @idusuario, @nmLoginConectado, @flDeferido, @dsJustificativa. A grant
// deletes the order with every table registered to go with it (core/TabelasDaOS.h); either
// answer dates the request by the server's clock and moves it to answered. -1 and "Motivo" for
// a refusal without justification, a request already answered, and a grant while the order has
// a live instalment or a stock write-off.
inline constexpr const char* kSP_Deleta_OS = "SP_Deleta_OS";

// funStatusSolicitacao: waiting for its answer, answered.
inline constexpr int kSolicitacaoPendente = 1;
inline constexpr int kSolicitacaoAtendida = 2;
// The answer of a granted request.
inline constexpr const char* kOSRemovida = "OS REMOVIDA";
// The stock movement that writes items off for an order (estMovimento.idTipoMovimento).
inline constexpr int kMovimentoBaixaOS = 12;

inline constexpr const char* kSolicitacaoJaAtendida = "Esta solicitação já foi atendida!";
inline constexpr const char* kOSComParcelasOuBaixas =
    "A OS selecionada possui parcelas lançadas, ou Itens baixados do estoque!";
inline constexpr const char* kInformeMotivoIndeferimento = "Informe o motivo do indeferimento!";

} // namespace exq::supervision
