#pragma once

#include "core/ufrmSimples.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "Atualização CPF": a logged-in user without a CPF must enter a valid one. It is stored on
// the person (and on the employee when AtualizaFuncionario) and noted as a contract event.
// The dialog cannot be left without a saved CPF: no close button, Alt+F4 and Esc do nothing.
class TfrmAtualizaCPF : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmAtualizaCPF(QWidget* parent = nullptr);

    int idPessoa = 0;
    bool AtualizaFuncionario = false;
    int idContrato = 0;

    QLabel* lblPessoa;
    QLineEdit* EdtCdCPF;
    // The CPF typed, as its 11 digits (the mask's dots and dash are not part of it).
    QString CPF() const;
    QPushButton* btnConfirma;

    void btnConfirmaClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void reject() override;

private:
    bool salvo_ = false;
};
