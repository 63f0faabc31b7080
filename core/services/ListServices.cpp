/*
 * Fills combo boxes, check lists and list boxes from SQL and reads the user's choice back as keys
 * or texts. Rows come either from a fresh query or from the session's keeping, and both ways end
 * in the same list of Item, so the code that touches the widgets is shared. That list is complete
 * before a widget is changed. The integer key travels in the item's KeyRole data from the fill to
 * the functions that read the selection.
 */
#include "core/services/ListServices.h"

#include "core/services/LeiturasDaSessao.h"
#include "core/services/TextServices.h"
#include "core/uDM.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace {

struct Item {
    QString text;
    int key;
};

// Reads the whole result before the box is touched, so a failing query leaves it as it was.
QList<Item> readItems(const QString& CampoChave, const QString& CampoTexto, const QString& sql,
                      const exq::db::SqlParams& params)
{
    exq::db::Query query(DM->ADOConnection1, sql, params);
    QList<Item> items;
    while (query.next())
        items.append({exq::trimBlanks(query.text(CampoTexto)), static_cast<int>(query.integer(CampoChave))});
    return items;
}

// The counterpart of readItems for kept rows: the columns are found once by name and then read by
// position.
QList<Item> sessionItems(const QString& CampoChave, const QString& CampoTexto, const QString& sql,
                         const exq::db::SqlParams& params)
{
    const auto rows = exq::lists::LeDaSessao(DM->ADOConnection1, sql, params);
    const int key = rows->coluna(CampoChave);
    const int text = rows->coluna(CampoTexto);
    // Without this check a missing column would index each row at -1. It throws before the box is
    // touched, as a failing query does.
    if (key < 0 || text < 0)
        throw exq::db::DbError(QStringLiteral("A lista não tem a coluna %1.").arg(key < 0 ? CampoChave : CampoTexto));
    QList<Item> items;
    items.reserve(rows->linhas.size());
    // A null key becomes 0, the same key the default first item of a combo box has.
    for (const QVariantList& row : rows->linhas)
        items.append(
            {exq::trimBlanks(exq::db::isNull(row[text]) ? QString() : row[text].toString()), row[key].toInt()});
    return items;
}

void fillCombo(const QString& TextoPadrao, QComboBox* CBB, const QList<Item>& items)
{
    // Clearing and refilling would otherwise emit index changes for half-filled states.
    const QSignalBlocker quiet(CBB);
    CBB->clear();
    // The second argument of addItem is stored under Qt::UserRole, which is KeyRole, so CbbChave
    // and RetornaIndexComboBox can read it back.
    if (!TextoPadrao.isEmpty())
        CBB->addItem(TextoPadrao, 0);
    for (const Item& item : items)
        CBB->addItem(item.text, item.key);
    CBB->setCurrentIndex(CBB->count() > 0 ? 0 : -1);
}

QListWidgetItem* addItem(QListWidget* list, const QString& text, int key)
{
    // Giving the list to the constructor appends the item and makes the list its owner, so clear()
    // deletes it.
    auto* item = new QListWidgetItem(text, list);
    item->setData(exq::KeyRole, key);
    return item;
}

// Upper case for the letters a-z only; accented letters keep their case.
QString upperAsciiOnly(QString text)
{
    // The letters differ by 32 between the cases: 'j' (106) becomes 'J' (74), while 'é' lies
    // outside the range and stays.
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return text;
}

// `row` must be below count(), as item() returns null outside the list; the same holds for keyOf.
bool isChecked(const QListWidget* list, int row)
{
    return list->item(row)->checkState() == Qt::Checked;
}
int keyOf(const QListWidget* list, int row)
{
    return list->item(row)->data(exq::KeyRole).toInt();
}

} // namespace

void exq::lists::MontaCbb(const QString& TextoPadrao, const QString& CampoChave, const QString& CampoTexto,
                          QComboBox* CBB, const QString& sql, const exq::db::SqlParams& params)
{
    // The items are read while the argument is evaluated, so an exception leaves before fillCombo
    // clears the box.
    fillCombo(TextoPadrao, CBB, readItems(CampoChave, CampoTexto, sql, params));
}

void exq::lists::MontaCbbDaSessao(const QString& TextoPadrao, const QString& CampoChave, const QString& CampoTexto,
                                  QComboBox* CBB, const QString& sql, const exq::db::SqlParams& params)
{
    fillCombo(TextoPadrao, CBB, sessionItems(CampoChave, CampoTexto, sql, params));
}

void exq::lists::MontaClb(const QString& CampoChave, const QString& CampoTexto, QListWidget* CLB, const QString& sql,
                          const exq::db::SqlParams& params, bool LimpaCheckListAntesAdicionar)
{
    // Read before the optional clear, so a failing query costs the box nothing, whether it is
    // being refilled or appended to.
    const QList<Item> items = readItems(CampoChave, CampoTexto, sql, params);
    if (LimpaCheckListAntesAdicionar)
        CLB->clear();
    for (const Item& row : items) {
        QListWidgetItem* item = addItem(CLB, row.text, row.key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows its check box only once it has a check state, so the unchecked state is
        // set explicitly.
        item->setCheckState(Qt::Unchecked);
    }
}

void exq::lists::MontaListBox(const QString& CampoChave, const QString& CampoTexto, QListWidget* LB, const QString& sql,
                              const exq::db::SqlParams& params)
{
    const QList<Item> items = readItems(CampoChave, CampoTexto, sql, params);
    LB->clear();
    for (const Item& row : items)
        addItem(LB, upperAsciiOnly(row.text), row.key);
}

int exq::lists::CbbChave(const QComboBox* CBB)
{
    const int index = CBB->currentIndex();
    // itemData() on index -1 would convert to 0 and look like the default item; the test keeps
    // "nothing selected" apart as -1.
    return index < 0 ? -1 : CBB->itemData(index, exq::KeyRole).toInt();
}

QString exq::lists::CbbChaveStr(const QComboBox* CBB)
{
    return QString::number(CbbChave(CBB));
}

// A result of 0 does not tell a match on the first item from no match. In a box with a default
// text, an unknown key therefore lands on that default.
int exq::lists::RetornaIndexComboBox(const QComboBox* CBB, int ItemID)
{
    for (int i = 0; i < CBB->count(); ++i)
        if (CBB->itemData(i, exq::KeyRole).toInt() == ItemID)
            return i;
    return 0;
}

QList<int> exq::lists::ChavesClbLista(const QListWidget* CLB)
{
    QList<int> keys;
    for (int row = 0; row < CLB->count(); ++row)
        if (isChecked(CLB, row))
            keys.append(keyOf(CLB, row));
    return keys;
}

QString exq::lists::ChavesClb(const QListWidget* CLB)
{
    QStringList keys;
    for (int key : ChavesClbLista(CLB))
        keys.append(QString::number(key));
    return keys.join(QStringLiteral(", "));
}

QStringList exq::lists::TextosClbLista(const QListWidget* CLB)
{
    QStringList texts;
    for (int row = 0; row < CLB->count(); ++row)
        if (isChecked(CLB, row))
            texts.append(CLB->item(row)->text());
    return texts;
}

// With items A, B and C under keys 3, 5 and 7, and A and C checked, the lines are "3, 7", "A, C",
// "0" and "'A', 'C'".
QStringList exq::lists::RetornaValoresCheckList(const QListWidget* clb, int Indice)
{
    QStringList keys, texts, quoted;
    // A negative start counts as 0, and a start past the end checks no row and gives empty texts
    // with "1" in the third line.
    for (int row = qMax(0, Indice); row < clb->count(); ++row) {
        if (!isChecked(clb, row))
            continue;
        const QString text = clb->item(row)->text();
        keys.append(QString::number(keyOf(clb, row)));
        texts.append(text);
        quoted.append(QLatin1Char('\'') + text + QLatin1Char('\''));
    }
    const bool semRestricao = keys.isEmpty() || keys.size() == clb->count();
    const QString sep = QStringLiteral(", ");
    return {keys.join(sep), texts.join(sep), semRestricao ? QStringLiteral("1") : QStringLiteral("0"),
            quoted.join(sep)};
}
