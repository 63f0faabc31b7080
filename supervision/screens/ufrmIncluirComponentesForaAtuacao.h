#pragma once

// "Incluir Componentes": a component an out-of-area order bought from a partner company, with
// its invoice, quantity and value, and the payee's bank account when the order has none yet
// (flExigeBanco). The partner may be registered on the spot through its registry ("...").
#include "core/ufrmSimples.h"
#include "supervision/ForaAtuacaoOS.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TIntegerEdt;

namespace exq {
class MoneyEdit;
}

class TfrmIncluirComponentesForaAtuacao : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmIncluirComponentesForaAtuacao(QWidget* parent = nullptr);

    // Set before showing: the bank account is required and its fields are enabled.
    bool flExigeBanco = false;

    QComboBox* cbbEmpresa = nullptr;
    QToolButton* btnEmpresa = nullptr;
    QLineEdit* edtnmComponente = nullptr;
    QLineEdit* edtNnNota = nullptr;
    TIntegerEdt* edtQuantidade = nullptr;
    exq::MoneyEdit* edtVlNota = nullptr;
    QComboBox* cbbBanco = nullptr;
    QLineEdit* edtAgencia = nullptr;
    QLineEdit* edtOP = nullptr;
    QLineEdit* edtConta = nullptr;
    QLineEdit* edtDigito = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancelar = nullptr;

    void MontaEmpresasParceiras();
    void MontaBancos();
    // The chosen partner's account copied into the fields while one is required.
    void cbbEmpresaClick();
    // While the account is required: a bank enables its four fields, the placeholder empties them.
    void cbbBancoClick();
    // The partner registry as a lookup; the partner chosen or saved there comes back chosen.
    void btnEmpresaClick();
    void btnOKClick();
    void btnCancelarClick();
    bool FormKeyDown(QKeyEvent* event) override;

    // What was typed, after OK.
    exq::supervision::ComponenteForaAtuacao Componente() const;

protected:
    void FormShow() override;

private:
    void LimpaConta(bool habilitada);
};
