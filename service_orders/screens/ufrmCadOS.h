#pragma once

// "Cadastro de Ordens de Serviço": one service order per death. The screen holds the order's
// state, the frame's hooks, the toolbar and menus; each tab has its controller (Aba*.h), and
// the list and its searches are built by service_orders/ListaOS.h. The screen runs what spans
// tabs and forwards the tabs' public operations.
#include "core/frames/ufrmCad_SPMestreDetalhe.h"
#include "service_orders/EstadoOS.h"

#include <functional>
#include <optional>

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
} // namespace exq::service_orders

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
    void SetFields() override;
    void Foco() override;

    // --- toolbar and tabs ---
    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtCancelaClick() override;
    void tbsDadosShow() override;
    void tbsPrincipalShow();
    void TbsRegistroDeObitoShow();
    void tbtMembroClick();

    // --- the list's search ---
    void cmbLocalizaPorClick();
    void BtnLocalizaClick() override;

    // --- the first tab ---
    void chbFlAssociadoClick();
    void cmbTipoOSClick();
    void MontaTiposOS();
    void ConfiguraTipoOS();
    void DefineFilialDestino();

    // --- people, places and reference rows: loaders and lookups ---
    void RetornaSolicitante();
    void RetornaMaeSolicitante();
    void RetornaAvalista();
    void RetornaPessoaJuridica();
    void RetornaEnderecoSolicitante();
    void RetornaFalecido();
    void RetornaPessoaMembro();
    void PosicionaEnderecoVelorio();
    void PosicionaEnderecoVelorio2();
    void PosicionaLocalCorpo();
    void MontaParentescos();
    void MontaReligioes();
    void btnParentescoClick();
    void btnParentescoContato1Click();
    void btnCausaMorteClick();
    void btnMedicoClick();
    void btnCemiterioClick();
    void btnReligiaoClick();
    void btnProfissaoClick();
    void btnEstadoCivilClick();
    void btnEnderecoSolicitanteClick();
    void btnEnderecoVelorioClick();
    void btnEndVelorio2Click();
    void btnSolicitanteClick();
    void btnMaeSolicitanteClick();
    void btnAvalistaClick();
    void btnLimpaAvalistaClick();
    void BtnPessoaJuridicaClick();
    void btnNmPessoaFalecidaClick();

    // Steps that belong to the tabs' own work; they run here in the order of the load.
    void MontaComponentes();
    void VerificaFaturasAbertasSolicitante();

    void LimpaChaves();
    // Closing asks first, unless another screen opened this one to pick an order.
    bool FormCloseQuery();
    bool FormKeyDown(QKeyEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    void MontaBarraDaOS();
    void LigaBotoes();
    // Buttons and items whose handlers come with later work stay visible and disabled.
    void DesabilitaPendentes();
    void AplicaAbasDaOS(bool foraDeAtuacao);
    // A registry opened as a lookup; the key chosen, nothing otherwise.
    std::optional<int> ConsultaRegistro(const QString& classe);
    // The key chosen in a registry's lookup goes into `chave` and `remonta` refills its list;
    // nothing changes when the lookup closes without a choice.
    void EscolheNoRegistro(const QString& classe, int& chave, const std::function<void()>& remonta);
    QPoint PosicaoDaConsulta() const;
    int qtdUltimaBusca_ = 0;
};
