#pragma once

#include "contracts/screens/servico/AbaServico.h"

// The plan-service registry's page "Sinistro Anexos": the documents a claim on the service requires.
class AbaServicoSinistroAnexos : public AbaServico {
    Q_OBJECT
public:
    AbaServicoSinistroAnexos(QTabWidget* paginas, HostServico& host);
};
