#include "core/uDM.h"

TDM* DM = nullptr;
