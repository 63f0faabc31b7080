#pragma once

// "Histórico da OS": the order's event history together with the status changes of its claim
// analysis, newest first; each column sorts by clicking its caption.
#include "core/ufrmSimples.h"

class QLabel;
class QTreeWidget;

class TfrmHistoricoOS : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmHistoricoOS(QWidget* parent = nullptr);

    int idOS = 0;
    int cdOs = 0;

    QLabel* lblOs = nullptr;
    QTreeWidget* lsvHistorico = nullptr;

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    void MontaHistorico();
};
