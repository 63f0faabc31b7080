#pragma once

#include "contracts/screens/servico/AbaServico.h"

// The plan-service registry's page "Empresas": the companies that use the service.
class AbaServicoEmpresas : public AbaServico {
    Q_OBJECT
public:
    AbaServicoEmpresas(QTabWidget* paginas, HostServico& host);
};
