#pragma once

// What the order screen's first three tabs show, control by control: two readings of an order
// compare equal when the screen shows the same.
#include "service_orders/screens/ordem/ufrmCadOS.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

inline QStringList TelaDaOS(const TfrmCadOS& frm)
{
    QStringList campos;
    for (const QWidget* aba : {frm.tbsPrincipal, frm.tbsSolicitante, frm.TbsRegistroDeObito}) {
        for (const QWidget* w : aba->findChildren<QWidget*>()) {
            if (const auto* linha = qobject_cast<const QLineEdit*>(w))
                campos << w->objectName() + QLatin1Char('=') + linha->text();
            else if (const auto* texto = qobject_cast<const QPlainTextEdit*>(w))
                campos << w->objectName() + QLatin1Char('=') + texto->toPlainText();
            else if (const auto* lista = qobject_cast<const QComboBox*>(w))
                campos << w->objectName() + QLatin1Char('=') + lista->currentText() + QLatin1Char('/') +
                              QString::number(lista->count());
        }
    }
    return campos;
}
