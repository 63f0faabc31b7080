#pragma once

#include "platform/db/Money.h"

#include <QDialog>

class TFloatEdt;
class TIntegerEdt;

// One premium band by distance: "De" and "Até" kilometres and the four premiums. It checks
// nothing: the opener stores what was typed.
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

protected:
    void showEvent(QShowEvent* event) override;
};
