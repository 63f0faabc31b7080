#pragma once

// "Status da OS": the choice of an order status, every status by name.
#include <QDialog>

class QPushButton;

namespace exq {
class QueryCombo;
}

class TfrmEscolherStatusOS : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEscolherStatusOS(QWidget* parent = nullptr);

    exq::QueryCombo* cmbStatusOs = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
