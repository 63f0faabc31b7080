#pragma once

#include "bank_collection/BoletoGenerator.h"

#include <QString>

// The boleto generators of Bradesco, Banco do Brasil, Grafeno, Sofisa, C6 and Safra: each is the
// one generator (BoletoGenerator.h) with its bank's description. They work on the program's
// connection as the logged user; the result is true when the boleto was committed, else Erro
// says why and nothing was stored. Prefixo is the beginning of the setting keys, "BOLETO ADM"
// followed by the bank word (" BRADESCO", " BB", " GRAFENO", " SOFISA", " C6", " SAFRA").
namespace exq::boleto {

bool GerarBoletoBradesco(const BoletoArguments& arguments, QString& Erro);
bool GerarBoletoBB(const BoletoArguments& arguments, QString& Erro);
bool GerarBoletoGrafeno(const BoletoArguments& arguments, QString& Erro);
bool GerarBoletoSofisa(const BoletoArguments& arguments, QString& Erro);
bool GerarBoletoC6(const BoletoArguments& arguments, QString& Erro);
// With parameter 9110 on, the boleto also carries its PIX code and location (SafraPix.h).
bool GerarBoletoSafra(const BoletoArguments& arguments, QString& Erro);

// The descriptions behind them.
const GeneratorDescription& bradescoDescription();
const GeneratorDescription& bancoDoBrasilDescription();
const GeneratorDescription& grafenoDescription();
const GeneratorDescription& sofisaDescription();
const GeneratorDescription& c6Description();
const GeneratorDescription& safraDescription();

// The program's connection (DM), the logged user (Local), the deployment settings and the
// diagnosis folder of the session.
GenerationEnvironment sessionEnvironment();
// Generates with a description on the session's environment (every member's body), as one
// boleto of `batch` when there is one.
bool generateInSession(const GeneratorDescription& description, const BoletoArguments& arguments, QString& Erro,
                       GenerationBatch* batch = nullptr);

// The deployment setting of the Safra PIX location host.
inline constexpr const char* kSafraPixHostSetting = "Boleto/HostPixSafra";
// Safra's parameter that switches the PIX code on.
inline constexpr int kSafraPixSwitch = 9110;

} // namespace exq::boleto
