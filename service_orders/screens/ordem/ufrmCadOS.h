#pragma once

// "Cadastro de Ordens de Serviço": one service order per death. Each tab of the data tab has
// its controller (Aba*.h), which handles the tab's controls and owns its part of the order's
// state; the list and its searches are built by service_orders/ListaOS.h. The screen keeps the
// frame's hooks, the toolbar and its menus, the sequences that span tabs (load, new order,
// save, the tabs shown for the order's kind) and the wiring of the tabs' signals.
#include "core/frames/ufrmCad_SPMestreDetalhe.h"
#include "platform/db/Connection.h"
#include "service_orders/EstadoOS.h"

#include <QList>
#include <memory>

class QAction;
class QMenu;
class QToolButton;

namespace exq::service_orders {
class AbaOrdemServico;
class AbaSolicitante;
class AbaRegistroObito;
class AbaCerimonial;
class AbaDetalhamento;
class AbaComponentes;
class AbaParcelas;
class AbaItensAuxiliares;
class AbaInforExtras;
class AbaHistoricoCobranca;
class AbaServicos;
class AbaDocumentos;
class AbaSinistroAnexos;
class AbaTrasladoAereo;
class HistoricoOS;
class ImprimirOS;
class AbaOS;
class HostOS;
struct FalhaOS;
} // namespace exq::service_orders

namespace exq::db {
class StoredProc;
}

class TfrmCadOS : public TfrmCad_SPMestreDetalhe {
    Q_OBJECT
public:
    explicit TfrmCadOS(QWidget* parent = nullptr);
    ~TfrmCadOS() override;

    // The order's state, shared with the tabs' controllers.
    exq::service_orders::TEstadoOS Estado;

    // The tabs of the data tab, in their order, and their controllers.
    QWidget* tbsSolicitante = nullptr;
    QWidget* TbsRegistroDeObito = nullptr;
    QWidget* ts1 = nullptr;
    QWidget* tbsDetalhamento = nullptr;
    QWidget* tbsComponentes = nullptr;
    QWidget* tbsParcelas = nullptr;
    QWidget* tsItemAuxiliar = nullptr;
    QWidget* tbsInforExtra = nullptr;
    QWidget* tbsHistoricoCobranca = nullptr;
    QWidget* tsServicosForaAtuacao = nullptr;
    QWidget* tsDocumentos = nullptr;
    QWidget* tsSinistroAnexos = nullptr;
    QWidget* tsTrasladoAereo = nullptr;
    exq::service_orders::AbaOrdemServico* Ordem = nullptr;
    exq::service_orders::AbaSolicitante* Solicitante = nullptr;
    exq::service_orders::AbaRegistroObito* Obito = nullptr;
    exq::service_orders::AbaCerimonial* Cerimonial = nullptr;
    exq::service_orders::AbaDetalhamento* Detalhamento = nullptr;
    exq::service_orders::AbaComponentes* Componentes = nullptr;
    exq::service_orders::AbaParcelas* Parcelas = nullptr;
    exq::service_orders::AbaItensAuxiliares* ItensAuxiliares = nullptr;
    exq::service_orders::AbaInforExtras* InforExtras = nullptr;
    exq::service_orders::AbaHistoricoCobranca* HistoricoCobranca = nullptr;
    exq::service_orders::AbaServicos* Servicos = nullptr;
    exq::service_orders::AbaDocumentos* Documentos = nullptr;
    exq::service_orders::AbaSinistroAnexos* SinistroAnexos = nullptr;
    exq::service_orders::AbaTrasladoAereo* TrasladoAereo = nullptr;
    // "Histórico", the status and the requests to delete the order.
    exq::service_orders::HistoricoOS* Historico = nullptr;
    // "Imprimir" and the last wishes' notice of "Opções".
    exq::service_orders::ImprimirOS* Impressao = nullptr;

    // Toolbar: the frame's delete button is "S&olicitação" with its two items.
    QMenu* mnuSolicitacao = nullptr;
    QAction* MenuSolicitca = nullptr;
    QAction* MenuAcompanha = nullptr;
    QToolButton* tbtImprimir = nullptr;
    QMenu* mnuImprimir = nullptr;
    QToolButton* tbtOpcoes = nullptr;
    QMenu* mnuOpcoes = nullptr;
    QToolButton* tbtMembro = nullptr;
    QToolButton* tbtHistorico = nullptr;
    QToolButton* btnOrcamento = nullptr;
    QToolButton* btnHistoricoFatura = nullptr;

    // --- frame hooks ---
    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    // The frame's rule, then the tabs that the order's kind shows at rest.
    void AplicaAbas(bool edicao) override;

    // --- toolbar and tabs ---
    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    // "Cancela": an insert or edit in which something was typed or chosen is dropped only when
    // the user confirms it.
    void tbtCancelaClick() override;
    // The insert or edit dropped without asking (the contract's rules abandon it).
    void AbandonaEdicao();
    void tbtGravaClick() override;
    void tbsDadosShow() override;
    void tbsPrincipalShow();
    void TbsRegistroDeObitoShow();
    void tbtMembroClick();

    // --- the list's search ---
    void cmbLocalizaPorClick();
    void BtnLocalizaClick() override;
    // The list searched again with the current criteria, the cursor back on the open order.
    void RefazBusca();
    // The open order read again from the database: the list holds it alone, every tab reloads it.
    void RelerOrdem();
    // "Orçamento": the budget screen, once the sales register it.
    void btnOrcamentoClick();
    // "Hist. Fatura": the history of the ticked instalments' invoices.
    void btnHistoricoFaturaClick();

    // The save's checks (service_orders/ChecagensOS.h) over what the tabs show: the first
    // failure is shown, its page and field brought forward and its label painted red; true when
    // every check passes.
    bool ValidaCampos();
    // Two roles naming the same person refuse the save, with a message; true when none does.
    bool VerificaPessoasRepetidas();
    // The contract typed (idServico 0 or less), or the plan service given, is insured.
    bool ContratoComSeguro(int idServico);
    // The labels a refused check paints red, back in black.
    void LimpaDestaques();
    // The claim notice after a save: once per order, for an insured holder's order of a whole
    // body whose contract is insured; the claim tab follows the contract.
    void VerificarSinistro();

    // "Arquivo de Certidão de Óbito": a file chosen, stored under a new name by the next save.
    void btnArquivoClick();
    // The chosen certificate into the bucket before the save's procedure: for a new order, or
    // an edit that names another file. False, with its message, when it did not go.
    bool EnviaCertidao();

    void LimpaChaves();
    // Appends a line to the open order's history; a failure is shown and the caller goes on.
    void InsereHistoricoOS(const QString& Descricao);
    // Closing asks first: about the unsaved changes of an order being edited, else whether to
    // close, unless another screen opened this one to pick an order.
    bool FormCloseQuery();
    bool FormKeyDown(QKeyEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    // Inside the save's transaction: an edit's new certificate takes the old one's place.
    void AposGravar() override;
    // The save's follow-up once its transaction is over.
    void AposConfirmarGravacao(bool gravou) override;

private:
    void MontaBarraDaOS();
    void LigaBotoes();
    // The signals that cross tabs, each wired once.
    void LigaEventos();
    // Each tab's controls for the operation and rights; the items not built yet stay disabled.
    void Habilita();
    // "Membro" on the toolbar.
    void MostraMembro(bool mostra);
    // The tabs that the order's kind shows: air transfer, out of area.
    void AplicaAbasDoTipo();
    void MostraFalha(const exq::service_orders::FalhaOS& falha);
    // What the screen itself gives the save's procedure: the key, the user, the fields no tab
    // fills; the claim flag of a new order.
    void PreencheParametrosDaTela(exq::db::StoredProc& procedimento, bool inclusao);
    // The steps of loading an order that span tabs: the released amount of an out-of-area
    // order past its time, the claim tab, the certificate file.
    void ZeraValorLiberado();
    void AplicaAbaSinistro();
    void CarregaCertidao();
    // The order as read last (its key, and the writes seen then on the tables its load reads):
    // while nothing was written since, it stands on screen as stored.
    quint64 MarcaDaOrdem() const;
    bool OrdemComoLida(int idOS) const;
    // The order's row or its deceased's person row in the database is no longer as the list's row
    // read it (a version moved, or the row is gone).
    bool LinhaMudouNoBanco(int idOS) const;
    static exq::db::Connection::Statement LeituraDasVersoes(int idOS);
    void MantemOrdemEmTela();
    // After a new order's save: what the insert gave it, from its list row.
    void AplicaOrdemNova();
    // The statements a load of the order runs, with its people's, streets' and branches' keys.
    static QList<exq::db::Connection::Statement> LeiturasDaOrdem(int idOS, const QList<int>& pessoas,
                                                                 const QList<int>& ruas, const QList<int>& filiais);
    int ordemLida_ = 0;
    quint64 marcaDaLeitura_ = 0;
    // The rest after a save, while the frame shows the saved order again.
    bool acabouDeGravar_ = false;
    // What the order's first three tabs show, taken when an insert or edit starts, so that
    // "Cancela" knows whether anything was typed since.
    QStringList RetratoDosCampos() const;
    // An insert or edit in progress whose fields changed since it started.
    bool TemAlteracoes() const;
    QStringList camposAoEditar_;
    // The claim tab shows (the tabs at rest follow it).
    bool abaSinistro_ = false;
    // The save in progress started as an insert.
    bool inserindo_ = false;
    // The local file chosen as the certificate; the object this save uploaded (removed when the
    // save does not go through); the object an edit's new certificate replaced (removed after).
    QString arquivoCertidao_;
    QString certidaoEnviada_;
    QString certidaoSubstituida_;
    // One line of the open order's history in the caller's transaction; throws on a failure.
    void GravaHistorico(const QString& descricao);
    // The controllers in tab order.
    QList<exq::service_orders::AbaOS*> abas_;
    std::unique_ptr<exq::service_orders::HostOS> host_;
    int qtdUltimaBusca_ = 0;
};
