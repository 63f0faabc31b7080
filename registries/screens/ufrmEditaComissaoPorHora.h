#pragma once

#include "core/ufrmSimples.h"

#include <QList>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TFloatEdt;

// One premium by weekday and time of day. Inserting writes one row per ticked weekday, all or
// none; editing (idRegistro > 0) changes the one row, its weekday fixed.
class TfrmEditaComissaoPorHora : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmEditaComissaoPorHora(QWidget* parent = nullptr);

    int idServicoPrestado = 0;
    int idRegistro = 0;

    QGroupBox* grbDiaSemana = nullptr;
    QList<QCheckBox*> chkDias; // Sunday to Saturday
    QLineEdit* edtHoraInicio = nullptr;
    QLineEdit* edtHoraFim = nullptr;
    TFloatEdt* edtPremiacao = nullptr;
    TFloatEdt* edtPremiacaoSobreAviso = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancelar = nullptr;

    void btnOKClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    bool Grava();
};
