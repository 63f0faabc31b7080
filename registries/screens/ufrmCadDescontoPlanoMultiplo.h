#pragma once

#include "core/ufrmSimples.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class TFloatEdt;

namespace exq {
class CheckList;
}

// One plan-service discount over many components, each with a line of its history, in one
// transaction: the first failure undoes the run and keeps the dialog open.
class TfrmCadDescontoPlanoMultiplo : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmCadDescontoPlanoMultiplo(QWidget* parent = nullptr);

    QComboBox* cbbServico = nullptr;
    exq::CheckList* clbComponentes = nullptr;
    QCheckBox* chkMarcarTodos = nullptr;
    TFloatEdt* edtDesconto = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void MontaComponentes();
    void btnGravarClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};
