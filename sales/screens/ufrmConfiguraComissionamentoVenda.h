#pragma once

// "Comissionar Componente Venda": the cost allowance of one line of a sale, the user who earns
// it and, for a cost-based component, the cost typed (the allowance is the line less the cost).
#include "core/ufrmSimples.h"
#include "platform/db/Money.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace exq {
class MoneyEdit;
}

class TfrmConfiguraComissionamentoVenda : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmConfiguraComissionamentoVenda(QWidget* parent = nullptr);

    // Set by the caller.
    int idComponenteVenda = 0;
    int idUsuarioVende = 0;
    exq::Money valorTotalOS;

    QString nmComponente;
    exq::Money valorTotal; // the line's value
    bool flCustoComissao = false;

    QLabel* lblnmComponente = nullptr;
    QComboBox* cmbUsuario = nullptr;
    QLabel* Label1 = nullptr;
    exq::MoneyEdit* edtValor = nullptr;
    QLabel* lblComissao = nullptr;
    exq::MoneyEdit* edtComissao = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* btnCancelar = nullptr;

    // Reads the line and the users; false when the line is gone or the user chose not to give
    // a line that has an allowance another one (the dialog is not shown then).
    bool MontaValorComponente();
    void MontaUsuario();
    void BtnOKClick();
    bool FormKeyDown(QKeyEvent* event) override;
};
