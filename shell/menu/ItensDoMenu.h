#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QMenuBar;

namespace exq::menu {

// Every menu item of a menu bar, submenus included, in menu order, as (caption, right code
// of its "Tag"): what the about window exports. Separators and the list of open windows
// are not items.
QList<QPair<QString, QString>> ItensDoMenu(const QMenuBar* barra);

} // namespace exq::menu
