#pragma once

// What the program block and the tests of the whole program use of the shell: the main
// window, which logs the user in and opens every screen from its menu.
#include "shell/ufrmPrincipal.h"
