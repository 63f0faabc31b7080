#pragma once

#include "core/frames/ufrmCad_SP.h"

class TIntegerEdt;
namespace exq {
class MoneyEdit;
class QueryCombo;
} // namespace exq

// "Cadastro das  Ajuda de Custo e/ou Prêmio do Cerimonial": the ceremonial premium bands, per
// ceremonial function and commission type, a range of attained percentages (whole numbers) and
// the band's percentage (hundredths). The bands and their tables belong to the commissions; this
// screen writes them through their procedures.
class TfrmCadComissaoCerimonial : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadComissaoCerimonial(QWidget* parent = nullptr);

    exq::QueryCombo* cbbFuncaoCerimonial = nullptr;
    exq::QueryCombo* cbbTipoComissao = nullptr;
    TIntegerEdt* edtDe = nullptr;
    TIntegerEdt* edtAte = nullptr;
    exq::MoneyEdit* edtValor = nullptr;

    void MontaFuncaoCerimonial();
    void MontaTipoComissao();
    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;

    void tbtGravaClick() override;
    void BtnLocalizaClick() override;

protected:
    void AposFormShow() override;

private:
    void Parametros(exq::db::StoredProc& sp) const;
    bool ValidaGravacao();
};
