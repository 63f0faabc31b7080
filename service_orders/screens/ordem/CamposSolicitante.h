#pragma once

// The applicant's controls as the order's tab and the applicant's dialogs lay them out: the
// two person pages (natural, legal) and the address group, each control named as the system
// names it. The tab and the dialogs derive from these structs, so each control is declared once.
#include "service_orders/screens/ordem/CascataEndereco.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

namespace exq::service_orders {

struct PaginasDoSolicitante {
    QTabWidget* PgcPessoa = nullptr;
    QWidget* TbsPessoaFisica = nullptr;
    QWidget* TbsPessoaJuridica = nullptr;
    QGridLayout* gradeFisica = nullptr; // rows 0-5 taken
    QLabel* lblNmSolicitante = nullptr;
    QLineEdit* edtNmSolicitante = nullptr;
    QPushButton* btnSolicitante = nullptr;
    exq::MaskedEdit* edtCPFSolicitante = nullptr;
    QLineEdit* edtRGSolicitante = nullptr;
    exq::QueryCombo* cmbParentesco = nullptr;
    QPushButton* btnParentesco = nullptr;
    QLabel* lblNmMaeSolicitante = nullptr;
    QLineEdit* edtNmMaeSolicitante = nullptr;
    QPushButton* btnMaeSolicitante = nullptr;
    QLineEdit* edtTelefone = nullptr;
    QLineEdit* EdtPessoaJuridica = nullptr;
    QPushButton* BtnPessoaJuridica = nullptr;
    QLineEdit* EdtRazaoSocial = nullptr;
    QLineEdit* EdtCNPJ = nullptr;
};
PaginasDoSolicitante MontaPaginasDoSolicitante(QWidget* pai);

struct GrupoDeEndereco {
    QGroupBox* grupoEndereco = nullptr;
    CascataEndereco* endereco = nullptr;
    QPushButton* btnEnderecoSolicitante = nullptr;
    QLineEdit* EdtNnEndereco = nullptr;
    QLineEdit* EdtDsComplemento = nullptr;
    exq::MaskedEdit* EdtCEPSolicitante = nullptr;
};
GrupoDeEndereco MontaGrupoDeEndereco(QWidget* pai, const QString& titulo, const CascataEndereco::Nomes& nomes,
                                     const CascataEndereco::Prompts& prompts);

} // namespace exq::service_orders
