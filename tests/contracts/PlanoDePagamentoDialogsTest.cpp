// The payment plan dialogs of a service order, driven through their controls on both engines
// from the real first set-up: the methods offered, the boleto limits, the restricted methods
// and their right, the cash method, the instalments handed back, Enter, double click and Esc.
#include "contracts/EscolhaDoPlano.h"
#include "contracts/LimitesDeBoleto.h"
#include "contracts/screens/ufrmPlanoDePagamento.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "tests/contracts/CobrancaSession.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using exq::Money;
using exq::contracts::TParcela;

using exq::test::dialogs;
namespace chave = exq::contracts::chave;

namespace {

// Drives the plan dialog, the instalments dialog behind it and the method chooser as a user would,
// and checks what reaches the calling code. The plan lists methods with their possible splits, a
// chosen row opens the instalments, and launching them there closes both windows and hands the
// list back. Since these dialogs hold up their caller while open, AoAbrir objects carry the steps
// to take inside and must exist before the call that opens the window. Tests of the list alone use
// abrePlano(), which shows the plan without blocking. Expected figures rest on the methods and
// limits stored by the fixture.
constexpr qint64 kDireitoFormasRestritas = 113052083;

// Gives the row's shown text, so the tests compare figures as the user sees them, such as
// 1.000,00. The item is followed without a check and mustn't be null.
QStringList linha(const QTreeWidgetItem* item)
{
    QStringList texto;
    for (int c = 0; c < item->columnCount(); ++c)
        texto << item->text(c);
    return texto;
}

// Keeps the order of the list, so comparing the result also checks the sorting. Child rows aren't
// visited.
QList<QStringList> linhas(const QTreeWidget* lista)
{
    QList<QStringList> todas;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        todas << linha(lista->topLevelItem(i));
    return todas;
}

// The methods offered, each once, in list order.
QStringList formas(const QTreeWidget* lista)
{
    // A method has a row for each of its splits, so its name in column 0 can recur.
    QStringList nomes;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (!nomes.contains(lista->topLevelItem(i)->text(0)))
            nomes << lista->topLevelItem(i)->text(0);
    return nomes;
}

// Finds a row by what identifies it in the plan list: the method in column 0 and the split in
// column 2, such as CARTÃO and 3x. It returns null when that split isn't offered, so check the
// result or use it just where the row is sure to exist.
QTreeWidgetItem* item(QTreeWidget* lista, const QString& forma, const QString& qtd)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = lista->topLevelItem(i);
        if (it->text(0) == forma && it->text(2) == qtd)
            return it;
    }
    return nullptr;
}

// Provides three methods that behave differently: a card with up to 3 instalments, a boleto that
// asks for a CPF, and the cash method that the first set-up already holds. Their ids are fetched
// at run time, so the tests don't depend on fixed numbers.
class PlanoDePagamentoDialogs : public exq::test::CobrancaSession {
protected:
    void SetUp() override
    {
        CobrancaSession::SetUp();
        // A skip in the base's SetUp() ends that function alone. Without this check the lines
        // below would go on with a session that isn't ready.
        if (IsSkipped())
            return;
        cartao_ = forma(QStringLiteral("CARTÃO"), 3);
        // The 1 doesn't limit the boletos in the plan. Their number comes from the limits stored
        // below, which is why 400,00 can be split into as many as 8.
        boleto_ = forma(QStringLiteral("BOLETO BANCÁRIO"), 1, true);
        // The cash method is looked up and not created. If it were missing, the empty result would
        // turn into 0, which TheCashMethodIsThereOnAFreshDatabase catches.
        especie_ = valor(QStringLiteral("SELECT idFormaPagamento FROM tbgFormaPagamento WHERE nmFormaPagamento = "
                                        "'ESPÉCIE'"))
                       .toInt();
        // For associates a boleto must be worth at least 50,00 and there may be 12 at most.
        // Nothing is stored for private customers, whose orders therefore use the defaults.
        parametro(chave::kMinimoAssociado, QStringLiteral("vlReal"), 50.0);
        parametro(chave::kMaximoAssociado, QStringLiteral("vlInteger"), 12);
    }
    // The order's data is set before show(), because the list is already worked out when this
    // returns, with no call to CalculaPlano(). The caller owns the dialog.
    std::unique_ptr<TfrmPlanoDePagamento> abrePlano(double total, bool associado = true,
                                                    const QDate& dtOS = QDate(2025, 1, 31))
    {
        auto plano = std::make_unique<TfrmPlanoDePagamento>();
        plano->idOS = 10;
        plano->dtOS = dtOS;
        plano->vlTotalOS = Money::fromDouble(total);
        plano->flAssociado = associado;
        plano->show();
        return plano;
    }
    int cartao_ = 0;
    int boleto_ = 0;
    int especie_ = 0;
};

// fnFold on both sides ignores case and accents, so a second spelling such as Especie would be
// counted too. There must be exactly one, as the plan finds the method by its folded name and two
// would leave the choice open.
TEST_P(PlanoDePagamentoDialogs, TheCashMethodIsThereOnAFreshDatabase)
{
    ASSERT_GT(especie_, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM tbgFormaPagamento WHERE fnFold(nmFormaPagamento) = "
                                   "fnFold('especie')"))
                  .toInt(),
              1);
}

TEST_P(PlanoDePagamentoDialogs, OffersEachMethodsSplitsWithinTheBoletoLimits)
{
    // These two must stay out of the list: the first is switched off, the second isn't flagged for
    // these orders.
    forma(QStringLiteral("DESATIVADA"), 2, false, true, true);
    forma(QStringLiteral("SÓ VENDAS"), 2, false, false);
    auto plano = abrePlano(400.00);
    EXPECT_EQ(plano->windowTitle(), QStringLiteral("Plano de Pagamento"));
    EXPECT_EQ(plano->vlMinimoBoleto, Money::fromCents(5000));
    EXPECT_EQ(plano->qtMaximaBoletos, 12);
    EXPECT_EQ(formas(plano->lsvFormaDePagamento),
              QStringList({QStringLiteral("BOLETO BANCÁRIO"), QStringLiteral("CARTÃO"), QStringLiteral("ESPÉCIE")}));
    const QList<QStringList> todas = linhas(plano->lsvFormaDePagamento);
    ASSERT_EQ(todas.size(), 8 + 3 + 1) << "400,00 in boletos of at least 50,00: 1x to 8x";
    // The columns are method, down payment, split, value of an instalment, total, and whether a
    // CPF is needed.
    EXPECT_EQ(todas[0], QStringList({"BOLETO BANCÁRIO", "0,00", "1x", "400,00", "400,00", "Sim"}));
    EXPECT_EQ(todas[7], QStringList({"BOLETO BANCÁRIO", "0,00", "8x", "50,00", "400,00", "Sim"}));
    // Rows 0 to 7 are boletos and 8 to 10 the card, so this is the card's 3x. 400,00 / 3 shows as
    // 133,33, and the total stays 400,00 although 3 x 133,33 is 399,99.
    EXPECT_EQ(todas[10], QStringList({"CARTÃO", "0,00", "3x", "133,33", "400,00", "Não"}));
    EXPECT_EQ(plano->lsvFormaDePagamento->currentItem(), plano->lsvFormaDePagamento->topLevelItem(0));
    EXPECT_EQ(plano->lsvFormaDePagamento->headerItem()->text(5), QStringLiteral("Exige CPF"));

    // A private customer's order reads the private limits: none stored, so 12 boletos at any value.
    auto particular = abrePlano(400.00, false);
    EXPECT_EQ(particular->qtMaximaBoletos, 12);
    EXPECT_EQ(particular->vlMinimoBoleto, Money());
    // With no minimum to cut the number down, 12 boletos of about 33,33 are offered, plus 3 card
    // rows and 1 cash row.
    EXPECT_EQ(linhas(particular->lsvFormaDePagamento).size(), 12 + 3 + 1);
}

// LeLimitesDeBoleto() hands over a stored 0 as it is, and the plan treats it as one boleto.
// Otherwise the method would drop out of the list. The missing 2x row shows that 0 isn't taken to
// mean no limit either.
TEST_P(PlanoDePagamentoDialogs, AStoredBoletoLimitOfZeroStillOffersOneBoleto)
{
    db().exec(QStringLiteral("UPDATE cntParametro SET vlInteger = 0 WHERE nmParametro = :n"),
              {{":n", chave::kMaximoAssociado}});
    auto plano = abrePlano(400.00);
    EXPECT_EQ(linhas(plano->lsvFormaDePagamento).first(),
              QStringList({"BOLETO BANCÁRIO", "0,00", "1x", "400,00", "400,00", "Sim"}));
    EXPECT_EQ(item(plano->lsvFormaDePagamento, QStringLiteral("BOLETO BANCÁRIO"), QStringLiteral("2x")), nullptr);
}

TEST_P(PlanoDePagamentoDialogs, EnterInTheDownPaymentRecalculatesAndAnImpossibleOneIsRefused)
{
    auto plano = abrePlano(1000.00);
    plano->edtVlEntrada->setFocus();
    plano->edtVlEntrada->setValor(Money::fromCents(10000));
    QTest::keyClick(plano->edtVlEntrada, Qt::Key_Return);
    // What is left after the down payment gets split: (1.000,00 - 100,00) / 3 = 300,00. The total
    // column still includes the down payment.
    EXPECT_EQ(linha(item(plano->lsvFormaDePagamento, QStringLiteral("CARTÃO"), QStringLiteral("3x"))),
              QStringList({"CARTÃO", "100,00", "3x", "300,00", "1.000,00", "Não"}));
    EXPECT_TRUE(dialogs().shown.isEmpty());

    const QList<QStringList> antes = linhas(plano->lsvFormaDePagamento);
    // These lie one centavo outside either end of the range, at 1.000,01 and -0,01.
    for (qint64 entrada : {100001LL, -1LL}) {
        plano->edtVlEntrada->setValor(Money::fromCents(entrada));
        plano->btnCalcular->click();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O valor da entrada deve estar entre 0,00 e o total da OS."));
        EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
        EXPECT_EQ(linhas(plano->lsvFormaDePagamento), antes) << "the previous plan stays";
    }
}

// Opens the same plan with the right held, denied, not granted, and with a deployment's own list
// of restricted ids. A new dialog is made each time, so a change in between can take effect.
TEST_P(PlanoDePagamentoDialogs, RestrictedMethodsFollowTheirRight)
{
    // The ids are given explicitly because the restriction goes by id and not by name; 6 and 21
    // are restricted when the settings name no others.
    for (int id : {6, 21})
        db().exec(QStringLiteral("INSERT INTO tbgFormaPagamento (idFormaPagamento, nmFormaPagamento, "
                                 "qtMaximaDeParcelas, flExequorio) VALUES (:id, :n, 1, 1)"),
                  {{":id", id}, {":n", QStringLiteral("RESTRITA %1").arg(id)}});
    // RESTRITA 21 stands before RESTRITA 6 because the names are sorted as text, where 2 comes
    // before 6.
    const QStringList todas = {QStringLiteral("BOLETO BANCÁRIO"), QStringLiteral("CARTÃO"), QStringLiteral("ESPÉCIE"),
                               QStringLiteral("RESTRITA 21"), QStringLiteral("RESTRITA 6")};
    const QStringList semRestritas = todas.mid(0, 3);

    ASSERT_TRUE(Local->TemDireito(kDireitoFormasRestritas)) << "the first administrator holds every registered right";
    // The dialog is a temporary that lives until the end of the statement. That is long enough, as
    // formas() returns texts and no pointers into the list.
    EXPECT_EQ(formas(abrePlano(100)->lsvFormaDePagamento), todas);

    nega({kDireitoFormasRestritas});
    EXPECT_EQ(formas(abrePlano(100)->lsvFormaDePagamento), semRestritas) << "granted but denied";

    entraComoOutroUsuario();
    EXPECT_EQ(formas(abrePlano(100)->lsvFormaDePagamento), semRestritas) << "not granted";

    // A deployment that numbers its restricted methods otherwise names them in its settings.
    Local->Implantacao->setValue(QStringLiteral("PlanoDePagamento/FormasPagamentoRestritas"), QString::number(cartao_));
    // The setting replaces the default ids and doesn't add to them: CARTÃO disappears, while 6 and
    // 21 are back for a user without the right.
    EXPECT_EQ(formas(abrePlano(100)->lsvFormaDePagamento),
              QStringList({QStringLiteral("BOLETO BANCÁRIO"), QStringLiteral("ESPÉCIE"), QStringLiteral("RESTRITA 21"),
                           QStringLiteral("RESTRITA 6")}))
        << "the deployment's own restricted methods";
}

TEST_P(PlanoDePagamentoDialogs, VerParcelasNeedsARowAndTheCashMethod)
{
    auto plano = abrePlano(100.00);
    // The plan opens with its first row current, so that has to be undone to reach the state with
    // nothing chosen.
    plano->lsvFormaDePagamento->clearSelection();
    plano->lsvFormaDePagamento->setCurrentItem(nullptr);
    plano->btnVerParcelas->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione uma forma de pagamento para exibir as parcelas."));
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);

    // The cash method is needed even though the row chosen below is a card one and there is no
    // down payment. CalculaPlano() rebuilds the list after the delete.
    db().exec(QStringLiteral("DELETE FROM tbgFormaPagamento WHERE idFormaPagamento = :id"), {{":id", especie_}});
    plano->CalculaPlano();
    // If the dialog did open, it would wait for input and hang the test, so it is rejected at once
    // and abriu reports it.
    AoAbrir<TfrmPlanoDePagamento_Parcelas> naoDeveAbrir([](TfrmPlanoDePagamento_Parcelas* d) { d->reject(); });
    plano->lsvFormaDePagamento->setCurrentItem(
        item(plano->lsvFormaDePagamento, QStringLiteral("CARTÃO"), QStringLiteral("2x")));
    plano->btnVerParcelas->click();
    EXPECT_FALSE(naoDeveAbrir.abriu);
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("ERRO: Não foi encontrada a forma de pagamento 'Espécie'. Contacte a ZPK."));
    // A failed attempt must leave no instalments behind and keep the plan open, so the user can go
    // on from there.
    EXPECT_TRUE(plano->Parcelas.isEmpty());
    EXPECT_TRUE(plano->isVisible());
}

// Just the spelling changes and the id stays, so especie_ still identifies the method that has to
// be found.
TEST_P(PlanoDePagamentoDialogs, TheCashMethodIsFoundWhateverItsCaseAndAccents)
{
    db().exec(QStringLiteral("UPDATE tbgFormaPagamento SET nmFormaPagamento = 'Especie' WHERE idFormaPagamento = :id"),
              {{":id", especie_}});
    auto plano = abrePlano(1000.00);
    plano->edtVlEntrada->setValor(Money::fromCents(10000));
    plano->CalculaPlano();
    plano->lsvFormaDePagamento->setCurrentItem(
        item(plano->lsvFormaDePagamento, QStringLiteral("CARTÃO"), QStringLiteral("1x")));
    AoAbrir<TfrmPlanoDePagamento_Parcelas> lanca([](TfrmPlanoDePagamento_Parcelas* d) { d->btnLancar->click(); });
    plano->btnVerParcelas->click();
    ASSERT_TRUE(lanca.abriu);
    // The 100,00 down payment in cash comes first, then the card's single instalment, which makes
    // 2. The size is asserted because the next lines index the list.
    ASSERT_EQ(plano->Parcelas.size(), 2);
    EXPECT_EQ(plano->Parcelas[0].idFormaPagamento, especie_);
    EXPECT_TRUE(plano->Parcelas[0].flEntrada);
}

TEST_P(PlanoDePagamentoDialogs, DoubleClickShowsTheInstalmentsAndEnterOnTheListLaunchesThem)
{
    QList<QStringList> mostradas;
    QString titulo;
    // This runs while the plan's own dialog is still open, so it notes the title and rows in outer
    // variables for checking once both windows are gone.
    AoAbrir<TfrmPlanoDePagamento_Parcelas> parcelas([&](TfrmPlanoDePagamento_Parcelas* d) {
        titulo = d->windowTitle();
        mostradas = linhas(d->lsvParcelas);
        EXPECT_EQ(d->edtPrimeiraParcela->Texto(), QStringLiteral("31/01/2025"));
        d->lsvParcelas->setFocus();
        QTest::keyClick(d->lsvParcelas, Qt::Key_Return);
    });
    AoAbrir<TfrmPlanoDePagamento> plano([](TfrmPlanoDePagamento* p) {
        p->edtVlEntrada->setValor(Money::fromCents(10000));
        p->btnCalcular->click();
        QTreeWidgetItem* tres = item(p->lsvFormaDePagamento, QStringLiteral("CARTÃO"), QStringLiteral("3x"));
        ASSERT_NE(tres, nullptr);
        p->lsvFormaDePagamento->setCurrentItem(tres);
        // Emitting the signal takes the place of the mouse, which would need the row's position on
        // screen. The call comes back after the instalments dialog has closed.
        emit p->lsvFormaDePagamento->itemDoubleClicked(tres, 0);
    });
    const exq::contracts::PlanoEscolhido escolha =
        exq::contracts::EscolhePlanoDePagamento({10, QDate(2025, 1, 31), Money::fromCents(100000), true});
    ASSERT_TRUE(plano.abriu);
    ASSERT_TRUE(parcelas.abriu);
    EXPECT_EQ(titulo, QStringLiteral("Visualizar Parcelas"));
    // The down payment falls on the order's date, and so does the card's first instalment. The
    // later dates are counted from that first one: 31 January gives 28 February and then 31 March.
    // Counting from the date before would drift to 28 March.
    EXPECT_EQ(mostradas, QList<QStringList>({{"001", "31/01/2025", "100,00"},
                                             {"002", "31/01/2025", "300,00"},
                                             {"003", "28/02/2025", "300,00"},
                                             {"004", "31/03/2025", "300,00"}}));
    ASSERT_TRUE(escolha.confirmado);
    EXPECT_FALSE(escolha.flExigeCPF);
    // The down payment carries the cash method's id although the user chose the card, so the
    // caller can store each instalment by its own method.
    const QList<TParcela> esperadas = {
        {QStringLiteral("001"), QDate(2025, 1, 31), Money::fromCents(10000), true, especie_, QStringLiteral("ESPÉCIE")},
        {QStringLiteral("002"), QDate(2025, 1, 31), Money::fromCents(30000), false, cartao_, QStringLiteral("CARTÃO")},
        {QStringLiteral("003"), QDate(2025, 2, 28), Money::fromCents(30000), false, cartao_, QStringLiteral("CARTÃO")},
        {QStringLiteral("004"), QDate(2025, 3, 31), Money::fromCents(30000), false, cartao_, QStringLiteral("CARTÃO")},
    };
    EXPECT_EQ(escolha.Parcelas, esperadas);
}

TEST_P(PlanoDePagamentoDialogs, EnterOnThePlanListAndDefinirRedateABoletoPlan)
{
    AoAbrir<TfrmPlanoDePagamento_Parcelas> parcelas([&](TfrmPlanoDePagamento_Parcelas* d) {
        // A boleto's first due date is a month after the order, unlike the card's, and 31 January
        // plus a month is cut to 28 February.
        EXPECT_EQ(d->edtPrimeiraParcela->Texto(), QStringLiteral("28/02/2025")) << "a month after the order";
        d->edtPrimeiraParcela->setFocus();
        // 31 February fits the mask but is no date, so it gets as far as the check made on Enter.
        // The focus has to be in the field afterwards so that the user can correct it.
        d->edtPrimeiraParcela->setTexto(QStringLiteral("31/02/2025"));
        QTest::keyClick(d->edtPrimeiraParcela, Qt::Key_Return);
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("A data digitada é inválida!"));
        EXPECT_EQ(d->focusWidget(), d->edtPrimeiraParcela);
        d->edtPrimeiraParcela->setTexto(QStringLiteral("15/05/2025"));
        QTest::keyClick(d->edtPrimeiraParcela, Qt::Key_Return);
        // The new date moves the boletos and not the down payment, which keeps 31/01. The second
        // boleto follows a month after the new first one, and the amounts stay at (400,00 - 40,00)
        // / 2 = 180,00.
        EXPECT_EQ(linhas(d->lsvParcelas), QList<QStringList>({{"001", "31/01/2025", "40,00"},
                                                              {"002", "15/05/2025", "180,00"},
                                                              {"003", "15/06/2025", "180,00"}}));
        d->btnLancar->click();
    });
    AoAbrir<TfrmPlanoDePagamento> plano([](TfrmPlanoDePagamento* p) {
        p->edtVlEntrada->setValor(Money::fromCents(4000));
        p->CalculaPlano();
        p->lsvFormaDePagamento->setCurrentItem(
            item(p->lsvFormaDePagamento, QStringLiteral("BOLETO BANCÁRIO"), QStringLiteral("2x")));
        p->lsvFormaDePagamento->setFocus();
        QTest::keyClick(p->lsvFormaDePagamento, Qt::Key_Return);
    });
    const auto escolha =
        exq::contracts::EscolhePlanoDePagamento({10, QDate(2025, 1, 31), Money::fromCents(40000), true});
    ASSERT_TRUE(parcelas.abriu);
    ASSERT_TRUE(escolha.confirmado);
    // The flag comes from the method chosen, and the fixture's boleto is the one that asks for a
    // CPF.
    EXPECT_TRUE(escolha.flExigeCPF);
    ASSERT_EQ(escolha.Parcelas.size(), 3);
    EXPECT_EQ(escolha.Parcelas[0].dtVencimento, QDate(2025, 1, 31));
    EXPECT_EQ(escolha.Parcelas[1].dtVencimento, QDate(2025, 5, 15));
    EXPECT_EQ(escolha.Parcelas[2].dtVencimento, QDate(2025, 6, 15));
    EXPECT_EQ(escolha.Parcelas[1].idFormaPagamento, boleto_);
    EXPECT_EQ(escolha.Parcelas[2].vlParcela, Money::fromCents(18000));
}

// Both windows are open at the first Esc, so a key handled by both would close the plan together
// with the instalments.
TEST_P(PlanoDePagamentoDialogs, EscClosesOnlyTheWindowInFrontAndCancelHandsBackNothing)
{
    bool planoAindaAberto = false;
    AoAbrir<TfrmPlanoDePagamento_Parcelas> parcelas([&](TfrmPlanoDePagamento_Parcelas* d) {
        d->lsvParcelas->setFocus();
        QTest::keyClick(d->lsvParcelas, Qt::Key_Escape);
    });
    AoAbrir<TfrmPlanoDePagamento> plano([&](TfrmPlanoDePagamento* p) {
        p->btnVerParcelas->click(); // the first row; Esc there comes back here
        // click() comes back after the instalments dialog has closed, so this records whether the
        // plan outlived it.
        planoAindaAberto = p->isVisible();
        EXPECT_TRUE(p->Parcelas.isEmpty());
        p->edtVlEntrada->setFocus();
        QTest::keyClick(p->edtVlEntrada, Qt::Key_Escape);
    });
    const auto escolha =
        exq::contracts::EscolhePlanoDePagamento({10, QDate(2025, 1, 31), Money::fromCents(40000), false});
    ASSERT_TRUE(parcelas.abriu);
    EXPECT_TRUE(planoAindaAberto);
    // A cancelled plan is told by this flag, and the list is empty with it. A caller should look
    // at the flag before using the instalments.
    EXPECT_FALSE(escolha.confirmado);
    EXPECT_TRUE(escolha.Parcelas.isEmpty());
}

// Two more boleto spellings join the fixture's BOLETO BANCÁRIO, and none of the three may appear.
// The filter therefore has to ignore case and accents and can't compare one complete name.
TEST_P(PlanoDePagamentoDialogs, TheMethodChooserLeavesOutBoletosWhateverTheirCaseAndAccents)
{
    forma(QStringLiteral("Boleto Itaú"), 1);
    forma(QStringLiteral("BÓLETO"), 1);
    forma(QStringLiteral("PIX"), 1);
    forma(QStringLiteral("INATIVA"), 1, false, true, true);
    forma(QStringLiteral("SÓ VENDAS"), 1, false, false);

    AoAbrir<TfrmEscolherFormaPagamento> escolhe([](TfrmEscolherFormaPagamento* d) {
        QStringList itens;
        for (int i = 0; i < d->cmbFormaPagamento->count(); ++i)
            itens << d->cmbFormaPagamento->itemText(i);
        // The names come sorted, which puts PIX at index 2, the entry picked below.
        EXPECT_EQ(itens, QStringList({"CARTÃO", "ESPÉCIE", "PIX"}));
        EXPECT_EQ(d->cmbFormaPagamento->currentIndex(), 0);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Forma de Pagamento"));
        d->cmbFormaPagamento->setCurrentIndex(2);
        d->btnOK->click();
    });
    const std::optional<int> escolhida = exq::contracts::EscolheFormaDePagamento();
    ASSERT_TRUE(escolhe.abriu);
    ASSERT_TRUE(escolhida.has_value());
    EXPECT_EQ(
        *escolhida,
        valor(QStringLiteral("SELECT idFormaPagamento FROM tbgFormaPagamento WHERE nmFormaPagamento = 'PIX'")).toInt());

    // Cancel and Esc both give an empty optional, which a caller can't mistake for a method's id.
    AoAbrir<TfrmEscolherFormaPagamento> cancela([](TfrmEscolherFormaPagamento* d) { d->btnCancelar->click(); });
    EXPECT_FALSE(exq::contracts::EscolheFormaDePagamento().has_value());
    AoAbrir<TfrmEscolherFormaPagamento> esc([](TfrmEscolherFormaPagamento* d) {
        d->cmbFormaPagamento->setFocus();
        QTest::keyClick(d->cmbFormaPagamento, Qt::Key_Escape);
    });
    EXPECT_FALSE(exq::contracts::EscolheFormaDePagamento().has_value());
    AoAbrir<TfrmEscolherFormaPagamento> enter([](TfrmEscolherFormaPagamento* d) {
        d->cmbFormaPagamento->setFocus();
        QTest::keyClick(d->cmbFormaPagamento, Qt::Key_Return);
    });
    // The chooser opens with its first entry selected, so Enter alone picks CARTÃO.
    EXPECT_EQ(exq::contracts::EscolheFormaDePagamento(), std::optional<int>(cartao_));
}

// Gives the tests above the engines to run on; a TEST_P has no parameter without it.
EXQ_INSTANTIATE_DB_TEST(PlanoDePagamentoDialogs);

} // namespace
