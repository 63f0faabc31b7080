#pragma once

#include <functional>

class QObject;

namespace exq::mainwindow {

// Runs `acao` once no modal dialog is open: at once when none is, otherwise when the one on
// top closes (and, when another is open by then, when that one closes too). Nothing runs when
// `contexto` is destroyed first. The main window's first-activation checks wait on it, so that
// an activation that arrives inside another dialog's loop never opens a dialog over it.
void QuandoSemDialogoModal(QObject* contexto, std::function<void()> acao);

} // namespace exq::mainwindow
