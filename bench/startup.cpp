// Start-up: from the process and its application object to the login dialog, on an embedded
// database that already exists, beside a bare QApplication showing a QDialog (the floor).
//
// Each measured start is a fresh process (start-up happens once per process: shared libraries,
// static registrations, fonts), so this program runs itself as a child for every sample and
// keeps the median of each step. The child prints one line per step: its name and the
// milliseconds since the parent started it.
#include "core/Application.h"
#include "core/Local.h"
#include "core/services/PrimeiroAcesso.h"
#include "core/uDM.h"
#include "shell/ufrmLogin.h"
#include "shell/ufrmPrincipal.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr const char* kLaunchVariable = "EXQ_BENCH_LAUNCH_NS";
constexpr int kSamples = 9;

qint64 nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The steps of one child run, in milliseconds since the parent launched it.
class Steps {
public:
    Steps() : launch_(qEnvironmentVariableIsSet(kLaunchVariable) ? qgetenv(kLaunchVariable).toLongLong() : nowNs()) {}
    void mark(const char* step)
    {
        std::printf("%s\t%.3f\n", step, (nowNs() - launch_) / 1e6);
        std::fflush(stdout);
    }

private:
    qint64 launch_;
};

// A child that never reaches its end (a message box waiting for a click) stops itself.
void watchdog()
{
    QTimer::singleShot(60000, qApp, [] {
        std::fprintf(stderr, "start-up did not reach the login dialog in 60 s\n");
        std::exit(2);
    });
}

int childBare(int argc, char** argv)
{
    Steps steps;
    steps.mark("main entered");
    QApplication app(argc, argv);
    steps.mark("application object");
    watchdog();
    QDialog dialog;
    dialog.resize(480, 360);
    steps.mark("dialog built");
    QTimer::singleShot(0, &dialog, [&] {
        steps.mark("dialog on screen");
        dialog.reject();
    });
    dialog.exec();
    return 0;
}

// Watches the login dialog: when it is on screen, and when it is ready for input (connected,
// schema checked, fields shown); then closes it, which ends the run.
class LoginWatcher : public QObject {
public:
    explicit LoginWatcher(Steps& steps) : steps_(steps) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* login = qobject_cast<TfrmLogin*>(watched);
        if (login && event->type() == QEvent::Show && !login_) {
            login_ = login;
            steps_.mark("login dialog on screen");
            // Connecting runs inside the dialog's first turn of the event loop; this timer
            // fires as soon as that turn ends.
            auto* poll = new QTimer(login);
            poll->setInterval(0);
            connect(poll, &QTimer::timeout, login, [this, poll] {
                if (!login_ || !login_->lblMensagens->text().startsWith(QStringLiteral("Digite")))
                    return;
                poll->stop();
                steps_.mark("login ready for input");
                login_->reject();
            });
            poll->start();
        }
        return false;
    }

private:
    Steps& steps_;
    QPointer<TfrmLogin> login_;
};

int childOurs(int argc, char** argv)
{
    Steps steps;
    steps.mark("main entered");
    TExequorioApplication app(argc, argv);
    steps.mark("application object");
    watchdog();
    TDM dataModule;
    DM = &dataModule;
    steps.mark("data module");
    LoginWatcher watcher(steps);
    app.installEventFilter(&watcher);
    {
        TfrmPrincipal principal(QStringList{app.arguments().first()});
        steps.mark("main window and session built");
        principal.Iniciado();
    }
    DM = nullptr;
    return 0;
}

// The embedded database the measured starts open: created once, as the administrator's set-up
// command does, so that no start is the first one.
int childPrepare(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Exequorio"));
    TDM dataModule;
    DM = &dataModule;
    QTextStream saida(stdout);
    QTextStream erros(stderr);
    const int code = exq::PreparaBancoPelaLinhaDeComando({}, saida, erros);
    DM = nullptr;
    return code;
}

using Sample = QMap<QString, double>;

// Runs one child and reads its steps.
Sample runChild(const QString& mode, const QProcessEnvironment& env)
{
    QProcess child;
    QProcessEnvironment e = env;
    e.insert(QString::fromLatin1(kLaunchVariable), QString::number(nowNs()));
    child.setProcessEnvironment(e);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode});
    if (!child.waitForFinished(90000) || child.exitCode() != 0) {
        std::fprintf(stderr, "the %s child failed\n", qPrintable(mode));
        std::exit(1);
    }
    Sample sample;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() == 2)
            sample.insert(QString::fromUtf8(parts[0]), parts[1].toDouble());
    }
    return sample;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// The median of each step over the samples, in the order the steps happen.
QList<std::pair<QString, double>> medians(const QList<Sample>& samples)
{
    QList<std::pair<QString, double>> result;
    for (const QString& step : samples.first().keys()) {
        QList<double> values;
        for (const Sample& s : samples)
            values << s.value(step);
        result.append({step, median(values)});
    }
    std::sort(result.begin(), result.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return result;
}

void printSteps(const char* title, const QList<std::pair<QString, double>>& steps)
{
    std::printf("%s (median of %d starts; ms since launch, and the step's own share)\n", title, kSamples);
    double previous = 0;
    for (const auto& [step, at] : steps) {
        std::printf("  %-32s %8.1f ms  (+%7.1f ms)\n", qPrintable(step), at, at - previous);
        previous = at;
    }
}

int parent(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The working folder (with the embedded database) lives below the data location.
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    env.insert(QString::fromLatin1(exq::kVariavelSenhaAdministrador), QStringLiteral("Bench#2026start"));

    // The database and its first administrator exist before the first measured start.
    {
        QProcess prepare;
        prepare.setProcessEnvironment(env);
        prepare.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        prepare.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QStringLiteral("prepare")});
        if (!prepare.waitForFinished(300000) || prepare.exitCode() != 0) {
            std::fprintf(stderr, "the embedded database could not be prepared\n");
            return 1;
        }
    }
    // One unmeasured start warms the disk cache, as any start after the first finds it.
    runChild(QStringLiteral("ours"), env);
    QList<Sample> ours, bare;
    for (int i = 0; i < kSamples; ++i) {
        ours << runChild(QStringLiteral("ours"), env);
        bare << runChild(QStringLiteral("bare"), env);
    }
    const auto oursSteps = medians(ours);
    const auto bareSteps = medians(bare);
    printSteps("Exequorio: application object to login dialog, existing embedded database", oursSteps);
    printSteps("Floor: bare QApplication showing a QDialog", bareSteps);

    const double floorShown = bareSteps.last().second;
    auto at = [&](const char* step) {
        for (const auto& [name, value] : oursSteps)
            if (name == QLatin1String(step))
                return value;
        return 0.0;
    };
    std::printf("%-10s %-28s ours %9.1f ms  bare %9.1f ms  ratio %.3f\n", "sqlite", "login dialog on screen",
                at("login dialog on screen"), floorShown, at("login dialog on screen") / floorShown);
    std::printf("%-10s %-28s ours %9.1f ms  bare %9.1f ms  ratio %.3f\n", "sqlite", "login ready for input",
                at("login ready for input"), floorShown, at("login ready for input") / floorShown);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0) {
        if (qstrcmp(argv[2], "bare") == 0)
            return childBare(argc, argv);
        if (qstrcmp(argv[2], "prepare") == 0)
            return childPrepare(argc, argv);
        return childOurs(argc, argv);
    }
    return parent(argc, argv);
}
