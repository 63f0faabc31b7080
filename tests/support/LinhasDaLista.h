#pragma once

// A list of a screen as the user sees it, read for a test to compare.
#include <QList>
#include <QStringList>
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

// The same, each row's texts joined by `separador`.
inline QStringList LinhasDaLista(const QTreeWidget* lista, QChar separador)
{
    QStringList linhas;
    for (const QStringList& textos : LinhasDaLista(lista))
        linhas << textos.join(separador);
    return linhas;
}

} // namespace exq::test
