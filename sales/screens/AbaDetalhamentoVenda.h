#pragma once

// The page "Detalhamento" of the sale screen: the sale's notes, each dated and signed, and the
// group "Serviços Prestados" (its buttons wait for the services of a sale).
#include "sales/screens/HostVenda.h"

class QPushButton;
class QTreeWidget;

class AbaDetalhamentoVenda : public AbaVenda {
    Q_OBJECT
public:
    AbaDetalhamentoVenda(QTabWidget* paginas, HostVenda& host);

    QTreeWidget* lsvObs = nullptr;
    QPushButton* btnObservacaoIncluir = nullptr;
    QPushButton* btnObsservacaoExcluir = nullptr;
    QTreeWidget* lsvServicos = nullptr;
    QPushButton* btnIncluirServico = nullptr;
    QPushButton* btnAlterarServico = nullptr;
    QPushButton* btnExcluirServico = nullptr;

    // The page is shown: its lists are read again.
    void tbsDetalhamentoShow();
    void MontaObsDetalhamento();
    void btnObservacaoIncluirClick();
    void btnObsservacaoExcluirClick();
};
