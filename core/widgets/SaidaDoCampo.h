#pragma once

// A field's own check (a date that is no date, a CEP not found) runs when the user leaves the
// field for another field of the same form, never on the way out: a message or a question
// opening over the screen, another window, a menu, Cancel, Esc or closing never run it, so
// whatever a field holds the user can always leave the screen. Saving runs the screen's
// checks anyway.
#include <QObject>
#include <functional>

class QFocusEvent;
class QWidget;

namespace exq {

// Whether this focus change takes the user from `campo` to another field of its window:
// Tab, Shift+Tab, a click or a shortcut, landing on a control that is not a push or tool
// button (a button saves, cancels, closes or opens a lookup, each with its own checks).
bool SaidaParaOutroCampo(const QFocusEvent& evento, const QWidget& campo);

// Runs `checa` each time the user leaves `campo` for another field (above). Owned by the field.
class ChecaAoSairDoCampo : public QObject {
public:
    ChecaAoSairDoCampo(QWidget* campo, std::function<void()> checa);
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* campo_;
    std::function<void()> checa_;
};

} // namespace exq
