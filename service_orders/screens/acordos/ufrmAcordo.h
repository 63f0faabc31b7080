#pragma once

#include "core/ufrmSimples.h"

class QLabel;
class QPushButton;
class QTreeWidget;

// "Acordos Efetuados": the debt agreements made for one order, picked among the orders that
// have one; a double click shows an agreement's properties and "&Excluir Acordo" deletes one that
// has no paid invoice. An MDI child; Esc closes it.
class TfrmAcordo : public TfrmSimples {
    Q_OBJECT
public:
    // Seeing an agreement's properties (on the list) and deleting one (on the button).
    static constexpr qint64 kDireitoVisualizar = 103040000;
    static constexpr qint64 kDireitoExcluir = 104230003;

    explicit TfrmAcordo(QWidget* parent = nullptr);

    int idOS = 0;

    QLabel* LblCdOS = nullptr;
    QTreeWidget* LSV = nullptr;
    QPushButton* btnExcluirAcordo = nullptr;
    QPushButton* BtnOutraOS = nullptr;

    void BtnOutraOSClick();
    // Shows the order (as choosing it in the search does).
    void CarregaOS(int idOSEscolhida);
    void MontaQry();
    void MontaAcordos();
    void LSVDblClick();
    void btnExcluirAcordoClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    // The selected agreement's key; 0 when none is selected.
    int AcordoSelecionado() const;
};
