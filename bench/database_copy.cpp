// The copy of the embedded database (exequorio --copiar-banco and the main window's close) on the
// benchmark base (1,000,000 orders, their instalments and sales), while another connection commits
// a transaction over the main file and a catalog every 5 ms:
//   (a) the copy of the files at one instant (copied with no lock, then brought to the instant of
//       the read lock), beside the floor: a plain copy of the same files (cp) made durable (sync
//       of those files);
//   (b) the whole copy as the command makes it: the files, then the integrity check of the copy
//       with the program's SQL functions, then its dated name;
//   (c) the writer's longest wait for one commit during each copy (goal: under one second), the
//       worst and the best of the repeats (on a machine shared with other work one repeat can
//       meet someone else's burst of disk writes), during each cp too and during as long a
//       stretch with no copy (the writer's own commits on that disk), and that it never failed.
// SQLite only: a PostgreSQL server is copied by its own tools (pg_dump).
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "core/services/CopiasDoBanco.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace exq;

namespace {

constexpr int kRepeats = 3;

// Commits one row into the main file and one into a catalog every 5 ms until stopped; keeps the
// longest commit (its wait for the copy's read lock included).
class Escritor {
public:
    explicit Escritor(db::ConnectionSettings settings) : settings_(std::move(settings))
    {
        thread_ = std::thread([this] { escreve(); });
        while (!pronto_ && falha_.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Escritor() { para(); }
    void para()
    {
        parar_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    double maiorEsperaMs() const { return maiorEsperaUs_ / 1000.0; }
    // Returns once the writer has ended a commit begun after this call: a commit that waited
    // for a copy has then counted.
    void aguardaCommitNovo() const
    {
        const long long alvo = commits_ + 2;
        while (commits_ < alvo && falha_.empty() && !parar_)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The longest wait since the last call (or the start), in milliseconds.
    double maiorEsperaDesdeAUltimaMs() { return maiorEsperaDaVezUs_.exchange(0) / 1000.0; }
    long long commits() const { return commits_; }
    const std::string& falha() const { return falha_; }

private:
    void escreve()
    {
        try {
            db::Connection c(QStringLiteral("exq_bench_escritor"));
            c.open(settings_);
            c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS main.benchEscrita (id INTEGER PRIMARY KEY, n INTEGER)"));
            c.exec(
                QStringLiteral("CREATE TABLE IF NOT EXISTS dbFolha.benchEscrita (id INTEGER PRIMARY KEY, n INTEGER)"));
            pronto_ = true;
            for (long long n = 1; !parar_; ++n) {
                const auto inicio = std::chrono::steady_clock::now();
                c.begin();
                c.exec(QStringLiteral("INSERT INTO main.benchEscrita (n) VALUES (:n)"), {{":n", n}});
                c.exec(QStringLiteral("INSERT INTO dbFolha.benchEscrita (n) VALUES (:n)"), {{":n", n}});
                c.commit();
                const long long us =
                    std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - inicio)
                        .count();
                if (us > maiorEsperaUs_)
                    maiorEsperaUs_ = us;
                if (us > maiorEsperaDaVezUs_)
                    maiorEsperaDaVezUs_ = us;
                ++commits_;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        } catch (const std::exception& e) {
            falha_ = e.what();
        }
    }

    db::ConnectionSettings settings_;
    std::thread thread_;
    std::atomic<bool> parar_{false};
    std::atomic<bool> pronto_{false};
    std::atomic<long long> maiorEsperaUs_{0};
    std::atomic<long long> maiorEsperaDaVezUs_{0};
    std::atomic<long long> commits_{0};
    std::string falha_;
};

double segundos(const std::function<void()>& trabalho)
{
    QElapsedTimer t;
    t.start();
    trabalho();
    return t.nsecsElapsed() / 1e9;
}

void measure(const char* engine, const db::ConnectionSettings& settings)
{
    if (settings.engine != db::Engine::Sqlite) {
        std::printf("%-10s skipped: a PostgreSQL server is copied by pg_dump, not by the program\n", engine);
        return;
    }
    db::Connection& c = DM->ADOConnection1;
    bench::BaseDeBench::Abre(c, settings, bench::Ordens | bench::Faturas | bench::Vendas);
    qint64 bytes = 0;
    const QStringList arquivos = db::Connection::sqliteFiles(settings.sqliteFile);
    for (const QString& arquivo : arquivos)
        bytes += QFileInfo(arquivo).size();
    std::printf("%-10s database: %.1f MB in %lld files\n", engine, bytes / 1e6,
                static_cast<long long>(arquivos.size()));

    QTemporaryDir destino(QFileInfo(settings.sqliteFile).path() + QStringLiteral("/copias-XXXXXX"));
    Escritor escritor(settings);

    // (a) cp of the same files into a folder of their own, then sync of those files.
    double piso = 1e9, instante = 1e9, inteira = 1e9;
    std::vector<double> esperaNoCp, esperaNaCopia, esperaNoComando;
    std::vector<double> esperaSemCopia;
    const auto esperaDesde = [&](std::vector<double>& em) {
        escritor.aguardaCommitNovo();
        em.push_back(escritor.maiorEsperaDesdeAUltimaMs());
    };
    for (int r = 0; r < kRepeats; ++r) {
        // The writer alone for as long as a copy of the files takes, to see its own commits' times.
        escritor.maiorEsperaDesdeAUltimaMs();
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(std::min(instante, 3.0) * 1000)));
        esperaDesde(esperaSemCopia);

        const QString pasta = destino.filePath(QStringLiteral("cp-%1").arg(r));
        QDir().mkpath(pasta);
        escritor.maiorEsperaDesdeAUltimaMs();
        piso = std::min(piso, segundos([&] {
                            QStringList argumentos = arquivos;
                            argumentos << pasta;
                            QProcess::execute(QStringLiteral("cp"), argumentos);
                            QStringList copiados;
                            for (const QString& arquivo : arquivos)
                                copiados << QDir(pasta).filePath(QFileInfo(arquivo).fileName());
                            QProcess::execute(QStringLiteral("sync"), copiados);
                        }));
        esperaDesde(esperaNoCp);
        QDir(pasta).removeRecursively();

        const QString alvo = destino.filePath(QStringLiteral("instante-%1").arg(r));
        QDir().mkpath(alvo);
        escritor.maiorEsperaDesdeAUltimaMs();
        instante = std::min(instante, segundos([&] {
                                c.snapshotSqlite(QDir(alvo).filePath(QFileInfo(settings.sqliteFile).fileName()));
                            }));
        esperaDesde(esperaNaCopia);
        QDir(alvo).removeRecursively();

        const QString copias = destino.filePath(QStringLiteral("copias-%1").arg(r));
        escritor.maiorEsperaDesdeAUltimaMs();
        inteira = std::min(inteira, segundos([&] { copias::CopiaBanco(c, copias, QDateTime::currentDateTime()); }));
        esperaDesde(esperaNoComando);
        QDir(copias).removeRecursively();
    }
    escritor.para();
    bench::report(engine, "files at one instant", instante * 1000, piso * 1000,
                  "cp of the same files, then sync of the copies");
    bench::report(engine, "whole copy, checked", inteira * 1000, piso * 1000,
                  "cp of the same files, then sync of the copies");
    const auto esperas = [&](const char* durante, const std::vector<double>& ms) {
        QStringList cada;
        for (double m : ms)
            cada << QString::number(m, 'f', 0);
        std::printf("%-10s writer's longest wait during %s: worst %.0f ms, best %.0f ms (%s)\n", engine, durante,
                    *std::max_element(ms.begin(), ms.end()), *std::min_element(ms.begin(), ms.end()),
                    qPrintable(cada.join(QStringLiteral(", "))));
    };
    esperas("a time without copies", esperaSemCopia);
    esperas("each cp", esperaNoCp);
    esperas("each copy of the files", esperaNaCopia);
    esperas("each whole command", esperaNoComando);
    std::printf("%-10s writer: %lld commits, longest %.1f ms%s%s\n", engine, escritor.commits(),
                escritor.maiorEsperaMs(), escritor.falha().empty() ? "" : ", FAILED: ", escritor.falha().c_str());
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, measure);
}
