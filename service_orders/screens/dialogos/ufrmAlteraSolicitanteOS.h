#pragma once

// "Alterar Solicitante da OS": replaces the applicant of a stored order (a natural person with
// mother, kinship and documents, or a company) with the applicant's address, without editing
// the rest of the order. It stores the change itself and closes with OK only after storing.
#include "core/ufrmSimples.h"
#include "service_orders/screens/ordem/CamposSolicitante.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

namespace exq::service_orders {
class CascataEndereco;
}

class TfrmAlterarSolicitanteOS : public TfrmSimples,
                                 public exq::service_orders::PaginasDoSolicitante,
                                 public exq::service_orders::GrupoDeEndereco {
    Q_OBJECT
public:
    explicit TfrmAlterarSolicitanteOS(QWidget* parent = nullptr);

    // Set by the opener.
    int idOS = 0;
    // Read by the opener after OK (0: none).
    int idSolicitante = 0;
    int idMaeSolicitante = 0;
    int idLogradouroSolicitante = 0;
    int idParentesco = 0;

    // The person pages and the address group come from the bases.
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void btnSolicitanteClick();
    void btnMaeSolicitanteClick();
    void BtnPessoaJuridicaClick();
    void btnParentescoClick();
    void btnEnderecoSolicitanteClick();
    void cmbLogradouroClick();
    // The checks in their order, then GravaSolicitante.
    void btnAlterarClick();
    // Stores the applicant; OK only when it was stored.
    void GravaSolicitante();

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    bool PessoaFisica() const;
    void CarregaPessoaFisica();
    void CarregaPessoaJuridica();
    void MontaParentescos();
    QPoint PosicaoDaConsulta() const;
};
