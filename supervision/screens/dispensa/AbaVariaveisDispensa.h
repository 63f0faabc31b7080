#pragma once

#include "supervision/screens/dispensa/HostDispensa.h"

class QLabel;
class QTreeWidget;

// "Variáveis": the reason's variables of the waiver. The page and its list stand; they are
// filled once the waiver's decision is evaluated here.
class AbaVariaveisDispensa : public AbaDispensa {
    Q_OBJECT
public:
    AbaVariaveisDispensa(QTabWidget* paginas, HostDispensa& host);

    QLabel* lblMotivo = nullptr;
    QTreeWidget* lvVariaveis = nullptr;
};
