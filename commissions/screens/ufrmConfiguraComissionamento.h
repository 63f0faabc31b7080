#pragma once

// "Ajuda de Custo Componente": the cost allowance of one line of an order. The user who receives
// it and the value; for a cost component the value typed is the cost, and the allowance is what
// remains of the line's total. Stored by SPUfunComponenteOSComissiona; the order's rows are read
// by SQL (they belong to the service orders).
#include "commissions/Public.h"
#include "core/ufrmSimples.h"

#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
namespace exq {
class MoneyEdit;
}

namespace exq::commissions {

class TfrmConfiguraComissionamento : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmConfiguraComissionamento(QWidget* parent = nullptr);

    // Set by the opener before showing.
    int idComponente = 0;
    int idComponenteOs = 0;
    int idUsuarioCadastro = 0;
    Money valorTotalOS{};
    // The order type whose credit the contract's single plan service takes off a package.
    int idTipoOSCreditoIntegral = 6;

    // Filled on show.
    QString nmComponente;
    Money valorTotal{};
    bool flCustoComissao = false;

    QLabel* lblnmComponente;
    QLabel* lblTipoServico;
    QLabel* lblPlano;
    QLabel* lblvlPlano;
    QLabel* lblCredito;
    QComboBox* cmbUsuario;
    QLabel* Label1;
    exq::MoneyEdit* edtValor;
    QLabel* lblComissao;
    exq::MoneyEdit* edtComissao;
    QPushButton* BtnOK;
    QPushButton* BtnCancelar;

    void BtnOKClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    void edtValorChange();
    void MontaUsuarios();
    void escolheUsuario(int idPessoa);
};

} // namespace exq::commissions
