#pragma once

// "Componentes Comissionados": the priced component lines of the orders registered at the user's
// branch, by the order's date or number, each ticked when it is commissioned; "Atualize" writes
// every tick through SPUfunComponenteOSComissiona, all of them or none. The order's rows are read
// by SQL (they belong to the service orders).
#include "core/ufrmSimples.h"
#include "platform/db/Money.h"

#include <QString>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace exq {
class MaskedEdit;
}

namespace exq::commissions {

// One line of the list, carried by its item.
struct TComponenteOs {
    int idComponenteOS = 0;
    int idComponente = 0;
    int idOS = 0;
    bool flComissao = false;
    QString cdOs; // left empty: the item's caption holds the number
    QString nmComponente;
    Money vrComponente;
    Money vrDesconto;
    int qtCompomente = 0;
    QString dsTipoOs;
};

} // namespace exq::commissions

class TfrmComissaoComponenteOS : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmComissaoComponenteOS(QWidget* parent = nullptr);

    QCheckBox* ChbDataDaOS;
    exq::MaskedEdit* edtOSDe;
    exq::MaskedEdit* edtOSAte;
    QCheckBox* ckbOs;
    QLineEdit* edtOs;
    QComboBox* CmbFilial;
    QPushButton* btnMostre;
    QTreeWidget* lsvComponentes;
    QPushButton* btnAtualize;

    void btnMostreClick();
    void btnAtualizeClick();
    // The line an item of the list carries.
    const exq::commissions::TComponenteOs& Componente(const QTreeWidgetItem* item) const;
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    void MontaFiliais();
    void ChbDataDaOSClick();
    void ckbOsClick();

    std::vector<std::unique_ptr<exq::commissions::TComponenteOs>> componentes_;
};
