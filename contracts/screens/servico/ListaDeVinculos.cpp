/*
 * Supplies what the link pages share: building a list, filling it from a query, reading its ticked
 * or selected keys, and writing links through stored procedures. The key stored under KeyRole in
 * column 0 ties these together, as Preenche writes it and Marcados and Selecionados return it for
 * the write calls. Writing rests on ExigeSucesso, which turns a refusal into an exception, and on
 * EmTransacao, which turns an exception into a rollback.
 */
#include "contracts/screens/servico/ListaDeVinculos.h"

#include "contracts/CreditosPorTipoOS.h"
#include "core/services/ListServices.h"
#include "core/uDM.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace exq::contracts::vinculos {

QTreeWidget* CriaLista(QWidget* pai, const char* nome, const QStringList& colunas, bool marcavel, bool varios)
{
    auto* lista = new QTreeWidget(pai);
    lista->setObjectName(QLatin1String(nome));
    lista->setColumnCount(static_cast<int>(colunas.size()));
    lista->setHeaderLabels(colunas);
    lista->setRootIsDecorated(false);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setSelectionMode(varios ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    // Kept as a dynamic property because check boxes belong to items, which do not exist yet;
    // Preenche reads it to decide whether to give them one.
    lista->setProperty("marcavel", marcavel);
    return lista;
}

void Preenche(QTreeWidget* lista, const QString& sql, const exq::db::SqlParams& params, const QString& chave,
              const std::function<QStringList(const exq::db::Query&)>& textos, bool marcado,
              const QString& colunaMarcado)
{
    // Read first: a failing query leaves the list as it was.
    QList<QTreeWidgetItem*> itens;
    exq::db::Query q(DM->ADOConnection1, sql, params);
    const bool marcavel = lista->property("marcavel").toBool();
    while (q.next()) {
        auto* item = new QTreeWidgetItem(textos(q));
        item->setData(0, exq::KeyRole, static_cast<int>(q.integer(chave)));
        if (marcavel) {
            // A named column overrides `marcado`: with the column at 0 the item starts unticked
            // even if `marcado` is true.
            const bool m = colunaMarcado.isEmpty() ? marcado : q.integer(colunaMarcado) > 0;
            item->setCheckState(0, m ? Qt::Checked : Qt::Unchecked);
        }
        itens << item;
    }
    // clear() deletes the old items, so pointers to them become invalid and the selection is lost.
    lista->clear();
    lista->addTopLevelItems(itens);
}

// An item that was never given a check state counts as unchecked, so a list without check boxes
// yields no keys.
QList<int> Marcados(const QTreeWidget* lista)
{
    QList<int> chaves;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (lista->topLevelItem(i)->checkState(0) == Qt::Checked)
            chaves << lista->topLevelItem(i)->data(0, exq::KeyRole).toInt();
    return chaves;
}

// Walks the rows from top to bottom so that the keys follow the list's order, whatever order they
// were selected in.
QList<int> Selecionados(const QTreeWidget* lista)
{
    QList<int> chaves;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (lista->topLevelItem(i)->isSelected())
            chaves << lista->topLevelItem(i)->data(0, exq::KeyRole).toInt();
    return chaves;
}

// Meant for lists with check boxes: setting a check state on an item makes Qt draw a box for it.
void MarcaTodos(QTreeWidget* lista, bool marcado)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        lista->topLevelItem(i)->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
}

void ExigeSucesso(exq::db::StoredProc& sp)
{
    sp.ExecProc();
    if (sp.Retorno() == 1)
        return;
    const QString motivo = exq::db::refusalReason(sp);
    // Both texts are filled in by a single arg call, so a "%1" inside the reason is not taken for
    // a placeholder. With a reason "Em uso" the message ends in "). Em uso"; without one it ends
    // at the full stop.
    throw exq::db::DbError(QStringLiteral("Não foi possível gravar (%1).%2")
                               .arg(sp.name(), motivo.isEmpty() ? QString() : QLatin1Char(' ') + motivo));
}

// Covers only what `passos` writes through DM->ADOConnection1. The error is thrown again after the
// rollback, so the caller still has to handle it.
void EmTransacao(const std::function<void()>& passos)
{
    exq::db::Connection& db = DM->ADOConnection1;
    db.begin();
    try {
        passos();
    } catch (...) {
        db.rollback();
        throw;
    }
    db.commit();
}

void GravaTodos(const QString& procedimento, const QList<int>& chaves,
                const std::function<void(exq::db::StoredProc&, int)>& parametros)
{
    EmTransacao([&] {
        exq::db::StoredProc sp(DM->ADOConnection1, procedimento);
        for (const int chave : chaves) {
            // The same procedure object serves all keys, so the values of the previous key are
            // cleared before `parametros` sets the new ones.
            sp.clearParams();
            parametros(sp, chave);
            ExigeSucesso(sp);
        }
    });
}

QString DuasCasas(qint64 decimilesimos)
{
    // The 4 is the number of decimals in the amount: 12345000 stands for 1234.5000 and gives
    // "1234,50", while 125050 stands for 12.5050 and gives "12,51".
    return exq::contracts::creditos::DuasCasas(exq::contracts::creditos::EmCentavos({decimilesimos, 4}));
}

} // namespace exq::contracts::vinculos
