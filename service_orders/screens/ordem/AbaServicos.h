#pragma once

// The tab "Serviços" of the order screen: the components bought from third parties for an order outside the area.
#include "service_orders/screens/ordem/AbaOS.h"
#include "service_orders/screens/ordem/HostDocumentosOS.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace exq::service_orders {

class AbaServicos : public AbaOS {
    Q_OBJECT
public:
    AbaServicos(QWidget* pagina, HostOS& host, const TEstadoOS& estado);

    QLabel* lblTiposOsForaAtuacao = nullptr;
    QLabel* lblPlanoOsForaAtuacao = nullptr;
    QTreeWidget* lvServicosForaAtuacao = nullptr;
    QLabel* lblPagamentolForaAtuacao = nullptr;
    QLabel* lblSubTotalForaAtuacao = nullptr;
    QLabel* lblTotalForaAtuacao = nullptr;
    QPushButton* btnIncluiServicoOsFAtuacao = nullptr;
    QPushButton* btnExcluiServicoOsFAtuacao = nullptr;

    // The subtotal of the components and how many of them carry a bank, as last listed.
    exq::Money vlTotalC;
    int ExisteBanco = 0;

    // The tab shown: the plan's services of the order and its components.
    void tsServicosForaAtuacaoShow();
    // The components with the amount released, the subtotal and what is left to pay.
    void MontaServicosForaAtuacao();
    // "Incluir Comp." and "Excluir Comp." (only while the order is open); the list filled again.
    void btnIncluiServicoOsFAtuacaoClick();
    void btnExcluiServicoOsFAtuacaoClick();

public Q_SLOTS:
    // The caption of the order type.
    void AoMudarTipoOS(const QString& nome);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    HostDocumentosDaOS Documentos;
};

} // namespace exq::service_orders
