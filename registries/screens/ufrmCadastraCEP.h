#pragma once

#include "core/ufrmSimples.h"
#include "registries/ConsultaCep.h"

#include <QString>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace exq {
class MaskedEdit;
}

// "Cadastro de CEP": completes the postal code of a street. On show it asks the postal-code
// service for the addresses of each word of the street's name (its kind left out) in its city
// and lists them; the user picks one or types a CEP, which is looked up on leaving the field,
// and "OK" stores it on the street, which then waits for approval again. The opener sets
// idLogradouro, shows the dialog modally and on OK copies edtCEP's text.
class TfrmCadastraCEP : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmCadastraCEP(QWidget* parent = nullptr);

    int idLogradouro = 0;

    QLabel* lblLogradouro = nullptr;
    QLabel* lblBairro = nullptr;
    QLabel* lblCidade = nullptr;
    exq::MaskedEdit* edtCEP = nullptr;
    QTreeWidget* lsvEnderecos = nullptr;
    QLabel* lblBuscaCEP = nullptr;
    QLabel* lblEnderecoBuscaCEP = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancelar = nullptr;

    void edtCEPExit();
    void lsvEnderecosSelectItem();
    void lsvEnderecosEnter();
    void btnOKClick();
    void btnCancelarClick();
    void lblBuscaCEPClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuscaPeloLogradouro();
    void Adiciona(const exq::registries::TEndereco& endereco);
    bool ListaTemCep(const QString& cep) const;

    exq::registries::ConsultaCep consulta_;
    // The street as read on show.
    QString nmLogradouro_;
    int idBairro_ = 0;
    QString nmCidade_;
    QString sgEstado_;
};
