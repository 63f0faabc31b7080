/*
 * Disables the menus, actions and widgets of a screen whose object names are in a fixed table, and
 * tells whether each name was found.
 */
#include "service_orders/screens/ordem/PendentesOS.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace exq::service_orders {

const QStringList& ItensPendentes()
{
    static const QStringList itens = {};
    return itens;
}

bool DesabilitaItensPendentes(QWidget* tela)
{
    bool todos = true;
    for (const QString& nome : ItensPendentes()) {
        // Menus are tried first because a QMenu is also a QWidget: found as one, it would be
        // disabled whole, not item by item.
        if (auto* menu = tela->findChild<QMenu*>(nome)) {
            for (QAction* item : menu->actions())
                item->setEnabled(false);
        } else if (auto* item = tela->findChild<QAction*>(nome)) {
            item->setEnabled(false);
        } else if (auto* controle = tela->findChild<QWidget*>(nome)) {
            controle->setEnabled(false);
        } else {
            todos = false;
        }
    }
    return todos;
}

} // namespace exq::service_orders
