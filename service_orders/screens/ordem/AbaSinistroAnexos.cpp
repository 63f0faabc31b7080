/*
 * Shows the claim documents of an order in two lists, the insured's and the beneficiaries', and
 * lets the user view, download, delete and attach them and send the claim for analysis. Each
 * refresh goes through tsSinistroAnexosShow, which fills both lists, collects the required
 * documents still without a file, reads the state of the analysis and sets the buttons from these.
 * Operations on a selected document ask Recusa first, which judges by the flags of the last
 * refresh. Attaching, deleting and sending end in another refresh, so lists, flags and buttons
 * stay in step. The work on the documents is done by exq::supervision, which gets the order
 * through Documentos.
 */
#include "service_orders/screens/ordem/AbaSinistroAnexos.h"

#include "core/DialogService.h"
#include "core/Local.h"
#include "core/services/RightsServices.h"
#include "core/uClasses.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "service_orders/screens/ordem/HostOS.h"
#include "service_orders/screens/ordem/PendentesOS.h"
#include "supervision/Public.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>

namespace exq::service_orders {

using namespace controles;

namespace {

// Only the initialiser's side effect matters: the four rights get their descriptions during static
// initialisation, without the tab having to be built. The keys are the ones MenuDaLista tags its
// items with, so a new item needs its right in both places.
const bool registradoAbaSinistroAnexos = [] {
    using Aba = exq::service_orders::AbaSinistroAnexos;
    exq::direitos::RegistraOperacao(Aba::kDireitoVisualizar, QStringLiteral("Ordens de Serviço: Visualizar Anexo"));
    exq::direitos::RegistraOperacao(Aba::kDireitoBaixar, QStringLiteral("Ordens de Serviço: Baixar Anexo"));
    exq::direitos::RegistraOperacao(Aba::kDireitoBaixarTodos,
                                    QStringLiteral("Ordens de Serviço: Baixar Todos os Anexos"));
    exq::direitos::RegistraOperacao(Aba::kDireitoExcluir, QStringLiteral("Ordens de Serviço: Excluir Anexo"));
    return true;
}();

// The menu item and the Delete key pass the same word for the same list, so a deletion is recorded
// alike whichever way it was started.
const QString kAssociado = QStringLiteral("Associado");
const QString kBeneficiario = QStringLiteral("Beneficiario");

// The tag ties the action to its right. The action is returned so that MenuDaLista can connect it
// in the same expression.
QAction* item(QMenu* menu, const char* nome, const QString& legenda, qint64 direito)
{
    QAction* acao = menu->addAction(legenda);
    acao->setObjectName(QLatin1String(nome));
    exq::direitos::SetTag(acao, direito);
    return acao;
}

// A button not built yet keeps the state the pending items give it.
void HabilitaBotao(QPushButton* botao, bool habilitado)
{
    botao->setEnabled(habilitado && !ItensPendentes().contains(botao->objectName()));
}

} // namespace

AbaSinistroAnexos::AbaSinistroAnexos(QWidget* pagina, HostOS& host, const TEstadoOS& estado)
    : AbaOS(pagina, host, estado), Documentos(host, estado)
{
    auto* grade = new QGridLayout(pagina);
    int linha = 0;
    grade->addWidget(new QLabel(QStringLiteral("Documentos do Segurado"), pagina), linha++, 0, 1, 3);
    lvDocumentosSegurado = ListaDeLinhas(pagina, "lvDocumentosSegurado", exq::supervision::ColunasDocumentosSinistro());
    grade->addWidget(lvDocumentosSegurado, linha++, 0, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Documentos dos Beneficiarios"), pagina), linha++, 0, 1, 3);
    lvDocumentosBeneficiarios =
        ListaDeLinhas(pagina, "lvDocumentosBeneficiarios", exq::supervision::ColunasDocumentosSinistro());
    grade->addWidget(lvDocumentosBeneficiarios, linha++, 0, 1, 3);
    // The two columns are hidden, not left out: their cells stay in the items, where code can
    // still read them, and the indexes of the other columns do not shift.
    for (QTreeWidget* lista : {lvDocumentosSegurado, lvDocumentosBeneficiarios}) {
        lista->hideColumn(exq::supervision::kColunaArquivoCompleto);
        lista->hideColumn(exq::supervision::kColunaModelo);
        lista->installEventFilter(this);
    }
    lblEmAnalise = Rotulo(pagina, "lblEmAnalise", QStringLiteral("EM ANÁLISE"));
    lblEmAnalise->setVisible(false);
    grade->addWidget(lblEmAnalise, linha++, 0, 1, 3);
    btnAnexarDS = Botao(pagina, "btnAnexarDS", QStringLiteral("Anexar"));
    btnEnviarSinistro = Botao(pagina, "btnEnviarSinistro", QStringLiteral("Enviar para análise"));
    btnImpChecklist = Botao(pagina, "btnImpChecklist", QStringLiteral("Imprimir Checklist"));
    // The three buttons share one row, so linha moves on only with the last of them. The rows
    // above took 0 to 4, the buttons take 5, and the stretch goes to the empty row 6, which keeps
    // everything pushed to the top.
    grade->addWidget(btnAnexarDS, linha, 0);
    grade->addWidget(btnEnviarSinistro, linha, 1);
    grade->addWidget(btnImpChecklist, linha++, 2);
    grade->setRowStretch(linha, 1);

    PopOpcoesAnexoSinistro = MenuDaLista(lvDocumentosSegurado, "PopOpcoesAnexoSinistro", "Visualizar1", "Baixar1",
                                         "BaixarTodos1", "ExcluirAnexo1", kAssociado);
    // The positions follow the order in which MenuDaLista adds its items. Its separator is an
    // action too and holds index 2, which is why the last two items are 3 and 4; an item added
    // there shifts these indexes for both menus.
    const QList<QAction*> segurado = PopOpcoesAnexoSinistro->actions();
    Visualizar1 = segurado.value(0);
    Baixar1 = segurado.value(1);
    BaixarTodos1 = segurado.value(3);
    ExcluirAnexo1 = segurado.value(4);
    PopMenuSinistroBeneficiario = MenuDaLista(lvDocumentosBeneficiarios, "PopMenuSinistroBeneficiario", "MenuItem1",
                                              "MenuItem2", "MenuItem4", "MenuItem6", kBeneficiario);
    const QList<QAction*> beneficiario = PopMenuSinistroBeneficiario->actions();
    MenuItem1 = beneficiario.value(0);
    MenuItem2 = beneficiario.value(1);
    MenuItem4 = beneficiario.value(3);
    MenuItem6 = beneficiario.value(4);

    connect(btnImpChecklist, &QPushButton::clicked, this, [this] { btnImpChecklistClick(); });
    connect(btnAnexarDS, &QPushButton::clicked, this, [this] { btnAnexarDSClick(); });
    connect(btnEnviarSinistro, &QPushButton::clicked, this, [this] { btnEnviarSinistroClick(); });
    // Installed last, so that the Show event that fills the tab finds the lists, the label and the
    // menu actions already in place.
    pagina->installEventFilter(this);
}

// Builds the same menu for either list. The lambdas keep their own copy of the list pointer and of
// tipo, because they run long after the constructor's arguments are gone. The menu is a child of
// the list and is destroyed with it.
QMenu* AbaSinistroAnexos::MenuDaLista(QTreeWidget* lista, const char* nome, const char* visualizar, const char* baixar,
                                      const char* todos, const char* excluir, const QString& tipo)
{
    auto* menu = new QMenu(lista);
    menu->setObjectName(QLatin1String(nome));
    connect(item(menu, visualizar, QStringLiteral("Visualizar Anexo"), kDireitoVisualizar), &QAction::triggered, this,
            [this, lista] { VisualizarAnexo(lista); });
    connect(item(menu, baixar, QStringLiteral("Baixar Anexo"), kDireitoBaixar), &QAction::triggered, this,
            [this, lista] { BaixarAnexo(lista); });
    menu->addSeparator();
    connect(item(menu, todos, QStringLiteral("Baixar Todos os Anexos"), kDireitoBaixarTodos), &QAction::triggered, this,
            [this, lista] { BaixarTodosAnexos(lista); });
    connect(item(menu, excluir, QStringLiteral("Excluir Anexo"), kDireitoExcluir), &QAction::triggered, this,
            [this, lista, tipo] { ExcluirAnexo(lista, tipo); });
    lista->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the coordinates of the viewport, not of the whole widget; mapping it
    // from the list itself would open the menu off by the height of the header.
    connect(lista, &QWidget::customContextMenuRequested, menu,
            [menu, lista](const QPoint& onde) { menu->popup(lista->viewport()->mapToGlobal(onde)); });
    return menu;
}

// Serves the page and both lists. Showing the page refreshes the tab, and the event still goes on
// to the base class. Delete is consumed only when the list's own delete action is enabled, so the
// key gives no more than the menu does; otherwise the list handles it as usual.
bool AbaSinistroAnexos::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == Pagina() && evento->type() == QEvent::Show) {
        tsSinistroAnexosShow();
    } else if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Delete) {
        // Delete in either list runs that list's "Excluir Anexo", as its menu item would.
        if (objeto == lvDocumentosSegurado && ExcluirAnexo1->isEnabled()) {
            ExcluirAnexo(lvDocumentosSegurado, kAssociado);
            return true;
        }
        if (objeto == lvDocumentosBeneficiarios && MenuItem6->isEnabled()) {
            ExcluirAnexo(lvDocumentosBeneficiarios, kBeneficiario);
            return true;
        }
    }
    return AbaOS::eventFilter(objeto, evento);
}

void AbaSinistroAnexos::tsSinistroAnexosShow()
{
    // The flags go back to false first because MontaAnaliseSinistro only ever raises them: for an
    // order without an analysis it returns early and relies on this reset.
    EmAnalise = false;
    Finalizado = false;
    // Both fills receive this same list, so it is emptied once, before the first of them, and not
    // in between.
    DocumentosNecessarios.clear();
    exq::supervision::MontaDocumentosSinistro(lvDocumentosSegurado, true, Documentos, DocumentosNecessarios);
    exq::supervision::MontaDocumentosSinistro(lvDocumentosBeneficiarios, false, Documentos, DocumentosNecessarios);
    // The analysis must be read before the buttons are set, since HabilitaEnvioSinistro decides
    // from Finalizado and the pending documents.
    MontaAnaliseSinistro();
    HabilitaEnvioSinistro();
}

void AbaSinistroAnexos::MontaAnaliseSinistro()
{
    const exq::supervision::AnaliseSinistro analise = exq::supervision::LeAnaliseSinistro(Host.idOS());
    if (!analise.existe) {
        lblEmAnalise->setVisible(false);
        return;
    }
    // Stays true for a finished analysis as well, so EmAnalise means that an analysis exists, and
    // Finalizado narrows it down.
    EmAnalise = true;
    QPalette cores = lblEmAnalise->palette();
    cores.setColor(QPalette::WindowText, Qt::red);
    // The caption is red while the analysis is open and takes the palette's highlight colour once
    // it is finished. The text is the status name as read.
    Finalizado = analise.finalizado();
    if (Finalizado) {
        btnEnviarSinistro->setEnabled(false);
        cores.setColor(QPalette::WindowText, cores.color(QPalette::Highlight));
    }
    lblEmAnalise->setPalette(cores);
    lblEmAnalise->setText(analise.nmStatus);
    lblEmAnalise->setVisible(true);
}

void AbaSinistroAnexos::HabilitaEnvioSinistro()
{
    // Envio keeps the answer as it was given; the button may still be disabled by HabilitaBotao,
    // so code asking what the claim allows should read Envio and not the button.
    Envio = exq::supervision::HabilitaEnvioSinistro(Finalizado, DocumentosNecessarios);
    HabilitaBotao(btnEnviarSinistro, Envio.enviar);
    HabilitaBotao(btnAnexarDS, Envio.anexar);
}

// True means refused and already explained to the user, so the caller must stop. An empty text
// from RecusaDoDocumento is the permission.
bool AbaSinistroAnexos::Recusa(QTreeWidget* lista, exq::supervision::OperacaoSinistro operacao)
{
    const QString recusa = exq::supervision::RecusaDoDocumento(lista, operacao, EmAnalise, Finalizado);
    if (recusa.isEmpty())
        return false;
    Local->MSG_OK(recusa, false);
    lista->setFocus();
    return true;
}

void AbaSinistroAnexos::VisualizarAnexo(QTreeWidget* lista)
{
    if (Recusa(lista, exq::supervision::OperacaoSinistro::Visualizar))
        return;
    exq::supervision::VerArquivoSinistro(lista);
}

void AbaSinistroAnexos::BaixarAnexo(QTreeWidget* lista)
{
    if (Recusa(lista, exq::supervision::OperacaoSinistro::Baixar))
        return;
    exq::supervision::BaixarArquivoSinistro(lista);
}

// Asks no refusal, since Recusa judges the selected document and this operation takes the whole
// list.
void AbaSinistroAnexos::BaixarTodosAnexos(QTreeWidget* lista)
{
    exq::supervision::BaixarTodosArquivosSinistro(lista);
}

void AbaSinistroAnexos::ExcluirAnexo(QTreeWidget* lista, const QString& tipo)
{
    if (Recusa(lista, exq::supervision::OperacaoSinistro::Excluir))
        return;
    // Refreshed only when something was deleted; the document's place among the pending ones is
    // then worked out again.
    if (exq::supervision::ExcluirArquivoSinistro(Documentos, lista, tipo))
        tsSinistroAnexosShow();
}

void AbaSinistroAnexos::btnImpChecklistClick()
{
    // Caught here because an exception must not leave a slot and travel through Qt's event loop.
    try {
        exq::supervision::ChecklistSinistro(Documentos);
    } catch (const std::exception& erro) {
        Local->MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(erro.what()), true);
    }
}

void AbaSinistroAnexos::btnAnexarDSClick()
{
    // Read through the pointer, which may lead to another tab's flag, so a transfer started there
    // also holds this one back.
    if (*AnexoEmProcesso) {
        Local->MSG_OK(QStringLiteral("O sistema está processando arquivos em anexo. Por favor aguarde."), true);
        return;
    }
    const QString arquivo = exq::DialogService::current().pickOpenFile(QStringLiteral("Selecione o Arquivo"), QString(),
                                                                       QStringLiteral("Todos os arquivos (*)"));
    if (arquivo.isEmpty())
        return;
    // Cleared on every path, an exception's included.
    struct EmProcesso {
        bool& flag;
        explicit EmProcesso(bool& f) : flag(f) { flag = true; }
        // The object lives until the method returns, so the flag also covers the error message,
        // the refresh and the repaint. A cancelled file choice returns before it is raised.
        ~EmProcesso() { flag = false; }
    } emProcesso(*AnexoEmProcesso);
    // The callback asks the user which pending document the file belongs to. It offers the keys as
    // one text, such as "12,15" for two pending documents, and answers with an empty
    // DocumentoAssociado when the dialog is cancelled.
    const QString erro = exq::supervision::AnexaDocumentoSinistro(Documentos, arquivo, [this](const QString& limpo) {
        TfrmAssociarArquivo associar(Pagina()->window());
        associar.nmArquivo = limpo;
        associar.lstDocumentos = DocumentosNecessarios.join(u',');
        associar.idOS = Host.idOS();
        if (associar.exec() != QDialog::Accepted)
            return exq::supervision::DocumentoAssociado{};
        return exq::supervision::DocumentoAssociado{associar.GetIdDocumento(), associar.GetNomeDocumento()};
    });
    if (!erro.isEmpty())
        Local->MSG_OK(erro, true);
    // Runs after a failure too, so the lists show what is really attached.
    tsSinistroAnexosShow();
    Pagina()->repaint();
}

void AbaSinistroAnexos::btnEnviarSinistroClick()
{
    // The question appears only for a repeated request, and any answer but yes stops it. EmAnalise
    // is then handed on, which lets the sending tell a repeat from a first request.
    if (EmAnalise && Local->MSG_SIM_NAO(QStringLiteral("Esta O.S. já está em análise, reenviar pedido?")) != mrYes)
        return;
    exq::supervision::EnviaSinistroParaAnalise(Documentos, EmAnalise);
    tsSinistroAnexosShow();
}

} // namespace exq::service_orders
