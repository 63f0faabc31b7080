#pragma once

// The tab "Cerimonial" of the order screen: the ceremony of the order: date, time, religion, celebrant, applicant,
// phone, singer, violin, description and "Gravar". Its lists and buttons are filled and handled by the work that owns
// them; until then the buttons stay visible and disabled.
#include "service_orders/EstadoOS.h"

#include <QObject>

class QLineEdit;
class QPushButton;
class TQueryLista;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

namespace exq::service_orders {

class AbaCerimonial : public QObject {
    Q_OBJECT
public:
    AbaCerimonial(QWidget* pagina, TEstadoOS& estado);

    exq::MaskedEdit* medtDtCerimonial = nullptr;
    exq::MaskedEdit* medtHrCerimonia = nullptr;
    exq::QueryCombo* cbbReligiaoCerimonial = nullptr;
    QLineEdit* edtCelebrante = nullptr;
    QLineEdit* edtSolicitanteCerimonial = nullptr;
    QLineEdit* edtTelSolicitaCerimonial = nullptr;
    QLineEdit* edtCantorCerimonial = nullptr;
    QLineEdit* edtViolinoCerimonial = nullptr;
    QLineEdit* mmoDescricaoCerimonial = nullptr;
    QPushButton* btnCerimonial = nullptr;

    // The ceremony of the stored order (date and time empty when it has none).
    void Carrega(const TQueryLista& qry);
    void MontaReligioes();

private:
    TEstadoOS& E;
};

} // namespace exq::service_orders
