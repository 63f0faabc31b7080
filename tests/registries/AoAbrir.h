#pragma once

#include <QApplication>
#include <QDialog>
#include <QString>
#include <QTimer>
#include <functional>

// Runs `acao` on the first modal window of type T that opens (a dialog or a lookup shown by
// the code under test); `abriu` tells whether it did.
template <class T> class AoAbrir {
public:
    explicit AoAbrir(std::function<void(T*)> acao) : acao_(std::move(acao))
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* janela = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!janela)
                return;
            timer_.stop();
            abriu = true;
            acao_(janela);
        });
        timer_.start();
    }
    bool abriu = false;

private:
    std::function<void(T*)> acao_;
    QTimer timer_;
};

// Runs `acao` on the first modal dialog with this title: the dialogs of other modules, known by
// their title and their controls' names.
class AoAbrirJanela {
public:
    AoAbrirJanela(const QString& titulo, std::function<void(QDialog*)> acao) : titulo_(titulo), acao_(std::move(acao))
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* janela = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!janela || janela->windowTitle() != titulo_)
                return;
            timer_.stop();
            abriu = true;
            acao_(janela);
        });
        timer_.start();
    }
    bool abriu = false;

private:
    QString titulo_;
    std::function<void(QDialog*)> acao_;
    QTimer timer_;
};
