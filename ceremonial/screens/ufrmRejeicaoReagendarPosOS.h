#pragma once

#include "core/ufrmSimples.h"

#include <QDate>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace exq {
class MaskedEdit;
}
namespace exq::db {
class Connection;
}

// "Motivo Rejeição/Reagendar": why an after-service call was rejected (status 6) or the date it
// is put off to (status 8). The dialog only checks what was typed; the call screen then writes
// the reason and the order's history line (GravaMotivo) inside its finishing transaction, so no
// transaction waits on the user.
class TfrmRejeicaoReagendarPosOS : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmRejeicaoReagendarPosOS(QWidget* parent = nullptr);

    int idOS = 0;
    int idMotivo = 0; // the call's status: 6 rejected, 8 rescheduled

    QPlainTextEdit* EdtdsReagendadoRejeicao = nullptr;
    exq::MaskedEdit* EdtDt = nullptr;
    QPushButton* btnConfirma = nullptr;

    // Ends the dialog with OK only when the reason, and for a rescheduling the date, are given;
    // every refusal says why and ends it cancelled.
    void btnConfirmaClick();

    QString Motivo() const;
    // The new date of a rescheduled call; invalid for a rejection.
    QDate Data() const;
    // The order's history line of the reason.
    QString TextoHistorico() const;

    // Stores the reason (and the date) and adds the history line, on the caller's transaction.
    // False with `erro` when the reason was refused; a history line that fails leaves its text in
    // `erroHistorico` and does not undo the reason, as the order's other history writers.
    bool GravaMotivo(exq::db::Connection& conexao, QString& erro, QString& erroHistorico) const;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;
};
