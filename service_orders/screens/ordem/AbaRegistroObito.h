#pragma once

// The third tab, "Registro de Óbito": the deceased (or, for an order of a body part, the person
// and the part), the death, where the body lies, the burial, the wake and the optional second
// wake.
#include "platform/db/Connection.h"
#include "service_orders/screens/ordem/AbaOS.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TFloatEdt;
class TQueryLista;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

namespace exq::service_orders {

class CascataEndereco;

class AbaRegistroObito : public AbaOS {
    Q_OBJECT
public:
    AbaRegistroObito(QWidget* pagina, HostOS& host, TEstadoOS& estado);

    // The doctors' list, as the doctor's combo reads it.
    static QString SqlMedicos();
    // The tab's other lists as it fills them (kept for the session); the retirement kinds offer
    // the active ones and the person's own (`propria`).
    static exq::db::Connection::Statement ListaDeTiposFalecido();
    static exq::db::Connection::Statement ListaDeCausasMorte();
    static exq::db::Connection::Statement ListaDeCemiterios();
    static exq::db::Connection::Statement ListaDeTiposAposentadoria(int propria);

    QTabWidget* PgcMembro = nullptr;
    QWidget* TbsFalecido = nullptr;
    QWidget* TbsMembroCorpo = nullptr;
    QLabel* lblNmFalecido = nullptr;
    QLineEdit* edtNmFalecido = nullptr;
    QPushButton* btnNmPessoaFalecida = nullptr;
    exq::QueryCombo* cmbReligiao = nullptr;
    QPushButton* btnReligiao = nullptr;
    exq::QueryCombo* cmbProfissao = nullptr;
    QPushButton* btnProfissao = nullptr;
    exq::QueryCombo* cmbEstadoCivil = nullptr;
    QPushButton* btnEstadoCivil = nullptr;
    exq::MaskedEdit* EdtDtNascimento = nullptr;
    QLabel* lblDtFalecimento = nullptr;
    exq::MaskedEdit* EdtDtFalecimento = nullptr;
    QLabel* lblHrFalecimento = nullptr;
    exq::MaskedEdit* EdtHrFalecimento = nullptr;
    exq::QueryCombo* cmbCausaMorte = nullptr;
    QPushButton* btnCausaMorte = nullptr;
    exq::QueryCombo* cmbMedico = nullptr;
    QPushButton* btnMedico = nullptr;
    QLineEdit* edtBoletimOcorrencia = nullptr;
    exq::QueryCombo* cmbTipoFalecido = nullptr;
    exq::QueryCombo* cmbTipoAposentadoria = nullptr;
    QPushButton* btnTipoAposentadoria = nullptr;
    TFloatEdt* edtPeso = nullptr;
    TFloatEdt* edtAltura = nullptr;
    QCheckBox* chkSeguradoFalecido = nullptr;
    QLineEdit* edtLocalFalecimento = nullptr;
    CascataEndereco* corpo = nullptr; // cbbEstadoCorpo, cbbCidadeCorpo
    QLabel* lblPessoaMembro = nullptr;
    QLineEdit* EdtPessoaMembro = nullptr;
    QPushButton* btnPessoaMembro = nullptr;
    QLabel* lblMembroCorpo = nullptr;
    QLineEdit* edtMembroCorpo = nullptr;
    QLabel* lblDtSepultamento = nullptr;
    exq::MaskedEdit* EdtDtSepultamento = nullptr;
    QLabel* lblHrSepultamento = nullptr;
    exq::MaskedEdit* EdtHrSepultamento = nullptr;
    exq::QueryCombo* cmbCemiterio = nullptr;
    QPushButton* btnCemiterio = nullptr;
    QLabel* lblEnderecoVelorio = nullptr;
    CascataEndereco* velorio = nullptr; // cmbEstadoVelorio ... cmbLogradouroVelorio
    QPushButton* btnEnderecoVelorio = nullptr;
    QLineEdit* EdtNnEnderecoVelorio = nullptr;
    QLineEdit* EdtDsComplementoVelorio = nullptr;
    exq::MaskedEdit* EdtCEPVelorio = nullptr;
    QLineEdit* edtLocalVelorio = nullptr;
    CascataEndereco* velorio2 = nullptr; // cbbUFVelorio2 ... cbbLogradouroVelorio2
    QPushButton* btnEndVelorio2 = nullptr;
    QLineEdit* edtComplementoVelorio2 = nullptr;
    QLineEdit* edtNumeroVelorio2 = nullptr;

    // The stored order's keys and fields of this tab: the death's data, or the body part's; the
    // burial; the wake's texts.
    void Carrega(const TQueryLista& linha) override;
    // The lists, the wakes' and the body's places, and the deceased's page with its person.
    void Monta() override;
    // A new order: the retirement types, no cemetery, and the lists' choices as the clearing
    // left them.
    void PreparaInclusao() override;
    // The death, the body's place, the deceased, the wake and the burial the save checks.
    void Retrata(RetratoOS& retrato) const override;
    // The death's and the burial's fields of the save (a body part's order sends its own).
    void PreencheParametros(exq::db::StoredProc& procedimento, bool inclusao) const override;
    // The labels a refused save paints red, back in black.
    void LimpaDestaques();

    // The page of the deceased or of the body part, as the order is (the tab was shown).
    void AoMostrar();
    // "Membro": the order becomes one of a body part, its page shown and its person next.
    void MudaParaMembro();
    // "Segurado Falecido": the insured holder is the deceased.
    bool SeguradoFalecido() const;
    void MarcaSeguradoFalecido(bool falecido);
    // The deceased's page is the one shown (not a body part's).
    bool PaginaDoFalecido() const;

    void RetornaFalecido();
    void RetornaPessoaMembro();
    void MontaTiposFalecido();
    void MontaCausasMorte();
    void MontaMedicos();
    // The active retirement types and the order's own one.
    void MontaTiposAposentadoria();
    void MontaCemiterios();
    void MontaReligioes();
    void MontaProfissoes();
    void MontaEstadosCivis();
    void PosicionaEnderecoVelorio();
    void PosicionaEnderecoVelorio2();
    void PosicionaLocalCorpo();
    // The page of a whole deceased or of a body part, with the wake's caption.
    void MostraPaginaFalecido();
    void MostraPaginaMembro();

    // Leaving the burial date: a burial later than 72 hours after the death is refused with a
    // message, and the focus goes back to the date.
    void EdtDtSepultamentoExit();

    // Choosing in the cascades.
    void cmbLogradouroVelorioClick();
    void cbbLogradouroVelorio2Click();
    void cbbEstadoCorpoClick();
    void cbbCidadeCorpoClick();

    // Lookups: the deceased (or the body part's person) and the registries of the tab.
    void btnNmPessoaFalecidaClick();
    void btnCausaMorteClick();
    void btnMedicoClick();
    void btnCemiterioClick();
    void btnReligiaoClick();
    void btnProfissaoClick();
    void btnEstadoCivilClick();
    void btnTipoAposentadoriaClick();
    void btnEnderecoVelorioClick();
    void btnEndVelorio2Click();

public Q_SLOTS:
    // The deceased's (or the body part's person's) name is next: its page, the focus on it.
    void FocaFalecido();
    // The person the contract's holder search gave: the deceased's key, whether the holder,
    // whether insured, the kinship to the holder.
    void DefineFalecidoDoContrato(int idPessoa, bool titular, bool segurado, int idParentesco);
    // The contract's rules refused that person: no deceased.
    void RecusaFalecido();
    // The contract's rules accepted that person: the last-wishes notice and its data.
    void ConfirmaFalecido();

Q_SIGNALS:
    // A deceased (or a body part's person) was chosen.
    void FalecidoEscolhido();
    // The deceased of a plan member's order needs the contract number first.
    void ContratoExigido();
    // The deceased of a plan member's order is picked among the contract's people.
    void FalecidoDoContratoPedido();
    // Another cause of death was chosen.
    void CausaMorteMudou();
    // A religion was chosen in its registry: the religion lists are filled again.
    void ReligioesMudaram();

private:
    // The lists' choices into the state.
    void GuardaEscolhas();

    EstadoObito& Estado;
};

} // namespace exq::service_orders
