#pragma once

// What other modules use of the ceremonial: the ceremonies coming up at a branch and the list
// that shows them, and the after-service calls' tables, procedures and subject.
#include "ceremonial/AlertaCerimonial.h"
#include "ceremonial/ChavesPosServico.h"
#include "ceremonial/screens/ufrmListaOSCerimoniais.h"

namespace exq::ceremonial {

// The ceremonial's tables other modules read: the ceremonialists (cerCerimonialista: a person in
// one function of the commissions' cerTipoFuncao, flAtivo), the service management of each
// regional (cerGerenteServico: idUsuario the manager, idSupervisor, idCoordenador, idRegional,
// the two e-mails) with the branches each row covers (cerGerenteServicoFilial, a branch in one
// row at most), the ceremonials of order and sale components (cerCerimonial, costs in cents) and
// their ceremonialists' commissions (cerCerimonialistaCerimonial, vlComissao in cents).
inline constexpr const char* kCerCerimonialista = "cerCerimonialista";
inline constexpr const char* kCerGerenteServico = "cerGerenteServico";
inline constexpr const char* kCerGerenteServicoFilial = "cerGerenteServicoFilial";
inline constexpr const char* kCerCerimonial = "cerCerimonial";
inline constexpr const char* kCerCerimonialistaCerimonial = "cerCerimonialistaCerimonial";

// The after-service call of an order (funPosOS: idPosOS, idOS unique, idUsuario, dtIniciado,
// dtFinalizado for a concluded call, flAtendimento while a screen holds it, idPosOSStatus,
// idTipoAssunto, dtReagendado, dsReagendadoRejeicao), its answers (funRespostaPosOS: idPosOS,
// idPerguntaPosOS 1 to 6, flResposta, dsObservacao, vlNota 0 to 10 or Null) and the statuses
// (funPOSOSStatus: idPosOSStatus, nmStatus); the questions' texts (funPerguntaPosOS:
// idPerguntaPosOS, dsPergunta).
inline constexpr const char* kFunPosOS = "funPosOS";
inline constexpr const char* kFunPerguntaPosOS = "funPerguntaPosOS";
inline constexpr const char* kFunRespostaPosOS = "funRespostaPosOS";
inline constexpr const char* kFunPosOSStatus = "funPOSOSStatus";
// @idOS, @idUsuario; out @idPosOS (the order's call, also when another workstation made it).
inline constexpr const char* kSPIfunPosOS = "SPIfunPosOS";
// @idOS, @idUsuario, @dtIniciado, @dtFinalizado (any value: the server's time), @flAtendimento,
// @idPosOSStatus.
inline constexpr const char* kSPUfunPosOS = "SPUfunPosOS";
// @idPosOS, @idPerguntaPosOS, @flResposta, @dsObservacao, @vlNota: replaces the question's answer.
inline constexpr const char* kSPIfunRespostaPosOS = "SPIfunRespostaPosOS";
// @idOS, @idTipoAssunto (Null: none again).
inline constexpr const char* kSPUPosOS_TipoReclamacao = "SPUPosOS_TipoReclamacao";
// @idOS, @dtReagendado (Null for a rejection), @dsReagendadoRejeicao.
inline constexpr const char* kSPUfunPosOS_ReagendarRejeitar = "SPUfunPosOS_ReagendarRejeitar";

// The statuses the screens give meaning to.
inline constexpr int kPosOSConcluido = 1;
inline constexpr int kPosOSRejeitado = 6;
inline constexpr int kPosOSFinalizado = 7;
inline constexpr int kPosOSReagendado = 8;

} // namespace exq::ceremonial
