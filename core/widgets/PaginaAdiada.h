#pragma once

#include <QObject>
#include <QString>

class QEvent;
class QTabWidget;
class QWidget;

// A tab page of a screen that builds its controls (MontaControles) the first time it is shown
// or code needs them, not with the screen: a screen that opens on its list does not pay for
// pages that may never be looked at. Each entry of the page that touches a control calls Monta
// first.
class PaginaAdiada : public QObject {
    Q_OBJECT
public:
    // Takes the given page (one the frame made) or makes a new one, named `nome`, and gives it
    // the tab `titulo` in `paginas`.
    PaginaAdiada(QTabWidget* paginas, QWidget* pagina, const QString& nome, const QString& titulo);

    QWidget* Pagina() const { return pagina_; }
    // Builds the page's controls unless built already.
    void Monta();
    bool Montada() const { return montada_; }
    // The screen opens at the size its pages ask for, built and empty. A page not built yet
    // asks for what the first page of its kind (its class and name) built in this run asked
    // for; while none has been measured, the screen builds the page with itself (this call).
    void MontaSeNaoMedida();
    // The kind of page whose measure is kept: its class and name (read once the page is made).
    const QString& Tipo() const;

protected:
    // From now on the controls wait for the page's first show (or a call of Monta). They are
    // built into a body that stands in the page's layout from now on: the screen's pages are
    // put into scrolled pages when it opens (exq::screen::PaginasRolaveis), which takes a
    // page's layout with what it holds, so a page built later scrolls as the others do.
    void AdiaControles();
    virtual void MontaControles() {}
    // Called once the controls are built.
    virtual void AposMontar() {}
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    QWidget* pagina_ = nullptr;
    // Where MontaControles puts its controls and their layout: the body of a deferred page,
    // else the page itself.
    QWidget* corpo_ = nullptr;

private:
    bool montada_ = true;
    mutable QString tipo_;
};
