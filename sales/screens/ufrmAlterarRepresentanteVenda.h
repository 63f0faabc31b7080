#pragma once

// "Alterar Representante da Venda": the representatives offered for sales, by name.
#include "core/ufrmSimples.h"

class QComboBox;
class QPushButton;

class TfrmAlterarRepresentanteVenda : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmAlterarRepresentanteVenda(QWidget* parent = nullptr);

    QComboBox* cmbRepresentante = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancelar = nullptr;

    void MontaRepresentante();
    // The chosen representative's person key; 0 when the list is empty.
    int Escolhido() const;
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};
