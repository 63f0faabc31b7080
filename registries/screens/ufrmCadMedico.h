#pragma once

#include "registries/screens/CadastroPapelPessoa.h"

// Doctors: a natural person with a CRM number.
class TfrmCadMedico : public TfrmCadPapelPessoa {
    Q_OBJECT
public:
    explicit TfrmCadMedico(QWidget* parent = nullptr);

    QLineEdit* edtCRM = nullptr;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetFields() override;
};
