#pragma once

#include "registries/screens/CadastroPessoa.h"

class QGroupBox;

namespace exq {
class MaskedEdit;
}

// Companies (legal persons) that apply for services or buy, with the login of their client
// web area. Other screens open it as a lookup and take the chosen company's key back.
class TfrmCadPessoaJuridica : public TfrmCadPessoa {
    Q_OBJECT
public:
    explicit TfrmCadPessoaJuridica(QWidget* parent = nullptr);

    QLineEdit* EdtNmPessoa = nullptr;
    exq::MaskedEdit* EdtCdCNPJ = nullptr;
    QLineEdit* EdtNmRazaoSocial = nullptr;
    QLineEdit* EdtCdTelefones = nullptr;
    QLineEdit* EdtDsEmail = nullptr;
    QGroupBox* gbAreaCliente = nullptr;
    QLineEdit* EdtDsEmailResponsavel = nullptr;
    QLineEdit* EdtDsSenha = nullptr;

    int idPessoa = 0;
    // The stored password digest of the company on the data tab; never shown.
    QString dsSenhaAtual;

    void MontaQry(bool PreencherCampos) override;
    void SetFields() override;
    void Foco() override;

    void tbtIncluiClick() override;
    void tbtGravaClick() override;
    // Leaving the CNPJ: an invalid number or one already recorded is warned about.
    void EdtCdCNPJExit();

    // The digest the save sends: the stored one while the field is untouched, Null for an
    // emptied field, the new password's digest otherwise.
    QVariant SenhaAGravar() const;

protected:
    void Parametros(exq::db::StoredProc& sp) override;
    QString UsuarioConectado() const override;
    void ColunasDaGrade() override;

private:
    // A search by company name is counted through that name's index.
    void ContaPelaRazaoSocial(const QString& digitado);
    // The field shows a filler while it holds the stored password; typing replaces it.
    void MostraSenhaGuardada();
    bool senhaEditada_ = false;
};
