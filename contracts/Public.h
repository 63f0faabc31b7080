#pragma once

// What other subsystems call of the contracts module: the inputs of the invoice procedures
// (orders and sales write invoices), the generation of a contract's monthly plan invoices, the
// boleto limits of service orders and the payment-plan dialogs an order opens (with the plan's
// rows they return), the registration of the columns that name a plan service, the search of
// plan services by name, the waivers' statuses, the contract search, the viewer of a stored
// file, the payments of a settlement with their documents, the receipt of paid instalments and
// the collection-history notes.

#include "contracts/BuscaDeServico.h"
#include "contracts/CamposDaFatura.h"
#include "contracts/ColunasDeServico.h"
#include "contracts/Dispensas.h"
#include "contracts/EscolhaDoPlano.h"
#include "contracts/GeracaoDeFaturas.h"
#include "contracts/LimitesDeBoleto.h"
#include "contracts/Pagamentos.h"
#include "contracts/Referencia.h"
#include "contracts/screens/ufrmArquivoLancamento.h"
#include "contracts/screens/ufrmBaixaParcelas.h"
#include "contracts/screens/ufrmDialogosDispensa.h"
#include "contracts/screens/ufrmEditaHistoricoCobranca.h"
#include "contracts/screens/ufrmLocalizaContrato.h"
