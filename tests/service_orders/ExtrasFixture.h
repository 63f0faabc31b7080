#pragma once

// The order of CargaDaOS opened in the order screen on one of its tabs, and the small readers
// the tests of the ceremony, auxiliary items, observations and extra information share.
#include "tests/service_orders/CadOSFixture.h"

#include <QApplication>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

class ExtrasDaOS : public CargaDaOS {
protected:
    // The order in the data tab, at rest, with the page shown.
    void abreNa(QWidget* TfrmCadOS::*pagina)
    {
        abre();
        mostra(os_);
        frm->pgcDados->setCurrentWidget(frm.get()->*pagina);
    }
    void status(int idStatusOS)
    {
        db().exec(QStringLiteral("UPDATE funOS SET idStatusOS = :s WHERE idOS = :id"),
                  {{":s", idStatusOS}, {":id", os_}});
    }
    int conta(const QString& tabela)
    {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE idOS = :id").arg(tabela), {{":id", os_}})
            .toInt();
    }
    QStringList historico() { return historicoDe(db(), os_); }
    static QStringList textos(const QTreeWidget* lista, int coluna)
    {
        QStringList t;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            t << lista->topLevelItem(i)->text(coluna);
        return t;
    }
    static void marca(QTreeWidget* lista, const QString& texto, int coluna)
    {
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (lista->topLevelItem(i)->text(coluna) == texto)
                lista->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
};
