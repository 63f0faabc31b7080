#pragma once

#include "core/frames/ufrmCad_SP.h"

namespace exq {
class MoneyEdit;
}

// "Cadastro Grupo de Comissão": the commission groups and the reducer the allowance and premium
// reports hand their templates (in hundredths, exact).
class TfrmCadGrupoComissao : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadGrupoComissao(QWidget* parent = nullptr);

    QLineEdit* edtNmGrupoComissao = nullptr;
    exq::MoneyEdit* edtVlRedutor = nullptr;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;

private:
    void Parametros(exq::db::StoredProc& sp) const;
};
