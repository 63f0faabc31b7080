#pragma once

#include "core/ufrmSimples.h"

class QLabel;
class QTreeWidget;

// The change history of one component, oldest line first.
class TfrmHistoricoComponente : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmHistoricoComponente(QWidget* parent = nullptr);

    int idComponente = 0;
    QLabel* pnlTitulo = nullptr;
    QTreeWidget* lsvHistorico = nullptr;

    void MontaHistorico();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};
