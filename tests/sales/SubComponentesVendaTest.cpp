// "Escolher Sub-componentes" of a sold component: the first opening, the two lists under the
// group rules, inserting by entry and by drop-downs, removing, clearing, and the stock's
// write-off that keeps a sub-component and its component.
#include "platform/db/Procedures.h"
#include "sales/Public.h"
#include "sales/screens/AbaComponentesVenda.h"
#include "sales/screens/ufrmCadVenda.h"
#include "sales/screens/ufrmEditaSubComponenteVenda.h"
#include "tests/sales/VendaFixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

using exq::test::dialogs;

namespace {

// Builds one catalog in which the kit has seven sub-components (mandatory, grouped, deactivated)
// and one sale with a single line of that kit. Tests put rows in the line with guarda(), open the
// dialog with abre(), work its widgets and compare the table through gravados(). The catalog and
// the sale are made anew by SetUp, so a test may delete whatever it likes.
class SubComponentesVenda : public VendaTest {
protected:
    void SetUp() override
    {
        VendaTest::SetUp();
        // A skip in the base's SetUp returns from that function alone, so it has to be checked
        // again here before anything touches the database.
        if (IsSkipped())
            return;
        kit = componente(QStringLiteral("Kit"), 100000);
        vela = componente(QStringLiteral("Vela"), 100);
        agua = componente(QStringLiteral("Água"), 100);
        urnaA = componente(QStringLiteral("Urna A"), 100);
        urnaB = componente(QStringLiteral("Urna B"), 100);
        cravo = componente(QStringLiteral("Cravo"), 100);
        rosa = componente(QStringLiteral("Rosa"), 100);
        // Deactivated in the catalog: the upper list never offers it, yet a row already recorded
        // for it still shows in the lower one.
        velho = componente(QStringLiteral("Véu Antigo"), 100, QStringLiteral("flDesativado = 1"));
        // The flag makes URNAS a unique group: one recorded member takes the whole group out of
        // the upper list. FLORES, without it, loses just the recorded members.
        const int urnas = grupoComponente(QStringLiteral("URNAS"), true);
        const int flores = grupoComponente(QStringLiteral("FLORES"), false);
        // The number is the catalog quantity, which caps what can be sold per line; {} means no
        // group, and the last argument marks the sub-component as mandatory. Vela is mandatory on
        // its own and Urna A is mandatory inside a group, which the first test tells apart.
        subComponente(kit, vela, 4, {}, true);
        subComponente(kit, agua, 2);
        subComponente(kit, urnaA, 1, urnas, true);
        subComponente(kit, urnaB, 1, urnas);
        subComponente(kit, cravo, 3, flores);
        subComponente(kit, rosa, 2, flores);
        subComponente(kit, velho, 1);
        idVenda = venda(linhas().pessoa(QStringLiteral("Cliente da Venda")));
        // The key of the sale's line, not of the catalog kit: sub-component rows hang on this one.
        linhaKit = linhaVenda(idVenda, kit, 1, 100000).id;
    }
    void TearDown() override
    {
        // The dialog is destroyed before the base takes down what it set up, so it does not
        // outlive the fixture it works on.
        frm.reset();
        VendaTest::TearDown();
    }
    // Opens the dialog on the kit's line. The keys are set before show(), and processEvents() lets
    // the pending events run, so callers can read the lists at once. A second call replaces frm
    // and destroys the earlier dialog, which leaves a pointer kept from the first call dangling.
    TfrmEditaSubComponenteVenda* abre()
    {
        frm = std::make_unique<TfrmEditaSubComponenteVenda>();
        frm->idVenda = idVenda;
        frm->idComponente = kit;
        frm->idComponenteVenda = linhaKit;
        frm->nmComponente = QStringLiteral("Kit");
        frm->show();
        QApplication::processEvents();
        return frm.get();
    }
    // Inserts a row straight into the table, past the dialog and the insert procedure, so a test
    // can set up states such as a write-off (movimento) or a chosen key (chave). Without chave the
    // key column is left out of the statement and the database numbers the row.
    int guarda(int idSub, int qt, QVariant movimento = {}, QVariant chave = {})
    {
        const QString colunaChave = chave.isNull() ? QString() : QStringLiteral("idSubComponenteVenda, ");
        const QString valorChave = chave.isNull() ? QString() : QStringLiteral(":id, ");
        return db()
            .scalar(QStringLiteral("INSERT INTO funSubComponenteVenda (%1idComponenteVenda, idSubComponente, "
                                   "qtSubComponenteVenda, idMovimento) VALUES (%2:l, :s, :q, :m) "
                                   "RETURNING idSubComponenteVenda")
                        .arg(colunaChave, valorChave),
                    {{":id", chave}, {":l", linhaKit}, {":s", idSub}, {":q", qt}, {":m", movimento}})
            .toInt();
    }
    // Keeps the order of the list, so a comparison with the result checks the sorting as well as
    // the content.
    static QStringList textos(QTreeWidget* lista, int coluna)
    {
        QStringList t;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            t << lista->topLevelItem(i)->text(coluna);
        return t;
    }
    // What the sale holds of each sub-component, by name.
    QMap<QString, int> gravados()
    {
        // Rows with the same name are added up: 1 and 2 of Vela read as 3, whether they stand in
        // one row or two. The map sorts by name, so the order in which rows come back does not
        // matter.
        QMap<QString, int> m;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT C.nmComponente, S.qtSubComponenteVenda FROM funSubComponenteVenda S "
                                        "JOIN vwComponente C ON C.idComponente = S.idSubComponente "
                                        "WHERE S.idComponenteVenda = :l"),
                         {{":l", linhaKit}});
        while (q.next())
            m[q.text(QStringLiteral("nmComponente")).trimmed()] +=
                int(q.integer(QStringLiteral("qtSubComponenteVenda")));
        return m;
    }
    // Makes the entry both current and selected, after dropping any earlier selection. Group
    // entries have no caption in column 0, so they are found by passing column 1. A missing entry
    // fails the test without stopping it, and nothing is selected then.
    void seleciona(QTreeWidget* lista, const QString& texto, int coluna = 0)
    {
        lista->clearSelection();
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (lista->topLevelItem(i)->text(coluna) == texto) {
                lista->setCurrentItem(lista->topLevelItem(i));
                lista->topLevelItem(i)->setSelected(true);
                return;
            }
        ADD_FAILURE() << "no entry " << texto.toStdString();
    }
    // Finds the drop-down of a group, which sits in column 0 of the entry that has the group's
    // name in column 1. The result is null when the group has no entry, so a test that sets an
    // index on it must know the group is listed.
    QComboBox* combo(const QString& grupo)
    {
        for (int i = 0; i < frm->lsvSubComponente->topLevelItemCount(); ++i)
            if (frm->lsvSubComponente->topLevelItem(i)->text(1) == grupo)
                return qobject_cast<QComboBox*>(
                    frm->lsvSubComponente->itemWidget(frm->lsvSubComponente->topLevelItem(i), 0));
        return nullptr;
    }
    // Accepts the null that combo() returns for an absent group and gives an empty list, which is
    // how the table of cases writes "no entry".
    static QStringList membros(QComboBox* c)
    {
        QStringList m;
        for (int i = 0; c && i < c->count(); ++i)
            m << c->itemText(i);
        return m;
    }

    std::unique_ptr<TfrmEditaSubComponenteVenda> frm;
    // Catalog keys filled by SetUp, except linhaKit, which is the key of the sale's line.
    int kit = 0, vela = 0, agua = 0, urnaA = 0, urnaB = 0, cravo = 0, rosa = 0, velho = 0, linhaKit = 0;
    qint64 idVenda = 0;
};

TEST_P(SubComponentesVenda, TheFirstOpeningRecordsTheMandatoryOnesOfferedByThemselves)
{
    auto* f = abre();
    // Showing the dialog through abre() records nothing by itself, so the test makes this call.
    // Vela goes in with its full catalog quantity, 4.
    ASSERT_TRUE(f->GravaObrigatorios());
    // Urna A is mandatory but grouped: the user picks the group's member.
    EXPECT_EQ(gravados(), (QMap<QString, int>{{QStringLiteral("Vela"), 4}}));
    // The call also refreshes the lower list: no MontaQry() is needed here.
    EXPECT_EQ(textos(f->lsvSubComponenteVenda, 0), QStringList{QStringLiteral("Vela")});
    // A second opening records nothing more, even after the user removed the mandatory one.
    db().exec(QStringLiteral("DELETE FROM funSubComponenteVenda"));
    // One row of any kind is enough for the line to count as opened before. Vela is missing and
    // mandatory, but is not put back, and the call still answers true.
    guarda(agua, 1);
    abre();
    ASSERT_TRUE(frm->GravaObrigatorios());
    EXPECT_EQ(gravados(), (QMap<QString, int>{{QStringLiteral("Água"), 1}}));
}

TEST_P(SubComponentesVenda, TheListsFollowTheGroupRules)
{
    struct Caso {
        const char* nome;
        // Pointers to the fixture's keys, read when the row is stored.
        std::vector<std::pair<int*, int>> guardados;
        QStringList disponiveis; // caption or "[group]" per entry, in list order
        QStringList urnas;       // the unique group's drop-down; empty: no entry
        QStringList flores;
        QStringList vendidos;
    };
    // The prompt takes index 0 of a drop-down, so the first real member is at index 1.
    const QString escolha = QStringLiteral("-- Clique para escolher --");
    // In the second case Vela has 1 of 4 sold and stays in both lists, while Urna B removes URNAS
    // although Urna A was never sold. In the third, Cravo has just 1 of 3 sold and still leaves
    // FLORES: a grouped member goes with any recorded quantity, an ungrouped one stays while
    // something is left.
    const std::vector<Caso> casos = {
        {"nothing recorded",
         {},
         {QStringLiteral("[URNAS]"), QStringLiteral("[FLORES]"), QStringLiteral("Água"), QStringLiteral("Vela")},
         {escolha, QStringLiteral("Urna A"), QStringLiteral("Urna B")},
         {escolha, QStringLiteral("Rosa"), QStringLiteral("Cravo")},
         {}},
        {"a unique group's member recorded, flowers in part",
         {{&urnaB, 1}, {&cravo, 3}, {&vela, 1}},
         {QStringLiteral("[FLORES]"), QStringLiteral("Água"), QStringLiteral("Vela")},
         {},
         {escolha, QStringLiteral("Rosa")},
         {QStringLiteral("Urna B"), QStringLiteral("Cravo"), QStringLiteral("Vela")}},
        {"every flower recorded, a deactivated one kept",
         {{&cravo, 1}, {&rosa, 2}, {&velho, 1}},
         {QStringLiteral("[URNAS]"), QStringLiteral("Água"), QStringLiteral("Vela")},
         {escolha, QStringLiteral("Urna A"), QStringLiteral("Urna B")},
         {},
         {QStringLiteral("Rosa"), QStringLiteral("Cravo"), QStringLiteral("Véu Antigo")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share one sale line, so the rows of the previous case must go before the next
        // are stored.
        db().exec(QStringLiteral("DELETE FROM funSubComponenteVenda"));
        for (const auto& [sub, qt] : c.guardados)
            guarda(*sub, qt);
        auto* f = abre();
        QStringList disponiveis;
        for (int i = 0; i < f->lsvSubComponente->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* e = f->lsvSubComponente->topLevelItem(i);
            // An empty caption marks a group entry; its name is bracketed to tell it from a
            // sub-component.
            disponiveis << (e->text(0).isEmpty() ? QStringLiteral("[%1]").arg(e->text(1)) : e->text(0));
        }
        EXPECT_EQ(disponiveis, c.disponiveis);
        EXPECT_EQ(membros(combo(QStringLiteral("URNAS"))), c.urnas);
        EXPECT_EQ(membros(combo(QStringLiteral("FLORES"))), c.flores);
        EXPECT_EQ(textos(f->lsvSubComponenteVenda, 0), c.vendidos);
        // The dialog's own collection runs parallel to the upper list: one element per entry, a
        // group counting as one however many members it has.
        EXPECT_EQ(f->SubComponentes().size(), std::size_t(f->lsvSubComponente->topLevelItemCount()));
    }
}

TEST_P(SubComponentesVenda, InsertingByEntryAddsToTheRecordedQuantity)
{
    // With 1 of the catalog's 4 recorded, 3 are left to insert, and column 2 of the upper list
    // shows that rest.
    guarda(vela, 1);
    auto* f = abre();
    // Vela, sold in part, stands in both lists with what is left.
    seleciona(f->lsvSubComponente, QStringLiteral("Vela"));
    EXPECT_EQ(f->lsvSubComponente->selectedItems().front()->text(2), QStringLiteral("3"));
    f->edtQtInsere->setValue(4);
    f->btnInserir->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe um valor menor ou igual a 3."));
    // 2 is within the 3 left, so the recorded quantity becomes 1 + 2 = 3 instead of being replaced
    // by 2.
    f->edtQtInsere->setValue(2);
    f->btnInserir->click();
    EXPECT_EQ(gravados().value(QStringLiteral("Vela")), 3);
    // A successful insert sets both quantity fields back to 0, which is why the next click, with
    // no new quantity typed, is refused.
    EXPECT_EQ(f->edtQtInsere->value(), 0);
    EXPECT_EQ(f->edtQtRemove->value(), 0);
    seleciona(f->lsvSubComponente, QStringLiteral("Vela"));
    f->btnInserir->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe um valor maior que 0."));
    // A new one is inserted with the quantity typed; a double click inserts too.
    f->edtQtInsere->setValue(2);
    seleciona(f->lsvSubComponente, QStringLiteral("Água"));
    // The signal is emitted by hand in place of a mouse double click, and leads to the same insert
    // as the button.
    emit f->lsvSubComponente->itemDoubleClicked(f->lsvSubComponente->selectedItems().front(), 0);
    EXPECT_EQ(gravados(), (QMap<QString, int>{{QStringLiteral("Vela"), 3}, {QStringLiteral("Água"), 2}}));
    // A selected group entry names no sub-component: its drop-down is not read.
    combo(QStringLiteral("FLORES"))->setCurrentIndex(1);
    seleciona(f->lsvSubComponente, QStringLiteral("FLORES"), 1);
    f->edtQtInsere->setValue(1);
    f->btnInserir->click();
    // Rosa was chosen in the drop-down, but a selected entry rules out the reading of the
    // drop-downs, so the two earlier names remain alone.
    EXPECT_EQ(gravados().size(), 2);
}

TEST_P(SubComponentesVenda, WithNothingSelectedEachChosenGroupMemberGoesInUpToTheFirstTooSmall)
{
    auto* f = abre();
    combo(QStringLiteral("URNAS"))->setCurrentIndex(2);  // Urna B, catalog 1
    combo(QStringLiteral("FLORES"))->setCurrentIndex(1); // Rosa, catalog 2
    // The drop-downs are read only while no entry is selected, so the selection has to be cleared
    // before the click.
    f->lsvSubComponente->clearSelection();
    // One typed quantity serves all the chosen members: 1 of Urna B and 1 of Rosa, although Rosa
    // allows 2.
    f->edtQtInsere->setValue(1);
    f->btnInserir->click();
    EXPECT_EQ(gravados(), (QMap<QString, int>{{QStringLiteral("Urna B"), 1}, {QStringLiteral("Rosa"), 1}}));
    // The unique group is gone; 3 cravos fit the catalog, but 3 is more than the urn's 1.
    db().exec(QStringLiteral("DELETE FROM funSubComponenteVenda"));
    // The rows were deleted behind the dialog's back; the lists must be read again before URNAS is
    // offered once more. The drop-downs are then looked up anew.
    f->MontaQry();
    combo(QStringLiteral("FLORES"))->setCurrentIndex(2); // Cravo, catalog 3
    combo(QStringLiteral("URNAS"))->setCurrentIndex(1);  // Urna A, catalog 1
    f->lsvSubComponente->clearSelection();
    // Cravo is chosen before Urna A, but the insert walks the list, not the order of choice. It
    // meets Urna A first, finds 3 > 1 and stops before reaching Cravo.
    f->edtQtInsere->setValue(3);
    f->btnInserir->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe um valor menor ou igual a 1."));
    // URNAS comes first in the list: nothing went in.
    EXPECT_TRUE(gravados().isEmpty());
}

TEST_P(SubComponentesVenda, RemovingUpdatesOrDeletesAndAWriteOffKeepsTheRow)
{
    guarda(vela, 4);
    // A filled idMovimento is what marks the row as written off; setting it to NULL further down
    // lifts the refusals.
    guarda(agua, 2, 77);
    auto* f = abre();
    f->lsvSubComponenteVenda->clearSelection();
    f->btnRemover->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione um item na lista de baixo para remover."));
    seleciona(f->lsvSubComponenteVenda, QStringLiteral("Vela"));
    // The upper bound is what the sale holds, 4, so 5 is refused before anything is written.
    f->edtQtRemove->setValue(5);
    f->btnRemover->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe um valor maior que 0 e menor ou igual a 4."));
    // 4 - 3 leaves 1, so the row is updated. Removing the last one below leaves 0, and the row is
    // deleted.
    f->edtQtRemove->setValue(3);
    f->btnRemover->click();
    EXPECT_EQ(gravados().value(QStringLiteral("Vela")), 1);
    seleciona(f->lsvSubComponenteVenda, QStringLiteral("Vela"));
    f->edtQtRemove->setValue(1);
    f->btnRemover->click();
    EXPECT_FALSE(gravados().contains(QStringLiteral("Vela")));
    seleciona(f->lsvSubComponenteVenda, QStringLiteral("Água"));
    f->btnRemover->click();
    EXPECT_EQ(dialogs().lastMessage(), QString::fromUtf8(exq::sales::kBaixaRegistrada));
    EXPECT_EQ(gravados().value(QStringLiteral("Água")), 2);
    // "Limpar" refuses while one row is written off, and the component stays with them.
    guarda(rosa, 1);
    // Rosa was stored directly in the table, so the dialog has to read it before "Limpar" is
    // tried.
    f->MontaQry();
    f->btnLimpar->click();
    EXPECT_EQ(dialogs().lastMessage(), QString::fromUtf8(exq::sales::kBaixaRegistrada));
    // The refusal is all or nothing: Rosa has no write-off, yet stays beside Água.
    EXPECT_EQ(gravados().size(), 2);
    // The delete procedure applies the same rule on its own, without the dialog. The object keeps
    // its parameter and is run again at the end of the test.
    exq::db::StoredProc sp(db(), QString::fromLatin1(exq::sales::kSPDfunComponenteVenda));
    sp.setParam(QStringLiteral("@idComponenteVenda"), linhaKit);
    sp.ExecProc();
    EXPECT_EQ(sp.Retorno(), -1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funComponenteVenda WHERE idComponenteVenda = :l"),
                    {{":l", linhaKit}}),
              1);
    // Without the write-off "Limpar" empties the list, and the component goes with what is left.
    db().exec(QStringLiteral("UPDATE funSubComponenteVenda SET idMovimento = NULL"));
    f->MontaQry();
    f->btnLimpar->click();
    EXPECT_TRUE(gravados().isEmpty());
    guarda(vela, 2);
    // The second run uses the same line key. With no write-off left it succeeds and takes the new
    // Vela row along, so linhaKit names no line from here on.
    sp.ExecProc();
    EXPECT_EQ(sp.Retorno(), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funSubComponenteVenda")), 0);
}

TEST_P(SubComponentesVenda, AnOrderWithTheSameKeysDoesNotBlockTheSale)
{
    // An order whose key and sub-component key equal the sale's, written off in the stock.
    const int os = ordem();
    const int linhaOS = linha(os, kit);
    // The key is given explicitly to both inserts, so the order's row and the sale's row share it:
    // for order 12 both would be 900012.
    const int chave = 900000 + os;
    db().exec(QStringLiteral("INSERT INTO funSubComponenteOs (idSubComponenteOs, idComponenteOs, idSubComponente, "
                             "qtSubComponenteOs, idMovimento) VALUES (:id, :l, :s, 1, 55)"),
              {{":id", chave}, {":l", linhaOS}, {":s", vela}});
    // The sale's own row has no write-off. A check that looked the key up among the orders' rows
    // would find 55 there and refuse the removal.
    guarda(vela, 1, {}, chave);
    auto* f = abre();
    seleciona(f->lsvSubComponenteVenda, QStringLiteral("Vela"));
    f->edtQtRemove->setValue(1);
    f->btnRemover->click();
    EXPECT_TRUE(gravados().isEmpty()) << dialogs().lastMessage().toStdString();
}

TEST_P(SubComponentesVenda, TheSaleScreenOpensTheDialogOrSaysThereIsNone)
{
    auto tela = std::make_unique<TfrmCadVenda>();
    tela->show();
    // Moves the screen's query to the fixture's sale. SetFields() must follow, since it loads the
    // fields from the current row.
    for (int i = 0; i < tela->QRY->rowCount(); ++i)
        if (tela->QRY->value(i, QStringLiteral("idVenda")).toLongLong() == idVenda)
            tela->QRY->setRecNo(i);
    tela->SetFields();
    // A component with no sub-components in the catalog. Its line is added after the screen was
    // shown, so the component list is rebuilt before use.
    const int semSub = componente(QStringLiteral("Avulso"), 500);
    linhaVenda(idVenda, semSub, 1, 500);
    tela->Componentes->MontaComponenteVenda();
    QTreeWidget* lista = tela->Componentes->lsvComponentes;
    // The indexes below depend on this: the kit is entry 0 and the new component entry 1.
    ASSERT_EQ(lista->topLevelItemCount(), 2);
    lista->setCurrentItem(lista->topLevelItem(1));
    lista->topLevelItem(1)->setSelected(true);
    emit lista->itemDoubleClicked(lista->topLevelItem(1), 0);
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Este Componente não possui SubComponentes."));
    QStringList titulos;
    // Registered before the double click, because the modal dialog keeps control until it is
    // closed. The handler notes the title and the lower list, then Escape closes the dialog so the
    // emit can return.
    AoAbrirModal<TfrmEditaSubComponenteVenda>([&titulos](TfrmEditaSubComponenteVenda* d) {
        titulos << d->windowTitle() << textos(d->lsvSubComponenteVenda, 0);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    lista->setCurrentItem(lista->topLevelItem(0));
    lista->topLevelItem(0)->setSelected(true);
    emit lista->itemDoubleClicked(lista->topLevelItem(0), 0);
    // Vela is already recorded when the handler runs: opened from the sale's screen, the dialog
    // stores the mandatory ones without a separate call.
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Escolher Sub-componentes"), QStringLiteral("Vela")}));
    // Removing the component takes its sub-components with it.
    dialogs().answers.enqueue(mrYes);
    tela->Componentes->btnExcluirComponenteClick();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funSubComponenteVenda")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funComponenteVenda WHERE idVenda = :v"), {{":v", idVenda}}),
              1);
}

EXQ_INSTANTIATE_DB_TEST(SubComponentesVenda);

} // namespace
