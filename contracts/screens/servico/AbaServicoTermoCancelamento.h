#pragma once

#include "contracts/screens/servico/AbaServico.h"

// The plan-service registry's page "Termo Cancelamento": the cancellation terms of the service.
class AbaServicoTermoCancelamento : public AbaServico {
    Q_OBJECT
public:
    AbaServicoTermoCancelamento(QTabWidget* paginas, HostServico& host);
};
