#pragma once

// What other subsystems use of supervision (the order screen calls its services directly).
#include "supervision/ArquivosOS.h"
#include "supervision/CertidaoOS.h"
#include "supervision/CorreioForaAtuacao.h"
#include "supervision/CorreioSinistro.h"
#include "supervision/DocumentosOS.h"
#include "supervision/ForaAtuacaoOS.h"
#include "supervision/ImpressoesOS.h"
#include "supervision/MesaSinistro.h"
// The order screen opened on one order, as the monitors' and reports' double clicks open it.
#include "supervision/screens/AberturaDaOS.h"
#include "supervision/screens/ufrmAssociarArquivo.h"
#include "supervision/screens/ufrmOpcaoAnalise.h"
#include "supervision/screens/ufrmVerArquivosNaNuvem.h"
#include "supervision/screens/ufrmVisualizaArquivo.h"

#include "supervision/ArmazenamentoOS.h"
// The screen base of the answers to the requests to delete an order or a sale.
#include "supervision/screens/exclusao/ufrmExclusaoSolicitacao.h"

namespace exq::supervision {

// Requests to delete an order (idSolicitacao, idOS, dtSolicitacao, idUsuarioSolicitacao,
// dsMotivo, idStatus, dtAtendida, idUsuarioAtende, dsAtendimento); Null dtAtendida: pending.
inline constexpr const char* kFunSolicitacao = "funSolicitacao";
inline constexpr const char* kSPIfunSolicitacao = "SPIfunSolicitacao";

// The contingency alerts of the branches (idFilial, qtSuportada, qtAberta, qtAlerta, dtHistorico,
// dtOS, dsTipoAlerta "LARANJA" or "VERMELHO"), written outside this program.
inline constexpr const char* kFunHistoricoContingencia = "funHistoricoContingencia";

// Claim analyses of orders and the history of their status changes.
inline constexpr const char* kFunAnaliseSinistro = "funAnaliseSinistro";
inline constexpr const char* kFunSinistroStatus = "funSinistroStatus";
inline constexpr const char* kFunHistoricoAnaliseSinistro = "funHistoricoAnaliseSinistro";
// funSinistroStatus: the order's first request of analysis, and a repeated one.
inline constexpr int kSinistroSolicitado = 1;
inline constexpr int kSinistroReenviado = 7;
// @idOS, @idStatus, @idUsuarioAtualiza; out @idAnaliseSinistro. -1 and "Motivo" when the order
// already has an analysis.
inline constexpr const char* kSPIfunAnaliseSinistro = "SPIfunAnaliseSinistro";
// @idOS, @idStatus, @idUsuarioAtualiza. -1 and "Motivo" when the order has no analysis or its
// claim is finished.
inline constexpr const char* kSPUfunAnaliseSinistro = "SPUfunAnaliseSinistro";
// The description of an analysis and of each of its status changes: at most this many characters.
inline constexpr int kTamanhoDescricaoSinistro = 300;
// @idAnaliseSinistro, @idStatus, @dsDescricao (up to kTamanhoDescricaoSinistro), optional
// @idStatusAnterior (the status the caller read: another one refuses, with "Conflito" 1). -1 and
// "Motivo" when the analysis is gone, the status moved on or the description is too long.
inline constexpr const char* kSPUfunAnalise_Status_descricao = "SPUfunAnalise_Status_descricao";
// @idAnaliseSinistro, @idStatusAnterior, @idStatusNovo, @dsHistorico (up to 300), @idUsuario;
// out @idHistorico. -1 and "Motivo" when the analysis is gone or the text too long.
inline constexpr const char* kSPIfunHistoricoAnaliseSinistro = "SPIfunHistoricoAnaliseSinistro";
// funSinistroStatus: the card was sent and waits for the attendant's confirmation that the
// client received it.
inline constexpr int kSinistroCartaoEnviado = 6;

// The files of an order in the cloud bucket (idArquivoOS, idOS, nmArquivo = the stored name,
// dsTamanho, idTipoArquivo) and their kinds (idTipoArquivo, nmTipoArquivo).
inline constexpr const char* kFunArquivoOS = "funArquivoOS";
inline constexpr const char* kFunTipoArquivo = "funTipoArquivo";
inline constexpr int kTipoArquivoCertidao = 1;
inline constexpr int kTipoArquivoFotoFalecido = 2;
inline constexpr int kTipoArquivoDiversos = 3;
// @idOS, @nmArquivo, @dsTamanho, @idTipoArquivo; out @idArquivoOS.
inline constexpr const char* kSPIfunArquivoOS = "SPIfunArquivoOS";
// @idArquivoOS; -1 when there is no such row.
inline constexpr const char* kSPDfunArquivoOS = "SPDfunArquivoOS";
// @idArquivoOS, @idOS, @nmLogin: the order's death certificate; -1 when it is not one.
inline constexpr const char* kSPDfunArquivoCertidaoOS = "SPDfunArquivoCertidaoOS";

// The claim documents attached to an order (idDocumentoSinistro, idOS, idServicoDocumento,
// nmArquivo, dsTamanho, idUsuarioRegistro, dtRegistro, idStatusDocumentoSinistro, dsRejeicao)
// and their statuses (idStatusDocumentoSinistro, nmStatus).
inline constexpr const char* kFunDocumentoSinistro = "funDocumentoSinistro";
inline constexpr const char* kFunStatusDocumentoSinistro = "funStatusDocumentoSinistro";
inline constexpr int kDocumentoSinistroAnexado = 1;
inline constexpr int kDocumentoSinistroPendente = 2;
inline constexpr int kDocumentoSinistroReprovado = 3;
inline constexpr int kDocumentoSinistroAprovado = 4;
// @idOS, @idServicoDocumento, @nmArquivo, @dsTamanho, @idUsuarioRegistro; out @idDocumentoSinistro.
// -1 and "Motivo" when the order already holds a file for the document.
inline constexpr const char* kSPIfunDocumentoSinistro2 = "SPIfunDocumentoSinistro2";
// @idDocumentoSinistro, @idStatusDocumentoSinistro (approved or rejected), @dsRejeicao (the
// rejection's reason, up to kTamanhoRejeicaoDocumento). -1 and "Motivo" when the row is gone,
// the status is neither, or a rejection has no reason or too long a one.
inline constexpr const char* kSPUfunDocumentoSinistro_status = "SPUfunDocumentoSinistro_status";
inline constexpr int kTamanhoRejeicaoDocumento = 250;
// @idDocumentoSinistro; -1 when there is no such row.
inline constexpr const char* kSPDfunDocumentoSinistro = "SPDfunDocumentoSinistro";
// funSinistroStatus: the analysis of a claim is finished.
inline constexpr int kSinistroFinalizado = 5;

// Out-of-area orders: the components bought from partners (idComponenteForaAtuacao, idOS,
// nmComponente, qtComponente, idEmpresa = funEmpresaParceira.idParceira, nnNotaFiscal,
// vlComponente in centavos, idBanco, cdAgencia, cdOP, cdConta, cdDigito) and the requests of
// analysis (idAnalise, idOS, idStatus = funStatusAnalise.idStatusAnalise, dtAtendida, dsSUPER,
// flRejeitada, ...).
inline constexpr const char* kFunComponenteOSForaAtuacao = "funComponenteOSForaAtuacao";
inline constexpr const char* kFunAnaliseOS = "funAnaliseOS";
inline constexpr int kAnaliseNaoAtendida = 1;
inline constexpr int kAnaliseIndeferida = 4;
// The other statuses of a request: granted with the matching service (2), in 12 instalments (3),
// refused without return (5, flRejeitada 1), audited (6, written by nothing here) and granted as a
// waiver (7).
inline constexpr int kAnaliseDeferidaServico = 2;
inline constexpr int kAnaliseDeferida12Parcelas = 3;
inline constexpr int kAnaliseRejeitada = 5;
inline constexpr int kAnaliseAuditada = 6;
inline constexpr int kAnaliseDeferidaDispensa = 7;
// @idOS: the order's refused request back to the queue; -1 when it has none.
inline constexpr const char* kSPUFunRetornoAnaliseOS = "SPUFunRetornoAnaliseOS";
// @idAnalise, @idUsuarioAtende, @dtAtendida (Null: the server's clock), @flRejeitada, @idStatus,
// @dsSUPER (up to kTamanhoObservacaoAnalise), @nmLoginConectado. A decision (2, 3, 4, 5 or 7) is
// written only while the request waits (status 1): otherwise -1 with "Conflito" 1. Status 1
// reopens the request from any status (no date, observation or rejection). Any other status, an
// unknown request or too long an observation: -1.
inline constexpr const char* kSPUFunAnaliseOS = "SPUFunAnaliseOS";
// @idAnalise, @idUsuarioAudita, @dtAuditado (Null: the server's clock), @dsAuditoria: the audit of
// a request granted with the service or in instalments (2 or 3); its status stays. -1 for any
// other request.
inline constexpr const char* kSPUFunAuditaAnaliseOS = "SPUFunAuditaAnaliseOS";
inline constexpr int kTamanhoObservacaoAnalise = 250;
// @idOS, @idEmpresa, @nmComponente, @qtComponente, @vlComponente (exq::Money), @nnNotaFiscal,
// @idBanco, @cdAgencia, @cdOP, @cdConta, @cdDigito (the account whole, or @idBanco Null); out
// @idComponenteForaAtuacao. -1 when the order is not open, the partner or bank is unknown, or a
// value is missing.
inline constexpr const char* kSPIfunComponenteOSForaAtuacao = "SPIfunComponenteOSForaAtuacao";
// @idComponenteForaAtuacao; -1 when there is no such row.
inline constexpr const char* kSPDfunComponenteOSForaAtuacao = "SPDfunComponenteOSForaAtuacao";
// @idOS, @idUsuarioSolicita, @dtSolicitacao, @idStatus, @dsPrioridade, @flPrioridade,
// @TipoSolicitado; out @idAnalise. The request starts at financial status 1; -1 when the order
// already has one.
inline constexpr const char* kSPIfunAnaliseOS2 = "SPIfunAnaliseOS2";

// The documents of an air transfer (idDocumento, nmDocumento, idTipoDocumento), their types
// (idTipoDocumento, nmTipoDocumento) and the ones chosen for an order (idDocumentoOs, idOS,
// idDocumento).
inline constexpr const char* kFunDocumentoTrasladoAereo = "funDocumentoTrasladoAereo";
inline constexpr const char* kFunTipoDocumentoTrasladoAereo = "funTipoDocumentoTrasladoAereo";
inline constexpr const char* kFunDocumentoTrasladoAereoOS = "funDocumentoTrasladoAereoOS";
// @idOS, @idDocumento; out @idDocumentoOs. A document the order already holds: -1 and "Motivo".
inline constexpr const char* kSPIfunDocumentoTrasladoAereoOS = "SPIfunDocumentoTrasladoAereoOS";
// @idDocumentoOs; -1 when there is no such row.
inline constexpr const char* kSPDfunDocumentoTrasladoAereoOS = "SPDfunDocumentoTrasladoAereoOS";

} // namespace exq::supervision
