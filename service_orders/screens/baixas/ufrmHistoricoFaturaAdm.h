#pragma once

// "Histórico de Faturas": every recorded event of the invoices given (their inserts, changes
// and removals, the receipts at the banking correspondent, the boleto payments of the banks'
// return files) in one read-only list; each column sorts by clicking its caption.
#include "core/ufrmSimples.h"

class QLabel;
class QTreeWidget;

class TfrmHistoricoFaturaAdm : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmHistoricoFaturaAdm(QWidget* parent = nullptr);

    // The invoice keys, separated by ", ".
    QString idFaturas;

    QLabel* lblTitulo = nullptr;
    QLabel* lblCodigo = nullptr;
    QTreeWidget* LSV = nullptr;

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    void MontaHistorico();
};
