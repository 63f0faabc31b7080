#pragma once

#include <QString>
#include <QtGlobal>
#include <span>

// The main window's navigation in one table: every menu item, submenu, separator and
// toolbar button, in the order they appear. The window builds its menus and toolbar from it,
// the rights of the items are registered from it, and the list of screens not built yet is
// drawn from it. A screen is found by its class name in the screen table
// (ScreenRegistry), so an item becomes usable as soon as its screen is registered.
namespace exq::menu {

enum class Tipo {
    Item,      // opens its screen
    Submenu,   // holds the rows whose caminho ends with its caption
    Separador, // a separator line
    Botao,     // a toolbar button of TLB
};

enum class Abertura {
    Nenhuma, // submenus, separators, items without screen
    Mdi,     // an MDI child of the main window, one instance per class
    Modal,
};

struct ItemDoMenu {
    Tipo tipo;
    // objectName of the top-level menu ("Cadastros1", "Programa1"…), or "TLB" for buttons.
    const char* menu;
    // Submenus between the top-level menu and the row, joined by " > "; empty at the top.
    const char* caminho;
    // The item's caption, or the button's hint.
    const char* titulo;
    // Right code kept in the "Tag" property; 0 = no right needed.
    qint64 codigo;
    // Screen class opened through CriaForm; empty when the row opens nothing.
    const char* classe;
    Abertura abertura;
    // Invisible at all times.
    bool oculto;
    // Folder of the subsystem that builds the screen.
    const char* area;
    // objectName of a toolbar button; menu items are named from their caption.
    const char* nome;

    QString Titulo() const { return QString::fromUtf8(titulo); }
    QString Classe() const { return QString::fromUtf8(classe); }
    bool Modal() const { return abertura == Abertura::Modal; }
};

// Every row, menus first (in menu-bar order), then the toolbar buttons left to right.
std::span<const ItemDoMenu> Tabela();

// A new top-level menu of the main window and the base menu it goes before.
struct MenuPrincipal {
    const char* nome;    // objectName
    const char* titulo;  // caption
    const char* antesDe; // objectName of the base menu it precedes
};
std::span<const MenuPrincipal> MenusNovos();

// The component name a caption gets: its letters, digits and underscores (accented
// letters dropped, as "Parâmetros" gives "Parmetros"); the caller appends a number.
QString NomeBase(const QString& titulo);

} // namespace exq::menu
