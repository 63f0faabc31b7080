/*
 * Builds the base main window: menus, toolbar, status bar and labelled background, with the
 * application-wide Local created and deleted alongside it. Iniciado starts a run by letting the
 * derived window add its menus and then logging in through FazerLoginClick. A login loads the
 * pictures, shows news and unread messages, applies the rights and refreshes the labels. It then
 * sets PrimeiraExecucao, which FormActivate consumes to run the pending checks. A timer drives
 * relogio_, which can end the program, so code that opens dialogs one after another tests
 * ProgramaEmEncerramento between them.
 */
#include "shell/ufrmPrincipalPai.h"

#include "core/BarrasDaJanelaPrincipal.h"
#include "core/ChecagensIniciais.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/CopiasDoBanco.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "shell/mainwindow/Encerramento.h"
#include "shell/mainwindow/SemDialogoModal.h"
#include "shell/mainwindow/ufrmAtualizaCPF.h"
#include "shell/mainwindow/ufrmPendencias.h"
#include "shell/mainwindow/ufrmSolicitarTempoExtra.h"
#include "shell/mainwindow/ufrmVisualizaProcedimentos.h"
#include "shell/menu/ItensDoMenu.h"
#include "shell/messages/MensagensNaoLidas.h"
#include "shell/messages/ufrmExibirMensagem.h"
#include "shell/ufrmAlteraSenha.h"
#include "shell/ufrmLogin.h"
#include "shell/update/AtualizacaoSistema.h"
#include "shell/update/ufrmBoasVindas.h"
#include "shell/update/ufrmSobre.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWidgetAction>
#include <optional>

namespace {

// The menu owns the action it creates, so the pointers the window keeps are valid as long as the
// menu lives.
QAction* item(QMenu* menu, const QString& texto, const QString& nome)
{
    QAction* action = menu->addAction(texto);
    action->setObjectName(nome);
    return action;
}

// The login pop-up's first item is drawn as a user header: the login and the name on two lines
// (a menu item's own text keeps one), in the login colour; clicking it logs in again.
QAction* cabecalhoDoUsuario(QMenu* menu)
{
    auto* acao = new QWidgetAction(menu);
    acao->setObjectName(QStringLiteral("popFazerLogin1"));
    acao->setText(QStringLiteral("Fazer Login"));
    auto* rotulo = new QLabel(acao->text(), menu);
    rotulo->setObjectName(QStringLiteral("lblCabecalhoUsuario"));
    rotulo->setMargin(6);
    QFont negrito = rotulo->font();
    negrito.setBold(true);
    rotulo->setFont(negrito);
    rotulo->setCursor(Qt::PointingHandCursor);
    // The action takes ownership of the label here and shows it in place of a normal menu entry.
    acao->setDefaultWidget(rotulo);
    // A default widget does not follow its action, so this slot copies the text and the enabled
    // state across. When PreencheRotulos sets the two-line user text on the action, the label is
    // updated here. The colour is read from Local at that moment, so a new login colour shows with
    // the next change of the action. The label is the connection's context, so the slot is dropped
    // with it.
    QObject::connect(acao, &QAction::changed, rotulo, [acao, rotulo] {
        rotulo->setText(acao->text());
        rotulo->setEnabled(acao->isEnabled());
        if (Local) {
            QPalette paleta = rotulo->palette();
            paleta.setColor(QPalette::WindowText, Local->CorFontesLogin);
            rotulo->setPalette(paleta);
        }
    });
    // An event filter is needed because a plain label neither closes the menu nor triggers the
    // action when clicked. The filter is a child of the action and is deleted with it.
    struct Clique : QObject {
        QWidgetAction* acao;
        QMenu* menu;
        Clique(QWidgetAction* a, QMenu* m) : QObject(a), acao(a), menu(m) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Other events, and clicks while the item is disabled, go on to the label's normal
            // handling.
            if (event->type() != QEvent::MouseButtonRelease || !acao->isEnabled())
                return false;
            // The menu closes before the action fires, because triggering it opens the modal login
            // dialog and the pop-up would still be on screen.
            menu->close();
            acao->trigger();
            return true;
        }
    };
    rotulo->installEventFilter(new Clique(acao, menu));
    menu->addAction(acao);
    return acao;
}

// The deployment may name the desktop calculator; otherwise a known one on the PATH is used.
const bool calculadoraSemeada =
    (exq::DeploymentSettings::seed(QStringLiteral("Ferramentas/Calculadora"), QString()), true);

// A colour as the picture table keeps it: a name ("clRed", "red", "#FF0000") or a number in
// the blue-green-red order of the stored colours.
QColor corDeTexto(const QString& texto)
{
    // Base 0 lets the text carry its own prefix, so both "255" and "0xFF" are read as numbers. The
    // lowest byte is red: 255 gives red 255, green 0, blue 0, while 16711680 (0xFF0000) gives blue
    // 255. Text that is not a number falls through to the name lookup.
    bool numero = false;
    const qlonglong valor = texto.toLongLong(&numero, 0);
    if (numero)
        return QColor(static_cast<int>(valor & 0xFF), static_cast<int>((valor >> 8) & 0xFF),
                      static_cast<int>((valor >> 16) & 0xFF));
    QString nome = texto;
    if (nome.startsWith(QStringLiteral("cl"), Qt::CaseInsensitive))
        nome = nome.mid(2);
    // "clRed" arrives here as "Red" and is looked up as "red". Empty or unknown text gives an
    // invalid colour, which CarregaImagens tests before using it.
    return QColor::fromString(nome.toLower());
}

QLabel* rotulo(QWidget* parent, const QString& nome)
{
    auto* label = new QLabel(parent);
    label->setObjectName(nome);
    return label;
}

} // namespace

// Makes the window's fixed parts but neither logs in nor calls MontaMenus. A virtual call from a
// constructor would not reach the derived class, so that work waits for Iniciado. Local must exist
// before relogio_, which is built on a reference to it.
TfrmPrincipalPai::TfrmPrincipalPai(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), arguments_(arguments), mdiArea_(new QMdiArea(this))
{
    setObjectName(QStringLiteral("frmPrincipal"));
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea_);
    Local = new TLocal();
    Local->AreaMDI = mdiArea_;
    LeLinhaDeComando();
    // The menus come before the bars because CriaBarras attaches popFazerLogin, created in
    // CriaMenus, to ToolButton2.
    CriaMenus();
    CriaBarras();
    // The side-bar monitors place themselves against the work area and these two bars.
    exq::principal::RegistraBarras([this] {
        // A hidden bar counts as height 0, so the space it would take is left free for whoever
        // asks.
        return exq::principal::Barras{TLB->isVisible() ? TLB->height() : 0,
                                      StatusBar1->isVisible() ? StatusBar1->height() : 0};
    });
    // Starting a process goes through this replaceable member. ReiniciarProgramaClick and
    // CalculadoraClick use its result to tell the user when the start failed.
    IniciarProcesso = [](const QString& programa, const QStringList& argumentos) {
        return QProcess::startDetached(programa, argumentos);
    };
    exq::mainwindow::RelogioExpediente::Acoes acoes;
    acoes.encerraPrograma = [] { exq::mainwindow::EncerraPrograma(); };
    acoes.solicitaTempoExtra = [this] {
        TfrmSolicitarTempoExtra frm(this);
        frm.exec();
    };
    acoes.mostraHora = [this](const QString& hora) { Painel(5)->setText(hora); };
    relogio_ = std::make_unique<exq::mainwindow::RelogioExpediente>(*Local, std::move(acoes));
    tmrRelogio = new QTimer(this);
    tmrRelogio->setObjectName(QStringLiteral("tmrRelogio"));
    tmrRelogio->setInterval(exq::mainwindow::RelogioExpediente::kIntervaloMs);
    connect(tmrRelogio, &QTimer::timeout, this, &TfrmPrincipalPai::tmrRelogioTimer);
}

TfrmPrincipalPai::~TfrmPrincipalPai()
{
    // The registered function captures this window and reads its bars, so it is replaced by an
    // empty one before the window goes away.
    exq::principal::RegistraBarras({});
    delete Local;
    // Slots and deferred calls that test Local before using it depend on this null, since the
    // child widgets are destroyed after this body ends.
    Local = nullptr;
}

// The first call does the whole start and later calls just report its result. The flag is set
// before the work, so a call arriving while the login dialog is open does not start a second
// login. A successful login still yields false if the program began to shut down meanwhile.
bool TfrmPrincipalPai::Iniciado()
{
    if (!inicioFeito_) {
        inicioFeito_ = true;
        if (!Local->AvisoPastaTemporaria.isEmpty())
            Local->MSG_OK(Local->AvisoPastaTemporaria, false);
        // The derived menus must exist before the login, because the rights pass inside it works
        // on the items the window has at that moment.
        MontaMenus();
        iniciado_ = FazerLoginClick();
    }
    return iniciado_ && !exq::mainwindow::ProgramaEmEncerramento();
}

// Creates the base's own menus and the login pop-up, then connects them. Several commands appear
// both in the menu bar and in the pop-up, so their actions are connected in groups to one handler.
// A change to such a command belongs in the handler, and a new copy of it must be added to its
// group.
void TfrmPrincipalPai::CriaMenus()
{
    Programa1 = menuBar()->addMenu(QStringLiteral("&Programa"));
    Programa1->setObjectName(QStringLiteral("Programa1"));
    FazerLogin1 = item(Programa1, QStringLiteral("Fazer Login"), QStringLiteral("FazerLogin1"));
    AlteraMinhaSenha1 = item(Programa1, QStringLiteral("Altera Minha Senha"), QStringLiteral("AlteraMinhaSenha1"));
    Programa1->addSeparator();
    ProtocolosConcluidosouRejeitados1 = item(Programa1, QStringLiteral("Protocolos Concluídos ou Rejeitados"),
                                             QStringLiteral("ProtocolosConcluidosouRejeitados1"));
    CadastrodeProtocolo1 =
        item(Programa1, QStringLiteral("Cadastro de Protocolo"), QStringLiteral("CadastrodeProtocolo1"));
    Programa1->addSeparator();
    Reiniciarprograma1 = item(Programa1, QStringLiteral("&Reiniciar programa"), QStringLiteral("Reiniciarprograma1"));
    InstalarUltimaVersao1 =
        item(Programa1, QStringLiteral("&Instalar Última Versão"), QStringLiteral("InstalarUltimaVersao1"));
    InstalarPenultimaVersao1 =
        item(Programa1, QStringLiteral("&Instalar Penúltima Versão"), QStringLiteral("InstalarPenultimaVersao1"));
    Fecharprograma1 = item(Programa1, QStringLiteral("&Fechar programa"), QStringLiteral("Fecharprograma1"));

    Ferramentas1 = menuBar()->addMenu(QStringLiteral("&Ferramentas"));
    Ferramentas1->setObjectName(QStringLiteral("Ferramentas1"));
    CalculadoradoWindows1 =
        item(Ferramentas1, QStringLiteral("Calculadora do Windows"), QStringLiteral("CalculadoradoWindows1"));
    AlterarMinhaSenha1 =
        item(Ferramentas1, QStringLiteral("Alterar Minha Senha"), QStringLiteral("AlterarMinhaSenha1"));

    Janela1 = menuBar()->addMenu(QStringLiteral("&Janela"));
    Janela1->setObjectName(QStringLiteral("Janela1"));
    FecharTodas1 = item(Janela1, QStringLiteral("Fechar Todas"), QStringLiteral("FecharTodas1"));
    RestaurarTodas1 = item(Janela1, QStringLiteral("Restaurar Todas"), QStringLiteral("RestaurarTodas1"));
    MinimizarTodas1 = item(Janela1, QStringLiteral("Minimizar Todas"), QStringLiteral("MinimizarTodas1"));
    OrganizaremCascata1 = item(Janela1, QStringLiteral("Organizar em Cascata"), QStringLiteral("OrganizaremCascata1"));
    // This separator is the fifth entry of the menu. MontaListaDeJanelas treats everything from
    // index 5 on as the window list, so a command added above it requires changing that index.
    Janela1->addSeparator();
    connect(Janela1, &QMenu::aboutToShow, this, &TfrmPrincipalPai::MontaListaDeJanelas);

    Ajuda1 = menuBar()->addMenu(QStringLiteral("Aj&uda"));
    Ajuda1->setObjectName(QStringLiteral("Ajuda1"));
    Novidades1 = item(Ajuda1, QStringLiteral("Novidades"), QStringLiteral("Novidades1"));
    PortalGrupo1 = item(Ajuda1, QStringLiteral("Portal Grupo Drumesco de Ventoral"), QStringLiteral("PortalGrupo1"));
    Ajuda1->addSeparator();
    Sobre1 = item(Ajuda1, QStringLiteral("Sobre..."), QStringLiteral("Sobre1"));

    popFazerLogin = new QMenu(this);
    popFazerLogin->setObjectName(QStringLiteral("popFazerLogin"));
    popFazerLogin1 = cabecalhoDoUsuario(popFazerLogin);
    popAlteraMinhaSenha1 =
        item(popFazerLogin, QStringLiteral("Altera Minha Senha"), QStringLiteral("popAlteraMinhaSenha1"));
    popFazerLogin->addSeparator();
    popReiniciarPrograma1 =
        item(popFazerLogin, QStringLiteral("&Reiniciar Programa"), QStringLiteral("popReiniciarPrograma1"));
    popInstalarUltimaVersao1 =
        item(popFazerLogin, QStringLiteral("&Instalar Última Versão"), QStringLiteral("popInstalarUltimaVersao1"));
    popInstalarPenultimaVersao1 = item(popFazerLogin, QStringLiteral("&Instalar Penúltima Versão"),
                                       QStringLiteral("popInstalarPenultimaVersao1"));
    popFecharPrograma1 = item(popFazerLogin, QStringLiteral("&Fechar Programa"), QStringLiteral("popFecharPrograma1"));

    FazerLogin1->setShortcut(QKeySequence(Qt::Key_F2));
    for (QAction* a : {FazerLogin1, popFazerLogin1})
        connect(a, &QAction::triggered, this, [this] { FazerLoginClick(); });
    for (QAction* a : {AlteraMinhaSenha1, AlterarMinhaSenha1, popAlteraMinhaSenha1})
        connect(a, &QAction::triggered, this, &TfrmPrincipalPai::AlteraMinhaSenhaClick);
    connect(ProtocolosConcluidosouRejeitados1, &QAction::triggered, this, &TfrmPrincipalPai::ProtocolosConcluidosClick);
    connect(CadastrodeProtocolo1, &QAction::triggered, this, &TfrmPrincipalPai::CadastroDeProtocoloClick);
    for (QAction* a : {Reiniciarprograma1, popReiniciarPrograma1})
        connect(a, &QAction::triggered, this, &TfrmPrincipalPai::ReiniciarProgramaClick);
    for (QAction* a : {InstalarUltimaVersao1, popInstalarUltimaVersao1})
        connect(a, &QAction::triggered, this, [this] { InstalarVersaoClick(0); });
    for (QAction* a : {InstalarPenultimaVersao1, popInstalarPenultimaVersao1})
        connect(a, &QAction::triggered, this, [this] { InstalarVersaoClick(1); });
    // Both items go through close(), so closeEvent's check for open screens and its confirmation
    // apply to them as well.
    for (QAction* a : {Fecharprograma1, popFecharPrograma1})
        connect(a, &QAction::triggered, this, &QWidget::close);
    connect(CalculadoradoWindows1, &QAction::triggered, this, &TfrmPrincipalPai::CalculadoraClick);
    connect(Novidades1, &QAction::triggered, this, &TfrmPrincipalPai::NovidadesClick);
    connect(PortalGrupo1, &QAction::triggered, this, &TfrmPrincipalPai::PortalClick);
    connect(Sobre1, &QAction::triggered, this, &TfrmPrincipalPai::SobreClick);

    connect(FecharTodas1, &QAction::triggered, this, [this] {
        // The loop walks a copy of the list, since closing a window changes the area's own list.
        // It runs from the newest window to the oldest, and a screen that refuses to close does
        // not stop the others from being asked.
        const QList<QMdiSubWindow*> janelas = mdiArea_->subWindowList(QMdiArea::CreationOrder);
        for (auto it = janelas.rbegin(); it != janelas.rend(); ++it)
            (*it)->close();
    });
    // A maximized screen puts its title into the main window's; once the last screen is gone
    // (closed one by one or all at once) the title is the program's alone again.
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* janela) {
        // A null window means that no screen is active, not that none is left. The list is
        // therefore examined on the next turn of the event loop, once a closing window has had
        // time to leave it.
        if (!janela)
            QTimer::singleShot(0, this, [this] {
                if (mdiArea_->subWindowList().isEmpty())
                    setWindowTitle(TituloDoPrograma());
            });
    });
    connect(RestaurarTodas1, &QAction::triggered, this, [this] {
        for (QMdiSubWindow* janela : mdiArea_->subWindowList())
            janela->showNormal();
    });
    connect(MinimizarTodas1, &QAction::triggered, this, [this] {
        for (QMdiSubWindow* janela : mdiArea_->subWindowList())
            janela->showMinimized();
    });
    connect(OrganizaremCascata1, &QAction::triggered, mdiArea_, &QMdiArea::cascadeSubWindows);
}

// Builds the toolbar, the background labels and the status bar, all without user data.
// PreencheRotulos supplies the texts and PosicionaRotulos the places once a login has been made.
void TfrmPrincipalPai::CriaBarras()
{
    TLB = addToolBar(QStringLiteral("TLB"));
    TLB->setObjectName(QStringLiteral("TLB"));
    TLB->setMovable(false);
    ToolButton1 = new QToolButton(TLB);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setToolTip(QStringLiteral("Procedimentos da Empresa"));
    ToolButton1->setText(QStringLiteral("Procedimentos"));
    ToolButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    ToolButton1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    TLB->addWidget(ToolButton1);
    ToolButton2 = new QToolButton(TLB);
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));
    ToolButton2->setToolTip(QStringLiteral("Bloqueia o programa, exibindo a janela de Login"));
    ToolButton2->setMenu(popFazerLogin);
    // The button's face locks the program through FazerLoginClick, while its arrow opens the user
    // pop-up.
    ToolButton2->setPopupMode(QToolButton::MenuButtonPopup);
    ToolButton2->setText(QStringLiteral("Bloquear"));
    ToolButton2->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
    ToolButton2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    TLB->addWidget(ToolButton2);
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmPrincipalPai::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, [this] { FazerLoginClick(); });

    // The background picture is the MDI area's background; the labels sit on its viewport,
    // below the screens.
    QWidget* fundo = mdiArea_->viewport();
    ImgPrincipal = rotulo(fundo, QStringLiteral("ImgPrincipal"));
    // This label stays hidden and serves as the holder of the original picture. AplicaFundo draws
    // the background from it again whenever the size changes, so quality is not lost by rescaling
    // an already scaled copy.
    ImgPrincipal->hide();
    lblnmPrograma = rotulo(fundo, QStringLiteral("lblnmPrograma"));
    lblNmPrograma2 = rotulo(fundo, QStringLiteral("lblNmPrograma2"));
    lbldsPrograma = rotulo(fundo, QStringLiteral("lbldsPrograma"));
    LBLUsuario = rotulo(fundo, QStringLiteral("LBLUsuario"));
    lblFilial = rotulo(fundo, QStringLiteral("lblFilial"));
    LblNmUsuario = rotulo(fundo, QStringLiteral("LblNmUsuario"));
    QFont grande = lblnmPrograma->font();
    grande.setPointSize(grande.pointSize() + 14);
    grande.setBold(true);
    lblnmPrograma->setFont(grande);
    lblNmPrograma2->setFont(grande);
    for (QLabel* l : {LBLUsuario, lblFilial, LblNmUsuario})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);
    // The object names count from 1 but Painel() counts from 0, so Painel(5), which shows the
    // time, is the label named "Painel6".
    for (int i = 0; i < 6; ++i) {
        auto* painel = rotulo(StatusBar1, QStringLiteral("Painel%1").arg(i + 1));
        if (i == 0)
            painel->setMinimumWidth(100);
        else if (i == 1)
            painel->setMinimumWidth(200);
        // The last panel alone has a stretch factor, so it takes the width the other five leave.
        StatusBar1->addPermanentWidget(painel, i == 5 ? 1 : 0);
        paineis_.append(painel);
    }
}

// An index outside 0 to 5 yields nullptr rather than failing here, so a caller that uses the
// result directly must stay within that range.
QLabel* TfrmPrincipalPai::Painel(int indice) const
{
    return paineis_.value(indice);
}

// Adds a top-level menu owned by the menu bar, placed before antesDe or at the end when antesDe is
// null.
QMenu* TfrmPrincipalPai::InsereMenu(const QString& titulo, const QString& objectName, QMenu* antesDe)
{
    auto* menu = new QMenu(titulo, menuBar());
    menu->setObjectName(objectName);
    if (antesDe)
        menuBar()->insertMenu(antesDe->menuAction(), menu);
    else
        menuBar()->addMenu(menu);
    return menu;
}

void TfrmPrincipalPai::MontaListaDeJanelas()
{
    // Everything after the separator is the list of open windows, rebuilt each time.
    const QList<QAction*> acoes = Janela1->actions();
    // Indexes 0 to 3 are the four commands and 4 is the separator. Removing an action from a menu
    // does not delete it, so the old entries are also scheduled for deletion; otherwise they would
    // pile up each time the menu opens.
    for (int i = 5; i < acoes.size(); ++i) {
        Janela1->removeAction(acoes[i]);
        acoes[i]->deleteLater();
    }
    int n = 0;
    for (QMdiSubWindow* janela : mdiArea_->subWindowList()) {
        // The number is substituted first and the title last, so a title that itself contains "%1"
        // is shown unchanged. The second window "Clientes" becomes "&2 Clientes", with 2 as its
        // access key.
        QAction* acao = Janela1->addAction(QStringLiteral("&%1 %2").arg(++n).arg(janela->windowTitle()));
        acao->setCheckable(true);
        acao->setChecked(janela == mdiArea_->activeSubWindow());
        connect(acao, &QAction::triggered, mdiArea_, [this, janela] { mdiArea_->setActiveSubWindow(janela); });
    }
}

// Copies recognised "Name=value" arguments into the matching member through a table of member
// pointers. "Filial=3" stores "3" in ParametroFilial. Prefixes are case-sensitive, unknown
// arguments are ignored, a repeated one keeps its last value, and the value may itself contain
// "=". ReiniciarProgramaClick writes arguments in this same form, so the prefixes must agree.
void TfrmPrincipalPai::LeLinhaDeComando()
{
    static const QList<QPair<QString, QString TfrmPrincipalPai::*>> prefixos = {
        {QStringLiteral("Login="), &TfrmPrincipalPai::ParametroLogin},
        {QStringLiteral("Senha="), &TfrmPrincipalPai::ParametroSenha},
        {QStringLiteral("Servidor="), &TfrmPrincipalPai::ParametroServidor},
        {QStringLiteral("Database="), &TfrmPrincipalPai::ParametroDatabase},
        {QStringLiteral("Filial="), &TfrmPrincipalPai::ParametroFilial},
    };
    for (const QString& argumento : arguments_) {
        for (const auto& [prefixo, campo] : prefixos) {
            if (argumento.startsWith(prefixo, Qt::CaseSensitive))
                this->*campo = argumento.mid(prefixo.size());
        }
    }
}

// The outcome is the dialog's FecharComOK flag; the value returned by exec() is not used.
bool TfrmPrincipalPai::ExecutaLogin(TfrmLogin& frm)
{
    frm.exec();
    return frm.FecharComOK;
}

namespace {

// The pictures and label colour in force today.
exq::db::Connection::Statement leituraDasImagens(const exq::db::Connection& db)
{
    // The extra day keeps the whole last day in force: a dtFim stored as midnight of the 10th
    // still matches until midnight of the 11th. When periods overlap, the row with the lowest
    // idImagemSistemas is used. CarregaImagens and the login dialog's early reads both take the
    // statement from here, so they ask for exactly the same thing.
    return {QStringLiteral("SELECT imgLogin, imgPrincipal, cdCorLabels FROM segImagemSistemas "
                           "WHERE dtInicio <= fnDataServidor() AND ") +
                db.dialect().addDays(QStringLiteral("dtFim"), QStringLiteral("1")) +
                QStringLiteral(" >= fnDataServidor() ORDER BY idImagemSistemas LIMIT 1"),
            {}};
}

} // namespace

namespace {

// The user's pending acceptances, by kind (the first activation's check).
exq::db::Connection::Statement leituraDosAvisos(int idUsuario)
{
    // The ordering matters beyond display: the reader overwrites its entry for a kind on every
    // row, so the row with the highest idBloqueio decides whether that kind only notifies.
    return {QStringLiteral("SELECT idTipoAviso, flApenasNotifica FROM segUsuarioBloqueioAvisos "
                           "WHERE idUsuario = :idUsuario ORDER BY idBloqueio"),
            {{":idUsuario", idUsuario}}};
}

} // namespace

// Applies the three columns independently: a missing or unreadable picture, or an invalid colour,
// leaves the earlier value in place. With the database closed or no row in force nothing changes
// at all. The frm argument may be null, in which case the login picture is just remembered.
void TfrmPrincipalPai::CarregaImagens(TfrmLogin* frm)
{
    auto& db = DM->ADOConnection1;
    if (!db.isOpen())
        return;
    const exq::db::Connection::Statement leitura = leituraDasImagens(db);
    exq::db::Query q(db, leitura.sql, leitura.params);
    if (!q.next())
        return;
    QPixmap login;
    if (login.loadFromData(q.value(QStringLiteral("imgLogin")).toByteArray()))
        imagemLogin_ = login;
    QPixmap principal;
    if (principal.loadFromData(q.value(QStringLiteral("imgPrincipal")).toByteArray())) {
        ImgPrincipal->setPixmap(principal);
        AplicaFundo();
    }
    const QColor cor = corDeTexto(q.text(QStringLiteral("cdCorLabels")).trimmed());
    // Only the value in Local changes here. The window's labels take the new colour when
    // PreencheRotulos runs at the end of the login.
    if (cor.isValid())
        Local->CorFontesLogin = cor;
    if (frm && !imagemLogin_.isNull())
        frm->imgPrincipal->setPixmap(imagemLogin_);
}

// Runs a complete login, at start-up and again whenever the user locks the program or changes
// user. False has two meanings: with screens still open the request is merely refused and the
// session goes on, while a login not confirmed ends the program. The steps after the dialog depend
// on the user data it leaves in Local.
bool TfrmPrincipalPai::FazerLoginClick()
{
    tmrRelogio->start();
    if (!mdiArea_->subWindowList().isEmpty()) {
        Local->MSG_OK(QStringLiteral("Feche todas as janelas antes de Fazer Login."), false);
        return false;
    }
    {
        TfrmLogin frm(this);
        // The pictures of the database the dialog connects to, also at the first login of a run.
        frm.AoConectar = [this](TfrmLogin& login) { CarregaImagens(&login); };
        frm.LeiturasAoConectar = [] {
            return QList<exq::db::Connection::Statement>{leituraDasImagens(DM->ADOConnection1)};
        };
        frm.ParametroLogin = ParametroLogin;
        frm.ParametroSenha = ParametroSenha;
        frm.ParametroServidor = ParametroServidor;
        frm.ParametroDatabase = ParametroDatabase;
        // An absent or non-numeric branch becomes 0.
        frm.ParametroFilial = ParametroFilial.trimmed().toInt();
        if (!ExecutaLogin(frm)) {
            // The clock is stopped first, so no further tick runs while the program is ending.
            tmrRelogio->stop();
            exq::mainwindow::EncerraPrograma();
            return false;
        }
    }
    // The password never stays in memory longer than the login needs it.
    ParametroLogin.clear();
    ParametroSenha.clear();
    // With these three cleared, a later login in the same run is not filled in from the command
    // line. The server and database parameters are kept and handed to the dialog again.
    ParametroFilial.clear();

    if (Local->Logado) {
        // The user's unread messages and rights, sent to the server together on PostgreSQL and
        // taken as each is needed (a message marked read drops what is left, read again then).
        // SQLite has no round trip to save, and a read left unread there would hold the
        // database's read lock while a message is on screen.
        std::optional<exq::db::ReadsAhead> antes;
        if (DM->ADOConnection1.engine() == exq::db::Engine::Postgres) {
            // The statements are listed in the order they are used: the unread messages by
            // MostraMensagensNaoLidas, then the rights in AposLogin. The object holding them ends
            // with this block, before the activation below opens its own set.
            const auto [direitos, valores] = exq::direitos::LeituraDasOperacoes(Local->idUsuario);
            antes.emplace(DM->ADOConnection1,
                          QList<exq::db::Connection::Statement>{
                              LeituraDasMensagensNaoLidas(DM->ADOConnection1, Local->idUsuario, Local->idFilialUsuario),
                              {direitos, valores}});
        }
        MostraNovidades();
        MostraMensagensNaoLidas();
        AposLogin();
        // The workstation's clock is never set: the session keeps the server's time.
    }
    PreencheRotulos();
    Local->MetodosAposLogin();
    // Runs one tick at once, so the time and any limit for the new user apply without waiting a
    // full interval.
    tmrRelogioTimer();
    // FormActivate clears the flag again, so the pending checks run after each completed login and
    // not just the first. The qualified call deliberately bypasses the derived override: its
    // additional checks wait for a real activation of the window.
    if (!PrimeiraExecucao && !exq::mainwindow::ProgramaEmEncerramento()) {
        PrimeiraExecucao = true;
        TfrmPrincipalPai::FormActivate();
    }
    return true;
}

// The order is required: the rights are read, then applied to the window's items, and last the
// items without a tool or screen are adjusted. Running the last step earlier would let the rights
// pass overwrite it.
void TfrmPrincipalPai::AposLogin()
{
    Local->SelecionaOperacoes();
    Local->DesabilitaOperacoes(this);
    AplicaDisponibilidade();
}

void TfrmPrincipalPai::AplicaDisponibilidade()
{
    // Items whose tool or screen this installation lacks stay disabled after the rights pass.
    CalculadoradoWindows1->setEnabled(!Calculadora().isEmpty());
    ProtocolosConcluidosouRejeitados1->setEnabled(
        ScreenRegistry::contains(QStringLiteral("TfrmProtocolosConcluidosOuRejeitados")));
    CadastrodeProtocolo1->setEnabled(ScreenRegistry::contains(QStringLiteral("TfrmCadProtocolo")));
}

void TfrmPrincipalPai::MostraNovidades()
{
    // A version without notes has nothing to say: no empty window.
    if (!TfrmBoasVindas::DeveMostrar(*Local) || TfrmBoasVindas::Novidades().isEmpty())
        return;
    TfrmBoasVindas* frm = nullptr;
    Local->CriaForm(frm, true);
}

void TfrmPrincipalPai::MostraMensagensNaoLidas()
{
    const QList<TMensagemNaoLida> mensagens =
        MensagensNaoLidas(DM->ADOConnection1, Local->idUsuario, Local->idFilialUsuario);
    if (mensagens.isEmpty())
        return;
    TfrmExibirMensagem frm(this);
    for (const TMensagemNaoLida& m : mensagens) {
        // The program can begin to end while a message is on screen, so this is tested before each
        // one and the remaining messages are dropped.
        if (exq::mainwindow::ProgramaEmEncerramento())
            break;
        frm.idMensagem = m.idMensagem;
        frm.lblDsTitulo->setText(m.dsTitulo.trimmed());
        // The body is fetched when its message is about to be shown, and as plain text, so any
        // markup in it appears literally.
        frm.redDsMensagem->setPlainText(
            Local
                ->Volte(QStringLiteral("SELECT dsMensagem FROM tbgMensagem WHERE idMensagem = :id"),
                        QStringLiteral("dsMensagem"), QString(), {{":id", m.idMensagem}})
                .toString());
        // Other kinds keep the colour of the message shown before.
        static const QMap<int, QColor> cores = {
            {1, QColor(255, 0, 0)}, {2, QColor(0xFA, 0xB1, 0x1B)}, {3, QColor(0, 128, 0)}};
        if (cores.contains(m.nnTipoMensagem)) {
            QPalette paleta = frm.lblDsTitulo->palette();
            paleta.setColor(QPalette::WindowText, cores.value(m.nnTipoMensagem));
            frm.lblDsTitulo->setPalette(paleta);
        }
        frm.exec();
    }
}

// Copies the session's data from Local into the labels, the status panels and the pop-up header.
// It must run after each login, since none of these follow Local by themselves. Positions are
// computed last because they depend on the size of the new texts.
void TfrmPrincipalPai::PreencheRotulos()
{
    LBLUsuario->setText(Local->nmLogin.toUpper());
    lblFilial->setText(Local->nmFilial.toUpper());
    LblNmUsuario->setText(Local->Nome);
    lblnmPrograma->setText(Local->nmSistema);
    lblNmPrograma2->setText(Local->nmSistema);
    QPalette paleta = lblnmPrograma->palette();
    paleta.setColor(QPalette::WindowText, Local->CorSistema);
    lblnmPrograma->setPalette(paleta);
    lbldsPrograma->setText(Local->dsSistema);
    for (QLabel* l : {LBLUsuario, lblFilial, LblNmUsuario}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Local->CorFontesLogin);
        l->setPalette(p);
    }
    Painel(0)->setText(Local->nmSistema);
    Painel(1)->setText(QStringLiteral("Versão: ") + Local->Versao);
    Painel(2)->setText(QStringLiteral("Conexão: ") + Local->Conexao.NomeDaConexao);
    Painel(3)->setText(Local->nmLogin.toUpper());
    Painel(4)->setText(Local->Nome);
    // Setting this text emits the action's changed signal, which is what refreshes the header
    // label and its colour.
    popFazerLogin1->setText(QStringLiteral("Usuário: ") + Local->nmLogin.toUpper() + QLatin1Char('\n') + Local->Nome);
    PosicionaRotulos();
}

// Places the user labels at the top right and the program's name at the top left. In a viewport
// 1000 wide, a label 120 wide lands at x = 1000 - 120 - 16 = 864. With labels 17 high, the three
// rows start at y = 8, 27 and 46.
void TfrmPrincipalPai::PosicionaRotulos()
{
    const int largura = mdiArea_->viewport()->width();
    int y = 8;
    for (QLabel* l : {LBLUsuario, lblFilial, LblNmUsuario}) {
        l->adjustSize();
        l->move(largura - l->width() - 16, y);
        y += l->height() + 2;
    }
    lblnmPrograma->adjustSize();
    lblNmPrograma2->adjustSize();
    lbldsPrograma->adjustSize();
    lblnmPrograma->move(16, 8);
    // The second copy of the name sits 2 pixels right and down and is lowered beneath the first,
    // so it looks like a shadow. Both must keep the same text and font for this to work.
    lblNmPrograma2->move(18, 10);
    lblNmPrograma2->lower();
    lbldsPrograma->move(16, 8 + lblnmPrograma->height());
    // The background is drawn to the size of the viewport, so it is redone together with the
    // positions.
    AplicaFundo();
}

// Draws the stored picture as the area's background, stretched or centred as FundoEsticado says.
// Without a picture the current background remains.
void TfrmPrincipalPai::AplicaFundo()
{
    const QPixmap picture = ImgPrincipal->pixmap();
    if (picture.isNull())
        return;
    const QSize area = mdiArea_->viewport()->size();
    if (FundoEsticado()) {
        mdiArea_->setBackground(picture.scaled(area, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        return;
    }
    // The canvas is as large as the area because a smaller background pixmap would be repeated as
    // tiles. In a 1000 x 600 area, an 800 x 500 picture is drawn at (100, 50). One 1200 wide
    // starts at -100 and loses the same amount on both sides.
    QPixmap canvas(area);
    canvas.fill(palette().color(QPalette::Dark));
    QPainter painter(&canvas);
    painter.drawPixmap((area.width() - picture.width()) / 2, (area.height() - picture.height()) / 2, picture);
    // Painting is finished before the pixmap is handed on, since the painter must not be active on
    // it while it is being used.
    painter.end();
    mdiArea_->setBackground(canvas);
}

// Lists the reads of the first-activation checks in the order ChecagensDaPrimeiraAtivacao uses
// them: protocols, then acceptances. It is empty when no checks are due. A change to either
// check's query has to be reflected here.
QList<exq::db::Connection::Statement> TfrmPrincipalPai::LeiturasDaAtivacao() const
{
    if (!PrimeiraExecucao)
        return {};
    QList<exq::db::Connection::Statement> leituras =
        exq::checagens::Leituras(exq::checagens::kProtocolos, exq::checagens::kProtocolos);
    leituras.append(leituraDosAvisos(Local->idUsuario));
    return leituras;
}

// The statements come from a function so that they are built only after Local and the login have
// been verified; LeiturasDaAtivacao uses Local without testing it. When antes is left empty the
// checks still work and do their own reads. The caller owns antes and must keep it alive while the
// checks run.
void TfrmPrincipalPai::LeAntes(std::optional<exq::db::ReadsAhead>& antes,
                               const std::function<QList<exq::db::Connection::Statement>()>& leituras)
{
    // SQLite has no round trip to save, and a read left unread there would hold the database's
    // read lock while a check's window is on screen.
    if (!Local || !Local->Logado || DM->ADOConnection1.engine() != exq::db::Engine::Postgres)
        return;
    const QList<exq::db::Connection::Statement> todas = leituras();
    if (!todas.isEmpty())
        antes.emplace(DM->ADOConnection1, todas);
}

void TfrmPrincipalPai::FormActivate()
{
    if (!PrimeiraExecucao)
        return;
    // Within a derived window's activation its own scope has read these already.
    std::optional<exq::db::ReadsAhead> antes;
    LeAntes(antes, [this] { return LeiturasDaAtivacao(); });
    // Cleared after LeAntes, because LeiturasDaAtivacao returns nothing once the flag is down.
    // Cleared before the checks, because their dialogs activate the window again when they close
    // and that activation must find nothing to do.
    PrimeiraExecucao = false;
    ChecagensDaPrimeiraAtivacao();
}

// Runs the checks in sequence, each possibly showing a modal window: protocols, pending
// acceptances, the time limit and the missing CPF. The user may be sent out of the program by any
// of the acceptances, so the later steps run only if it is not ending.
void TfrmPrincipalPai::ChecagensDaPrimeiraAtivacao()
{
    using exq::mainwindow::ProgramaEmEncerramento;
    // Concluded or rejected protocols: a screen of the supervision subsystem, present once
    // that subsystem registers it. It fills itself by MontaProtocolos(), which tells whether
    // its list has rows.
    if (TfrmSimples* frm = ScreenRegistry::create(QStringLiteral("TfrmProtocolosConcluidosOuRejeitados"))) {
        std::unique_ptr<TfrmSimples> dono(frm);
        bool temLinhas = false;
        // The method is called by name because the screen's class is not known here. If the screen
        // has no such invokable method the call returns false and the window is not shown; with an
        // empty list it is not shown either.
        if (QMetaObject::invokeMethod(frm, "MontaProtocolos", Q_RETURN_ARG(bool, temLinhas)) && temLinhas)
            frm->exec();
    }

    // Pending acceptances: the last row of each kind counts, shown in the kinds' order.
    QMap<int, bool> avisos; // kind -> notify only
    {
        const exq::db::Connection::Statement leitura = leituraDosAvisos(Local->idUsuario);
        exq::db::Query q(DM->ADOConnection1, leitura.sql, leitura.params);
        while (q.next())
            avisos.insert(static_cast<int>(q.integer(QStringLiteral("idTipoAviso"))),
                          q.flag(QStringLiteral("flApenasNotifica")));
    }
    // The sequence comes from TiposDeAviso and not from the map. A kind that is absent from that
    // list is not shown even if the user has rows for it.
    for (int tipo : exq::mainwindow::TiposDeAviso()) {
        if (!avisos.contains(tipo) || ProgramaEmEncerramento())
            continue;
        std::unique_ptr<exq::mainwindow::TfrmPendenciaBase> frm(exq::mainwindow::CriaTelaDePendencia(tipo));
        frm->flApenasNotifica = avisos.value(tipo);
        frm->VerificaPendencias();
    }
    if (ProgramaEmEncerramento())
        return;

    if (Local->flLimitaExequorioGestorPendencias) {
        const int minutos = Local
                                ->Volte(QStringLiteral("SELECT vlInteger FROM cntParametro WHERE idParametro = 9239"),
                                        QStringLiteral("vlInteger"), 0)
                                .toInt();
        Local->MSG_OK(QStringLiteral("Você Possui Pendências de Aceite.\nVocê Terá Apenas ") +
                          QString::number(minutos) +
                          QStringLiteral(" Mintuos de Uso do sistema.\n"
                                         "Corrija as pendências para se ter o uso liberado sem restrições"),
                      false);
        // The deadline is counted from the server's time, so the workstation's clock cannot shift
        // it. With 30 minutes it lies 1800 seconds ahead, and relogio_ receives it here.
        relogio_->DataHoraFinalBloqueio = Local->DataServidor().addSecs(qint64(minutos) * 60);
    }

    if (Local->CPF.isEmpty() && Local->idUsuario > 0) {
        TfrmAtualizaCPF frm(this);
        frm.lblPessoa->setText(Local->Nome);
        frm.idPessoa = Local->idUsuario;
        frm.AtualizaFuncionario = true;
        // The new value is kept in Local too, so the session does not go on with an empty CPF
        // after the dialog has been confirmed.
        if (frm.exec() == mrOk)
            Local->CPF = frm.CPF();
    }
}

// Serves both the timer and the direct call at the end of a login. When Executa returns false the
// ticks stop until the next FazerLoginClick starts them; otherwise the timer is made sure to be
// running.
void TfrmPrincipalPai::tmrRelogioTimer()
{
    if (!relogio_->Executa()) {
        tmrRelogio->stop();
        return;
    }
    if (!tmrRelogio->isActive())
        tmrRelogio->start();
}

QString TfrmPrincipalPai::TituloDoPrograma() const
{
    return QCoreApplication::applicationName() + QStringLiteral(" - Versão ") + Local->Versao;
}

void TfrmPrincipalPai::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    setWindowTitle(TituloDoPrograma());
    relogio_->AvisouTempo = false;
    relogio_->AvisoFechamento = false;
    // The login may have placed the labels before the window had its real size, so they are placed
    // again when it is shown.
    PosicionaRotulos();
}

void TfrmPrincipalPai::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The checks open dialogs with event loops of their own, so they are postponed until this
    // event has been fully handled.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && AtivacaoPendente() && Local->Logado)
        QTimer::singleShot(0, this, [this] { AtivaSemDialogoAberto(); });
}

void TfrmPrincipalPai::AtivaSemDialogoAberto()
{
    // The checks open dialogs of their own: an activation that arrives inside another dialog's
    // loop (a preview opened right after the window showed) waits until that dialog closes.
    exq::mainwindow::QuandoSemDialogoModal(this, [this] {
        // Conditions are tested again because time may have passed while another dialog was open.
        // Several activations can be queued by then, and once the first has completed the checks
        // the others find nothing pending.
        if (AtivacaoPendente() && Local && Local->Logado)
            FormActivate();
    });
}

void TfrmPrincipalPai::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    PosicionaRotulos();
}

// Decides whether the window may close. A shutdown already under way is accepted without
// questions, since the decision was made elsewhere. Otherwise open screens refuse the close, and
// then the user must confirm it.
void TfrmPrincipalPai::closeEvent(QCloseEvent* event)
{
    if (exq::mainwindow::ProgramaEmEncerramento()) {
        event->accept();
        return;
    }
    if (!mdiArea_->subWindowList().isEmpty()) {
        Local->MSG_OK(QStringLiteral("Feche todas as janelas primeiro."), false);
        event->ignore();
        return;
    }
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente sair do programa?")) != mrYes) {
        event->ignore();
        return;
    }
    event->accept();
    // The copy uses the database connection and Local and may show messages, so it comes before
    // the program is told to end.
    CopiaDoBancoAoFechar();
    exq::mainwindow::EncerraPrograma();
}

// Makes the copy on closing when one is due. Failures are reported to the user but do not prevent
// the program from closing.
void TfrmPrincipalPai::CopiaDoBancoAoFechar()
{
    if (copiaAoFecharFeita_ || !Local || !DM || !Local->Implantacao)
        return;
    // Set before the attempt, so a copy that fails or is not due is not tried again if the window
    // receives another close.
    copiaAoFecharFeita_ = true;
    exq::db::Connection& conexao = DM->ADOConnection1;
    // The time is taken once, so the decision that a copy is due and the copy itself use the same
    // moment.
    const QDateTime agora = QDateTime::currentDateTime();
    QString falha;
    try {
        if (!exq::copias::CopiaAoFecharDevida(conexao, *Local->Implantacao, Local->PastaTemporaria, agora))
            return;
        Local->MSG_Carregando(QStringLiteral("Copiando o banco de dados..."));
        exq::copias::CopiaAoFechar(conexao, *Local->Implantacao, Local->PastaTemporaria, agora);
    } catch (const std::exception& e) {
        falha = QString::fromUtf8(e.what());
    }
    // Reached after success and after failure alike. The waiting notice must be gone before the
    // error message asks for the user's attention.
    Local->CarregandoFechar();
    if (!falha.isEmpty())
        Local->MSG_OK(
            QStringLiteral("Não foi possível copiar o banco de dados ao fechar: %1\n\nO banco de dados não foi "
                           "alterado e o programa será fechado assim mesmo. Rode exequorio --copiar-banco "
                           "para tentar de novo.")
                .arg(falha),
            true);
}

void TfrmPrincipalPai::AlteraMinhaSenhaClick()
{
    TfrmAlteraSenha frm(this);
    frm.exec();
}

void TfrmPrincipalPai::ProtocolosConcluidosClick()
{
    std::unique_ptr<TfrmSimples> frm(ScreenRegistry::create(QStringLiteral("TfrmProtocolosConcluidosOuRejeitados")));
    if (!frm)
        return;
    bool temLinhas = false;
    QMetaObject::invokeMethod(frm.get(), "MontaProtocolos", Q_RETURN_ARG(bool, temLinhas));
    // Unlike the automatic check, the user asked for this screen, so it opens even when the list
    // is empty.
    frm->exec();
}

void TfrmPrincipalPai::CadastroDeProtocoloClick()
{
    TfrmSimples* frm = nullptr;
    Local->CriaForm(QStringLiteral("TfrmCadProtocolo"), frm, false);
}

void TfrmPrincipalPai::CadastroDeCerimonialistaClick()
{
    TfrmSimples* frm = nullptr;
    Local->CriaForm(QStringLiteral("TfrmCadCerimonialista"), frm, false);
}

void TfrmPrincipalPai::ConfigurarComissionamento1Click()
{
    std::unique_ptr<TfrmSimples> frm(ScreenRegistry::create(QStringLiteral("TfrmComissaoComponenteOS")));
    if (frm)
        frm->exec();
}

void TfrmPrincipalPai::ReiniciarProgramaClick()
{
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja reiniciar o aplicativo?")) != mrYes)
        return;
    // No password on the new instance's command line: it opens its login with the user and
    // branch filled in and asks for the password.
    const QStringList argumentos = {QStringLiteral("Login=") + Local->nmLogin,
                                    QStringLiteral("Filial=") + QString::number(Local->idFilialUsuario)};
    // The new instance is started first and this one ends only if that worked. On failure the user
    // is told and keeps the current session.
    if (!IniciarProcesso(QCoreApplication::applicationFilePath(), argumentos)) {
        Local->MSG_OK(QStringLiteral("Não foi possível reiniciar o programa."), true);
        return;
    }
    exq::mainwindow::EncerraPrograma();
}

// Position 0 installs the latest version and 1 the one before it. The updater receives the means
// to end the program, so the shutdown takes the same path as the others.
void TfrmPrincipalPai::InstalarVersaoClick(int posicao)
{
    TAtualizacaoSistema atualizacao(*Local);
    atualizacao.EncerrarPrograma = [] { exq::mainwindow::EncerraPrograma(); };
    atualizacao.InstalarVersao(posicao);
}

// Returns the full path of the calculator, or empty text if there is none. A configured program is
// the sole candidate: if it is not found, the list below is not tried. Without a configured one,
// the first name found wins, so the list is in order of preference.
QString TfrmPrincipalPai::Calculadora()
{
    const QString configurada = Local && Local->Implantacao
                                    ? Local->Implantacao->text(QStringLiteral("Ferramentas/Calculadora")).trimmed()
                                    : QString();
    if (!configurada.isEmpty())
        return QStandardPaths::findExecutable(configurada);
    for (const char* nome : {"gnome-calculator", "kcalc", "galculator", "qalculate-gtk", "mate-calc", "xcalc"}) {
        const QString caminho = QStandardPaths::findExecutable(QString::fromLatin1(nome));
        if (!caminho.isEmpty())
            return caminho;
    }
    return {};
}

void TfrmPrincipalPai::CalculadoraClick()
{
    const QString programa = Calculadora();
    // The program is looked up again at each click, because it may have been removed since the
    // menu item was enabled. The same message covers a missing program and a failed start.
    if (programa.isEmpty() || !IniciarProcesso(programa, {}))
        Local->MSG_OK(QStringLiteral("Nenhuma calculadora está disponível neste computador."), true);
}

void TfrmPrincipalPai::NovidadesClick()
{
    TfrmBoasVindas* frm = nullptr;
    Local->CriaForm(frm, true);
}

void TfrmPrincipalPai::PortalClick()
{
    // fromUserInput completes an address configured without a scheme, which a plain QUrl would
    // treat as a relative path.
    QDesktopServices::openUrl(QUrl::fromUserInput(Local->PaginaDeSuporte));
}

void TfrmPrincipalPai::SobreClick()
{
    // Modal, as the screen opener would show it, but with the menu's right codes handed in
    // first for the window's hidden export.
    TfrmSobre frm(this);
    // Collected when the window is opened, so the menus added by the derived class are included.
    frm.ItensDoMenu = exq::menu::ItensDoMenu(menuBar());
    frm.exec();
}

void TfrmPrincipalPai::ToolButton1Click()
{
    TfrmVisualizaProcedimentosEmpresa frm(this);
    frm.exec();
}
