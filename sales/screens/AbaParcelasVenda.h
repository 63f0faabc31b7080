#pragma once

// The page "Parcelas" of the sale screen: the sale's instalments. Its buttons wait for the
// instalments of a sale and stay disabled.
#include "sales/screens/HostVenda.h"

class QCheckBox;
class QPushButton;
class QTreeWidget;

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

    static constexpr qint64 kDireitoIncluiParcela = 103110017;
    static constexpr qint64 kDireitoExcluiParcela = 103110018;
    static constexpr qint64 kDireitoFormaPagamento = 113052082;

    // The buttons not built yet, kept disabled after every step of the screen.
    void DesabilitaPendentes();
};
