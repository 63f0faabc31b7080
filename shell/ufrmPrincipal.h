#pragma once

#include "shell/menu/TabelaMenu.h"
#include "shell/ufrmPrincipalPai.h"

#include <QHash>
#include <QList>
#include <QPair>

class QActionGroup;

// The program's main window: the business menus "Cadastros", "Atendimento", "Impressão" and
// "ZPK", its entries in the base's menus and its toolbar buttons, all built from the
// navigation table (shell/menu/TabelaMenu.h). Each item opens its screen through CriaForm.
// An item whose screen is not in the screen table stays visible and disabled whatever the
// user's rights; the others are enabled by the rights pass after each login.
class TfrmPrincipal : public TfrmPrincipalPai {
    Q_OBJECT
public:
    explicit TfrmPrincipal(const QStringList& arguments = {}, QWidget* parent = nullptr);

    // The action built from a row of the table (for a submenu its menu action) (nullptr before the menus are built).
    QAction* Acao(const exq::menu::ItemDoMenu& item) const { return acoes_.value(&item); }
    // The row an action was built from; nullptr for the base's own items.
    const exq::menu::ItemDoMenu* Item(const QAction* acao) const { return itens_.value(acao); }
    // Every menu item of the window, base items included, as (caption, right code) in menu
    // order: what the about window exports (exq::menu::ItensDoMenu over the menu bar).
    QList<QPair<QString, QString>> ItensDoMenu() const;

protected:
    void MontaMenus() override;
    // This window shows the background picture centred at its own size.
    bool FundoEsticado() const override { return false; }
    // Opens the row's screen: an MDI child (one per class) or a modal window.
    virtual void AbreTela(const exq::menu::ItemDoMenu& item);

private:
    QAction* CriaAcao(const exq::menu::ItemDoMenu& item);
    void Guarda(const exq::menu::ItemDoMenu& item, QAction* acao);
    QString NovoNome(const QString& base);

    QHash<const exq::menu::ItemDoMenu*, QAction*> acoes_;
    QHash<const QAction*, const exq::menu::ItemDoMenu*> itens_;
    QSet<QString> nomes_;
    // Holds the actions of screens not built yet: a disabled group keeps them disabled
    // even when the rights pass enables them.
    QActionGroup* semTela_ = nullptr;
};
