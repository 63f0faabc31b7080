#pragma once

// What other subsystems use of the contracts module: the inputs of the invoice procedures, the
// generation of a contract's monthly plan invoices and the month rules of plan invoices.

#include "contracts/CamposDaFatura.h"
#include "contracts/GeracaoDeFaturas.h"
#include "contracts/Referencia.h"
#include "contracts/Vencimentos.h"
