#pragma once

// "Localizar Falecido": finds the wakes of an order by its number, its deceased's name or the
// room's number, one row per room the order occupied, and hands the chosen row back (`qry` on
// it after OK: idOS, idSalaOS, idPessoaFalecida).
#include "core/ufrmSimples.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TQueryLista;

class TfrmLocalizaFalecidoSalaOS : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmLocalizaFalecidoSalaOS(QWidget* parent = nullptr);

    QComboBox* cmbLocalizaPor = nullptr;
    QLineEdit* EdtTextoLocaliza = nullptr;
    QTableView* dbg = nullptr;
    TQueryLista* qry = nullptr;
    QPushButton* BtnLocaliza = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancelar = nullptr;

    void Localiza();
    void BtnLocalizaClick();
    void BtnOKClick();
    void dbgDblClick();
    void cmbLocalizaPorClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};
