#pragma once

// What other subsystems use of the contracts module: the inputs of the invoice procedures, the
// generation of a contract's monthly plan invoices, the month rules of plan invoices, the boleto
// limits of service orders and the payment plan of an order.

#include "contracts/CamposDaFatura.h"
#include "contracts/EscolhaDoPlano.h"
#include "contracts/GeracaoDeFaturas.h"
#include "contracts/LimitesDeBoleto.h"
#include "contracts/PlanoDePagamento.h"
#include "contracts/Referencia.h"
#include "contracts/Vencimentos.h"
