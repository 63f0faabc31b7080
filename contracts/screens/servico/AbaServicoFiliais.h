#pragma once

#include "contracts/screens/servico/AbaServico.h"

// The plan-service registry's page "Filiais": the branches that sell the service.
class AbaServicoFiliais : public AbaServico {
    Q_OBJECT
public:
    AbaServicoFiliais(QTabWidget* paginas, HostServico& host);
};
