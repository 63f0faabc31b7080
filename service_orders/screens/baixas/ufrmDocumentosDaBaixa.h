#pragma once

// "Documentos da Baixa": how a settlement was paid. The user adds the documents (card, transfer,
// PIX, cheque...) with their values; what they do not cover is the cash part. On OK the caller
// stores them with GravaPagamentos as one payment of the invoices it settles.
#include "core/ufrmSimples.h"
#include "platform/db/Money.h"

#include <QDateTime>
#include <QList>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace exq {
class MaskedEdit;
class MoneyEdit;
class QueryCombo;
} // namespace exq

// One kind of payment document offered by the dialog.
struct TTipoPagamento {
    int idTipoPagamento = 0;
    int idFormaPagamentoAntiga = 0;
    bool flExigeDadosDeposito = false; // bank, date and depositor
    bool flExigeDadosCartao = false;   // authentication code and the card's last four digits
};

class TfrmDocumentosDaBaixa : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmDocumentosDaBaixa(QWidget* parent = nullptr);

    exq::Money vlRestante;
    exq::Money vlTotal;
    bool flDataRetroativa = false;
    QDateTime dtPagamento;

    QComboBox* CmbFormaPagamento = nullptr;
    exq::MoneyEdit* EdtValor = nullptr;
    QLineEdit* EdtObservacoes = nullptr;
    QPushButton* btnAdicionar = nullptr;
    QGroupBox* pnlDadosDepositante = nullptr;
    exq::QueryCombo* CmbBancoDeposito = nullptr;
    exq::MaskedEdit* edtDtDeposito = nullptr;
    QLineEdit* edtNmDepositante = nullptr;
    QGroupBox* pnlCartao = nullptr;
    QLineEdit* edtAutenticacao = nullptr;
    QLineEdit* edtCartao = nullptr;
    QTreeWidget* LSV = nullptr;
    QLabel* LblValorTotal = nullptr;
    QLabel* LblValorRestante = nullptr;
    QPushButton* btnRemover = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnOK = nullptr;

    // Stores, in one transaction, the payment of `vlTotal`, the documents of the list and the
    // links to the invoices (keys above 0). Throws DbError, with nothing stored, on any failure.
    void GravaPagamentos(exq::Money total, const QList<int>& idFaturas);

    void btnAdicionarClick();
    void btnRemoverClick();
    void CmbFormaPagamentoChange();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    // A document of the list, as added.
    struct Documento {
        int idTipoPagamento = 0;
        int idFormaPagamentoAntiga = 0;
        exq::Money valor;
        QString observacoes;
        int idBanco = 0;
        QString dtDeposito; // as typed
        QString nmDepositante, cdAUT, cd4Digitos;
    };

    void MontaBancos();
    void MontaTiposPagamento();
    void LimpaDadosDocumento();
    const TTipoPagamento* TipoAtual() const;
    void MostraValores();

    std::vector<TTipoPagamento> tipos_;
    QList<Documento> documentos_;
};
