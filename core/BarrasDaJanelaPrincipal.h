#pragma once

// The heights of the main window's tool bar and status bar, for the screens that place
// themselves against the work area (the side-bar monitors). The shell registers where they
// come from when it builds its main window; the kernel knows nothing of its widgets.
#include <functional>

namespace exq::principal {

struct Barras {
    int ferramentas = 0; // the tool bar
    int status = 0;      // the status bar
};

// The main window names the source at creation and clears it (an empty function) when it goes.
void RegistraBarras(std::function<Barras()> fonte);
// Both heights; 0 while no main window has registered them.
Barras AlturaDasBarras();

} // namespace exq::principal
