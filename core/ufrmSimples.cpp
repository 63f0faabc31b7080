#include "core/ufrmSimples.h"

#include "core/widgets/ScreenFit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>

namespace {

// Sends each key press once to the screen that holds the focused control in the same
// window, before the control sees it, as the screens' key handlers expect (Esc closes, Enter searches).
class KeyPreviewDispatcher : public QObject {
public:
    static void ensureInstalled()
    {
        static KeyPreviewDispatcher* instance = nullptr;
        if (!instance && qApp) {
            instance = new KeyPreviewDispatcher(qApp);
            qApp->installEventFilter(instance);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // A key the receiver ignores travels on to its parents as the same event: those hops
        // are not new presses. A new press may reuse the address of the last one, so the hop
        // is recognised by its path too (the watcher is an ancestor of the last receiver).
        const bool propagating = event == lastEvent_ && key->key() == lastKey_ && key->timestamp() == lastTimestamp_ &&
                                 isAncestor(watched, lastReceiver_.data());
        lastReceiver_ = watched;
        if (propagating)
            return false;
        lastEvent_ = event;
        lastKey_ = key->key();
        lastTimestamp_ = key->timestamp();
        // Only the screen of the window that has the focus previews its keys: a message box, an
        // open drop-down list or a preview shown over a screen is a window of its own and
        // answers Esc and Enter itself.
        for (QObject* o = watched; o; o = o->parent()) {
            if (auto* screen = qobject_cast<TfrmSimples*>(o))
                return screen->FormKeyDown(key);
            if (static_cast<QWidget*>(o)->isWindow())
                return false;
        }
        return false;
    }

private:
    using QObject::QObject;
    static bool isAncestor(const QObject* candidate, const QObject* of)
    {
        for (const QObject* o = of ? of->parent() : nullptr; o; o = o->parent()) {
            if (o == candidate)
                return true;
        }
        return false;
    }
    const QEvent* lastEvent_ = nullptr;
    // Guarded: the last receiver may be gone (a closed dialog) when the next press comes.
    QPointer<QObject> lastReceiver_;
    int lastKey_ = 0;
    quint64 lastTimestamp_ = 0;
};

// Puts a window's pages into scrolled pages as it is polished for its first show, before it is
// laid out: moved once the window was laid out and shown, every page's controls were laid out
// and shown a second time. A polish while the screen is being built (a size asked for) is not
// yet its show: its last pages may still be added.
class PaginasAoMostrar : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            auto* tela = static_cast<QWidget*>(watched);
            if (tela->isWindow() && tela->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
                tela->testAttribute(Qt::WA_WState_Created))
                exq::screen::PaginasRolaveis(tela);
        }
        return false;
    }
};

// Room the window manager takes beside the title: the icon and the title bar's buttons.
constexpr int kEspacoDosBotoesDoTitulo = 140;

// Set by the first show of an opening and cleared when the screen closes: showing the screen
// again meanwhile (maximised, restored, back from minimised) must not run FormShow, which
// resets the screen and would lose an edit.
const char* const kAberta = "exqTelaAberta";

// Ctrl+Tab and Ctrl+Shift+Tab move through the tabs of the page control that holds the focus,
// or the screen's first one.
void mudaDeAba(QWidget* tela, int passo)
{
    QTabWidget* abas = nullptr;
    for (QWidget* w = QApplication::focusWidget(); w && w != tela && !abas; w = w->parentWidget())
        abas = qobject_cast<QTabWidget*>(w);
    if (!abas) {
        for (QTabWidget* candidata : tela->findChildren<QTabWidget*>())
            if (candidata->isVisible()) {
                abas = candidata;
                break;
            }
    }
    if (abas)
        exq::screen::ProximaAba(abas, passo);
}

} // namespace

TfrmSimples::TfrmSimples(QWidget* parent) : QDialog(parent)
{
    KeyPreviewDispatcher::ensureInstalled();
    installEventFilter(new PaginasAoMostrar(this));
    // As shortcuts these keys come before the MDI area, which takes them to switch windows.
    const auto ligaAba = [this](const QKeySequence& teclas, int passo) {
        auto* atalho = new QShortcut(teclas, this);
        atalho->setContext(Qt::WidgetWithChildrenShortcut);
        connect(atalho, &QShortcut::activated, this, [this, passo] { mudaDeAba(this, passo); });
    };
    ligaAba(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    ligaAba(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
    ligaAba(QKeySequence(Qt::CTRL | Qt::Key_Backtab), -1);
    // A modal run that ends closes the opening.
    connect(this, &QDialog::finished, this, [this] { setProperty(kAberta, false); });
}

QMdiSubWindow* TfrmSimples::mdiSubWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void TfrmSimples::Close()
{
    if (QMdiSubWindow* frame = mdiSubWindow())
        frame->close();
    else
        close();
}

void TfrmSimples::setModalResult(int result)
{
    done(result);
}

bool TfrmSimples::FormKeyDown(QKeyEvent*)
{
    return false;
}

void TfrmSimples::showEvent(QShowEvent* event)
{
    // Moved by its opener before showing: the window keeps that place.
    const bool colocadaPeloChamador = testAttribute(Qt::WA_Moved);
    QDialog::showEvent(event);
    const bool primeiraVez = !property(kAberta).toBool();
    if (primeiraVez) {
        setProperty(kAberta, true);
        // Pages that do not fit the room the screen gets scroll (its first polish or an MDI
        // child's opener did this already); a window of its own keeps inside its monitor.
        exq::screen::PaginasRolaveis(this);
        if (isWindow()) {
            if (const QScreen* monitor = screen())
                exq::screen::CabeEm(this, monitor->availableGeometry());
        }
        // A window of its own is at least as wide as its title and the title bar's buttons.
        if (isWindow()) {
            const int larguraDoTitulo = fontMetrics().horizontalAdvance(windowTitle()) + kEspacoDosBotoesDoTitulo;
            if (width() < larguraDoTitulo && maximumWidth() >= larguraDoTitulo)
                resize(larguraDoTitulo, height());
        }
    }
    // A dialog opens centred over the window it belongs to; one whose window is not on screen
    // (the main window while the login runs) opens centred on its monitor instead of where
    // that hidden window would stand.
    if (isWindow() && !colocadaPeloChamador && !event->spontaneous() &&
        (!parentWidget() || !parentWidget()->window()->isVisible())) {
        if (const QScreen* monitor = screen())
            exq::screen::CentraEm(this, monitor->availableGeometry());
    }
    if (primeiraVez)
        FormShow();
}

void TfrmSimples::closeEvent(QCloseEvent* event)
{
    QMdiSubWindow* frame = mdiSubWindow();
    TCloseAction action = frame ? TCloseAction::caFree : TCloseAction::caHide;
    FormClose(action);
    switch (action) {
    case TCloseAction::caNone:
        event->ignore();
        return;
    case TCloseAction::caMinimize:
        event->ignore();
        if (frame)
            frame->showMinimized();
        else
            showMinimized();
        return;
    case TCloseAction::caFree:
        setProperty(kAberta, false);
        event->accept();
        if (!frame)
            deleteLater(); // an MDI frame deletes itself and this screen with it
        else
            frame->setAttribute(Qt::WA_DeleteOnClose);
        return;
    case TCloseAction::caHide:
        QDialog::closeEvent(event);
        if (event->isAccepted())
            setProperty(kAberta, false);
        return;
    }
}

void TfrmSimples::keyPressEvent(QKeyEvent* event)
{
    // Esc and Enter do what each screen's own key handler says, not the dialog defaults.
    QWidget::keyPressEvent(event);
}
