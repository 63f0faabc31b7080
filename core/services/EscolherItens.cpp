/*
 * Fills a modal chooser from a query and hands back the ticked rows. Each row's key is stored in
 * its item under KeyRole, out of the user's sight, and read back after OK.
 */
#include "core/services/EscolherItens.h"

#include "core/Local.h"
#include "core/services/ListServices.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/ufrmEscolherItens.h"
#include "platform/db/Query.h"

#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QTreeWidget>
#include <memory>
#include <stdexcept>

namespace exq::lists {

bool EscolherItensDoListView(const QString& Caption, const QString& Mensagem, const QStringList& Colunas,
                             const QList<int>& LarguraColunas, const QString& Select,
                             QList<ItemEscolhido>& IDsSelecionados, bool ExibirCheckboxes,
                             const exq::db::SqlParams& params)
{
    if (Colunas.size() != LarguraColunas.size())
        throw std::invalid_argument("EscolherItensDoListView: each column caption needs its width");

    auto frm = std::make_unique<TfrmEscolherItens>();
    frm->setWindowTitle(Caption);
    frm->lblTitulo->setText(Mensagem);
    QTreeWidget* lista = frm->lsvItens;
    lista->setColumnCount(static_cast<int>(Colunas.size()));
    lista->setHeaderLabels(Colunas);
    for (int i = 0; i < Colunas.size(); ++i)
        lista->header()->resizeSection(i, LarguraColunas.at(i));

    exq::db::Query query(DM->ADOConnection1, Select, params);
    const int colunas = query.columnCount();
    while (query.next()) {
        // The tree owns the item and deletes it with the form.
        auto* item = new QTreeWidgetItem(lista);
        item->setData(0, exq::KeyRole, query.value(0).toInt());
        // Column 0 of the query is the key, so query column 1 goes to list column 0, and so on.
        for (int c = 1; c < colunas; ++c)
            item->setText(c - 1, query.value(c).toString().trimmed());
    }
    frm->setCheckboxes(ExibirCheckboxes);

    if (Local && Local->AreaMDI) {
        const QWidget* principal = Local->AreaMDI->window();
        // The size must be settled before centring. For a main window centred at (960, 540) and a
        // 400 by 300 form, whose centre is (199, 149), the form moves to (761, 391).
        frm->adjustSize();
        frm->move(principal->geometry().center() - frm->rect().center());
    }
    if (frm->exec() != mrOk)
        return false;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lista->topLevelItem(i);
        if (ExibirCheckboxes && item->checkState(0) == Qt::Checked)
            IDsSelecionados.append({item->data(0, exq::KeyRole).toInt(), item->text(0)});
    }
    return true;
}

} // namespace exq::lists
