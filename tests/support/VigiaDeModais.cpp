#include "tests/support/VigiaDeModais.h"

#include <QApplication>
#include <QDialog>
#include <algorithm>
#include <gtest/gtest.h>

namespace exq::test {

VigiaDeModais::VigiaDeModais(std::chrono::milliseconds limite) : limite_(limite)
{
    // Ten looks within the limit, however short or long it is.
    timer_.setInterval(std::clamp(limite / 10, std::chrono::milliseconds(10), std::chrono::milliseconds(1000)));
    connect(&timer_, &QTimer::timeout, this, &VigiaDeModais::confere);
    timer_.start();
}

QString VigiaDeModais::descreve(const QWidget& dialogo)
{
    return QString::fromLatin1(dialogo.metaObject()->className()) + QStringLiteral(" '") + dialogo.windowTitle() +
           u'\'';
}

void VigiaDeModais::fecha(QWidget& dialogo)
{
    // done() ends the dialog's own loop without its reject() or close rules, which may ask a
    // question the test would answer No; a widget that is not a dialog is hidden.
    if (auto* d = qobject_cast<QDialog*>(&dialogo))
        d->done(QDialog::Rejected);
    if (dialogo.isVisible())
        dialogo.hide();
}

void VigiaDeModais::confere()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
        aberto_ = nullptr;
        return;
    }
    if (modal != aberto_) {
        aberto_ = modal;
        desde_.start();
        return;
    }
    if (desde_.elapsed() < limite_.count())
        return;
    const QString nome = descreve(*modal);
    const qint64 ms = desde_.elapsed();
    aberto_ = nullptr;
    fechados_ << nome;
    fecha(*modal);
    ADD_FAILURE() << "A modal dialog that no test expected stayed open for " << ms
                  << " ms and was closed: " << nome.toStdString();
}

void FechaModaisDeixadosAbertos()
{
    // Each closed dialog may uncover another one under it.
    for (int i = 0; i < 16; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        const QString nome = VigiaDeModais::descreve(*modal);
        VigiaDeModais::fecha(*modal);
        ADD_FAILURE() << "The test left a modal dialog open: " << nome.toStdString();
    }
}

} // namespace exq::test
