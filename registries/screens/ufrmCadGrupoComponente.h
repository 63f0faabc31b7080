#pragma once

#include "core/frames/ufrmCad_SP.h"

class QCheckBox;
class QLineEdit;

// The component groups: sub-components of one group are alternatives to one another; a group
// marked "Único" lets an order take only one of them.
class TfrmCadGrupoComponente : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadGrupoComponente(QWidget* parent = nullptr);

    static constexpr qint64 kDireitoInclui = 102041001;
    static constexpr qint64 kDireitoAltera = 102041002;
    static constexpr qint64 kDireitoExclui = 102041005;

    QLineEdit* edtNome = nullptr;
    QLineEdit* edtDescricao = nullptr;
    QCheckBox* chkUnico = nullptr;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
};
