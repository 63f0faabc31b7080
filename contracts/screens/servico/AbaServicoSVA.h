#pragma once

#include "contracts/screens/servico/AbaServico.h"

class QLabel;
class QPushButton;
class QTreeWidget;

// The plan-service registry's page "SVA": the value-added items the service includes, with the
// sums of their cost and sale values and what of the service's value is left without them.
class AbaServicoSVA : public AbaServico {
    Q_OBJECT
public:
    AbaServicoSVA(QTabWidget* paginas, HostServico& host);

    QTreeWidget* lsvSVA = nullptr;
    QLabel* lblVlCustoTotal = nullptr;
    QLabel* lblVlVendaTotal = nullptr;
    QLabel* lblVlServicoSemSVA = nullptr;
    QPushButton* btnAdicionarSVA = nullptr;
    QPushButton* btnRemoverSVA = nullptr;

    void Mostra() override;
    void btnAdicionarSVAClick();
    void btnRemoverSVAClick();
};
