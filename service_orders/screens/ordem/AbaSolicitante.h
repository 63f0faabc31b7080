#pragma once

// The second tab, "Solicitante": the applicant (a natural person with mother and kinship, or a
// company), the applicant's address, and the two contacts.
#include "service_orders/screens/ordem/AbaOS.h"
#include "service_orders/screens/ordem/CamposSolicitante.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TQueryLista;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

namespace exq::service_orders {

class CascataEndereco;

class AbaSolicitante : public AbaOS, public PaginasDoSolicitante, public GrupoDeEndereco {
    Q_OBJECT
public:
    AbaSolicitante(QWidget* pagina, HostOS& host, TEstadoOS& estado);

    // The person pages and the address group (cmbEstadoSolicitante ... cmbLogradouroSolicitante)
    // come from the bases.
    exq::MaskedEdit* edtCelular = nullptr;
    QLineEdit* edtNmContato1 = nullptr;
    QLineEdit* edtTelContato1 = nullptr;
    exq::QueryCombo* cmbParentescoContato1 = nullptr;
    QPushButton* btnParentescoContato1 = nullptr;
    QLineEdit* edtNmContato2 = nullptr;
    QLineEdit* edtTelContato2 = nullptr;
    exq::QueryCombo* cmbParentescoContato2 = nullptr;
    QLabel* lblSeguradora = nullptr;

    // The stored order's keys and fields of this tab; the kind of applicant shows its page alone.
    void Carrega(const TQueryLista& linha) override;
    // The applicant, the mother, the company, the address and the kinships on the state's keys.
    void Monta() override;
    // A new order: both applicant pages, the natural person's active.
    void PreparaInclusao() override;
    // The applicant, the mother, the documents, the address and the first contact the save checks.
    void Retrata(RetratoOS& retrato) const override;
    // The applicant's fields of the save (the natural person's read also for a company).
    void PreencheParametros(exq::db::StoredProc& procedimento, bool inclusao) const override;
    // The labels a refused save paints red, back in black.
    void LimpaDestaques();
    // The applicant is a company: its page is the one shown.
    bool PessoaJuridicaAtiva() const;
    // The applicant is an insurer (its notice shows).
    bool DeSeguradora() const;
    // The applicant's CNPJ when a company, else its CPF.
    QString DocumentoDoSolicitante() const;
    // A company applicant of a new order becomes a partner company, unless one has its CNPJ.
    void RegistraEmpresaParceira() const;

    void RetornaSolicitante();
    void RetornaMaeSolicitante();
    void RetornaPessoaJuridica();
    // The applicant's CEP and the cascade on the stored street.
    void RetornaEnderecoSolicitante();
    // The three kinship lists, each on its own key.
    void MontaParentescos();

    // Choosing a street: its key and CEP (the prompt gives 0 and an empty CEP).
    void cmbLogradouroSolicitanteClick();

    // Lookups: the applicant (natural or legal person), the mother, the kinships, the street.
    void btnSolicitanteClick();
    void btnMaeSolicitanteClick();
    void BtnPessoaJuridicaClick();
    void btnParentescoClick();
    void btnParentescoContato1Click();
    void btnEnderecoSolicitanteClick();

    // "Opções > Alterar Solicitante da OS": a new applicant of the stored order, through its
    // dialog, copied back into this tab and noted in the history.
    void AlterarSolicitantedaOS1Click();
    // "Atualizar Dados Solicitante" (its button is another tab's): the applicant's phone and
    // address, through its dialog, copied back and noted in the history.
    void btnDadosSolicitanteClick(const QObject* botao);

    static constexpr qint64 kDireitoAlterarSolicitante = 113052245;
    static constexpr qint64 kDireitoDadosSolicitante = 113052238;

Q_SIGNALS:
    // An applicant was chosen through the lookup (also one refused for a death date).
    void SolicitanteEscolhido();

private:
    // The kinship lists' choices into the state.
    void GuardaParentescos();

    EstadoSolicitante& Estado;
};

} // namespace exq::service_orders
