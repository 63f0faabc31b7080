#pragma once

#include "core/ufrmSimples.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class TFloatEdt;

namespace exq {
class CheckList;
class RadioGroup;
} // namespace exq

// Writes one discount limit for a group over many components, or for a component over many
// groups, in one transaction: a failure undoes the run and keeps the dialog open.
class TfrmCadMultiploDesconto : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmCadMultiploDesconto(QWidget* parent = nullptr);

    exq::RadioGroup* rdgTipo = nullptr; // "Grupo" (0) or "Componente" (1)
    QComboBox* cbbTipo = nullptr;
    TFloatEdt* edtDesconto = nullptr;
    exq::CheckList* clbLista = nullptr;
    QCheckBox* chkMarcarTodos = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void MontaListas();
    void btnGravarClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};
