#pragma once

#include "contracts/screens/servico/AbaServico.h"

// The plan-service registry's page "Serviços da Taxa do Exequorio": the services a fee service's credit buys.
class AbaServicoTaxaDoExequorio : public AbaServico {
    Q_OBJECT
public:
    AbaServicoTaxaDoExequorio(QTabWidget* paginas, HostServico& host);
};
