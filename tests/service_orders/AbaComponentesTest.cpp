// The components tab on the order screen: adding through the chooser (the second component, the
// special-service notice), removing by status and right, the totals, a line's discount, the cost
// allowance's refusals and the future-use credits.
#include "service_orders/screens/ordem/AbaComponentes.h"
#include "core/ufrmEscolherItens.h"
#include "core/widgets/MoneyEdit.h"
#include "service_orders/screens/dialogos/ufrmEscolherComponente.h"
#include "service_orders/screens/ordem/AbaOrdemServico.h"
#include "service_orders/screens/ordem/ufrmCadOS.h"
#include "tests/service_orders/ComponentesFixture.h"
#include "tests/support/Usuarios.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <memory>

namespace {

using exq::Money;
using exq::service_orders::AbaComponentes;
using exq::service_orders::TfrmEscolherComponente;
using exq::test::dialogs;

// Drives the components tab of a real order screen against the database and compares its list,
// totals, dialogs and history with the stored rows. A test writes its order and lines straight
// into the tables, opens the screen with abre, then calls the tab's handlers. Modal dialogs block
// the handler that opens them, so the code that fills one in is armed before the call, and answers
// to questions are queued beforehand. Money is stored in cents and shown with a decimal comma:
// 25050 reads 250,50.
const QString kSomenteAberta = QStringLiteral(
    "Não é possível incluir componentes quando a OS está com o status definido como EXECUTADA ou CONCLUÍDA.");

class AbaComponentesTest : public ComponentesTest {
protected:
    void TearDown() override
    {
        // Destroys the screen before the base fixture takes down what the screen was built on.
        frm.reset();
        ComponentesTest::TearDown();
    }
    // The order screen on the order, at rest, its components tab filled.
    AbaComponentes* abre(int idOS)
    {
        // Replaces a screen opened earlier, which is then destroyed. A tab pointer from a previous
        // call dangles from here on, so callers take the returned one.
        frm = std::make_unique<TfrmCadOS>();
        frm->show();
        bool achou = false;
        // The loop ends on the matching row and leaves the cursor there, which is the record the
        // double click opens. If the order is not listed, the cursor is left on the last row and
        // the expectations below fail.
        for (int linha = 0; linha < frm->QRY->rowCount() && !achou; ++linha) {
            frm->QRY->setRecNo(linha);
            achou = frm->QRY->FieldByName(QStringLiteral("idOS")).toInt() == idOS;
        }
        EXPECT_TRUE(achou);
        frm->dbgDblClick();
        EXPECT_EQ(frm->ChaveID, idOS);
        return frm->Componentes;
    }
    int ordemDoTipo(int tipo, int status = 1)
    {
        const int os = ordem(status);
        // The type is set afterwards, before any screen is opened, so the tab sees the final type
        // when it loads.
        db().exec(QStringLiteral("UPDATE funOS SET idTipoOS = :t WHERE idOS = :os"), {{":t", tipo}, {":os", os}});
        return os;
    }
    // Makes the first row with this caption current. If there is none the test is marked failed
    // but goes on, with the former selection in place.
    static void seleciona(QTreeWidget* lista, const QString& legenda)
    {
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (lista->topLevelItem(i)->text(0) == legenda) {
                lista->setCurrentItem(lista->topLevelItem(i));
                return;
            }
        ADD_FAILURE() << "no row " << legenda.toStdString();
    }
    // Texts of one column from top to bottom. In the components list, column 0 is the name, 2 the
    // unit value, 3 the discount and 4 the line's total.
    static QStringList legendas(const QTreeWidget* lista, int coluna = 0)
    {
        QStringList l;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            l << lista->topLevelItem(i)->text(coluna);
        return l;
    }
    // The chooser, when it opens, picks the component with the first seller and says OK.
    static void escolheAoAbrir(int idComponente, std::function<void()> depois = {})
    {
        // Call this before the click that opens the chooser, since that click does not return
        // until the chooser closes. The arguments are captured by copy because the handler runs
        // after this function has returned.
        AoAbrirModal<TfrmEscolherComponente>([idComponente, depois](TfrmEscolherComponente* c) {
            c->cmbComponente->setCurrentIndex(c->cmbComponente->findData(idComponente, exq::KeyRole));
            // A seller is chosen only where the chooser lets one be chosen.
            if (c->cmbUsuario->isEnabled())
                c->cmbUsuario->setCurrentIndex(1);
            // Runs before OK, the last moment at which a handler for a dialog opened by that OK
            // can be armed.
            if (depois)
                depois();
            c->btnOK->click();
        });
    }
    // Counts the stored lines, whatever the tab's list shows.
    int linhasDa(int idOS)
    {
        return conta(QStringLiteral("SELECT COUNT(*) FROM funComponenteOS WHERE idOS = :os"), {{":os", idOS}});
    }
    // Owns the screen and, through it, the tab that abre returns.
    std::unique_ptr<TfrmCadOS> frm;
};

TEST_P(AbaComponentesTest, AddingNeedsAnOpenOrderAndShowsTheSpecialServiceNotice)
{
    const int coroa = componente(QStringLiteral("COROA"), 25050, QStringLiteral("flNotificaNAFE = 1"));
    // Status 2 is refused before the chooser opens, so no handler is armed for this click.
    AbaComponentes* aba = abre(ordemDoTipo(5, 2));
    aba->btnIncluirComponenteClick();
    EXPECT_EQ(dialogs().lastMessage(), kSomenteAberta);
    EXPECT_EQ(linhasDa(frm->ChaveID), 0);

    const int os = ordemDoTipo(5);
    aba = abre(os);
    escolheAoAbrir(coroa);
    aba->btnIncluirComponenteClick();
    EXPECT_EQ(legendas(aba->lsvComponentes), QStringList{QStringLiteral("COROA")});
    EXPECT_EQ(aba->LblTotal->text(), QStringLiteral("250,50"));
    // The notice is the last message, so it comes after any other dialog of the inclusion.
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("SERVIÇO ESPECIAL - Favor comunicar ao Departamento de Serviço Exequorio."));
    EXPECT_EQ(historico(os), QStringList{QStringLiteral("INCLUSÃO DE COMPONENTE: COROA")});
}

TEST_P(AbaComponentesTest, ACoveredComponentAsksForItsSecondOneAndBothAreStoredUnited)
{
    // An odd number of cents, so that the split into halves below has a cent left over.
    const int plano = servico(QStringLiteral("VELÓRIO"), 10001);
    const int sala = componenteDoPlano(plano, QStringLiteral("flPossuiSegundoComponente = 1"));
    const int meia = componente(QStringLiteral("MEIA SALA"), 30000);
    db().exec(QStringLiteral("INSERT INTO funSegundoComponente (idComponente, idSegundoComponente, prDesconto) "
                             "VALUES (:p, :m, NULL)"),
              {{":p", sala}, {":m", meia}});
    // Names MEIA SALA in the settings as the component charged at half value.
    Local->Implantacao->setValue(QStringLiteral("OrdemServico/ComponenteMeioValor"), meia);
    const int os = ordemDoTipo(6);
    AbaComponentes* aba = abre(os);
    // Both choosers are of the same class, so the second handler is armed from inside the first.
    // Armed together, there would be no telling which one answers which dialog.
    escolheAoAbrir(sala, [meia] { escolheAoAbrir(meia); });
    aba->btnIncluirComponenteClick();
    ASSERT_EQ(aba->lsvComponentes->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(aba->lsvComponentes->topLevelItem(i)->checkState(0), Qt::Checked) << i;
    // The service's 100,01 is shared by the two lines: 10001 cents make 5000 and 5001. The 300,00
    // of MEIA SALA's own price appears in neither.
    EXPECT_EQ(legendas(aba->lsvComponentes, 2), (QStringList{QStringLiteral("50,00"), QStringLiteral("50,01")}));
    // The halves add up to the full price again, with no cent lost or gained.
    EXPECT_EQ(aba->lblSubTotal->text(), QStringLiteral("100,01"));
}

TEST_P(AbaComponentesTest, RemovingFollowsTheStatusAndTheRightOfExecutedOrders)
{
    const int urna = componente(QStringLiteral("URNA"), 1000);
    struct Caso {
        const char* nome;
        int status;
        // Negado takes the right away from the user in place; Ausente goes on as another user, to
        // whom the test gives no right.
        enum { Concedido, Negado, Ausente } direito;
        bool remove;
    };
    // The order of the rows matters. Denying the right and changing the user are not undone inside
    // the loop, so the cases that need the right come first.
    const Caso casos[] = {
        {"open", 1, Caso::Concedido, true},
        {"executed, granted", 2, Caso::Concedido, true},
        {"concluded", 3, Caso::Concedido, false},
        {"executed, denied", 2, Caso::Negado, false},
        {"executed, absent", 2, Caso::Ausente, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.direito == Caso::Negado)
            exq::test::NegaOperacoes(db(), {AbaComponentes::kDireitoComponentesExecutada});
        if (c.direito == Caso::Ausente)
            exq::test::EntraComoOutroUsuario(db(), Local->idFilialUsuario, QStringLiteral("Outra#2025"));
        // A new order in each round, so the count below cannot include lines of an earlier case.
        const int os = ordemDoTipo(5, c.status);
        linha(os, urna);
        AbaComponentes* aba = abre(os);
        seleciona(aba->lsvComponentes, QStringLiteral("URNA"));
        // Queued for the refused cases too: should the tab wrongly ask, it would get a yes and the
        // line count would show it.
        dialogs().answers.enqueue(mrYes);
        aba->btnExcluirComponenteClick();
        EXPECT_EQ(linhasDa(os), c.remove ? 0 : 1);
        if (!c.remove) {
            EXPECT_EQ(dialogs().lastMessage(),
                      QStringLiteral("Não é possível excluir um componentes quando a OS está com o status definido "
                                     "como EXECUTADA ou CONCLUÍDA."));
        }
        // A refusal leaves the yes unused; without this it would answer a question of the next
        // round.
        dialogs().answers.clear();
    }
}

TEST_P(AbaComponentesTest, RemovingAskFirstAndAStockMovementRefuses)
{
    const int urna = componente(QStringLiteral("URNA"), 1000);
    const int os = ordemDoTipo(5);
    // A line of one unit at 10,00. The last argument, 55, is what sets it apart from a removable
    // line and brings on the refusal at the end.
    linha(os, urna, 1, 1000, 55);
    AbaComponentes* aba = abre(os);
    // With no current row the handler stops at a message and asks nothing, so no answer is queued.
    aba->lsvComponentes->setCurrentItem(nullptr);
    aba->btnExcluirComponenteClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione um serviço antes de excluir."));
    seleciona(aba->lsvComponentes, QStringLiteral("URNA"));
    dialogs().answers.enqueue(mrNo);
    aba->btnExcluirComponenteClick();
    EXPECT_EQ(linhasDa(os), 1);
    // Selected again so that this step does not depend on what the refused question did to the
    // selection.
    seleciona(aba->lsvComponentes, QStringLiteral("URNA"));
    // The order is open and the answer is yes, so what keeps the line now is the stock movement
    // alone.
    dialogs().answers.enqueue(mrYes);
    aba->btnExcluirComponenteClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não é possível excluir o componente, pois já existe um "
                                                      "movimento\nregistrada para o mesmo no sistema Roderirudor."));
    EXPECT_EQ(linhasDa(os), 1);
}

TEST_P(AbaComponentesTest, TotalsCountQuantitiesAndADonationShowsZeros)
{
    const int urna = componente(QStringLiteral("URNA"), 1000);
    // Type 7 is the donation; type 5 runs the same figures as an ordinary order for comparison.
    for (int tipo : {5, 7}) {
        SCOPED_TRACE(tipo);
        const int os = ordemDoTipo(tipo);
        db().exec(QStringLiteral("UPDATE funOS SET vlCredito = 300, vlDesconto = 200, vlCreditoTaxaDoExequorio = 100 "
                                 "WHERE idOS = :os"),
                  {{":os", os}});
        // Three units at 10,50, though the component itself costs 10,00: the line's own value is
        // what counts.
        const int l = linha(os, urna, 3, 1050);
        db().exec(QStringLiteral("UPDATE funComponenteOS SET vlDesconto = 150 WHERE idComponenteOs = :l"), {{":l", l}});
        AbaComponentes* aba = abre(os);
        // 3 x 10,50 = 31,50, less the line's discount of 1,50, gives 30,00. A donation changes the
        // totals but not this.
        EXPECT_EQ(legendas(aba->lsvComponentes, 4), QStringList{QStringLiteral("30,00")}) << "the line keeps its value";
        const bool doacao = tipo == 7;
        EXPECT_EQ(aba->lblSubTotal->text(), doacao ? QStringLiteral("0,00") : QStringLiteral("30,00"));
        EXPECT_EQ(aba->lblCredito->text(), doacao ? QStringLiteral("0,00") : QStringLiteral("3,00"));
        EXPECT_EQ(aba->lblCreditoTaxa->text(), doacao ? QStringLiteral("0,00") : QStringLiteral("1,00"));
        EXPECT_EQ(aba->lblDesconto->text(), doacao ? QStringLiteral("0,00") : QStringLiteral("2,00"));
        // 30,00 less the credit of 3,00, the fee credit of 1,00 and the discount of 2,00 leaves
        // 24,00.
        EXPECT_EQ(aba->LblTotal->text(), doacao ? QStringLiteral("0,00") : QStringLiteral("24,00"));
        // The amounts handed to other code have to agree with the label, in both kinds of order.
        EXPECT_EQ(aba->Totais().valorTotalOS, Money::fromCents(doacao ? 0 : 2400));
    }
}

// Amounts of a thousand and more show with the thousands dot, as the catalog shows the
// component's value: the line's value, discount and total, and the tab's totals.
TEST_P(AbaComponentesTest, AmountsShowWithTheThousandsSeparatorAsInTheCatalog)
{
    const int urna = componente(QStringLiteral("URNA"), 150000);
    const int os = ordemDoTipo(5);
    const int l = linha(os, urna, 2, 150000);
    db().exec(QStringLiteral("UPDATE funComponenteOS SET vlDesconto = 123456 WHERE idComponenteOs = :l"), {{":l", l}});
    AbaComponentes* aba = abre(os);
    // The value column shows one unit, not the two the line has.
    EXPECT_EQ(legendas(aba->lsvComponentes, 2), QStringList{QStringLiteral("1.500,00")});
    EXPECT_EQ(legendas(aba->lsvComponentes, 3), QStringList{QStringLiteral("1.234,56")});
    // 2 x 1.500,00 = 3.000,00, less 1.234,56, gives 1.765,44.
    EXPECT_EQ(legendas(aba->lsvComponentes, 4), QStringList{QStringLiteral("1.765,44")});
    EXPECT_EQ(aba->lblSubTotal->text(), QStringLiteral("1.765,44"));
}

TEST_P(AbaComponentesTest, ALinesDiscountIsStoredAndNoted)
{
    // The component is flagged as open to discount, which is the case under test here.
    const int urna = componente(QStringLiteral("URNA"), 10000, QStringLiteral("flDescontoLiberado = 1"));
    const int os = ordemDoTipo(5);
    const int l = linha(os, urna, 1, 10000);
    AbaComponentes* aba = abre(os);
    seleciona(aba->lsvComponentes, QStringLiteral("URNA"));
    // The discount is entered in the same dialog class that adds components; here just the
    // discount field is touched before OK.
    AoAbrirModal<TfrmEscolherComponente>([](TfrmEscolherComponente* c) {
        c->EdtVlDesconto->setValor(Money::fromCents(1234));
        c->btnOK->click();
    });
    aba->btnDescontoCompClick();
    // The column holds cents, so 12,34 is stored as 1234.
    EXPECT_EQ(conta(QStringLiteral("SELECT vlDesconto FROM funComponenteOS WHERE idComponenteOs = :l"), {{":l", l}}),
              1234);
    EXPECT_EQ(legendas(aba->lsvComponentes, 3), QStringList{QStringLiteral("12,34")});
    EXPECT_TRUE(dialogs().messages().contains(QStringLiteral("Desconto Aplicado com Sucesso!")));
    EXPECT_EQ(historico(os), QStringList{QStringLiteral("ALTERAÇÃO DE DESCONTO COMPONENTE: URNA")});
}

TEST_P(AbaComponentesTest, TheCostAllowanceRefusesWhatMayNotCarryOne)
{
    // Two different grounds for refusal: URNA is barred from the allowance by its own flag, CUSTO
    // depends on a right of the user.
    const int urna = componente(QStringLiteral("URNA"), 1000, QStringLiteral("flNaoComissionar = 1"));
    const int custo = componente(QStringLiteral("CUSTO"), 1000, QStringLiteral("flCustoComissao = 1"));
    const int os = ordemDoTipo(5);
    linha(os, urna);
    linha(os, custo);
    AbaComponentes* aba = abre(os);
    aba->lsvComponentes->setCurrentItem(nullptr);
    aba->btnComissionarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("VOCÊ DEVE SELECIONAR UM COMPONENTE"));
    seleciona(aba->lsvComponentes, QStringLiteral("URNA"));
    aba->btnComissionarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("ESSE COMPONENTE NÃO PODE TER AJUDA DE CUSTO"));
    // Denied only now, so that the refusal of URNA above cannot be put down to the user's rights.
    exq::test::NegaOperacoes(db(), {AbaComponentes::kDireitoCustoComissao});
    seleciona(aba->lsvComponentes, QStringLiteral("CUSTO"));
    aba->btnComissionarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("SEM PERMISSÃO\nComponente Definido Como Custo/Premiação. "
                                                      "Tratar Com a Gerência Roderirudor!"));
    // Three refusals, and none of them left a history line.
    EXPECT_TRUE(historico(os).isEmpty());
}

TEST_P(AbaComponentesTest, FutureUseCreditsAreTakenAndGivenBackWhileTheOrderIsOpen)
{
    const int os = ordemDoTipo(5);
    const int cliente = exq::test::OSRows(db()).pessoa(QStringLiteral("MARIA"));
    // Registers a future-use sale for the order. Only a positive pago adds a paid invoice and its
    // link in funFaturaVenda; with 0 the sale exists but has nothing paid to take as credit.
    const auto venda = [&](const QString& codigo, qint64 pago) {
        const qint64 v =
            db().scalar(
                    QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, idOS, idPessoa, "
                                   "flVendaUsoFuturo) VALUES (:c, :d, :os, :p, 1) RETURNING idVenda"),
                    {{":c", codigo}, {":d", QDateTime(QDate(2026, 11, 1), QTime(8, 0))}, {":os", os}, {":p", cliente}})
                .toLongLong();
        if (pago > 0) {
            const int f = db().scalar(QStringLiteral("INSERT INTO cntFatura (vlPago, dtPago) VALUES (:v, :d) "
                                                     "RETURNING idFatura"),
                                      {{":v", pago}, {":d", QDateTime(QDate(2026, 11, 2), QTime(8, 0))}})
                              .toInt();
            db().exec(QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura) VALUES (:v, :f)"),
                      {{":v", v}, {":f", f}});
        }
    };
    venda(QStringLiteral("9102"), 0);
    venda(QStringLiteral("9101"), 15000);
    // An earlier discount of 200,00 shows whether the credit is added to it or replaces it.
    db().exec(QStringLiteral("UPDATE funOS SET vlDesconto = 20000 WHERE idOS = :os"), {{":os", os}});
    AbaComponentes* aba = abre(os);
    const auto escolheVenda = [](const QString& codigo) {
        // Picks the sale by its code in column 1, then confirms. The title is checked because the
        // chooser is a general one.
        AoAbrirModal<TfrmEscolherItens>([codigo](TfrmEscolherItens* e) {
            EXPECT_EQ(e->windowTitle(), QStringLiteral("Vendas Uso Futuro"));
            for (int i = 0; i < e->lsvItens->topLevelItemCount(); ++i)
                if (e->lsvItens->topLevelItem(i)->text(1) == codigo)
                    e->lsvItens->setCurrentItem(e->lsvItens->topLevelItem(i));
            e->btnOK->click();
        });
    };
    // The unpaid sale is listed and can be chosen; the refusal comes after OK.
    escolheVenda(QStringLiteral("9102"));
    aba->btnAddcreditoClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não há Crédito a ser Adicionado no Item Selecionado!"));
    escolheVenda(QStringLiteral("9101"));
    aba->btnAddcreditoClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Credito Incluido com Sucesso!"));
    EXPECT_EQ(legendas(aba->lvUsoFuturo), QStringList{QStringLiteral("9101")});
    // 200,00 already there plus the 150,00 paid on sale 9101.
    EXPECT_EQ(aba->lblDesconto->text(), QStringLiteral("350,00"));
    // The order's own tab follows without a reload, so both tabs show the same discount.
    EXPECT_EQ(frm->Ordem->EdtVlDesconto->text(), QStringLiteral("350,00"));

    // The status is changed behind the screen, which is therefore opened again to load it.
    db().exec(QStringLiteral("UPDATE funOS SET idStatusOS = 2 WHERE idOS = :os"), {{":os", os}});
    aba = abre(os);
    aba->btnRemoverCreditoClick();
    // The status message comes first, although the test has not selected a credit.
    EXPECT_EQ(dialogs().lastMessage(), kSomenteAberta);
    db().exec(QStringLiteral("UPDATE funOS SET idStatusOS = 1 WHERE idOS = :os"), {{":os", os}});
    aba = abre(os);
    aba->lvUsoFuturo->setCurrentItem(nullptr);
    aba->btnRemoverCreditoClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione o Crédito que deseja remover!"));
    seleciona(aba->lvUsoFuturo, QStringLiteral("9101"));
    dialogs().answers.enqueue(mrYes);
    aba->btnRemoverCreditoClick();
    // The success message follows the question, so the question has to be looked for among the
    // dialogs shown.
    EXPECT_TRUE(std::any_of(dialogs().shown.cbegin(), dialogs().shown.cend(), [](const auto& s) {
        return s.kind == QStringLiteral("question") &&
               s.text == QStringLiteral("Deseja Realmente remover o crédito de uso Futuro da Venda 9101 ?");
    }));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Crédito Removido com Sucesso!"));
    EXPECT_EQ(aba->lvUsoFuturo->topLevelItemCount(), 0);
    // Back to the 200,00 from before the credit: just the 150,00 of that sale was taken off.
    EXPECT_EQ(aba->lblDesconto->text(), QStringLiteral("200,00"));
}

// Runs the suite's TEST_P cases; they have no parameters to run with until they are instantiated.
EXQ_INSTANTIATE_DB_TEST(AbaComponentesTest);

} // namespace
