/*
 * Runs the service-order screen: a searchable list and a data tab whose pages are each built and
 * filled by an object of their own. The pages share Estado, which holds the keys of the persons,
 * addresses and reference rows of the current order. SetFields copies the row of QRY into the
 * pages and into Estado, and RetornaDados then has the loaders show what those keys stand for. The
 * lookup buttons follow the same path in small: store the chosen key, then call its loader. The
 * toolbar methods wrap those of the base class, and Op, the current mode, decides which query
 * MontaQry builds and how the lookups open.
 */
#include "service_orders/screens/ufrmCadOS.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/CadastroComum.h"
#include "core/frames/ContagemDaLista.h"
#include "core/frames/LookupOpener.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "platform/app/DeploymentSettings.h"
#include "registries/Public.h"
#include "service_orders/ListaOS.h"
#include "service_orders/Public.h"
#include "service_orders/screens/AbaCerimonial.h"
#include "service_orders/screens/AbaComponentes.h"
#include "service_orders/screens/AbaDetalhamento.h"
#include "service_orders/screens/AbaDocumentos.h"
#include "service_orders/screens/AbaHistoricoCobranca.h"
#include "service_orders/screens/AbaInforExtras.h"
#include "service_orders/screens/AbaItensAuxiliares.h"
#include "service_orders/screens/AbaOrdemServico.h"
#include "service_orders/screens/AbaParcelas.h"
#include "service_orders/screens/AbaRegistroObito.h"
#include "service_orders/screens/AbaServicos.h"
#include "service_orders/screens/AbaSinistroAnexos.h"
#include "service_orders/screens/AbaSolicitante.h"
#include "service_orders/screens/AbaTrasladoAereo.h"
#include "service_orders/screens/CascataEndereco.h"
#include "service_orders/screens/ControlesOS.h"
#include "service_orders/screens/PessoasOS.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

EXQ_REGISTER_SCREEN(TfrmCadOS)

using exq::service_orders::CascataEndereco;
using exq::service_orders::LocalizaPor;

namespace {

// Right codes of the screen's buttons and items.
constexpr qint64 kDireitoInclui = 103110001;
constexpr qint64 kDireitoAltera = 103110002;
constexpr qint64 kDireitoSolicitacao = 103110005;
constexpr qint64 kDireitoAlteraTipoOS = 103110020;
constexpr qint64 kDireitoAjudaDeCusto = 104260000;
constexpr qint64 kDireitoImprimir = 105310000;
constexpr qint64 kDireitoOrcamento = 114000060;

// One row of a menu table: the action's object name, its caption in UTF-8 and the code of the
// right that governs it. A code of 0 means that no right is registered for the item.
struct ItemDoMenu {
    const char* nome;
    const char* legenda;
    qint64 direito;
};

// Two items may carry the same code, as the two Ficha de Atendimento entries do, and then one
// right covers both.
const ItemDoMenu kItensImprimir[] = {
    {"ImprimirOrdemdeServio1", "Imprimir Ordem de Serviço", 105290000},
    {"ImprimirFichaDeAtendimento1", "Imprimir Ficha de Atendimento", 105300000},
    {"FichadeAtendimentoUnificado1", "Ficha de Atendimento Unificado", 105300000},
    {"ImprimirOrdemdeServioSemValores1", "Imprimir Ordem de Serviço Sem Valores", 113052260},
    {"BoletoBancario1", "Boleto Bancário", 103110010},
    {"Recibo1", "Recibo", 103110019},
    {"UltimosDesejos1", "Últimos Desejos", 0},
    {"ImprimirCertidaoDeObito1", "Certidão de Óbito", 113052224},
    {"ReciboServioPrestadoTerceirizado1", "Recibo Serviço Prestado Terceirizado", 113052246},
    {"ContratodePrestaodeServio1", "Contrato de Prestação de Serviço", 113052256},
    {"ContratodeNovaodeDvida1", "Contrato de Novação de Dívida", 113052255},
    {"Duplicata1", "Duplicata", 105310000},
    {"ReciboAjudadeCustoparaFamiliares1", "Recibo Ajuda de Custo para Familiares", 114000070},
    {"ImprimirQRCode1", "Imprimir QR-Code", 114000072},
    {"MensagensVelrio1", "Mensagens Velório", 114000072},
    {"PulseiraFalecido1", "Pulseira Falecido", 113052265},
};

const ItemDoMenu kItensOpcoes[] = {
    {"AlteraroStatusdaOS1", "Alterar o Status da OS", 103110007},
    {"RegistraravisodeltimosDesejos1", "Registrar aviso de \"Últimos Desejos\"", 0},
    {"AlterarCertidodebito1", "Alterar Certidão de Óbito", 113052225},
    {"ExcluirCertidodebito1", "Excluir Certidão de Óbito", 113052250},
    {"AlterarSolicitantedaOS1", "Alterar Solicitante da OS", 113052245},
};

// Runs during static initialisation, before the application creates any screen, so the rights and
// settings are known even if this screen is never opened. The bool exists only to give the lambda
// something to initialise.
const bool registrado = [] {
    exq::direitos::RegistraOperacao(103110000, QStringLiteral("Ordens de Serviço"));
    exq::direitos::RegistraOperacoesDeCadastro(QStringLiteral("Cadastro de Ordens de Serviço"), kDireitoInclui,
                                               kDireitoAltera, kDireitoSolicitacao);
    exq::direitos::RegistraOperacao(kDireitoAlteraTipoOS, QStringLiteral("Ordens de Serviço: escolher o Tipo de OS"));
    exq::direitos::RegistraOperacao(kDireitoAjudaDeCusto, QStringLiteral("Ordens de Serviço: Ajuda de Custo"));
    exq::direitos::RegistraOperacao(kDireitoOrcamento, QStringLiteral("Ordens de Serviço: Orçamento"));
    // The menu tables feed both this registration and menuDe, so a new row gets its right and its
    // action from one place. Items with code 0 are skipped.
    for (const ItemDoMenu& item : kItensImprimir)
        if (item.direito != 0)
            exq::direitos::RegistraOperacao(item.direito,
                                            QStringLiteral("Ordens de Serviço: ") + QString::fromUtf8(item.legenda));
    for (const ItemDoMenu& item : kItensOpcoes)
        if (item.direito != 0)
            exq::direitos::RegistraOperacao(item.direito,
                                            QStringLiteral("Ordens de Serviço: ") + QString::fromUtf8(item.legenda));
    // Where the order's files are kept: deployment values; the account's keys have no default.
    exq::DeploymentSettings::seed(QStringLiteral("ArmazenamentoOS/Regiao"), QStringLiteral("us-east-2"));
    exq::DeploymentSettings::seed(QStringLiteral("ArmazenamentoOS/Bucket"), QStringLiteral("tarvelmic-bucket"));
    exq::DeploymentSettings::seed(QStringLiteral("ArmazenamentoOS/Pasta"), QStringLiteral("exequorio-os"));
    exq::DeploymentSettings::seed(QStringLiteral("ArmazenamentoOS/ChaveDeAcesso"), QString());
    exq::DeploymentSettings::seed(QStringLiteral("ArmazenamentoOS/ChaveSecreta"), QString());
    return true;
}();

// The right may be left out for a button that has no code of its own, such as Opções; its tag is
// then 0.
QToolButton* botaoDaBarra(QToolBar* barra, const char* nome, const QString& legenda, qint64 direito = 0)
{
    auto* b = new QToolButton(barra);
    b->setObjectName(QLatin1String(nome));
    b->setText(legenda);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    exq::direitos::SetTag(b, direito);
    barra->addWidget(b);
    return b;
}

// The table arrives as a bare pointer, which has lost its length, so quantos must be the array's
// real size; the callers pass std::size.
QMenu* menuDe(QToolButton* botao, const char* nome, const ItemDoMenu* itens, size_t quantos)
{
    // The button is made the menu's parent because setMenu doesn't take ownership; this way the
    // menu goes away with its button.
    auto* menu = new QMenu(botao);
    menu->setObjectName(QLatin1String(nome));
    for (size_t i = 0; i < quantos; ++i) {
        QAction* acao = menu->addAction(QString::fromUtf8(itens[i].legenda));
        acao->setObjectName(QLatin1String(itens[i].nome));
        exq::direitos::SetTag(acao, itens[i].direito);
    }
    botao->setMenu(menu);
    // A press opens the menu at once, so the button needs no click handler of its own.
    botao->setPopupMode(QToolButton::InstantPopup);
    return menu;
}

// Tabs are appended, so the order of the calls is the order in which the pages appear.
QWidget* pagina(QTabWidget* paginas, const char* nome, const QString& legenda)
{
    auto* p = new QWidget(paginas);
    p->setObjectName(QLatin1String(nome));
    paginas->addTab(p, legenda);
    return p;
}

} // namespace

TfrmCadOS::TfrmCadOS(QWidget* parent) : TfrmCad_SPMestreDetalhe(parent)
{
    setWindowTitle(QStringLiteral("Cadastro de Ordens de Serviço"));
    exq::direitos::SetTag(this, 0);
    // The position of each caption is cast straight to LocalizaPor by the search, so this order
    // and that enum must change together.
    for (const char* item : {"Nº da OS", "Nome do Solicitante", "Nome do Falecido", "Código do Contrato", "Data da OS",
                             "Filial de Destino"})
        cmbLocalizaPor->addItem(QString::fromUtf8(item));

    tbsPrincipal->setObjectName(QStringLiteral("tbsPrincipal"));
    // The first page already exists in the base class and is only renamed; the others are added
    // after it.
    pgcDados->setTabText(0, QStringLiteral("Ordem de Servico"));
    tbsSolicitante = pagina(pgcDados, "tbsSolicitante", QStringLiteral("Solicitante"));
    TbsRegistroDeObito = pagina(pgcDados, "TbsRegistroDeObito", QStringLiteral("Registro de Óbito"));
    ts1 = pagina(pgcDados, "ts1", QStringLiteral("Cerimonial"));
    tbsDetalhamento = pagina(pgcDados, "tbsDetalhamento", QStringLiteral("Detalhamento"));
    tbsComponentes = pagina(pgcDados, "tbsComponentes", QStringLiteral("Componentes"));
    tbsParcelas = pagina(pgcDados, "tbsParcelas", QStringLiteral("Parcelas"));
    tsItemAuxiliar = pagina(pgcDados, "tsItemAuxiliar", QStringLiteral("Itens Auxiliares"));
    tbsInforExtra = pagina(pgcDados, "tbsInforExtra", QStringLiteral("Infor. Extras"));
    tbsHistoricoCobranca = pagina(pgcDados, "tbsHistoricoCobranca", QStringLiteral("Histórico de Cobrança"));
    tsServicosForaAtuacao = pagina(pgcDados, "tsServicosForaAtuacao", QStringLiteral("Serviços"));
    tsDocumentos = pagina(pgcDados, "tsDocumentos", QStringLiteral("Documentos"));
    tsSinistroAnexos = pagina(pgcDados, "tsSinistroAnexos", QStringLiteral("Sinistro Anexos"));
    tsTrasladoAereo = pagina(pgcDados, "tsTrasladoAereo", QStringLiteral("Traslado Aéreo"));
    QtdAbasFixas = 3;

    using namespace exq::service_orders;
    // Each page object gets its tab and the same Estado. The loaders take no key as argument and
    // rely on what this class has put there.
    Ordem = new AbaOrdemServico(tbsPrincipal, Estado);
    Solicitante = new AbaSolicitante(tbsSolicitante, Estado);
    Obito = new AbaRegistroObito(TbsRegistroDeObito, Estado);
    Cerimonial = new AbaCerimonial(ts1, Estado);
    Detalhamento = new AbaDetalhamento(tbsDetalhamento, Estado);
    Componentes = new AbaComponentes(tbsComponentes, Estado);
    Parcelas = new AbaParcelas(tbsParcelas, Estado);
    ItensAuxiliares = new AbaItensAuxiliares(tsItemAuxiliar, Estado);
    InforExtras = new AbaInforExtras(tbsInforExtra, Estado);
    HistoricoCobranca = new AbaHistoricoCobranca(tbsHistoricoCobranca, Estado);
    Servicos = new AbaServicos(tsServicosForaAtuacao, Estado);
    Documentos = new AbaDocumentos(tsDocumentos, Estado);
    SinistroAnexos = new AbaSinistroAnexos(tsSinistroAnexos, Estado);
    TrasladoAereo = new AbaTrasladoAereo(tsTrasladoAereo, Estado);

    // The order is needed: LigaBotoes connects tbtMembro, which MontaBarraDaOS creates, and
    // controls of the page objects built above.
    MontaBarraDaOS();
    LigaBotoes();
    // Without the filter on the search box, eventFilter wouldn't see its keys and letters could be
    // typed into the numeric searches.
    EdtTextoLocaliza->installEventFilter(this);
    PGC->setCurrentWidget(tbsLista);
}

TfrmCadOS::~TfrmCadOS() = default;

void TfrmCadOS::MontaBarraDaOS()
{
    exq::direitos::SetTag(tbtInclui, kDireitoInclui);
    exq::direitos::SetTag(tbtAltera, kDireitoAltera);
    // The base class's delete button is reused under another name, caption and right: here it
    // opens a menu about deletion requests.
    tbtExclui->setObjectName(QStringLiteral("tbtSolicitacao"));
    tbtExclui->setText(QStringLiteral("S&olicitação"));
    tbtExclui->setToolTip(QStringLiteral("Solicita Exclusão do Cadastro Selecionado"));
    exq::direitos::SetTag(tbtExclui, kDireitoSolicitacao);
    mnuSolicitacao = new QMenu(tbtExclui);
    MenuSolicitca = mnuSolicitacao->addAction(QStringLiteral("Solicitação de Exclusão"));
    MenuSolicitca->setObjectName(QStringLiteral("MenuSolicitca"));
    exq::direitos::SetTag(MenuSolicitca, kDireitoSolicitacao);
    MenuAcompanha = mnuSolicitacao->addAction(QStringLiteral("Acompanhamento de Solicitação"));
    MenuAcompanha->setObjectName(QStringLiteral("MenuAcompanha"));
    exq::direitos::SetTag(MenuAcompanha, kDireitoSolicitacao);
    tbtExclui->setMenu(mnuSolicitacao);
    tbtExclui->setPopupMode(QToolButton::InstantPopup);

    tbtImprimir = botaoDaBarra(ToolBar1, "tbtImprimir", QStringLiteral("Imprimir"), kDireitoImprimir);
    mnuImprimir = menuDe(tbtImprimir, "mnuImprimir", kItensImprimir, std::size(kItensImprimir));
    tbtOpcoes = botaoDaBarra(ToolBar1, "tbtOpcoes", QStringLiteral("Opções"));
    mnuOpcoes = menuDe(tbtOpcoes, "mnuOpcoes", kItensOpcoes, std::size(kItensOpcoes));
    tbtMembro = botaoDaBarra(ToolBar1, "tbtMembro", QStringLiteral("Membro"));
    tbtMembro->setToolTip(QStringLiteral("Caso a OS seja de Membro"));
    tbtMembro->hide();
    tbtHistorico = botaoDaBarra(ToolBar1, "tbtHistorico", QStringLiteral("Histórico"));
    btnOrcamento = botaoDaBarra(ToolBar1, "btnOrcamento", QStringLiteral("Orçamento"), kDireitoOrcamento);
    // Created hidden; a QToolBar shows a widget through its action.
    for (QAction* acao : ToolBar1->actions())
        if (ToolBar1->widgetForAction(acao) == btnOrcamento)
            acao->setVisible(false);
    btnHistoricoFatura = botaoDaBarra(ToolBar1, "btnHistoricoFatura", QStringLiteral("Hist. Fatura"));
    // The member button's action is hidden the same way. tbtIncluiClick shows it again, because
    // only a new order can be switched, and tbtCancelaClick hides it.
    for (QAction* acao : ToolBar1->actions())
        if (ToolBar1->widgetForAction(acao) == tbtMembro)
            acao->setVisible(false);
}

void TfrmCadOS::LigaBotoes()
{
    using namespace exq::service_orders;
    connect(tbtMembro, &QToolButton::clicked, this, [this] { tbtMembroClick(); });
    // activated comes only from a choice made by the user, not from setCurrentIndex. Loading an
    // order into the combos therefore doesn't set off these handlers, and code that wants their
    // effect calls them directly.
    connect(cmbLocalizaPor, &QComboBox::activated, this, [this] { cmbLocalizaPorClick(); });
    // Pages are told apart by widget and not by number, so hiding or reordering tabs doesn't
    // disturb this. The connection is made after the tabs were added, so building them doesn't
    // reach the handlers.
    connect(pgcDados, &QTabWidget::currentChanged, this, [this](int indice) {
        if (pgcDados->widget(indice) == tbsPrincipal)
            tbsPrincipalShow();
        else if (pgcDados->widget(indice) == TbsRegistroDeObito)
            TbsRegistroDeObitoShow();
    });
    // clicked isn't emitted by setChecked, which is why tbtIncluiClick calls chbFlAssociadoClick
    // itself after ticking the box.
    connect(Ordem->chbFlAssociado, &QCheckBox::clicked, this, [this] { chbFlAssociadoClick(); });
    connect(Ordem->cmbTipoOS, &QComboBox::activated, this, [this] { cmbTipoOSClick(); });
    // Fires on Enter or when the field loses the focus, so the destination branch is worked out
    // once the code is complete and not at each key.
    connect(Ordem->edtCdContrato, &QLineEdit::editingFinished, this, [this] { DefineFilialDestino(); });
    connect(Ordem->btnAvalista, &QPushButton::clicked, this, [this] { btnAvalistaClick(); });
    connect(Ordem->btnLimpaAvalista, &QPushButton::clicked, this, [this] { btnLimpaAvalistaClick(); });
    connect(Solicitante->btnSolicitante, &QPushButton::clicked, this, [this] { btnSolicitanteClick(); });
    connect(Solicitante->btnMaeSolicitante, &QPushButton::clicked, this, [this] { btnMaeSolicitanteClick(); });
    connect(Solicitante->btnParentesco, &QPushButton::clicked, this, [this] { btnParentescoClick(); });
    connect(Solicitante->btnParentescoContato1, &QPushButton::clicked, this, [this] { btnParentescoContato1Click(); });
    connect(Solicitante->btnEnderecoSolicitante, &QPushButton::clicked, this,
            [this] { btnEnderecoSolicitanteClick(); });
    connect(Solicitante->BtnPessoaJuridica, &QPushButton::clicked, this, [this] { BtnPessoaJuridicaClick(); });
    connect(Obito->btnNmPessoaFalecida, &QPushButton::clicked, this, [this] { btnNmPessoaFalecidaClick(); });
    // Both buttons share one handler, which looks at Estado.flOSDeMembro to know which of the two
    // fields to fill.
    connect(Obito->btnPessoaMembro, &QPushButton::clicked, this, [this] { btnNmPessoaFalecidaClick(); });
    connect(Obito->btnCausaMorte, &QPushButton::clicked, this, [this] { btnCausaMorteClick(); });
    connect(Obito->btnMedico, &QPushButton::clicked, this, [this] { btnMedicoClick(); });
    connect(Obito->btnCemiterio, &QPushButton::clicked, this, [this] { btnCemiterioClick(); });
    connect(Obito->btnReligiao, &QPushButton::clicked, this, [this] { btnReligiaoClick(); });
    connect(Obito->btnProfissao, &QPushButton::clicked, this, [this] { btnProfissaoClick(); });
    connect(Obito->btnEstadoCivil, &QPushButton::clicked, this, [this] { btnEstadoCivilClick(); });
    connect(Obito->btnEnderecoVelorio, &QPushButton::clicked, this, [this] { btnEnderecoVelorioClick(); });
    connect(Obito->btnEndVelorio2, &QPushButton::clicked, this, [this] { btnEndVelorio2Click(); });
    // The keys of the reference rows follow the user's choice.
    connect(Obito->cmbCausaMorte, &QComboBox::activated, this,
            [this] { Estado.idCausaMorte = exq::service_orders::controles::Chave(Obito->cmbCausaMorte); });
    connect(Obito->cmbMedico, &QComboBox::activated, this,
            [this] { Estado.idMedico = exq::service_orders::controles::Chave(Obito->cmbMedico); });
    connect(Obito->cmbCemiterio, &QComboBox::activated, this,
            [this] { Estado.idCemiterio = exq::service_orders::controles::Chave(Obito->cmbCemiterio); });
    connect(Obito->cmbReligiao, &QComboBox::activated, this,
            [this] { Estado.idReligiao = exq::service_orders::controles::Chave(Obito->cmbReligiao); });
    connect(Obito->cmbProfissao, &QComboBox::activated, this,
            [this] { Estado.idProfissao = exq::service_orders::controles::Chave(Obito->cmbProfissao); });
    connect(Obito->cmbEstadoCivil, &QComboBox::activated, this,
            [this] { Estado.idEstadoCivil = exq::service_orders::controles::Chave(Obito->cmbEstadoCivil); });
    connect(Solicitante->cmbParentesco, &QComboBox::activated, this,
            [this] { Estado.idParentesco = exq::service_orders::controles::Chave(Solicitante->cmbParentesco); });
    connect(Solicitante->cmbParentescoContato1, &QComboBox::activated, this, [this] {
        Estado.idParentescoContato1 = exq::service_orders::controles::Chave(Solicitante->cmbParentescoContato1);
    });
    connect(Solicitante->cmbParentescoContato2, &QComboBox::activated, this, [this] {
        Estado.idParentescoContato2 = exq::service_orders::controles::Chave(Solicitante->cmbParentescoContato2);
    });
    connect(Ordem->cbbIntermediador, &QComboBox::activated, this,
            [this] { Estado.idIntermediador = exq::service_orders::controles::Chave(Ordem->cbbIntermediador); });
}

void TfrmCadOS::DesabilitaPendentes()
{
    tbtGrava->setEnabled(false);
    // The actions are disabled one by one, so a menu can still be opened and shows its entries
    // greyed.
    for (QAction* acao : mnuSolicitacao->actions())
        acao->setEnabled(false);
    for (QAction* acao : mnuImprimir->actions())
        acao->setEnabled(false);
    for (QAction* acao : mnuOpcoes->actions())
        acao->setEnabled(false);
    tbtHistorico->setEnabled(false);
    btnOrcamento->setEnabled(false);
    btnHistoricoFatura->setEnabled(false);
    Ordem->btnNovaObservacao->setEnabled(false);
    Ordem->btnArquivo->setEnabled(false);
}

void TfrmCadOS::LimpaChaves()
{
    // Keys and the notes list are emptied together, so nothing of the order seen before remains
    // when the screen is shown or a new order begins.
    Estado.LimpaChaves();
    Ordem->LsvObservacao->clear();
}

// --- creation, show, close and keys ---

void TfrmCadOS::FormShow()
{
    // Looked up on each showing and kept in Estado. It isn't one of the values this method fills
    // later, so it must be there before the base class prepares the screen.
    Estado.AlteraTipoOs = Local->TemDireito(kDireitoAlteraTipoOS);
    LimpaChaves();
    TfrmCad_SPMestreDetalhe::FormShow();
    Ordem->MontaObservacoes(ChaveID);
    Ordem->lblJustificativa->hide();
    Ordem->mmoJustificativa->hide();
    DesabilitaPendentes();
}

bool TfrmCadOS::FormCloseQuery()
{
    // A screen opened by another to pick an order closes without asking.
    return Secundaria || Local->MSG_SIM_NAO(QStringLiteral("Deseja fechar a tela do Cadastro de OS?")) == mrYes;
}

void TfrmCadOS::FormClose(TCloseAction& action)
{
    // caNone is what keeps the screen open when the operator answers no; otherwise action is left
    // as it came.
    if (!FormCloseQuery())
        action = TCloseAction::caNone;
}

bool TfrmCadOS::FormKeyDown(QKeyEvent* event)
{
    QWidget* foco = QApplication::focusWidget();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the notes list moves on to the death-record page. The page is brought to the front
    // before setFocus, so that the field is visible when it receives the focus, and the member
    // flag picks which of its two name fields that is.
    if (enter && foco == Ordem->LsvObservacao) {
        pgcDados->setCurrentWidget(TbsRegistroDeObito);
        (Estado.flOSDeMembro ? Obito->EdtPessoaMembro : Obito->edtNmFalecido)->setFocus();
        return true;
    }
    return TfrmCad_SPMestreDetalhe::FormKeyDown(event);
}

bool TfrmCadOS::eventFilter(QObject* objeto, QEvent* evento)
{
    // The number and the contract's code take digits only (pasting is checked by the search).
    const int por = cmbLocalizaPor->currentIndex();
    if (objeto == EdtTextoLocaliza && evento->type() == QEvent::KeyPress &&
        (por == static_cast<int>(LocalizaPor::NumeroOS) || por == static_cast<int>(LocalizaPor::CodigoContrato))) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        const QString texto = tecla->text();
        const bool controle = tecla->modifiers() & Qt::ControlModifier;
        // Returning true swallows the key. A letter or a space is dropped and a 7 passes;
        // Backspace has no printable text, arrows have no text at all, and Ctrl combinations such
        // as copy and paste go through.
        if (!controle && !texto.isEmpty() && texto.at(0).isPrint() && !texto.at(0).isDigit())
            return true;
    }
    return TfrmCad_SPMestreDetalhe::eventFilter(objeto, evento);
}

// --- the list ---

void TfrmCadOS::MontaQry(bool PreencherCampos)
{
    // Builds the list's query for the current mode. Editing, or PreencherCampos in whatever mode,
    // reads the single order ChaveID; mode l searches by the typed text; in the remaining modes
    // neither is set and the limit alone bounds the list.
    exq::service_orders::CriteriosListaOS c;
    c.engine = DM->ADOConnection1.engine();
    // The wide limit belongs to a search; the other modes read at most 25 rows.
    c.limite = Op == TOperacao::l ? TQueryLista::LimiteMaximo : 25;
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        c.idOS = ChaveID;
    } else if (Op == TOperacao::l) {
        c.buscando = true;
        c.localizaPor = static_cast<LocalizaPor>(cmbLocalizaPor->currentIndex());
        c.texto = EdtTextoLocaliza->text();
    }
    exq::service_orders::ListaOSMontada m = exq::service_orders::MontaListaOS(c);
    QRY->Clear();
    // Catches a refused search and also a request for one order without a key, as on an inclusion
    // while ChaveID is 0. The statement put in place returns a single column and no rows, so the
    // query can still be opened, and SetVisible recognises it by that column count.
    if (!m.recusa.isEmpty() || (c.idOS <= 0 && (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos))) {
        // Nothing to list: no query of the orders runs.
        QRY->Add(QStringLiteral("SELECT 0 AS idOS WHERE 1 = 0"));
        QRY->Limitar(1);
        return;
    }
    for (const QString& linha : m.linhas)
        QRY->Add(linha);
    // The values travel as bound parameters, so the typed text isn't pasted into the statement's
    // lines here.
    for (const auto& [nome, valor] : m.params.items())
        QRY->Bind(nome, valor);
    QRY->Limitar(c.limite);
    Local->SalvaTextoSQL(m.sql(), QStringLiteral("OS - MontaQry.sql"), QString(), m.params);
}

void TfrmCadOS::SetVisible()
{
    // Fewer than two columns means the empty statement of MontaQry, which has none of the fields
    // named below.
    if (QRY->columnCount() < 2)
        return;
    Local->AdicionaColuna(QStringLiteral("cdOS"), QStringLiteral("Nº da OS"), 50, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dtOS"), QStringLiteral("Data da OS"), 110, dbg, TDateTimeColumn);
    Local->AdicionaColuna(QStringLiteral("cdContrato"), QStringLiteral("Contrato"), 60, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmSolicitante"), QStringLiteral("Solicitante"), 200, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("Falecido"), QStringLiteral("Falecido"), 200, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dtFalecimento"), QStringLiteral("Falecimento"), 110, dbg, TDateTimeColumn);
    Local->AdicionaColuna(QStringLiteral("Servicos"), QStringLiteral("Serviços"), 250, dbg, TSemFormato);
}

void TfrmCadOS::cmbLocalizaPorClick()
{
    // The old text is cleared before the mask changes, since a name or number wouldn't fit the
    // date pattern.
    EdtTextoLocaliza->clear();
    // Searching by date asks for digits in the form 99/99/9999 with an underscore in each free
    // place; an empty mask gives the plain field back.
    EdtTextoLocaliza->setInputMask(cmbLocalizaPor->currentIndex() == static_cast<int>(LocalizaPor::DataOS)
                                       ? QStringLiteral("99/99/9999;_")
                                       : QString());
}

void TfrmCadOS::BtnLocalizaClick()
{
    Detalhamento->txtTransladoKgTotal1->setEnabled(false);
    // Common ending of a refused search: the message, then the focus back in the search box so the
    // text can be corrected.
    const auto recusa = [this](const QString& mensagem) {
        Local->MSG_OK(mensagem, false);
        EdtTextoLocaliza->setFocus();
        EdtTextoLocaliza->setCursorPosition(1);
    };
    const auto por = static_cast<LocalizaPor>(cmbLocalizaPor->currentIndex());
    // Tested before the general check for an empty box, because a masked field isn't empty even
    // when nothing was typed: its text still holds the two slashes.
    if (por == LocalizaPor::DataOS && !exq::service_orders::DataDigitada(EdtTextoLocaliza->text()).isValid()) {
        recusa(QString::fromUtf8(exq::service_orders::kInformeData));
        return;
    }
    if (!exq::frames::BuscaInformada(EdtTextoLocaliza))
        return;
    // The same criteria that MontaQry will assemble in mode l are built here beforehand. That
    // shows a refusal while the list on screen is still untouched, and yields the counting
    // statement used below.
    exq::service_orders::CriteriosListaOS c;
    c.engine = DM->ADOConnection1.engine();
    c.buscando = true;
    c.localizaPor = por;
    c.texto = EdtTextoLocaliza->text();
    c.limite = TQueryLista::LimiteMaximo;
    const exq::service_orders::ListaOSMontada m = exq::service_orders::MontaListaOS(c);
    if (!m.recusa.isEmpty()) {
        recusa(m.recusa);
        return;
    }
    // MontaQry searches only while Op is l, so the setter of Op is handed over together with the
    // reopening of the list.
    exq::frames::BuscaEmEstadoL([this](TOperacao op) { Op = op; }, [this] { ReabreLista(false); });
    // The page holds the newest; the count tells the whole result.
    const int lidas = QRY->rowCount();
    // A page that isn't full already tells the total, and no count is run: with a limit of 500,
    // reading 120 rows gives 120, while reading 500 sends the counting statement. The values are
    // captured by copy, so the lambda doesn't depend on this method's locals.
    exq::frames::MostraQuantidade(lblQtdResultado, lidas >= c.limite, [this, lidas, limite = c.limite, m] {
        qtdUltimaBusca_ = lidas < limite ? lidas : DM->ADOConnection1.scalar(m.contagem, m.paramsContagem).toInt();
        return qtdUltimaBusca_;
    });
    SetVisible();
}

// --- toolbar ---

void TfrmCadOS::tbtIncluiClick()
{
    // Done before the base class opens the inclusion, so the new order doesn't start with the keys
    // of the one selected in the list.
    LimpaChaves();
    for (QAction* acao : ToolBar1->actions())
        if (ToolBar1->widgetForAction(acao) == tbtMembro)
            acao->setVisible(true);
    // The widget was hidden by itself when the toolbar was built, so it is shown in addition to
    // its action.
    tbtMembro->show();
    Estado.flOSDeMembro = false;
    TfrmCad_SPMestreDetalhe::tbtIncluiClick();
    // The base class didn't start the inclusion; the pages are left unprepared and only the button
    // states are set.
    if (NaoInclui) {
        DesabilitaPendentes();
        return;
    }
    Obito->MontaTiposAposentadoria();
    Ordem->PreparaInclusao();
    Solicitante->PreparaInclusao();
    // A new order starts as a member's contract order. The handler is then called by hand to
    // rebuild the types and the destination branch for that choice.
    Estado.OSAssociado = true;
    Ordem->chbFlAssociado->setChecked(true);
    chbFlAssociadoClick();
    ConfiguraTipoOS();
    // Printing and options wait while the order is being edited; tbtCancelaClick releases them.
    tbtImprimir->setEnabled(false);
    tbtOpcoes->setEnabled(false);
    Detalhamento->txtTransladoKgTotal1->setEnabled(false);
    DesabilitaPendentes();
}

void TfrmCadOS::tbtAlteraClick()
{
    Detalhamento->txtTransladoKgTotal1->setEnabled(false);
    if (QRY->IsEmpty())
        return;
    const int status = QRY->FieldByName(QStringLiteral("idStatusOS")).toInt();
    // Tested on the list's row before the base class is called, so an executed or concluded order
    // never enters edit mode by this button.
    if (status == exq::service_orders::kOSExecutada || status == exq::service_orders::kOSConcluida) {
        Local->MSG_OK(QStringLiteral("Não é possível alterar uma OS quando esta estiver com o status definido como "
                                     "'EXECUTADA' ou 'CONCLUÍDA'."),
                      false);
        return;
    }
    TfrmCad_SPMestreDetalhe::tbtAlteraClick();
    // The edit state is set up only if the base class let the change begin. Estado.Alterar stays
    // raised until tbtCancelaClick lowers it.
    if (!NaoAltera) {
        ConfiguraTipoOS();
        tbtImprimir->setEnabled(false);
        tbtOpcoes->setEnabled(false);
        Estado.Alterar = true;
        Detalhamento->MontaServicosPrestados();
    }
    Detalhamento->txtTransladoKgTotal1->setEnabled(false);
    DesabilitaPendentes();
}

void TfrmCadOS::tbtCancelaClick()
{
    // The base class leaves the edit first; the rest puts back what tbtIncluiClick and
    // tbtAlteraClick had changed in the toolbar and in Estado.
    TfrmCad_SPMestreDetalhe::tbtCancelaClick();
    tbtImprimir->setEnabled(true);
    tbtOpcoes->setEnabled(true);
    PGC->setCurrentWidget(tbsLista);
    for (QAction* acao : ToolBar1->actions())
        if (ToolBar1->widgetForAction(acao) == tbtMembro)
            acao->setVisible(false);
    Estado.Alterar = false;
    DesabilitaPendentes();
}

void TfrmCadOS::tbtMembroClick()
{
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja mudar para OS de Membro?")) != mrYes)
        return;
    // Raised before the page changes, because bringing the death-record page to the front runs
    // TbsRegistroDeObitoShow, which on an inclusion reads this flag to choose the member or the
    // deceased layout.
    Estado.flOSDeMembro = true;
    if (PGC->currentWidget() != tbsDados)
        PGC->setCurrentWidget(tbsDados);
    pgcDados->setCurrentWidget(TbsRegistroDeObito);
    // Called explicitly as well, since currentChanged isn't emitted when the death-record page was
    // already in front.
    Obito->MostraPaginaMembro();
    Obito->lblEnderecoVelorio->setText(QStringLiteral("Endereço do Local do Membro  e Sepultamento"));
    Obito->EdtPessoaMembro->setFocus();
}

// --- the data tab ---

void TfrmCadOS::tbsDadosShow()
{
    TfrmCad_SPMestreDetalhe::tbsDadosShow();
    // The type's settings are applied only when the first page is the one in front.
    if (pgcDados->currentWidget() == tbsPrincipal)
        ConfiguraTipoOS();
    DesabilitaPendentes();
}

void TfrmCadOS::tbsPrincipalShow()
{
    // The button's right is kept in Estado for the other pages. This method only ever disables the
    // button; it doesn't enable it when the right is present.
    Estado.NaoConfigurarComissionamento = !Local->TemDireito(Componentes->btnComissionar);
    if (Estado.NaoConfigurarComissionamento)
        Componentes->btnComissionar->setEnabled(false);
}

void TfrmCadOS::TbsRegistroDeObitoShow()
{
    bool membro = Estado.flOSDeMembro;
    // On an inclusion there is no saved row, so the flag in Estado decides; in the other modes the
    // row of the list does. Without a row the page keeps the layout it had.
    if (Op != TOperacao::i) {
        if (!QRY->Active() || QRY->IsEmpty())
            return;
        membro = exq::db::asBool(QRY->FieldByName(QStringLiteral("flOSDeMembro")));
    }
    if (membro)
        Obito->MostraPaginaMembro();
    else
        Obito->MostraPaginaFalecido();
}

void TfrmCadOS::Foco()
{
    Ordem->EdtDtOS->setFocus();
    // With the date selected, typing replaces it at once.
    Ordem->EdtDtOS->selectAll();
}

void TfrmCadOS::AplicaAbasDaOS(bool foraDeAtuacao)
{
    // Tabs are looked up by widget on each call, so the positions needn't be known here.
    const auto mostra = [this](QWidget* aba, bool visivel) {
        pgcDados->setTabVisible(pgcDados->indexOf(aba), visivel);
    };
    mostra(tsServicosForaAtuacao, foraDeAtuacao);
    Documentos->pnlDocumentos->setVisible(foraDeAtuacao);
    mostra(tsItemAuxiliar, !foraDeAtuacao);
    // The two groups aren't mirror images: Componentes and Parcelas are brought back for an
    // ordinary order, but an order outside the area of operation doesn't hide them here.
    if (!foraDeAtuacao) {
        mostra(tbsComponentes, true);
        mostra(tbsParcelas, true);
    }
}

void TfrmCadOS::SetFields()
{
    // Without an open query and a row nothing is touched, so the pages and Estado keep what they
    // had.
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    const auto campo = [this](const char* nome) { return QRY->FieldByName(QLatin1String(nome)); };
    // Zero stands for no key: the lookup handlers test for > 0 before they reopen a person already
    // chosen.
    const auto chave = [&campo](const char* nome) { return campo(nome).toInt(); };
    // Must be set before RetornaDados, which loads the notes by this key.
    ChaveID = chave("idOS");
    Estado.idPessoaFalecida = chave("idPessoaFalecida");
    Ordem->Carrega(*QRY);
    Solicitante->Carrega(*QRY);
    Obito->Carrega(*QRY);
    Cerimonial->Carrega(*QRY);
    // These keys have to be complete before RetornaDados at the end, because its loaders read them
    // from Estado. A new key column needs its line in this block, or the loaders would work with
    // the previous order's value.
    Estado.idTipoOS = chave("idTipoOS");
    Estado.idSolicitante = chave("idPessoaSolicitante");
    Estado.idMaeSolicitante = chave("idMaeSolicitante");
    Estado.idAvalista = chave("idPessoaAvalista");
    Estado.idLogradouroSolicitante = chave("idLogradouroSolicitante");
    Estado.idLogradouroVelorio = chave("idLogradouroVelorio");
    Estado.idParentesco = chave("idParentescoSolicitante");
    Estado.idParentescoContato1 = chave("idParentescoContato1");
    Estado.idParentescoContato2 = chave("idParentescoContato2");
    Estado.idCemiterio = chave("idCemiterio");
    Estado.idFilialDestino = chave("idFilialDestino");
    Estado.idFilialPrestadora = chave("idFilialCadastro");
    Estado.idStatusOS = chave("idStatusOS");
    Estado.idTipoFalecido = chave("idTipoFalecido");
    Estado.idFilialTraslado = chave("idFilialTraslado");
    Estado.idFilialCortejo = chave("idFilialCortejo");
    Estado.idFilialTanatopraxia = chave("idFilialTanatopraxia");
    Estado.idIntermediador = chave("idIntermediador");
    Estado.idEstadoCorpo = chave("idEstadoCorpo");
    Estado.idCidadeCorpo = chave("idCidadeCorpo");
    Estado.vlLiberadoOS = exq::db::asMoney(campo("vlLiberadoOS"));
    Ordem->MostraFiliais(false);
    tbtHistorico->show();
    // While the order is edited the frame keeps the detail tabs hidden.
    if (Op != TOperacao::i && Op != TOperacao::u) {
        // The tabs follow two check boxes of the first page, so this comes after that page was
        // loaded from the row.
        pgcDados->setTabVisible(pgcDados->indexOf(tsTrasladoAereo), Ordem->chkTrasladoAereo->isChecked());
        AplicaAbasDaOS(Ordem->chkOsForaAtuacao->isChecked());
    }
    Documentos->ZeraValorLiberado();
    SinistroAnexos->AplicaAbaSinistro();
    // Comes after the keys and fields above, since it turns them into names, addresses and
    // selected entries.
    RetornaDados();
    Documentos->CarregaCertidao();
}

void TfrmCadOS::RetornaDados()
{
    // Each call refills one list or group of fields from the keys in Estado. It assumes that
    // SetFields has just set them; called alone, it would only show again what is there.
    MontaTiposOS();
    Obito->MontaTiposFalecido();
    RetornaSolicitante();
    RetornaMaeSolicitante();
    RetornaAvalista();
    RetornaPessoaJuridica();
    RetornaEnderecoSolicitante();
    PosicionaEnderecoVelorio();
    PosicionaEnderecoVelorio2();
    MontaParentescos();
    Obito->MontaCausasMorte();
    Obito->MontaMedicos();
    Obito->MontaCemiterios();
    MontaReligioes();
    Obito->MontaProfissoes();
    Obito->MontaEstadosCivis();
    Ordem->MontaObservacoes(ChaveID);
    Obito->MontaTiposAposentadoria();
    Ordem->MontaIntermediadores();
    PosicionaLocalCorpo();
    // The click handler is run by hand because loading the box from the row doesn't emit a click.
    Ordem->chkOsForaAtuacaoClick();
    if (QRY->Active())
        MontaComponentes();
    // The same flag picks both the visible layout and the loader, so the person's data lands in
    // the fields that are shown.
    if (Estado.flOSDeMembro) {
        Obito->MostraPaginaMembro();
        RetornaPessoaMembro();
    } else {
        Obito->MostraPaginaFalecido();
        RetornaFalecido();
    }
}

// --- the first tab ---

void TfrmCadOS::chbFlAssociadoClick()
{
    // Estado is updated first, then the list of types and the destination branch are worked out
    // again. The flag also decides whether btnNmPessoaFalecidaClick may search persons freely.
    Estado.OSAssociado = Ordem->chbFlAssociado->isChecked();
    MontaTiposOS();
    DefineFilialDestino();
}

void TfrmCadOS::cmbTipoOSClick()
{
    Ordem->cmbTipoOSClick();
}

void TfrmCadOS::MontaTiposOS()
{
    Ordem->MontaTiposOS(Op);
    // Rebuilding the combo selects a type without a user's choice, so on an inclusion the effect
    // of choosing it is applied by hand. An existing order skips this.
    if (Op == TOperacao::i)
        cmbTipoOSClick();
    // Two other pages repeat the chosen type as a caption; they are refreshed after the combo, so
    // that they show the new choice.
    Componentes->lblTipoOs->setText(Ordem->TipoEscolhido());
    Servicos->lblTiposOsForaAtuacao->setText(Ordem->TipoEscolhido());
    ConfiguraTipoOS();
}

void TfrmCadOS::ConfiguraTipoOS()
{
    Ordem->ConfiguraTipoOS(Op);
}

void TfrmCadOS::DefineFilialDestino()
{
    Ordem->DefineFilialDestino(Local->idFilialUsuario);
}

// --- loaders ---

void TfrmCadOS::RetornaSolicitante()
{
    // This loader and the short ones after it only pass the call to the page that owns the fields.
    // They take no key, so the caller must have put it in Estado beforehand.
    Solicitante->RetornaSolicitante();
}
void TfrmCadOS::RetornaMaeSolicitante()
{
    Solicitante->RetornaMaeSolicitante();
}
void TfrmCadOS::RetornaPessoaJuridica()
{
    Solicitante->RetornaPessoaJuridica();
}
void TfrmCadOS::RetornaEnderecoSolicitante()
{
    Solicitante->RetornaEnderecoSolicitante();
}
void TfrmCadOS::RetornaFalecido()
{
    Obito->RetornaFalecido();
}
void TfrmCadOS::RetornaPessoaMembro()
{
    Obito->RetornaPessoaMembro();
}
void TfrmCadOS::PosicionaEnderecoVelorio()
{
    Obito->PosicionaEnderecoVelorio();
}
void TfrmCadOS::PosicionaEnderecoVelorio2()
{
    Obito->PosicionaEnderecoVelorio2();
}
void TfrmCadOS::MontaParentescos()
{
    Solicitante->MontaParentescos();
}
void TfrmCadOS::MontaComponentes()
{
    Componentes->MontaComponentes();
}
void TfrmCadOS::VerificaFaturasAbertasSolicitante()
{
    // Kept on the Parcelas page although the applicant is chosen on another; btnSolicitanteClick
    // is what triggers it.
    Parcelas->VerificaFaturasAbertasSolicitante();
}

void TfrmCadOS::RetornaAvalista()
{
    // The guarantor is read by key and written into the fields from here, unlike the applicant,
    // whose page does both itself. The three fields are always set together, so no data of an
    // earlier guarantor is left among them.
    const exq::service_orders::PessoaOS p = exq::service_orders::LePessoa(Estado.idAvalista);
    Ordem->edtNmAvalista->setText(p.nome);
    Ordem->edtCPFAvalista->setText(p.cpf);
    Ordem->edtRGAvalista->setText(p.rg);
}

void TfrmCadOS::MontaReligioes()
{
    // Two pages offer the religions, and both lists must be rebuilt or one would miss an entry
    // just registered. Callers should use this method and not the one of a single page.
    Obito->MontaReligioes();
    Cerimonial->MontaReligioes();
}

void TfrmCadOS::PosicionaLocalCorpo()
{
    const bool aberta = QRY->Active() && !QRY->IsEmpty();
    // The place of the body is taken from the row again. With no row both keys become 0, so the
    // place shown for an earlier order doesn't remain.
    Estado.idEstadoCorpo = aberta ? QRY->FieldByName(QStringLiteral("idEstadoCorpo")).toInt() : 0;
    Estado.idCidadeCorpo = aberta ? QRY->FieldByName(QStringLiteral("idCidadeCorpo")).toInt() : 0;
    Obito->PosicionaLocalCorpo();
}

// --- lookups of registries ---

QPoint TfrmCadOS::PosicaoDaConsulta() const
{
    return exq::frames::PosicaoDaConsulta(this, 25, 25);
}

std::optional<int> TfrmCadOS::ConsultaRegistro(const QString& classe)
{
    const QPoint onde = PosicaoDaConsulta();
    return Local->ConsultaChave(classe, false, onde.x(), onde.y());
}

void TfrmCadOS::EscolheNoRegistro(const QString& classe, int& chave, const std::function<void()>& remonta)
{
    // Shared path of the registry buttons. chave refers to the field in Estado itself and is
    // written before remonta runs, because the loader reads it there: picking a doctor with key 42
    // sets Estado.idMedico to 42, and MontaMedicos then rebuilds that list. Without a choice
    // neither the key nor the list changes.
    if (const auto escolhida = ConsultaRegistro(classe)) {
        chave = *escolhida;
        remonta();
    }
}

void TfrmCadOS::btnParentescoClick()
{
    EscolheNoRegistro(QStringLiteral("TfrmCadParentesco"), Estado.idParentesco, [this] { MontaParentescos(); });
}

void TfrmCadOS::btnParentescoContato1Click()
{
    // The same registry and the same rebuild serve the applicant's and the contact's kinship; only
    // the key that receives the choice differs.
    EscolheNoRegistro(QStringLiteral("TfrmCadParentesco"), Estado.idParentescoContato1, [this] { MontaParentescos(); });
}

void TfrmCadOS::btnCausaMorteClick()
{
    EscolheNoRegistro(QStringLiteral("TfrmCadCausaMorte"), Estado.idCausaMorte, [this] { Obito->MontaCausasMorte(); });
}

void TfrmCadOS::btnMedicoClick()
{
    EscolheNoRegistro(QStringLiteral("TfrmCadMedico"), Estado.idMedico, [this] { Obito->MontaMedicos(); });
}

void TfrmCadOS::btnCemiterioClick()
{
    EscolheNoRegistro(QStringLiteral("TfrmCadCemiterio"), Estado.idCemiterio, [this] { Obito->MontaCemiterios(); });
}

void TfrmCadOS::btnReligiaoClick()
{
    // Uses this class's own MontaReligioes, so the ceremonial page is refreshed too.
    EscolheNoRegistro(QStringLiteral("TfrmCadReligiao"), Estado.idReligiao, [this] { MontaReligioes(); });
}

void TfrmCadOS::btnProfissaoClick()
{
    EscolheNoRegistro(QStringLiteral("TfrmCadProfissao"), Estado.idProfissao, [this] { Obito->MontaProfissoes(); });
}

void TfrmCadOS::btnEstadoCivilClick()
{
    EscolheNoRegistro(QStringLiteral("TfrmCadEstadoCivil"), Estado.idEstadoCivil,
                      [this] { Obito->MontaEstadosCivis(); });
}

void TfrmCadOS::btnEnderecoSolicitanteClick()
{
    EscolheNoRegistro(QStringLiteral("TfrmCadLogradouro"), Estado.idLogradouroSolicitante,
                      [this] { RetornaEnderecoSolicitante(); });
}

void TfrmCadOS::btnEnderecoVelorioClick()
{
    EscolheNoRegistro(QStringLiteral("TfrmCadLogradouro"), Estado.idLogradouroVelorio,
                      [this] { PosicionaEnderecoVelorio(); });
}

void TfrmCadOS::btnEndVelorio2Click()
{
    EscolheNoRegistro(QStringLiteral("TfrmCadLogradouro"), Estado.idLogradouroVelorio2,
                      [this] { PosicionaEnderecoVelorio2(); });
}

// --- lookups of persons ---

namespace {

// Shared by the lookups of the applicant, the guarantor and the deceased; the one for the
// applicant's mother makes no such test.
const QString kJaFalecida = QStringLiteral("Esta pessoa já está falecida.");

} // namespace

void TfrmCadOS::btnSolicitanteClick()
{
    exq::registries::ConsultaDePessoa c;
    // Decides whether the search opens on the current person. An inclusion does so only once
    // somebody was chosen, while a change passes the key as it stands.
    if ((Op == TOperacao::i && Estado.idSolicitante > 0) || Op == TOperacao::u)
        c.idPessoa = Estado.idSolicitante;
    c.consulta = Consulta;
    c.posicao = PosicaoDaConsulta();
    const auto chave = exq::registries::ConsultaPessoaFisica(c);
    if (!chave)
        return;
    // A person already dead is refused: the order keeps the applicant it had.
    if (exq::service_orders::PessoaJaFalecida(*chave)) {
        // Only the message is shown; neither the key nor the fields are touched.
        Local->MSG_OK(kJaFalecida, true);
    } else {
        Estado.idSolicitante = *chave;
        RetornaSolicitante();
    }
    // Reached after a refusal as well, so the open invoices are checked for whichever applicant
    // the order now has. Leaving the search without a choice returns earlier and skips this.
    VerificaFaturasAbertasSolicitante();
    Solicitante->edtNmSolicitante->setFocus();
}

void TfrmCadOS::btnMaeSolicitanteClick()
{
    exq::registries::ConsultaDePessoa c;
    if ((Op == TOperacao::i && Estado.idMaeSolicitante > 0) || Op == TOperacao::u)
        c.idPessoa = Estado.idMaeSolicitante;
    c.sempreVisivel = true;
    c.consulta = Consulta;
    c.posicao = PosicaoDaConsulta();
    // A dead person is accepted here, unlike in the applicant's lookup. Without a choice the key,
    // the fields and the focus all stay as they were.
    if (const auto chave = exq::registries::ConsultaPessoaFisica(c)) {
        Estado.idMaeSolicitante = *chave;
        RetornaMaeSolicitante();
        Solicitante->edtNmMaeSolicitante->setFocus();
    }
}

void TfrmCadOS::btnAvalistaClick()
{
    exq::registries::ConsultaDePessoa c;
    // Three cases: a guarantor already chosen, or an order being changed, passes the present key;
    // an inclusion without a guarantor sets incluir instead; in any other mode the search gets
    // neither.
    if ((Op == TOperacao::i && Estado.idAvalista > 0) || Op == TOperacao::u)
        c.idPessoa = Estado.idAvalista;
    else if (Op == TOperacao::i)
        c.incluir = true;
    c.sempreVisivel = true;
    c.consulta = Consulta;
    c.posicao = PosicaoDaConsulta();
    const auto chave = exq::registries::ConsultaPessoaFisica(c);
    if (!chave)
        return;
    if (exq::service_orders::PessoaJaFalecida(*chave)) {
        Local->MSG_OK(kJaFalecida, true);
    } else {
        Estado.idAvalista = *chave;
        RetornaAvalista();
    }
    // The focus returns to the name after a choice and after a refusal alike.
    Ordem->edtNmAvalista->setFocus();
}

void TfrmCadOS::btnLimpaAvalistaClick()
{
    // The key goes together with the three fields. Were only the fields cleared, the next
    // RetornaAvalista would bring the person back.
    Estado.idAvalista = 0;
    Ordem->edtNmAvalista->clear();
    Ordem->edtCPFAvalista->clear();
    Ordem->edtRGAvalista->clear();
}

void TfrmCadOS::BtnPessoaJuridicaClick()
{
    exq::registries::ConsultaDePessoa c;
    if (Op == TOperacao::u || (Op == TOperacao::i && Estado.idSolicitante > 0))
        c.idPessoa = Estado.idSolicitante;
    c.sempreVisivel = true;
    c.consulta = Consulta;
    c.posicao = PosicaoDaConsulta();
    if (const auto chave = exq::registries::ConsultaPessoaJuridica(c)) {
        // A company is stored in the same key as a natural person, so choosing one replaces the
        // other as the order's applicant. No test for death applies to it.
        Estado.idSolicitante = *chave;
        RetornaPessoaJuridica();
    }
}

void TfrmCadOS::btnNmPessoaFalecidaClick()
{
    if (Estado.OSAssociado) {
        // Spaces alone count as no contract. The page is brought forward before the focus is set,
        // because the field sits on another tab.
        if (Ordem->edtCdContrato->text().trimmed().isEmpty()) {
            Local->MSG_OK(QStringLiteral("Você deve primeiro digitar o número do contrato na aba 'Ordem de Serviço'."),
                          true);
            pgcDados->setCurrentWidget(tbsPrincipal);
            Ordem->edtCdContrato->setFocus();
        }
        // The choice among the contract's holder and dependants comes with the contract rules.
        return;
    }
    exq::registries::ConsultaDePessoa c;
    // Unlike the applicant's lookup, an inclusion doesn't pass on a person picked earlier; only a
    // change opens on the present one, and then with bloqueiaIdentidade set.
    if (Op == TOperacao::u) {
        c.idPessoa = Estado.idPessoaFalecida;
        c.bloqueiaIdentidade = true;
    } else if (Op == TOperacao::i) {
        c.incluir = true;
    }
    c.sempreVisivel = true;
    c.consulta = Consulta;
    c.posicao = PosicaoDaConsulta();
    const auto chave = exq::registries::ConsultaPessoaFisica(c);
    if (!chave)
        return;
    // Returns before the key is assigned, so the order keeps the person it had and the focus isn't
    // moved.
    if (exq::service_orders::PessoaJaFalecida(*chave)) {
        Local->MSG_OK(kJaFalecida, true);
        return;
    }
    Estado.idPessoaFalecida = *chave;
    // Both kinds of order keep the person in idPessoaFalecida; the flag only chooses which fields
    // show the person and receive the focus.
    if (Estado.flOSDeMembro) {
        RetornaPessoaMembro();
        Obito->EdtPessoaMembro->setFocus();
    } else {
        RetornaFalecido();
        Obito->edtNmFalecido->setFocus();
    }
}
