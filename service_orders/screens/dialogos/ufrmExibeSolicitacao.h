#pragma once

// "Solicitação De Exclusão": how the last request to delete an order (or a sale) was decided.
#include "core/ufrmSimples.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmExibeSolicitacao : public TfrmSimples {
    Q_OBJECT
    // Set by name by the screens that open it through the screen table (the sales).
    Q_PROPERTY(int idOS MEMBER idOS)
    Q_PROPERTY(int idVenda MEMBER idVenda)
public:
    explicit TfrmExibeSolicitacao(QWidget* parent = nullptr);

    int idOS = 0;
    int idVenda = 0;

    QLineEdit* EdtDtOS = nullptr;
    QLineEdit* edtAtendente = nullptr;
    QPlainTextEdit* edtIndeferir = nullptr;
    QPushButton* btnFechar = nullptr;

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};
