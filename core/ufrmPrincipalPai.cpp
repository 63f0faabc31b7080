/*
 * Builds the main window around an MDI area and starts the session. The constructor creates the
 * global Local and then the menus and bars, but shows no login; the first call of Iniciado runs
 * MontaMenus and then the login. A successful login goes on to AposLogin, which loads the user's
 * operations and applies them to this window. Local lives from this constructor to the destructor,
 * so code that uses it needs the window to exist.
 */
#include "core/ufrmPrincipalPai.h"

#include "core/Local.h"
#include "core/ufrmLogin.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// The object name identifies the entry in code, while the text is for display, where "&" marks the
// shortcut letter.
QAction* item(QMenu* menu, const QString& texto, const QString& nome)
{
    QAction* action = menu->addAction(texto);
    action->setObjectName(nome);
    return action;
}

QLabel* rotulo(QWidget* parent, const QString& nome)
{
    auto* label = new QLabel(parent);
    label->setObjectName(nome);
    return label;
}

} // namespace

TfrmPrincipalPai::TfrmPrincipalPai(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), arguments_(arguments), mdiArea_(new QMdiArea(this))
{
    setObjectName(QStringLiteral("frmPrincipal"));
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea_);
    // Local comes before the title, which reads its version, and after mdiArea_, which it is
    // given.
    Local = new TLocal();
    Local->AreaMDI = mdiArea_;
    setWindowTitle(QStringLiteral("Exequorio - Versão ") + Local->Versao);
    // The menus come first because CriaBarras attaches popFazerLogin to a tool button.
    CriaMenus();
    CriaBarras();
}

TfrmPrincipalPai::~TfrmPrincipalPai()
{
    // Child widgets outlive this body, since Qt deletes them in the base destructors, so their own
    // destructors find Local null.
    delete Local;
    Local = nullptr;
}

bool TfrmPrincipalPai::Iniciado()
{
    if (!inicioFeito_) {
        // Set before the work starts, so a call arriving while the login dialog is open returns
        // false instead of opening a second one. Later calls return the stored result.
        inicioFeito_ = true;
        // The menus come before the login because AposLogin applies the rights to this window, and
        // entries added later would miss that pass. Running both here rather than in the
        // constructor also lets a derived class's AposLogin take part, as virtual calls made from
        // a base constructor do not reach it.
        MontaMenus();
        iniciado_ = FazerLogin();
    }
    return iniciado_;
}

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
    AlterarMinhaSenha1 = item(Ferramentas1, QStringLiteral("Alterar Minha Senha"), QStringLiteral("AlterarMinhaSenha1"));

    Janela1 = menuBar()->addMenu(QStringLiteral("&Janela"));
    Janela1->setObjectName(QStringLiteral("Janela1"));
    FecharTodas1 = item(Janela1, QStringLiteral("Fechar Todas"), QStringLiteral("FecharTodas1"));
    RestaurarTodas1 = item(Janela1, QStringLiteral("Restaurar Todas"), QStringLiteral("RestaurarTodas1"));
    MinimizarTodas1 = item(Janela1, QStringLiteral("Minimizar Todas"), QStringLiteral("MinimizarTodas1"));
    OrganizaremCascata1 = item(Janela1, QStringLiteral("Organizar em Cascata"), QStringLiteral("OrganizaremCascata1"));
    Janela1->addSeparator();
    connect(Janela1, &QMenu::aboutToShow, this, &TfrmPrincipalPai::MontaListaDeJanelas);

    Ajuda1 = menuBar()->addMenu(QStringLiteral("Aj&uda"));
    Ajuda1->setObjectName(QStringLiteral("Ajuda1"));
    Novidades1 = item(Ajuda1, QStringLiteral("Novidades"), QStringLiteral("Novidades1"));
    PortalGrupo1 = item(Ajuda1, QStringLiteral("Portal Grupo Drumesco de Ventoral"), QStringLiteral("PortalGrupo1"));
    Ajuda1->addSeparator();
    Sobre1 = item(Ajuda1, QStringLiteral("Sobre..."), QStringLiteral("Sobre1"));

    // The pop-up has its own actions under its own names, so disabling an entry of Programa1 does
    // not by itself disable its twin here.
    popFazerLogin = new QMenu(this);
    popFazerLogin->setObjectName(QStringLiteral("popFazerLogin"));
    popFazerLogin1 = item(popFazerLogin, QStringLiteral("Fazer Login"), QStringLiteral("popFazerLogin1"));
    popAlteraMinhaSenha1 =
        item(popFazerLogin, QStringLiteral("Altera Minha Senha"), QStringLiteral("popAlteraMinhaSenha1"));
    popFazerLogin->addSeparator();
    popReiniciarPrograma1 =
        item(popFazerLogin, QStringLiteral("&Reiniciar Programa"), QStringLiteral("popReiniciarPrograma1"));
    popInstalarUltimaVersao1 =
        item(popFazerLogin, QStringLiteral("&Instalar Última Versão"), QStringLiteral("popInstalarUltimaVersao1"));
    popInstalarPenultimaVersao1 = item(popFazerLogin, QStringLiteral("&Instalar Penúltima Versão"),
                                       QStringLiteral("popInstalarPenultimaVersao1"));
    popFecharPrograma1 =
        item(popFazerLogin, QStringLiteral("&Fechar Programa"), QStringLiteral("popFecharPrograma1"));

    connect(FecharTodas1, &QAction::triggered, this, [this] {
        // The list is a copy, so closing windows does not disturb the loop. It runs from the
        // newest window to the oldest, and one that refuses to close does not stop the others.
        const QList<QMdiSubWindow*> janelas = mdiArea_->subWindowList(QMdiArea::CreationOrder);
        for (auto it = janelas.rbegin(); it != janelas.rend(); ++it)
            (*it)->close();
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

void TfrmPrincipalPai::CriaBarras()
{
    TLB = addToolBar(QStringLiteral("TLB"));
    TLB->setObjectName(QStringLiteral("TLB"));
    TLB->setMovable(false);
    ToolButton1 = new QToolButton(TLB);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setToolTip(QStringLiteral("Procedimentos da Empresa"));
    TLB->addWidget(ToolButton1);
    ToolButton2 = new QToolButton(TLB);
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));
    ToolButton2->setToolTip(QStringLiteral("Bloqueia o programa, exibindo a janela de Login"));
    ToolButton2->setMenu(popFazerLogin);
    // In this mode only the arrow opens the menu; a click on the button itself stays a separate
    // event.
    ToolButton2->setPopupMode(QToolButton::MenuButtonPopup);
    TLB->addWidget(ToolButton2);

    // These labels are plain children of the area, not sub-windows, so the Janela entries neither
    // list nor arrange them.
    ImgPrincipal = rotulo(mdiArea_, QStringLiteral("ImgPrincipal"));
    lblnmPrograma = rotulo(mdiArea_, QStringLiteral("lblnmPrograma"));
    lblNmPrograma2 = rotulo(mdiArea_, QStringLiteral("lblNmPrograma2"));
    lbldsPrograma = rotulo(mdiArea_, QStringLiteral("lbldsPrograma"));
    LBLUsuario = rotulo(mdiArea_, QStringLiteral("LBLUsuario"));
    lblFilial = rotulo(mdiArea_, QStringLiteral("lblFilial"));
    LblNmUsuario = rotulo(mdiArea_, QStringLiteral("LblNmUsuario"));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);
    for (int i = 0; i < 6; ++i) {
        // Names count from 1 but paineis_ from 0: Painel(0) returns the label named "Painel1".
        auto* painel = rotulo(StatusBar1, QStringLiteral("Painel%1").arg(i + 1));
        if (i == 0)
            painel->setMinimumWidth(100);
        else if (i == 1)
            painel->setMinimumWidth(200);
        // Only the sixth panel has a stretch factor, so it takes the spare width.
        StatusBar1->addPermanentWidget(painel, i == 5 ? 1 : 0);
        paineis_.append(painel);
    }
}

QLabel* TfrmPrincipalPai::Painel(int indice) const
{
    // value() gives null for an index outside 0 to 5 instead of failing, so a caller with an
    // unchecked index must test the result.
    return paineis_.value(indice);
}

QMenu* TfrmPrincipalPai::InsereMenu(const QString& titulo, const QString& objectName, QMenu* antesDe)
{
    // The menu bar owns the new menu wherever it is placed; with a null antesDe it goes to the
    // end.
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
    // Indexes 0 to 3 are the four window commands and 4 is the separator, so another fixed entry
    // added in CriaMenus means raising this 5. With no windows listed the loop does not run.
    for (int i = 5; i < acoes.size(); ++i) {
        Janela1->removeAction(acoes[i]);
        // removeAction only takes the entry out of the menu; without the deletion, old actions
        // would pile up as its children at each opening. deleteLater waits for the event loop.
        acoes[i]->deleteLater();
    }
    int n = 0;
    for (QMdiSubWindow* janela : mdiArea_->subWindowList()) {
        // The number doubles as the shortcut: a second window titled "Clientes" is listed as "&2
        // Clientes".
        QAction* acao = Janela1->addAction(QStringLiteral("&%1 %2").arg(++n).arg(janela->windowTitle()));
        acao->setCheckable(true);
        acao->setChecked(janela == mdiArea_->activeSubWindow());
        connect(acao, &QAction::triggered, mdiArea_, [this, janela] { mdiArea_->setActiveSubWindow(janela); });
    }
}

bool TfrmPrincipalPai::FazerLogin()
{
    // The first argument is by convention the program's own path, so it is skipped; an empty list
    // stays empty.
    const exq::ParametrosDeLogin parametros = exq::LeParametrosDeLogin(arguments_.mid(1));
    TfrmLogin frm;
    frm.ParametroLogin = parametros.Login;
    frm.ParametroSenha = parametros.Senha;
    frm.ParametroServidor = parametros.Servidor;
    frm.ParametroDatabase = parametros.Database;
    frm.ParametroFilial = parametros.Filial;
    frm.exec();
    // FecharComOK, not the result of exec, tells whether the login succeeded. On false AposLogin
    // is skipped, so no operations are loaded or applied.
    if (!frm.FecharComOK)
        return false;
    AposLogin();
    return true;
}

// The operations are loaded first because the next call applies them to this window. An override
// that does not call this version skips all three steps.
void TfrmPrincipalPai::AposLogin()
{
    Local->SelecionaOperacoes();
    Local->DesabilitaOperacoes(this);
    Local->MetodosAposLogin();
}
