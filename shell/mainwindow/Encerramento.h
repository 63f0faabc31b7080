#pragma once

#include <functional>

namespace exq::mainwindow {

// The one way a rule ends the program (the pending-acceptance screens, the working-hours
// clock, the restart): it marks the run as ending, so that the main window closes without
// its closing question and stops its remaining start-up steps, and leaves the event loop
// once control returns to it. Tests install their own exit to observe it.
void EncerraPrograma();
bool ProgramaEmEncerramento();

using Saida = std::function<void()>;
// Replaces the exit (default: leave the application's event loop); gives back the previous
// one. Installing an exit also clears the ending mark.
Saida DefineSaida(Saida saida);

} // namespace exq::mainwindow
