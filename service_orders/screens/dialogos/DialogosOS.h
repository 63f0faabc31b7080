#pragma once

// Small prompts of the order screen: the birth date, a justification, the box shown while
// the contingency alert is sent, and the claim notice.
#include "core/ufrmSimples.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace exq {
class MaskedEdit;
}

// "Nascimento": a birth date that must be a date.
class TfrmSolicitaDataDeNascimento : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmSolicitaDataDeNascimento(QWidget* parent = nullptr);

    exq::MaskedEdit* edtDtNascimento = nullptr;
    QPushButton* btnOK = nullptr;

    void btnOKClick();

protected:
    void FormShow() override;
};

// "Motivo": a justification of at least twenty characters.
class TfrmMensagemJustificativa : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmMensagemJustificativa(QWidget* parent = nullptr);

    QLabel* lblTitulo = nullptr;
    QPlainTextEdit* mmoMsg = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void btnConfirmarClick();
    bool FormKeyDown(QKeyEvent* event) override;
};

// "Alerta de Contingência": shown, without waiting, while the alert is sent; "Aguarde..."
// blinks.
class TfrmAlertaContingencia : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmAlertaContingencia(QWidget* parent = nullptr);

    QString dsEmail;
    QLabel* lbl2 = nullptr;
    QLabel* lblDsEmail = nullptr;
    QTimer* tmr1 = nullptr;

    void tmr1Timer();

protected:
    void FormShow() override;
};

// "Sinistro Seguro": the notice shown once after the save of an insured holder's order.
class TfrmMensagemSinistro : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmMensagemSinistro(QWidget* parent = nullptr);

    QPlainTextEdit* mmoMensagem = nullptr;
    QPushButton* btnLida = nullptr;
};
