#pragma once

// One group of the session object's shared services: combo boxes, check lists, list boxes and grid columns filled from queries (MontaCbb, ChavesClb, AdicionaColuna...).
// TGeral inherits every group, so screens call them as Local->Name(...).
class TGeralListas {
public:
    virtual ~TGeralListas() = default;
};
