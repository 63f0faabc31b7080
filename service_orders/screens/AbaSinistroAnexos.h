#pragma once

// The tab "Sinistro Anexos" of the order screen: the claim documents of the insured and of the beneficiaries.
// Its lists and buttons are filled and handled by the work that owns them; until then the
// buttons stay visible and disabled.
#include "service_orders/EstadoOS.h"

#include <QObject>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace exq::service_orders {

class AbaSinistroAnexos : public QObject {
    Q_OBJECT
public:
    AbaSinistroAnexos(QWidget* pagina, TEstadoOS& estado);

    QTreeWidget* lvDocumentosSegurado = nullptr;
    QTreeWidget* lvDocumentosBeneficiarios = nullptr;
    QLabel* lblStatusSinistro = nullptr;
    QPushButton* btnImpChecklist = nullptr;

    // The claim tab shown for an order of an insured deceased. Filled by the work that owns this tab.
    void AplicaAbaSinistro() {}

private:
    TEstadoOS& E;
};

} // namespace exq::service_orders
