#pragma once

#include "core/frames/ufrmCad_SP.h"

namespace exq {
class QueryCombo;
}

// The commission of a ceremonial component per ceremonialist function, what the ceremonial
// screen gives a ceremonialist of that function working on that component. Its caption is the
// system's own, "Cadastro de Salas". Its toolbar carries no right codes: the menu's right is the
// gate, and each handler that acts tests it again.
class TfrmCadComissaoComponente : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadComissaoComponente(QWidget* parent = nullptr);

    static constexpr qint64 kDireitoDoMenu = 113052104;

    exq::QueryCombo* cbbComponente = nullptr;
    exq::QueryCombo* cbbTipoFuncao = nullptr;
    QLineEdit* edtComissao = nullptr;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override {}

    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtGravaClick() override;
    void tbtExcluiClick() override;

protected:
    void AposFormShow() override;

private:
    void Parametros(exq::db::StoredProc& sp) const;
    static bool PodeUsar(const QString& acao);
};
