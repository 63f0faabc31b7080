#pragma once

// "Geração das Faturas": how a sale's total is split, asked before "Gerar Parcelas" lays out the
// instalments: their count, payment form and first due date, and an optional cash down payment.
#include "core/ufrmSimples.h"
#include "platform/db/Money.h"

#include <QDate>

class QCheckBox;
class QComboBox;
class QPushButton;
class TFloatEdt;
class TIntegerEdt;

namespace exq {
class MaskedEdit;
}

class TfrmGeracaoFatura : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmGeracaoFatura(QWidget* parent = nullptr);

    // Offers the form restricted by the deployment (4) to the holders of this right alone.
    static constexpr qint64 kDireitoFormaRestrita = 103110021;

    TIntegerEdt* EdtQtdParcelas = nullptr;
    QComboBox* cmbFormaPagto = nullptr;
    exq::MaskedEdit* EdtPrimeiroVencimento = nullptr;
    QCheckBox* ChbEntrada = nullptr;
    TFloatEdt* EdtVlEntrada = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancelar = nullptr;

    void MontaFormaPagamento();
    void ChbEntradaClick();
    void BtnOKClick();
    void BtnCancelarClick();
    bool FormKeyDown(QKeyEvent* event) override;

    // What was chosen, read after OK.
    int QtdParcelas() const;
    int idFormaPagamento() const;
    QString nmFormaPagamento() const;
    QDate PrimeiroVencimento() const;
    exq::Money vlEntrada() const; // 0 without a down payment

protected:
    void FormShow() override;
};
