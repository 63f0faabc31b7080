#pragma once

#include "core/ufrmSimples.h"

#include <QVariant>

class QLabel;
class QLineEdit;
class QPushButton;

// What a person wants for their own funeral, asked as ten questions; one row per person.
// Opened from the natural-person registry for the person on its data tab.
class TfrmUltimoDesejo : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmUltimoDesejo(QWidget* parent = nullptr);

    int idPessoa = 0; // set by the opener before showing
    QLabel* lblNome = nullptr;

    QLineEdit* edtMusica = nullptr;
    QLineEdit* edtRoupa = nullptr;
    QLineEdit* edtCemiterio = nullptr;
    QLineEdit* edtPessoaVelorio = nullptr;
    QLineEdit* edtPadre = nullptr;
    QLineEdit* edtFlores = nullptr;
    QLineEdit* edtMsg = nullptr;
    QLineEdit* edtVelorio = nullptr;
    QLineEdit* edtOracao = nullptr;
    QLineEdit* edtOutros = nullptr;
    QPushButton* btnSalvar = nullptr;

    void btnSalvarClick();

protected:
    void FormShow() override;

private:
    // The stored row: whether there is one, and what the update sends back unchanged.
    bool temLinha_ = false;
    QVariant dtRegistro_;
    QVariant dtAviso_;
    QVariant nmPessoaAvisada_;
};
