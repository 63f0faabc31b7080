#pragma once

#include "ceremonial/AlertaCerimonial.h"
#include "core/ufrmSimples.h"

class QTreeWidget;

// "OS's / Cerimoniais": the ceremonies coming up at the user's branch, nearest first, shown by
// the main window once per run when there is any. It lists the rows it was handed.
class TfrmListaOsCerimoniais : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmListaOsCerimoniais(QWidget* parent = nullptr);

    QTreeWidget* lsvLista = nullptr;
    // The rows to list, handed by the check that found them.
    QList<exq::ceremonial::CerimonialProximo> qryLista;

    // Fills the list from qryLista, then lets the rows go.
    void ListaOS();
    void lsvListaEnter();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
