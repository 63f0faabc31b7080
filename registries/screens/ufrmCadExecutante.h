#pragma once

#include "registries/screens/CadastroPapelPessoa.h"

// Executors of procedures: a natural person with a sector and a function.
class TfrmCadExecutante : public TfrmCadPapelPessoa {
    Q_OBJECT
public:
    explicit TfrmCadExecutante(QWidget* parent = nullptr);

    QLineEdit* edtSetor = nullptr;
    QLineEdit* edtFuncao = nullptr;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetFields() override;
};
