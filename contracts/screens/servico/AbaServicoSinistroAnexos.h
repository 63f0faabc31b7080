#pragma once

#include "contracts/screens/servico/AbaServico.h"

class QPushButton;
class QTreeWidget;

// The plan-service registry's page "Sinistro Anexos": the documents a claim on the service
// requires, added through the claim-document dialog.
class AbaServicoSinistroAnexos : public AbaServico {
    Q_OBJECT
public:
    AbaServicoSinistroAnexos(QTabWidget* paginas, HostServico& host);

    QTreeWidget* lsvDocumentos = nullptr;
    QPushButton* btnAdicionarDocumento = nullptr;
    QPushButton* btnRemoverDocumento = nullptr;

    void Mostra() override;
    void btnAdicionarDocumentoClick();
    void btnRemoverDocumentoClick();
};
