#pragma once

// The tab "Sinistro Anexos" of the order screen: the claim documents of the insured and of the beneficiaries.
#include "service_orders/screens/AbaOS.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace exq::service_orders {

class AbaSinistroAnexos : public AbaOS {
    Q_OBJECT
public:
    AbaSinistroAnexos(QWidget* pagina, HostOS& host, const TEstadoOS& estado);

    QTreeWidget* lvDocumentosSegurado = nullptr;
    QTreeWidget* lvDocumentosBeneficiarios = nullptr;
    QLabel* lblStatusSinistro = nullptr;
    QPushButton* btnImpChecklist = nullptr;
};

} // namespace exq::service_orders
