#pragma once

// "Histórico": the events of a sale, newest first; the lines cannot be edited.
#include "core/ufrmSimples.h"

class QLabel;
class QTreeWidget;

class TfrmHistoricoVenda : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmHistoricoVenda(QWidget* parent = nullptr);

    qint64 idVenda = 0;
    qint64 cdVenda = 0;

    QLabel* lblOs = nullptr;
    QTreeWidget* lsvHistorico = nullptr;

    void MontaHistorico();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};
