#pragma once

#include "core/frames/ufrmCad_SP.h"

class QLineEdit;

// The accounting accounts (finContaContabil) a plan service is booked to: a code and a
// description. Opened from the service catalog as a lookup.
class TfrmCadContaContabil : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadContaContabil(QWidget* parent = nullptr);

    QLineEdit* edtCdConta = nullptr;
    QLineEdit* edtDsConta = nullptr;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
};
