#pragma once

#include "core/ufrmSimples.h"

class QComboBox;
class QPushButton;

namespace exq {
class RadioGroup;
}

// Chooses the item or service of a duplicated component; the opener runs the duplication.
class TfrmDuplicarComponente : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmDuplicarComponente(QWidget* parent = nullptr);

    exq::RadioGroup* rdbGrupo = nullptr; // "Serviço" (0) or "Itens" (1)
    QComboBox* cbbComponente = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void MontaLista();
    void btnGravarClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};
