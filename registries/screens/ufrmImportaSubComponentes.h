#pragma once

#include "core/ufrmSimples.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTreeWidget;

// Copies sub-components of service packages to one component, all in one transaction, each
// with a line of the component's history. It closes with OK after an import, also a failed
// one, so that the opener refreshes its list.
class TfrmImportaSubComponentes : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmImportaSubComponentes(QWidget* parent = nullptr);

    int idComponenteNovo = 0;

    QComboBox* cbbComponentePai = nullptr;
    QCheckBox* chkMarcarTodos = nullptr;
    QTreeWidget* lsvSubComponentes = nullptr;
    QPushButton* btnImportar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void MontaSubComponentes();
    void btnImportarClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    // Writes the rows of the ticked keys; throws with the failing row's name.
    void Importa(const QList<int>& chaves);
};
