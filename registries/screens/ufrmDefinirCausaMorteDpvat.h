#pragma once

#include "core/ufrmSimples.h"

class QCheckBox;
class QListWidget;
class QPushButton;

// Marks which causes of death count as DPVAT causes: two check lists side by side, the causes
// not admitted (flDPVAT = 0) on the left and the admitted ones (flDPVAT = 1) on the right; ADD
// and DEL move the ticked causes across, one procedure call per cause. A cause whose flag has
// no value shows in neither list.
class TfrmDefinirCausaMorteDpvat : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmDefinirCausaMorteDpvat(QWidget* parent = nullptr);

    QListWidget* clbNaoDefinidas = nullptr;
    QCheckBox* chkNaoDefinidas = nullptr;
    QPushButton* BTnADD = nullptr;
    QPushButton* btnDEL = nullptr;
    QListWidget* clbDefinidas = nullptr;
    QCheckBox* chkDefinidas = nullptr;

    void BTnADDClick();
    void btnDELClick();
    void chkNaoDefinidasClick();
    void chkDefinidasClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    void PreencheListas();
    // Sets the flag of every ticked cause of `lista`, in list order. A refused call stops at
    // that cause with a message and leaves the lists as they are; the causes already moved
    // stay moved. Errors go on to the caller, likewise stopping at that cause.
    void Move(QListWidget* lista, bool admitida);
    static void MarcaTodos(QListWidget* lista, bool marcado);
};
