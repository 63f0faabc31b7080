#pragma once

// "Exclusão de Venda de Componentes": the requests to delete a sale, answered by a supervisor;
// granting one deletes the sale.
#include "supervision/Public.h"

class QLineEdit;

class TfrmExclusaoVenda : public TfrmExclusaoSolicitacao {
    Q_OBJECT
public:
    explicit TfrmExclusaoVenda(QWidget* parent = nullptr);

    // "Solicitações de Exclusão de Venda": the menu item's right, which answering needs.
    static constexpr qint64 kDireito = 113052093;
    // The rows the list shows when not searching.
    static constexpr int kLinhasDaLista = 100;

    QLineEdit* edtCdVenda = nullptr;
    QLineEdit* edtNmComprador = nullptr;
    QLineEdit* EdtDtVenda = nullptr;
    qint64 idVenda = 0;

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
