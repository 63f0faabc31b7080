#pragma once

// The waiver screen's two small dialogs: the choice of a waiver status ("Status da Dispensa")
// and the special authorisation of a waiver ("Autorização Especial da Dispensa").
#include "core/ufrmSimples.h"

#include <QString>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmEscolherStatusDispensa : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmEscolherStatusDispensa(QWidget* parent = nullptr);

    QComboBox* cmbStatusDispensa = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancelar = nullptr;

    // The chosen status: its key (kept beside each item) and its text.
    int Chave() const;
    QString Texto() const;

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};

// The caller sets idDispensa and Autorizado, may set the caption, enable the two buttons and
// the note, and fill the user's name and the note; after the modal run it reads Autorizado.
class TfrmAutorizacaoEspecialDispensa : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmAutorizacaoEspecialDispensa(QWidget* parent = nullptr);

    static constexpr qint64 kDireito = 102031015;

    QLabel* LblNmUsuario = nullptr;
    QPlainTextEdit* mmoObservacaoAutorizacaoEspecial = nullptr;
    QPushButton* btnAutorizar = nullptr;
    QPushButton* btnNegar = nullptr;

    int idDispensa = 0;
    bool Autorizado = false;
    // The role's right that lets this user act; the caller enables the buttons by it, and each
    // button tests it again before it writes (0: nobody may act).
    qint64 DireitoDoPapel = 0;

    void btnAutorizarClick();
    void btnNegarClick();
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void Grava(bool autoriza);
};
