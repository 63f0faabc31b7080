// The generic row chooser and its filler: ticking, "Marcar todos", the OK refusals, and what
// the caller gets back after OK or Esc.
#include "core/services/EscolherItens.h"
#include "core/Local.h"
#include "core/ufrmEscolherItens.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <stdexcept>

using exq::lists::ItemEscolhido;
using exq::test::dialogs;

namespace {

// Three rows with blanks to trim, an accent and a quote; the bound limit keeps them all.
const QString kSelect = QStringLiteral("WITH T (id, nm, ds) AS (VALUES (1, ' Urna ', ' Madeira '), "
                                       "(2, 'Véu d''água', 'Tule'), (3, 'Coroa', 'Flores')) "
                                       "SELECT id, nm, ds FROM T WHERE id <= :maximo ORDER BY id");

// Runs `acao` on the chooser once it is shown modally.
void aoAbrir(std::function<void(TfrmEscolherItens*)> acao)
{
    // The modal dialog blocks its caller, so the steps that drive it have to be scheduled before
    // it opens. The timer is started first and fires from the event loop that the dialog itself
    // runs.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, acao] {
        auto* frm = qobject_cast<TfrmEscolherItens*>(QApplication::activeModalWidget());
        // The form may not be up yet, or another modal window may be in front. Such a tick does
        // nothing and the next one, 5 ms later, looks again.
        if (!frm)
            return;
        // Stopped before `acao` runs, since `acao` may itself process events and a further tick
        // would run it a second time. The deletion is deferred because the timer is still emitting
        // its signal here.
        timer->stop();
        timer->deleteLater();
        acao(frm);
    });
    timer->start();
}

class EscolherItens : public exq::test::SessionTest {
protected:
    // Opens the chooser on kSelect and returns its answer, true for OK and false for Esc. It
    // blocks until the dialog closes, so aoAbrir has to be called before it.
    bool escolhe(bool checkboxes, QList<ItemEscolhido>& escolhidos)
    {
        // Two captions go with two widths, and the bound 3 equals the highest id, so `id <=
        // :maximo` drops no row.
        return Local->EscolherItensDoListView(QStringLiteral("Componentes"), QStringLiteral("Escolha os itens:"),
                                              {QStringLiteral("Item"), QStringLiteral("Material")}, {200, 120}, kSelect,
                                              escolhidos, checkboxes, {{QStringLiteral(":maximo"), 3}});
    }
};

TEST_P(EscolherItens, TickedRowsComeBackAfterOkAndNothingAfterEsc)
{
    // One entry is there beforehand, so the final comparison can tell appending from replacing.
    QList<ItemEscolhido> escolhidos{{9, QStringLiteral("já estava")}};
    QStringList vistos;
    // The locals are captured by reference: the callback runs inside the escolhe call below, while
    // they still exist.
    aoAbrir([&](TfrmEscolherItens* frm) {
        EXPECT_EQ(frm->windowTitle(), QStringLiteral("Componentes"));
        EXPECT_EQ(frm->lblTitulo->text(), QStringLiteral("Escolha os itens:"));
        ASSERT_EQ(frm->lsvItens->columnCount(), 2);
        EXPECT_EQ(frm->lsvItens->headerItem()->text(1), QStringLiteral("Material"));
        EXPECT_EQ(frm->lsvItens->header()->sectionSize(0), 200);
        // Collected here and compared after the dialog closes. ' Urna ' and ' Madeira ' have to
        // arrive as "Urna|Madeira", without their blanks.
        for (int i = 0; i < frm->lsvItens->topLevelItemCount(); ++i)
            vistos << frm->lsvItens->topLevelItem(i)->text(0) + QLatin1Char('|') +
                          frm->lsvItens->topLevelItem(i)->text(1);

        // Nothing ticked: refused, the dialog stays.
        frm->btnOK->click();
        EXPECT_EQ(dialogs().lastMessage(),
                  QStringLiteral("Para continuar é necessário marcar pelo menos um item da lista."));
        EXPECT_TRUE(frm->isVisible());

        // Rows 1 and 2 carry ids 2 and 3. The same dialog, refused a moment ago, now accepts OK.
        frm->lsvItens->topLevelItem(1)->setCheckState(0, Qt::Checked);
        frm->lsvItens->topLevelItem(2)->setCheckState(0, Qt::Checked);
        frm->btnOK->click();
    });
    EXPECT_TRUE(escolhe(true, escolhidos));
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("Urna|Madeira"), QStringLiteral("Véu d'água|Tule"),
                                   QStringLiteral("Coroa|Flores")}));
    EXPECT_EQ(escolhidos,
              (QList<ItemEscolhido>{
                  {9, QStringLiteral("já estava")}, {2, QStringLiteral("Véu d'água")}, {3, QStringLiteral("Coroa")}}))
        << "the caller's list is appended to";

    // "Marcar todos" ticks and unticks every row; Esc closes without handing anything back.
    QList<ItemEscolhido> nada;
    aoAbrir([&](TfrmEscolherItens* frm) {
        frm->chbMarcarTodos->click();
        for (int i = 0; i < frm->lsvItens->topLevelItemCount(); ++i)
            EXPECT_EQ(frm->lsvItens->topLevelItem(i)->checkState(0), Qt::Checked);
        frm->chbMarcarTodos->click();
        EXPECT_EQ(frm->lsvItens->topLevelItem(0)->checkState(0), Qt::Unchecked);
        // The third click leaves every row ticked again, so the empty list after Esc shows that
        // ticks are discarded, not that there were none.
        frm->chbMarcarTodos->click();
        QTest::keyClick(frm->lsvItens, Qt::Key_Escape);
    });
    EXPECT_FALSE(escolhe(true, nada));
    EXPECT_TRUE(nada.isEmpty());

    // "Marcar todos" then OK hands every row back.
    aoAbrir([](TfrmEscolherItens* frm) {
        frm->chbMarcarTodos->click();
        frm->btnOK->click();
    });
    // `nada` is still empty from the Esc run, so a size of 3 counts this run's rows alone.
    EXPECT_TRUE(escolhe(true, nada));
    EXPECT_EQ(nada.size(), 3);
}

TEST_P(EscolherItens, WithoutCheckBoxesARowMustBeSelectedAndNothingIsHandedBack)
{
    QList<ItemEscolhido> escolhidos;
    aoAbrir([&](TfrmEscolherItens* frm) {
        EXPECT_FALSE(frm->chbMarcarTodos->isVisible());
        EXPECT_FALSE(frm->lsvItens->topLevelItem(0)->flags() & Qt::ItemIsUserCheckable);
        // The focus is put on OK first so that the later setFocus on the list is a real change of
        // focus, which is what selects the first row.
        frm->btnOK->setFocus();
        // Qt keeps the current item and the selection apart, so both are cleared to reach the
        // state in which OK is refused.
        frm->lsvItens->setCurrentItem(nullptr);
        frm->lsvItens->clearSelection();
        frm->btnOK->click();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Para continuar é necessário selecionar um item da lista."));
        // Entering the list selects its first row.
        frm->lsvItens->setFocus();
        // Lets the pending events of the focus change be delivered before the current item is
        // read.
        QApplication::processEvents();
        EXPECT_EQ(frm->lsvItens->currentItem(), frm->lsvItens->topLevelItem(0));
        frm->lsvItens->setCurrentItem(frm->lsvItens->topLevelItem(1));
        frm->btnOK->click();
    });
    // OK is accepted, yet the list stays empty: the caller receives ticked rows, not the selected
    // one.
    EXPECT_TRUE(escolhe(false, escolhidos));
    EXPECT_TRUE(escolhidos.isEmpty()) << "nothing can be ticked without check boxes";
}

TEST_P(EscolherItens, EachCaptionNeedsItsWidth)
{
    QList<ItemEscolhido> escolhidos;
    // One caption against two widths. The call throws, and the check after it shows that no
    // message was shown on the way.
    EXPECT_THROW(Local->EscolherItensDoListView(QStringLiteral("x"), QStringLiteral("y"), {QStringLiteral("Item")},
                                                {200, 100}, kSelect, escolhidos, true,
                                                {{QStringLiteral(":maximo"), 3}}),
                 std::invalid_argument);
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

EXQ_INSTANTIATE_DB_TEST(EscolherItens);

} // namespace
