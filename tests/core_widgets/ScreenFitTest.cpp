// A screen's pages scroll where they do not fit. A page hidden when the screen opens is put into
// its scrolled page only when first shown: the screen must open at the size it would with every
// page scrolled, and each page, once shown, must scroll and lie as it would had it been the
// page shown at the opening.
#include "core/widgets/ScreenFit.h"
#include "core/services/InputServices.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>
#include <utility>

namespace {

// A screen with a short list page, a tall form, a wide form, a page smaller than a scrolled
// page's least, a page that only holds inner pages (each scrolled in its turn, the first a text
// that wraps, the second a name with its search button beside it) and a page with no layout of
// its own.
struct Tela {
    QWidget janela;
    QTabWidget* abas = new QTabWidget(&janela);
    QTabWidget* internas = nullptr;
    QTabWidget* escolhas = nullptr;
    QWidget* obito = nullptr;
    QLineEdit* nomeFalecido = nullptr;
    QPushButton* buscaFalecido = nullptr; // set into the field's right end
    QList<QWidget*> paginas;              // every page that holds controls, inner ones included

    Tela()
    {
        (new QVBoxLayout(&janela))->addWidget(abas);
        auto* lista = novaPagina(abas, QStringLiteral("Lista"));
        (new QVBoxLayout(lista))->addWidget(new QLabel(QStringLiteral("Nenhum registro"), lista));

        auto* alta = novaPagina(abas, QStringLiteral("Alta"));
        auto* colunas = new QVBoxLayout(alta);
        for (int i = 0; i < 30; ++i) {
            auto* botao = new QPushButton(QStringLiteral("Botão %1").arg(i), alta);
            botao->setMinimumHeight(30);
            colunas->addWidget(botao);
        }

        auto* larga = novaPagina(abas, QStringLiteral("Larga"));
        auto* grade = new QGridLayout(larga);
        for (int i = 0; i < 8; ++i) {
            auto* campo = new QLineEdit(larga);
            campo->setMinimumWidth(140);
            grade->addWidget(new QLabel(QStringLiteral("Campo %1").arg(i), larga), 0, i);
            grade->addWidget(campo, 1, i);
        }
        // A label that wraps asks for a height for its width.
        auto* nota =
            new QLabel(QString(QStringLiteral("Uma observação longa que quebra a linha. ")).repeated(12), larga);
        nota->setWordWrap(true);
        grade->addWidget(nota, 2, 0, 1, 8);

        // A page that asks for less than a scrolled page's least.
        auto* pequena = novaPagina(abas, QStringLiteral("Pequena"));
        (new QVBoxLayout(pequena))->addWidget(new QLabel(QStringLiteral("Ok"), pequena));

        auto* detalhe = new QWidget;
        detalhe->setObjectName(QStringLiteral("Detalhe"));
        abas->addTab(detalhe, QStringLiteral("Detalhe"));
        internas = new QTabWidget(detalhe);
        (new QVBoxLayout(detalhe))->addWidget(internas);
        // The open inner page of a page hidden at the opening asks for a height for its width.
        auto* observacoes = novaPagina(internas, QStringLiteral("Observações"));
        auto* texto = new QLabel(QString(QStringLiteral("Um texto que quebra a linha. ")).repeated(20), observacoes);
        texto->setWordWrap(true);
        (new QVBoxLayout(observacoes))->addWidget(texto);
        // A name whose search button is set into the field (Enter clicks it) and then taken by
        // the grid into the next column, in a page control that shows only the page code
        // chooses, as the death record's deceased and body part.
        obito = novaPagina(internas, QStringLiteral("Óbito"));
        auto* membro = new QTabWidget(obito);
        membro->tabBar()->hide();
        auto* corpoObito = new QVBoxLayout(obito);
        corpoObito->addWidget(membro);
        corpoObito->addWidget(new QLineEdit(obito));
        auto* falecido = new QWidget;
        membro->addTab(falecido, QStringLiteral("Falecido"));
        auto* campos = new QGridLayout(falecido);
        nomeFalecido = new QLineEdit(falecido);
        buscaFalecido = new QPushButton(QStringLiteral("..."), falecido);
        buscaFalecido->setMaximumWidth(28);
        exq::input::BtnEdit(nomeFalecido, buscaFalecido);
        campos->addWidget(new QLabel(QStringLiteral("Nome do Falecido*"), falecido), 0, 0);
        campos->addWidget(nomeFalecido, 1, 0, 1, 3);
        campos->addWidget(buscaFalecido, 1, 3);
        for (int i = 0; i < 5; ++i)
            campos->addWidget(new QLineEdit(falecido), 2, i);
        membro->addTab(new QWidget, QStringLiteral("Membro"));
        for (const QString& nome : {QStringLiteral("Itens"), QStringLiteral("Notas")}) {
            auto* pagina = novaPagina(internas, nome);
            auto* itens = new QVBoxLayout(pagina);
            // Taller than the tall page: this page control decides the screen's height.
            for (int i = 0; i < 45; ++i)
                itens->addWidget(new QLineEdit(pagina));
        }

        // Inner pages that all ask for less than a scrolled page's least.
        auto* opcoes = new QWidget;
        abas->addTab(opcoes, QStringLiteral("Opções"));
        escolhas = new QTabWidget(opcoes);
        (new QVBoxLayout(opcoes))->addWidget(escolhas);
        for (const QString& nome : {QStringLiteral("Sim"), QStringLiteral("Não")}) {
            auto* pagina = novaPagina(escolhas, nome);
            (new QVBoxLayout(pagina))->addWidget(new QLabel(nome, pagina));
        }

        auto* vazia = new QWidget;
        abas->addTab(vazia, QStringLiteral("Vazia"));
        abas->setCurrentIndex(0);
    }

    QWidget* novaPagina(QTabWidget* onde, const QString& nome)
    {
        auto* pagina = new QWidget;
        pagina->setObjectName(nome);
        onde->addTab(pagina, nome);
        paginas << pagina;
        return pagina;
    }

    // What every screen does when it opens, in a room smaller than its pages.
    void abre()
    {
        exq::screen::PaginasRolaveis(&janela);
        janela.resize(420, 260);
        janela.show();
        QCoreApplication::sendPostedEvents();
        // A window whose page holds inner pages may grow at its show: back to the room given.
        janela.resize(420, 260);
        QCoreApplication::sendPostedEvents();
    }

    // Chooses the page's tab, and the tabs that lead to it, as clicks do; what the event loop
    // would do next is left undone.
    void escolhe(QWidget* pagina)
    {
        for (const auto& [controle, w] : caminho(pagina))
            controle->setCurrentWidget(w);
    }

    // Shows the page: `passoAPasso` chooses each tab on the way from the outermost, the event
    // loop run after each click (the page shown in a page control already on screen); else the
    // page is chosen first and shown with the pages around it.
    void mostra(QWidget* pagina, bool passoAPasso = false)
    {
        auto passos = caminho(pagina);
        if (passoAPasso)
            std::reverse(passos.begin(), passos.end());
        for (const auto& [controle, w] : passos) {
            controle->setCurrentWidget(w);
            if (passoAPasso)
                QCoreApplication::sendPostedEvents();
        }
        QCoreApplication::sendPostedEvents();
    }

    // Each page control between the page and the window, with its page on the way; innermost first.
    QList<std::pair<QTabWidget*, QWidget*>> caminho(QWidget* pagina)
    {
        QList<std::pair<QTabWidget*, QWidget*>> passos;
        for (QWidget* w = pagina; w != &janela; w = w->parentWidget()) {
            auto* controle = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget());
            if (controle && controle->indexOf(w) >= 0)
                passos << std::pair{controle, w};
        }
        return passos;
    }
};

exq::screen::PaginaRolavel* rolagemDe(QWidget* pagina)
{
    return pagina->findChild<exq::screen::PaginaRolavel*>(QString(), Qt::FindDirectChildrenOnly);
}

// Where each control of the page lies in its scrolled content, and how far the content scrolls.
std::string disposicao(QWidget* pagina)
{
    QStringList linhas;
    exq::screen::PaginaRolavel* rolagem = rolagemDe(pagina);
    if (!rolagem)
        return "not scrolled";
    linhas << QStringLiteral("rolagem %1 / %2 %3 content %4x%5")
                  .arg(rolagem->verticalScrollBar()->maximum())
                  .arg(rolagem->horizontalScrollBar()->maximum())
                  .arg(rolagem->geometry().width())
                  .arg(rolagem->widget()->width())
                  .arg(rolagem->widget()->height());
    for (QWidget* controle : rolagem->widget()->findChildren<QWidget*>()) {
        const QRect r = controle->geometry();
        linhas << QStringLiteral("%1 %2,%3 %4x%5 %6")
                      .arg(QString::fromLatin1(controle->metaObject()->className()))
                      .arg(r.x())
                      .arg(r.y())
                      .arg(r.width())
                      .arg(r.height())
                      .arg(controle->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
    }
    return linhas.join(QLatin1Char('\n')).toStdString();
}

TEST(ScreenFit, AScreenOpensAtTheSizeItWouldWithEveryPageScrolledAndKeepsItOnceEachWasShown)
{
    Tela tela;
    tela.abre();
    const QSize dica = tela.janela.sizeHint();
    const QSize minima = tela.janela.minimumSizeHint();
    // What each page control asks for.
    const auto pedidos = [&tela] {
        QStringList linhas;
        for (QTabWidget* controle : {tela.abas, tela.internas, tela.escolhas})
            linhas << QStringLiteral("%1x%2 least %3x%4")
                          .arg(controle->sizeHint().width())
                          .arg(controle->sizeHint().height())
                          .arg(controle->minimumSizeHint().width())
                          .arg(controle->minimumSizeHint().height());
        return linhas.join(QLatin1Char('\n')).toStdString();
    };
    const std::string pedidosAoAbrir = pedidos();
    const QSize aberta = tela.janela.size();
    // The tall and wide pages scroll: the window may be far smaller than they are.
    EXPECT_LT(minima.height(), 30 * 30) << "the tall page does not hold the window up";
    EXPECT_LT(minima.width(), 8 * 140) << "the wide page does not hold the window open";
    EXPECT_GE(dica.height(), 30 * 30) << "the screen asks for its tall page's whole height where there is room";
    EXPECT_GE(dica.width(), 8 * 140) << "and for its wide page's whole width";
    for (QWidget* pagina : tela.paginas) {
        SCOPED_TRACE(pagina->objectName().toStdString());
        tela.escolhe(pagina);
        ASSERT_NE(rolagemDe(pagina), nullptr) << "a page scrolls once shown";
        // At once, not when the event loop comes round: nothing is painted in between.
        EXPECT_EQ(rolagemDe(pagina)->geometry(), pagina->rect()) << "the scrolled page fills the page";
        for (QWidget* controle : rolagemDe(pagina)->widget()->findChildren<QWidget*>())
            EXPECT_EQ(controle->isVisible(), controle->isVisibleTo(pagina)) << "its controls are shown with it";
        QCoreApplication::sendPostedEvents();
        if (pagina == tela.paginas.at(1)) {
            EXPECT_GT(rolagemDe(pagina)->verticalScrollBar()->maximum(), 0) << "the tall page scrolls down";
        }
        if (pagina == tela.paginas.at(2)) {
            EXPECT_GT(rolagemDe(pagina)->horizontalScrollBar()->maximum(), 0) << "the wide page scrolls across";
        }
    }
    // Every page is scrolled now, as every page was before it was left for its first show.
    EXPECT_EQ(pedidos(), pedidosAoAbrir);
    EXPECT_EQ(tela.janela.sizeHint(), dica);
    EXPECT_EQ(tela.janela.minimumSizeHint(), minima);
    EXPECT_EQ(tela.janela.size(), aberta);
}

TEST(ScreenFit, APageFirstShownAfterTheOpeningLiesAsIfItHadBeenTheOneShownAtTheOpening)
{
    for (const bool passoAPasso : {false, true}) {
        for (int indice = 0; indice < int(Tela().paginas.size()); ++indice) {
            Tela deixada;
            deixada.abre();
            QWidget* pagina = deixada.paginas.at(indice);
            SCOPED_TRACE(pagina->objectName().toStdString() + (passoAPasso ? " chosen tab by tab" : " shown at once"));
            deixada.mostra(pagina, passoAPasso);
            // The same screen opened on that page: it is scrolled before the screen is laid out.
            Tela mostrada;
            mostrada.escolhe(mostrada.paginas.at(indice));
            mostrada.abre();
            EXPECT_EQ(mostrada.janela.size(), deixada.janela.size());
            EXPECT_EQ(disposicao(pagina), disposicao(mostrada.paginas.at(indice)));
        }
    }
}

// The name's search button is set into the field and then taken back by the page's grid into
// the next column: the grid, not the field, places it, whenever its page is first shown.
TEST(ScreenFit, ASearchButtonSetBesideItsFieldStaysThereWhenItsPageIsFirstShown)
{
    for (const bool passoAPasso : {false, true}) {
        SCOPED_TRACE(passoAPasso ? "chosen tab by tab" : "shown at once");
        Tela tela;
        tela.abre();
        tela.mostra(tela.obito, passoAPasso);
        QCoreApplication::processEvents();
        const QRect campo = tela.nomeFalecido->geometry();
        const QRect botao = tela.buscaFalecido->geometry();
        EXPECT_EQ(tela.buscaFalecido->parentWidget(), tela.nomeFalecido->parentWidget());
        EXPECT_EQ(botao.top(), campo.top()) << "on the field's row";
        EXPECT_GT(botao.left(), campo.right()) << "right after the field";
        EXPECT_LT(botao.left() - campo.right(), 20) << "right after the field";
    }
}

} // namespace
