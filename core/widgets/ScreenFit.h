#pragma once

#include <QScrollArea>
#include <QSize>

class QMdiArea;
class QMdiSubWindow;
class QTabWidget;
class QWidget;

// Screens are laid out for their content, not for the monitor they open on: a screen taller
// or wider than the room it gets keeps its toolbar and its tab bars in view and scrolls the
// pages that do not fit.
namespace exq::screen {

// The scrolled page: it asks for its content's whole size, so that a screen opens at its
// natural size where there is room, and can shrink to a scroll bar where there is not.
class PaginaRolavel : public QScrollArea {
    Q_OBJECT
public:
    explicit PaginaRolavel(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

// Puts the content of every tab page of the screen into a scrolled page (a page that only
// holds another page control has that one's pages scrolled instead). Pages keep their
// identity: the screen's members still point at them. A page the screen does not show when it
// opens is scrolled when first shown, asking meanwhile for the sizes its scrolled form would.
// Runs once; later calls do nothing.
void PaginasRolaveis(QWidget* tela);

// The window's size bounded to the room given, moved so that it lies inside it.
void CabeEm(QWidget* janela, const QRect& espaco);

// The window, frame included, moved to the middle of the room given (its top left kept inside
// the room when the window is larger).
void CentraEm(QWidget* janela, const QRect& espaco);

// Shows the screen as a new child of the MDI area, beside any other of its class: its pages
// scroll where they do not fit, the frame bears the screen's title, fits the area and is freed
// when closed.
QMdiSubWindow* MostraComoFilha(QMdiArea* area, QWidget* tela);

// Moves to the next (passo 1) or previous (passo -1) tab that can be chosen, skipping hidden
// and disabled ones; the tab bar takes the focus so that the next press moves on from there.
void ProximaAba(QTabWidget* abas, int passo);

} // namespace exq::screen
