#pragma once

// "Localizar Venda": finds a sale by its number, its order's number or the client's name, and
// hands the chosen row back (`qry` on it after OK). The printed sale form's screen derives from
// it.
#include "core/ufrmSimples.h"
#include "sales/ListaVendas.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TQueryLista;

class TfrmLocalizaVenda : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmLocalizaVenda(QWidget* parent = nullptr);

    QComboBox* cmbLocalizaPor = nullptr;
    QLineEdit* EdtTextoLocaliza = nullptr;
    QTableView* dbg = nullptr;
    TQueryLista* qry = nullptr;
    QLabel* lblQtdResultado = nullptr;
    QPushButton* BtnLocaliza = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancelar = nullptr;

    void Localiza();
    // The search of the chosen item and typed text: here by the sale's number, its order's
    // number or the client's name. A screen built on this one searches its own items.
    virtual exq::sales::ListaVendasMontada MontaBusca();
    // What a screen built on this one adds to the search; nothing here.
    virtual void Montaqry() {}
    virtual void BtnOKClick();
    // A double click on the grid, and Enter in it, choose the row.
    virtual void dbgEscolhe();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};
