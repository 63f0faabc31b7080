#pragma once

#include "platform/db/Money.h"

#include <QDialog>

class TFloatEdt;
class TIntegerEdt;

// One premium band by distance: "De" and "Até" kilometres and the four premiums. OK refuses a
// band that ends before it starts and negative numbers; Enter moves to the next field.
class TfrmEditaComissaoPorFaixas : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditaComissaoPorFaixas(QWidget* parent = nullptr);

    TIntegerEdt* edtDe = nullptr;
    TIntegerEdt* edtAte = nullptr;
    TFloatEdt* edtComissaoExecutante = nullptr;
    TFloatEdt* edtComissaoAjudante = nullptr;
    TFloatEdt* edtComissaoSobreAvisoExecutante = nullptr;
    TFloatEdt* edtComissaoSobreAvisoAjudante = nullptr;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The refusal of what was typed, naming the field; empty when it can be stored.
    QString Recusa(QWidget*& campo) const;
};
