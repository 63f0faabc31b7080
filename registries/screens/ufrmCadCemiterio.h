#pragma once

#include "core/frames/ufrmCad_SP.h"

class QLineEdit;
class QToolButton;

// The cemeteries (FunCemiterio) where burials take place. The address is not typed: the street
// is chosen in the street registry and its neighbourhood, city and state are shown read-only;
// the number and complement are the cemetery's own.
class TfrmCadCemiterio : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadCemiterio(QWidget* parent = nullptr);

    QLineEdit* edtNome = nullptr;
    QLineEdit* edtEndereco = nullptr;
    QToolButton* btnEndereco = nullptr;
    QLineEdit* edtNumero = nullptr;
    QLineEdit* edtComplemento = nullptr;
    QLineEdit* edtBairro = nullptr;
    QLineEdit* edtCidade = nullptr;
    QLineEdit* edtEstado = nullptr;
    QLineEdit* edtTelefone = nullptr;

    // The street the data tab shows; 0 while none is chosen.
    int idLogradouro = 0;

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;

    void tbtIncluiClick() override;
    void btnEnderecoClick();

private:
    void Parametros(exq::db::StoredProc& sp);
};
