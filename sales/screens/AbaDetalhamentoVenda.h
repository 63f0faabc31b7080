#pragma once

// The page "Detalhamento" of the sale screen: the group "Serviços Prestados" (its own
// controller) and the sale's notes, each dated and signed.
#include "sales/screens/HostVenda.h"

class QPushButton;
class QTreeWidget;
class ServicosPrestadosVendaAba;

class AbaDetalhamentoVenda : public AbaVenda {
    Q_OBJECT
public:
    AbaDetalhamentoVenda(QTabWidget* paginas, HostVenda& host);

    QTreeWidget* lsvObs = nullptr;
    QPushButton* btnObservacaoIncluir = nullptr;
    QPushButton* btnObsservacaoExcluir = nullptr;
    ServicosPrestadosVendaAba* Servicos = nullptr;

    // The page is shown: its lists are read again.
    void tbsDetalhamentoShow();
    void MontaObsDetalhamento();
    void btnObservacaoIncluirClick();
    void btnObsservacaoExcluirClick();

private:
    void MontaControles() override;
};
