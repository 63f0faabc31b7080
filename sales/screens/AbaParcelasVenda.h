#pragma once

// The page "Parcelas" of the sale screen: the sale's instalments, each an invoice linked to the
// sale, with their boletos. "Gerar Parcelas" (on the components' page) lays out the whole total
// at once; afterwards instalments are changed here, each change in one transaction.
#include "platform/db/Money.h"
#include "sales/ParcelasVenda.h"
#include "sales/screens/HostVenda.h"

#include <vector>

class QCheckBox;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

class AbaParcelasVenda : public AbaVenda {
    Q_OBJECT
public:
    AbaParcelasVenda(QTabWidget* paginas, HostVenda& host);

    QTreeWidget* LsvParcelas = nullptr;
    QCheckBox* chbMarcarDesmarcarTodas = nullptr;
    QPushButton* btnIncluiParc = nullptr;
    QPushButton* btnExcluiParc = nullptr;
    QPushButton* btnAlteraFormaPagamento = nullptr;
    QPushButton* btnLinkPagamentos = nullptr;

    // "Gerar Parcelas" answers to the order screen's right for the same button.
    static constexpr qint64 kDireitoGeraParcelas = 103110016;
    static constexpr qint64 kDireitoIncluiParcela = 103110017;
    static constexpr qint64 kDireitoExcluiParcela = 103110018;
    static constexpr qint64 kDireitoFormaPagamento = 113052082;

    // The lines as listed, in the list's order.
    const std::vector<exq::sales::LinhaParcelaVenda>& Linhas() const { return linhas_; }

    void MontaParcelas();
    void Limpa();
    void btnGerarParcelasClick();
    void LancaParcelas(int TipoFaturaExequorio, int FormaPagamentoAVista);
    void btnIncluiParcClick();
    void btnExcluiParcClick();
    void btnAlteraFormaPagamentoClick();
    void chbMarcarDesmarcarTodasClick();
    void ImprimirRecibo1Click();
    void BoletoBancario1Click();
    void btnLinkPagamentosClick();

private:
    void MontaControles() override;
    exq::sales::AutorDaParcela Autor() const;
    // The ticked lines' indexes, in list order.
    QList<int> Marcadas() const;
    void MostraPagina();
    std::vector<exq::sales::LinhaParcelaVenda> linhas_;
    QTabWidget* paginas_ = nullptr;
};
