/*
 * Declares a tab page whose public widgets are filled by Mostra, while the two click handlers
 * change the links and reload combo and list together through the private Preenche.
 */
#pragma once

#include "contracts/screens/servico/AbaServico.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// The plan-service registry's page "Empresas": the companies that use the service.
class AbaServicoEmpresas : public AbaServico {
    Q_OBJECT
public:
    AbaServicoEmpresas(QTabWidget* paginas, HostServico& host);

    QLabel* lblServico = nullptr;
    QComboBox* cmbEmpresa = nullptr;
    QPushButton* btnAdicionarEmpresa = nullptr;
    QPushButton* btnRemoverEmpresa = nullptr;
    QTreeWidget* lsvEmpresas = nullptr;

    void Mostra() override;
    void btnAdicionarEmpresaClick();
    void btnRemoverEmpresaClick();

private:
    void Preenche();
};
