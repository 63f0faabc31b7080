#pragma once

#include "bank_collection/BoletoGenerator.h"

#include <QString>

namespace exq::boleto {

// The Itaú member of the generator family (bank id 3, bank code 341). It stores and queues
// the boleto like every member; with parameter 9054 on, the movement is "PX" with file id 1
// and, after the commit, the boleto is registered at once with its PIX charge through the
// bank's web API. When the bank refuses, is slow or cannot be reached, the movement goes
// back to "01" in the remittance queue: the boleto exists either way and the result is true.
// A failure to write the bank's answer or the fall-back after the commit keeps the committed
// boleto, returns true and names the failure in Erro. With the switch on it refuses to run
// inside a transaction its caller holds (false, nothing stored).
// Prefixo is "BOLETO ADM ITAU" (the dispatch's prefix and bank word). Works on the program's
// connection as the logged user, with the session's deployment settings.
bool GerarBoletoItau(const BoletoArguments& arguments, QString& Erro);

const GeneratorDescription& itauDescription();

// The procedure that stores the bank's PIX data (the program's component name is
// "SPUitauBoleto_Pix") and the movement update of the fall-back.
inline const QString kSPUitauBoleto_Pix = QStringLiteral("SPUitauBoleto_PIX2");
inline const QString kSPUitauBoletoArquivoRemessa = QStringLiteral("SPUitauBoletoArquivoRemessa");

// The PIX switch and the second collection message sent with every registration.
inline constexpr int kParametroPixItau = 9054;
inline const QString kLinha2PixItau = QStringLiteral("Acesse nosso site ou redes sociais e veja por que somos o maior "
                                                     "e melhor plano de assistência familiar do Brasil.");

} // namespace exq::boleto
