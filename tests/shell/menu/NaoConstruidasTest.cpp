// The list of screens not built yet, drawn from the navigation table and the screen table.
#include "core/ScreenRegistry.h"
#include "shell/menu/TabelaMenu.h"
#include "shell/menu/TelasNaoConstruidas.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using exq::menu::ItemDoMenu;

// The "## …" section a class is listed under, or an empty text when it is not listed.
QString secaoDe(const QString& texto, const QString& classe)
{
    // Carries the last heading seen down to the class line. A class line standing before the first
    // heading gives an empty text too, the same answer as for a class that is not listed.
    QString secao;
    for (const QString& linha : texto.split(u'\n')) {
        if (linha.startsWith(QStringLiteral("## ")))
            secao = linha;
        else if (linha.startsWith(QStringLiteral("- `") + classe + QStringLiteral("`:")))
            return secao;
    }
    return {};
}

TEST(TelasNaoConstruidas, ListsExactlyTheUnregisteredScreensUnderTheirSubsystem)
{
    const QString texto = exq::menu::TelasNaoConstruidas();
    QSet<QString> vistas;
    for (const ItemDoMenu& item : exq::menu::Tabela()) {
        // An item with an empty class opens no screen. A class reached from several items is
        // checked once, against the area of its first item in the table.
        if (*item.classe == '\0' || vistas.contains(item.Classe()))
            continue;
        vistas.insert(item.Classe());
        SCOPED_TRACE(item.classe);
        const QString secao = secaoDe(texto, item.Classe());
        if (ScreenRegistry::contains(item.Classe())) {
            EXPECT_TRUE(secao.isEmpty());
        } else {
            EXPECT_TRUE(secao.endsWith(QStringLiteral("(`%1/`)").arg(QString::fromUtf8(item.area))))
                << secao.toStdString();
            // secaoDe stops at the first match, so a second listing of the class would show up
            // just in this count over the whole text.
            EXPECT_EQ(texto.count(QStringLiteral("- `") + item.Classe() + QStringLiteral("`:")), 1);
        }
    }
}

TEST(TelasNaoConstruidas, NamesEveryRouteToAScreen)
{
    const QString texto = exq::menu::TelasNaoConstruidas();
    // A registered screen leaves the list, and there would be no line left to examine.
    if (ScreenRegistry::contains(QStringLiteral("TfrmCadOrcamento")))
        GTEST_SKIP() << "the budget screen is built";
    const qsizetype inicio = texto.indexOf(QStringLiteral("- `TfrmCadOrcamento`:"));
    ASSERT_GE(inicio, 0);
    // Cut down to the one line, so that a route printed for another screen cannot satisfy the
    // checks below.
    const QString linha = texto.mid(inicio, texto.indexOf(u'\n', inicio) - inicio);
    EXPECT_TRUE(linha.contains(QStringLiteral("menu \"Cadastros > Orçamento para Serviço - O.S\" (hidden item)")))
        << linha.toStdString();
    EXPECT_TRUE(linha.contains(QStringLiteral("toolbar button `btnOrcamento`"))) << linha.toStdString();
}

} // namespace
