#pragma once

// What both protocol screens show the same way: a date-time as the lists write it, and the
// protocol's history lines as the handling side wrote them.
#include <QString>
#include <QVariant>

class QTreeWidget;

namespace exq::supervision::protocolos {

// "dd/MM/yyyy HH:mm", or empty for Null.
QString DataHora(const QVariant& valor);

// Fills `lista` (date, text, user, equipment) with the history of protocol `idProtocolo`, oldest
// first; each row keeps the keys of its line, user and equipment.
void MontaHistorico(QTreeWidget* lista, int idProtocolo);

} // namespace exq::supervision::protocolos
