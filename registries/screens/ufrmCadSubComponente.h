#pragma once

#include "core/ufrmSimples.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Adds one sub-component to a component. It closes with OK only once the row is written; the
// opener then records the addition in the component's history.
class TfrmCadSubComponente : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmCadSubComponente(QWidget* parent = nullptr);

    int idComponente = 0; // the component that receives the sub-component

    QComboBox* cbbComponente = nullptr;
    QComboBox* cbbGrupo = nullptr;
    QCheckBox* chkObrigatorio = nullptr;
    QLineEdit* edtQuantidade = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void btnGravarClick();

protected:
    void FormShow() override;
};
