#pragma once

#include "contracts/screens/servico/AbaServico.h"

class QPushButton;
class QTreeWidget;

// The plan-service registry's page "Termo Cancelamento": the service's cancellation-term
// files, kept in a folder of the group's web server and listed by their own names.
class AbaServicoTermoCancelamento : public AbaServico {
    Q_OBJECT
public:
    AbaServicoTermoCancelamento(QTabWidget* paginas, HostServico& host);

    // The web server's folder of the terms (the deletion names it without the leading slash).
    static const QString kPastaDosTermos;

    QTreeWidget* lsvTermos = nullptr;
    QPushButton* btnAnexarTermo = nullptr;
    QPushButton* btnExcluirTermo = nullptr;

    void Mostra() override;
    void btnAnexarTermoClick();
    void btnExcluirTermoClick();

private:
    bool Ocupado();
};
