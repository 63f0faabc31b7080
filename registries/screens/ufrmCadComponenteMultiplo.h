#pragma once

#include "core/ufrmSimples.h"

class QCheckBox;
class QPushButton;

namespace exq {
class CheckList;
class RadioGroup;
} // namespace exq

// Creates one component for each ticked service or item, with the same few rules, in one
// transaction: all of them or none.
class TfrmCadComponenteMultiplo : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmCadComponenteMultiplo(QWidget* parent = nullptr);

    exq::RadioGroup* rdgTipo = nullptr; // "Serviços" (0) or "Itens" (1)
    exq::CheckList* clbNome = nullptr;
    QCheckBox* chbNaoUtilizarEmParticular = nullptr;
    QCheckBox* chbNaoComissionar = nullptr;
    QCheckBox* chkDesconto = nullptr;
    QCheckBox* chkNotifica = nullptr;
    QCheckBox* chkPacote = nullptr;
    QCheckBox* chkItemOs = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;
    bool ConcluidoExito = false;

    void MontaLista();
    void btnGravarClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};
