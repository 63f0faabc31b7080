#pragma once

// What the order screen offers the controllers of its tabs: the order in hand, the operation,
// the list row, lookups placed on the screen, the history writer and the server's clock. The
// screen implements it; a controller never reaches the screen otherwise.
#include "core/uClasses.h"
#include "registries/Public.h"

#include <QDateTime>
#include <QString>
#include <optional>

class QWidget;
class TQueryLista;

namespace exq::service_orders {

class HostOS {
public:
    virtual ~HostOS() = default;

    // The key of the order loaded into the data tab (0 while a new one is typed).
    virtual int idOS() const = 0;
    // The frame's state: i while a new order is typed, u while one is edited, b at rest.
    virtual TOperacao Operacao() const = 0;
    // The list's current row (the list order).
    virtual const TQueryLista& Linha() const = 0;
    // The server's clock.
    virtual QDateTime Agora() const = 0;

    // A registry opened as a lookup, placed on the screen; the key chosen, nothing otherwise.
    virtual std::optional<int> ConsultaRegistro(const QString& classe) = 0;
    // A person's registry opened as a lookup, placed on the screen and read-only when the screen
    // is; the key chosen, nothing otherwise.
    virtual std::optional<int> ConsultaPessoa(exq::registries::ConsultaDePessoa consulta, bool juridica = false) = 0;

    // Shows a page of the data tab (an inner page included) with its tab and the data tab.
    virtual void MostraPagina(QWidget* pagina) = 0;

    // Appends a line to the open order's history; a failure is shown and the caller goes on.
    virtual void InsereHistoricoOS(const QString& descricao) = 0;
    // One line of the open order's history inside the caller's transaction; throws DbError when
    // it was not written, so that the caller's work is undone with it.
    virtual void GravaHistorico(const QString& descricao) = 0;

    // The screen itself: dialogs are centred on it.
    virtual QWidget* Tela() const = 0;
    // Makes the list order the open order: when the list's cursor moved off the order in the
    // data tab, the cursor's order is opened there. False when the list is empty.
    virtual bool AbreOrdemDoCursor() = 0;
    // The list searched again with the current criteria, the cursor back on the open order.
    virtual void RefazBusca() = 0;
    // The open order read again from the database into every tab (the list then holds it alone).
    virtual void RelerOrdem() = 0;
    // "Cancela": the insert or edit abandoned.
    virtual void Cancela() = 0;
};

} // namespace exq::service_orders
