#pragma once

#include "core/ufrmSimples.h"

class QComboBox;
class QPushButton;
class QRadioButton;

namespace exq {
class QueryCombo;
}

// Adds a document that a claim on one plan service requires (cntServicoDocumento): which
// document, for the insured or the beneficiary, in an accidental or natural death. Stays open
// so that several documents can be added in a row.
class TfrmAdicionarDocumento : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmAdicionarDocumento(QWidget* parent = nullptr);

    int idServico = 0; // set by the caller before the dialog is shown

    exq::QueryCombo* cmbDocumento = nullptr;
    QRadioButton* rbAssegurado = nullptr;
    QRadioButton* rbBeneficiario = nullptr;
    QComboBox* cmbTipoOS = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnSair = nullptr;

    void btnOKClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};
