#pragma once

// What other subsystems use of the contracts module: the generation of a contract's monthly
// plan invoices and the month rules of plan invoices.

#include "contracts/GeracaoDeFaturas.h"
#include "contracts/Referencia.h"
#include "contracts/Vencimentos.h"
