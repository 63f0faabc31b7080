#pragma once

// What other modules use of the ceremonial: the ceremonies coming up at a branch and the list
// that shows them.
#include "ceremonial/AlertaCerimonial.h"
#include "ceremonial/screens/ufrmListaOSCerimoniais.h"
