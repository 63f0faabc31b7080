#pragma once

#include "contracts/screens/servico/AbaServico.h"

// The plan-service registry's page "Valores de Migração de Planos": the values of a migration from one plan to another.
class AbaServicoMigracao : public AbaServico {
    Q_OBJECT
public:
    AbaServicoMigracao(QTabWidget* paginas, HostServico& host);
};
