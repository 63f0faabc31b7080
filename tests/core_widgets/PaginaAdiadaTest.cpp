// A tab page that builds its controls when first shown: its controls appear with it and, once
// the screen's pages scroll (as every screen's do when it opens), they scroll with the page
// whether the page was built before the screen opened or only when first shown after.
#include "core/widgets/PaginaAdiada.h"
#include "core/widgets/ScreenFit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A page taller than the room the test gives it: a column of buttons.
class PaginaAlta final : public PaginaAdiada {
public:
    PaginaAlta(QTabWidget* paginas, const QString& nome) : PaginaAdiada(paginas, nullptr, nome, nome)
    {
        AdiaControles();
    }
    int montagens = 0;
    QPushButton* ultimo = nullptr;

protected:
    void MontaControles() override
    {
        ++montagens;
        auto* layout = new QVBoxLayout(corpo_);
        for (int i = 0; i < 30; ++i) {
            ultimo = new QPushButton(QStringLiteral("Botão %1").arg(i), corpo_);
            ultimo->setMinimumHeight(30);
            layout->addWidget(ultimo);
        }
    }
};

// The scrolled page that holds `controle`, when one lies between it and `pagina`.
exq::screen::PaginaRolavel* rolagemEntre(QWidget* controle, QWidget* pagina)
{
    for (QWidget* w = controle->parentWidget(); w && w != pagina; w = w->parentWidget())
        if (auto* rolagem = qobject_cast<exq::screen::PaginaRolavel*>(w))
            return rolagem;
    return nullptr;
}

TEST(PaginaAdiada, APageScrollsWhetherBuiltBeforeTheScreenOpensOrWhenFirstShownAfter)
{
    for (const bool montadaAntes : {false, true}) {
        SCOPED_TRACE(montadaAntes ? "built by code before the screen opened" : "built when first shown");
        QWidget tela;
        auto* layout = new QVBoxLayout(&tela);
        auto* paginas = new QTabWidget(&tela);
        layout->addWidget(paginas);
        // A page built with the screen, as the frames' own pages are.
        auto* primeira = new QWidget;
        (new QVBoxLayout(primeira))->addWidget(new QLabel(QStringLiteral("Lista"), primeira));
        paginas->addTab(primeira, QStringLiteral("Lista"));
        PaginaAlta adiada(paginas, QStringLiteral("tsAdiada"));
        EXPECT_FALSE(adiada.Montada());
        if (montadaAntes)
            adiada.Monta();
        // What every screen does when it opens.
        exq::screen::PaginasRolaveis(&tela);
        tela.resize(300, 200);
        tela.show();
        EXPECT_EQ(adiada.montagens, montadaAntes ? 1 : 0);
        paginas->setCurrentWidget(adiada.Pagina());
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(adiada.montagens, 1);
        ASSERT_NE(adiada.ultimo, nullptr);
        EXPECT_TRUE(adiada.ultimo->isVisible());
        exq::screen::PaginaRolavel* rolagem = rolagemEntre(adiada.ultimo, adiada.Pagina());
        ASSERT_NE(rolagem, nullptr) << "the page's controls scroll";
        EXPECT_GT(rolagem->verticalScrollBar()->maximum(), 0) << "the controls below the room are reached by scrolling";
        EXPECT_NE(rolagemEntre(primeira->findChild<QLabel*>(), primeira), nullptr);
        // Shown again, nothing is built twice.
        paginas->setCurrentWidget(primeira);
        paginas->setCurrentWidget(adiada.Pagina());
        EXPECT_EQ(adiada.montagens, 1);
    }
}

// A page whose controls ask for a width of their own.
template <int Largura> class PaginaDeLargura final : public PaginaAdiada {
public:
    explicit PaginaDeLargura(QTabWidget* paginas) : PaginaAdiada(paginas, nullptr, QStringLiteral("tbsPrincipal"), {})
    {
        AdiaControles();
    }

protected:
    void MontaControles() override
    {
        auto* layout = new QVBoxLayout(corpo_);
        auto* caixa = new QLabel(QStringLiteral("Dados"), corpo_);
        caixa->setMinimumSize(Largura, 300);
        layout->addWidget(caixa);
    }
};

TEST(PaginaAdiada, APageNotBuiltAsksForTheSizeItsKindWasFirstLaidOutAtAndOnlyItsKinds)
{
    // The first screen of the run builds its page to measure it.
    QTabWidget primeira;
    PaginaDeLargura<640> medida(&primeira);
    medida.MontaSeNaoMedida();
    ASSERT_TRUE(medida.Montada());
    const QSize dica = primeira.sizeHint();
    const QSize minima = primeira.minimumSizeHint();
    EXPECT_GE(minima.width(), 640);
    // The next one opens at the same size without building it.
    QTabWidget segunda;
    PaginaDeLargura<640> lembrada(&segunda);
    lembrada.MontaSeNaoMedida();
    EXPECT_FALSE(lembrada.Montada());
    EXPECT_EQ(segunda.sizeHint(), dica);
    EXPECT_EQ(segunda.minimumSizeHint(), minima);
    // A page of another kind with the same name (every master screen's first page is
    // "tbsPrincipal") has a measure of its own.
    QTabWidget outra;
    PaginaDeLargura<200> estreita(&outra);
    estreita.MontaSeNaoMedida();
    EXPECT_TRUE(estreita.Montada());
    EXPECT_LT(outra.minimumSizeHint().width(), 640);
}

} // namespace
