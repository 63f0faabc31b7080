#pragma once

#include "contracts/screens/servico/AbaServico.h"

// The plan-service registry's page "SVA": the value-added services sold with the service.
class AbaServicoSVA : public AbaServico {
    Q_OBJECT
public:
    AbaServicoSVA(QTabWidget* paginas, HostServico& host);
};
