#pragma once

// "Sala / OS": the room an order's wake occupies, from which date, and when the room was
// vacated. The order is picked in the order screen, opened as a lookup.
#include "core/frames/ufrmCad_SP.h"

class QComboBox;
class QLineEdit;
class QToolButton;
namespace exq {
class MaskedEdit;
}

class TfrmSalaOS : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmSalaOS(QWidget* parent = nullptr);

    // The items of "Localizar por".
    enum Busca { Sala = 0, OS, DataVelorio };

    QComboBox* cbbSala = nullptr;
    QLineEdit* edtOS = nullptr;
    QToolButton* btnOS = nullptr;
    exq::MaskedEdit* medtData = nullptr;
    exq::MaskedEdit* edtDtDesocupada = nullptr;
    // The chosen order.
    int idOS = 0;

    void MontaSala();
    void MontaOS();
    void btnOSClick();
    void cmbLocalizaPorChange();

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    void tbtIncluiClick() override;
    void tbtGravaClick() override;
    void BtnLocalizaClick() override;

protected:
    void FormShow() override;

private:
    void Parametros(exq::db::StoredProc& sp) const;
};
