// The tab "Itens Auxiliares": an item added with its quantity and history line, the ticked items
// removed with theirs in one transaction.
#include "service_orders/screens/ordem/AbaItensAuxiliares.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "tests/service_orders/ExtrasFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using exq::test::dialogs;

namespace {

// Works the auxiliary-items tab through its own widgets and compares three results: the rows of
// funItemAuxiliarOS, the order's history lines and the list on screen. SetUp fills the catalog
// before a test opens the form, because the combo offers what the catalog holds. After abreNa,
// adiciona and btn3 act as the user would, while linhas reads the database directly, so screen and
// storage are checked apart from each other. Rows deleted behind the form's back bring about the
// refusals.
class ItensAuxiliaresTest : public ExtrasDaOS {
protected:
    void SetUp() override
    {
        ExtrasDaOS::SetUp();
        // A skip raised in the base SetUp leaves only that function, so this one has to return by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        // BEBEDOURO is stored with blanks on both sides on purpose: the combo, the list and the
        // history line must all show it trimmed.
        for (const char* nome : {"CADEIRA", "  BEBEDOURO  ", "SUPORTE"})
            db().exec(QStringLiteral("INSERT INTO funItemAuxiliar (nmItemAuxiliar) VALUES (:n)"),
                      {{":n", QString::fromUtf8(nome)}});
    }
    exq::service_orders::AbaItensAuxiliares* aba() { return frm->ItensAuxiliares; }
    void adiciona(const QString& item, const QString& quantidade)
    {
        // findText matches the trimmed name. An unknown name gives -1, which clears the choice
        // instead of failing.
        aba()->cbbItemAux->setCurrentIndex(aba()->cbbItemAux->findText(item));
        aba()->edtqtdItemAux->setText(quantidade);
        aba()->btn1->click();
    }
    QStringList linhas()
    {
        QStringList l;
        // Ordered by the link's own id, so the result follows the order of insertion and not the
        // catalog's. Each entry reads name=quantity, such as "CADEIRA=0".
        exq::db::Query q(db(),
                         QStringLiteral("SELECT I.nmItemAuxiliar, O.qtdItem FROM funItemAuxiliarOS O "
                                        "JOIN funItemAuxiliar I ON I.idItemAuxiliar = O.idItemAuxiliar "
                                        "WHERE O.idOS = :id ORDER BY O.idItemAuxiliarOS"),
                         {{":id", os_}});
        while (q.next())
            l << q.text(QStringLiteral("nmItemAuxiliar")).trimmed() + QLatin1Char('=') +
                     q.text(QStringLiteral("qtdItem"));
        return l;
    }
};

TEST_P(ItensAuxiliaresTest, AnItemGoesInWithItsQuantityAndHistoryLineAndBadQuantitiesAreRefused)
{
    abreNa(&TfrmCadOS::tsItemAuxiliar);
    // CADEIRA went into the catalog first, yet BEBEDOURO leads: the names are sorted without their
    // leading blanks, and the first is chosen when the tab opens.
    EXPECT_EQ(aba()->cbbItemAux->currentText(), QStringLiteral("BEBEDOURO"));
    EXPECT_EQ(aba()->cbbItemAux->count(), 3);
    // Empty, text, negative and fractional quantities all end in the same message, and none of
    // them leaves a row.
    for (const char* ruim : {"", "abc", "-1", "2,5"}) {
        SCOPED_TRACE(ruim);
        exq::test::resetDialogs();
        adiciona(QStringLiteral("CADEIRA"), QString::fromLatin1(ruim));
        EXPECT_EQ(dialogs().lastMessage(),
                  QStringLiteral("Informe a quantidade do item auxiliar (um número inteiro)."));
    }
    EXPECT_TRUE(linhas().isEmpty());
    // A quantity of 0 is stored as typed.
    adiciona(QStringLiteral("CADEIRA"), QStringLiteral("0"));
    // Blanks around a number are accepted: " 4 " is stored as 4.
    adiciona(QStringLiteral("BEBEDOURO"), QStringLiteral(" 4 "));
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("CADEIRA=0"), QStringLiteral("BEBEDOURO=4")}));
    EXPECT_EQ(historico(), (QStringList{QStringLiteral("INCLUIDO ITEM AUXILIAR CADEIRA"),
                                        QStringLiteral("INCLUIDO ITEM AUXILIAR BEBEDOURO")}));
    EXPECT_EQ(textos(aba()->lvItensAux, 0), (QStringList{QStringLiteral("CADEIRA"), QStringLiteral("BEBEDOURO")}));
    EXPECT_EQ(textos(aba()->lvItensAux, 1), (QStringList{QStringLiteral("0"), QStringLiteral("4")}));

    // An item gone from the catalog meanwhile: refused, no history line.
    exq::test::resetDialogs();
    aba()->cbbItemAux->setCurrentIndex(aba()->cbbItemAux->findText(QStringLiteral("SUPORTE")));
    // The combo was filled earlier and still offers SUPORTE, so the insert goes out for an item
    // that is no longer in the catalog.
    db().exec(QStringLiteral("DELETE FROM funItemAuxiliar WHERE nmItemAuxiliar = 'SUPORTE'"));
    aba()->edtqtdItemAux->setText(QStringLiteral("1"));
    aba()->btn1->click();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Tentativa de Inserir falhou!")));
    EXPECT_EQ(linhas().size(), 2);
    EXPECT_EQ(historico().size(), 2);

    // An empty catalog: nothing to choose.
    db().exec(QStringLiteral("DELETE FROM funItemAuxiliarOS"));
    db().exec(QStringLiteral("DELETE FROM funItemAuxiliar"));
    // Showing the tab again reads the catalog anew; without it the combo would keep the deleted
    // items.
    aba()->tsItemAuxiliarShow();
    exq::test::resetDialogs();
    aba()->edtqtdItemAux->setText(QStringLiteral("1"));
    aba()->btn1->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione o item auxiliar."));
}

TEST_P(ItensAuxiliaresTest, TickedItemsGoTogetherOrNotAtAll)
{
    abreNa(&TfrmCadOS::tsItemAuxiliar);
    for (const char* item : {"CADEIRA", "BEBEDOURO", "SUPORTE"})
        adiciona(QString::fromLatin1(item), QStringLiteral("1"));
    // Marks where the additions end, so that mid(inclusoes) below yields only the lines written by
    // removals.
    const int inclusoes = historico().size();

    // Nothing ticked: nothing removed.
    aba()->btn3->click();
    EXPECT_EQ(linhas().size(), 3);

    // The second ticked row is gone meanwhile: the first stays too, and no history line is written.
    marca(aba()->lvItensAux, QStringLiteral("CADEIRA"), 0);
    marca(aba()->lvItensAux, QStringLiteral("SUPORTE"), 0);
    // Only the link goes, not the catalog item, so the row on screen refers to something already
    // removed.
    db().exec(QStringLiteral("DELETE FROM funItemAuxiliarOS WHERE idItemAuxiliar = (SELECT idItemAuxiliar FROM "
                             "funItemAuxiliar WHERE nmItemAuxiliar = 'SUPORTE')"));
    exq::test::resetDialogs();
    aba()->btn3->click();
    EXPECT_TRUE(
        dialogs().lastMessage().startsWith(QStringLiteral("Tentativa de Excluir falhou! Nenhum item foi excluído.")));
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("CADEIRA=1"), QStringLiteral("BEBEDOURO=1")}));
    // CADEIRA could have been deleted by itself, but it shares the transaction with SUPORTE: its
    // row and its history line are both undone.
    EXPECT_EQ(historico().size(), inclusoes);

    // "Marcar/Desmarcar todos" ticks every row, and the rebuilt list keeps them ticked.
    aba()->chkTodosItens->click();
    for (int i = 0; i < aba()->lvItensAux->topLevelItemCount(); ++i)
        EXPECT_EQ(aba()->lvItensAux->topLevelItem(i)->checkState(0), Qt::Checked);
    aba()->btn3->click();
    EXPECT_TRUE(linhas().isEmpty());
    EXPECT_EQ(historico().mid(inclusoes), (QStringList{QStringLiteral("EXCLUÍDO ITEM AUXILIAR CADEIRA"),
                                                       QStringLiteral("EXCLUÍDO ITEM AUXILIAR BEBEDOURO")}));
    EXPECT_EQ(aba()->lvItensAux->topLevelItemCount(), 0);
}

EXQ_INSTANTIATE_DB_TEST(ItensAuxiliaresTest);

} // namespace
