#pragma once

// A list of a screen as the user sees it, read for a test to compare.
#include <QList>
#include <QStringList>
#include <QTreeView>
#include <QTreeWidget>

namespace exq::test {

// Every column of every row of the list, row after row, as shown.
inline QList<QStringList> LinhasDaLista(const QTreeWidget* lista)
{
    QList<QStringList> linhas;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        QStringList textos;
        for (int c = 0; c < lista->columnCount(); ++c)
            textos << lista->topLevelItem(i)->text(c);
        linhas << textos;
    }
    return linhas;
}

// The same of a list shown through its model (the rows a screen keeps itself): every column of
// every row below the root.
inline QList<QStringList> LinhasDaLista(const QTreeView* lista)
{
    const QAbstractItemModel* modelo = lista->model();
    QList<QStringList> linhas;
    for (int i = 0; i < modelo->rowCount(); ++i) {
        QStringList textos;
        for (int c = 0; c < modelo->columnCount(); ++c)
            textos << modelo->index(i, c).data().toString();
        linhas << textos;
    }
    return linhas;
}

// Every column of every row of the list, each row's texts joined by `separador`.
inline QStringList LinhasDaLista(const QTreeWidget* lista, QChar separador)
{
    QStringList linhas;
    for (const QStringList& textos : LinhasDaLista(lista))
        linhas << textos.join(separador);
    return linhas;
}

} // namespace exq::test
