#pragma once

#include "contracts/screens/servico/AbaServico.h"

class QPushButton;
class QTreeWidget;

// The plan-service registry's page "Serviços da Taxa do Exequorio": the services a fee
// service's credit may be spent on. Only a service flagged "Taxa do Exequorio" lists them.
class AbaServicoTaxaDoExequorio : public AbaServico {
    Q_OBJECT
public:
    AbaServicoTaxaDoExequorio(QTabWidget* paginas, HostServico& host);

    QTreeWidget* lsvServicosTaxa = nullptr;
    QPushButton* btnAdicionarServicoTaxa = nullptr;
    QPushButton* btnRemoverServicoTaxa = nullptr;

    void Mostra() override;
    void btnAdicionarServicoTaxaClick();
    void btnRemoverServicoTaxaClick();

private:
    void Preenche();
};
