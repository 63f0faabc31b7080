#pragma once

// The tab "Cerimonial" of the order screen: the ceremony of the order: date, time, religion, celebrant, applicant,
// phone, singer, violin, description and "Gravar".
#include "service_orders/screens/ordem/AbaOS.h"

class QLineEdit;
class QPushButton;
class TQueryLista;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

namespace exq::service_orders {

class AbaCerimonial : public AbaOS {
    Q_OBJECT
public:
    AbaCerimonial(QWidget* pagina, HostOS& host, TEstadoOS& estado);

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
    void Carrega(const TQueryLista& linha) override;
    void Monta() override;
    // A new order: the religion as the clearing left it.
    void PreparaInclusao() override;
    // A new order starts without a ceremony (its own "Gravar" stores one); an edit leaves it.
    void PreencheParametros(exq::db::StoredProc& procedimento, bool inclusao) const override;

    // "Gravar": the ceremony stored in the open order by its own procedure. The date and the hour
    // are checked first: an empty date stores none; a date wants a valid hour.
    void btnCerimonialClick();
    // True when the ceremony was stored.
    bool GravaCerimonial();

public Q_SLOTS:
    void MontaReligioes();

private:
    EstadoCerimonial& Estado;
};

} // namespace exq::service_orders
