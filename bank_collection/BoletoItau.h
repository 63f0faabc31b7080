#pragma once

#include "bank_collection/BoletoGenerator.h"

#include <QString>

namespace exq::boleto {

// The Itaú member of the generator family (bank id 3, bank code 341). It stores and queues
// the boleto like every member, movement "01" waiting for a remittance file; with parameter
// 9054 on, after the commit, the boleto is registered at once with its PIX charge through the
// bank's web API, and only a reply that is this boleto's (a barcode carrying the branch's own
// carteira, agency and account, the boleto's amount and due date, a typeable line encoding
// exactly that barcode, a PIX code that pays this beneficiary) turns the movement into "PX"
// with file id 1, together with the bank's texts, in one transaction. Any other outcome (a
// refusal, silence, a reply that is not the boleto's, missing settings or credentials) keeps
// "01": the remittance carries the boleto, also when the program is killed during the call. Its
// reason is recorded in the diagnostics and shown once per session to a user with the
// collection notices' right; the result is true and Erro empty. When the bank accepted but its
// answer could not be stored, Erro says so. With the switch on it refuses to run inside a
// transaction its caller holds (false, nothing stored). Prefixo is "BOLETO ADM ITAU" (the
// dispatch's prefix and bank word). Works on the program's connection as the logged user, with
// the session's deployment settings.
bool GerarBoletoItau(const BoletoArguments& arguments, QString& Erro);

const GeneratorDescription& itauDescription();

// The procedure that stores the bank's PIX data (the program's component name is
// "SPUitauBoleto_Pix") and the movement update of the fall-back.
inline const QString kSPUitauBoleto_Pix = QStringLiteral("SPUitauBoleto_PIX2");
inline const QString kSPUitauBoletoArquivoRemessa = QStringLiteral("SPUitauBoletoArquivoRemessa");

// Who is told, once per session, why a boleto went to the remittance queue instead of being
// registered with PIX: a deployment setting holding a right code, seeded with the right of
// the parameters registry (where the collection parameters are kept).
inline const QString kDireitoAvisosCobrancaSetting = QStringLiteral("Cobranca/DireitoAvisos");
inline constexpr qint64 kDireitoAvisosCobranca = 106010000;
// The subject under which those reasons are recorded.
inline const QString kAssuntoPixItau = QStringLiteral("PIX Itaú");

// The PIX switch and the second collection message sent with every registration.
inline constexpr int kParametroPixItau = 9054;
inline const QString kLinha2PixItau = QStringLiteral("Acesse nosso site ou redes sociais e veja por que somos o maior "
                                                     "e melhor plano de assistência familiar do Brasil.");

} // namespace exq::boleto
