// The sub-components of an order line: what is offered (plain ones, groups of alternatives),
// inserting, increasing, decreasing, removing and clearing, the stock rule, and a failure that
// undoes the whole press.
#include "service_orders/screens/dialogos/ufrmEditaSubComponente.h"
#include "tests/service_orders/ComponentesFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using exq::service_orders::TfrmEditaSubComponente;
using exq::test::dialogs;

// Drives the sub-component dialog through its widgets and checks the three places where a press
// leaves a trace: the dialog's lists, the rows of funSubComponenteOs and the order's history.
// SetUp builds a kit with one plain part and two groups, and puts it on a line of a new order. A
// test stores its starting rows with guarda and then calls abre, so that the lists already hold
// them. After that it fills the quantity fields, clicks, and compares the message, the stored
// quantities and the history lines.
class EditaSubComponente : public ComponentesTest {
protected:
    void SetUp() override
    {
        ComponentesTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        kit = componente(QStringLiteral("Kit"), 100000);
        vela = componente(QStringLiteral("Vela"), 100);
        urnaA = componente(QStringLiteral("Urna A"), 100);
        urnaB = componente(QStringLiteral("Urna B"), 100);
        cravo = componente(QStringLiteral("Cravo"), 100);
        rosa = componente(QStringLiteral("Rosa"), 100);
        // The flag makes the group unique: once Urna A is stored, Urna B is no longer offered.
        const int urnas = grupoComponente(QStringLiteral("URNAS"), true);
        const int flores = grupoComponente(QStringLiteral("FLORES"), false);
        // The number is the standard quantity for one kit and the ceiling for the line. With 4
        // candles in the kit and 1 stored, 3 can still be added.
        subComponente(kit, vela, 4);
        subComponente(kit, urnaA, 1, urnas);
        subComponente(kit, urnaB, 1, urnas);
        subComponente(kit, cravo, 3, flores);
        subComponente(kit, rosa, 2, flores);
        os = ordem();
        linhaKit = linha(os, kit);
    }
    std::unique_ptr<TfrmEditaSubComponente> abre(int status = 1)
    {
        auto frm = std::make_unique<TfrmEditaSubComponente>();
        // The dialog learns which line it edits from these public fields, so they are filled
        // before show(). The processEvents() call then handles what is pending, and the lists can
        // be read as soon as abre returns.
        frm->IdComponente = kit;
        frm->idComponenteOs = linhaKit;
        frm->IdOs = os;
        frm->idStatusOS = status;
        frm->nmComponente = QStringLiteral("Kit");
        frm->show();
        QApplication::processEvents();
        return frm;
    }
    int guarda(int idSub, int qt, QVariant movimento = {})
    {
        // Writes straight to the table, past the dialog's checks and its history, so every history
        // line a test finds comes from a press. Without a third argument idMovimento is stored as
        // NULL, which means no write-off.
        return db()
            .scalar(
                QStringLiteral("INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente, "
                               "qtSubComponenteOs, idMovimento) VALUES (:l, :s, :q, :m) RETURNING idSubComponenteOs"),
                {{":l", linhaKit}, {":s", idSub}, {":q", qt}, {":m", movimento}})
            .toInt();
    }
    static QStringList textos(QTreeWidget* lista, int coluna)
    {
        // Keeps the order of the list, so comparing the result checks order and number of entries
        // as well as the texts.
        QStringList t;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            t << lista->topLevelItem(i)->text(coluna);
        return t;
    }
    int gravada(int idSub)
    {
        // COALESCE turns the NULL sum of no rows into 0, so a component that was never stored
        // reads as quantity 0.
        return conta(QStringLiteral("SELECT COALESCE(SUM(qtSubComponenteOs), 0) FROM funSubComponenteOs WHERE "
                                    "idComponenteOs = :l AND idSubComponente = :s"),
                     {{":l", linhaKit}, {":s", idSub}});
    }
    int kit = 0, vela = 0, urnaA = 0, urnaB = 0, cravo = 0, rosa = 0, os = 0, linhaKit = 0;
};

TEST_P(EditaSubComponente, GroupsOfferTheirAlternativesInOneCombo)
{
    guarda(urnaA, 1);
    auto frm = abre();
    EXPECT_EQ(textos(frm->lsvSubComponenteOs, 0), QStringList{QStringLiteral("Urna A")});
    // Urna B is not offered (its unique group has a stored member); the flowers share a combo.
    EXPECT_EQ(textos(frm->lsvSubComponente, 1), (QStringList{QStringLiteral("FLORES"), QString()}));
    // The 2 is Rosa's standard quantity. Cravo's is 3, so Rosa is the group's first member here
    // although SetUp registers Cravo before it.
    EXPECT_EQ(textos(frm->lsvSubComponente, 2), (QStringList{QStringLiteral("2"), QStringLiteral("4")}))
        << "a group entry shows the available quantity of its first member";
    QComboBox* flores = frm->ComboDoGrupo(frm->lsvSubComponente->topLevelItem(0));
    ASSERT_NE(flores, nullptr);
    // The prompt plus Cravo and Rosa.
    EXPECT_EQ(flores->count(), 3);
    EXPECT_EQ(flores->itemText(0), QStringLiteral("Escolha aqui"));
    EXPECT_EQ(frm->ComboDoGrupo(frm->lsvSubComponente->topLevelItem(1)), nullptr);
    EXPECT_EQ(frm->lsvSubComponente->topLevelItem(1)->text(0), QStringLiteral("Vela"));

    // A group entry selected: nothing is stored.
    flores->setCurrentIndex(flores->findData(rosa));
    // Rosa is chosen in the combo, but the current row is the group's own entry, and that alone
    // keeps the press from storing anything.
    frm->lsvSubComponente->setCurrentItem(frm->lsvSubComponente->topLevelItem(0));
    frm->edtQtInsere->setText(QStringLiteral("2"));
    frm->btnInserir->click();
    EXPECT_EQ(gravada(rosa), 0);

    // No entry selected: the chosen alternative is stored with the typed quantity.
    flores = frm->ComboDoGrupo(frm->lsvSubComponente->topLevelItem(0));
    // findData looks the flower up by its key, so the test does not depend on the order of the
    // alternatives.
    flores->setCurrentIndex(flores->findData(rosa));
    frm->lsvSubComponente->clearSelection();
    frm->edtQtInsere->setText(QStringLiteral("2"));
    frm->btnInserir->click();
    EXPECT_EQ(gravada(rosa), 2);
    EXPECT_EQ(historico(os), QStringList{QStringLiteral("INSERÇÃO DE SUBCOMPONENTE: Kit - SubComponente: Rosa")});
    EXPECT_EQ(textos(frm->lsvSubComponenteOs, 0), (QStringList{QStringLiteral("Urna A"), QStringLiteral("Rosa")}));
}

TEST_P(EditaSubComponente, IncreasesStopAtTheStandardQuantityAndRemovalsDeleteOrUpdate)
{
    // One of the four candles is stored, which leaves 3 to add.
    guarda(vela, 1);
    auto frm = abre();
    // Searches by name at the time of the call, because the candle shares the list with the group
    // entries and its position is not fixed.
    const auto selecionaVela = [&] {
        for (int i = 0; i < frm->lsvSubComponente->topLevelItemCount(); ++i) {
            if (frm->lsvSubComponente->topLevelItem(i)->text(0) == QStringLiteral("Vela"))
                frm->lsvSubComponente->setCurrentItem(frm->lsvSubComponente->topLevelItem(i));
        }
    };
    selecionaVela();
    EXPECT_EQ(frm->edtQtInsere->text(), QStringLiteral("3")) << "what is still available";
    frm->edtQtInsere->setText(QStringLiteral("4"));
    frm->btnInserir->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe um valor menor ou igual a 3."));
    // A fraction is refused as not valid, with a message other than the two for whole numbers out
    // of range.
    frm->edtQtInsere->setText(QStringLiteral("1,5"));
    frm->btnInserir->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe um valor válido."));
    frm->edtQtInsere->setText(QStringLiteral("0"));
    frm->btnInserir->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe um valor maior que 0."));
    // The limit itself is accepted: 1 stored plus 3 gives the standard 4. The part was already on
    // the line, so the history calls this a change of quantity and not an insertion.
    frm->edtQtInsere->setText(QStringLiteral("3"));
    frm->btnInserir->click();
    EXPECT_EQ(gravada(vela), 4);

    frm->lsvSubComponenteOs->setCurrentItem(frm->lsvSubComponenteOs->topLevelItem(0));
    EXPECT_EQ(frm->edtQtRemove->text(), QStringLiteral("4"));
    frm->edtQtRemove->setText(QStringLiteral("5"));
    frm->btnRemover->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe um valor maior que 0 e menor ou igual a 4."));
    // Less than the stored amount lowers the quantity: 4 - 1 = 3, and the row stays.
    frm->edtQtRemove->setText(QStringLiteral("1"));
    frm->btnRemover->click();
    EXPECT_EQ(gravada(vela), 3);
    frm->lsvSubComponenteOs->setCurrentItem(frm->lsvSubComponenteOs->topLevelItem(0));
    frm->edtQtRemove->setText(QStringLiteral("3"));
    frm->btnRemover->click();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funSubComponenteOs")), 0) << "removing all deletes";
    // One line for each press that changed something: 1 to 4, 4 to 3, then 3 to none. The refused
    // presses left no line.
    EXPECT_EQ(historico(os), (QStringList{QStringLiteral("ALTERAÇÃO DE QTD. SUBCOMPONENTE: Kit - SubComponente: Vela"),
                                          QStringLiteral("ALTERAÇÃO DE QTD. SUBCOMPONENTE: Kit - SubComponente: Vela"),
                                          QStringLiteral("REMOÇÃO DE SUBCOMPONENTE: Kit - SubComponente: Vela")}));
    frm->btnRemover->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione um item acima."));
}

TEST_P(EditaSubComponente, AWriteOffKeepsTheStoredSubComponent)
{
    // Only the candle carries a movement. Cravo has none, which shows below that a single
    // written-off row is enough to block clearing the whole line.
    guarda(vela, 2, 99);
    guarda(cravo, 1);
    auto frm = abre();
    frm->lsvSubComponenteOs->setCurrentItem(
        frm->lsvSubComponenteOs->topLevelItem(textos(frm->lsvSubComponenteOs, 0).indexOf(QStringLiteral("Vela"))));
    // Taking 1 of 2 would only lower the quantity, yet the write-off forbids that too.
    frm->edtQtRemove->setText(QStringLiteral("1"));
    frm->btnRemover->click();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Não é possível excluir o subcomponente, pois já existe uma baixa registrada para o mesmo "
                             "no sistema Roderirudor."));
    frm->Button4->click();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Não é possível excluir, pois já existe uma ou mais baixas registradas no sistema "
                             "Roderirudor."));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funSubComponenteOs")), 2);
    EXPECT_TRUE(historico(os).isEmpty());

    // Without the write-off "Limpar" removes every stored one with one history line.
    db().exec(QStringLiteral("UPDATE funSubComponenteOs SET idMovimento = NULL"));
    // The same dialog is still open and was not told of the UPDATE, so the press must look up the
    // write-offs in the database when it is made.
    frm->Button4->click();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funSubComponenteOs")), 0);
    EXPECT_EQ(historico(os), QStringList{QStringLiteral("REMOÇÃO DE TODOS OS SUBCOMPONENTES DO COMPONENTE Kit")});
    EXPECT_EQ(frm->lsvSubComponenteOs->topLevelItemCount(), 0);
}

TEST_P(EditaSubComponente, AFailedPressLeavesRowsAndHistoryAsTheyWere)
{
    // Two rows, so that a clearing undone only in part would show in the count.
    guarda(vela, 1);
    guarda(cravo, 1);
    // The history cannot be written: the deletes of "Limpar" are undone with it.
    if (engine() == exq::db::Engine::Postgres)
        db().execScript(QStringLiteral("CREATE FUNCTION fnTesteFalha() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                       "BEGIN RAISE EXCEPTION 'falha de teste'; END $$; CREATE TRIGGER trgTesteFalha "
                                       "BEFORE INSERT ON funHistoricoOS FOR EACH ROW EXECUTE FUNCTION fnTesteFalha()"));
    else
        db().exec(QStringLiteral("CREATE TRIGGER trgTesteFalha BEFORE INSERT ON funHistoricoOS "
                                 "BEGIN SELECT RAISE(ABORT, 'falha de teste'); END"));
    auto frm = abre();
    frm->Button4->click();
    // The message opens with the press that failed and also carries the step that caused it, the
    // history.
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Tentativa de Excluir falhou!")))
        << dialogs().lastMessage().toStdString();
    EXPECT_TRUE(dialogs().lastMessage().contains(QStringLiteral("Aconteceu um erro ao tentar Gerar o Histórico")));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funSubComponenteOs")), 2);
    EXPECT_EQ(frm->lsvSubComponenteOs->topLevelItemCount(), 2) << "the lists show what is stored";

    frm->lsvSubComponenteOs->setCurrentItem(frm->lsvSubComponenteOs->topLevelItem(0));
    // Each row holds 1, so this press removes a whole row and its delete has to be undone as well.
    frm->edtQtRemove->setText(QStringLiteral("1"));
    frm->btnRemover->click();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funSubComponenteOs")), 2);
    EXPECT_TRUE(historico(os).isEmpty());
}

TEST_P(EditaSubComponente, OnlyAnOpenOrderTakesSubComponents)
{
    // Nothing is selected or typed here, and still the status message comes, so the status is
    // checked before the input.
    auto frm = abre(2);
    frm->btnInserir->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não é possível inserir subcomponentes quando a OS está com o "
                                                      "status definido como EXECUTADA ou CONCLUÍDA."));
    // No row is stored, so this refusal comes from the status and not from a movement.
    frm->Button4->click();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Não é possível excluir, pois já existe uma ou mais baixas registradas no sistema "
                             "Roderirudor."));
}

// TEST_P bodies run only when instantiated, once for each database engine given by the macro; that
// is why the failing trigger above is written in two dialects.
EXQ_INSTANTIATE_DB_TEST(EditaSubComponente);

} // namespace
