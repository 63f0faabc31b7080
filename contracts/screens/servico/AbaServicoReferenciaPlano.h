#pragma once

#include "contracts/screens/servico/AbaServico.h"

class QCheckBox;
class QPushButton;
class QTreeWidget;

// The plan-service registry's page " Referência - Serviço / Plano": the plans (active
// administrative "Único" services) the service refers to. Ticks are written only by "Gravar".
class AbaServicoReferenciaPlano : public AbaServico {
    Q_OBJECT
public:
    AbaServicoReferenciaPlano(QTabWidget* paginas, HostServico& host);

    QCheckBox* chkExibirTodosPlanos = nullptr;
    QCheckBox* chkMarcarTodosPlanos = nullptr;
    QTreeWidget* lsvPlanos = nullptr;
    QPushButton* btnGravarReferencia = nullptr;

    void Mostra() override;
    void btnGravarReferenciaClick();
};
