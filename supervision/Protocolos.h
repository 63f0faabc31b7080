#pragma once

// Internal protocols: service requests a user opens to one of the group's service destinations
// (tables pro*). The handling side works on them outside this program; here they are opened,
// get attachments, and the concluded or rejected ones are answered by their requester.
#include <QString>

namespace exq::supervision::protocolos {

// Request statuses (proStatusSolicitacao) as this program sets or reads them.
inline constexpr int kSolicitacaoNova = 1;
inline constexpr int kSolicitacaoRejeitada = 3;
inline constexpr int kSolicitacaoAprovada = 4;
// Production statuses (proStatusProducao).
inline constexpr int kProducaoNova = 1;
inline constexpr int kProducaoAprovada = 5;
inline constexpr int kProducaoConcluida = 6;
inline constexpr int kProducaoConcluidaSemAprovacao = 11;

// Procedures.
inline constexpr const char* kSPIproProtocolo2 = "SPIproProtocolo2";
inline constexpr const char* kSPIproArquivoProtocolo = "SPIproArquivoProtocolo";
inline constexpr const char* kSPDproArquivoProtocolo = "SPDproArquivoProtocolo";
inline constexpr const char* kSPUproProtocolo_AlteraStatus = "SPUproProtocolo_AlteraStatus";
inline constexpr const char* kSPIproHistorico2 = "SPIproHistorico2";
inline constexpr const char* kSPUproProtocolo_RejeicaoLida = "SPUproProtocolo_RejeicaoLida";

// Deployment settings:
// the destination the screen does not offer (the handling side's own), seeded with 3;
inline const QString kDestinoOculto = QStringLiteral("Protocolo/DestinoOculto");
// the protocols' web folder; empty: the web server's address + "/protocolo/".
inline const QString kEnderecoWeb = QStringLiteral("Protocolo/EnderecoWeb");

} // namespace exq::supervision::protocolos
