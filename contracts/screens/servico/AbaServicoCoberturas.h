#pragma once

#include "contracts/screens/servico/AbaServico.h"

// The plan-service registry's page "Coberturas": the insurance coverages of the service.
class AbaServicoCoberturas : public AbaServico {
    Q_OBJECT
public:
    AbaServicoCoberturas(QTabWidget* paginas, HostServico& host);
};
