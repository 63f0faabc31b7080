#include "core/widgets/ScreenFit.h"

#include <QEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace exq::screen {

namespace {

const char* const kRolavel = "exqPaginasRolaveis";

// A page whose layout holds nothing but another page control: its pages scroll instead.
QTabWidget* soPaginasInternas(QWidget* pagina)
{
    QLayout* layout = pagina->layout();
    if (!layout || layout->count() != 1)
        return nullptr;
    return qobject_cast<QTabWidget*>(layout->itemAt(0)->widget());
}

// The least a scrolled page asks for: room for the scroll bars and a little of the content.
constexpr QSize kMinimoDaRolagem(120, 80);

bool embutivel(const QWidget* pagina)
{
    return pagina->layout() && !qobject_cast<PaginaRolavel*>(pagina->parentWidget());
}

// Puts the page's layout, with what it holds, into a scrolled page that fills the page.
void embute(QWidget* pagina)
{
    if (!embutivel(pagina))
        return;
    auto* conteudo = new QWidget;
    conteudo->setObjectName(pagina->objectName() + QStringLiteral("_conteudo"));
    // The layout goes with the widgets it holds into the scrolled content.
    conteudo->setLayout(pagina->layout());
    auto* rolagem = new PaginaRolavel(pagina);
    rolagem->setWidget(conteudo);
    auto* novo = new QVBoxLayout(pagina);
    novo->setContentsMargins(0, 0, 0, 0);
    novo->addWidget(rolagem);
    if (pagina->isVisible()) {
        // A page already on screen: the scrolled page takes its place at once, not when the
        // event loop comes round. A hidden widget is left out by its layout: it takes the
        // page's room first, so that its content is laid out once.
        rolagem->setGeometry(pagina->contentsRect());
        rolagem->show();
        novo->activate();
    }
}

// A page not shown when its screen opens is put into its scrolled page when first shown: a
// screen that opens on its list does not pay for scrolled pages never looked at. Until then it
// asks its page control for what its scrolled form would.
class RolaAoMostrar final : public QObject {
public:
    enum class Espera { Nao, Sim, SeOutraDerOPiso };

    // Whether the page can wait for its first show. The page control asks a page for its size
    // hint and its least size (qSmartMinSize), and a page not hidden for a height for its width.
    // Scrolled, the page asks for its content's hint, at least its content's least and the
    // scrolled page's least (kMinimoDaRolagem), for that least, and for no height for its width.
    // Waiting, its least size is set to the scrolled page's; its hint is its own, the same when
    // it is at least its least and kMinimoDaRolagem (SeOutraDerOPiso when only kMinimoDaRolagem
    // is missing: the page control asks for the largest of its pages' hints, so another page
    // asking for kMinimoDaRolagem hides the difference).
    static Espera espera(const QWidget* pagina, const QWidget* tela)
    {
        const QSizePolicy politica = pagina->sizePolicy();
        const auto encolhe = [](QSizePolicy::Policy p) {
            return (p & QSizePolicy::ShrinkFlag) && p != QSizePolicy::Ignored;
        };
        // Shown with the screen, the page is scrolled before the screen is laid out.
        if (pagina->isVisibleTo(tela) || !embutivel(pagina) || (!pagina->isHidden() && pagina->hasHeightForWidth()) ||
            !pagina->contentsMargins().isNull() || pagina->minimumSize() != QSize(0, 0) ||
            pagina->maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) || !encolhe(politica.horizontalPolicy()) ||
            !encolhe(politica.verticalPolicy()))
            return Espera::Nao;
        const QSize dica = pagina->sizeHint();
        if (dica != dica.expandedTo(pagina->minimumSizeHint()))
            return Espera::Nao;
        return dica == dica.expandedTo(kMinimoDaRolagem) ? Espera::Sim : Espera::SeOutraDerOPiso;
    }

    static void adia(QWidget* pagina)
    {
        pagina->setMinimumSize(kMinimoDaRolagem);
        pagina->installEventFilter(new RolaAoMostrar(pagina));
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto == parent() && evento->type() == QEvent::Show) {
            auto* pagina = static_cast<QWidget*>(objeto);
            pagina->removeEventFilter(this);
            if (pagina->minimumSize() == kMinimoDaRolagem)
                pagina->setMinimumSize(0, 0);
            embute(pagina);
            deleteLater();
        }
        return false;
    }

private:
    using QObject::QObject;
};

void trata(QTabWidget* abas, const QWidget* tela)
{
    using Espera = RolaAoMostrar::Espera;
    QList<QWidget*> pequenas; // pages that wait only if another page asks for kMinimoDaRolagem
    bool piso = false;
    for (int indice = 0; indice < abas->count(); ++indice) {
        QWidget* pagina = abas->widget(indice);
        if (QTabWidget* internas = soPaginasInternas(pagina)) {
            trata(internas, tela);
            continue;
        }
        if (!embutivel(pagina))
            continue;
        switch (RolaAoMostrar::espera(pagina, tela)) {
        case Espera::Nao:
            embute(pagina);
            piso = true;
            break;
        case Espera::Sim:
            RolaAoMostrar::adia(pagina);
            piso = true;
            break;
        case Espera::SeOutraDerOPiso:
            pequenas << pagina;
            break;
        }
    }
    for (QWidget* pagina : pequenas) {
        if (piso) {
            RolaAoMostrar::adia(pagina);
        } else {
            embute(pagina);
            piso = true;
        }
    }
}

bool dentroDeOutraAba(const QWidget* abas, const QWidget* tela)
{
    for (const QWidget* w = abas->parentWidget(); w && w != tela; w = w->parentWidget())
        if (qobject_cast<const QTabWidget*>(w))
            return true;
    return false;
}

} // namespace

PaginaRolavel::PaginaRolavel(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("PaginaRolavel"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // The page's own colour shows through, as before it scrolled.
    viewport()->setAutoFillBackground(false);
}

QSize PaginaRolavel::sizeHint() const
{
    const QWidget* conteudo = widget();
    if (!conteudo)
        return QScrollArea::sizeHint();
    const int moldura = 2 * frameWidth();
    return conteudo->sizeHint().expandedTo(conteudo->minimumSizeHint()) + QSize(moldura, moldura);
}

QSize PaginaRolavel::minimumSizeHint() const
{
    return kMinimoDaRolagem;
}

void PaginasRolaveis(QWidget* tela)
{
    if (tela->property(kRolavel).toBool())
        return;
    tela->setProperty(kRolavel, true);
    const QList<QTabWidget*> todas = tela->findChildren<QTabWidget*>();
    for (QTabWidget* abas : todas)
        if (!dentroDeOutraAba(abas, tela))
            trata(abas, tela);
}

void CabeEm(QWidget* janela, const QRect& espaco)
{
    if (espaco.isEmpty())
        return;
    QRect g = janela->frameGeometry();
    const QSize moldura = g.size() - janela->size();
    const QSize tamanho = g.size().boundedTo(espaco.size());
    if (tamanho != g.size())
        janela->resize(tamanho - moldura);
    g = janela->frameGeometry();
    QPoint canto = g.topLeft();
    canto.setX(std::clamp(canto.x(), espaco.left(), std::max(espaco.left(), espaco.right() - g.width() + 1)));
    canto.setY(std::clamp(canto.y(), espaco.top(), std::max(espaco.top(), espaco.bottom() - g.height() + 1)));
    if (canto != g.topLeft())
        janela->move(canto);
}

void CentraEm(QWidget* janela, const QRect& espaco)
{
    if (espaco.isEmpty())
        return;
    QRect g = janela->frameGeometry();
    g.moveCenter(espaco.center());
    janela->move(std::max(g.left(), espaco.left()), std::max(g.top(), espaco.top()));
}

QMdiSubWindow* MostraComoFilha(QMdiArea* area, QWidget* tela)
{
    // The frame takes the screen's size once its pages that may not fit can scroll.
    PaginasRolaveis(tela);
    // A new child opens in its own state, in front: left to itself the area would maximise it
    // when the active child is maximised, and restore that one and its place.
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    QMdiSubWindow* frame = area->addSubWindow(tela);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowTitle(tela->windowTitle());
    QObject::connect(tela, &QWidget::windowTitleChanged, frame, &QWidget::setWindowTitle);
    frame->show();
    CabeEm(frame, area->viewport()->rect());
    return frame;
}

void ProximaAba(QTabWidget* abas, int passo)
{
    const int quantas = abas->count();
    for (int salto = 1; salto < quantas; ++salto) {
        const int indice = ((abas->currentIndex() + passo * salto) % quantas + quantas) % quantas;
        if (abas->isTabVisible(indice) && abas->isTabEnabled(indice)) {
            abas->setCurrentIndex(indice);
            break;
        }
    }
    abas->tabBar()->setFocus(Qt::TabFocusReason);
}

} // namespace exq::screen
