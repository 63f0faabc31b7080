#pragma once

// The group "Serviços Prestados" of the sale's "Detalhamento": the services performed for the
// sale with the kilometres of its transfers; "Incluir Serviço", "Alterar Serviço" and "Excluir
// Serviço" through the performed-service dialog, each change noted in the sale's history.
#include "sales/ServicosPrestadosVenda.h"
#include "sales/screens/HostVenda.h"

#include <QObject>
#include <vector>

class QGroupBox;
class QPushButton;
class QTreeWidget;
class TIntegerEdt;

class ServicosPrestadosVendaAba : public QObject {
    Q_OBJECT
public:
    ServicosPrestadosVendaAba(QWidget* pagina, HostVenda& host);

    static constexpr qint64 kDireitoIncluirServico = 113052264;
    static constexpr qint64 kDireitoAlterarServico = 113052233;
    static constexpr qint64 kDireitoExcluirServico = 113052234;

    QGroupBox* grpServicos = nullptr;
    QTreeWidget* lsvServicos = nullptr;
    TIntegerEdt* edtKmTotalTraslado = nullptr;
    QPushButton* btnIncluirServico = nullptr;
    QPushButton* btnAlterarServico = nullptr;
    QPushButton* btnExcluirServico = nullptr;

    // The sale's services again, with the total of kilometres.
    void MontaServicos();
    const std::vector<TServicoPrestadoVenda>& Linhas() const { return linhas_; }

    void btnIncluirServicoClick();
    void btnAlterarServicoClick();
    void btnExcluirServicoClick();

private:
    const TServicoPrestadoVenda* Selecionada() const;
    exq::sales::Autor AutorDaAcao() const;

    HostVenda& host_;
    std::vector<TServicoPrestadoVenda> linhas_;
};
