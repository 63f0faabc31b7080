#pragma once

// "Opção de Análise Familiar": what a request of analysis of an out-of-area order asks for, the
// waiver of instalments, the receipt for payment or the superintendency's decision, and, once
// decided, the granted one confirmed with its choice locked. "OK" needs a choice.
#include "core/ufrmSimples.h"

#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TfrmOpcaoAnalise : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmOpcaoAnalise(QWidget* parent = nullptr);

    QLabel* lbl7 = nullptr;
    QGroupBox* rgOpcoes = nullptr;
    QRadioButton* rbDispensa = nullptr;
    QRadioButton* rbRecibo = nullptr;
    QRadioButton* rbAnalise = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancelar = nullptr;

    // Leaves out "Enviar Para Análise" (orders of an intermediary that may not ask for it).
    void RemoveAnalise();
    // The chosen option's caption; empty while none is chosen.
    QString Opcao() const;
    // Chooses the option of that caption (the follow-up of a request presets the one asked).
    void setOpcao(const QString& opcao);
    // Chooses that option and locks the choice: the follow-up of a decided request carries out
    // what was granted, nothing else.
    void FixaOpcao(const QString& opcao);

    void btnOkClick();
    void btnCancelarClick();
    // Esc: Cancel.
    bool FormKeyDown(QKeyEvent* event) override;
};
