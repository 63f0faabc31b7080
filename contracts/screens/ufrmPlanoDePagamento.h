#pragma once

#include "contracts/PlanoDePagamento.h"
#include "core/ufrmSimples.h"

#include <QDate>
#include <QList>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace exq {
class MaskedEdit;
class MoneyEdit;
} // namespace exq

// "Plano de Pagamento": the splits of an order's total into a down payment and equal
// instalments, per payment method the user may choose, within the boleto limits. The caller
// sets idOS, dtOS, vlTotalOS and flAssociado and shows it modally; on OK, flExigeCPF and
// Parcelas hold the choice. Nothing is written to the database here.
class TfrmPlanoDePagamento : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmPlanoDePagamento(QWidget* parent = nullptr);

    // Set by the caller.
    int idOS = 0;
    QDate dtOS;
    exq::Money vlTotalOS;
    bool flAssociado = false;
    // Read with the methods, on show and at each calculation.
    exq::Money vlMinimoBoleto;
    int qtMaximaBoletos = 0;
    // The choice, on OK.
    bool flExigeCPF = false;
    QList<exq::contracts::TParcela> Parcelas;

    exq::MoneyEdit* edtVlEntrada = nullptr;
    QPushButton* btnCalcular = nullptr;
    QTreeWidget* lsvFormaDePagamento = nullptr;
    QPushButton* btnVerParcelas = nullptr;

    // The rows shown, in list order.
    const QList<exq::contracts::LinhaDoPlano>& Linhas() const { return linhas_; }

    // Rebuilds the rows for the typed down payment; a down payment outside 0 to the total
    // is refused and the rows shown stay.
    void CalculaPlano();
    void btnVerParcelasClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    // The methods offered, with the limits and the cash method, in one read.
    QList<exq::contracts::FormaDePagamentoDoPlano> LeOpcoes();
    QList<exq::contracts::LinhaDoPlano> linhas_;
    int idEspecie_ = 0; // the cash method; 0: none
    QString nmEspecie_;
};

// "Visualizar Parcelas": the dated instalments of the chosen split. "Definir" re-dates them
// from a typed first due date; "Lançar" confirms them.
class TfrmPlanoDePagamento_Parcelas : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmPlanoDePagamento_Parcelas(QWidget* parent = nullptr);

    QTreeWidget* lsvParcelas = nullptr;
    exq::MaskedEdit* edtPrimeiraParcela = nullptr;
    QPushButton* btnDefinir = nullptr;
    QPushButton* btnLancar = nullptr;

    // Shows the instalments and the first due date (of the first one that is not the down payment).
    void Carrega(const QList<exq::contracts::TParcela>& parcelas, const QDate& primeiroVencimento);
    const QList<exq::contracts::TParcela>& Parcelas() const { return parcelas_; }

    void btnDefinirClick();
    void btnLancarClick();
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void Mostra();
    QList<exq::contracts::TParcela> parcelas_;
};

// "Forma de Pagamento": the choice of a payment method other than a boleto, for changing the
// method of existing instalments.
class TfrmEscolherFormaPagamento : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmEscolherFormaPagamento(QWidget* parent = nullptr);

    QComboBox* cmbFormaPagamento = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancelar = nullptr;

    void MontaFormaPagamento();
    // The chosen method's key; -1 when none is chosen.
    int idFormaPagamento() const;
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};
