#pragma once

#include "core/ufrmSimples.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace exq {
class CheckList;
}

// Copies one component's discounts to components that have none and the same discount kind,
// in one transaction: all of them or none.
class TfrmImportarDescontos : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmImportarDescontos(QWidget* parent = nullptr);

    QComboBox* cbbComponentePrincipal = nullptr;
    exq::CheckList* clbComponentes = nullptr;
    QCheckBox* chkMarcarTodos = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void MontaReceptores();
    void btnGravarClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};
