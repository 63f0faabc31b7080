/*
 * Builds the program's main window on top of TfrmPrincipalPai: its menus and toolbar, its start-up
 * checks and a periodic watch. MontaMenus walks the menu table once and turns each row into an
 * action, keeping maps between rows and actions; a triggered action asks for the right again and
 * opens its screen through AbreTela. FormActivate runs the base's activation and then, until they
 * have all completed once, the four checks. The timer started in the constructor drives the
 * document watch until ExecutaVigias says it is over.
 */
#include "shell/ufrmPrincipal.h"

#include "core/ChecagensIniciais.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/RightsServices.h"
#include "shell/mainwindow/Encerramento.h"
#include "shell/menu/ItensDoMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using exq::menu::ItemDoMenu;
using exq::menu::Tipo;

namespace {

// Pictures of the toolbar buttons, by button name.
QIcon iconeDoBotao(const QStyle* style, const QString& nome)
{
    // Built once and shared by later calls. A name not listed here gets the plain file icon.
    static const QHash<QString, QStyle::StandardPixmap> icones{
        {QStringLiteral("ToolButton4"), QStyle::SP_FileDialogNewFolder},
        {QStringLiteral("btn1"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("btnAcordoOS"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("btnConsultaAcordoOS"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("TbtBarraLateral"), QStyle::SP_ComputerIcon},
        {QStringLiteral("btnOrcamento"), QStyle::SP_FileIcon},
    };
    return style->standardIcon(icones.value(nome, QStyle::SP_FileIcon));
}

} // namespace

TfrmPrincipal::TfrmPrincipal(const QStringList& arguments, QWidget* parent) : TfrmPrincipalPai(arguments, parent)
{
    setMinimumSize(0, 552);
    tmrDocumentosSinistro = new QTimer(this);
    tmrDocumentosSinistro->setObjectName(QStringLiteral("tmrDocumentosSinistro"));
    // 600000 ms is 10 minutes. The timer runs from construction, and ticks before a login pass
    // without reading anything or stopping it.
    tmrDocumentosSinistro->setInterval(600000);
    connect(tmrDocumentosSinistro, &QTimer::timeout, this, &TfrmPrincipal::tmrDocumentosSinistroTimer);
    tmrDocumentosSinistro->start();
}

void TfrmPrincipal::FormActivate()
{
    using exq::mainwindow::ProgramaEmEncerramento;
    // A message shown by a check can activate the window again while this call is still running;
    // the nested activation returns at once instead of starting the checks twice.
    if (ativando_)
        return;
    ativando_ = true;
    // Also when a check raises an error: the next activation runs them again.
    const auto fim = qScopeGuard([this] { ativando_ = false; });
    // Every check's first read, the base's and the subsystems', together.
    std::optional<exq::db::ReadsAhead> antes;
    // antes stays in scope until the method returns, so the base's activation and the checks below
    // all run while the reads are held. The checks' reads join only while PrimeiraMensagem is
    // true, since later activations skip those checks.
    LeAntes(antes, [this] {
        QList<exq::db::Connection::Statement> leituras = LeiturasDaAtivacao();
        if (PrimeiraMensagem)
            leituras +=
                exq::checagens::Leituras(exq::checagens::kValoresOS, exq::checagens::kConfirmacaoCartaoSinistro);
        return leituras;
    });
    TfrmPrincipalPai::FormActivate();
    // Tested after the base's activation, which may itself have begun to end the program.
    if (!PrimeiraMensagem || ProgramaEmEncerramento())
        return;
    const std::initializer_list<void (TfrmPrincipal::*)()> checagens = {
        &TfrmPrincipal::VerificaOSValores, &TfrmPrincipal::VerificaOSForadeAtuacao,
        &TfrmPrincipal::VerificaAlertaCerimonial, &TfrmPrincipal::VerificaOSSinstroConfirmacaoCartao};
    // Runs the checks in the order listed and asks before each one whether the program is ending,
    // because the previous one may have led to that.
    for (const auto checagem : checagens) {
        if (ProgramaEmEncerramento())
            return;
        (this->*checagem)();
    }
    // Reached only when every check has run. An exception or a program that is ending leaves it
    // true, and the next activation starts again from the first check.
    PrimeiraMensagem = false;
}

// Like the three methods after it, passes one constant to Executa. Messages and errors are handled
// there or passed up to FormActivate, whose scope guard releases the activation flag.
void TfrmPrincipal::VerificaOSValores()
{
    exq::checagens::Executa(exq::checagens::kValoresOS);
}

void TfrmPrincipal::VerificaOSForadeAtuacao()
{
    exq::checagens::Executa(exq::checagens::kOSForaDeAtuacao);
}

void TfrmPrincipal::VerificaAlertaCerimonial()
{
    exq::checagens::Executa(exq::checagens::kAlertaCerimonial);
}

void TfrmPrincipal::VerificaOSSinstroConfirmacaoCartao()
{
    exq::checagens::Executa(exq::checagens::kConfirmacaoCartaoSinistro);
}

// The pending flag is tested here only; a direct call to VerificaDocumentosSinistro runs the watch
// whatever the flag says.
void TfrmPrincipal::tmrDocumentosSinistroTimer()
{
    if (documentoSinistroPendente)
        VerificaDocumentosSinistro();
}

void TfrmPrincipal::VerificaDocumentosSinistro()
{
    // The watch reads the orders of the user's branch: nothing to read before a login.
    if (!Local || !Local->Logado)
        return;
    // A false return ends the watch: the flag is cleared and the timer stopped, so no further tick
    // comes. While it returns true, the next tick asks again.
    if (!exq::checagens::ExecutaVigias()) {
        documentoSinistroPendente = false;
        tmrDocumentosSinistro->stop();
    }
}

// Takes the lowest free number from 1 and reserves the name at once. With "Clientes1" and
// "Clientes2" in use, "Clientes" gives "Clientes3"; an empty base is treated as "N".
QString TfrmPrincipal::NovoNome(const QString& base)
{
    // As components are named: the caption's letters and a number that makes it unique.
    const QString raiz = base.isEmpty() ? QStringLiteral("N") : base;
    int n = 1;
    while (nomes_.contains(raiz + QString::number(n)))
        ++n;
    const QString nome = raiz + QString::number(n);
    nomes_.insert(nome);
    return nome;
}

// Keeps the pair in both directions, by address. The menu table's rows must therefore stay in
// place for as long as the window exists.
void TfrmPrincipal::Guarda(const ItemDoMenu& item, QAction* acao)
{
    acoes_.insert(&item, acao);
    itens_.insert(acao, &item);
}

// Makes the action of one row, with its rights code as tag and its visibility. Needs semTela_ to
// exist already, which is why MontaMenus creates the group before the first row.
QAction* TfrmPrincipal::CriaAcao(const ItemDoMenu& item)
{
    auto* acao = new QAction(item.Titulo(), this);
    exq::direitos::SetTag(acao, item.codigo);
    acao->setVisible(!item.oculto);
    Guarda(item, acao);
    if (*item.classe == '\0')
        return acao; // opens nothing
    // A row whose screen is not registered joins this group, which MontaMenus disables at the end.
    if (!ScreenRegistry::contains(item.Classe()))
        semTela_->addAction(acao);
    // The handler holds the row by reference, so it relies on the same lifetime as the maps in
    // Guarda.
    connect(acao, &QAction::triggered, this, [this, &item] {
        // The rights pass disabled the item already; the handler asks again so that no
        // route around the menu opens a screen the user may not use.
        if (Local && Local->TemDireito(item.codigo))
            AbreTela(item);
    });
    return acao;
}

// Fills the menu bar and the toolbar from the table in a single pass. The order of the rows is the
// order on screen, and a submenu's row must come before the rows placed inside it, or their lookup
// finds nothing.
void TfrmPrincipal::MontaMenus()
{
    // Collects the names already in use, the base window's included, so that NovoNome does not
    // repeat one.
    for (const QObject* objeto : findChildren<QObject*>())
        if (!objeto->objectName().isEmpty())
            nomes_.insert(objeto->objectName());
    semTela_ = new QActionGroup(this);
    semTela_->setObjectName(QStringLiteral("TelasNaoConstruidas"));
    // The group serves only to disable its actions together. The default policy would make
    // checkable ones exclude each other.
    semTela_->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);

    QHash<QString, QMenu*> menus{{QStringLiteral("Programa1"), Programa1},
                                 {QStringLiteral("Ferramentas1"), Ferramentas1},
                                 {QStringLiteral("Janela1"), Janela1},
                                 {QStringLiteral("Ajuda1"), Ajuda1}};
    for (const exq::menu::MenuPrincipal& novo : exq::menu::MenusNovos()) {
        const QString nome = QString::fromUtf8(novo.nome);
        // The menu to insert before is looked up among the four fixed ones and the new ones
        // already added, so a new menu can stand before an earlier new one but not before a later
        // one.
        menus.insert(nome,
                     InsereMenu(QString::fromUtf8(novo.titulo), nome, menus.value(QString::fromUtf8(novo.antesDe))));
        nomes_.insert(nome);
    }
    // This window's entries come first in "&Programa", before the base's own items.
    const QHash<const QMenu*, QAction*> antesDe{{Programa1, Programa1->actions().value(0)}};

    // Submenus by top-level menu and path ("Financeiro > Ajuda de Custo e/ou Prêmio").
    QHash<QString, QMenu*> submenus;
    for (const ItemDoMenu& item : exq::menu::Tabela()) {
        const QString menu = QString::fromUtf8(item.menu);
        const QString caminho = QString::fromUtf8(item.caminho);
        if (menu == QLatin1String("TLB")) {
            if (item.tipo == Tipo::Separador) {
                QAction* separador = TLB->addSeparator();
                separador->setObjectName(NovoNome(QStringLiteral("N")));
                Guarda(item, separador);
                continue;
            }
            QAction* acao = CriaAcao(item);
            // Action and button need different names: for "btn1" the action is "actbtn1" and the
            // button keeps "btn1", the name used for its picture.
            acao->setObjectName(QStringLiteral("act") + QString::fromUtf8(item.nome));
            acao->setToolTip(item.Titulo());
            acao->setIcon(iconeDoBotao(style(), QString::fromUtf8(item.nome)));
            TLB->addAction(acao);
            // The toolbar creates the button when the action is added, so it can be fetched,
            // named, sized and tagged only from here on.
            QWidget* botao = TLB->widgetForAction(acao);
            botao->setObjectName(QString::fromUtf8(item.nome));
            botao->setFixedSize(55, 54);
            exq::direitos::SetTag(botao, item.codigo);
            nomes_.insert(botao->objectName());
            continue;
        }
        QMenu* topo = menus.value(menu);
        Q_ASSERT_X(topo, "TfrmPrincipal", "menu of the table not found");
        // An empty path means the top-level menu itself; otherwise the submenu is found by menu
        // and full path.
        QMenu* destino = caminho.isEmpty() ? topo : submenus.value(menu + u'|' + caminho);
        Q_ASSERT_X(destino, "TfrmPrincipal", "submenu of the table not found");
        QAction* ancora = antesDe.value(topo);
        // Each row goes right before the same anchor, so the rows keep the table's order ahead of
        // the base's items. Only "&Programa" has an anchor; in other menus and inside submenus
        // rows go to the end.
        const auto insere = [&](QAction* acao) {
            if (destino == topo && ancora)
                destino->insertAction(ancora, acao);
            else
                destino->addAction(acao);
        };
        switch (item.tipo) {
        case Tipo::Separador: {
            auto* separador = new QAction(this);
            separador->setSeparator(true);
            separador->setObjectName(NovoNome(QStringLiteral("N")));
            Guarda(item, separador);
            insere(separador);
            break;
        }
        case Tipo::Submenu: {
            auto* submenu = new QMenu(item.Titulo(), destino);
            submenu->setObjectName(NovoNome(exq::menu::NomeBase(item.Titulo())));
            // The code and the visibility go on the submenu's own action, the entry shown in its
            // parent; hiding that hides everything under it.
            exq::direitos::SetTag(submenu->menuAction(), item.codigo);
            submenu->menuAction()->setVisible(!item.oculto);
            Guarda(item, submenu->menuAction());
            insere(submenu->menuAction());
            // The key repeats the form used in the lookup. In Programa1, "Ajuda" under the path
            // "Financeiro" is stored as "Programa1|Financeiro > Ajuda", and at the top level as
            // "Programa1|Ajuda".
            submenus.insert(menu + u'|' +
                                (caminho.isEmpty() ? item.Titulo() : caminho + QStringLiteral(" > ") + item.Titulo()),
                            submenu);
            break;
        }
        case Tipo::Item:
        case Tipo::Botao: {
            QAction* acao = CriaAcao(item);
            acao->setObjectName(NovoNome(exq::menu::NomeBase(item.Titulo())));
            insere(acao);
            break;
        }
        }
    }
    // Done after the last row, so it reaches every action without a registered screen. They stay
    // in the menu, greyed out, unless the row hides them.
    semTela_->setEnabled(false);
}

// Uses Local without testing it; the handler in CriaAcao has already done so and asked for the
// right. CriaForm receives the class name, the pointer to fill and whether the screen is modal.
void TfrmPrincipal::AbreTela(const ItemDoMenu& item)
{
    TfrmSimples* frm = nullptr;
    Local->CriaForm(item.Classe(), frm, item.Modal());
}

// Reads the menu bar as it stands rather than the table, so the base window's own entries are
// included.
QList<QPair<QString, QString>> TfrmPrincipal::ItensDoMenu() const
{
    return exq::menu::ItensDoMenu(menuBar());
}
