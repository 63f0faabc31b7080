#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <chrono>

namespace exq::test {

// Watches the modal dialogs of a test program. A test that expects a dialog closes it through
// its scripted closers within milliseconds; one that stays open past the limit is a dialog no
// test expected, and its loop would hold the test until the group's time limit. The watch
// closes it and fails the running test, naming its class and window title. Every test program
// runs one for its whole run (TestMain); a test of the watch itself may run another with a
// shorter limit.
class VigiaDeModais final : public QObject {
public:
    static constexpr std::chrono::milliseconds kLimitePadrao{10000};

    explicit VigiaDeModais(std::chrono::milliseconds limite = kLimitePadrao);

    // "Class 'title'" of each dialog this watch closed, in order.
    const QStringList& fechados() const { return fechados_; }

    // "Class 'title'" of a dialog, as failures name it.
    static QString descreve(const QWidget& dialogo);
    // Closes a modal dialog, ending its loop, whatever its own closing rules ask.
    static void fecha(QWidget& dialogo);

private:
    void confere();

    std::chrono::milliseconds limite_;
    QTimer timer_;
    QPointer<QWidget> aberto_;
    QElapsedTimer desde_;
    QStringList fechados_;
};

// Closes the modal dialogs a test left open at its end and fails it, naming each: the next
// test must not start under them.
void FechaModaisDeixadosAbertos();

} // namespace exq::test
