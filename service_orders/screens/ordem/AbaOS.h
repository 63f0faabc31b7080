#pragma once

// The controller of one tab of the order screen: it builds the page's controls, connects and
// handles them, opens its own lookups and owns its part of the order's state (EstadoOS.h).
// Every controller has the same life cycle, run by the screen for each tab in tab order; what
// crosses tabs travels as the controllers' signals, wired once by the screen. No controller
// includes another.
#include "core/uClasses.h"
#include "registries/Public.h"
#include "service_orders/EstadoOS.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;
class TQueryLista;

namespace exq::db {
class StoredProc;
}

namespace exq::service_orders {

class HostOS;

struct RetratoOS;

class AbaOS : public QObject {
    Q_OBJECT
public:
    AbaOS(QWidget* pagina, HostOS& host, const TEstadoOS& estado);

    QWidget* Pagina() const { return pagina_; }

    // The stored order of the list's current row into this tab's part of the state and fields.
    virtual void Carrega(const TQueryLista& linha) { Q_UNUSED(linha); }
    // This tab's lists and loaded fields on the state's keys (the screen's RetornaDados).
    virtual void Monta() {}
    // A new order: this tab's part of the state and fields as a new order starts.
    virtual void PreparaInclusao() {}
    // This tab's fields in the snapshot the save's checks read (service_orders/ChecagensOS.h).
    virtual void Retrata(RetratoOS& retrato) const { Q_UNUSED(retrato); }
    // This tab's parameters of the save's procedure (insert or update).
    virtual void PreencheParametros(exq::db::StoredProc& procedimento, bool inclusao) const
    {
        Q_UNUSED(procedimento);
        Q_UNUSED(inclusao);
    }
    // This tab's controls for the operation and the user's rights.
    virtual void Habilita(TOperacao op) { Q_UNUSED(op); }
    // A key pressed on the screen (key preview); true when this tab took it.
    virtual bool Tecla(QKeyEvent* evento)
    {
        Q_UNUSED(evento);
        return false;
    }

protected:
    // The key chosen in a registry's lookup goes into `chave` and `remonta` refills its list;
    // nothing changes when the lookup closes without a choice.
    void EscolheNoRegistro(const QString& classe, int& chave, const std::function<void()>& remonta);
    // A person's lookup: nothing when it closes without a choice; 0 when the person chosen
    // already has a death date (refused with a message); else the person's key.
    std::optional<int> EscolhePessoaViva(const exq::registries::ConsultaDePessoa& consulta);

    HostOS& Host;
    // The whole order, read-only: a controller writes its own part through its own reference.
    const TEstadoOS& E;

private:
    QWidget* pagina_;
};

} // namespace exq::service_orders
