/*
 * Shows the component lines of one budget and lets the user add, discount or remove them. The
 * stored lines are read into linhas_ and drawn in the list, where an entry carries the index of
 * its line; the button handlers go back through that index to find what is selected. Choices come
 * from the component chooser, and the writes go through the budget's functions or a stored
 * procedure. Afterwards the data is read again, either for the whole budget or for the lines
 * alone, so pointers into linhas_ must not be kept across a reload.
 */
#include "sales/screens/AbaComponentesOrcamento.h"

#include "core/Local.h"
#include "core/frames/CadastroComum.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "sales/GruposAuditoria.h"
#include "sales/Orcamentos.h"
#include "sales/screens/ufrmCadOrcamento.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using exq::Money;
using exq::sales::LinhaComponenteOrcamento;
using exq::service_orders::ComponenteEscolhido;
using exq::service_orders::PedidoComponente;

// The line's index in the tab's lines, kept with its list entry.
constexpr int kIndiceDaLinha = Qt::UserRole + 1;

// Push buttons inside a QDialog are auto-default, so Enter in another field could press one;
// switching that off leaves these to an explicit click.
QPushButton* botao(QWidget* pagina, const char* nome, const QString& legenda)
{
    auto* b = new QPushButton(legenda, pagina);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

QString duasCasas(Money valor)
{
    return valor.toString();
}

} // namespace

// The screen is the parent of this object, and the page or its tab widget the parent of the
// controls, so Qt destroys them and the raw pointers here own nothing.
AbaComponentesOrcamento::AbaComponentesOrcamento(TfrmCadOrcamento& tela, QTabWidget* paginas)
    : QObject(&tela), tela_(tela)
{
    tbsComponentes = new QWidget(paginas);
    tbsComponentes->setObjectName(QStringLiteral("tbsComponentes"));
    paginas->addTab(tbsComponentes, QStringLiteral("Componentes"));
    auto* layout = new QVBoxLayout(tbsComponentes);
    lblComponentes = new QLabel(QStringLiteral("Componentes Solicitados"), tbsComponentes);
    lblComponentes->setObjectName(QStringLiteral("lblComponentes"));
    layout->addWidget(lblComponentes);
    lsvComponentes = new QTreeWidget(tbsComponentes);
    lsvComponentes->setObjectName(QStringLiteral("lsvComponentes"));
    lsvComponentes->setRootIsDecorated(false);
    lsvComponentes->setHeaderLabels({QStringLiteral("Componente"), QStringLiteral("Qtde"), QStringLiteral("Valor"),
                                     QStringLiteral("Desconto"), QStringLiteral("Valor Total"),
                                     QStringLiteral("Usuário Ajuda Custo"), QStringLiteral("Taxa")});
    lsvComponentes->header()->resizeSection(0, 250);
    layout->addWidget(lsvComponentes, 1);
    auto* botoes = new QHBoxLayout;
    btnIncluirComponente = botao(tbsComponentes, "btnIncluirComponente", QStringLiteral("Incluir Comp."));
    btnExcluirComponente = botao(tbsComponentes, "btnExcluirComponente", QStringLiteral("Excluir Comp."));
    btnDescontoComp = botao(tbsComponentes, "btnDescontoComp", QStringLiteral("Desconto Comp."));
    // The tag ties the button to the discount right; the click handler tests the same constant
    // again before it does anything.
    exq::direitos::SetTag(btnDescontoComp, kDireitoDescontoComp);
    for (QPushButton* b : {btnIncluirComponente, btnExcluirComponente, btnDescontoComp})
        botoes->addWidget(b);
    botoes->addStretch(1);
    layout->addLayout(botoes);

    connect(btnIncluirComponente, &QPushButton::clicked, this, [this] { btnIncluirComponenteClick(); });
    connect(btnExcluirComponente, &QPushButton::clicked, this, [this] { btnExcluirComponenteClick(); });
    connect(btnDescontoComp, &QPushButton::clicked, this, [this] { btnDescontoCompClick(); });
}

// Rebuilds the list and linhas_ together, so that the stored indexes match the vector. Pointers
// obtained earlier from Linha() are invalid after this call.
void AbaComponentesOrcamento::MontaComponentes()
{
    lsvComponentes->clear();
    linhas_ = exq::sales::LinhasDoOrcamento(DM->ADOConnection1, tela_.ChaveID);
    for (size_t i = 0; i < linhas_.size(); ++i) {
        const LinhaComponenteOrcamento& l = linhas_[i];
        // The discount is taken once from the line, not from each unit: 3 units at 100,00 with a
        // discount of 20,00 give 30000 - 2000 = 28000 cents, shown as 280,00.
        auto* entrada = new QTreeWidgetItem(
            lsvComponentes,
            {l.nmComponente, QString::number(l.qtComponente), duasCasas(l.vlComponente), duasCasas(l.vlDesconto),
             duasCasas(Money::fromCents(l.qtComponente * l.vlComponente.cents()) - l.vlDesconto),
             l.nmUsuarioComissiona.isEmpty() ? QStringLiteral("Sem ajuda de custo") : l.nmUsuarioComissiona,
             l.nmServicoTaxaDoExequorio});
        entrada->setData(0, kIndiceDaLinha, static_cast<int>(i));
        for (int coluna = 1; coluna <= 4; ++coluna)
            entrada->setTextAlignment(coluna, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The totals come last, once linhas_ holds the fresh lines.
    tela_.CalculaTotais();
}

// Returns null for no entry, an entry without an index or an index outside linhas_, so callers
// need only one test. The pointer is into the vector and lasts until the next reload.
const LinhaComponenteOrcamento* AbaComponentesOrcamento::Linha(const QTreeWidgetItem* entrada) const
{
    if (!entrada)
        return nullptr;
    bool ok = false;
    const int i = entrada->data(0, kIndiceDaLinha).toInt(&ok);
    return ok && i >= 0 && i < static_cast<int>(linhas_.size()) ? &linhas_[static_cast<size_t>(i)] : nullptr;
}

// Gathers what the budget's functions need from the screen and the session. The contract number
// goes out empty unless a contract is set, and the date is the server's, so a wrong workstation
// clock has no effect.
exq::sales::OrcamentoDosComponentes AbaComponentesOrcamento::Orcamento() const
{
    return {.idOrcamento = tela_.ChaveID,
            .cdContrato = tela_.idContrato > 0 ? tela_.nrContrato : QString(),
            .flAssociado = tela_.flAssociado,
            .hoje = Local->DataServidor().date(),
            .nmUsuario = Local->Nome,
            .idUsuario = Local->idUsuario,
            .idComponenteMeioValor = exq::service_orders::ComponenteMeioValor()};
}

// The part common to the chooser requests; each handler adds its own fields to the copy it
// receives.
PedidoComponente AbaComponentesOrcamento::Pedido() const
{
    PedidoComponente pedido;
    pedido.idTipoOS = tela_.idTipoOS;
    pedido.idServicos = tela_.idServicos;
    return pedido;
}

void AbaComponentesOrcamento::Reler()
{
    tela_.RecarregaOrcamento();
}

void AbaComponentesOrcamento::btnIncluirComponenteClick()
{
    // Lines are stored under the budget's key, which does not exist before the first save.
    if (tela_.ChaveID <= 0) {
        Local->MSG_OK(QStringLiteral("Salve o orçamento para inserir componentes."), false);
        return;
    }
    PedidoComponente pedido = Pedido();
    pedido.vlCredito =
        exq::sales::CreditoDoPlano(DM->ADOConnection1, tela_.idServicos, exq::service_orders::TipoOSCreditoIntegral());
    const std::optional<ComponenteEscolhido> primeiro = exq::service_orders::EscolheComponente(pedido, &tela_);
    // Cancelling here still rereads the budget, unlike the discount button, which simply leaves
    // the screen as it is.
    if (!primeiro) {
        Reler();
        return;
    }
    std::optional<ComponenteEscolhido> segundo;
    // The second chooser opens only when the first choice has a service and is flagged as having a
    // second component. It is told which component came first, and the budget's key travels in
    // idOS. If it is cancelled, segundo stays empty and is passed on that way.
    if (primeiro->idServico && primeiro->flPossuiSegundoComponente) {
        PedidoComponente pedidoSegundo = Pedido();
        pedidoSegundo.idOS = tela_.ChaveID;
        pedidoSegundo.vlCredito = tela_.vlCredito;
        pedidoSegundo.flSegundoComponente = true;
        pedidoSegundo.idComponente = primeiro->idComponente;
        segundo = exq::service_orders::EscolheComponente(pedidoSegundo, &tela_);
    }
    try {
        exq::sales::IncluiComponente(DM->ADOConnection1, Orcamento(), *primeiro, segundo);
    } catch (const std::exception& erro) {
        // The reread comes before the message, so the stored state is already on screen while the
        // user reads the error.
        Reler();
        exq::frames::MostraErroAoGravar(erro);
        return;
    }
    Reler();
    if (primeiro->flNotificaNAFE)
        Local->MSG_OK(QStringLiteral("SERVIÇO ESPECIAL - Favor comunicar ao Departamento de Serviço Exequorio."),
                      false);
}

void AbaComponentesOrcamento::btnDescontoCompClick()
{
    if (tela_.ChaveID <= 0) {
        Local->MSG_OK(QStringLiteral("ID Orçamento não encontrado."), false);
        return;
    }
    const LinhaComponenteOrcamento* linha = Linha(lsvComponentes->currentItem());
    if (!linha || !Local->TemDireito(kDireitoDescontoComp))
        return;
    // A first discount needs only the right checked above; replacing one that is already there is
    // reserved for the audit group.
    if (linha->vlDesconto > Money() && !exq::sales::UsuarioDaAuditoria(DM->ADOConnection1, Local->idUsuario)) {
        Local->MSG_OK(QStringLiteral("Não é Permitido Dar um desconto num componente na qual já tem um Desconto!\n"
                                     "Somente a Auditoria pode Aplicar o Desconto!"),
                      false);
        return;
    }
    PedidoComponente pedido = Pedido();
    pedido.flAlteracao = true;
    pedido.idComponente = linha->idComponente;
    pedido.idUsuarioCadastro = linha->idUsuarioComissiona;
    pedido.Quantidade = linha->qtComponente;
    // The key is copied before the chooser opens, so the write below does not depend on a pointer
    // into linhas_.
    const int idComponenteOrcamento = linha->idComponenteOrcamento;
    const std::optional<ComponenteEscolhido> escolha = exq::service_orders::EscolheComponente(pedido, &tela_);
    if (!escolha)
        return;
    // Only the discount is taken from the choice; a different quantity or component picked in the
    // chooser is not written by this call.
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(exq::sales::kSPUfunComponenteOrcamentoDesconto));
    sp.setParam(QStringLiteral("@idComponenteOrcamento"), idComponenteOrcamento)
        .setParam(QStringLiteral("@vlDesconto"), QVariant::fromValue(escolha->Desconto));
    sp.ExecProc();
    if (sp.Retorno() == -1)
        Local->MSG_OK(QStringLiteral("Tentativa de Dar Desconto falhou!"), true);
    else
        Local->MSG_OK(QStringLiteral("Desconto Aplicado com Sucesso!"), false);
    // The reload follows failure as well as success, and replaces the lines and totals without
    // rereading the rest of the budget.
    MontaComponentes();
}

void AbaComponentesOrcamento::btnExcluirComponenteClick()
{
    if (tela_.ChaveID <= 0) {
        Local->MSG_OK(QStringLiteral("ID Orçamento não encontrado."), false);
        return;
    }
    const LinhaComponenteOrcamento* linha = Linha(lsvComponentes->currentItem());
    if (!linha) {
        Local->MSG_OK(QStringLiteral("Selecione um serviço antes de excluir."), false);
        return;
    }
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir este serviço?")) != mrYes)
        return;
    // The number is all the removal needs from the line, and it stays valid when Reler replaces
    // the lines.
    const int idComponenteOrcamento = linha->idComponenteOrcamento;
    try {
        exq::sales::ExcluiComponente(DM->ADOConnection1, Orcamento(), idComponenteOrcamento);
    } catch (const std::exception& erro) {
        Reler();
        exq::frames::MostraErroAoGravar(erro);
        return;
    }
    Reler();
}
