#pragma once

// The tab "Componentes" of the order screen: the order's component lines with their totals, the
// contract's fee services, the future-use credits; adding and removing a line (with the plan-fee
// credit and the mandatory second component), the sub-components of a line, a line's discount,
// its cost allowance ("Ajuda de Custo"), taking and giving back future-use credits, and
// "Cobertura". Every change is stored by the module's services (ComponentesDaOS.h,
// CreditosUsoFuturo.h) and the order is read again from the database afterwards.
#include "service_orders/ComponentesDaOS.h"
#include "service_orders/TotaisOS.h"
#include "service_orders/screens/ordem/AbaOS.h"

#include <QDate>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace exq::service_orders {

class AbaComponentes : public AbaOS {
    Q_OBJECT
public:
    AbaComponentes(QWidget* pagina, HostOS& host, TEstadoOS& estado);

    // The rights (the buttons' Tags).
    static constexpr qint64 kDireitoIncluirComponente = 103110014;
    static constexpr qint64 kDireitoExcluirComponente = 103110015;
    static constexpr qint64 kDireitoDescontoComp = 113052095;
    static constexpr qint64 kDireitoAjudaDeCusto = 104260000;
    static constexpr qint64 kDireitoAddCredito = 114000074;
    static constexpr qint64 kDireitoRemoverCredito = 114000075;
    // Removing a line or editing its sub-components on an executed order.
    static constexpr qint64 kDireitoComponentesExecutada = 113052215;
    // The allowance of a component set as cost / premium.
    static constexpr qint64 kDireitoCustoComissao = 113052257;

    QLabel* lblTipoOs = nullptr;
    QLabel* lblPlano = nullptr;
    QTreeWidget* lsvComponentes = nullptr;
    QLabel* lblTaxasDoExequorio = nullptr;
    QTreeWidget* lsvTaxasDoExequorio = nullptr;
    QTreeWidget* lvUsoFuturo = nullptr;
    QLabel* lblSubTotal = nullptr;
    QLabel* lblCredito = nullptr;
    QLabel* lblCreditoTaxa = nullptr;
    QLabel* lblDesconto = nullptr;
    QLabel* LblTotal = nullptr;
    QPushButton* btnIncluirComponente = nullptr;
    QPushButton* btnExcluirComponente = nullptr;
    QPushButton* btnDescontoComp = nullptr;
    QPushButton* btnComissionar = nullptr;
    QPushButton* btnAddcredito = nullptr;
    QPushButton* btnRemoverCredito = nullptr;
    QPushButton* btnCobertura = nullptr;

    void Carrega(const TQueryLista& linha) override;
    void Monta() override;
    void PreparaInclusao() override;

    // "Ajuda de Custo" needs its right: without it the order's components are not configured
    // for commission and the button is disabled.
    void AplicaDireitoDeComissionar();

    // The tab shown: plan, lines, fees, credits and totals.
    void tbsComponenteShow();
    void MontaComponentes();
    void MontaTaxasDoExequorio();
    void MontaCreditosFuturos();
    void AtualizaTotais();

    void btnIncluirComponenteClick();
    void btnExcluirComponenteClick();
    void lsvComponentesDblClick();
    void btnDescontoCompClick();
    void btnComissionarClick();
    void btnAddcreditoClick();
    void btnRemoverCreditoClick();
    // "Cobertura": the coverage cards of the order's contract.
    void btnCoberturaClick();

    // The line shown in a list entry; nullptr for an entry that is no line.
    const LinhaComponenteOS* Linha(const QTreeWidgetItem* entrada) const;
    const TotaisOS& Totais() const { return totais_; }
    // The keys of the ticked lines (idComponenteOs) joined by ", "; empty when none is ticked.
    QString ComponentesMarcados() const;

public Q_SLOTS:
    // The caption of the order type.
    void AoMudarTipoOS(const QString& nome);

Q_SIGNALS:
    // The order's totals changed.
    void TotaisMudaram();

private:
    // What the tab reads of the order's record.
    struct Registro {
        QString idServicos{};
        QString Servicos{};
        bool flOSTerceirizada = false;
        bool flAssociado = false;
        bool flNatural = false;
        int idUsuarioCadastro = 0;
        QDate dtOS{};
        QString cdCPFCNPJSolicitante{};
        bool flPessoaFisica = true;
        Money vlCredito{};
        Money vlCreditoTaxaDoExequorio{};
        Money vlDesconto{};
    };

    OrdemDosComponentes Ordem() const;
    AutorDaAcao Autor() const;
    static ChavesDosComponentes Chaves();
    // The chooser's request for this order: its key, type and the contract's plan services.
    PedidoComponente PedidoDaOS() const;
    // The credit the contract's single plan service gives the full-credit order type.
    Money CreditoDoPlano() const;
    // Reads the order again from the database (the stored credits, discount and lines).
    void RelerOrdem();
    bool PodeMexerNaExecutada() const;
    void MostraErro(const QString& texto) const;
    void lsvComponentesSelectItem();

    EstadoComponentes& Estado;
    Registro registro_;
    std::vector<LinhaComponenteOS> linhas_;
    TotaisOS totais_;
};

} // namespace exq::service_orders
