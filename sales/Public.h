#pragma once

// What other subsystems use of sales.

namespace exq::sales {

// The components of a sale (idComponenteVenda, idVenda, idComponente, qtComponente, vlComponente
// and vlDesconto in cents, vlComissao, idUsuarioComissiona, vlCusto, idUsuarioCusto,
// idUsuarioVenda, idFilialVenda). A line is worth qtComponente * vlComponente - vlDesconto.
inline constexpr const char* kFunComponenteVenda = "funComponenteVenda";

// The sales (idVenda bigint, cdVenda the number shown, dtVenda, idOS, idUsuarioVende = the
// attendant, idFilialVende, dsObservacao, idPessoa = the client, idLogradouroReside,
// nnEnderecoReside, dsComplementoReside, idContrato, flVendaUsoFuturo, idRepresentante,
// idFormaPagamento, vlTotalVenda in cents = the sum of its lines, qtParcelas) and their
// instalments (idFunFaturaVenda, idVenda, idFatura of cntFatura, idFormaPagamento, nnDocumento
// bigint).
inline constexpr const char* kFunVenda = "funVenda";
inline constexpr const char* kFunFaturaVenda = "funFaturaVenda";
// What each sale is worth beside what its instalments launched and paid, one row per sale:
// idVenda, cdVenda, dtVenda, idFilialVende, idOS (the order it belongs to, if any), vlVenda
// (vlTotalVenda), VlLancado (the instalments not deleted) and vlPago (what those have paid),
// all in centavos.
inline constexpr const char* kVwFunVenda_Valores = "vwfunVenda_Valores";
// Each commissioned user's share of a sale, one row per sale and user who is the commissioned user
// (idUsuarioComissiona) of one of its lines: idVenda, idUsuario, vlTotal (the sale's live
// instalments as invoiced, in centavos), vlPercentual (the user's share, the shares of a sale
// adding up to 1) and the share's two whole sums vlParteUsuario over vlBaseComissionada (the value
// in centavos of his lines over that of all lines with such a user; 1 over the number of users
// when those lines are worth nothing), for exact products.
inline constexpr const char* kVwFunPercentualComissaoVenda = "vwFunPercentualComissaoVenda";
// The sale's history (idHistoricoVenda, idVenda, idUsuario, dsHistorico, dtHistorico), its notes
// (idObsDetalhamentoVenda, idVenda, dsObsDetalhamentoVenda, dtCadastroObs, idUsuarioCadastro) and
// the requests to delete it (idSolicitacaoVenda, idVenda, idUsuarioSolicitacao, dsMotivo,
// dtSolicitacao, idStatus of funStatusSolicitacao, idUsuarioAtende, dtAtendida, dsAtendimento).
inline constexpr const char* kFunHistoricoVenda = "funHistoricoVenda";
inline constexpr const char* kFunObsDetalhamentoVenda = "funObsDetalhamentoVenda";
inline constexpr const char* kFunSolicitacaoVenda = "funSolicitacaoVenda";

// The procedures; each sets Retorno 1 when it wrote, -1 when it refused.
// @dtVenda, @idOS, @idUsuarioVende, @idFilialVende, @dsObservacao, @idPessoa, @idLogradouroReside,
// @nnEnderecoReside, @dsComplementoReside, @idContrato, @flVendaUsoFuturo; out @idVenda, @cdVenda.
inline constexpr const char* kSPIfunVenda = "SPIfunVenda";
// @idVenda: the sale and what hangs on it; refused while it has a live instalment or a line.
inline constexpr const char* kSPDfunVenda = "SPDfunVenda";
// @idVenda, @idRepresentante.
inline constexpr const char* kSPUfunRepresentanteVenda = "SPUfunRepresentanteVenda";
// @idUsuario, @idVenda, @dsHistorico; dated by the server's clock.
inline constexpr const char* kSPIfunHistoricoVenda = "SPIfunHistoricoVenda";
// @dsObsDetalhamentoVenda, @dtCadastroObs, @idUsuarioCadastro, @idVenda; out
// @idObsDetalhamentoVenda. The delete takes @idObsDetalhamentoVenda.
inline constexpr const char* kSPIfunObsDetalhamentoVenda = "SPIfunObsDetalhamentoVenda";
inline constexpr const char* kSPDfunObsDetalhamentoVenda = "SPDfunObsDetalhamentoVenda";
// @idVenda, @idUsuarioSolicitacao, @dsMotivo, @dtSolicitacao, @idStatus, @idUsuarioAtende,
// @dtAtendida, @dsAtendimento; out @idSolicitacaoVenda. Refused while one waits for its answer.
inline constexpr const char* kSPIfunSolicitacaoVenda = "SPIfunSolicitacaoVenda";
// @idVenda, @idSolicitacaoVenda, @idUsuario, @nmLoginConectado, @flDeferido, @dsJustificativa.
inline constexpr const char* kSP_Deleta_VendaComponente = "SP_Deleta_VendaComponente";
// @idVenda, @idComponente, @qtComponente, @vlComponente, @vlDesconto, @vlComissao,
// @idUsuarioVenda, @idFilialVenda, @idUsuarioComissiona; out @idComponenteVenda.
inline constexpr const char* kSPIfunComponenteVenda2 = "SPIfunComponenteVenda2";
// @idComponenteVenda.
inline constexpr const char* kSPDfunComponenteVenda = "SPDfunComponenteVenda";
// @idComponenteVenda, @vlDesconto.
inline constexpr const char* kSPUfunComponenteVendaDesconto = "SPUfunComponenteVendaDesconto";
// @idComponenteVenda, @vlComissiona, @idUsuarioComissiona, @idUsuarioVenda, @idFilialVenda,
// @vlCusto, @idUsuarioCusto.
inline constexpr const char* kSPUfunComponenteVendaComissiona = "SPUfunComponenteVendaComissiona";

// The instalments' procedures. SPIfunFaturaVenda: @idFatura, @idVenda, @idFormaPagamento,
// @nnDocumento (digits as text, blank for none); out @idFunFaturaVenda; refused for an invoice
// or sale that is not there, or an invoice linked already. SPDfunFaturaVendaPorFatura: @idFatura.
// SPUfunFaturaVendaFormaPagamento: @idFaturaVenda (the link's key), @idFormaPagamento.
inline constexpr const char* kSPIfunFaturaVenda = "SPIfunFaturaVenda";
inline constexpr const char* kSPDfunFaturaVendaPorFatura = "SPDfunFaturaVendaPorFatura";
inline constexpr const char* kSPUfunFaturaVendaFormaPagamento = "SPUfunFaturaVendaFormaPagamento";
// The invoice type of every instalment of a sale (cntFatura.idTipoFatura).
inline constexpr int kTipoFaturaVenda = 7;

// What goes with a sold component (idSubComponenteVenda, idComponenteVenda, idSubComponente of
// the catalog, idMovimento = the stock's write-off when > 0, qtSubComponenteVenda):
// SPIfunSubComponenteVenda (@idComponenteVenda, @idSubComponente, @idMovimento,
// @qtSubComponenteVenda; out @idSubComponenteVenda), SPUfunSubComponenteVenda
// (@idSubComponenteVenda and the same) and SPDfunSubComponenteVenda (@idSubComponenteVenda).
// A quantity of 0 or less, or a line that is not there, is refused. SPDfunComponenteVenda
// takes a line's sub-components with it, and refuses a line with one written off.
inline constexpr const char* kFunSubComponenteVenda = "funSubComponenteVenda";
inline constexpr const char* kSPIfunSubComponenteVenda = "SPIfunSubComponenteVenda";
inline constexpr const char* kSPUfunSubComponenteVenda = "SPUfunSubComponenteVenda";
inline constexpr const char* kSPDfunSubComponenteVenda = "SPDfunSubComponenteVenda";
// Why a sub-component the stock has written off, or its component, stays.
inline constexpr const char* kBaixaRegistrada = "Não é possível excluir o subcomponente, pois já existe uma baixa "
                                                "registrada para o mesmo no sistema Roderirudor.";

// The services performed for a sale (funServicoPrestadoVenda: idServicoPrestadoVenda, idVenda,
// idServicoPrestado, idFilialPrestadora, idCarreiraExecutante or nmExecutante,
// idCarreiraAjudante, dsDe, dsPara, qtServicoPrestado = km, idVeiculo, dtHrInicioVeiculo,
// dtHrFimVeiculo, vlCusto, vlComissaoExecutante, vlComissaoAjudante in cents, flComissaoZerada,
// idUsuarioCadastro, dtCadastro). SPIfunServicoPrestadoVenda takes the columns as parameters
// (out @idServicoPrestadoVenda), SPUfunServicoPrestadoVenda the same but the author and date,
// SPDfunServicoPrestadoVenda @idServicoPrestadoVenda. SPUfunServicoPrestadoVendaValorComisao
// (@idServicoPrestadoVenda) marks a service a daily rate replaced: its premium counts as zero.
inline constexpr const char* kFunServicoPrestadoVenda = "funServicoPrestadoVenda";
inline constexpr const char* kSPIfunServicoPrestadoVenda = "SPIfunServicoPrestadoVenda";
inline constexpr const char* kSPUfunServicoPrestadoVenda = "SPUfunServicoPrestadoVenda";
inline constexpr const char* kSPDfunServicoPrestadoVenda = "SPDfunServicoPrestadoVenda";
inline constexpr const char* kSPUfunServicoPrestadoVendaValorComisao = "SPUfunServicoPrestadoVendaValorComisao";

// funStatusSolicitacao: waiting for the answer, answered.
inline constexpr int kSolicitacaoPendente = 1;
inline constexpr int kSolicitacaoAtendida = 2;
// The answer of a granted request.
inline constexpr const char* kVendaRemovida = "VENDA REMOVIDA";

} // namespace exq::sales
