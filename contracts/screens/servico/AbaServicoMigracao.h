#pragma once

#include "contracts/screens/servico/AbaServico.h"

class QComboBox;
class QPushButton;
class QTreeWidget;

namespace exq {
class MoneyEdit;
}

// The plan-service registry's page "Valores de Migração de Planos": what migrating a contract
// from this plan to another costs. Only a service flagged "Único" shows it.
class AbaServicoMigracao : public AbaServico {
    Q_OBJECT
public:
    AbaServicoMigracao(QTabWidget* paginas, HostServico& host);

    QComboBox* cmbServicoMigracao = nullptr;
    exq::MoneyEdit* edtVlMigracao = nullptr;
    QPushButton* btnAdicionarMigracao = nullptr;
    QPushButton* btnRemoverMigracao = nullptr;
    QTreeWidget* lsvMigracao = nullptr;

    void Mostra() override;
    void btnAdicionarMigracaoClick();
    void btnRemoverMigracaoClick();

private:
    void PreencheLista();
};
