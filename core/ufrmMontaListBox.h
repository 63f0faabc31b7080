#pragma once

#include "core/services/EscolherItens.h"
#include "core/ufrmSimples.h"

#include <QList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The generic pick list ("Listagem"): a list of texts with their keys, a search edit above it
// and "OK". In filter mode the typed text keeps the rows that contain it, without regard to
// case and accents; otherwise a text equal to a row selects that row. "OK", Enter or a
// double-click close with mrOk once a row is selected; the caller reads Chave().
class TfrmMontaListBox : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmMontaListBox(QWidget* parent = nullptr);

    QLabel* lblTitulo;
    QLineEdit* edtLocaliza;
    QListWidget* lsbLista;
    QPushButton* btnOK;
    QPushButton* btnCancelar;
    bool flFilterQry = false;

    // The rows offered, in order (key, text); the list shows the texts as MontaListBox does.
    void setLinhas(QList<exq::lists::ItemEscolhido> linhas);
    // The key of the row chosen by OK; 0 before.
    int Chave() const { return chave_; }

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    void edtLocalizaChange();
    void Confirma();
    void preenche(const QString& filtro);

    QList<exq::lists::ItemEscolhido> linhas_;
    QList<QString> dobrados_;
    int chave_ = 0;
};
