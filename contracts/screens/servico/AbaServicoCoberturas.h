#pragma once

#include "contracts/screens/servico/AbaServico.h"

class QComboBox;
class QPushButton;
class QTreeWidget;

// The plan-service registry's page "Coberturas": the insurance coverages the service includes.
// Only a service flagged "Seguro" shows it.
class AbaServicoCoberturas : public AbaServico {
    Q_OBJECT
public:
    AbaServicoCoberturas(QTabWidget* paginas, HostServico& host);

    QComboBox* cmbCobertura = nullptr;
    QPushButton* btnAdicionarCobertura = nullptr;
    QPushButton* btnRemoverCobertura = nullptr;
    QTreeWidget* lsvCoberturas = nullptr;

    void Mostra() override;
    void btnAdicionarCoberturaClick();
    void btnRemoverCoberturaClick();

private:
    void PreencheLista();
};
