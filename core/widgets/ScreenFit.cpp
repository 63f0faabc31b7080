#include "core/widgets/ScreenFit.h"

#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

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

void embute(QWidget* pagina)
{
    QLayout* layout = pagina->layout();
    if (!layout || qobject_cast<PaginaRolavel*>(pagina->parentWidget()))
        return;
    auto* conteudo = new QWidget;
    conteudo->setObjectName(pagina->objectName() + QStringLiteral("_conteudo"));
    // The layout goes with the widgets it holds into the scrolled content.
    conteudo->setLayout(layout);
    auto* rolagem = new PaginaRolavel(pagina);
    rolagem->setWidget(conteudo);
    auto* novo = new QVBoxLayout(pagina);
    novo->setContentsMargins(0, 0, 0, 0);
    novo->addWidget(rolagem);
}

void trata(QTabWidget* abas)
{
    for (int indice = 0; indice < abas->count(); ++indice) {
        QWidget* pagina = abas->widget(indice);
        if (QTabWidget* internas = soPaginasInternas(pagina))
            trata(internas);
        else
            embute(pagina);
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
    // Room for the scroll bars and a little of the content.
    return QSize(120, 80);
}

void PaginasRolaveis(QWidget* tela)
{
    if (tela->property(kRolavel).toBool())
        return;
    tela->setProperty(kRolavel, true);
    const QList<QTabWidget*> todas = tela->findChildren<QTabWidget*>();
    for (QTabWidget* abas : todas)
        if (!dentroDeOutraAba(abas, tela))
            trata(abas);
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

QMdiSubWindow* MostraComoFilha(QMdiArea* area, QWidget* tela)
{
    // The frame takes the screen's size once its pages that may not fit can scroll.
    PaginasRolaveis(tela);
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
