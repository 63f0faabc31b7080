#pragma once

// "Exclusão de OS": the requests to delete a service order, answered by a supervisor; granting
// one deletes the order with everything that goes with it.
#include "supervision/screens/exclusao/ufrmExclusaoSolicitacao.h"

class QLineEdit;

class TfrmExclusaoOS : public TfrmExclusaoSolicitacao {
    Q_OBJECT
public:
    explicit TfrmExclusaoOS(QWidget* parent = nullptr);

    // "Solicitações de Exclusão de OS": the menu item's right, which answering needs.
    static constexpr qint64 kDireito = 113052080;
    // The rows the list shows when not searching.
    static constexpr int kLinhasDaLista = 100;

    QLineEdit* edtcdOS = nullptr;
    QLineEdit* edtnmFilial = nullptr;
    QLineEdit* edtNmFalecido = nullptr;
    QLineEdit* EdtDtOS = nullptr;
    int idOS = 0;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetFields() override;
    void BtnLocalizaClick() override;

protected:
    ChavesDaResposta Chaves() const override;
    qint64 DireitoDeAtender() const override { return kDireito; }
    QString RespostaDeferida() const override;
    QString MensagemIndeferida() const override;
    QString MensagemDeferida() const override;
};
