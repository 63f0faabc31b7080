#include "supervision/screens/BackgroundTransfer.h"

#include <QEventLoop>
#include <QPointer>
#include <exception>
#include <thread>

namespace exq::supervision {

void BackgroundTransfer::run(const Work& work)
{
    cancelled_ = false;
    running_ = true;
    QEventLoop loop;
    std::exception_ptr erro;
    // Progress goes to the window thread once the size is known and then only when it changed
    // by a hundredth of a per cent, so that a fast transfer does not flood the event queue.
    std::atomic<qint64> ultimo{-1};
    const Progress progresso = [this, &ultimo](qint64 feito, qint64 total) {
        if (cancelled_)
            return false;
        // Until the size is known there is nothing to show.
        if (total <= 0)
            return true;
        const qint64 passo = feito * 10000 / total;
        if (passo != ultimo.exchange(passo))
            QMetaObject::invokeMethod(
                this, [this, feito, total] { Q_EMIT this->progresso(feito, total); }, Qt::QueuedConnection);
        return true;
    };
    std::thread worker([&] {
        try {
            work(progresso);
        } catch (...) {
            erro = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    running_ = false;
    if (erro)
        std::rethrow_exception(erro);
}

} // namespace exq::supervision
