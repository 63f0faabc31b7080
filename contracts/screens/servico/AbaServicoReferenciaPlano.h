#pragma once

#include "contracts/screens/servico/AbaServico.h"

// The plan-service registry's page "Referência - Serviço / Plano": the plans the service refers to.
class AbaServicoReferenciaPlano : public AbaServico {
    Q_OBJECT
public:
    AbaServicoReferenciaPlano(QTabWidget* paginas, HostServico& host);
};
