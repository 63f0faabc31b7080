// "Componente Venda": lines added through the component chooser, removed, discounted and given a
// cost allowance, with the totals and the history that follow.
#include "core/NumericEdits.h"
#include "core/frames/QueryLista.h"
#include "core/services/ListServices.h"
#include "core/widgets/MoneyEdit.h"
#include "platform/db/Query.h"
#include "sales/screens/AbaComponentesVenda.h"
#include "sales/screens/ufrmCadVenda.h"
#include "sales/screens/ufrmConfiguraComissionamentoVenda.h"
#include "tests/sales/VendaFixture.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using exq::Money;
using exq::test::dialogs;

namespace {

// Drives a sale's component tab through its own buttons and dialogs, then compares what the tab
// shows with the stored rows, the sale's total and its history. abre creates the sale and opens
// the screen on it, so it has to run before seleciona or gravada, which reach the lines through
// the shared tela. Lines come in either through the chooser, with escolheAoAbrir arranged before
// the click that opens it, or through linhaVenda, after which MontaComponenteVenda reloads the
// tab. Amounts are held in cents.
class ComponentesVenda : public VendaTest {
protected:
    void TearDown() override
    {
        // The screen goes first, while the base fixture is still set up. Left to the member's
        // destructor, it would be destroyed after VendaTest::TearDown had already run.
        tela.reset();
        VendaTest::TearDown();
    }
    // The screen on a new sale of its own.
    AbaComponentesVenda* abre()
    {
        // The sale has to exist before the screen is built, because the loop below looks for its
        // row in the screen's own query.
        idVenda = venda(linhas().pessoa(QStringLiteral("Cliente da Venda")));
        // The user's group passes the chooser's discount ceiling.
        Local->Implantacao->setValue(QStringLiteral("OrdemServico/GrupoDescontoLivre"), grupoAdmin());
        tela = std::make_unique<TfrmCadVenda>();
        tela->show();
        // Moves the query to the row of the new sale. If no row matches, the current record stays
        // where it was and nothing fails here, so a wrong record would show up only in later
        // checks.
        for (int i = 0; i < tela->QRY->rowCount(); ++i)
            if (tela->QRY->value(i, QStringLiteral("idVenda")).toLongLong() == idVenda)
                tela->QRY->setRecNo(i);
        tela->SetFields();
        return tela->Componentes;
    }
    // One set of entries for the chooser. The defaults mean one unit, no discount, no free value
    // and a seller chosen. An idComponente of 0 leaves the component combo as the chooser opened
    // it, which the discount tests use because the line already fixes the component.
    struct Escolha {
        int idComponente = 0;
        int quantidade = 1;
        qint64 desconto = 0;
        qint64 livre = 0;
        bool vendedor = true;
    };
    // The chooser, when it opens, takes the choice and says OK.
    static void escolheAoAbrir(const Escolha& e)
    {
        // This only arranges the handler; the chooser opens later, on the button click, so the
        // choice is captured by value and may be a temporary at the call.
        AoAbrirModal<QDialog>([e](QDialog* c) {
            auto* combo = c->findChild<QComboBox*>(QStringLiteral("cmbComponente"));
            if (e.idComponente > 0)
                combo->setCurrentIndex(combo->findData(e.idComponente, exq::KeyRole));
            c->findChild<TIntegerEdt*>(QStringLiteral("edtQuantidade"))->setValor(e.quantidade);
            c->findChild<exq::MoneyEdit*>(QStringLiteral("EdtVlDesconto"))->setValor(Money::fromCents(e.desconto));
            // The field is tested after the component has been picked. A free value given for a
            // component that leaves the field disabled is dropped without a failure.
            if (auto* livre = c->findChild<exq::MoneyEdit*>(QStringLiteral("EdtValorLivre")); livre->isEnabled())
                livre->setValor(Money::fromCents(e.livre));
            auto* usuario = c->findChild<QComboBox*>(QStringLiteral("cmbUsuario"));
            // Index 0 stands for no seller, so index 1 is the first user. When the combo holds a
            // single entry, index 0 is used even if a seller was asked for.
            usuario->setCurrentIndex(e.vendedor && usuario->count() > 1 ? 1 : 0);
            c->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            // A choice the chooser refuses closes it, with what it said.
            if (c->isVisible()) {
                ADD_FAILURE() << "refused: " << dialogs().lastMessage().toStdString();
                // ADD_FAILURE does not return, so this still runs. Without it the modal chooser
                // would stay open and the click that opened it would not come back.
                c->reject();
            }
        });
    }
    // linha is the zero-based position in the list and must exist, since topLevelItem gives null
    // for a position out of range.
    void seleciona(int linha)
    {
        QTreeWidgetItem* item = tela->Componentes->lsvComponentes->topLevelItem(linha);
        tela->Componentes->lsvComponentes->setCurrentItem(item);
        item->setSelected(true);
    }
    // The first three columns are read as plain integers. The others stay QVariant so that a test
    // can tell NULL from 0, as with an allowance that was not given.
    struct Gravada {
        qint64 quantidade, valor, desconto;
        QVariant comissao, comissiona, vendedor, filial, custo, autorDoCusto;
    };
    Gravada gravada(int linha)
    {
        // The list position is turned into a key through the tab's Linhas, so the tab must be up
        // to date, but the values come from the table itself. The check below is an EXPECT because
        // gtest's ASSERT macros need a function returning void.
        exq::db::Query q(db(), QStringLiteral("SELECT * FROM funComponenteVenda WHERE idComponenteVenda = :l"),
                         {{":l", tela->Componentes->Linhas()[static_cast<size_t>(linha)].idComponenteVenda}});
        EXPECT_TRUE(q.next());
        return {q.integer(QStringLiteral("qtComponente")),      q.integer(QStringLiteral("vlComponente")),
                q.integer(QStringLiteral("vlDesconto")),        q.value(QStringLiteral("vlComissao")),
                q.value(QStringLiteral("idUsuarioComissiona")), q.value(QStringLiteral("idUsuarioVenda")),
                q.value(QStringLiteral("idFilialVenda")),       q.value(QStringLiteral("vlCusto")),
                q.value(QStringLiteral("idUsuarioCusto"))};
    }

    std::unique_ptr<TfrmCadVenda> tela;
    qint64 idVenda = 0;
};

TEST_P(ComponentesVenda, TheChoosersValuesBecomeTheLineAndTheTotals)
{
    const int urna = componente(QStringLiteral("URNA"), 50000);
    const int coroa = componente(QStringLiteral("COROA"), 10000);
    const int valor = componente(QStringLiteral("TAXA"), 0);
    const int vela = componente(QStringLiteral("VELA"), 700, QStringLiteral("flNaoComissionar = 1"));
    const int flores = componente(QStringLiteral("FLORES"), 50000, QStringLiteral("flValorLivre = 1"));
    // Names TAXA as the component whose typed amount becomes its value. That is why its case below
    // enters 15000 as a discount and expects it stored as the value, with a discount of 0.
    Local->Implantacao->setValue(QStringLiteral("OrdemServico/ComponenteValor"), valor);
    AbaComponentesVenda* aba = abre();

    // After the choice come the expected unit value, discount and line amount. The discount comes
    // off the line once, not per unit: 2 x 10000 - 3000 = 17000, where a discount per unit would
    // give 14000.
    const struct {
        Escolha escolha;
        qint64 valor, desconto, linha;
    } casos[] = {
        // A free value of 0 takes the catalog's; 80,00 replaces it.
        {{.idComponente = urna}, 50000, 0, 50000},
        {{.idComponente = flores}, 50000, 0, 50000},
        {{.idComponente = flores, .livre = 8000}, 8000, 0, 8000},
        // Quantity 2, value 100,00, discount 30,00: 170,00.
        {{.idComponente = coroa, .quantidade = 2, .desconto = 3000}, 10000, 3000, 17000},
        // The component of a typed value: 150,00 is its value, with no discount.
        {{.idComponente = valor, .desconto = 15000}, 15000, 0, 15000},
        // Chosen without a seller: the signed-in user and branch sell, nobody earns an allowance.
        {{.idComponente = vela, .vendedor = false}, 700, 0, 700},
    };
    qint64 total = 0;
    int linha = 0;
    for (const auto& c : casos) {
        escolheAoAbrir(c.escolha);
        aba->btnIncluirComponenteClick();
        // An ASSERT, because the checks that follow index the list and the stored rows by this
        // position.
        ASSERT_EQ(aba->lsvComponentes->topLevelItemCount(), linha + 1) << dialogs().lastMessage().toStdString();
        const Gravada g = gravada(linha);
        EXPECT_EQ(g.valor, c.valor) << linha;
        EXPECT_EQ(g.desconto, c.desconto) << linha;
        EXPECT_EQ(aba->lsvComponentes->topLevelItem(linha)->text(4), Money::fromCents(c.linha).toString());
        // The seller chosen (the only user), with his branch; without one, the signed-in user.
        EXPECT_EQ(g.vendedor.toInt(), Local->idUsuario);
        EXPECT_EQ(g.filial.toInt(), Local->idFilialUsuario);
        // Without a seller the allowance column is NULL, although the selling user and branch
        // checked above are still filled in.
        EXPECT_EQ(exq::db::isNull(g.comissiona), !c.escolha.vendedor) << linha;
        EXPECT_EQ(aba->lsvComponentes->topLevelItem(linha)->text(5) == QStringLiteral("Sem ajuda de custo"),
                  !c.escolha.vendedor);
        total += c.linha;
        ++linha;
    }
    // The six lines add up to 50000 + 50000 + 8000 + 17000 + 15000 + 700 = 140700. The tab's
    // field, its label and the database must agree on it; this-> is needed below because the local
    // total hides the fixture's method.
    EXPECT_EQ(aba->vlTotal, Money::fromCents(total));
    EXPECT_EQ(aba->LblTotal->text(), Money::fromCents(total).toString());
    EXPECT_EQ(this->total(idVenda), total);
    EXPECT_EQ(historicoVenda(idVenda).first(), QStringLiteral("INCLUSÃO DE COMPONENTE: URNA"));
    EXPECT_EQ(historicoVenda(idVenda).size(), 6);

    // Removing: a line must be chosen; then it goes, with its history line.
    aba->lsvComponentes->setCurrentItem(nullptr);
    // The current item and the selection are separate states in the tree, so both are cleared to
    // leave no line chosen.
    aba->lsvComponentes->clearSelection();
    aba->btnExcluirComponenteClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione um componente para excluir."));
    seleciona(0);
    // The answer is queued before the click because the confirmation is asked during it.
    dialogs().answers.enqueue(mrYes);
    aba->btnExcluirComponenteClick();
    EXPECT_EQ(aba->lsvComponentes->topLevelItemCount(), 5);
    EXPECT_EQ(this->total(idVenda), total - 50000);
    EXPECT_EQ(historicoVenda(idVenda).last(), QStringLiteral("EXCLUSÃO DE COMPONENTE: URNA"));
}

TEST_P(ComponentesVenda, ASecondDiscountIsTheAuditorsAndARefusedOneWritesNoHistory)
{
    const int coroa = componente(QStringLiteral("COROA"), 10000);
    AbaComponentesVenda* aba = abre();
    // These lines bypass the tab, so it must be reloaded below. They also write no history, which
    // lets the later check expect the discount's entry alone.
    ASSERT_EQ(linhaVenda(idVenda, coroa, 1, 10000).retorno, 1);
    ASSERT_EQ(linhaVenda(idVenda, coroa, 1, 10000, 500).retorno, 1);
    aba->MontaComponenteVenda();

    aba->btnDescontoClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione o componente para o desconto"));
    // The first discount of a line.
    seleciona(0);
    escolheAoAbrir({.desconto = 2000});
    aba->btnDescontoClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Desconto Aplicado com Sucesso!"));
    EXPECT_EQ(gravada(0).desconto, 2000);
    EXPECT_EQ(historicoVenda(idVenda), QStringList{QStringLiteral("ALTERAÇÃO DE DESCONTO COMPONENTE: COROA")});

    // A line with a discount: only the auditors' groups (here none of the user's) discount it.
    Local->Implantacao->setValue(QStringLiteral("Vendas/GruposAuditoria"), QStringLiteral("93,14"));
    seleciona(1);
    // No choice is arranged here: the refusal has to come before the chooser opens.
    aba->btnDescontoClick();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Não é Permitido Dar um desconto num componente na qual já tem um Desconto!\n"
                             "Somente a Auditoria pode Aplicar o Desconto!"));
    EXPECT_EQ(gravada(1).desconto, 500);
    // The setting changes while the screen is open, so the next click must already go by the new
    // groups.
    Local->Implantacao->setValue(QStringLiteral("Vendas/GruposAuditoria"), QString::number(grupoAdmin()));
    seleciona(1);
    escolheAoAbrir({.desconto = 700});
    aba->btnDescontoClick();
    EXPECT_EQ(gravada(1).desconto, 700);
    // The new 700 replaces the old 500 rather than adding to it: 20000 - 2000 - 700 = 17300.
    EXPECT_EQ(this->total(idVenda), 20000 - 2000 - 700);

    // A discount the procedure refuses (the line went meanwhile) is told and leaves no history line.
    const qsizetype linhasAntes = historicoVenda(idVenda).size();
    seleciona(0);
    // The row is deleted behind the tab's back, so the tab still offers its key. This line already
    // has a discount of 2000, and it is the auditors' group set above that lets the click get as
    // far as the procedure.
    db().exec(QStringLiteral("DELETE FROM funComponenteVenda WHERE idComponenteVenda = :l"),
              {{":l", aba->Linhas()[0].idComponenteVenda}});
    escolheAoAbrir({.desconto = 1000});
    aba->btnDescontoClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Dar Desconto falhou!"));
    EXPECT_EQ(historicoVenda(idVenda).size(), linhasAntes);
}

TEST_P(ComponentesVenda, TheCostAllowanceStaysWithinTheLineAndAsksBeforeReplacingOne)
{
    const int coroa = componente(QStringLiteral("COROA"), 10000);
    const int traslado = componente(QStringLiteral("TRASLADO"), 50000, QStringLiteral("flCustoComissao = 1"));
    const int taxa = componente(QStringLiteral("TAXA"), 1000, QStringLiteral("flNaoComissionar = 1"));
    AbaComponentesVenda* aba = abre();
    for (const auto& [c, v] : {std::pair{coroa, 10000}, std::pair{traslado, 50000}, std::pair{taxa, 1000}})
        ASSERT_EQ(linhaVenda(idVenda, c, 1, v).retorno, 1);
    aba->MontaComponenteVenda();

    aba->btnComissionarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("VOCÊ DEVE SELECIONAR UM COMPONENTE"));
    seleciona(2);
    aba->btnComissionarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("ESSE COMPONENTE NÃO PODE SER COMISSIONADO"));

    // Builds the dialog without showing it, so the tests call its methods directly. The line's key
    // and the total are set first because MontaValorComponente and BtnOKClick work on them.
    const auto dialogo = [&](int linha) {
        auto d = std::make_unique<TfrmConfiguraComissionamentoVenda>();
        d->idComponenteVenda = aba->Linhas()[static_cast<size_t>(linha)].idComponenteVenda;
        d->valorTotalOS = aba->vlTotal;
        return d;
    };
    // Never given one: no question; no user, more than the line, then the whole line.
    dialogs().shown.clear();
    // The list of messages was just cleared, so an empty list after MontaValorComponente proves
    // that no question was asked.
    auto d = dialogo(0);
    ASSERT_TRUE(d->MontaValorComponente());
    EXPECT_TRUE(dialogs().shown.isEmpty());
    d->BtnOKClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione um usuário para comisssionar!"));
    d->cmbUsuario->setCurrentIndex(d->cmbUsuario->findData(Local->idUsuario));
    // One cent over the line's 10000 is refused and nothing is stored, while exactly 10000 is
    // accepted below: the limit is inclusive.
    d->edtValor->setValor(Money::fromCents(10001));
    d->BtnOKClick();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("O VALOR A COMISSIONAR NÃO PODER SER MAIOR QUE O VALOR TOTAL DO COMPONENTE!"));
    EXPECT_TRUE(exq::db::isNull(gravada(0).comissao));
    d->edtValor->setValor(Money::fromCents(10000));
    d->BtnOKClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Comissão efetuada para o componente: COROA!"));
    EXPECT_EQ(gravada(0).comissao.toLongLong(), 10000);
    EXPECT_EQ(gravada(0).comissiona.toInt(), Local->idUsuario);
    // The allowance was saved through a dialog the tab did not open, so the tab is reloaded before
    // its text is read.
    aba->MontaComponenteVenda();
    EXPECT_NE(aba->lsvComponentes->topLevelItem(0)->text(5), QStringLiteral("Sem ajuda de custo"));

    // Given one already: the question; No leaves it.
    d = dialogo(0);
    // No makes MontaValorComponente return false, which tells the caller not to go on with the
    // dialog.
    dialogs().answers.enqueue(mrNo);
    EXPECT_FALSE(d->MontaValorComponente());
    EXPECT_EQ(dialogs().shown.last().text,
              QStringLiteral("ESTE COMPONENTE JÁ FOI COMISSIONADO! DESEJA COMISSIONAR NOVAMENTE?"));

    // A cost-based line of 500,00 with a cost of 320,00 earns 180,00.
    d = dialogo(1);
    // TRASLADO has flCustoComissao set, so the same field now takes the cost instead of the
    // allowance. A cost of 0 is refused; 32000 is stored as the cost, and 50000 - 32000 = 18000 as
    // the allowance.
    ASSERT_TRUE(d->MontaValorComponente());
    EXPECT_EQ(d->Label1->text(), QStringLiteral("Valor do Custo (R$):"));
    d->cmbUsuario->setCurrentIndex(d->cmbUsuario->findData(Local->idUsuario));
    d->edtValor->setValor(Money());
    d->BtnOKClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("INFORME O VALOR DE CUSTO DO COMPONENTE!"));
    d->edtValor->setValor(Money::fromCents(32000));
    d->BtnOKClick();
    const Gravada g = gravada(1);
    EXPECT_EQ(g.comissao.toLongLong(), 18000);
    EXPECT_EQ(g.custo.toLongLong(), 32000);
    EXPECT_EQ(g.autorDoCusto.toInt(), Local->idUsuario);
    // The allowance writes no history line.
    EXPECT_TRUE(historicoVenda(idVenda).isEmpty());
}

// The TEST_P bodies above run through this instantiation, once for each parameter it supplies.
EXQ_INSTANTIATE_DB_TEST(ComponentesVenda);

} // namespace
