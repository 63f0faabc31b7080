#pragma once

// One group of the session object's shared services: input helpers: masked prompts, folder pickers, search buttons in edits (InputComMascara, BtnEdit...).
// TGeral inherits every group, so screens call them as Local->Name(...).
class TGeralEntrada {
public:
    virtual ~TGeralEntrada() = default;
};
