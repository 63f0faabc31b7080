#pragma once

#include "registries/screens/CadastroEndereco.h"

namespace exq {
class MaskedEdit;
}

// The streets (tbgLogradouro), the bottom level of the address tree and so the address
// lookup of every screen that keeps an address: a street key plus the number and complement
// the owner keeps. A street hangs from a neighbourhood (chosen through the neighbourhood
// registry, which gives the city and state) and optionally from a district.
//
// Openers that create it directly set, before showing it, `Altera` (false: an existing street
// may not be changed) and `isCadastroContrato` (true: a contract's address, which needs a
// name, a neighbourhood or district, and a city).
class TfrmCadLogradouro : public TfrmCadNivelEndereco {
    Q_OBJECT
public:
    explicit TfrmCadLogradouro(QWidget* parent = nullptr);

    bool Altera = true;
    bool isCadastroContrato = false;

    QLineEdit* edtNome = nullptr;
    exq::MaskedEdit* edtCEP = nullptr;
    QLineEdit* edtBairro = nullptr;
    QLineEdit* edtCidade = nullptr;
    QLineEdit* edtEstado = nullptr;
    QLineEdit* edtUF = nullptr;
    QLineEdit* edtDistrito = nullptr;
    QToolButton* btnBairro = nullptr;
    QToolButton* btnDistrito = nullptr;

    int idBairro = 0;
    int idDistrito = 0;
    QString nmLogradouro; // the row's name as shown

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;

    void tbtAlteraClick() override;
    void btnBairroClick();
    void btnDistritoClick();
    void cmbLocalizaPorChange();
    // The CEP rule, run when the field is left and first thing on saving: a refused CEP is
    // reported and emptied. True when it is accepted.
    bool VerificaCEP();

protected:
    void ZeraPai() override;
    Decisao AntesDeGravar(int& escolhido) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Parametros(exq::db::StoredProc& sp);
    bool VerificaContrato();
};
