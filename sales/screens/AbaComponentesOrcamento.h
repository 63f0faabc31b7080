#pragma once

// The tab "Componentes" of the budget screen: the budget's lines under "Componentes
// Solicitados", and the buttons that add a component through the component chooser (with its
// mandatory second component), give a line a discount and remove a line.
#include "sales/ComponentesOrcamento.h"

#include <QObject>
#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TfrmCadOrcamento;

class AbaComponentesOrcamento : public QObject {
    Q_OBJECT
public:
    AbaComponentesOrcamento(TfrmCadOrcamento& tela, QTabWidget* paginas);

    static constexpr qint64 kDireitoDescontoComp = 113052095;

    QWidget* tbsComponentes = nullptr;
    QLabel* lblComponentes = nullptr;
    QTreeWidget* lsvComponentes = nullptr;
    QPushButton* btnIncluirComponente = nullptr;
    QPushButton* btnExcluirComponente = nullptr;
    QPushButton* btnDescontoComp = nullptr;

    // The lines of the budget shown (none before its first save), then the totals.
    void MontaComponentes();
    const std::vector<exq::sales::LinhaComponenteOrcamento>& Linhas() const { return linhas_; }

    void btnIncluirComponenteClick();
    void btnExcluirComponenteClick();
    void btnDescontoCompClick();

private:
    const exq::sales::LinhaComponenteOrcamento* Linha(const QTreeWidgetItem* entrada) const;
    exq::sales::OrcamentoDosComponentes Orcamento() const;
    exq::service_orders::PedidoComponente Pedido() const;
    // The budget as stored, after a change of its lines or fee credit.
    void Reler();

    TfrmCadOrcamento& tela_;
    std::vector<exq::sales::LinhaComponenteOrcamento> linhas_;
};
