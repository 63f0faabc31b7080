#pragma once

#include "core/ufrmSimples.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// A chooser of one or several rows of a list: with check boxes the user ticks the rows, without
// them one row is selected. "OK" closes with mrOk once something is ticked (or selected);
// Esc closes with mrCancel. The caller fills `lsvItens` (key of a row under exq::KeyRole of
// column 0) and reads the ticked rows after an OK.
class TfrmEscolherItens : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmEscolherItens(QWidget* parent = nullptr);

    QLabel* lblTitulo;
    QTreeWidget* lsvItens;
    QCheckBox* chbMarcarTodos;
    QPushButton* btnOK;

    // Check boxes on every row (on by default); the rows already in the list follow.
    void setCheckboxes(bool exibir);
    bool checkboxes() const { return checkboxes_; }

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chbMarcarTodosClick();
    void btnOKClick();

    bool checkboxes_ = true;
};
