#pragma once

#include "core/ufrmSimples.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Exportação Exequorio / Mastermaq": the service orders of a period, of one number or of one
// registering branch, written into a folder the user picks as the three files the accounting
// system imports. Not a report: no template, and Esc does not close it. The files are written
// off the window's thread, with the frame's progress line and "Cancelar" (TrabalhaDaTela).
class TfrmExportacaoMastermaq : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmExportacaoMastermaq(QWidget* parent = nullptr);

    QLineEdit* edtCaminho;
    QPushButton* btn1;
    exq::MaskedEdit* medtDe;
    exq::MaskedEdit* medtAte;
    QCheckBox* chbFiltrarPorData;
    QLineEdit* edtCodOs;
    exq::QueryCombo* cbbCmbFilialOrigem;
    QPushButton* btn2;

    // "...": the folder picker.
    void btn1Click();
    // The date switch: the date fields follow it.
    void chbFiltrarPorDataClick();
    // "Exportar".
    void btn2Click();

protected:
    void FormShow() override;

private:
    // A refused field: the message, then the focus in the field, or in the switch when the
    // switch has disabled the field.
    void Recusa(QWidget* campo, const QString& mensagem);
};
