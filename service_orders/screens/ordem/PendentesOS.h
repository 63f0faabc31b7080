#pragma once

// The order screen's buttons and menu items whose work is not built yet: they are shown and
// stay disabled whatever the operation and the rights say. The work that builds one deletes
// its line from the table in PendentesOS.cpp, and the item then follows the screen's rules.
#include <QStringList>

class QWidget;

namespace exq::service_orders {

// The objectNames of the pending items; a menu's name stands for all its items.
const QStringList& ItensPendentes();
// Disables each pending item of the screen; true when every name was found.
bool DesabilitaItensPendentes(QWidget* tela);

} // namespace exq::service_orders
