#pragma once

#include "core/ufrmSimples.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class TFloatEdt;

namespace exq {
class RadioGroup;
}

// Chooses the targets of a component's discounts: plan services ("Associado") or wake rooms
// ("Particular"), or, in its ceremonial mode, the ceremonial components offered as a second
// option; and the discount. The opener writes the rows.
class TfrmEscolherServicoDesconto : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmEscolherServicoDesconto(QWidget* parent = nullptr);

    bool flValor = false; // the component's discounts are amounts in R$

    QLabel* lblTitulo = nullptr;
    exq::RadioGroup* rgTipo = nullptr; // "Associado" (0) or "Particular" (1)
    QCheckBox* chkMarcarTodos = nullptr;
    QTreeWidget* lsvServicos = nullptr;
    QLabel* lblDesconto = nullptr;
    TFloatEdt* edtDesconto = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;

    // Before showing: the ceremonial components instead of services and rooms, no kind.
    void ModoCerimonial();
    void MontaLista();
    bool Particular() const;
    void btnGravarClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    bool cerimonial_ = false;
};
