#pragma once

// One group of the session object's shared services: rights by operation code (SelecionaOperacoes, DesabilitaOperacoes, the granted-and-not-denied test).
// TGeral inherits every group, so screens call them as Local->Name(...).
class TGeralDireitos {
public:
    virtual ~TGeralDireitos() = default;
};
