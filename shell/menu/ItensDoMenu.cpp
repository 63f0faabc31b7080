#include "shell/menu/ItensDoMenu.h"

#include "core/services/RightsServices.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace exq::menu {

namespace {

void lista(const QList<QAction*>& acoes, QList<QPair<QString, QString>>& itens)
{
    for (const QAction* acao : acoes) {
        const QMenu* submenu = acao->menu();
        // Items built with the window are named; the entries of open windows are not.
        if (acao->isSeparator() || (!submenu && acao->objectName().isEmpty()))
            continue;
        itens.append({acao->text(), QString::number(exq::direitos::Tag(acao))});
        if (submenu)
            lista(submenu->actions(), itens);
    }
}

} // namespace

QList<QPair<QString, QString>> ItensDoMenu(const QMenuBar* barra)
{
    QList<QPair<QString, QString>> itens;
    if (barra)
        lista(barra->actions(), itens);
    return itens;
}

} // namespace exq::menu
