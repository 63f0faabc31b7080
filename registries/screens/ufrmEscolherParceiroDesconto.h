#pragma once

#include "core/ufrmSimples.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TFloatEdt;

namespace exq {
class CheckList;
class RadioGroup;
} // namespace exq

// Chooses the partner companies that get a discount on a component, among those that have
// none on it yet, and the percentage. The opener writes the rows.
class TfrmEscolherParceiroDesconto : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmEscolherParceiroDesconto(QWidget* parent = nullptr);

    int idComponente = 0;

    exq::CheckList* clbParceiros = nullptr;
    QCheckBox* chkMarcarTodos = nullptr;
    exq::RadioGroup* rgTipo = nullptr; // hidden on "Porcentagem"
    QLabel* lblDesconto = nullptr;
    TFloatEdt* edtDesconto = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void btnGravarClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};
