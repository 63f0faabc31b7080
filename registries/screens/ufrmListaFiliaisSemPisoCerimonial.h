#pragma once

#include "core/ufrmSimples.h"

class QButtonGroup;
class QGroupBox;
class QRadioButton;
class QTreeWidget;

// Which branches served by a ceremonial service manager lack (or have) a ceremonial floor
// value. Read-only.
class TfrmListaFiliaisSemPisoCerimonial : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmListaFiliaisSemPisoCerimonial(QWidget* parent = nullptr);

    enum Filtro { SemPiso = 0, ComPiso = 1, Todas = 2 };

    QGroupBox* rdgFiltroFiliais = nullptr;
    QButtonGroup* filtros = nullptr;
    QRadioButton* rdbSemPiso = nullptr;
    QRadioButton* rdbComPiso = nullptr;
    QRadioButton* rdbTodas = nullptr;
    QTreeWidget* lsvFiliais = nullptr;

    void MontaLista();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};
