#pragma once

#include "core/ufrmSimples.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Solicitar Tempo Extra - Expedinte": a user whose working day has ended, or ends within
// ten minutes, asks for extra time counted from the end of the day. The request waits for a
// manager (granted outside this program); the working-hours clock honours an approved one.
class TfrmSolicitarTempoExtra : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmSolicitarTempoExtra(QWidget* parent = nullptr);

    QString HorarioMaximo; // parameter 8979, "hh:mm"

    QLineEdit* EdtHora;
    QPlainTextEdit* edtJustificativa;
    QLabel* lblInfor;
    QPushButton* btnGravar;
    QPushButton* btnCancelar;

    // The memo's text as its lines, each followed by a carriage return and line feed.
    static QString TextoDoMemo(const QString& texto);

    void btnGravarClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};
