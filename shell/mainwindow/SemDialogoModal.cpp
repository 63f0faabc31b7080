#include "shell/mainwindow/SemDialogoModal.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace exq::mainwindow {
namespace {

// Waits for one dialog to close (hidden or destroyed), then asks again from the event loop,
// once the dialog's own loop has let go of it.
class EsperaFechar final : public QObject {
public:
    EsperaFechar(QWidget* dialogo, QObject* contexto, std::function<void()> acao)
        : QObject(contexto), acao_(std::move(acao))
    {
        dialogo->installEventFilter(this);
        connect(dialogo, &QObject::destroyed, this, &EsperaFechar::fechou);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            fechou();
        return false;
    }

private:
    void fechou()
    {
        if (!acao_)
            return;
        QObject* contexto = parent();
        QTimer::singleShot(0, contexto, [contexto, acao = std::move(acao_)] { QuandoSemDialogoModal(contexto, acao); });
        acao_ = nullptr;
        deleteLater();
    }

    std::function<void()> acao_;
};

} // namespace

void QuandoSemDialogoModal(QObject* contexto, std::function<void()> acao)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
        acao();
        return;
    }
    new EsperaFechar(modal, contexto, std::move(acao));
}

} // namespace exq::mainwindow
