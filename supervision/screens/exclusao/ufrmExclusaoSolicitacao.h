#pragma once

// The screen where a supervisor answers the requests to delete a record (an order, a sale): the
// list of requests, waiting ones first by default, and a data tab with the request, "Deferir"
// (the record is deleted) or "Indeferir" with its justification. The only write is the answer,
// made by the screen's one procedure; an answered request opens read-only. Each kind of record
// derives from it with its list, its fields and its procedure.
#include "core/frames/ufrmCad_SP.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace exq {
class RadioGroup;
}

class TfrmExclusaoSolicitacao : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmExclusaoSolicitacao(QWidget* parent = nullptr);

    // The status of an answered request (funStatusSolicitacao), opened read-only.
    static constexpr int kStatusAtendida = 2;
    // The longest justification the requests keep.
    static constexpr int kTamanhoJustificativa = 255;

    QCheckBox* chkTodas = nullptr;
    QLineEdit* edtMotivo = nullptr;
    exq::RadioGroup* rgDeferir = nullptr;
    QLabel* lblMotivo = nullptr;
    QPlainTextEdit* edtIndeferir = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnVoltar = nullptr;

    void rgDeferirClick();
    void tbsDadosShow() override;
    void btnGravarClick();
    void btnVoltarClick();
    void Foco() override;

protected:
    // Where the derived screen lays out the record's own fields, above the reason.
    QGridLayout* CamposDoRegistro = nullptr;
    // The fields of the record, disabled on the data tab.
    QList<QWidget*> CamposSomenteLeitura;
    // The answer read back: "Indeferir" with its justification, unless it is empty or the
    // text of a granted request.
    void MostraResposta(const QString& dsAtendimento);
    // The list's request is answered (its status).
    bool Atendida() const;
    // Runs the screen's procedure for the request on screen; its Retorno.
    virtual int AtendeSolicitacao(bool deferido, const QVariant& justificativa) = 0;
    // The answer of a granted request, and the messages after each answer.
    virtual QString RespostaDeferida() const = 0;
    virtual QString MensagemIndeferida() const = 0;
    virtual QString MensagemDeferida() const = 0;
};
