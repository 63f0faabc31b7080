#pragma once

#include <QObject>
#include <atomic>
#include <functional>

namespace exq::supervision {

// Runs one network transfer on a worker thread while the window thread keeps handling its
// events (painting, a close the user asks for). The transfer reports its progress through
// the callback it is given; that callback answers false once cancel() was called, which makes
// the transfer stop. Progress with a known total reaches the window thread as the signal
// `progresso`.
class BackgroundTransfer : public QObject {
    Q_OBJECT
public:
    using Progress = std::function<bool(qint64 feito, qint64 total)>;
    using Work = std::function<void(const Progress& progresso)>;

    explicit BackgroundTransfer(QObject* parent = nullptr) : QObject(parent) {}

    // Returns when the work has ended; an exception of the work is thrown here, on the window
    // thread. Nothing touching widgets or the database may run inside `work`.
    void run(const Work& work);
    bool running() const { return running_; }
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }

Q_SIGNALS:
    void progresso(qint64 feito, qint64 total);

private:
    std::atomic<bool> cancelled_{false};
    bool running_ = false;
};

} // namespace exq::supervision
