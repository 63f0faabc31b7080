#pragma once

// The first tab, "Ordem de Servico": the order's date, type, contract, number and status, the
// guarantor, the kinds of order, the intermediary, the kind of attendance, the two
// observations, the certificate file and the donation's justification.
#include "platform/db/Connection.h"
#include "service_orders/screens/ordem/AbaOS.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QWidget;
class TQueryLista;

namespace exq {
class MaskedEdit;
class QueryCombo;
class RadioGroup;
} // namespace exq

namespace exq::service_orders {

class ContratoOS;

class AbaOrdemServico : public AbaOS {
    Q_OBJECT
public:
    AbaOrdemServico(QWidget* pagina, HostOS& host, TEstadoOS& estado);
    // The statements of the order's comment and justification (read by Carrega) and of its
    // observations (MontaObservacoes), for reads sent together (db::ReadsAhead).
    static exq::db::Connection::Statement LeituraDosTextos(int idOS);
    static exq::db::Connection::Statement LeituraDasObservacoes(int idOS);
    // The order types' and intermediaries' lists as the tab fills them (kept for the session):
    // the types offered for the operation and the order's kind, and every intermediary.
    static exq::db::Connection::Statement ListaDeTiposOS(TOperacao op, bool associado);
    static exq::db::Connection::Statement ListaDeIntermediadores();
    // The name of a branch the tab shows (the order's provider and destination), kept for the session.
    static exq::db::Connection::Statement LeituraDoNomeDaFilial(int idFilial);

    exq::MaskedEdit* EdtDtOS = nullptr;
    exq::MaskedEdit* EdtHrOS = nullptr;
    QLabel* lblDtOS = nullptr;
    QLabel* lblHrOS = nullptr;
    QLabel* LblTipoOS1 = nullptr;
    exq::QueryCombo* cmbTipoOS = nullptr;
    QLineEdit* EdtVlCredito = nullptr;
    QLabel* lblCdContrato = nullptr;
    QLineEdit* edtCdContrato = nullptr;
    QLineEdit* EdtCdOS = nullptr;
    QLineEdit* edtNotaFiscal = nullptr;
    QLineEdit* EdtStatusOS = nullptr;
    QLineEdit* EdtVlDesconto = nullptr;
    QLineEdit* edtVlCreditoTaxaDoExequorio = nullptr;
    QLineEdit* edtNmAvalista = nullptr;
    QLineEdit* edtCPFAvalista = nullptr;
    QLineEdit* edtRGAvalista = nullptr;
    QPushButton* btnAvalista = nullptr;
    QPushButton* btnLimpaAvalista = nullptr;
    QCheckBox* chbFlAssociado = nullptr;
    QCheckBox* chkOsForaAtuacao = nullptr;
    QCheckBox* chkOSTerceirizada = nullptr;
    QCheckBox* chkTrasladoAereo = nullptr;
    QLabel* lblIntermediador = nullptr;
    exq::QueryCombo* cbbIntermediador = nullptr;
    exq::RadioGroup* rgTipoAtendimento = nullptr;
    QPlainTextEdit* edtDsComentario = nullptr;
    QTreeWidget* LsvObservacao = nullptr;
    QPushButton* btnNovaObservacao = nullptr;
    QLineEdit* edtArquivo = nullptr;
    QPushButton* btnArquivo = nullptr;
    QLabel* lblJustificativa = nullptr;
    QPlainTextEdit* mmoJustificativa = nullptr;
    QLabel* lblAtendente = nullptr;
    QLabel* lblFilialPrestadora = nullptr;
    QLabel* lblFilialRecebedora = nullptr;

    // The contract's checks, type and credit rules.
    ContratoOS* Contrato = nullptr;

    // The stored order's keys and fields of this tab; the branch captions.
    void Carrega(const TQueryLista& linha) override;
    // The order types, the guarantor, the observations and the intermediaries.
    void Monta() override;
    // A new order: the date and time of the server, a plan member's order with its types and the
    // user's branch, no kind of attendance.
    void PreparaInclusao() override;
    // The date, time, kind of attendance, intermediary, justification and contract the save
    // checks.
    void Retrata(RetratoOS& retrato) const override;
    // The order's own fields of the save: date, type, contract, credits, kinds, texts.
    void PreencheParametros(exq::db::StoredProc& procedimento, bool inclusao) const override;
    // The order-type lock.
    void Habilita(TOperacao op) override;
    // Enter in the observation list goes on to the deceased.
    bool Tecla(QKeyEvent* evento) override;

    // The order types: active ones only while inserting; the plan member's types or the others;
    // without the right to choose it, a plan member's order starts on a prompt. While inserting
    // the choice's rule runs; the other tabs hear of the type.
    void MontaTiposOS();
    // The type, its box and caption by the screen's state and the right to choose the type.
    void ConfiguraTipoOS();
    // What choosing a type does here: the contract number and the credit for the kind of
    // order; the donation's justification for the donation type.
    void cmbTipoOSClick();
    // "OS de Associado": the types of its kind and the branch that receives the order.
    void chbFlAssociadoClick();
    // The contract's branch and key when a number is typed, else the user's branch.
    void DefineFilialDestino();
    void MontaIntermediadores();
    // The intermediary list and its label show only for an order outside the area.
    void chkOsForaAtuacaoClick();
    void MontaObservacoes(int idOS);
    // "Nova Observação": the text typed (an empty one too) stored as a screen observation of the
    // open order; a new order must be stored first.
    void btnNovaObservacaoClick();
    // The branch captions; a branch that is not found leaves its caption empty.
    void MostraFiliais(bool exigePrestadora);
    // The text of the selected type (the other tabs' captions show it).
    QString TipoEscolhido() const;
    void RetornaAvalista();
    void MostraJustificativa(bool mostra);
    // Focus on "Data desta OS", its text selected.
    void Foco();
    // The labels a refused save paints red, back in black.
    void LimpaDestaques();
    // The death certificate's file name, as shown (the save stores it).
    QString ArquivoCertidao() const;
    void MostraArquivoCertidao(const QString& nome);
    // The order's number, as shown.
    QString NumeroOS() const;
    // "OS de Associado" ticked.
    bool DeAssociado() const;

    // The guarantor's lookup and its clear button.
    void btnAvalistaClick();
    void btnLimpaAvalistaClick();

public Q_SLOTS:
    // Another tab needs the contract number: the first tab, the focus on the number.
    void FocaContrato();
    // The order's status was changed: its key into the state, its name into the status field.
    void MostraStatus(int idStatusOS, const QString& nome);

Q_SIGNALS:
    // "..." beside the certificate's file: the screen picks the file and uploads it on saving.
    void CertidaoPedida();
    // The order types were listed again: the name of the one selected.
    void TipoOSMudou(const QString& nome);
    // A contract number was typed (or cleared).
    void ContratoMudou();
    // Enter in the observation list: the deceased's name is next.
    void ObservacoesConcluidas();

private:
    // Ticks "OS de Associado" and its mirror in the state (the box's own signal does not run
    // when it already showed the value).
    void MarcaAssociado(bool associado);

    EstadoOrdem& Estado;
};

} // namespace exq::service_orders
