#pragma once

#include "core/frames/ufrmCad_SP.h"

class TFloatEdt;
class TIntegerEdt;

// "Cadastro de Desconto Acordo OS por Ano": the largest discount a debt agreement may give on
// an order's open total, by the age of the order in whole years, with the days the order must
// have before the band applies. One band per period; the procedures refuse what the agreement
// could not read, with the reason.
class TfrmCadDescontoAcordoOS : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadDescontoAcordoOS(QWidget* parent = nullptr);

    TIntegerEdt* edtDias = nullptr;
    TIntegerEdt* edtPeriodo = nullptr;
    TFloatEdt* edtDesconto = nullptr;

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
