#pragma once

#include "core/ufrmPrincipalPai.h"

// The program's main window.
class TfrmPrincipal : public TfrmPrincipalPai {
    Q_OBJECT
public:
    using TfrmPrincipalPai::TfrmPrincipalPai;
};
