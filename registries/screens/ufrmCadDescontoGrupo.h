#pragma once

#include "core/frames/ufrmCad_SP.h"

class QComboBox;
class QToolButton;
class TFloatEdt;

// The largest discount percentage the users of a group may give on a component in a service
// order, one limit per group and component. Its buttons carry no right code: the menu's right
// is checked when it opens.
class TfrmCadDescontoGrupo : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadDescontoGrupo(QWidget* parent = nullptr);

    QComboBox* cbbGrupo = nullptr;
    QComboBox* cbbComponente = nullptr;
    TFloatEdt* edtDesconto = nullptr;
    QToolButton* tbtMultiplo = nullptr;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    void tbtGravaClick() override;
    void tbtMultiploClick();

protected:
    void FormShow() override;

private:
    void Parametros(exq::db::StoredProc& sp) const;
};
