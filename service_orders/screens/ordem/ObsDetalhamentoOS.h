#pragma once

// The detail observations of the tab "Detalhamento": dated notes that the printouts of the order and of the service
// sheet carry, listed with check boxes beside the services performed; a note is added through a prompt and the
// ticked ones are removed while the order is neither executed nor concluded.
#include <QObject>

class QPushButton;
class QTreeWidget;
class QWidget;

namespace exq::service_orders {

class HostOS;
struct TEstadoOS;

class ObsDetalhamentoOS : public QObject {
    Q_OBJECT
public:
    ObsDetalhamentoOS(QWidget* pagina, HostOS& host, const TEstadoOS& estado);

    // The list and its two buttons, laid out together.
    QWidget* Painel() const { return painel_; }

    QTreeWidget* lsvObsDetalhamento = nullptr;
    QPushButton* btnObservacaoIncluir = nullptr;
    QPushButton* btnObsservacaoExcluir = nullptr;

    // The open order's detail observations.
    void MontaObsDetalhamento();
    // "Incluir Observação": the text typed (an empty one too) stored as a new observation.
    void btnObservacaoIncluirClick();
    // "Excluir Observação": the ticked observations removed in one transaction (none when one
    // fails); refused on an executed or concluded order.
    void btnObsservacaoExcluirClick();

private:
    HostOS& Host;
    const TEstadoOS& E;
    QWidget* painel_ = nullptr;
};

} // namespace exq::service_orders
