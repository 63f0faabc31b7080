#pragma once

#include "core/Geral.h"

// The program's own session object: its identity on top of the shared services.
class TLocal : public TGeral {
public:
    TLocal();
};

// The one session object of the run, alive from the main window's creation to its end.
extern TLocal* Local;
