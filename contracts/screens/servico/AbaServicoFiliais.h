#pragma once

#include "contracts/screens/servico/AbaServico.h"

class QCheckBox;
class QPushButton;
class QTreeWidget;

// The plan-service registry's page "Filiais": the branches where the service may be used.
class AbaServicoFiliais : public AbaServico {
    Q_OBJECT
public:
    AbaServicoFiliais(QTabWidget* paginas, HostServico& host);

    // The right of "Adicionar" and "Remover".
    static constexpr qint64 kDireitoFiliais = 107051039;

    QTreeWidget* lsvFiliais = nullptr;
    QCheckBox* chkMarcarTodasFiliais = nullptr;
    QPushButton* btnAdicionarFilial = nullptr;
    QPushButton* btnRemoverFilial = nullptr;

    void Mostra() override;
    void btnAdicionarFilialClick();
    void btnRemoverFilialClick();
};
