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
    // The request's reason and its answer from the list's row: "Indeferir" with its
    // justification, unless the answer is empty or the text of a granted request.
    void MostraSolicitacao();
    void MostraResposta(const QString& dsAtendimento);
    // The list's columns of the request, after the record's own.
    void AdicionaColunasDaSolicitacao();
    // A date of the list's row as dd/mm/yyyy; empty when it has none.
    QString DataDaLinha(const QString& campo) const;
    // The list's request is answered (its status).
    bool Atendida() const;
    // The names the screen's procedure gives the record's key, the request's key and the user.
    struct ChavesDaResposta {
        QString registro;
        QVariant idRegistro;
        QString pedido;
        QString usuario;
    };
    virtual ChavesDaResposta Chaves() const = 0;
    // Runs the screen's procedure for the request on screen; its Retorno.
    int AtendeSolicitacao(bool deferido, const QVariant& justificativa);
    // The right to answer the screen's requests, tested again when the answer is recorded (0:
    // none needed).
    virtual qint64 DireitoDeAtender() const { return 0; }
    // The answer of a granted request, and the messages after each answer.
    virtual QString RespostaDeferida() const = 0;
    virtual QString MensagemIndeferida() const = 0;
    virtual QString MensagemDeferida() const = 0;
};
