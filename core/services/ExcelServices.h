#pragma once

// One group of the session object's shared services: the spreadsheet cell writers (AddCabecalhoExcel, AddConteudoExcel, AddRodapeExcel).
// TGeral inherits every group, so screens call them as Local->Name(...).
class TGeralExcel {
public:
    virtual ~TGeralExcel() = default;
};
