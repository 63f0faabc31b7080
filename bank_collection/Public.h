#pragma once

// What other subsystems use of bank collection: the boleto arithmetic, the boleto and
// remittance tables of every bank, the one generator with its per-bank description, and the
// generators of Bradesco, Banco do Brasil, Grafeno, Sofisa, C6, Safra, Itaú, Santander and the cemetery
// boletos, the PIX web service, the dispatch, cancellation and print mark of boletos by bank id,
// and the direct-debit cancellation.

#include "bank_collection/BoletoArithmetic.h"
#include "bank_collection/BoletoCemiterio.h"
#include "bank_collection/BoletoGenerator.h"
#include "bank_collection/BoletoGenerators.h"
#include "bank_collection/BoletoItau.h"
#include "bank_collection/BoletoSantander.h"
#include "bank_collection/BoletoTables.h"
#include "bank_collection/BoletoUnificado.h"
#include "bank_collection/DebitoAutomatico.h"
#include "bank_collection/PixWebService.h"
#include "bank_collection/SafraPix.h"
