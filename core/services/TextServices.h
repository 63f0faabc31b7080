#pragma once

// One group of the session object's shared services: validators, formats and text, number and code helpers (ValidaCPF, FormataData, CompletaString, CRC16CCITT...).
// TGeral inherits every group, so screens call them as Local->Name(...).
class TGeralTexto {
public:
    virtual ~TGeralTexto() = default;
};
