#pragma once

// "Recibo Ajuda de Custo": the receipt of a cost aid paid to the deceased's family, for the
// order it is opened on. The receiver, the CPF and the value are checked, the receipt is built
// and only then, before it is shown, the order's history notes it.
#include "core/ufrmSimples.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace exq {
class MaskedEdit;
class MoneyEdit;
} // namespace exq

namespace exq::service_orders {

class TfrmImpAjudaCustoFamilia : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmImpAjudaCustoFamilia(QWidget* parent = nullptr);

    int idOS = 0;
    QComboBox* cmbTipoAjudaDeCusto;
    QLineEdit* edtRecebedor;
    exq::MaskedEdit* edtCPF;
    exq::MoneyEdit* edtValor;
    QPushButton* btnVisualizar;
    QPushButton* btnCancelar;

    // "Visualizar": the checks in order, then the receipt.
    void btnVisualizarClick();
    // The checks, each refusal shown with the focus on its field; true when all pass.
    bool Confere();
    // The receipt's row for the order, with the typed values bound.
    static QString MontaRecibo();
    // The history line of a printed receipt.
    QString TextoDoHistorico() const;

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};

} // namespace exq::service_orders
