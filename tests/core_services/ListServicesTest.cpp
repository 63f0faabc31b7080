// Combo boxes, check lists and list boxes filled from queries on both engines, and the keys
// they give back.
#include "core/Local.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "tests/support/DbFixture.h"

#include <QComboBox>
#include <QListWidget>

using namespace exq;
using namespace exq::db;

namespace {

// Fills Qt combo boxes, check lists and list boxes from one small table and checks the texts, keys
// and check marks read back from them. The table is registered as a migration before the tests
// run, and SetUp stores three active rows (keys 3, 7 and 9) and a deactivated one (key 12). The
// tests share one statement and pick rows by the value bound to :fl: 0 gives the active rows, 1
// gives Velha and 5 gives none. Most calls go through the global Local, which has to be ready once
// the base SetUp is done.
const bool schemaListServicesTest = [] {
    Migrations::add({QStringLiteral("20261212_1300_test_core_services_lists"),
                     QStringLiteral("CREATE TABLE tstFilial (idFilial INTEGER PRIMARY KEY, nmFilial VARCHAR(60), "
                                    "flDesativada SMALLINT)")});
    return true;
}();

class Lists : public test::SessionTest {
protected:
    void SetUp() override
    {
        test::SessionTest::SetUp();
        if (IsSkipped())
            return;
        // The blanks and the tab around Centro check that texts are trimmed before they are shown;
        // the accented lower-case name checks the upper-casing of list boxes.
        const QList<QPair<int, QString>> rows = {
            {3, QStringLiteral("  Centro \t")}, {7, QStringLiteral("josé bonifácio")}, {9, QStringLiteral("Norte")}};
        for (const auto& [id, nome] : rows)
            db().exec(QStringLiteral("INSERT INTO tstFilial (idFilial, nmFilial, flDesativada) VALUES (:id, :nm, 0)"),
                      {{":id", id}, {":nm", nome}});
        db().exec(QStringLiteral("INSERT INTO tstFilial (idFilial, nmFilial, flDesativada) VALUES (12, 'Velha', 1)"));
    }

    static QString sql()
    {
        return QStringLiteral("SELECT idFilial, nmFilial FROM tstFilial WHERE flDesativada = :fl ORDER BY idFilial");
    }
    // Binds 0, which leaves out key 12; tests that want other rows pass their own value.
    static SqlParams ativas() { return {{":fl", 0}}; }

    static QStringList texts(const QComboBox& box)
    {
        QStringList out;
        for (int i = 0; i < box.count(); ++i)
            out << box.itemText(i);
        return out;
    }
    static QStringList texts(const QListWidget& list)
    {
        QStringList out;
        for (int i = 0; i < list.count(); ++i)
            out << list.item(i)->text();
        return out;
    }
    // Takes positions in the list, not keys, and adds marks without removing earlier ones, so
    // successive calls build up.
    static void check(QListWidget& list, std::initializer_list<int> rows)
    {
        for (int row : rows)
            list.item(row)->setCheckState(Qt::Checked);
    }
};

TEST_P(Lists, ComboWithDefaultItemGivesZeroThenTheChosenKey)
{
    QComboBox box;
    Local->MontaCbb(QStringLiteral("-- TODAS AS FILIAIS --"), QStringLiteral("idFilial"), QStringLiteral("nmFilial"),
                    &box, sql(), ativas());
    EXPECT_EQ(texts(box), (QStringList{"-- TODAS AS FILIAIS --", "Centro", "josé bonifácio", "Norte"}));
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(Local->CbbChave(&box), 0);
    EXPECT_EQ(Local->CbbChaveStr(&box), QStringLiteral("0"));
    // The default item takes index 0 and shifts the rows by one: index 1 is key 3, index 2 is key
    // 7.
    box.setCurrentIndex(2);
    EXPECT_EQ(Local->CbbChave(&box), 7);
    // No selection gives -1, which callers can tell from the 0 of the default item.
    box.setCurrentIndex(-1);
    EXPECT_EQ(Local->CbbChave(&box), -1);
    EXPECT_EQ(Local->CbbChaveStr(&box), QStringLiteral("-1"));
}

TEST_P(Lists, ComboRefillsFromTheFirstRowWithoutSignals)
{
    QComboBox box;
    int changes = 0;
    // Connected before the first fill, so a signal from either run would be counted.
    QObject::connect(&box, &QComboBox::currentIndexChanged, [&] { ++changes; });
    // The second run must replace the rows: appending would leave six items instead of three. The
    // column names are in capitals here, so they are matched without regard to case.
    for (int run = 0; run < 2; ++run)
        exq::lists::MontaCbb({}, QStringLiteral("IDFILIAL"), QStringLiteral("NMFILIAL"), &box, sql(), ativas());
    EXPECT_EQ(texts(box), (QStringList{"Centro", "josé bonifácio", "Norte"}));
    EXPECT_EQ(Local->CbbChave(&box), 3) << "the first row is selected when there is no default item";
    // The selection did move from none to the first row, so the fill must keep the box from
    // signalling it.
    EXPECT_EQ(changes, 0);
}

TEST_P(Lists, EmptyComboHasNoChoice)
{
    QComboBox box;
    // A leftover item that has to go even though the query returns no row to replace it.
    box.addItem(QStringLiteral("antigo"), 1);
    Local->MontaCbb({}, QStringLiteral("idFilial"), QStringLiteral("nmFilial"), &box, sql(), {{":fl", 5}});
    EXPECT_EQ(box.count(), 0);
    // With neither rows nor a default item nothing is selected, hence -1 and not 0.
    EXPECT_EQ(Local->CbbChave(&box), -1);
}

TEST_P(Lists, FailingQueryLeavesTheBoxAsItWas)
{
    QComboBox box;
    Local->MontaCbb({}, QStringLiteral("idFilial"), QStringLiteral("nmFilial"), &box, sql(), ativas());
    // Moves off the first row, so a box emptied and refilled, or reset to its start, would be
    // noticed.
    box.setCurrentIndex(1);
    EXPECT_THROW(Local->MontaCbb({}, QStringLiteral("idFilial"), QStringLiteral("nmFilial"), &box,
                                 QStringLiteral("SELECT idFilial FROM tstNaoExiste")),
                 DbError);
    // The box may be emptied just after the query has succeeded; clearing first would lose the
    // three items and the choice of key 7.
    EXPECT_EQ(box.count(), 3);
    EXPECT_EQ(Local->CbbChave(&box), 7);
}

TEST_P(Lists, IndexOfAKeyFallsBackToTheFirstItem)
{
    QComboBox box;
    Local->MontaCbb(QStringLiteral("-- TODAS --"), QStringLiteral("idFilial"), QStringLiteral("nmFilial"), &box, sql(),
                    ativas());
    // Key 9 is the third row, and the default item before it makes that index 3.
    EXPECT_EQ(Local->RetornaIndexComboBox(&box, 9), 3);
    EXPECT_EQ(Local->RetornaIndexComboBox(&box, 0), 0);
    // Key 12 exists in the table but is filtered out by :fl = 0. The answer is the same 0 as for
    // the default item, so the index alone does not tell a caller that the key was missing.
    EXPECT_EQ(Local->RetornaIndexComboBox(&box, 12), 0) << "a key not in the box gives the first item";
}

TEST_P(Lists, CheckListKeysAsTextAndAsBindableList)
{
    QListWidget clb;
    Local->MontaClb(QStringLiteral("idFilial"), QStringLiteral("nmFilial"), &clb, sql(), ativas());
    // Stops the test on a wrong count, since the checks below use items by position.
    ASSERT_EQ(clb.count(), 3);
    for (int i = 0; i < clb.count(); ++i) {
        EXPECT_EQ(clb.item(i)->checkState(), Qt::Unchecked);
        EXPECT_TRUE(clb.item(i)->flags() & Qt::ItemIsUserCheckable);
    }
    EXPECT_EQ(Local->ChavesClb(&clb), QString());
    EXPECT_TRUE(Local->ChavesClbLista(&clb).isEmpty());

    check(clb, {1});
    EXPECT_EQ(Local->ChavesClb(&clb), QStringLiteral("7"));
    // Row 0 is checked after row 1, yet the keys come out as 3, 7: they follow the order of the
    // list, not of the clicks.
    check(clb, {0});
    EXPECT_EQ(Local->ChavesClb(&clb), QStringLiteral("3, 7"));
    EXPECT_EQ(Local->ChavesClbLista(&clb), (QList<int>{3, 7}));
    EXPECT_EQ(Local->TextosClbLista(&clb), (QStringList{"Centro", "josé bonifácio"}));

    // The list binds into IN (...) on both engines.
    Query q(db(), QStringLiteral("SELECT nmFilial FROM tstFilial WHERE idFilial IN (:ids) ORDER BY idFilial"),
            {{":ids", QVariant::fromValue(SqlList::of(Local->ChavesClbLista(&clb)))}});
    QStringList found;
    // The first name is stored with blanks around it, so it is trimmed to compare with the text
    // shown in the list.
    while (q.next())
        found << trimBlanks(q.text("nmFilial"));
    EXPECT_EQ(found, (QStringList{"Centro", "josé bonifácio"}));
}

TEST_P(Lists, CheckListAppendsOnlyWhenAsked)
{
    QListWidget clb;
    Local->MontaClb(QStringLiteral("idFilial"), QStringLiteral("nmFilial"), &clb, sql(), ativas());
    // The last argument false keeps the three items and adds Velha as the fourth; true, further
    // down, empties the list first and leaves Velha alone.
    Local->MontaClb(QStringLiteral("idFilial"), QStringLiteral("nmFilial"), &clb, sql(), {{":fl", 1}}, false);
    EXPECT_EQ(texts(clb), (QStringList{"Centro", "josé bonifácio", "Norte", "Velha"}));
    Local->MontaClb(QStringLiteral("idFilial"), QStringLiteral("nmFilial"), &clb, sql(), {{":fl", 1}}, true);
    EXPECT_EQ(texts(clb), (QStringList{"Velha"}));
}

TEST_P(Lists, CheckListValuesInFourLines)
{
    QListWidget clb;
    Local->MontaClb(QStringLiteral("idFilial"), QStringLiteral("nmFilial"), &clb, sql(), ativas());
    // The four lines are the checked keys, their texts, a flag for "all", and the texts in single
    // quotes. The flag is 1 when each item is checked and also when none is, as the first case
    // shows; a partial choice such as rows 0 and 2 gives 0.
    struct Case {
        std::initializer_list<int> checked;
        QStringList lines;
    };
    const Case cases[] = {
        {{}, {"", "", "1", ""}},
        {{0, 2}, {"3, 9", "Centro, Norte", "0", "'Centro', 'Norte'"}},
        {{0, 1, 2}, {"3, 7, 9", "Centro, josé bonifácio, Norte", "1", "'Centro', 'josé bonifácio', 'Norte'"}},
    };
    for (const Case& c : cases) {
        // check() just adds marks, so those of the case before must be cleared first.
        for (int i = 0; i < clb.count(); ++i)
            clb.item(i)->setCheckState(Qt::Unchecked);
        check(clb, c.checked);
        EXPECT_EQ(Local->RetornaValoresCheckList(&clb, 0), c.lines);
    }
    // From an index on: only the later items count, but "all" still counts the whole box.
    check(clb, {0, 1, 2});
    // Starting at index 1 collects 7 and 9. That is two items against the three in the box, so the
    // flag is 0 although each item is checked.
    EXPECT_EQ(Local->RetornaValoresCheckList(&clb, 1),
              (QStringList{"7, 9", "josé bonifácio, Norte", "0", "'josé bonifácio', 'Norte'"}));
}

TEST_P(Lists, ListBoxUpperCasesPlainLettersOnly)
{
    QListWidget lb;
    lb.addItem(QStringLiteral("antigo"));
    Local->MontaListBox(QStringLiteral("idFilial"), QStringLiteral("nmFilial"), &lb, sql(), ativas());
    // é and á stay in lower case while the letters around them change, and the item present before
    // the fill is gone.
    EXPECT_EQ(texts(lb), (QStringList{"CENTRO", "JOSé BONIFáCIO", "NORTE"}));
    // The key travels with the item as data under KeyRole, apart from the text shown.
    EXPECT_EQ(lb.item(2)->data(KeyRole).toInt(), 9);
}

EXQ_INSTANTIATE_DB_TEST(Lists);

} // namespace
