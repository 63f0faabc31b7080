/*
 * Shows the components sold in one sale with their totals, and handles adding, removing,
 * discounting and commissioning them, as well as opening their sub-components. The host supplies
 * the sale's key, the parent window for dialogs and the sale's history. Rows are read into linhas_
 * and the list in the same order, and a selected row is matched to its line by position alone.
 * After a write the handlers reload both from the database, so line data needed beyond that point
 * has to be copied first. The controls are built separately from construction, and code that may
 * run earlier must check Montada() or call Monta().
 */
#include "sales/screens/AbaComponentesVenda.h"

#include "core/Local.h"
#include "core/frames/QueryLista.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "sales/GruposAuditoria.h"
#include "sales/Public.h"
#include "sales/schema/VendaExiste.h"
#include "sales/screens/AbaParcelasVenda.h"
#include "sales/screens/ControlesVenda.h"
#include "sales/screens/ufrmConfiguraComissionamentoVenda.h"
#include "sales/screens/ufrmEditaSubComponenteVenda.h"
#include "service_orders/Public.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace exq::sales::controles;

namespace {

// Turns an unset key into a database null: 7 stays 7, while 0 or a negative number becomes null
// instead of being stored as a key that points at nobody.
QVariant chaveOuNulo(int chave)
{
    return chave > 0 ? QVariant(chave) : QVariant();
}

} // namespace

// Only the page's names and host are passed on here; the list, labels and buttons do not exist
// until MontaControles has run.
AbaComponentesVenda::AbaComponentesVenda(QTabWidget* paginas, HostVenda& host)
    : AbaVenda(paginas, nullptr, QStringLiteral("tbsComponentes"), QStringLiteral("Componente Venda"), host)
{
}

// Creates the controls and connects them. The pointers set here are what the rest of the class
// uses, which is why the reading methods call Monta() first.
void AbaComponentesVenda::MontaControles()
{
    auto* layout = new QVBoxLayout(corpo_);
    layout->addWidget(new QLabel(QStringLiteral("Componentes Solicitados"), corpo_));
    lsvComponentes = ListaDeLinhas(corpo_, "lsvComponentes",
                                   {QStringLiteral("Componente"), QStringLiteral("Quantidade"), QStringLiteral("Valor"),
                                    QStringLiteral("Desconto"), QStringLiteral("Valor Total"),
                                    QStringLiteral("Usuário Ajuda Custo")});
    lsvComponentes->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvComponentes->setColumnWidth(0, 280);
    layout->addWidget(lsvComponentes);
    auto* totais = new QHBoxLayout;
    totais->addStretch();
    totais->addWidget(new QLabel(QStringLiteral("SUB-TOTAL"), corpo_));
    LblSubTotal = Rotulo(corpo_, "LblSubTotal", QStringLiteral("0,00"));
    totais->addWidget(LblSubTotal);
    totais->addWidget(new QLabel(QStringLiteral("TOTAL:"), corpo_));
    LblTotal = Rotulo(corpo_, "LblTotal", QStringLiteral("0,00"));
    totais->addWidget(LblTotal);
    layout->addLayout(totais);
    auto* botoes = new QHBoxLayout;
    btnIncluirComponente = Botao(corpo_, "btnIncluirComponente", QStringLiteral("Incluir Componente"));
    btnExcluirComponente = Botao(corpo_, "btnExcluirComponente", QStringLiteral("Excluir Componente"));
    btnGerarParcelas = Botao(corpo_, "btnGerarParcelas", QStringLiteral("Gerar Parcelas"));
    btnComissionar = Botao(corpo_, "btnComissionar", QStringLiteral("Ajuda de Custo"));
    btnDesconto = Botao(corpo_, "btnDesconto", QStringLiteral("Desconto Comp."));
    // Uses the right defined by the instalments tab, so generating instalments is governed by one
    // right in both places.
    exq::direitos::SetTag(btnGerarParcelas, AbaParcelasVenda::kDireitoGeraParcelas);
    for (QPushButton* b : {btnIncluirComponente, btnExcluirComponente, btnGerarParcelas, btnComissionar, btnDesconto})
        botoes->addWidget(b);
    botoes->addStretch();
    layout->addLayout(botoes);

    connect(btnGerarParcelas, &QPushButton::clicked, this, &AbaComponentesVenda::GerarParcelas);
    connect(btnIncluirComponente, &QPushButton::clicked, this, [this] { btnIncluirComponenteClick(); });
    connect(btnExcluirComponente, &QPushButton::clicked, this, [this] { btnExcluirComponenteClick(); });
    connect(btnDesconto, &QPushButton::clicked, this, [this] { btnDescontoClick(); });
    connect(btnComissionar, &QPushButton::clicked, this, [this] { btnComissionarClick(); });
    connect(lsvComponentes, &QTreeWidget::itemDoubleClicked, this, [this] { lsvComponentesDblClick(); });
}

// The lines and totals are reset even if the tab was never built; the controls are touched only
// when they exist.
void AbaComponentesVenda::Limpa()
{
    linhas_.clear();
    vlSubTotal = vlTotal = exq::Money();
    if (!Montada())
        return;
    lsvComponentes->clear();
    LblSubTotal->setText(vlSubTotal.toString());
    LblTotal->setText(vlTotal.toString());
}

// Fills linhas_ and the list in one pass, a row for each line. No index is stored with the rows,
// so sorting the list or inserting a row elsewhere would make Selecionada() return the wrong line.
void AbaComponentesVenda::MontaComponenteVenda()
{
    Monta();
    lsvComponentes->clear();
    linhas_.clear();
    // The left join keeps lines that have no commissioned user, which an inner join would drop.
    // Ordering by key gives the rows a fixed order, so they do not move about between reloads.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT CO.idComponenteVenda, CO.idVenda, CO.qtComponente, CO.vlComponente, "
                                    "CO.vlDesconto, CO.idUsuarioComissiona, C.idComponente, C.nmComponente, "
                                    "C.idServico, C.flNaoComissionar, C.flCustoComissao, U.nmUsuario "
                                    "FROM funComponenteVenda CO "
                                    "JOIN vwComponente C ON C.idComponente = CO.idComponente "
                                    "LEFT JOIN vwUsuario U ON U.idUsuario = CO.idUsuarioComissiona "
                                    "WHERE CO.idVenda = :v ORDER BY CO.idComponenteVenda"),
                     {{QStringLiteral(":v"), host_.ChaveDaVenda()}});
    while (q.next()) {
        TComponenteVenda l;
        l.idComponenteVenda = static_cast<int>(q.integer(QStringLiteral("idComponenteVenda")));
        l.idComponente = static_cast<int>(q.integer(QStringLiteral("idComponente")));
        l.idVenda = q.integer(QStringLiteral("idVenda"));
        l.flNaoComissionar = q.flag(QStringLiteral("flNaoComissionar"));
        l.flCustoComissao = q.flag(QStringLiteral("flCustoComissao"));
        l.idServico = static_cast<int>(q.integer(QStringLiteral("idServico")));
        l.idUsuarioComissiona = static_cast<int>(q.integer(QStringLiteral("idUsuarioComissiona")));
        l.qtComponente = static_cast<int>(q.integer(QStringLiteral("qtComponente")));
        l.vlComponente = q.money(QStringLiteral("vlComponente"));
        l.vlDesconto = q.money(QStringLiteral("vlDesconto"));
        l.nmComponente = q.text(QStringLiteral("nmComponente")).trimmed();
        auto* item = new QTreeWidgetItem(lsvComponentes);
        item->setText(0, l.nmComponente);
        item->setText(1, QString::number(l.qtComponente));
        item->setText(2, l.vlComponente.toString());
        item->setText(3, l.vlDesconto.toString());
        item->setText(4, l.ValorDaLinha().toString());
        // The null test tells a line without a commissioned user apart from one whose user was
        // found; the former gets a fixed text instead of an empty cell.
        item->setText(5, q.isNull(QStringLiteral("nmUsuario")) ? QStringLiteral("Sem ajuda de custo")
                                                               : q.text(QStringLiteral("nmUsuario")).trimmed());
        for (int c = 1; c <= 4; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        linhas_.push_back(l);
    }
    AtualizaTotais();
}

// Summed by the database from the stored lines, not from linhas_, so it does not depend on the
// list being loaded. The discount counts once per line: 2 at 50,00 less 10,00, plus 1 at 30,00,
// gives 90,00 + 30,00 = 120,00. A sale without lines has a null sum, which COALESCE turns into 0.
exq::Money AbaComponentesVenda::CalculaSubTotal() const
{
    return exq::db::asMoney(DM->ADOConnection1.scalar(
        QStringLiteral("SELECT COALESCE(SUM(qtComponente * vlComponente - vlDesconto), 0) FROM funComponenteVenda "
                       "WHERE idVenda = :v"),
        {{QStringLiteral(":v"), host_.ChaveDaVenda()}}));
}

void AbaComponentesVenda::AtualizaTotais()
{
    // The labels written below exist only once the tab is built.
    Monta();
    vlSubTotal = CalculaSubTotal();
    // The line discounts are already inside the subtotal, so nothing more is taken off and both
    // figures are equal.
    vlTotal = vlSubTotal;
    LblSubTotal->setText(vlSubTotal.toString());
    LblTotal->setText(vlTotal.toString());
}

// Gives the line behind the selected row, or null if the tab is not built or nothing is selected.
// The pointer is into linhas_ and does not survive MontaComponenteVenda.
const TComponenteVenda* AbaComponentesVenda::Selecionada() const
{
    if (!Montada())
        return nullptr;
    const QTreeWidgetItem* item = lsvComponentes->currentItem();
    // Qt can keep a current item that is not selected, for example after the selection is cleared;
    // acting on it would hit a row the user does not see marked.
    if (!item || !item->isSelected())
        return nullptr;
    // The cast is needed only because Qt's lookup takes a non-const pointer; the item is not
    // changed.
    const int linha = lsvComponentes->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    return linha >= 0 && linha < static_cast<int>(linhas_.size()) ? &linhas_[static_cast<size_t>(linha)] : nullptr;
}

// Records one line through the stored procedure and returns false when that answers -1. It neither
// shows messages nor reloads, which is left to the caller.
bool AbaComponentesVenda::InsereComponenteVenda(int idComponente, int qtComponente, int idUsuarioComissiona,
                                                exq::Money vlComponente, exq::Money vlDesconto, exq::Money vlComissao)
{
    exq::db::Connection& db = DM->ADOConnection1;
    // The seller is the user given, with his own branch; else the signed-in user.
    const bool comVendedor = idUsuarioComissiona > 0;
    // The branch follows the seller, so a sale credited to someone from another branch is recorded
    // under that person's branch and not under that of the workstation's user.
    const QVariant filial = comVendedor
                                ? db.scalar(QStringLiteral("SELECT idFilial FROM segUsuario WHERE idPessoa = :u"),
                                            {{QStringLiteral(":u"), idUsuarioComissiona}})
                                : QVariant(Local->idFilialUsuario);
    exq::db::StoredProc sp(db, QString::fromLatin1(exq::sales::kSPIfunComponenteVenda2));
    // A commission of zero is sent as null, not as an amount. With no user given,
    // idUsuarioComissiona is null while idUsuarioVenda is still filled with the signed-in user;
    // with user 7, both are 7.
    sp.setParam(QStringLiteral("@idVenda"), host_.ChaveDaVenda())
        .setParam(QStringLiteral("@idComponente"), idComponente)
        .setParam(QStringLiteral("@qtComponente"), qtComponente)
        .setParam(QStringLiteral("@vlComponente"), QVariant::fromValue(vlComponente))
        .setParam(QStringLiteral("@vlDesconto"), QVariant::fromValue(vlDesconto))
        .setParam(QStringLiteral("@vlComissao"), vlComissao.cents() > 0 ? QVariant::fromValue(vlComissao) : QVariant())
        .setParam(QStringLiteral("@idUsuarioComissiona"), chaveOuNulo(idUsuarioComissiona))
        .setParam(QStringLiteral("@idUsuarioVenda"), comVendedor ? idUsuarioComissiona : Local->idUsuario)
        .setParam(QStringLiteral("@idFilialVenda"), filial);
    sp.ExecProc();
    return sp.Retorno() != -1;
}

void AbaComponentesVenda::btnIncluirComponenteClick()
{
    // Without a saved sale there is no key to attach a line to, so the click does nothing.
    if (host_.ChaveDaVenda() <= 0)
        return;
    exq::service_orders::PedidoComponente pedido;
    pedido.idVenda = static_cast<int>(host_.ChaveDaVenda());
    const auto escolhido = exq::service_orders::EscolheComponente(pedido, host_.TelaDaVenda());
    if (!escolhido)
        return;
    // A choice without a positive quantity counts as one unit, so a zero never reaches the insert.
    const int quantidade = escolhido->Quantidade > 0 ? escolhido->Quantidade : 1;
    bool gravou = false;
    // For this component the chooser's Desconto field carries the price, so it is passed as the
    // value with a zero discount. An entry of 150,00 is recorded as value 150,00 and discount
    // 0,00; in the other branch the same field would reduce the line by 150,00.
    if (escolhido->idComponente == exq::service_orders::ComponenteValor()) {
        // This component's value is the amount typed as its "Valor".
        gravou = InsereComponenteVenda(escolhido->idComponente, quantidade, escolhido->idUsuarioCadastro,
                                       escolhido->Desconto, exq::Money(), escolhido->vlComissao);
    } else {
        // A free price above zero replaces the catalogue price; zero means none was entered. With
        // a catalogue price of 80,00, a free price of 95,00 records 95,00 and one of 0,00 records
        // 80,00.
        const exq::Money valor = escolhido->ValorLivre.cents() > 0 ? escolhido->ValorLivre : escolhido->vlComponente;
        gravou = InsereComponenteVenda(escolhido->idComponente, quantidade, escolhido->idUsuarioCadastro, valor,
                                       escolhido->Desconto, escolhido->vlComissao);
    }
    // The history gets an entry only when the line was recorded, so a failed attempt leaves no
    // trace there.
    if (!gravou)
        Local->MSG_OK(QStringLiteral("Tentativa de Inserir falhou!"), true);
    else
        host_.InsereHistoricoVenda(QStringLiteral("INCLUSÃO DE COMPONENTE: ") + escolhido->NomeComponente.trimmed());
    MontaComponenteVenda();
}

void AbaComponentesVenda::btnExcluirComponenteClick()
{
    const TComponenteVenda* linha = Selecionada();
    if (!linha) {
        Local->MSG_OK(QStringLiteral("Selecione um componente para excluir."), false);
        return;
    }
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir este componente?")) != mrYes)
        return;
    // A copy, since the name is needed for the history after the delete and the reload at the end
    // replaces the vector the pointer refers to.
    const TComponenteVenda excluida = *linha;
    // Its sub-components go with it, unless the stock has written one off.
    if (DM->ADOConnection1.scalar(exq::sales::kSqlSubComponentesBaixados, {{":linha", excluida.idComponenteVenda}})
            .toInt() > 0) {
        // The check runs before the delete is tried, so the user learns the actual reason and not
        // just that the removal failed.
        Local->MSG_OK(QString::fromUtf8(exq::sales::kBaixaRegistrada), true);
        return;
    }
    // Two kinds of failure are reported apart: a return of -1 gives the general message, an
    // exception shows its own text. Either way control reaches the reload, so the list matches
    // what is stored.
    try {
        exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(exq::sales::kSPDfunComponenteVenda));
        sp.setParam(QStringLiteral("@idComponenteVenda"), excluida.idComponenteVenda);
        sp.ExecProc();
        if (sp.Retorno() == -1)
            Local->MSG_OK(QStringLiteral("Tentativa de Excluir falhou!"), true);
        else
            host_.InsereHistoricoVenda(QStringLiteral("EXCLUSÃO DE COMPONENTE: ") + excluida.nmComponente);
    } catch (const std::exception& e) {
        Local->MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(e.what()), true);
    }
    MontaComponenteVenda();
}

void AbaComponentesVenda::btnDescontoClick()
{
    const TComponenteVenda* selecionada = Selecionada();
    if (!selecionada) {
        Local->MSG_OK(QStringLiteral("Selecione o componente para o desconto"), false);
        return;
    }
    // Copied because the chooser runs in between and the line is still used for the procedure call
    // after it closes.
    const TComponenteVenda linha = *selecionada;
    // Anyone may give a line its first discount here; once one above zero exists, only a user of
    // the audit group gets past this point.
    if (linha.vlDesconto.cents() > 0 && !exq::sales::UsuarioDaAuditoria(DM->ADOConnection1, Local->idUsuario)) {
        Local->MSG_OK(QStringLiteral("Não é Permitido Dar um desconto num componente na qual já tem um Desconto!\n"
                                     "Somente a Auditoria pode Aplicar o Desconto!"),
                      false);
        return;
    }
    // The request describes the existing line, with flAlteracao set, so the chooser starts from
    // its component, user and quantity instead of an empty choice.
    exq::service_orders::PedidoComponente pedido;
    pedido.idVenda = static_cast<int>(host_.ChaveDaVenda());
    pedido.flAlteracao = true;
    pedido.idComponente = linha.idComponente;
    pedido.idUsuarioCadastro = linha.idUsuarioComissiona;
    pedido.Quantidade = linha.qtComponente;
    const auto escolhido = exq::service_orders::EscolheComponente(pedido, host_.TelaDaVenda());
    if (!escolhido)
        return;
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(exq::sales::kSPUfunComponenteVendaDesconto));
    // Only the discount is sent, as the line's new value and not as an addition to the old one in
    // this code; other changes made in the chooser are not passed.
    sp.setParam(QStringLiteral("@idComponenteVenda"), linha.idComponenteVenda)
        .setParam(QStringLiteral("@vlDesconto"), QVariant::fromValue(escolhido->Desconto));
    sp.ExecProc();
    if (sp.Retorno() == -1) {
        Local->MSG_OK(QStringLiteral("Tentativa de Dar Desconto falhou!"), true);
    } else {
        Local->MSG_OK(QStringLiteral("Desconto Aplicado com Sucesso!"), false);
        host_.InsereHistoricoVenda(QStringLiteral("ALTERAÇÃO DE DESCONTO COMPONENTE: ") +
                                   escolhido->NomeComponente.trimmed());
    }
    MontaComponenteVenda();
}

void AbaComponentesVenda::btnComissionarClick()
{
    const TComponenteVenda* linha = Selecionada();
    if (!linha) {
        Local->MSG_OK(QStringLiteral("VOCÊ DEVE SELECIONAR UM COMPONENTE"), false);
        return;
    }
    // The flag comes from the component's catalogue entry as read at the last reload, so the
    // refusal needs no further query.
    if (linha->flNaoComissionar) {
        Local->MSG_OK(QStringLiteral("ESSE COMPONENTE NÃO PODE SER COMISSIONADO"), false);
        return;
    }
    TfrmConfiguraComissionamentoVenda dialogo(host_.TelaDaVenda());
    dialogo.idComponenteVenda = linha->idComponenteVenda;
    // The seller is taken from the sale's row in the host's list; when that list has no rows, the
    // signed-in user stands in.
    dialogo.idUsuarioVende =
        host_.ListaTemLinhas() ? host_.Linha().FieldByName(QStringLiteral("idUsuarioVende")).toInt() : Local->idUsuario;
    // The dialog gets the total of the whole sale, not that of the selected line.
    dialogo.valorTotalOS = vlTotal;
    // The keys above must be set before this call, and a false result means the dialog is not
    // opened at all.
    if (!dialogo.MontaValorComponente())
        return;
    // Only a confirmed dialog triggers a reload; after it, linha no longer points at valid data.
    if (dialogo.exec() == mrOk)
        MontaComponenteVenda();
}

// Opens the sub-components of the line that was double-clicked. No reload follows, as the list
// here has no column that shows sub-components.
void AbaComponentesVenda::lsvComponentesDblClick()
{
    const TComponenteVenda* linha = Selecionada();
    if (!linha)
        return;
    TfrmEditaSubComponenteVenda frm(host_.TelaDaVenda());
    frm.idComponente = linha->idComponente;
    frm.idComponenteVenda = linha->idComponenteVenda;
    frm.idVenda = host_.ChaveDaVenda();
    frm.nmComponente = linha->nmComponente;
    CentraNaTela(&frm, host_.TelaDaVenda());
    // The order matters: the keys are set first, then the rows are read, and GravaObrigatorios
    // runs before the dialog is shown. If it returns false, nothing opens and no message is given
    // here.
    frm.MontaQry();
    if (!frm.GravaObrigatorios())
        return;
    // A component without sub-components gets a message instead of an empty dialog.
    if (frm.Linhas().empty()) {
        Local->MSG_OK(QStringLiteral("Este Componente não possui SubComponentes."), false);
        return;
    }
    frm.exec();
}
