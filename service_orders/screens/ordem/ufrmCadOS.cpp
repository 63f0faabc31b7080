/*
 * Runs the service order screen on top of the base registry form: it builds the tabs and toolbar,
 * searches orders in pages, loads one into the tabs, and checks and saves it. The tabs share
 * Estado, reach the screen through host_, and are walked in the order of abas_ for each common
 * step. A load goes through SetFields, each Carrega and then RetornaDados. A save starts in
 * tbtGravaClick, fills its parameters in SetInsert or SetUpdate and ends in AposConfirmarGravacao.
 * A write stamp taken at the load tells whether the order on screen still stands.
 */
#include "service_orders/screens/ordem/ufrmCadOS.h"

#include "core/DialogService.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/CadastroComum.h"
#include "core/frames/ContagemDaLista.h"
#include "core/frames/LookupOpener.h"
#include "core/services/LeiturasDaSessao.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "registries/Public.h"
#include "service_orders/ChecagensOS.h"
#include "service_orders/CreditosUsoFuturo.h"
#include "service_orders/ListaOS.h"
#include "service_orders/Public.h"
#include "service_orders/screens/baixas/ufrmHistoricoFaturaAdm.h"
#include "service_orders/screens/dialogos/DialogosOS.h"
#include "service_orders/screens/impressao/ImprimirOS.h"
#include "service_orders/screens/ordem/AbaCerimonial.h"
#include "service_orders/screens/ordem/AbaComponentes.h"
#include "service_orders/screens/ordem/AbaDetalhamento.h"
#include "service_orders/screens/ordem/AbaDocumentos.h"
#include "service_orders/screens/ordem/AbaHistoricoCobranca.h"
#include "service_orders/screens/ordem/AbaInforExtras.h"
#include "service_orders/screens/ordem/AbaItensAuxiliares.h"
#include "service_orders/screens/ordem/AbaOrdemServico.h"
#include "service_orders/screens/ordem/AbaParcelas.h"
#include "service_orders/screens/ordem/AbaRegistroObito.h"
#include "service_orders/screens/ordem/AbaServicos.h"
#include "service_orders/screens/ordem/AbaSinistroAnexos.h"
#include "service_orders/screens/ordem/AbaSolicitante.h"
#include "service_orders/screens/ordem/AbaTrasladoAereo.h"
#include "service_orders/screens/ordem/ApoioGravacaoOS.h"
#include "service_orders/screens/ordem/CertidaoOS.h"
#include "service_orders/screens/ordem/ChavesOS.h"
#include "service_orders/screens/ordem/ContratoOS.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "service_orders/screens/ordem/CoresOS.h"
#include "service_orders/screens/ordem/HistoricoOS.h"
#include "service_orders/screens/ordem/HostOS.h"
#include "service_orders/screens/ordem/PendentesOS.h"
#include "service_orders/screens/ordem/PessoasOS.h"
#include "supervision/Public.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

EXQ_REGISTER_SCREEN(TfrmCadOS)

using exq::service_orders::CascataEndereco;
using exq::service_orders::LocalizaPor;

namespace {

// Right codes of the screen's buttons and items.
constexpr qint64 kDireitoInclui = 103110001;
constexpr qint64 kDireitoAltera = 103110002;
constexpr qint64 kDireitoSolicitacao = 103110005;
constexpr qint64 kDireitoAlteraTipoOS = 103110020;
constexpr qint64 kDireitoImprimir = 105310000;
constexpr qint64 kDireitoOrcamento = 114000060;

// `nome` becomes the action's objectName, and the screen later finds actions by that name, so
// renaming one here means changing its findChild call too. A `direito` of 0 means that no
// operation is registered for the item.
struct ItemDoMenu {
    const char* nome;
    const char* legenda;
    qint64 direito;
};

// Codes may repeat: the two attendance sheets both carry 105300000, and "Duplicata" carries the
// code of the print button itself. Items with one code cannot be told apart by rights.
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

// The constructor and LigaEventos look these actions up by name and connect to what they get, so a
// name changed here alone would leave them with a null pointer.
const ItemDoMenu kItensOpcoes[] = {
    {"AlteraroStatusdaOS1", "Alterar o Status da OS", 103110007},
    {"RegistraravisodeltimosDesejos1", "Registrar aviso de \"Últimos Desejos\"", 0},
    {"AlterarCertidodebito1", "Alterar Certidão de Óbito", 113052225},
    {"ExcluirCertidodebito1", "Excluir Certidão de Óbito", 113052250},
    {"AlterarSolicitantedaOS1", "Alterar Solicitante da OS", 113052245},
};

// Runs while the program's static objects are initialised, so the rights are registered without
// the screen having been opened. The `true` it returns just gives the constant a value.
const bool registradoUfrmCadOS = [] {
    exq::direitos::RegistraOperacao(103110000, QStringLiteral("Ordens de Serviço"));
    exq::direitos::RegistraOperacoesDeCadastro(QStringLiteral("Cadastro de Ordens de Serviço"), kDireitoInclui,
                                               kDireitoAltera, kDireitoSolicitacao);
    exq::direitos::RegistraOperacao(kDireitoAlteraTipoOS, QStringLiteral("Ordens de Serviço: escolher o Tipo de OS"));
    exq::direitos::RegistraOperacao(exq::service_orders::AbaComponentes::kDireitoAjudaDeCusto,
                                    QStringLiteral("Ordens de Serviço: Ajuda de Custo"));
    exq::direitos::RegistraOperacao(kDireitoOrcamento, QStringLiteral("Ordens de Serviço: Orçamento"));
    exq::direitos::RegistraOperacao(exq::service_orders::AbaSolicitante::kDireitoDadosSolicitante,
                                    QStringLiteral("Ordens de Serviço: Atualizar Dados Solicitante"));
    for (const ItemDoMenu& item : kItensImprimir)
        if (item.direito != 0)
            exq::direitos::RegistraOperacao(item.direito,
                                            QStringLiteral("Ordens de Serviço: ") + QString::fromUtf8(item.legenda));
    for (const ItemDoMenu& item : kItensOpcoes)
        if (item.direito != 0)
            exq::direitos::RegistraOperacao(item.direito,
                                            QStringLiteral("Ordens de Serviço: ") + QString::fromUtf8(item.legenda));
    return true;
}();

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

QMenu* menuDe(QToolButton* botao, const char* nome, const ItemDoMenu* itens, size_t quantos)
{
    // QToolButton::setMenu does not take ownership, so the button is made the menu's parent to
    // have it deleted along with it.
    auto* menu = new QMenu(botao);
    menu->setObjectName(QLatin1String(nome));
    for (size_t i = 0; i < quantos; ++i) {
        QAction* acao = menu->addAction(QString::fromUtf8(itens[i].legenda));
        acao->setObjectName(QLatin1String(itens[i].nome));
        exq::direitos::SetTag(acao, itens[i].direito);
    }
    botao->setMenu(menu);
    // With InstantPopup a press opens the menu at once, so these buttons need no click handler of
    // their own.
    botao->setPopupMode(QToolButton::InstantPopup);
    return menu;
}

QWidget* pagina(QTabWidget* paginas, const char* nome, const QString& legenda)
{
    auto* p = new QWidget(paginas);
    p->setObjectName(QLatin1String(nome));
    paginas->addTab(p, legenda);
    return p;
}

// What the screen offers its tabs' controllers.
class HostDaTela final : public exq::service_orders::HostOS {
public:
    // Holds a bare pointer to the screen, which owns this object through host_. Nothing is cached:
    // key, operation and row are read at each call, so a tab sees the values of that moment, even
    // when SetFields has just changed ChaveID.
    explicit HostDaTela(TfrmCadOS* tela) : tela_(tela) {}

    int idOS() const override { return tela_->ChaveID; }
    TOperacao Operacao() const override { return tela_->Op; }
    const TQueryLista& Linha() const override { return *tela_->QRY; }
    QDateTime Agora() const override { return DM->ADOConnection1.serverNow(); }

    std::optional<int> ConsultaRegistro(const QString& classe) override
    {
        const QPoint onde = posicao();
        return Local->ConsultaChave(classe, false, onde.x(), onde.y());
    }

    std::optional<int> ConsultaPessoa(exq::registries::ConsultaDePessoa consulta, bool juridica) override
    {
        // The query came by value, so filling in the screen's lookup mode and position leaves the
        // caller's own copy as it was.
        consulta.consulta = tela_->Consulta;
        consulta.posicao = posicao();
        return juridica ? exq::registries::ConsultaPessoaJuridica(consulta)
                        : exq::registries::ConsultaPessoaFisica(consulta);
    }

    void MostraPagina(QWidget* pagina) override
    {
        // Every page that holds it, from the outermost: showing the data tab or a page runs its
        // show handler, which may choose an inner page.
        QList<QPair<QTabWidget*, QWidget*>> caminho;
        // QTabWidget keeps its pages in an inner QStackedWidget, so a page is recognised by a
        // stack as parent and a tab widget as grandparent. For a page of a tab widget inside
        // tbsSolicitante, prepending gives first pgcDados with tbsSolicitante, then the inner
        // widget with the page.
        for (QWidget* w = pagina; w && w != tela_; w = w->parentWidget())
            if (auto* pilha = qobject_cast<QStackedWidget*>(w->parentWidget()))
                if (auto* abas = qobject_cast<QTabWidget*>(pilha->parentWidget()))
                    caminho.prepend({abas, w});
        for (const auto& [abas, w] : caminho)
            if (abas->currentWidget() != w)
                abas->setCurrentWidget(w);
    }

    void InsereHistoricoOS(const QString& descricao) override
    {
        // A failure is told to the user and ends here, so the caller goes on as if the entry had
        // been written. Where a missing entry must stop the work, GravaHistorico is the one to
        // call.
        try {
            exq::db::StoredProc historico(DM->ADOConnection1, QStringLiteral("SPIfunHistoricoOs2"));
            historico.setParam(QStringLiteral("@dsHistorico"), descricao)
                .setParam(QStringLiteral("@idOs"), tela_->ChaveID)
                .setParam(QStringLiteral("@idPessoa"), Local->idUsuario);
            historico.ExecProc();
        } catch (const std::exception& erro) {
            Local->MSG_OK(QStringLiteral("Aconteceu um erro ao tentar Gerar o Histórico na OS: \n\n") +
                              QString::fromUtf8(erro.what()),
                          true);
        }
    }

    void GravaHistorico(const QString& descricao) override
    {
        // Errors are left to the caller, unlike in InsereHistoricoOS, and a return of -1 is made
        // into one. AposGravar depends on this to stop when the history of a replaced certificate
        // is not written.
        exq::db::StoredProc historico(DM->ADOConnection1,
                                      QString::fromLatin1(exq::service_orders::kSPIfunHistoricoOs2));
        historico.setParam(QStringLiteral("@dsHistorico"), descricao)
            .setParam(QStringLiteral("@idOs"), tela_->ChaveID)
            .setParam(QStringLiteral("@idPessoa"), Local->idUsuario);
        historico.ExecProc();
        if (historico.Retorno() == -1)
            throw exq::db::DbError(QStringLiteral("O histórico da OS não foi gravado."));
    }

    QWidget* Tela() const override { return tela_; }

    bool AbreOrdemDoCursor() override
    {
        if (!tela_->QRY->Active() || tela_->QRY->IsEmpty())
            return false;
        // The order is loaded just when the cursor stands on another one than ChaveID; on the same
        // order the tabs keep what they show. True means that there is a row to work with.
        if (tela_->QRY->FieldByName(QStringLiteral("idOS")).toInt() != tela_->ChaveID)
            tela_->SetFields();
        return true;
    }

    void RefazBusca() override { tela_->RefazBusca(); }
    void RelerOrdem() override { tela_->RelerOrdem(); }
    void Cancela() override { tela_->AbandonaEdicao(); }

private:
    QPoint posicao() const { return exq::frames::PosicaoDaConsulta(tela_, 25, 25); }
    TfrmCadOS* tela_;
};

// The lists of registries the tabs fill on every order they show (kept for the session), as
// they read them for the state and operation given. Named together, those the session lacks go
// to the server in one round trip instead of one each (the screen's first opening reads them
// all); a list the screen reads otherwise is read alone, as before.
QList<exq::db::Connection::Statement> ListasDaTela(const exq::service_orders::TEstadoOS& estado, TOperacao op)
{
    using namespace exq::service_orders;
    // Two of these depend on the state: the order types on OSAssociado and the retirement types on
    // the one the order holds. That is why the list is built again in RetornaDados, once the
    // order's values are in Estado.
    return {CascataEndereco::LeituraDosEstados(),
            AbaOrdemServico::ListaDeTiposOS(op, estado.Ordem.OSAssociado),
            AbaOrdemServico::ListaDeIntermediadores(),
            ListaDeParentescos(),
            AbaRegistroObito::ListaDeTiposFalecido(),
            AbaRegistroObito::ListaDeCausasMorte(),
            {AbaRegistroObito::SqlMedicos(), {}},
            AbaRegistroObito::ListaDeCemiterios(),
            ListaDeReligioes(),
            ListaDeProfissoes(),
            ListaDeEstadosCivis(),
            AbaRegistroObito::ListaDeTiposAposentadoria(estado.Obito.idTipoAposentadoria)};
}

} // namespace

TfrmCadOS::TfrmCadOS(QWidget* parent) : TfrmCad_SPMestreDetalhe(parent), host_(std::make_unique<HostDaTela>(this))
{
    setWindowTitle(QStringLiteral("Cadastro de Ordens de Serviço"));
    exq::direitos::SetTag(this, 0);
    // The position of each entry is cast to LocalizaPor when searching, so entries must stay in
    // the order of that enum.
    for (const char* item : {"Nº da OS", "Nome do Solicitante", "Nome do Falecido", "Código do Contrato", "Data da OS",
                             "Filial de Destino"})
        cmbLocalizaPor->addItem(QString::fromUtf8(item));
    setProcedimentos(QStringLiteral("SPIfunOS"), QStringLiteral("SPUfunOS2"), QStringLiteral("SPDfunOS2"));

    tbsPrincipal->setObjectName(QStringLiteral("tbsPrincipal"));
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
    // Counts tbsPrincipal, tbsSolicitante and TbsRegistroDeObito, the pages that come before
    // "Cerimonial". A page inserted among them changes this number.
    QtdAbasFixas = 3;

    using namespace exq::service_orders;
    HostOS& host = *host_;
    // Comes before the tabs are created, so that a list one of them asks for while being built is
    // already in the session.
    exq::lists::LeJuntasDaSessao(DM->ADOConnection1, ListasDaTela(Estado, Op));
    Ordem = new AbaOrdemServico(tbsPrincipal, host, Estado);
    Solicitante = new AbaSolicitante(tbsSolicitante, host, Estado);
    Obito = new AbaRegistroObito(TbsRegistroDeObito, host, Estado);
    Cerimonial = new AbaCerimonial(ts1, host, Estado);
    Detalhamento = new AbaDetalhamento(tbsDetalhamento, host, Estado);
    Componentes = new AbaComponentes(tbsComponentes, host, Estado);
    Parcelas = new AbaParcelas(tbsParcelas, host, Estado);
    ItensAuxiliares = new AbaItensAuxiliares(tsItemAuxiliar, host, Estado);
    InforExtras = new AbaInforExtras(tbsInforExtra, host, Estado);
    HistoricoCobranca = new AbaHistoricoCobranca(tbsHistoricoCobranca, host, Estado);
    Servicos = new AbaServicos(tsServicosForaAtuacao, host, Estado);
    Documentos = new AbaDocumentos(tsDocumentos, host, Estado);
    SinistroAnexos = new AbaSinistroAnexos(tsSinistroAnexos, host, Estado);
    // One transfer of the order's files at a time, whichever tab started it.
    SinistroAnexos->AnexoEmProcesso = &Documentos->Arquivos->AnexoEmProcesso;
    TrasladoAereo = new AbaTrasladoAereo(tsTrasladoAereo, host, Estado);

    // Must come before Historico and Impressao, which receive the buttons and menus created here.
    MontaBarraDaOS();
    Historico =
        new HistoricoOS(this, host, Estado,
                        {.tbtHistorico = tbtHistorico,
                         .popOpcoes = mnuOpcoes,
                         .AlteraroStatusdaOS1 = mnuOpcoes->findChild<QAction*>(QStringLiteral("AlteraroStatusdaOS1")),
                         .PopSolicitacao = mnuSolicitacao,
                         .MenuSolicitca = MenuSolicitca,
                         .MenuAcompanha = MenuAcompanha});
    // The ticked components are passed as a function, so they are read when something is printed
    // and not now. The files come by address from Documentos, which therefore has to exist
    // already.
    Impressao = new ImprimirOS(this, host, Estado,
                               {.popImprimir = mnuImprimir,
                                .RegistraravisodeltimosDesejos1 =
                                    mnuOpcoes->findChild<QAction*>(QStringLiteral("RegistraravisodeltimosDesejos1")),
                                .ComponentesMarcados = [this] { return Componentes->ComponentesMarcados(); },
                                .ArquivosDaOS = &Documentos->ArquivosDaOS()});
    // This order is the one in which the tabs load, fill, validate and receive keys. Historico and
    // Impressao have no page but take part in the same steps.
    abas_ = {Ordem,          Solicitante,     Obito,       Cerimonial,        Detalhamento, Componentes,
             Parcelas,       ItensAuxiliares, InforExtras, HistoricoCobranca, Servicos,     Documentos,
             SinistroAnexos, TrasladoAereo,   Historico,   Impressao};
    // The connections come last because they need the tabs, the menus and Historico in place; the
    // pages added above also pass without running the show handlers.
    LigaBotoes();
    LigaEventos();
    // The screen fills its lists of registries again on every order it shows: each list's rows
    // are kept for the session (read again once the program writes the registry).
    for (exq::QueryCombo* lista : findChildren<exq::QueryCombo*>())
        lista->setDaSessao(true);
    EdtTextoLocaliza->installEventFilter(this);
    PGC->setCurrentWidget(tbsLista);
}

TfrmCadOS::~TfrmCadOS() = default;

void TfrmCadOS::MontaBarraDaOS()
{
    exq::direitos::SetTag(tbtInclui, kDireitoInclui);
    exq::direitos::SetTag(tbtAltera, kDireitoAltera);
    // The base form's delete button serves here for requesting a deletion. The member is still
    // tbtExclui, but a lookup by object name has to use tbtSolicitacao.
    tbtExclui->setObjectName(QStringLiteral("tbtSolicitacao"));
    tbtExclui->setText(QStringLiteral("S&olicitação"));
    tbtExclui->setToolTip(QStringLiteral("Solicita Exclusão do Cadastro Selecionado"));
    exq::direitos::SetTag(tbtExclui, kDireitoSolicitacao);
    mnuSolicitacao = new QMenu(tbtExclui);
    mnuSolicitacao->setObjectName(QStringLiteral("mnuSolicitacao"));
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
    tbtHistorico = botaoDaBarra(ToolBar1, "tbtHistorico", QStringLiteral("Histórico"));
    btnOrcamento = botaoDaBarra(ToolBar1, "btnOrcamento", QStringLiteral("Orçamento"), kDireitoOrcamento);
    // Created hidden; a QToolBar shows a widget through its action.
    for (QAction* acao : ToolBar1->actions())
        if (ToolBar1->widgetForAction(acao) == btnOrcamento)
            acao->setVisible(false);
    btnHistoricoFatura = botaoDaBarra(ToolBar1, "btnHistoricoFatura", QStringLiteral("Hist. Fatura"));
    MostraMembro(false);
}

void TfrmCadOS::MostraMembro(bool mostra)
{
    // Turned on when an inclusion starts; turned off by AbandonaEdicao and by a save whose fields
    // passed their checks.
    for (QAction* acao : ToolBar1->actions())
        if (ToolBar1->widgetForAction(acao) == tbtMembro)
            acao->setVisible(mostra);
}

void TfrmCadOS::LigaBotoes()
{
    connect(tbtMembro, &QToolButton::clicked, this, [this] { tbtMembroClick(); });
    // `activated` is emitted for a choice of the user and not for an index set by code, so the
    // typed search text is not cleared by the program itself.
    connect(cmbLocalizaPor, &QComboBox::activated, this, [this] { cmbLocalizaPorClick(); });
    // Pages are compared by widget and not by number, so the handlers do not depend on the order
    // of the tabs.
    connect(pgcDados, &QTabWidget::currentChanged, this, [this](int indice) {
        if (pgcDados->widget(indice) == tbsPrincipal)
            tbsPrincipalShow();
        else if (pgcDados->widget(indice) == TbsRegistroDeObito)
            TbsRegistroDeObitoShow();
        else if (pgcDados->widget(indice) == tbsComponentes)
            Componentes->tbsComponenteShow();
    });
    connect(btnOrcamento, &QToolButton::clicked, this, [this] { btnOrcamentoClick(); });
    connect(btnHistoricoFatura, &QToolButton::clicked, this, [this] { btnHistoricoFaturaClick(); });
}

void TfrmCadOS::LigaEventos()
{
    using namespace exq::service_orders;
    // Two tabs listen to a change of type. Qt calls slots in the order they were connected, so
    // Componentes reacts before Servicos.
    connect(Ordem, &AbaOrdemServico::TipoOSMudou, Componentes, &AbaComponentes::AoMudarTipoOS);
    connect(Ordem, &AbaOrdemServico::TipoOSMudou, Servicos, &AbaServicos::AoMudarTipoOS);
    connect(Ordem, &AbaOrdemServico::ObservacoesConcluidas, Obito, &AbaRegistroObito::FocaFalecido);
    connect(Solicitante, &AbaSolicitante::SolicitanteEscolhido, Parcelas,
            &AbaParcelas::VerificaFaturasAbertasSolicitante);
    connect(mnuImprimir->findChild<QAction*>(QStringLiteral("BoletoBancario1")), &QAction::triggered, Parcelas,
            &AbaParcelas::BoletoBancario1Click);
    connect(mnuImprimir->findChild<QAction*>(QStringLiteral("Recibo1")), &QAction::triggered, Parcelas,
            &AbaParcelas::Recibo1Click);
    connect(Obito, &AbaRegistroObito::ContratoExigido, Ordem, &AbaOrdemServico::FocaContrato);
    // The deceased of a plan member's order comes from the contract, which decides its type.
    connect(Obito, &AbaRegistroObito::FalecidoDoContratoPedido, Ordem->Contrato, &ContratoOS::EscolheFalecido);
    connect(Ordem->Contrato, &ContratoOS::FalecidoDoContrato, Obito, &AbaRegistroObito::DefineFalecidoDoContrato);
    connect(Ordem->Contrato, &ContratoOS::FalecidoRecusado, Obito, &AbaRegistroObito::RecusaFalecido);
    connect(Ordem->Contrato, &ContratoOS::FalecidoConfirmado, Obito, &AbaRegistroObito::ConfirmaFalecido);
    connect(Obito, &AbaRegistroObito::CausaMorteMudou, Ordem->Contrato, &ContratoOS::cmbCausaMorteChange);
    connect(Obito, &AbaRegistroObito::ReligioesMudaram, Cerimonial, &AbaCerimonial::MontaReligioes);
    connect(Historico, &HistoricoOS::StatusAlterado, Ordem, &AbaOrdemServico::MostraStatus);
    // The applicant's dialogs: one opened from "Opções", one from the collection tab's button.
    connect(mnuOpcoes->findChild<QAction*>(QStringLiteral("AlterarSolicitantedaOS1")), &QAction::triggered, Solicitante,
            &AbaSolicitante::AlterarSolicitantedaOS1Click);
    // The death certificate replaced or removed from "Opções".
    connect(mnuOpcoes->findChild<QAction*>(QStringLiteral("AlterarCertidodebito1")), &QAction::triggered, Documentos,
            &AbaDocumentos::AlterarCertidodebito1Click);
    connect(mnuOpcoes->findChild<QAction*>(QStringLiteral("ExcluirCertidodebito1")), &QAction::triggered, Documentos,
            &AbaDocumentos::ExcluirCertidodebito1Click);
    // Keeps the state and the field of the first tab on the same name after the documents tab
    // changes the certificate; the save reads both.
    connect(Documentos, &AbaDocumentos::CertidaoAlterada, this, [this](const QString& nmArquivo) {
        Estado.Ordem.nmArquivoCertidao = nmArquivo;
        Ordem->MostraArquivoCertidao(nmArquivo);
    });
    // The death certificate chosen on the first tab; the save stores it.
    connect(Ordem, &AbaOrdemServico::CertidaoPedida, this, [this] { btnArquivoClick(); });
    // The collection tab's button opens the applicant tab's dialog, so it is given the same right
    // as that tab.
    HistoricoCobranca->DireitoDosDadosDoSolicitante(AbaSolicitante::kDireitoDadosSolicitante);
    connect(HistoricoCobranca, &AbaHistoricoCobranca::DadosDoSolicitantePedidos, Solicitante,
            &AbaSolicitante::btnDadosSolicitanteClick);
}

void TfrmCadOS::Habilita()
{
    for (exq::service_orders::AbaOS* aba : abas_)
        aba->Habilita(Op);
    // Comes after the tabs have set their controls; before them, a tab could enable again what
    // this disables.
    exq::service_orders::DesabilitaItensPendentes(this);
    // The budget screen belongs to the sales: until they register it the button stays off.
    if (!ScreenRegistry::contains(QStringLiteral("TfrmCadOrcamento")))
        btnOrcamento->setEnabled(false);
}

void TfrmCadOS::InsereHistoricoOS(const QString& Descricao)
{
    host_->InsereHistoricoOS(Descricao);
}

void TfrmCadOS::LimpaChaves()
{
    // The observations are rebuilt for order 0 along with the cleared state, so those of the
    // previous order do not stay on screen.
    Estado.LimpaChaves();
    Ordem->MontaObservacoes(0);
}

// --- creation, show, close and keys ---

void TfrmCadOS::FormShow()
{
    Estado.Ordem.AlteraTipoOs = Local->TemDireito(kDireitoAlteraTipoOS);
    // Clears the previous state before the base form shows itself, so that whatever it opens
    // starts from empty keys.
    LimpaChaves();
    TfrmCad_SPMestreDetalhe::FormShow();
    // Outside lookup mode the screen opens at the top left of the main window's client area.
    if (!Secundaria) {
        if (QMdiSubWindow* moldura = mdiSubWindow())
            moldura->move(0, 0);
        else if (Local->AreaMDI)
            move(Local->AreaMDI->mapToGlobal(QPoint(0, 0)));
    }
    // Uses ChaveID as the base form's show left it; LimpaChaves had set the observations to those
    // of order 0.
    Ordem->MontaObservacoes(ChaveID);
    Ordem->MostraJustificativa(false);
    // The first page is already current: its show handler runs here.
    if (pgcDados->currentWidget() == tbsPrincipal)
        tbsPrincipalShow();
    Habilita();
}

bool TfrmCadOS::FormCloseQuery()
{
    // Closing (Esc, the window's button) drops an order's unsaved changes: that is what is asked.
    if (TemAlteracoes())
        return exq::frames::ConfirmaDescarteDasAlteracoes();
    // A screen opened by another to pick an order closes without asking.
    return Secundaria || Local->MSG_SIM_NAO(QStringLiteral("Deseja fechar a tela do Cadastro de OS?")) == mrYes;
}

void TfrmCadOS::FormClose(TCloseAction& action)
{
    // A refused question becomes caNone, which keeps the window open.
    if (!FormCloseQuery())
        action = TCloseAction::caNone;
}

bool TfrmCadOS::FormKeyDown(QKeyEvent* event)
{
    // The first tab that takes the key ends the search; the base form gets what none of them
    // wanted.
    for (exq::service_orders::AbaOS* aba : abas_)
        if (aba->Tecla(event))
            return true;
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
        // Shortcuts with Ctrl, keys without text and control characters such as Backspace go
        // through, so editing still works. In these two searches "7" is accepted, "a" is swallowed
        // and Ctrl+V passes.
        const bool controle = tecla->modifiers() & Qt::ControlModifier;
        if (!controle && !texto.isEmpty() && texto.at(0).isPrint() && !texto.at(0).isDigit())
            return true;
    }
    return TfrmCad_SPMestreDetalhe::eventFilter(objeto, evento);
}

// --- the list ---

void TfrmCadOS::MontaQry(bool PreencherCampos)
{
    exq::service_orders::CriteriosListaOS c;
    c.engine = DM->ADOConnection1.engine();
    // A search is read in two steps: its first page (and one row more, to know whether any
    // follows) at once, then the rows after the page's last one, up to the cap in all.
    const bool busca = Op == TOperacao::l && !PreencherCampos;
    // The extra row is the test for more: a result that fits the page cannot fill PrimeiraPagina +
    // 1 rows.
    c.limite = busca ? TQueryLista::PrimeiraPagina + 1 : 25;
    // An edit, or a request to fill the fields, asks for one order by its key. The search criteria
    // apply in state l alone; in another state neither is set and the cap of 25 is what bounds the
    // list.
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        c.idOS = ChaveID;
    } else if (Op == TOperacao::l) {
        c.buscando = true;
        c.localizaPor = static_cast<LocalizaPor>(cmbLocalizaPor->currentIndex());
        c.texto = EdtTextoLocaliza->text();
        if (c.localizaPor == LocalizaPor::NomeSolicitante || c.localizaPor == LocalizaPor::NomeFalecido)
            c.nomeComum = exq::service_orders::NomeComum(DM->ADOConnection1, c.texto);
    }
    exq::service_orders::ListaOSMontada m = exq::service_orders::MontaListaOS(c);
    QRY->Clear();
    if (!m.recusa.isEmpty() || (c.idOS <= 0 && (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos))) {
        // Nothing to list: no query of the orders runs.
        QRY->Add(QStringLiteral("SELECT 0 AS idOS WHERE 1 = 0"));
        QRY->Limitar(1);
        return;
    }
    // A search by a name's or a branch's beginning reads its page's keys first, then their columns.
    const bool chavesPrimeiro = busca && !m.chaves.isEmpty();
    if (chavesPrimeiro)
        QRY->Add(m.chaves);
    else
        for (const QString& linha : m.linhas)
            QRY->Add(linha);
    // The parameters must come from the same half as the text chosen above, since the key query
    // and the full query have different ones.
    for (const auto& [nome, valor] : (chavesPrimeiro ? m.paramsDasChaves : m.params).items())
        QRY->Bind(nome, valor);
    QRY->Planeja(m.plano);
    QRY->Limitar(busca ? 0 : c.limite);
    // The page's keys are read under that same cap and joined one to one with their columns.
    QRY->LimitadaPelaConsulta();
    if (busca)
        QRY->PaginaComRestante([c](const QSqlRecord& ultima) mutable {
            // The lambda works on its own copy of the criteria, so text typed after the search
            // does not change what the remaining rows are. They continue from the last row read:
            // its idOS marks the place, and aposSemData tells that it has no dtOS. First page and
            // remainder add up to LimiteMaximo.
            c.limite = TQueryLista::LimiteMaximo - TQueryLista::PrimeiraPagina;
            c.aposIdOS = ultima.value(QStringLiteral("idOS")).toLongLong();
            c.aposSemData = ultima.value(QStringLiteral("dtOS")).isNull();
            const exq::service_orders::ListaOSMontada restante = exq::service_orders::MontaListaOS(c);
            return std::pair{restante.sql(), restante.params};
        });
    // The builder sizes the key query by its own constant and the list cuts by its own; if they
    // differed, the first page would not match the keys read.
    static_assert(exq::service_orders::kChavesDaPagina == TQueryLista::PrimeiraPagina);
    if (chavesPrimeiro)
        QRY->ChavesPrimeiro([engine = c.engine](const QList<qlonglong>& chaves) {
            // Receives the page's keys once they are read and builds the statement for their
            // columns. The engine is captured by value because the criteria are local to MontaQry
            // and gone by then.
            exq::service_orders::ColunasDasOS colunas = exq::service_orders::ColunasDasChaves(engine, chaves);
            return std::pair{std::move(colunas.sql), std::move(colunas.params)};
        });
    Local->SalvaTextoSQL(m.sql(), QStringLiteral("OS - MontaQry.sql"), QString(), m.params);
}

void TfrmCadOS::SetVisible()
{
    // The empty query MontaQry uses when there is nothing to list has the idOS column alone, so
    // there are no columns to set up for it.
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

void TfrmCadOS::RefazBusca()
{
    // The search below may move the list and the key, so the order to come back to is noted first.
    const int aberta = ChaveID;
    // Without a search text the list is simply reopened, since the search button would refuse an
    // empty field. With one, the button's whole path runs again, the count included.
    if (EdtTextoLocaliza->text().isEmpty())
        ReabreLista(false);
    else
        BtnLocalizaClick();
    // The order may be among the rows after the first page.
    QRY->LerRestante();
    // setRecNo moves the list's cursor so that FieldByName reads that row; on a match the cursor
    // is already where the grid selection goes.
    for (int linha = 0; linha < QRY->rowCount(); ++linha) {
        QRY->setRecNo(linha);
        if (QRY->FieldByName(QStringLiteral("idOS")).toInt() == aberta) {
            dbg->setCurrentIndex(QRY->index(linha, 0));
            return;
        }
    }
    // The order no longer fits the search, for instance after a change to the name searched for:
    // the cursor, left on the last row by the loop, goes back to the first.
    if (!QRY->IsEmpty()) {
        QRY->setRecNo(0);
        dbg->setCurrentIndex(QRY->index(0, 0));
    }
}

void TfrmCadOS::RelerOrdem()
{
    if (ChaveID <= 0)
        return;
    // Reopens the list for the order in ChaveID instead of the search, then loads the tabs from
    // that fresh row.
    ReabreLista(true);
    SetVisible();
    SetFields();
}

void TfrmCadOS::btnHistoricoFaturaClick()
{
    QStringList idFaturas;
    for (const exq::service_orders::TParcelaOS& parcela : Parcelas->ParcelasMarcadas())
        idFaturas << QString::number(parcela.idFatura);
    if (idFaturas.isEmpty()) {
        Local->MSG_OK(QStringLiteral("ERRO: Selecione a fatura que será consultada."), true);
        return;
    }
    TfrmHistoricoFaturaAdm historico(this);
    // Invoices 12 and 15 become "12, 15", one text for the history dialog.
    historico.idFaturas = idFaturas.join(QStringLiteral(", "));
    historico.lblCodigo->setText(QStringLiteral("OS: ") + Ordem->NumeroOS());
    historico.move(mapToGlobal(QPoint(15, 15)));
    historico.exec();
}

void TfrmCadOS::btnOrcamentoClick()
{
    if (!ScreenRegistry::contains(QStringLiteral("TfrmCadOrcamento")))
        return;
    TfrmSimples* frm = nullptr;
    Local->CriaForm(QStringLiteral("TfrmCadOrcamento"), frm, false);
}

void TfrmCadOS::cmbLocalizaPorClick()
{
    // The old text is dropped because a name or number would not fit the date mask, nor a date the
    // other searches. An empty mask removes the previous one.
    EdtTextoLocaliza->clear();
    EdtTextoLocaliza->setInputMask(cmbLocalizaPor->currentIndex() == static_cast<int>(LocalizaPor::DataOS)
                                       ? QStringLiteral("99/99/9999;_")
                                       : QString());
}

void TfrmCadOS::BtnLocalizaClick()
{
    Detalhamento->Habilita(Op);
    // Shared by the date check and the builder's refusal: the message first, then the focus back
    // on the search field so that the user can correct it.
    const auto recusa = [this](const QString& mensagem) {
        Local->MSG_OK(mensagem, false);
        EdtTextoLocaliza->setFocus();
        EdtTextoLocaliza->setCursorPosition(1);
    };
    const auto por = static_cast<LocalizaPor>(cmbLocalizaPor->currentIndex());
    // The date is checked before the test for an empty field: with the mask on, QLineEdit returns
    // the separators even when nothing was typed, so the text is not empty.
    if (por == LocalizaPor::DataOS && !exq::service_orders::DataDigitada(EdtTextoLocaliza->text()).isValid()) {
        recusa(QString::fromUtf8(exq::service_orders::kInformeData));
        return;
    }
    if (!exq::frames::BuscaInformada(EdtTextoLocaliza))
        return;
    exq::service_orders::CriteriosListaOS c;
    c.engine = DM->ADOConnection1.engine();
    c.buscando = true;
    c.localizaPor = por;
    c.texto = EdtTextoLocaliza->text();
    // This copy of the criteria serves the refusal and the count. The rows come from MontaQry,
    // which builds its own with the limit of a page.
    c.limite = TQueryLista::LimiteMaximo;
    const exq::service_orders::ListaOSMontada m = exq::service_orders::MontaListaOS(c);
    if (!m.recusa.isEmpty()) {
        recusa(m.recusa);
        return;
    }
    // MontaQry takes the search criteria when Op is l, so the list has to be reopened in that
    // state.
    exq::frames::BuscaEmEstadoL([this](TOperacao op) { Op = op; }, [this] { ReabreLista(false); });
    // The list holds the newest; the count tells the whole result. When rows may follow the first
    // page it is counted off the window's thread, and the number follows the page.
    if (QRY->RestantePendente() || QRY->rowCount() >= c.limite) {
        exq::frames::MostraQuantidade(lblQtdResultado, m.contagem, m.paramsContagem,
                                      [this](int total) { qtdUltimaBusca_ = total; });
    } else {
        // With no rows pending and fewer than the cap, the rows in hand are the whole result and
        // no count query is needed.
        qtdUltimaBusca_ = QRY->rowCount();
        exq::frames::MostraQuantidade(lblQtdResultado, qtdUltimaBusca_);
    }
    SetVisible();
}

// --- toolbar ---

void TfrmCadOS::tbtIncluiClick()
{
    // The tabs are about to be emptied for a new order. Forgetting the loaded one stops a later
    // edit of it from taking the screen as already filled.
    ordemLida_ = 0;
    LimpaChaves();
    MostraMembro(true);
    tbtMembro->show();
    TfrmCad_SPMestreDetalhe::tbtIncluiClick();
    // The base form did not start the inclusion, so the tabs are not prepared; just the controls
    // are brought back in line with Op.
    if (NaoInclui) {
        Habilita();
        return;
    }
    for (exq::service_orders::AbaOS* aba : abas_)
        aba->PreparaInclusao();
    tbtImprimir->setEnabled(false);
    tbtOpcoes->setEnabled(false);
    Habilita();
    // Taken last, after the tabs have put in their starting values, so that those do not count as
    // changes made by the user.
    camposAoEditar_ = RetratoDosCampos();
}

void TfrmCadOS::tbtAlteraClick()
{
    if (QRY->IsEmpty())
        return;
    // The order kept on screen keeps its services as read with it (the detail tab reads them
    // again when shown); another order's are read for the edit.
    if (!OrdemComoLida(QRY->FieldByName(QStringLiteral("idOS")).toInt()))
        Detalhamento->MontaServicosPrestados();
    // The list's current row is the order edited, whichever order the data tab showed before.
    const int status = QRY->FieldByName(QStringLiteral("idStatusOS")).toInt();
    if (status == exq::service_orders::kOSExecutada || status == exq::service_orders::kOSConcluida) {
        Local->MSG_OK(QStringLiteral("Não é possível alterar uma OS quando esta estiver com o status definido como "
                                     "'EXECUTADA' ou 'CONCLUÍDA'."),
                      false);
        return;
    }
    // The status was checked first because this call is what puts the screen in edit mode; an
    // order refused above stays as it was.
    TfrmCad_SPMestreDetalhe::tbtAlteraClick();
    if (!NaoAltera) {
        tbtImprimir->setEnabled(false);
        tbtOpcoes->setEnabled(false);
    }
    Habilita();
    // As in the inclusion, the picture is taken once the fields hold the stored order, so
    // TemAlteracoes compares against that.
    camposAoEditar_ = RetratoDosCampos();
}

QStringList TfrmCadOS::RetratoDosCampos() const
{
    QStringList campos;
    for (const QWidget* aba : {tbsPrincipal, tbsSolicitante, TbsRegistroDeObito}) {
        // Takes in widgets at every depth, in the order Qt lists them. The comparison is by
        // position, so a field created or removed during the edit would count as a change.
        for (const QWidget* w : aba->findChildren<QWidget*>()) {
            QString valor;
            if (const auto* linha = qobject_cast<const QLineEdit*>(w))
                valor = linha->text();
            else if (const auto* texto = qobject_cast<const QPlainTextEdit*>(w))
                valor = texto->toPlainText();
            else if (const auto* lista = qobject_cast<const QComboBox*>(w))
                valor = QString::number(lista->currentIndex()) + QLatin1Char(':') + lista->currentText();
            else if (const auto* marca = qobject_cast<const QAbstractButton*>(w); marca && marca->isCheckable())
                valor = marca->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
            else
                continue;
            // The name goes with the value. A combo gives index and text, as in "estado=2:Casado",
            // so typing in an editable one counts even when its index does not move. Labels and
            // plain buttons are left out.
            campos << w->objectName() + QLatin1Char('=') + valor;
        }
    }
    return campos;
}

bool TfrmCadOS::TemAlteracoes() const
{
    // Outside an inclusion or edit the picture is an old one, so it is not compared.
    const bool editando = Op == TOperacao::i || Op == TOperacao::u;
    return editando && RetratoDosCampos() != camposAoEditar_;
}

void TfrmCadOS::tbtCancelaClick()
{
    // The question comes just when something was changed. The tabs' Cancela goes straight to
    // AbandonaEdicao and does not ask.
    if (TemAlteracoes() && !exq::frames::PodeDescartarEdicao(Op))
        return;
    AbandonaEdicao();
}

void TfrmCadOS::AbandonaEdicao()
{
    // The base form ends the edit first, because Habilita below enables the tabs according to Op.
    TfrmCad_SPMestreDetalhe::tbtCancelaClick();
    tbtImprimir->setEnabled(true);
    tbtOpcoes->setEnabled(true);
    PGC->setCurrentWidget(tbsLista);
    MostraMembro(false);
    Habilita();
}

void TfrmCadOS::tbtGravaClick()
{
    if (!ValidaCampos())
        return;
    MostraMembro(false);
    // Kept apart because Op no longer tells an inclusion from an edit when AposGravar and
    // AposConfirmarGravacao need to know.
    inserindo_ = Op == TOperacao::i;
    if (!VerificaPessoasRepetidas())
        return;
    // The file goes up before the database is written, so a failed upload stops the save with
    // nothing stored. If the save fails afterwards, AposConfirmarGravacao takes the file away
    // again.
    if (!EnviaCertidao())
        return;
    // An executed or concluded order is turned away by tbtAlteraClick, so what is saved here
    // stands as open.
    Estado.Ordem.idStatusOS = exq::service_orders::kOSAberta;
    TfrmCad_SPMestreDetalhe::tbtGravaClick();
}

bool TfrmCadOS::ValidaCampos()
{
    exq::service_orders::RetratoOS retrato;
    // The tabs add their values to one picture, and the checks run on that picture. A new field is
    // checked once its tab puts it there, and the user is told of one failure at a time.
    for (const exq::service_orders::AbaOS* aba : abas_)
        aba->Retrata(retrato);
    retrato.limites = exq::service_orders::LeDiasLimiteFalecimento();
    const auto falha = exq::service_orders::PrimeiraFalha(retrato);
    if (!falha)
        return true;
    MostraFalha(*falha);
    return false;
}

void TfrmCadOS::MostraFalha(const exq::service_orders::FalhaOS& falha)
{
    const exq::service_orders::ChecagemOS& c = *falha.checagem;
    Local->MSG_OK(falha.mensagem, c.erro);
    QWidget* aba = pgcDados->findChild<QWidget*>(QLatin1String(c.aba));
    // A check whose tab is not found still gives its message; there is just no field to go to.
    if (!aba)
        return;
    // Names are looked up within the check's own tab, so the same name on another tab does not
    // interfere. A check may leave page, label or field out as null.
    const auto controle = [aba](const char* nome) {
        return nome ? aba->findChild<QWidget*>(QLatin1String(nome)) : nullptr;
    };
    QWidget* pagina = controle(c.pagina);
    // The page is shown before the label and field are handled, since a field on a hidden page
    // would not visibly take the focus.
    host_->MostraPagina(pagina ? pagina : aba);
    if (QWidget* rotulo = controle(c.rotulo))
        exq::service_orders::controles::PintaRotulo(rotulo, Qt::red);
    if (QWidget* campo = controle(c.campo)) {
        // A disabled widget does not accept the focus, so a field the screen had locked is opened
        // first and given the background of an editable one.
        if (c.habilitaCampo) {
            campo->setEnabled(true);
            exq::service_orders::PintaFundo(campo, exq::service_orders::CorDeFundo::Janela);
        }
        campo->setFocus();
    }
}

bool TfrmCadOS::VerificaPessoasRepetidas()
{
    // Compares applicant, deceased, guarantor and the applicant's mother by key. What comes back
    // is the message itself; no value means that nobody is repeated.
    const auto repetida =
        exq::service_orders::PessoaRepetida(Estado.Solicitante.idSolicitante, Estado.Obito.idPessoaFalecida,
                                            Estado.Ordem.idAvalista, Estado.Solicitante.idMaeSolicitante);
    if (!repetida)
        return true;
    Local->MSG_OK(*repetida, false);
    return false;
}

bool TfrmCadOS::ContratoComSeguro(int idServico)
{
    return exq::service_orders::ContratoComSeguro(idServico, Estado.Ordem.cdContrato);
}

void TfrmCadOS::LimpaDestaques()
{
    Ordem->LimpaDestaques();
    Solicitante->LimpaDestaques();
    Obito->LimpaDestaques();
}

void TfrmCadOS::PreencheParametrosDaTela(exq::db::StoredProc& p, bool inclusao)
{
    // The insert and update procedures are used again from one save to the next, so parameters of
    // the previous order are removed first.
    p.clearParams();
    if (inclusao) {
        // A new order goes with number 0; its real number comes back in the row read after the
        // insert.
        p.setParam(QStringLiteral("@cdOS"), 0)
            .setParam(QStringLiteral("@nmLogin"), Local->nmLogin)
            .setParam(QStringLiteral("@idFilialCadastro"), Local->idFilialUsuario)
            .setParam(QStringLiteral("@idUsuarioCadastro"), Local->idUsuario);
        // The contract question is passed as a function and not as a value, so it is not run here:
        // FlagSinistro can leave it out when the other data settle the answer.
        const bool sinistro = exq::service_orders::FlagSinistro(
            Ordem->DeAssociado(), Estado.Obito.flOSDeMembro, Obito->SeguradoFalecido(),
            Estado.Obito.idParentescoFalecido, exq::service_orders::ParentescosSinistro(),
            [this] { return ContratoComSeguro(0); });
        p.setParam(QStringLiteral("@flOSSinistro"), sinistro);
    } else {
        // The order keeps its number: the update is given its key in both.
        p.setParam(QStringLiteral("@idOS"), ChaveID)
            .setParam(QStringLiteral("@cdOS"), ChaveID)
            .setParam(QStringLiteral("@nmUsuarioConectado"), Local->nmLogin);
    }
    p.setParam(QStringLiteral("@idUsuarioDesconto"), Local->idUsuario)
        .setParam(QStringLiteral("@idUsuarioConectado"), Local->idUsuario)
        .setParam(QStringLiteral("@dsOBS"), QString())
        .setParam(QStringLiteral("@flCortejoCarretinha"), false)
        .setParam(QStringLiteral("@flCortejoViatura"), false);
    // An invalid QVariant stands for NULL, so these columns are sent without a value, which
    // differs from sending 0.
    for (const char* nulo :
         {"@qtKmTraslado", "@idFilialTraslado", "@idFilialCortejo", "@qtKmCortejo", "@idFilialTanatopraxia"})
        p.setParam(QLatin1String(nulo), QVariant());
    // Each tab adds the parameters of its own fields, told whether the call is an insert or an
    // update since the two procedures differ.
    for (const exq::service_orders::AbaOS* aba : abas_)
        aba->PreencheParametros(p, inclusao);
}

void TfrmCadOS::SetInsert()
{
    PreencheParametrosDaTela(*SPI, true);
}

void TfrmCadOS::SetUpdate()
{
    PreencheParametrosDaTela(*SPU, false);
}

void TfrmCadOS::SetKey()
{
    // Has to come before the certificate is stored, because the file's row is tied to this key.
    ChaveID = SPI->output(QStringLiteral("@idOS")).toInt();
    // The new order's certificate, in the insert's transaction.
    if (!certidaoEnviada_.isEmpty())
        exq::service_orders::GravaArquivoOS(ChaveID, certidaoEnviada_, arquivoCertidao_);
}

void TfrmCadOS::AposGravar()
{
    TfrmCad_SPMestreDetalhe::AposGravar();
    // On an inclusion SetKey has already stored the certificate, and without an upload there is
    // nothing to replace.
    if (inserindo_ || certidaoEnviada_.isEmpty())
        return;
    // The old row goes before the new one is written. With a.pdf stored and b.pdf sent, the row of
    // a.pdf is removed and that of b.pdf added, while the file a.pdf stays until the save is
    // confirmed; a save undone midway still finds it.
    const auto antiga = exq::supervision::CertidaoDaOS(ChaveID);
    if (antiga)
        exq::service_orders::ExcluiLinhaDaCertidao(ChaveID, antiga->idArquivoOS);
    exq::service_orders::GravaArquivoOS(ChaveID, certidaoEnviada_, arquivoCertidao_);
    GravaHistorico(QStringLiteral("ALTERADO CERTIDÃO DE ÓBITO"));
    if (antiga)
        certidaoSubstituida_ = antiga->nmArquivo;
}

void TfrmCadOS::GravaHistorico(const QString& descricao)
{
    host_->GravaHistorico(descricao);
}

bool TfrmCadOS::EnviaCertidao()
{
    // Names from an earlier save are dropped first, so that AposGravar and AposConfirmarGravacao
    // do not act on them again. True means that the save may go on, with or without an upload.
    certidaoEnviada_.clear();
    certidaoSubstituida_.clear();
    const QString nome = Ordem->ArquivoCertidao().trimmed();
    // A name without a local path is the stored certificate merely being shown, so there is no
    // file to send.
    if (nome.isEmpty() || arquivoCertidao_.isEmpty())
        return true;
    // An edit that keeps the stored file uploads nothing.
    if (Op == TOperacao::u && nome == Estado.Ordem.nmArquivoCertidaoAnterior.trimmed())
        return true;
    const QString erro = exq::service_orders::ArmazemDaCertidao::Envia(arquivoCertidao_, nome);
    if (!erro.isEmpty()) {
        Local->MSG_OK(QStringLiteral("ERRO: ") + erro, true);
        return false;
    }
    // Set after the upload has worked: a filled name tells the later steps that a file is in the
    // store and needs either its row or its removal.
    certidaoEnviada_ = nome;
    return true;
}

void TfrmCadOS::btnArquivoClick()
{
    try {
        const QString arquivo = exq::DialogService::current().pickOpenFile(
            QStringLiteral("Selecione o Arquivo"), QString(), QStringLiteral("Todos os arquivos (*)"));
        if (arquivo.isEmpty())
            return;
        const QString nome = exq::supervision::NomeDaCertidao(DM->ADOConnection1.serverNow(), arquivo);
        // The name needs the server's time and may fail to come, so the state changes after it is
        // known; on an error the earlier choice stays. Nothing is uploaded yet.
        arquivoCertidao_ = arquivo;
        Estado.Ordem.nmArquivoCertidao = nome;
        Ordem->MostraArquivoCertidao(nome);
    } catch (const std::exception& erro) {
        Local->MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(erro.what()), true);
        update();
    }
}

void TfrmCadOS::AposConfirmarGravacao(bool gravou)
{
    // A save that failed stops here: with an error or a refusal the edit stays open with what
    // was typed, and the object it uploaded goes again.
    if (!gravou || Op == TOperacao::i || Op == TOperacao::u) {
        // An empty name means that this save uploaded nothing, so there is nothing to take back.
        if (!certidaoEnviada_.isEmpty()) {
            const QString erro = exq::service_orders::ArmazemDaCertidao::Remove(certidaoEnviada_);
            if (!erro.isEmpty())
                Local->MSG_OK(QStringLiteral("ERRO: ") + erro, true);
        }
        certidaoEnviada_.clear();
        certidaoSubstituida_.clear();
        return;
    }
    // The certificate an edit replaced leaves the bucket now that its row is gone.
    if (!certidaoSubstituida_.isEmpty()) {
        const QString erro = exq::service_orders::ArmazemDaCertidao::Remove(certidaoSubstituida_);
        if (!erro.isEmpty())
            Local->MSG_OK(QStringLiteral("ERRO: ") + erro, true);
    }
    certidaoEnviada_.clear();
    certidaoSubstituida_.clear();
    LimpaDestaques();
    if (Solicitante->DeSeguradora())
        Local->MSG_OK(QStringLiteral("O.S de SEGURADORA."), false);
    Ordem->MostraFiliais(true);
    tbtImprimir->setEnabled(true);
    tbtOpcoes->setEnabled(true);
    pgcDados->setCurrentWidget(TbsRegistroDeObito);
    // The contract's payment status, the deceased's loans, the other orders with open invoices.
    // On PostgreSQL their reads go together, read ahead while the warnings show (SQLite has no
    // round trip to save, and a read left unread there would hold its read lock meanwhile).
    {
        const QString documento = Solicitante->DocumentoDoSolicitante();
        // The object has to live until the three checks below are done, as they take their results
        // from it; hence the block around them. On another engine it stays empty and each check
        // reads for itself.
        std::optional<exq::db::ReadsAhead> avisos;
        if (DM->ADOConnection1.engine() == exq::db::Engine::Postgres)
            avisos.emplace(DM->ADOConnection1, Ordem->Contrato->LeiturasAposGravar(documento));
        Ordem->Contrato->VerificaContrato();
        Ordem->Contrato->VerificaLocacaoFalecido();
        Ordem->Contrato->VerificaOSAbertas(documento);
    }
    AplicaAbasDoTipo();
    // Runs after the tabs of the type were applied, because it may change the claim attachments
    // tab according to the contract.
    VerificarSinistro();
    // The screen shows what the save wrote, so the order is not read again: an edit stands as it
    // is; a new order takes what the save gave it from its list row, which the save read again.
    acabouDeGravar_ = true;
    ordemLida_ = ChaveID;
    // Taken after the save's own writes, so that they do not make the order look changed. The base
    // form's call below can then reach SetFields and find the order as loaded.
    marcaDaLeitura_ = MarcaDaOrdem();
    // Lowers the flag even when an exception leaves the method; left raised, a later visit to the
    // order could skip its load.
    const auto fim = qScopeGuard([this] { acabouDeGravar_ = false; });
    TfrmCad_SPMestreDetalhe::AposConfirmarGravacao(gravou);
    if (inserindo_) {
        exq::service_orders::VerificaDPVAT(ChaveID, this);
        Solicitante->RegistraEmpresaParceira();
    }
    Habilita();
}

void TfrmCadOS::VerificarSinistro()
{
    if (!Ordem->DeAssociado() || !Estado.Obito.seguradoFalecido || !Obito->PaginaDoFalecido())
        return;
    // The history entry is the mark that the message was read, so it appears once per order. The
    // text searched for here must stay equal to the one written at the end of this method.
    const int lidas = DM->ADOConnection1
                          .scalar(QStringLiteral("SELECT COUNT(*) FROM funHistoricoOS WHERE idOs = :id "
                                                 "AND dsHistorico = 'MENSAGEM SINISTRO LIDA'"),
                                  {{QStringLiteral(":id"), ChaveID}})
                          .toInt();
    if (lidas > 0)
        return;
    abaSinistro_ = ContratoComSeguro(0);
    // The tab follows the contract's answer at once, and abaSinistro_ keeps it for the next call
    // of AplicaAbasDoTipo.
    pgcDados->setTabVisible(pgcDados->indexOf(tsSinistroAnexos), abaSinistro_);
    if (!abaSinistro_)
        return;
    TfrmMensagemSinistro aviso;
    exq::service_orders::controles::CentraNaTela(&aviso, this);
    aviso.exec();
    InsereHistoricoOS(QStringLiteral("MENSAGEM SINISTRO LIDA"));
}

void TfrmCadOS::tbtMembroClick()
{
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja mudar para OS de Membro?")) != mrYes)
        return;
    Obito->MudaParaMembro();
}

// --- the data tab ---

void TfrmCadOS::tbsDadosShow()
{
    TfrmCad_SPMestreDetalhe::tbsDadosShow();
    Habilita();
}

void TfrmCadOS::tbsPrincipalShow()
{
    Componentes->AplicaDireitoDeComissionar();
}

void TfrmCadOS::TbsRegistroDeObitoShow()
{
    Obito->AoMostrar();
}

void TfrmCadOS::Foco()
{
    Ordem->Foco();
}

void TfrmCadOS::AplicaAbas(bool edicao)
{
    // The base form sets the tabs for edit or rest first; the order's type then corrects them, and
    // just at rest, since detail tabs stay hidden in an edit.
    TfrmCad_SPMestreDetalhe::AplicaAbas(edicao);
    if (!edicao)
        AplicaAbasDoTipo();
}

void TfrmCadOS::AplicaAbasDoTipo()
{
    const auto mostra = [this](QWidget* aba, bool visivel) {
        pgcDados->setTabVisible(pgcDados->indexOf(aba), visivel);
    };
    // An order out of the area shows the services tab and the analysis panel and hides the
    // auxiliary items; its component and instalment tabs stay as the base form left them. Another
    // order gets those two shown here, along with the auxiliary items.
    const bool fora = Estado.Ordem.flOsForaAtuacao;
    mostra(tsTrasladoAereo, Estado.Ordem.flComTrasladoAereo);
    mostra(tsSinistroAnexos, abaSinistro_);
    mostra(tsServicosForaAtuacao, fora);
    Documentos->MostraPainelDeAnalise(fora);
    mostra(tsItemAuxiliar, !fora);
    if (!fora) {
        mostra(tbsComponentes, true);
        mostra(tbsParcelas, true);
    }
}

quint64 TfrmCadOS::MarcaDaOrdem() const
{
    // The tables an order's load reads besides the registries (which keep their own marks): a
    // write to any of them since the load may have changed what the data tab shows.
    static const QStringList tabelas{QStringLiteral("funos"),           QStringLiteral("tbgpessoa"),
                                     QStringLiteral("tbgpessoafisica"), QStringLiteral("tbgpessoajuridica"),
                                     QStringLiteral("funobservacaoos"), QStringLiteral("funservicoprestadoos"),
                                     QStringLiteral("funcomponenteos"), QStringLiteral("funvendaoscreditofuturo"),
                                     QStringLiteral("funarquivoos"),    QStringLiteral("funfaturaos"),
                                     QStringLiteral("cntfatura"),       QStringLiteral("cntcontrato")};
    // A table that a tab starts to read for the order must be added to the list above; otherwise a
    // write to it would pass unnoticed and old data would stay on screen.
    return DM->ADOConnection1.writeStamp(tabelas);
}

bool TfrmCadOS::OrdemComoLida(int idOS) const
{
    // The stamp is compared last, for the same order. Setting ordemLida_ to 0 is enough to force a
    // new load, because no valid key equals it.
    return idOS > 0 && idOS == ordemLida_ && MarcaDaOrdem() == marcaDaLeitura_;
}

exq::db::Connection::Statement TfrmCadOS::LeituraDasVersoes(int idOS)
{
    // The left join keeps the order's row when it has no deceased; the second version is then
    // null.
    return {QStringLiteral("SELECT OS.nnVersao, PFF.nnVersao AS nnVersaoFalecido FROM funOS OS "
                           "LEFT JOIN tbgPessoaFisica PFF ON PFF.idPessoa = OS.idPessoaFalecida WHERE OS.idOS = :id"),
            {{QStringLiteral(":id"), idOS}}};
}

bool TfrmCadOS::LinhaMudouNoBanco(int idOS) const
{
    // In one statement, the versions every write moves: the order's row and its deceased's
    // person row, which the save writes too (a row gone differs as well).
    const exq::db::Connection::Statement leitura = LeituraDasVersoes(idOS);
    exq::db::Query agora(DM->ADOConnection1, leitura.sql, leitura.params);
    // The order's row is gone: reported as changed, so that SetFields reads the list again and
    // finds it empty.
    if (!agora.next())
        return true;
    const auto mudou = [&](const QString& coluna) {
        const QVariant lida = QRY->FieldByName(coluna);
        // Null is compared apart because it converts to 0 and would look equal to a version 0.
        // Null on both sides is no change; 7 in the list against 8 in the database is one.
        return agora.isNull(coluna) != exq::db::isNull(lida) || agora.value(coluna).toLongLong() != lida.toLongLong();
    };
    return mudou(QStringLiteral("nnVersao")) || mudou(QStringLiteral("nnVersaoFalecido"));
}

void TfrmCadOS::SetFields()
{
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    // "Alterar" on the order the data tab shows, and the rest after its edit was saved: the order
    // is on screen as stored (the save wrote what the screen shows), so it is not read again.
    int idOS = QRY->FieldByName(QStringLiteral("idOS")).toInt();
    // "Alterar": the order's versions, and the setting its save checks when the session does not
    // keep it yet, in one round trip (the setting kept for the save).
    bool mudou = false;
    if (Op == TOperacao::u) {
        // Has to stay alive through the two calls below, which take their results from it.
        const exq::db::ReadsAhead alterar(
            DM->ADOConnection1, QList<exq::db::Connection::Statement>{LeituraDasVersoes(idOS)} +
                                    exq::lists::QueFaltamNaSessao(
                                        DM->ADOConnection1, {exq::service_orders::LeituraDosDiasLimiteFalecimento()}));
        mudou = LinhaMudouNoBanco(idOS);
        // Called for its effect: the value is not used here, but ValidaCampos asks for it again at
        // the save.
        exq::service_orders::LeDiasLimiteFalecimento();
    }
    if (mudou) {
        // Saved since the list's row was read (another desk, another screen): the row is read
        // again and the order with it, so that the edit starts from what is stored and its save
        // keeps what the other saved.
        ChaveID = idOS;
        // Forgetting the load first matters if the list comes back empty: the method then returns
        // early, and the tabs must not pass for a current order.
        ordemLida_ = 0;
        ReabreLista(true);
        SetVisible();
        if (QRY->IsEmpty())
            return;
        // Taken again from the row just read. Here the flow goes on to the full load and does not
        // use the shortcut of the other branch.
        idOS = QRY->FieldByName(QStringLiteral("idOS")).toInt();
    } else if ((Op == TOperacao::u || acabouDeGravar_) && OrdemComoLida(idOS)) {
        // The order on screen is the stored one, so just the key and what depends on the operation
        // are set. A new order also takes the values the insert gave it.
        ChaveID = idOS;
        if (acabouDeGravar_ && inserindo_)
            AplicaOrdemNova();
        MantemOrdemEmTela();
        return;
    }
    // Comes before the tabs load, since they ask the host for the order's key.
    ChaveID = idOS;
    // The order's people, streets and branches, as the tabs take them from the row below.
    const auto chave = [this](const char* coluna) { return QRY->FieldByName(QLatin1String(coluna)).toInt(); };
    const QList<int> pessoas{chave("idPessoaAvalista"), chave("idPessoaSolicitante"), chave("idMaeSolicitante"),
                             chave("idPessoaFalecida")};
    const QList<int> ruas{chave("idLogradouroSolicitante"), chave("idLogradouroVelorio"),
                          chave("idLogradouroVelorio2")};
    const QList<int> filiais{chave("idFilialCadastro"), chave("idFilialDestino")};
    // What the load reads of the order, sent to the server together: each reader below takes
    // its own result instead of a round trip of its own.
    const exq::db::ReadsAhead lidasJuntas(DM->ADOConnection1, LeiturasDaOrdem(idOS, pessoas, ruas, filiais));
    // Each tab takes its values from the row into the shared state here; the lists are filled
    // later, in RetornaDados. Monta can then rely on what the other tabs have loaded.
    for (exq::service_orders::AbaOS* aba : abas_)
        aba->Carrega(*QRY);
    tbtHistorico->show();
    ZeraValorLiberado();
    // Decides abaSinistro_, which AplicaAbasDoTipo below uses to show or hide the claim tab.
    AplicaAbaSinistro();
    // While the order is edited the frame keeps the detail tabs hidden.
    if (Op != TOperacao::i && Op != TOperacao::u)
        AplicaAbasDoTipo();
    {
        // These scopes use the same key lists as LeiturasDaOrdem above, so their statements match
        // the ones sent ahead. They close before the certificate is read.
        const exq::service_orders::PessoasLidasJuntas pessoasLidas(pessoas);
        const CascataEndereco::LogradourosLidosJuntos ruasLidas(ruas);
        RetornaDados();
    }
    CarregaCertidao();
    ordemLida_ = ChaveID;
    // Taken at the end because ZeraValorLiberado may have written to this order during the load,
    // and that write is already reflected on screen.
    marcaDaLeitura_ = MarcaDaOrdem();
}

QList<exq::db::Connection::Statement> TfrmCadOS::LeiturasDaOrdem(int idOS, const QList<int>& pessoas,
                                                                 const QList<int>& ruas, const QList<int>& filiais)
{
    using exq::service_orders::AbaOrdemServico;
    // The statements are built by the readers' own functions, so that each matches what its reader
    // later asks for. A change to a reader's query must be made there, not by writing another text
    // here.
    QList<exq::db::Connection::Statement> leituras{AbaOrdemServico::LeituraDosTextos(idOS)};
    if (const auto leitura = exq::service_orders::PessoasLidasJuntas::Leitura(pessoas))
        leituras << *leitura;
    if (const auto leitura = CascataEndereco::LogradourosLidosJuntos::Leitura(ruas))
        leituras << *leitura;
    leituras << AbaOrdemServico::LeituraDasObservacoes(idOS) << exq::service_orders::LeituraServicosPrestadosDaOS(idOS)
             << exq::service_orders::LeituraLinhasDaOS(idOS) << exq::service_orders::LeituraCreditosDaOS(idOS)
             << exq::supervision::LeituraCertidaoDaOS(idOS);
    // The names of its branches, when the session does not keep them yet.
    QList<exq::db::Connection::Statement> nomes;
    for (const int idFilial : filiais)
        if (idFilial > 0)
            nomes << AbaOrdemServico::LeituraDoNomeDaFilial(idFilial);
    // Names already in the session are left out, so opening several orders of one branch sends its
    // name query once.
    leituras << exq::lists::QueFaltamNaSessao(DM->ADOConnection1, nomes);
    return leituras;
}

void TfrmCadOS::AplicaOrdemNova()
{
    // What the insert gave the order (its key, number and date, status, branches, the flags it
    // worked out) is in its list row; the rest on screen is what the save sent.
    for (exq::service_orders::AbaOS* aba : abas_)
        aba->Carrega(*QRY);
    tbtHistorico->show();
    AplicaAbaSinistro();
    // A load fills both of the applicant's pages (person and company) from the stored person;
    // the insert had the one the attendant used.
    {
        // The two calls below show the same applicant, one as a person and one as a company; with
        // the scope open one reading serves both.
        const exq::service_orders::PessoasLidasJuntas pessoas({Estado.Solicitante.idSolicitante});
        Solicitante->RetornaSolicitante();
        Solicitante->RetornaPessoaJuridica();
    }
    // The certificate the insert stored is the order's stored one from now on.
    Estado.Ordem.nmArquivoCertidaoAnterior = Estado.Ordem.nmArquivoCertidao;
    // Without its local path the certificate counts as stored, so a later edit of this order does
    // not send it again.
    arquivoCertidao_.clear();
}

void TfrmCadOS::MantemOrdemEmTela()
{
    // What the operation itself sets: the type locked or free for the edit, the status the save
    // gave, the tabs the order's kind shows at rest.
    Ordem->ConfiguraTipoOS();
    // In an edit the status and tabs stay as they are; the rest applies when the screen returns
    // from a save.
    if (Op == TOperacao::u)
        return;
    Ordem->MostraStatus(Estado.Ordem.idStatusOS, QRY->FieldByName(QStringLiteral("nmStatusOS")).toString().trimmed());
    Ordem->MostraFiliais(false);
    AplicaAbasDoTipo();
}

void TfrmCadOS::ZeraValorLiberado()
{
    const QDateTime dtOS = exq::db::asDateTime(QRY->FieldByName(QStringLiteral("dtOS")));
    const QDateTime falecimento = exq::db::asDateTime(QRY->FieldByName(QStringLiteral("dtFalecimento")));
    // Whether the released amount has lapsed is judged from status, area, the order's and death
    // dates and the amount in cents; in most of those combinations nothing is written.
    if (!exq::service_orders::LiberacaoVencida(Estado.Ordem.idStatusOS, Estado.Ordem.flOsForaAtuacao, dtOS, falecimento,
                                               Estado.Documentos.vlLiberadoOS.cents()))
        return;
    // The state is zeroed when the database reports the change, so the screen does not show 0
    // while the stored amount remains.
    if (exq::service_orders::ZeraValorLiberado(ChaveID))
        Estado.Documentos.vlLiberadoOS = exq::Money();
}

void TfrmCadOS::AplicaAbaSinistro()
{
    // The stored flag settles it, with no need to consult the contract. The tab itself is shown
    // later, by AplicaAbasDoTipo.
    if (exq::db::asBool(QRY->FieldByName(QStringLiteral("flOSSinistro")))) {
        abaSinistro_ = true;
        return;
    }
    Estado.Obito.seguradoFalecido = exq::db::asBool(QRY->FieldByName(QStringLiteral("flTitularFalecido")));
    Obito->MarcaSeguradoFalecido(Estado.Obito.seguradoFalecido);
    // The contract is asked last, so a lookup happens just for a member's order, not marked as one
    // for a dependant, whose insured holder died.
    abaSinistro_ = Estado.Ordem.OSAssociado && !Estado.Obito.flOSDeMembro && Estado.Obito.seguradoFalecido &&
                   ContratoComSeguro(QRY->FieldByName(QStringLiteral("idServicoGerouOS")).toInt());
}

void TfrmCadOS::CarregaCertidao()
{
    const auto certidao = exq::supervision::CertidaoDaOS(ChaveID);
    const QString nome = certidao ? certidao->nmArquivo : QString();
    Ordem->MostraArquivoCertidao(nome);
    Estado.Ordem.nmArquivoCertidao = nome;
    // After a load both names are equal; EnviaCertidao compares them to see whether an edit
    // brought another file. Clearing the path discards a file chosen for the previous order.
    Estado.Ordem.nmArquivoCertidaoAnterior = nome;
    arquivoCertidao_.clear();
}

void TfrmCadOS::RetornaDados()
{
    // By now Carrega has put the order's type and retirement data in Estado, so the lists that
    // depend on them are the right ones. Monta then fills the tabs from what the session holds.
    exq::lists::LeJuntasDaSessao(DM->ADOConnection1, ListasDaTela(Estado, Op));
    for (exq::service_orders::AbaOS* aba : abas_)
        aba->Monta();
}
