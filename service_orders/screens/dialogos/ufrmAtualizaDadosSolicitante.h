#pragma once

// "Atualiza Dados Solicitante": the applicant's phone and/or the order's address of the
// applicant, each changed only when its box is ticked; the dialog stores them itself.
#include "core/ufrmSimples.h"
#include "service_orders/screens/ordem/CamposSolicitante.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace exq {
class MaskedEdit;
}

namespace exq::service_orders {
class CascataEndereco;
}

class TfrmAtualizaDadosSolicitante : public TfrmSimples, public exq::service_orders::GrupoDeEndereco {
    Q_OBJECT
public:
    explicit TfrmAtualizaDadosSolicitante(QWidget* parent = nullptr);

    // Set by the opener.
    int idPessoaSolicitante = 0;
    int idOS = 0;

    QCheckBox* chkContatos = nullptr;
    QLineEdit* edtTelefone = nullptr;
    QCheckBox* chkEndereco = nullptr;
    // The address group (cbbEstado ... cbbLogradouro) comes from the base.
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnCancelar = nullptr;

    // The street chosen in this dialog (0 until one is chosen).
    int idLogradouroNovo = 0;

    void AplicaCaixas();
    void cbbLogradouroClick();
    void btnEnderecoSolicitanteClick();
    void btnAtualizarClick();

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};
