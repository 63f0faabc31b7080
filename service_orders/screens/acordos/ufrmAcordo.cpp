/*
 * Lists the agreements made for one order and lets the user open or delete them. Showing the
 * window starts the order search at once; a chosen order sets `idOS`, from which the caption and
 * the list are loaded. Each row carries its agreement's key, which the double click and the delete
 * button read back through the selection. Deletion passes several checks and a confirmation, then
 * reloads the list.
 */
#include "service_orders/screens/acordos/ufrmAcordo.h"

#include "core/Application.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/RightsServices.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "service_orders/AcordosEfetuados.h"
#include "service_orders/Public.h"
#include "service_orders/screens/acordos/ufrmLocalizaOSResgate.h"
#include "service_orders/screens/acordos/ufrmPropAcordo.h"
#include "service_orders/screens/ordem/ControlesOS.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

EXQ_REGISTER_SCREEN(TfrmAcordo)

using namespace exq::service_orders::controles;

namespace {

// Gives both rights their descriptions during static initialization, before a window of this class
// is built.
const bool registradoUfrmAcordo = [] {
    exq::direitos::RegistraOperacao(TfrmAcordo::kDireitoVisualizar, QStringLiteral("Acordo de OS: Visualizar Acordo"));
    exq::direitos::RegistraOperacao(TfrmAcordo::kDireitoExcluir, QStringLiteral("Acordo de OS: Excluir Acordo"));
    return true;
}();

} // namespace

TfrmAcordo::TfrmAcordo(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmAcordo"));
    setWindowTitle(QStringLiteral("Acordos Efetuados"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Titulo(this, "lblTitulo", QStringLiteral("Acordos Efetuados")));

    auto* ordem = new QHBoxLayout;
    ordem->addWidget(new QLabel(QStringLiteral("OS:"), this));
    LblCdOS = Rotulo(this, "LblCdOS", QString());
    ordem->addWidget(LblCdOS, 1);
    layout->addLayout(ordem);
    layout->addWidget(
        new QLabel(QStringLiteral("Abaixo estão listados os acordos que já foram feitos para esta OS:"), this));
    LSV = SelecionaPrimeiraAoEntrar(ListaDeLinhas(
        this, "LSV",
        {QStringLiteral("Data"), QStringLiteral("Executante"), QStringLiteral("Cadastro"), QStringLiteral("Status")}));
    LSV->setSelectionMode(QAbstractItemView::SingleSelection);
    // The right is attached to the widget itself, and the handlers later pass that same widget to
    // the rights check. The delete button is tagged the same way.
    exq::direitos::SetTag(LSV, kDireitoVisualizar);
    layout->addWidget(LSV, 1);

    auto* botoes = new QHBoxLayout;
    btnExcluirAcordo = Botao(this, "btnExcluirAcordo", QStringLiteral("&Excluir Acordo"));
    exq::direitos::SetTag(btnExcluirAcordo, kDireitoExcluir);
    BtnOutraOS = Botao(this, "BtnOutraOS", QStringLiteral("&Outra OS"));
    botoes->addWidget(btnExcluirAcordo);
    botoes->addWidget(BtnOutraOS);
    botoes->addStretch(1);
    layout->addLayout(botoes);
    resize(640, 400);

    connect(BtnOutraOS, &QPushButton::clicked, this, [this] { BtnOutraOSClick(); });
    connect(btnExcluirAcordo, &QPushButton::clicked, this, [this] { btnExcluirAcordoClick(); });
    connect(LSV, &QTreeWidget::itemDoubleClicked, this, [this] { LSVDblClick(); });
}

void TfrmAcordo::FormShow()
{
    // The window may be shown outside an MDI area, in which case there is no subwindow to move.
    if (QMdiSubWindow* janela = mdiSubWindow())
        janela->move(0, 0);
    BtnOutraOSClick();
}

bool TfrmAcordo::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

// Runs both on the button and on first show. Leaving the search without a choice empties the
// window, even if an order was already displayed.
void TfrmAcordo::BtnOutraOSClick()
{
    auto busca = std::make_unique<TfrmLocalizaOSResgate>();
    if (busca->exec() == mrOk) {
        CarregaOS(busca->idOS());
        return;
    }
    idOS = 0;
    LblCdOS->clear();
    LSV->clear();
}

void TfrmAcordo::CarregaOS(int idOSEscolhida)
{
    // The key must be set first, since both loads below read it.
    idOS = idOSEscolhida;
    MontaQry();
    MontaAcordos();
}

void TfrmAcordo::MontaQry()
{
    LblCdOS->setText(exq::service_orders::CodigoDaOS(DM->ADOConnection1, idOS));
}

void TfrmAcordo::MontaAcordos()
{
    LSV->clear();
    for (const exq::service_orders::AcordoEfetuado& a : exq::service_orders::MontaAcordos(DM->ADOConnection1, idOS)) {
        // An agreement without a valid date shows an empty cell.
        auto* item = new QTreeWidgetItem(LSV, {a.dtAcordo.isValid() ? exq::formatDate(a.dtAcordo.date()) : QString(),
                                               a.nmPessoaExecutante, a.nmPessoaCadastro, a.dsStatus});
        // The key sits in the first column's user data, where AcordoSelecionado looks for it.
        item->setData(0, Qt::UserRole, a.idAcordo);
    }
}

int TfrmAcordo::AcordoSelecionado() const
{
    const QList<QTreeWidgetItem*> selecionados = LSV->selectedItems();
    return selecionados.isEmpty() ? 0 : selecionados.first()->data(0, Qt::UserRole).toInt();
}

void TfrmAcordo::LSVDblClick()
{
    // The right is checked before the selection, so a user without it gets the message even when
    // no row is selected.
    if (!Local->TemDireito(LSV)) {
        Local->MSG_OK(QStringLiteral("Seu usuário não tem permissões para visualizar acordos!"), false);
        return;
    }
    const int idAcordo = AcordoSelecionado();
    if (idAcordo == 0)
        return;
    auto propriedades = std::make_unique<TfrmPropAcordo>();
    // The dialog needs its key before exec, which blocks until it closes.
    propriedades->idAcordo = idAcordo;
    const QPoint origem = mapToGlobal(QPoint(15, 0));
    propriedades->move(origem);
    propriedades->exec();
}

// Checks go from selection to paid invoices to right, and only then to the confirmation. A user
// without the right who picks an agreement with a paid invoice is therefore told about the
// invoice.
void TfrmAcordo::btnExcluirAcordoClick()
{
    const int idAcordo = AcordoSelecionado();
    if (idAcordo == 0) {
        Local->MSG_OK(QStringLiteral("Você deve primeiramente selecionar um acordo"), false);
        return;
    }
    // A paid instalment keeps the agreement, whatever the user's rights.
    if (exq::service_orders::FaturasPagasDoAcordo(DM->ADOConnection1, idAcordo) != 0) {
        Local->MSG_OK(QStringLiteral("O acordo possui fatura(s) paga(s). Não é possível excluí-lo"), false);
        return;
    }
    if (!Local->TemDireito(btnExcluirAcordo)) {
        Local->MSG_OK(QStringLiteral("Seu usuário não tem permissão para excluir acordos!"), false);
        return;
    }
    if (Local->MSG_SIM_NAO(QStringLiteral("Se este acordo for excluído não será possível recuperá-lo.\n"
                                          "Deseja realmente excluir este acordo?")) != mrYes)
        return;
    // The deletion reports failure through its returned text, and an empty text means success. The
    // user's key and login go along with the order and agreement.
    const QString erro =
        exq::service_orders::ExcluiAcordoOS(DM->ADOConnection1, idOS, idAcordo, Local->idUsuario, Local->nmLogin,
                                            QString::fromLatin1(exq::service_orders::kSssExcluiAcordoOS));
    // On failure the list stays as it was, with the row still selected.
    if (!erro.isEmpty()) {
        TExequorioApplication::MostraErro(erro);
        return;
    }
    Local->MSG_OK(QStringLiteral("Acordo Excluído!"), false);
    // Reloading drops the deleted row and the selection, so a second click on the button asks for
    // a new choice.
    MontaAcordos();
}
