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
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "platform/db/Schema.h"
#include "platform/db/StatementInterrupt.h"
#include "shell/ufrmLogin.h"
#include "shell/ufrmPrincipal.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sqlite3.h>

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

// Where the connection's time goes: each step of connecting and checking an existing
// database, as the login runs them, and what each one wrote. SQLite counts the commits of a
// write transaction (those of the connection's temporary views included: they touch no file)
// and the commits that changed a database file (its header's change counter); PostgreSQL
// counts the bytes of write-ahead log the steps produced.
class WriteCounter {
public:
    explicit WriteCounter(exq::db::Connection& c) : c_(c)
    {
        if (c_.engine() == exq::db::Engine::Sqlite) {
            sqlite3_commit_hook(exq::db::sqliteHandleOf(c_.database()), &WriteCounter::onCommit, &commits_);
        }
    }
    // Commits and file commits (SQLite) or bytes of log (PostgreSQL) since the last call.
    QString take()
    {
        if (c_.engine() == exq::db::Engine::Sqlite) {
            const qint64 files = fileCommits();
            return QStringLiteral("commits %1, of a file %2")
                .arg(std::exchange(commits_, 0))
                .arg(files - std::exchange(files_, files));
        }
        const qint64 lsn =
            c_.scalar(QStringLiteral("SELECT pg_wal_lsn_diff(pg_current_wal_insert_lsn(), '0/0')::BIGINT"))
                .toLongLong();
        return QStringLiteral("WAL bytes %1").arg(lsn - std::exchange(lsn_, lsn));
    }

private:
    // The sum of the change counters (bytes 24 to 27 of the header) of the database files.
    qint64 fileCommits()
    {
        qint64 sum = 0;
        exq::db::Connection::Lease files = c_.run(QStringLiteral("PRAGMA database_list"), {});
        while (files.query().next()) {
            QFile file(files.query().value(2).toString());
            if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray header = file.read(28);
            if (header.size() == 28)
                sum += qFromBigEndian<quint32>(header.constData() + 24);
        }
        return sum;
    }
    static int onCommit(void* counter)
    {
        ++*static_cast<qint64*>(counter);
        return 0;
    }
    exq::db::Connection& c_;
    qint64 commits_ = 0;
    qint64 files_ = 0;
    qint64 lsn_ = 0;
};

// The connection the login opens: the embedded database of the working folder, or the
// PostgreSQL database the benchmark script created (EXQ_BENCH_CONNECT_PG set).
exq::db::ConnectionSettings connectionToMeasure()
{
    if (!qEnvironmentVariableIsSet("EXQ_BENCH_CONNECT_PG"))
        return Local->ConfiguracaoDaConexao(false);
    const QString pg = qEnvironmentVariable("EXQ_TEST_PG");
    const auto match = QRegularExpression(QStringLiteral("^(.*):(\\d+)$")).match(pg);
    return exq::db::ConnectionSettings::postgres(match.captured(1), match.captured(2).toInt(),
                                                 qEnvironmentVariable("EXQ_BENCH_PG_DB", QStringLiteral("postgres")),
                                                 qEnvironmentVariable("EXQ_TEST_PG_USER"));
}

int childConnect(int argc, char** argv)
{
    Steps steps;
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Exequorio"));
    TDM dataModule;
    DM = &dataModule;
    Local = new TLocal();
    exq::db::Connection& c = DM->ADOConnection1;
    const exq::db::ConnectionSettings settings = connectionToMeasure();
    const bool sqlite = settings.engine == exq::db::Engine::Sqlite;
    QElapsedTimer timer;
    timer.start();
    double last = 0;
    auto step = [&](const char* name, const QString& written) {
        const double now = timer.nsecsElapsed() / 1e6;
        std::printf("%s\t%.3f\t%s\n", name, now - last, qPrintable(written));
        last = now;
    };
    c.open(settings);
    if (qEnvironmentVariableIsSet("EXQ_BENCH_PREPARE_PG")) {
        exq::db::upgradeSchema(c);
        exq::PreparaPrimeiroAcesso(c, QStringLiteral("Bench#2026start"));
        return 0;
    }
    WriteCounter writes(c);
    writes.take();
    step("open the connection", QString());
    if (sqlite)
        exq::db::upgradeSchema(c);
    else
        exq::db::checkSchema(c); // a workstation only checks (the synchronisers run inside)
    step(sqlite ? "schema brought up to date" : "schema checked", writes.take());
    exq::direitos::SincronizaOperacoes(c);
    step("rights synchronised", writes.take());
    exq::PreparaPrimeiroAcesso(c, QStringLiteral("Bench#2026start"));
    step("first administrator checked", writes.take());
    c.close();
    delete Local;
    Local = nullptr;
    DM = nullptr;
    return 0;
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

// The connection steps of several children: the median of each step's time, and the most it
// wrote in any run.
void printConnectionSteps(const char* engine, const QProcessEnvironment& env)
{
    QMap<QString, QList<double>> times;
    QMap<QString, QString> written; // of the last run
    QStringList order;
    for (int i = 0; i < kSamples; ++i) {
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QStringLiteral("connect")});
        if (!child.waitForFinished(90000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the %s connection child failed\n", engine);
            return;
        }
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.split('\t');
            if (parts.size() != 3)
                continue;
            const QString name = QString::fromUtf8(parts[0]);
            if (!order.contains(name))
                order << name;
            times[name] << parts[1].toDouble();
            written[name] = QString::fromUtf8(parts[2]);
        }
    }
    std::printf("%s: where the connection's time goes (median of %d connections to an existing database)\n", engine,
                kSamples);
    for (const QString& name : order) {
        QList<double> values = times.value(name);
        std::sort(values.begin(), values.end());
        std::printf("  %-32s %8.1f ms  %s\n", qPrintable(name), values[values.size() / 2],
                    qPrintable(written.value(name)));
    }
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
    // The login shows its status for a 1,000 ms pause that the connection fills: ready for
    // input at best the pause after the dialog is on screen.
    std::printf("%-10s %-28s ours %9.1f ms  pause %8.1f ms  ratio %.3f\n", "sqlite", "dialog on screen to ready",
                at("login ready for input") - at("login dialog on screen"), 1000.0,
                (at("login ready for input") - at("login dialog on screen")) / 1000.0);

    printConnectionSteps("SQLite", env);
    if (qEnvironmentVariableIsSet("EXQ_TEST_PG")) {
        QProcessEnvironment pg = env;
        pg.insert(QStringLiteral("EXQ_BENCH_CONNECT_PG"), QStringLiteral("1"));
        // The benchmark's PostgreSQL database is set up once, as the administrator's set-up does.
        QProcess prepare;
        QProcessEnvironment preparing = pg;
        preparing.insert(QStringLiteral("EXQ_BENCH_PREPARE_PG"), QStringLiteral("1"));
        prepare.setProcessEnvironment(preparing);
        prepare.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        prepare.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QStringLiteral("connect")});
        if (prepare.waitForFinished(300000) && prepare.exitCode() == 0)
            printConnectionSteps("PostgreSQL", pg);
        else
            std::fprintf(stderr, "the PostgreSQL database could not be prepared\n");
    } else {
        std::printf("PostgreSQL: skipped (EXQ_TEST_PG not set; scripts/bench.sh sets it)\n");
    }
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
        if (qstrcmp(argv[2], "connect") == 0)
            return childConnect(argc, argv);
        return childOurs(argc, argv);
    }
    return parent(argc, argv);
}
