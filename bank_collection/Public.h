#pragma once

// What other subsystems use of bank collection: the boleto arithmetic, the boleto and
// remittance tables of every bank, the one generator with its per-bank description, and the
// generators of Bradesco, Banco do Brasil, Grafeno, Sofisa, C6 and Safra.

#include "bank_collection/BoletoArithmetic.h"
#include "bank_collection/BoletoGenerator.h"
#include "bank_collection/BoletoGenerators.h"
#include "bank_collection/BoletoTables.h"
#include "bank_collection/SafraPix.h"
