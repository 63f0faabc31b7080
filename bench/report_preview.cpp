// The user's wait for a report of a year through the report frame, from "Visualizar" to the
// preview holding its last page, over the benchmark base (bench/BaseDeBench.h: 1,000,000 orders
// over ten years with three instalments each, 1,000,000 sales), on SQLite and (when EXQ_TEST_PG
// names a server, as scripts/bench.sh sets it) on PostgreSQL. The revenue detail of a month and
// of a year ("Analítico das OS/Venda", "Todos") runs as its screen runs it: the statement read on
// a connection of its own off the window's thread, the pages laid out in the background, the
// preview open at its first page while the rest comes. Measured in each run:
//   - the window's longest turn: a timer ticking every 2 ms on the window's thread notes the
//     longest gap between two ticks (goal: at most 50 ms), with what the window was doing then
//     (reading the statement, waiting for the first page, showing the preview, following its
//     pages, closing it) and the longest turn of each of these; beside it the most processor
//     time the window's thread took between two ticks, and the longest turn split into the time
//     the thread ran, waited for a processor (a loaded machine) and was blocked (a lock, a
//     file, a wait on another thread), from the kernel's count of the thread's waits, with the
//     pages it faulted in, how often it gave up its processor or had it taken, and when the turn
//     ended by the system's monotonic clock (to find it in a trace of the scheduler's events);
//     and of the processor time, the part spent handling events (the program's own work: the
//     most of it in one turn is what the goal judges on a virtual machine, whose hypervisor's
//     time is charged to the thread it interrupts, a thread only waiting for its next event
//     included; a separate program that only waits 2 ms at a time beside a thread holding 3 GB
//     saw up to 31 ms in one wake-up there);
//   - from the first page on screen to the last page in, the processor time the window's thread took
//     in all and how many times it was woken (less sensitive to the machine's load than the longest turn);
//   - the first page on screen (the first tick after the preview painted a page; goal: within
//     1 s, or within 1.2x of the first page's statement alone: the same statement limited to the
//     rows of one page, read bare; for a statement read in parts, its keys and then its first part,
//     as the screen reads them, read bare) and the last page in (goal: within 1.5x of the floor);
//   - whether the run opened the screen's reading connection (its first report): that run's
//     statements start on a new server session, while the floor's connection has read before;
// beside the floor: the same statement read bare on a connection opened like the program's (with the
// page cache of the screen's reading connection, db::prepareReportReading), then the same
// report over the same rows in memory laid out at once (Report::prepare, no preview). The floors
// and the row checks run on a thread of their own (Pisos), so that what they allocate never sits
// in the window's thread's heap to be given back during the next run.
// The program's statement sorts the period's rows first and works out each row's sums as it is
// read; it is checked row for row against the same report worked out per row before the sort
// (every column, in order: the benchmark fails when they differ), timed beside it.
// Then the apportionment ("Rateios", its rows "Principal" and their sums "Resumo") of a month and
// of a year, over the same base with one to three services and five component lines an order
// (bench/GeradorServicosOS.h), half of them written off from the registering branch's stock place,
// partners and back-office entries (filled as the apportionment benchmark fills them): its first
// and last page the same way, beside a checked floor: hand-written statements giving the same rows
// the best practical way (checked row for row against the screen's, the benchmark fails when they
// differ) read bare, plus the same rows laid out at once; the rows ("Principal") by the faster of
// two: the period's lines at once, or a receiving branch name at a time (the names in order, then
// one statement prepared once and run for each); the first page beside its statements as the
// screen reads them (the receiving names, then the first name's part) and beside the floor's
// statements read at once limited to one page's rows, each read bare.
// Then the ceremonialists' commissions ("Premiação Cerimonial" with its three summaries) of a month
// and of a year, on a copy of the base of its own with 500,000 ceremonials and their ceremonialists
// (bench/CerimoniaisDeBench.h, filled as the commissions benchmark fills it): the same way, beside
// the hand-written statements of its four datasets (checked row for row); its first page beside
// the detail's first page read by hand the best practical way (the summaries print after the
// detail): the branches with a ceremonial in the period in the detail's order, then each one's
// rows until a page is full.
// Then the ceremonial team premiums ("Premiação Cerimonial" of the service management) of a month and
// of a year over the same ceremonials, beside the hand-written totals (checked row for row).
// EXQ_BENCH_RELATORIOS picks some of the three ("receitas,rateios,comissoes"); all when unset.
// EXQ_BENCH_VEZES sets the runs of each report and period (3 when unset).
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/CerimoniaisDeBench.h"
#include "bench/GeradorServicosOS.h"
#include "bench/RateiosDeBench.h"
#include "bench/RelatorioDeBench.h"
#include "commissions/ComissaoCerimonialista.h"
#include "commissions/PremiacaoCerimonial.h"
#include "commissions/screens/ufrmImpComissaoCerimonial.h"
#include "commissions/screens/ufrmImpComissaoCerimonialista.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/BackgroundRows.h"
#include "platform/db/BackgroundScalar.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "reports_finance/screens/ufrmImpAnaliticoDasOS.h"
#include "reports_finance/screens/ufrmImpRateios.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>
#include <type_traits>
#include <unistd.h>

using namespace exq;
using namespace exq::db;

namespace {

// Runs of each report and period: 3, or EXQ_BENCH_VEZES (a year of the apportionment at the full
// size takes many minutes a run on SQLite, its floors included).
int repeticoes()
{
    bool ok = false;
    const int vezes = qEnvironmentVariableIntValue("EXQ_BENCH_VEZES", &ok);
    return ok && vezes > 0 ? vezes : 3;
}
constexpr int kTickMs = 2;

// What the window's thread is doing while a report runs.
enum class Fase { Leitura, PrimeiraExibicao, Paginas, Fim };
constexpr std::array<const char*, 4> kFases{"reading the statement / awaiting the first page",
                                            "the preview's first show", "following the pages", "closing the preview"};

// One run of the screen, watched from the window's thread.
struct Medida {
    double primeiraPagina = -1;       // ms from "Visualizar" to the first page painted
    double ultimaPagina = -1;         // ms to the last page in
    double total = -1;                // ms to the preview closed again
    double maiorTurno = 0;            // the longest gap between two ticks
    double maiorCpu = 0;              // the most processor time the window's thread took between two ticks
    double cpuTratandoDoMaiorCpu = 0; // of that turn's, the time handling events
    // The most processor time the window's thread spent handling events (the program's own work)
    // between two ticks: the rest of a turn's processor time is the event loop's wait.
    double maiorTratando = 0;
    // The longest turn split: the window's thread ran, waited for a processor (ready to run on a
    // loaded machine), or was blocked (waiting on a lock, a file, another thread).
    double turnoRodou = 0;
    double turnoTratando = 0; // of the time it ran, handling events
    double turnoNaFila = 0;
    double turnoBloqueado = 0;
    double maiorBloqueio = 0; // the longest the window's thread was blocked within one turn
    // In the longest turn: the pages the window's thread faulted in (minor: no disk read), and how
    // often it gave up its processor itself (to wait) or had it taken away (by the scheduler).
    long turnoFaltas = 0;
    long turnoCedeu = 0;
    long turnoTomado = 0;
    double turnoAcabou = 0; // when the longest turn ended, in s of the system's monotonic clock (to find it in a trace)
    std::array<double, 4> maiorPorFase{};
    int paginas = 0;
    // From the first page on screen to the last page in: the processor time the window's thread
    // took in all, and how many times it was put on a processor (woken), both less sensitive to
    // the machine's load than the longest turn.
    double cpuSeguindo = 0;
    unsigned long long vezesSeguindo = 0;
    // Reading connections the screen opened in this run (its first report): their first statements
    // are planned and run on a new server session, where the floor's connection has read before.
    int conexoesAbertas = 0;
};

// Where the floors and the row checks run: a thread of their own, reading on a connection of their
// own opened like the program's (the same database, readied as the screen's reading connection
// is). What they read and lay out (a year's rows, a whole report's pages) is allocated and let go
// there, never in the window's thread's heap, so that the window's longest turn in a run is the
// program's alone and not the heap of a floor measured before it given back. The window's thread
// waits while a floor runs; no run of the screen is going then.
class Pisos {
public:
    explicit Pisos(const Connection& programa)
    {
        const std::optional<ConnectionSettings> settings = db::openedWith(programa);
        if (!settings)
            throw std::runtime_error("the floors need a database another connection can reach");
        linha_ = std::thread([this, s = *settings] { laco(s); });
        roda([](Connection&) {}); // the connection's opening, and its failure, here
    }
    ~Pisos()
    {
        {
            const std::lock_guard trava(mutex_);
            fim_ = true;
        }
        muda_.notify_all();
        linha_.join();
    }
    Pisos(const Pisos&) = delete;
    Pisos& operator=(const Pisos&) = delete;

    // Runs `trabalho` with the floors' connection on their thread and returns what it returns.
    template <typename F> auto operator()(F&& trabalho)
    {
        using R = std::invoke_result_t<F&, Connection&>;
        if constexpr (std::is_void_v<R>) {
            roda(trabalho);
        } else {
            std::optional<R> resultado;
            roda([&](Connection& c) { resultado.emplace(trabalho(c)); });
            return std::move(*resultado);
        }
    }

private:
    void roda(const std::function<void(Connection&)>& trabalho)
    {
        std::unique_lock trava(mutex_);
        tarefa_ = &trabalho;
        feita_ = false;
        muda_.notify_all();
        muda_.wait(trava, [this] { return feita_; });
        if (const std::exception_ptr erro = std::exchange(erro_, nullptr))
            std::rethrow_exception(erro);
    }
    void laco(const ConnectionSettings& settings)
    {
        Connection c(QStringLiteral("exq_bench_pisos"));
        std::exception_ptr naAbertura;
        try {
            c.open(settings);
            db::prepareFurtherConnection(c);
            db::prepareReportReading(c);
        } catch (...) {
            naAbertura = std::current_exception();
        }
        std::unique_lock trava(mutex_);
        for (;;) {
            muda_.wait(trava, [this] { return tarefa_ || fim_; });
            if (!tarefa_)
                break;
            const std::function<void(Connection&)>* trabalho = std::exchange(tarefa_, nullptr);
            trava.unlock();
            std::exception_ptr erro = naAbertura;
            if (!erro) {
                try {
                    (*trabalho)(c);
                } catch (...) {
                    erro = std::current_exception();
                }
            }
            trava.lock();
            erro_ = erro;
            feita_ = true;
            muda_.notify_all();
        }
        trava.unlock();
        c.close();
    }

    std::mutex mutex_;
    std::condition_variable muda_;
    const std::function<void(Connection&)>* tarefa_ = nullptr;
    bool feita_ = false;
    bool fim_ = false;
    std::exception_ptr erro_;
    std::thread linha_;
};

// Ticks on the window's thread while the screen runs its report: notes the gaps between ticks,
// the first page painted and the last page in, then closes the preview.
class Vigia : public QObject {
public:
    explicit Vigia(Medida& medida) : medida_(medida)
    {
        tick_.setTimerType(Qt::PreciseTimer);
        tick_.setInterval(kTickMs);
        connect(&tick_, &QTimer::timeout, this, &Vigia::tick);
        relogio_.start();
        ultimo_ = 0;
        ultimoCpu_ = cpu();
        ultimaFila_ = fila();
        ultimoUso_ = uso();
        bench::BenchApplication::countHandling(true);
        bench::BenchApplication::notHandling(&tick_);
        ultimoTratando_ = bench::BenchApplication::handlingMs();
        tick_.start();
    }
    ~Vigia() override
    {
        bench::BenchApplication::countHandling(false);
        bench::BenchApplication::notHandling(nullptr);
        if (agenda_ >= 0)
            ::close(agenda_);
    }
    Vigia(const Vigia&) = delete;
    Vigia& operator=(const Vigia&) = delete;

    // The turn that ends the run (the preview closed, its pages let go), up to now.
    void termina()
    {
        tick_.stop();
        nota(Fase::Fim, agora() - ultimo_, cpu() - ultimoCpu_, bench::BenchApplication::handlingMs() - ultimoTratando_,
             fila() - ultimaFila_, uso());
    }

private:
    double agora() const { return relogio_.nsecsElapsed() / 1e6; }
    // The processor time of the window's thread, in ms: what it did itself, apart from the time
    // a loaded machine kept it waiting.
    static double cpu()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    }
    // How long the window's thread has waited for a processor while ready to run, in ms (the
    // kernel's count for the thread, opened on it as the watch starts); 0 where there is none.
    double fila() const
    {
        char texto[96] = {};
        if (agenda_ < 0 || ::lseek(agenda_, 0, SEEK_SET) != 0)
            return 0;
        const ssize_t lidos = ::read(agenda_, texto, sizeof texto - 1);
        unsigned long long rodou = 0;
        unsigned long long esperou = 0;
        if (lidos <= 0 || std::sscanf(texto, "%llu %llu %llu", &rodou, &esperou, &vezes_) != 3)
            return 0;
        return double(esperou) / 1e6;
    }
    // The window's thread's own counts of faults and switches.
    static rusage uso()
    {
        rusage u{};
        getrusage(RUSAGE_THREAD, &u);
        return u;
    }
    void nota(Fase durante, double gap, double gapCpu, double gapTratando, double gapFila, const rusage& u)
    {
        const double bloqueado = std::max(0.0, gap - gapCpu - gapFila);
        if (gap > medida_.maiorTurno) {
            medida_.turnoRodou = gapCpu;
            medida_.turnoTratando = gapTratando;
            medida_.turnoNaFila = gapFila;
            medida_.turnoBloqueado = bloqueado;
            medida_.turnoFaltas = u.ru_minflt - ultimoUso_.ru_minflt + u.ru_majflt - ultimoUso_.ru_majflt;
            medida_.turnoCedeu = u.ru_nvcsw - ultimoUso_.ru_nvcsw;
            medida_.turnoTomado = u.ru_nivcsw - ultimoUso_.ru_nivcsw;
            timespec t{};
            clock_gettime(CLOCK_MONOTONIC, &t);
            medida_.turnoAcabou = double(t.tv_sec) + t.tv_nsec / 1e9;
        }
        ultimoUso_ = u;
        medida_.maiorTurno = std::max(medida_.maiorTurno, gap);
        if (gapCpu > medida_.maiorCpu) {
            medida_.maiorCpu = gapCpu;
            medida_.cpuTratandoDoMaiorCpu = gapTratando;
        }
        medida_.maiorTratando = std::max(medida_.maiorTratando, gapTratando);
        medida_.maiorBloqueio = std::max(medida_.maiorBloqueio, bloqueado);
        auto& daFase = medida_.maiorPorFase[size_t(durante)];
        daFase = std::max(daFase, gap);
    }

    void tick()
    {
        const double t = agora();
        // A gap belongs to what the window was doing before it: the phase seen at the last tick,
        // or the preview's first show when the preview appeared in between.
        auto* previa = qobject_cast<report::ReportPreview*>(QApplication::activeModalWidget());
        const bool aberta = previa && previa->isVisible();
        const Fase durante = (fase_ == Fase::Leitura && aberta) ? Fase::PrimeiraExibicao : fase_;
        const double c = cpu();
        const double tratando = bench::BenchApplication::handlingMs();
        const double f = fila();
        nota(durante, t - ultimo_, c - ultimoCpu_, tratando - ultimoTratando_, f - ultimaFila_, uso());
        ultimo_ = t;
        ultimoCpu_ = c;
        ultimoTratando_ = tratando;
        ultimaFila_ = f;
        if (!aberta)
            return;
        if (fase_ == Fase::Leitura && previa->pageCount() > 0) {
            medida_.primeiraPagina = t;
            fase_ = Fase::Paginas;
            cpuNaPrimeira_ = c;
            vezesNaPrimeira_ = vezes_;
        }
        if (fase_ == Fase::Paginas && previa->laidOut()) {
            medida_.cpuSeguindo = c - cpuNaPrimeira_;
            medida_.vezesSeguindo = vezes_ - vezesNaPrimeira_;
            medida_.ultimaPagina = t;
            medida_.paginas = previa->pageCount();
            fase_ = Fase::Fim;
            QPointer<report::ReportPreview> fecha(previa);
            QTimer::singleShot(0, previa, [fecha] {
                if (fecha)
                    fecha->reject();
            });
        }
    }

    Medida& medida_;
    QTimer tick_;
    QElapsedTimer relogio_;
    int agenda_ = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    double ultimo_;
    double ultimoCpu_;
    double ultimoTratando_ = 0;
    double ultimaFila_ = 0;
    rusage ultimoUso_{};
    mutable unsigned long long vezes_ = 0; // times the window's thread was put on a processor
    double cpuNaPrimeira_ = 0;
    unsigned long long vezesNaPrimeira_ = 0;
    Fase fase_ = Fase::Leitura;
};

Medida roda(reports::ReportScreen& tela)
{
    QApplication::processEvents();
    Medida medida;
    const int abertas = db::BackgroundRows::connectionsOpened();
    QElapsedTimer total;
    {
        Vigia vigia(medida);
        total.start();
        tela.Visualizar();
        vigia.termina();
        medida.total = total.nsecsElapsed() / 1e6;
    }
    medida.conexoesAbertas = db::BackgroundRows::connectionsOpened() - abertas;
    return medida;
}

// The first page's statements as the screen reads them, each alone on the floors' connection:
// `lidas` says what they are (e.g. the keys and the first part of a statement read in parts).
struct PrimeiraPagina {
    const char* lidas;
    double ms;
};

void relata(const char* engine, const char* relatorio, const char* rotulo, const Medida& m,
            std::initializer_list<PrimeiraPagina> primeiras, double leitura, double leiaute)
{
    const double piso = leitura + leiaute;
    std::printf("%-10s %s, %s (%d pages): first page on screen %.0f ms, last page in %.0f ms, closed %.0f ms\n", engine,
                relatorio, rotulo, m.paginas, m.primeiraPagina, m.ultimaPagina, m.total);
    if (m.conexoesAbertas > 0)
        std::printf("%-10s   this run opened the screen's reading connection (%d): its first statements ran on a new "
                    "session, the floor's on one that had read before\n",
                    engine, m.conexoesAbertas);
    std::printf(
        "%-10s   window's longest turn %.1f ms (goal 50 ms: it ran %.1f ms, %.1f ms of it handling events, "
        "waited for a processor %.1f ms, was blocked %.1f ms; %ld page faults, gave up its processor %ld times, "
        "had it taken %ld times; ended at %.3f s of the monotonic clock), the most processor time of a turn "
        "%.1f ms (%.1f ms of it handling events), the most handling events in a turn %.1f ms, the longest "
        "blocked in a turn %.1f ms; the longest turn by what the window was doing:",
        engine, m.maiorTurno, m.turnoRodou, m.turnoTratando, m.turnoNaFila, m.turnoBloqueado, m.turnoFaltas,
        m.turnoCedeu, m.turnoTomado, m.turnoAcabou, m.maiorCpu, m.cpuTratandoDoMaiorCpu, m.maiorTratando,
        m.maiorBloqueio);
    for (size_t f = 0; f < kFases.size(); ++f)
        std::printf("%s %s %.1f ms", f ? "," : "", kFases[f], m.maiorPorFase[f]);
    const double seguindo = std::max(m.ultimaPagina - m.primeiraPagina, 1.0);
    std::printf("\n%-10s   while following the pages (%.1f s): the window's thread took %.0f ms of processor in all "
                "(%.1f%%), put on a processor %llu times (%.0f a second)",
                engine, seguindo / 1e3, m.cpuSeguindo, 100 * m.cpuSeguindo / seguindo, m.vezesSeguindo,
                double(m.vezesSeguindo) * 1e3 / seguindo);
    std::printf("\n%-10s   floor: the statements read bare %.0f ms, + the same rows laid out at once %.0f ms = "
                "%.0f ms\n",
                engine, leitura, leiaute, piso);
    for (const PrimeiraPagina& primeira : primeiras)
        std::printf("%-10s   first page's statements alone (%s) %.0f ms; first page / that: ratio %.3f (goal 1.2x, "
                    "or within 1 s)\n",
                    engine, primeira.lidas, primeira.ms, m.primeiraPagina / primeira.ms);
    std::printf("%-10s   first page / whole statements bare: ratio %.3f; last page / floor: ratio %.3f (goal 1.5x)\n",
                engine, m.primeiraPagina / leitura, m.ultimaPagina / piso);
}

// The first page's statements of a statement read in parts, as the screen reads them but bare, on
// the floors' connection: every key (the reading takes them all before its first part), then the
// first part alone, its first key bound as its run's first and last. The rows of that part.
int primeiraParteNua(Connection& c, const reports::ReportScreen::Partes& partes, const reports::ComandoSql& comando)
{
    const reports::ComandoSql chaves = partes.chaves.expandido();
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    q.prepare(chaves.sql);
    for (const auto& [nome, valor] : chaves.params.items())
        q.bindValue(nome, db::toBindable(valor));
    if (!q.exec())
        std::printf("bare query failed: %s\n", qPrintable(db::errorText(q)));
    QVariant primeira;
    bool achou = false;
    while (q.next()) {
        if (!achou)
            primeira = q.value(0);
        achou = true;
    }
    if (!achou)
        return 0;
    reports::ComandoSql parte = comando;
    parte.params.add(partes.parametro, primeira);
    if (!partes.ultimo.isEmpty())
        parte.params.add(partes.ultimo, primeira);
    parte = parte.expandido();
    return bench::bareRows(c, parte.sql, parte.params, true);
}

struct Periodo {
    const char* rotulo;
    const char* de;
    const char* ate;
    QDate inicio;
    QDate fimExclusivo;
};

// The revenue detail worked out per row before the sort: each order's and sale's sums in its own
// part, then the whole ordered. The same rows as the program's statement, by another way.
QString detalheSomadoAntes()
{
    const auto soma = [](const char* valor, const char* ligacao, const char* chave, const char* dono,
                         const char* condicao) {
        return QStringLiteral("CAST(COALESCE((SELECT SUM(FT.%1) FROM %2 L JOIN cntFatura FT ON FT.idFatura = "
                              "L.idFatura WHERE L.%3 = %4.%3 AND FT.flExcluida = 0%5), 0) AS BIGINT)")
            .arg(QLatin1String(valor), QLatin1String(ligacao), QLatin1String(chave), QLatin1String(dono),
                 QLatin1String(condicao));
    };
    return QStringLiteral("SELECT CAST(OS.cdOS AS BIGINT) AS cdOS, 'OS' AS dsTipo, OS.dtOS, F.nmFilial,\n"
                          "       U.nmPessoa AS nmUsuario,\n"
                          "       COALESCE(OS.vlSomaComponentes, 0) - COALESCE(OS.vlCredito, 0)\n"
                          "           - COALESCE(OS.vlDesconto, 0) AS vlAberto,\n       ") +
           soma("vlPago", "funFaturaOS", "idOS", "OS", " AND FT.dtPago IS NOT NULL") +
           QStringLiteral(" AS vlPago,\n"
                          "       COALESCE(OS.vlSomaLancada, 0) AS vlTotal\n"
                          "FROM funOS OS\n"
                          "JOIN tbgFilial F ON F.idFilial = OS.idFilialCadastro\n"
                          "LEFT JOIN tbgPessoa U ON U.idPessoa = OS.idUsuarioCadastro\n"
                          "WHERE OS.dtOS >= :de AND OS.dtOS < :ate\n"
                          "UNION ALL\n"
                          "SELECT CAST(V.cdVenda AS BIGINT) AS cdOS, 'VENDA' AS dsTipo, V.dtVenda AS dtOS,\n"
                          "       F.nmFilial, U.nmPessoa AS nmUsuario, COALESCE(V.vlTotalVenda, 0) AS vlAberto,\n"
                          "       ") +
           soma("vlPago", "funFaturaVenda", "idVenda", "V", " AND FT.dtPago IS NOT NULL") +
           QStringLiteral(" AS vlPago,\n       ") + soma("vlFatura", "funFaturaVenda", "idVenda", "V", "") +
           QStringLiteral(" AS vlTotal\n"
                          "FROM funVenda V\n"
                          "JOIN tbgFilial F ON F.idFilial = V.idFilialVende\n"
                          "LEFT JOIN tbgPessoa U ON U.idPessoa = V.idUsuarioVende\n"
                          "WHERE V.dtVenda >= :de AND V.dtVenda < :ate\n"
                          "ORDER BY cdOS, dsTipo\n");
}

// Every row of a statement, each as its values' texts.
QStringList linhasDe(Connection& c, const QString& sql, const SqlParams& params)
{
    QStringList linhas;
    Query q(c, sql, params);
    const int colunas = q.columnCount();
    while (q.next()) {
        QStringList valores;
        for (int i = 0; i < colunas; ++i) {
            const QVariant v = q.value(i);
            valores << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        linhas << valores.join(QLatin1Char('|'));
    }
    return linhas;
}

// The program's statement against the reference, row for row: false (and the first difference
// printed) when they differ.
bool mesmasLinhas(const char* engine, const char* rotulo, const QStringList& nossas, const QStringList& referencia)
{
    if (nossas == referencia) {
        std::printf("%-10s revenue detail, %s: %lld rows, the same as worked out per row before the sort\n", engine,
                    rotulo, static_cast<long long>(nossas.size()));
        return true;
    }
    qsizetype i = 0;
    while (i < nossas.size() && i < referencia.size() && nossas[i] == referencia[i])
        ++i;
    std::printf("%-10s revenue detail, %s: THE ROWS DIFFER from those worked out per row before the sort "
                "(%lld against %lld rows; row %lld: \"%s\" against \"%s\")\n",
                engine, rotulo, static_cast<long long>(nossas.size()), static_cast<long long>(referencia.size()),
                static_cast<long long>(i), qPrintable(nossas.value(i)), qPrintable(referencia.value(i)));
    return false;
}

// The apportionment of a month and of a year through its screen, beside its checked floor.
void rateios(const char* engine, Connection& c)
{
    bench::GeradorServicosOS(c).Preenche();
    const int usuario = bench::GeradorOS::kPrimeiraPessoa + 1;
    bench::PreencheRateios(c, usuario);
    Local->idUsuario = usuario;
    Local->dtServidor = QDateTime(QDate(2020, 12, 31), QTime(10, 0));
    TfrmImpRateios tela;
    tela.show();
    QApplication::processEvents();
    Pisos pisos(c);
    for (const Periodo& p : {Periodo{"a month", "01/06/2020", "30/06/2020", QDate(2020, 6, 1), QDate(2020, 7, 1)},
                             Periodo{"a year", "01/01/2020", "31/12/2020", QDate(2020, 1, 1), QDate(2021, 1, 1)}}) {
        tela.edtDtInicial->setTexto(QString::fromLatin1(p.de));
        tela.edtDtFinal->setTexto(QString::fromLatin1(p.ate));
        tela.ColetaFiltros();
        const reports::ComandoSql principal = tela.MontaPrincipal();
        const reports::ComandoSql resumo = tela.MontaResumo();
        const SqlParams dias{{":de", p.inicio}, {":ate", p.fimExclusivo}};
        // The floor of the rows: on SQLite the period's orders read again by each kind of line (it
        // joins kept rows without an index); on PostgreSQL the faster of that and the orders kept.
        QString principalMao = bench::principalAMao(c.dialect(), false);
        const QString resumoMao = bench::resumoAMao(c.dialect());
        const QString rotulo = QStringLiteral("apportionment, ") + QLatin1String(p.rotulo);
        // The floor of the rows a receiving branch name at a time, as the screen reads them: on
        // PostgreSQL each name's orders kept for its three kinds of line.
        const QString porNome = bench::principalAMao(c.dialect(), c.engine() == Engine::Postgres, true);
        // The rows checked (their count kept), on the floors' thread.
        const std::optional<qsizetype> linhasConferidas = pisos([&](Connection& pc) -> std::optional<qsizetype> {
            const QStringList nossas = bench::linhasEmTexto(pc, principal.sql, principal.params);
            if (!bench::mesmasLinhas(engine, rotulo + QStringLiteral(" (Principal)"), nossas,
                                     bench::linhasEmTexto(pc, principalMao, dias)) ||
                !bench::mesmasLinhas(engine, rotulo + QStringLiteral(" (Resumo)"),
                                     bench::linhasEmTexto(pc, resumo.sql, resumo.params),
                                     bench::linhasEmTexto(pc, resumoMao, dias)))
                return std::nullopt;
            if (pc.engine() == Engine::Postgres) {
                const QString guardadas = bench::principalAMao(pc.dialect(), true);
                if (!bench::mesmasLinhas(engine, rotulo + QStringLiteral(" (Principal, the orders kept)"), nossas,
                                         bench::linhasEmTexto(pc, guardadas, dias)))
                    return std::nullopt;
                if (bench::best([&] { bench::bareRows(pc, guardadas, dias, true); }, 1) <
                    bench::best([&] { bench::bareRows(pc, principalMao, dias, true); }, 1))
                    principalMao = guardadas;
            }
            QStringList porNomeTexto;
            bench::principalPorNome(pc, porNome, dias, &porNomeTexto);
            if (!bench::mesmasLinhas(engine, rotulo + QStringLiteral(" (Principal, a receiving branch name at a time)"),
                                     nossas, porNomeTexto))
                return std::nullopt;
            return nossas.size();
        });
        if (!linhasConferidas)
            return;
        std::printf("%-10s apportionment, %s: %lld rows, the same as the hand-written floor's (Principal, at once and "
                    "a receiving branch name at a time, and Resumo)\n",
                    engine, p.rotulo, static_cast<long long>(*linhasConferidas));
        for (int i = 0; i < repeticoes(); ++i) {
            const Medida m = roda(tela);
            if (m.ultimaPagina < 0 || !tela.relatorio()) {
                std::printf("%-10s apportionment, %s: THE PREVIEW DID NOT OPEN\n", engine, p.rotulo);
                bench::checkFailed() = true;
                return;
            }
            // The screen's statements of the first part, made here (the screen is the window's).
            const reports::ReportScreen::Partes partes = tela.PartesDoPrincipal();
            const reports::ComandoSql daParte = tela.MontaPrincipal(true);
            const report::Report& feito = *tela.relatorio();
            // [Date] and [Time] read here: the program's clock asks the program's connection.
            const QDateTime agora = report::Report::now();
            double deUmaVez = 0;
            double umNomePorVez = 0;
            double leitura = 0;
            double primeira = 0;
            double primeiraParte = 0;
            int linhasDaParte = 0;
            double leiaute = 0;
            pisos([&](Connection& pc) {
                // The rows by the faster of the hand-written ways: at once, or a name at a time.
                deUmaVez = bench::best([&] { bench::bareRows(pc, principalMao, dias, true); }, 1);
                umNomePorVez = bench::best([&] { bench::principalPorNome(pc, porNome, dias); }, 1);
                leitura = std::min(deUmaVez, umNomePorVez) +
                          bench::best([&] { bench::bareRows(pc, resumoMao, dias, true); }, 1);
                // The first page's statements alone: the same, limited to the rows of one page.
                const qsizetype porPagina = m.paginas > 0 ? (*linhasConferidas + m.paginas - 1) / m.paginas
                                                          : std::max<qsizetype>(*linhasConferidas, 1);
                const QString limite = QStringLiteral("\nLIMIT %1\n").arg(std::max<qsizetype>(porPagina, 1));
                primeira = bench::best(
                    [&] {
                        bench::bareRows(pc, principalMao + limite, dias, true);
                        bench::bareRows(pc, resumoMao + limite, dias, true);
                    },
                    1);
                primeiraParte = bench::best([&] { linhasDaParte = primeiraParteNua(pc, partes, daParte); }, 1);
                leiaute = bench::best([&] { (void)feito.prepare(std::nullopt, agora); }, 1);
            });
            std::printf("%-10s   the rows (Principal) read bare at once %.0f ms, a receiving branch name at a time "
                        "%.0f ms\n",
                        engine, deUmaVez, umNomePorVez);
            const QByteArray comoATela =
                QStringLiteral("the receiving names, then the first part's %1 rows, as the screen reads them")
                    .arg(linhasDaParte)
                    .toUtf8();
            relata(engine, "apportionment", p.rotulo, m,
                   {{comoATela.constData(), primeiraParte},
                    {"the floor's statements at once, limited to one page's rows", primeira}},
                   leitura, leiaute);
        }
    }
}

// The ceremonial team premiums ("Premiação Cerimonial" of the service management) of a month and of
// a year through their screen, over the ceremonials the commissions read: the grouped statement
// read off the window's thread and the premiums worked out of its rows there, beside the fastest
// of three hand-written totals (by keys, the lines grouped once, and each branch's lines grouped
// with the sub-lines found from their side; all checked row for row)
// read bare plus the same report laid out at once. The first page needs every group (a premium
// reads its regional's whole attainment), so its statement alone is the whole statement.
void premiacao(const char* engine, Connection& c, Pisos& pisos)
{
    TfrmImpComissaoCerimonial tela;
    tela.show();
    QApplication::processEvents();
    for (const Periodo& p : {Periodo{"a month", "01/06/2020", "30/06/2020", QDate(2020, 6, 1), QDate(2020, 7, 1)},
                             Periodo{"a year", "01/01/2020", "31/12/2020", QDate(2020, 1, 1), QDate(2021, 1, 1)}}) {
        tela.edtDtIni->setTexto(QString::fromLatin1(p.de));
        tela.edtDtFim->setTexto(QString::fromLatin1(p.ate));
        const commissions::FiltroPremiacaoCerimonial filtro{.inicio = p.inicio, .fim = p.fimExclusivo.addDays(-1)};
        const SqlParams dias{{":de", QDateTime(p.inicio, QTime(0, 0))},
                             {":ate", QDateTime(p.fimExclusivo, QTime(0, 0))}};
        const reports::ComandoSql nosso = commissions::ComandoTotaisCerimonial(filtro, c.engine());
        // The floor: the fastest of the totals by keys, the lines grouped once and the branches'
        // lines grouped with the sub-lines found from their side (each engine has its own), all
        // checked.
        const QString rotulo = QStringLiteral("team premiums, ") + QLatin1String(p.rotulo);
        const std::pair<const char*, QString> maneiras[] = {
            {" (by keys)", bench::TotaisDaEquipePorChaveAMao(false)},
            {" (grouped lines)", bench::TotaisDaEquipeAgrupadosAMao(false)},
            {" (per branch)", bench::TotaisDaEquipePorFilialAMao(false, c.engine())},
        };
        QString piso;
        const std::optional<qsizetype> grupos = pisos([&](Connection& pc) -> std::optional<qsizetype> {
            const QStringList nossas = bench::linhasEmTexto(pc, nosso.sql, nosso.params);
            double maisRapido = 1e300;
            for (const auto& [nome, sql] : maneiras) {
                if (!bench::mesmasLinhas(engine, rotulo + QLatin1String(nome), nossas,
                                         bench::linhasEmTexto(pc, sql, dias)))
                    return std::nullopt;
                const double tempo = bench::best([&] { bench::bareRows(pc, sql, dias, true); }, 1);
                if (tempo < maisRapido) {
                    maisRapido = tempo;
                    piso = sql;
                }
            }
            return nossas.size();
        });
        if (!grupos)
            return;
        std::printf("%-10s team premiums, %s: %lld groups, the same as the hand-written floor's\n", engine, p.rotulo,
                    static_cast<long long>(*grupos));
        for (int i = 0; i < repeticoes(); ++i) {
            const Medida m = roda(tela);
            if (m.ultimaPagina < 0 || !tela.relatorio()) {
                std::printf("%-10s team premiums, %s: THE PREVIEW DID NOT OPEN\n", engine, p.rotulo);
                bench::checkFailed() = true;
                return;
            }
            const report::Report& feito = *tela.relatorio();
            // [Date] and [Time] read here: the program's clock asks the program's connection.
            const QDateTime agora = report::Report::now();
            const auto [leitura, nossoNu, leiaute] = pisos([&](Connection& pc) {
                return std::tuple{bench::best([&] { bench::bareRows(pc, piso, dias, true); }, 1),
                                  bench::best([&] { bench::bareRows(pc, nosso.sql, nosso.params, true); }, 1),
                                  bench::best([&] { (void)feito.prepare(std::nullopt, agora); }, 1)};
            });
            relata(engine, "team premiums", p.rotulo, m,
                   {{"the grouped statement, as the screen reads it", nossoNu}, {"the floor", leitura}}, leitura,
                   leiaute);
        }
    }
}

// The ceremonialists' commissions ("Premiação Cerimonial": every ceremonialist's commission on every
// ceremonial, with the three summaries ticked) of a month and of a year, on a copy of the base of its
// own, beside its checked floor, the same way as the apportionment.
void comissoes(const char* engine, Connection& c, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(c, settings, bench::Ordens);
    bench::PreencheCerimoniais(c, true);
    bench::AcrescentaSubLinhasEVendas(c, true);
    // The floors read with the page cache the screen's reading connection has.
    db::prepareReportReading(c);
    Local->dtServidor = QDateTime(QDate(2020, 12, 31), QTime(10, 0));
    Pisos pisos(c);
    TfrmImpComissaoCerimonialista tela;
    tela.show();
    QApplication::processEvents();
    for (QCheckBox* resumo : {tela.chkResumoCerimonialista, tela.chkResumoFuncao, tela.chkResumoServico})
        resumo->setChecked(true);
    for (const Periodo& p : {Periodo{"a month", "01/06/2020", "30/06/2020", QDate(2020, 6, 1), QDate(2020, 7, 1)},
                             Periodo{"a year", "01/01/2020", "31/12/2020", QDate(2020, 1, 1), QDate(2021, 1, 1)}}) {
        tela.edtDtIni->setTexto(QString::fromLatin1(p.de));
        tela.edtDtFim->setTexto(QString::fromLatin1(p.ate));
        // What the screen reads with no regional, branch, component or ceremonialist ticked.
        const commissions::FiltroComissaoCerimonialista filtro{.inicio = p.inicio, .fim = p.fimExclusivo.addDays(-1)};
        const SqlParams dias{{":de", QDateTime(p.inicio, QTime(0, 0))},
                             {":ate", QDateTime(p.fimExclusivo, QTime(0, 0))}};
        const QString rotulo = QStringLiteral("commissions, ") + QLatin1String(p.rotulo);
        struct Conjunto {
            const char* nome;
            reports::ComandoSql nosso;
            QString piso;
        };
        const Conjunto conjuntos[] = {
            {"Relatorio", commissions::ComandoComissaoCerimonialista(filtro),
             bench::DetalheCerimonialistasAMao(c.dialect())},
            {"Resumo", commissions::ComandoResumoCerimonialista(filtro), bench::PorCerimonialistaAMao()},
            {"Componentes", commissions::ComandoResumoComponente(filtro), bench::PorComponenteCerimonialAMao()},
            {"Funcoes", commissions::ComandoResumoFuncao(filtro), bench::PorFuncaoCerimonialAMao()},
        };
        const std::optional<qsizetype> conferidas = pisos([&](Connection& pc) -> std::optional<qsizetype> {
            qsizetype doDetalhe = 0;
            for (const Conjunto& conjunto : conjuntos) {
                const QStringList nossas = bench::linhasEmTexto(pc, conjunto.nosso.sql, conjunto.nosso.params);
                if (!bench::mesmasLinhas(engine, rotulo + QStringLiteral(" (%1)").arg(QLatin1String(conjunto.nome)),
                                         nossas, bench::linhasEmTexto(pc, conjunto.piso, dias)))
                    return std::nullopt;
                if (&conjunto == &conjuntos[0])
                    doDetalhe = nossas.size();
            }
            return doDetalhe;
        });
        if (!conferidas)
            return;
        const qsizetype linhasDoDetalhe = *conferidas;
        std::printf("%-10s commissions, %s: %lld rows, the same as the hand-written floor's (Relatorio and its three "
                    "summaries)\n",
                    engine, p.rotulo, static_cast<long long>(linhasDoDetalhe));
        for (int i = 0; i < repeticoes(); ++i) {
            const Medida m = roda(tela);
            if (m.ultimaPagina < 0 || !tela.relatorio()) {
                std::printf("%-10s commissions, %s: THE PREVIEW DID NOT OPEN\n", engine, p.rotulo);
                bench::checkFailed() = true;
                return;
            }
            if (tela.Filtro().inicio != filtro.inicio || tela.Filtro().fim != filtro.fim) {
                std::printf("%-10s commissions, %s: THE SCREEN READ ANOTHER PERIOD\n", engine, p.rotulo);
                bench::checkFailed() = true;
                return;
            }
            // The same as the screen reads it: the keys of its parts, then the first part (a regional
            // and branch name pair; on PostgreSQL the pairs numbered, a part a run of them).
            const bool emSequencias = c.engine() == Engine::Postgres;
            const reports::ReportScreen::Partes partes =
                emSequencias
                    ? reports::ReportScreen::Partes{commissions::ComandoParesDaComissaoCerimonialista(filtro),
                                                    commissions::kPrimeiroPar, commissions::kUltimoPar}
                    : reports::ReportScreen::Partes{commissions::ComandoFiliaisDaComissaoCerimonialista(filtro),
                                                    commissions::kChaveDaFilial};
            const reports::ComandoSql detalhe = emSequencias
                                                    ? commissions::ComandoComissaoCerimonialistaDosPares(filtro)
                                                    : commissions::ComandoComissaoCerimonialistaDaFilial(filtro);
            const report::Report& feito = *tela.relatorio();
            // [Date] and [Time] read here: the program's clock asks the program's connection.
            const QDateTime agora = report::Report::now();
            const auto [leitura, primeira, primeiraParte, leiaute] = pisos([&](Connection& pc) {
                const double lida = bench::best(
                    [&] {
                        for (const Conjunto& conjunto : conjuntos)
                            bench::bareRows(pc, conjunto.piso, dias, true);
                    },
                    1);
                // The first page's statements alone: the detail's rows of one page (the first page prints
                // the detail only; the summaries have pages of their own after it).
                const qsizetype porPagina = m.paginas > 0 ? (linhasDoDetalhe + m.paginas - 1) / m.paginas
                                                          : std::max<qsizetype>(linhasDoDetalhe, 1);
                // Read the best practical way: the branches in the detail's order, then each one's
                // rows until a page is full (the whole detail limited to a page sorts every row first).
                const double daPrimeira = bench::best(
                    [&] {
                        QSqlQuery filiais(pc.database());
                        filiais.setForwardOnly(true);
                        filiais.prepare(bench::FiliaisDosCerimonialistasAMao());
                        for (const auto& [nome, valor] : dias.items())
                            filiais.bindValue(nome, db::toBindable(valor));
                        filiais.exec();
                        qsizetype lidas = 0;
                        while (lidas < porPagina && filiais.next()) {
                            SqlParams daFilial = dias;
                            daFilial.add(QStringLiteral(":nmRegional"), filiais.value(0));
                            daFilial.add(QStringLiteral(":nmFilial"), filiais.value(1));
                            lidas += bench::bareRows(pc,
                                                     bench::DetalheCerimonialistasDaFilialAMao(pc.dialect()) +
                                                         QStringLiteral("\nLIMIT %1\n").arg(porPagina - lidas),
                                                     daFilial, true);
                        }
                    },
                    1);
                const double daParte = bench::best([&] { primeiraParteNua(pc, partes, detalhe); }, 1);
                const double feitoDeUmaVez = bench::best([&] { (void)feito.prepare(std::nullopt, agora); }, 1);
                return std::tuple{lida, daPrimeira, daParte, feitoDeUmaVez};
            });
            relata(engine, "commissions", p.rotulo, m,
                   {{"the keys, then the first part, as the screen reads them", primeiraParte},
                    {"a page of the first branches' rows read by hand", primeira}},
                   leitura, leiaute);
        }
    }
    premiacao(engine, c, pisos);
}

// The reports a run measures: every one, or those EXQ_BENCH_RELATORIOS names (a list of
// "receitas", "rateios", "comissoes"), so that one report is measured again without the others.
bool mede(const char* relatorio)
{
    const QString pedidos = qEnvironmentVariable("EXQ_BENCH_RELATORIOS");
    return pedidos.isEmpty() || pedidos.split(QLatin1Char(','), Qt::SkipEmptyParts).contains(QLatin1String(relatorio));
}

void run(const char* engine, const ConnectionSettings& settings)
{
    Connection& c = DM->ADOConnection1;
    if (!mede("receitas") && !mede("rateios")) {
        comissoes(engine, c, settings);
        c.close();
        return;
    }
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens | bench::Faturas | bench::Vendas);
    db::prepareReportReading(c);
    Local->dtServidor = QDateTime(QDate(2020, 12, 31), QTime(10, 0));

    TfrmImpAnaliticoDasOS tela;
    tela.show();
    QApplication::processEvents();
    // Closed before the next report opens another copy of the base.
    std::optional<Pisos> pisos;
    if (mede("receitas"))
        pisos.emplace(c);
    for (const Periodo& p : {Periodo{"a month", "01/06/2020", "30/06/2020", QDate(2020, 6, 1), QDate(2020, 7, 1)},
                             Periodo{"a year", "01/01/2020", "31/12/2020", QDate(2020, 1, 1), QDate(2021, 1, 1)}}) {
        if (!mede("receitas"))
            break;
        tela.edtOSDe->setTexto(QString::fromLatin1(p.de));
        tela.edtOSAte->setTexto(QString::fromLatin1(p.ate));
        const reports::ComandoSql comando = reports_finance::ConsultaAnaliticoDasOS(tela.Filtros());
        {
            const SqlParams periodo{{":de", p.inicio}, {":ate", p.fimExclusivo}};
            const QString referencia = detalheSomadoAntes();
            const auto [nosso, antes] = (*pisos)([&](Connection& pc) {
                QStringList nossas;
                QStringList deReferencia;
                const double oNosso = bench::best([&] { nossas = linhasDe(pc, comando.sql, comando.params); }, 1);
                const double oDeAntes = bench::best([&] { deReferencia = linhasDe(pc, referencia, periodo); }, 1);
                if (!mesmasLinhas(engine, p.rotulo, nossas, deReferencia))
                    bench::checkFailed() = true;
                return std::pair{oNosso, oDeAntes};
            });
            std::printf("%-10s   read whole through the data layer: the program's statement %.0f ms, summed per row "
                        "before the sort %.0f ms (ratio %.3f)\n",
                        engine, nosso, antes, nosso / antes);
        }
        // Each run on its line, the floor measured in turns with the runs.
        for (int i = 0; i < repeticoes(); ++i) {
            const Medida m = roda(tela);
            if (m.ultimaPagina < 0 || !tela.relatorio()) {
                std::printf("%-10s revenue detail, %s: THE PREVIEW DID NOT OPEN\n", engine, p.rotulo);
                bench::checkFailed() = true;
                return;
            }
            const report::Report& feito = *tela.relatorio();
            // [Date] and [Time] read here: the program's clock asks the program's connection.
            const QDateTime agora = report::Report::now();
            const auto [leitura, primeira, leiaute] = (*pisos)([&](Connection& pc) {
                int linhas = 0;
                const double lida =
                    bench::best([&] { linhas = bench::bareRows(pc, comando.sql, comando.params, true); }, 1);
                // The first page's statement alone: the same, limited to the rows of one page.
                const int porPagina = m.paginas > 0 ? (linhas + m.paginas - 1) / m.paginas : linhas;
                const QString primeiraSql = comando.sql + QStringLiteral("\nLIMIT %1\n").arg(std::max(porPagina, 1));
                const double daPrimeira =
                    bench::best([&] { bench::bareRows(pc, primeiraSql, comando.params, true); }, 1);
                // The report the screen kept, its rows in memory, laid out at once.
                const double feitoDeUmaVez = bench::best([&] { (void)feito.prepare(std::nullopt, agora); }, 1);
                return std::tuple{lida, daPrimeira, feitoDeUmaVez};
            });
            relata(engine, "revenue detail", p.rotulo, m, {{"the statement limited to one page's rows", primeira}},
                   leitura, leiaute);
        }
    }
    pisos.reset();
    if (mede("rateios"))
        rateios(engine, c);
    if (mede("comissoes"))
        comissoes(engine, c, settings);
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
