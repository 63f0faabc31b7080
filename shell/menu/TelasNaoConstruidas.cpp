/*
 * Builds a Markdown page, as one string, of the screens that the navigation table names and
 * ScreenRegistry does not hold. The table is walked once per area; rows left after filtering are
 * grouped by class, and rota words each row as a menu path or a toolbar hint. Nothing is cached
 * between calls except a small name map, so the page reflects the registrations made by the time
 * of the call.
 */
#include "shell/menu/TelasNaoConstruidas.h"

#include "core/ScreenRegistry.h"
#include "shell/menu/TabelaMenu.h"

#include <QHash>
#include <QStringList>

namespace exq::menu {

namespace {

// pasta is the key compared with a row's area and is also printed in the section heading.
struct Area {
    const char* pasta;
    const char* titulo;
};

// Sections come out in this order. A row whose area matches no pasta here appears nowhere on the
// page, so a new area needs an entry.
constexpr Area kAreas[] = {
    {"core", "Application core"},
    {"registries", "Registries and catalog"},
    {"service_orders", "Service orders"},
    {"contracts", "Plan contracts, invoices and payments"},
    {"sales", "Sales, budgets and debt agreements"},
    {"supervision", "Service-order supervision, documents and claims"},
    {"ceremonial", "Ceremonial, wake rooms and after-service"},
    {"commissions", "Commissions and premiums"},
    {"reports_orders", "Service-order reports"},
    {"reports_finance", "Financial, commercial and advisory reports"},
};

QString semAtalho(const char* texto)
{
    return QString::fromUtf8(texto).remove(u'&').trimmed();
}

// Where the row sits: "Impressão > OS > Contábil da OS", or the toolbar button's hint.
QString rota(const ItemDoMenu& item)
{
    if (item.tipo == Tipo::Botao)
        return QStringLiteral("toolbar button `%1` (\"%2\")").arg(QString::fromUtf8(item.nome), item.Titulo());
    // Starts as the menu's internal name and becomes its visible title when MenusNovos lists that
    // name.
    QString topo = QString::fromUtf8(item.menu);
    for (const MenuPrincipal& m : MenusNovos())
        if (topo == QLatin1String(m.nome))
            topo = semAtalho(m.titulo);
    static const QHash<QString, QString> base{{QStringLiteral("Programa1"), QStringLiteral("Programa")},
                                              {QStringLiteral("Ferramentas1"), QStringLiteral("Ferramentas")},
                                              {QStringLiteral("Ajuda1"), QStringLiteral("Ajuda")}};
    // A name without an entry in base maps to itself: "Ajuda1" becomes "Ajuda", while a title
    // found above passes unchanged.
    topo = base.value(topo, topo);
    QStringList partes{topo};
    // Tests the first character, so caminho must not be null; an empty one gives a route of two
    // parts.
    if (*item.caminho)
        partes << semAtalho(item.caminho);
    partes << semAtalho(item.titulo);
    QString texto = QStringLiteral("menu \"%1\"").arg(partes.join(QStringLiteral(" > ")));
    if (item.oculto)
        texto += QStringLiteral(" (hidden item)");
    return texto;
}

} // namespace

QString TelasNaoConstruidas()
{
    QStringList linhas{
        QStringLiteral("# Screens not built yet"),
        QString(),
        QStringLiteral("The main window's menus and toolbar list every screen of the program. An item whose screen "
                       "is not in the screen table yet stays visible and disabled, whatever the user's rights; it "
                       "becomes usable as soon as its subsystem registers the screen with `EXQ_REGISTER_SCREEN`, "
                       "with no change to the menu."),
        QString(),
        QStringLiteral("This page is generated from the navigation table (`shell/menu/TabelaMenu.cpp`): "
                       "`cmake --build <build folder> --target not_built_doc` rewrites it."),
    };
    for (const Area& area : kAreas) {
        // classes keeps the order of first appearance in the table, which a QHash would not, so
        // the page stays the same from run to run.
        QStringList classes;
        QHash<QString, QStringList> rotas;
        for (const ItemDoMenu& item : Tabela()) {
            if (*item.classe == '\0' || QLatin1String(item.area) != QLatin1String(area.pasta) ||
                ScreenRegistry::contains(item.Classe()))
                continue;
            // Must come before the append to rotas, which creates the key; a class opened from
            // three places is then listed once with three routes.
            if (!rotas.contains(item.Classe()))
                classes << item.Classe();
            rotas[item.Classe()] << rota(item);
        }
        // An area with nothing pending gets no heading.
        if (classes.isEmpty())
            continue;
        linhas << QString()
               << QStringLiteral("## %1 (`%2/`)").arg(QString::fromUtf8(area.titulo), QString::fromUtf8(area.pasta))
               << QString();
        for (const QString& classe : classes)
            linhas << QStringLiteral("- `%1`: %2").arg(classe, rotas.value(classe).join(QStringLiteral("; ")));
    }
    return linhas.join(u'\n') + u'\n';
}

} // namespace exq::menu
