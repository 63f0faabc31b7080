#pragma once

// The tab "Parcelas" of the order screen: the order's instalments and payment links.
#include "platform/db/Money.h"
#include "service_orders/GravaParcelasOS.h"
#include "service_orders/screens/ordem/AbaOS.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>

class QCheckBox;
class QMdiSubWindow;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace exq::service_orders {

// One instalment of the list: an invoice linked to the order, with its latest boleto.
struct TParcelaOS {
    int idFaturaOS = 0;
    int idFatura = 0;
    int idOS = 0;
    int idBoleto = 0;      // the invoice's latest boleto; 0 when none
    int idAcordo = 0;      // the debt agreement the invoice belongs to; 0 when none
    int idBancoBoleto = 0; // that boleto's bank id; 0 when none
    QDateTime dtPago;      // invalid while unpaid
    QDate dtVencimento;
    QString cdReferencia; // trimmed
    exq::Money vlFatura;
    exq::Money vlPago;
    int idFormaPagamento = 0;
    QString nmFormaPagamento; // trimmed
    QString nnDocumento;      // trimmed; empty when the method numbers none
    QString nnNossoNumero;    // trimmed; empty when no boleto
    QString BancoBoleto;      // trimmed; empty exactly when the invoice has no boleto

    bool Pago() const { return dtPago.isValid(); }
};

class AbaParcelas : public AbaOS {
    Q_OBJECT
public:
    AbaParcelas(QWidget* pagina, HostOS& host, const TEstadoOS& estado);

    QTreeWidget* LsvParcelas = nullptr;
    QCheckBox* chbMarcarDesmarcarTodas = nullptr;
    QPushButton* btnGerarParcelas = nullptr;
    QPushButton* btnIncluirParcela = nullptr;
    QPushButton* btnExcluirParcela = nullptr;
    QPushButton* btnAlteraFormaPagamento = nullptr;
    QPushButton* btnLink = nullptr;
    QPushButton* btnLinkPagamentos = nullptr;

    static constexpr qint64 kDireitoGerarParcelas = 103110016;
    static constexpr qint64 kDireitoIncluirParcela = 103110017;
    static constexpr qint64 kDireitoExcluirParcela = 103110018;
    static constexpr qint64 kDireitoAlterarFormaPagamento = 113052082;

    // The list's columns, in order.
    enum Coluna {
        colReferencia,
        colVencimento,
        colValor,
        colFormaPagamento,
        colDocumento,
        colNossoNumero,
        colBanco,
        colPagamento,
        colValorPago,
        colUsuario,
        colNomeUsuario,
        colFilialBaixa,
        colAcordo,
    };

    // The order's instalments (not removed) read again into the list, by due date.
    void MontaParcelas();
    // Its query, on the order key :idOS.
    static QString SqlParcelas();
    // The instalments listed, in list order; the ticked ones, in list order.
    const QList<TParcelaOS>& Parcelas() const { return parcelas_; }
    QList<TParcelaOS> ParcelasMarcadas() const;
    // The tick of each listed row, in list order.
    QList<bool> Marcadas() const;
    // The instalment a row of the list shows.
    const TParcelaOS& Parcela(const QTreeWidgetItem* item) const;

    void Monta() override;
    void PreparaInclusao() override;

    // Stores one instalment: the invoice (type `idTipoFatura`), then its link to the order with
    // the payment method and document number (empty: none), on the session's connection. The new
    // invoice's key; a refusal or an error throws, for the caller's transaction to undo.
    int InsereParcela(const QString& cdReferencia, const QString& nnDocumento, int idFormaPagamento, int idTipoFatura,
                      exq::Money vlFatura, const QDate& dtVencimento);
    // The applicant's CEP and CPF (or CNPJ) fit for collection; the CEP may be completed
    // through the postal-code dialog. False, told to the user, when they are not.
    bool ValidaDadosCobranca();

public Q_SLOTS:
    // The tab shown again, or its screen made the active one again among the main window's:
    // the list read again, for what was settled or changed elsewhere meanwhile; the ticked
    // instalments stay ticked.
    void tbsParcelasShow();
    void chbMarcarDesmarcarTodasClick();
    // "Gerar Parcelas": the instalments of a payment plan, on an order that has none.
    void btnGerarParcelasClick();
    // "Incluir Parcela": one instalment within the balance and the boleto limits.
    void btnIncluirParcelaClick();
    // "Excluir Parcela": the ticked instalments, a run ending at the last one, with a reason.
    void btnExcluirParcelaClick();
    // "Alterar Forma de Pag.": the payment method of the ticked instalments.
    void btnAlteraFormaPagamentoClick();
    // The prints and the payment links (ImpressaoParcelas.cpp).
    void BoletoBancario1Click();
    void Recibo1Click();
    void btnLinkClick();
    void btnLinkPagamentosClick();
    // An applicant was chosen: the applicant's other orders with unpaid invoices are told.
    void VerificaFaturasAbertasSolicitante();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // What the actions read of the open order.
    struct OrdemDasParcelas;
    OrdemDasParcelas LeOrdem() const;
    // Refuses an action the user has no right to, or on an order that is not open.
    bool PodeAlterar(qint64 direito, const QString& acao, const OrdemDasParcelas& ordem);
    // Generates the boletos of new instalments at the destination branch's bank (or its own
    // account) after they were committed; the instalments left without one, with the reason.
    QList<FalhaBoletoDaOS> GeraBoletos(const OrdemDasParcelas& ordem, const QList<ParcelaDaOSGravada>& parcelas,
                                       const std::optional<RotaDeBoletos>& rota = std::nullopt);
    // An instalment due more than 90 whole days before the server's date.
    bool VencidaHaMaisDe90Dias(const TParcelaOS& parcela) const;
    // Shows the tab with the list focused.
    void FocaLista();

    QList<TParcelaOS> parcelas_;
    // The main window's frame of the screen, once the tab was first shown inside one.
    QPointer<QMdiSubWindow> janela_;
};

} // namespace exq::service_orders
