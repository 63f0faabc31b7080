#pragma once

#include "core/frames/ufrmCad_SP.h"

class QCheckBox;
namespace exq {
class QueryCombo;
}

// "Cadastro de Cerimonialista ": a natural person with a valid CPF, picked in the person
// registry, in one ceremonial function, once per person and function; "Desativado" retires him
// without losing the ceremonials he worked. The ceremonial screen opens it as a lookup and reads
// the chosen row's flAtivo.
class TfrmCadCerimonialista : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadCerimonialista(QWidget* parent = nullptr);

    static constexpr qint64 kDireitoPessoa = 102022000;

    QLineEdit* EdtPessoa = nullptr;
    QAction* EdtPessoaRightButton = nullptr;
    exq::QueryCombo* cmbTipoFuncao = nullptr;
    QCheckBox* chkDesativado = nullptr;
    int idPessoa = 0;

    void MontaFuncao();
    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;

    void tbtIncluiClick() override;
    void tbtGravaClick() override;
    void EdtPessoaRightButtonClick();

protected:
    void AposFormShow() override;

private:
    void Parametros(exq::db::StoredProc& sp) const;
    bool ValidaGravacao();
};
