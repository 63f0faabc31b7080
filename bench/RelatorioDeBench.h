#pragma once

// What the report benchmarks share: the process's peak memory, a statement read as a report's
// dataset reads it, a template loaded as the program does, a preview timed to its pages, and a
// screen's "Visualizar" watched from the window's thread.
#include "bench/BenchSupport.h"
#include "core/frames/ReportFilter.h"
#include "core/frames/ReportScreen.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace exq::bench {

// The process's peak resident memory (VmHWM), in kB; -1 when the system does not say.
inline long picoKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linha : status.readAll().split('\n'))
        if (linha.startsWith("VmHWM:"))
            return linha.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Starts the peak over from the memory in use now, so that one measure's peak is its own.
inline void zeraPico()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Every value of every row, as a report's dataset reads them; gives the rows read.
inline int leTudo(db::Connection& c, const reports::ComandoSql& comando)
{
    db::Query q(c, comando.sql, comando.params);
    int linhas = 0;
    const int colunas = q.columnCount();
    while (q.next()) {
        for (int i = 0; i < colunas; ++i)
            q.value(i);
        ++linhas;
    }
    return linhas;
}

// Every value of every row of a statement, read bare (its values bound by name, lists of keys
// spelled out), a row a line of text: what two statements are compared on. A whole number read
// as a decimal reads as the whole number, so that an engine's sum of integers matches a count.
inline QStringList linhasEmTexto(db::Connection& c, const QString& sql, const db::SqlParams& params)
{
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    q.prepare(db::expandListParameters(sql, params));
    db::bindParameters(q, params);
    QStringList linhas;
    if (!q.exec()) {
        std::printf("statement failed: %s\n", qPrintable(db::errorText(q)));
        checkFailed() = true;
        return linhas;
    }
    const int colunas = q.record().count();
    while (q.next()) {
        QStringList valores;
        for (int i = 0; i < colunas; ++i) {
            const QVariant v = q.value(i);
            bool inteiro = false;
            const double d = v.toDouble(&inteiro);
            if (inteiro && !v.isNull() && v.typeId() != QMetaType::QString &&
                d == static_cast<double>(static_cast<qint64>(d)))
                valores << QString::number(static_cast<qint64>(d));
            else
                valores << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        linhas << valores.join(QLatin1Char('|'));
    }
    return linhas;
}

// A hand-written floor counts only when it gives our statement's rows, value for value and in
// the same order; when it does not, says where they part and fails the benchmark.
inline bool mesmasLinhas(const char* engine, const QString& rotulo, const QStringList& nossas,
                         const QStringList& doPiso)
{
    if (nossas == doPiso)
        return true;
    qsizetype em = 0;
    while (em < nossas.size() && em < doPiso.size() && nossas[em] == doPiso[em])
        ++em;
    std::printf("%-10s   FLOOR GIVES OTHER ROWS for %s: ours %lld rows, floor %lld rows, first difference at row "
                "%lld\n%-10s     ours:  %s\n%-10s     floor: %s\n",
                engine, qPrintable(rotulo), static_cast<long long>(nossas.size()),
                static_cast<long long>(doPiso.size()), static_cast<long long>(em), engine, qPrintable(nossas.value(em)),
                engine, qPrintable(doPiso.value(em)));
    checkFailed() = true;
    return false;
}

// A hand-written floor: what it does, in a few words, and its statement.
struct PisoAMao {
    QString como;
    QString sql;
};

// A report statement of ours read whole as the report's dataset reads it, beside hand-written
// floors giving the same rows the best practical way (where the engines differ on which way is
// best, each way is a floor and the fastest counts), read bare (goal: at most 1.5x); the same
// bound statement read bare is printed beside them, to tell the data layer's share from the
// statement's. Each floor is first checked row for row against ours. All in turns, in one run.
// A statement that leaves its order to whoever shows its rows (`semOrdem`) is compared on its
// rows sorted.
inline void medeContraPisos(const char* engine, const QString& rotulo, db::Connection& c,
                            const reports::ComandoSql& nosso, const QList<PisoAMao>& pisos,
                            const db::SqlParams& valoresDoPiso, int repeats, bool semOrdem = false)
{
    const reports::ComandoSql aberto = nosso.expandido();
    const auto emOrdem = [semOrdem](QStringList linhas) {
        if (semOrdem)
            linhas.sort();
        return linhas;
    };
    const QStringList nossas = emOrdem(linhasEmTexto(c, nosso.sql, nosso.params));
    for (const PisoAMao& piso : pisos)
        if (!mesmasLinhas(engine, rotulo + QStringLiteral(" (") + piso.como + u')', nossas,
                          emOrdem(linhasEmTexto(c, piso.sql, valoresDoPiso))))
            return;
    int linhas = 0;
    double nossa = 1e300, mesmaNua = 1e300;
    std::vector<double> doPiso(static_cast<size_t>(pisos.size()), 1e300);
    for (int i = 0; i < repeats; ++i) {
        nossa = std::min(nossa, best([&] { linhas = leTudo(c, nosso); }, 1));
        mesmaNua = std::min(mesmaNua, best([&] { bareRows(c, aberto.sql, aberto.params, true); }, 1));
        for (qsizetype p = 0; p < pisos.size(); ++p)
            doPiso[static_cast<size_t>(p)] = std::min(doPiso[static_cast<size_t>(p)],
                                                      best([&] { bareRows(c, pisos[p].sql, valoresDoPiso, true); }, 1));
    }
    const auto menor = std::min_element(doPiso.begin(), doPiso.end());
    const qsizetype melhor = menor - doPiso.begin();
    std::printf("%-10s %s (%d rows): ours %.2f ms  floor %.2f ms  ratio %.3f  (our statement bare %.2f ms)\n", engine,
                qPrintable(rotulo), linhas, nossa, *menor, nossa / *menor, mesmaNua);
    for (qsizetype p = 0; p < pisos.size(); ++p)
        std::printf("%-10s   floor%s %s: %.2f ms\n", engine, p == melhor ? "" : " not taken", qPrintable(pisos[p].como),
                    doPiso[static_cast<size_t>(p)]);
}

inline void medeContraPiso(const char* engine, const QString& rotulo, db::Connection& c,
                           const reports::ComandoSql& nosso, const QString& piso, const db::SqlParams& valoresDoPiso,
                           int repeats)
{
    medeContraPisos(engine, rotulo, c, nosso, {{QStringLiteral("written by hand"), piso}}, valoresDoPiso, repeats);
}

// The template beside the program, or in the tree's folder one above the benchmarks.
inline void carrega(report::Report& r, const QString& nome)
{
    if (r.load(nome + QStringLiteral(".fr3")))
        return;
    const QDir aqui(QCoreApplication::applicationDirPath());
    for (const char* pasta : {"../Relatorios", "../../Relatorios"})
        if (const QString caminho = aqui.filePath(QStringLiteral("%1/%2.xml").arg(QLatin1String(pasta), nome));
            QFile::exists(caminho)) {
            r.loadFile(caminho);
            return;
        }
}

// The best of `repeats` previews of a report `prepara` makes ready (its data bound, its template
// loaded, its variables set), each up to its pages shown; `paginas` gets their count.
inline double melhorPrevia(const std::function<void(report::Report&)>& prepara, int repeats, int& paginas)
{
    return best(
        [&] {
            report::Report r;
            prepara(r);
            report::ReportPreview preview(r);
            preview.show();
            QCoreApplication::processEvents();
            paginas = preview.pageCount();
        },
        repeats);
}

// The user's wait for a report of one dataset: its preview up to its pages (`comando` bound to
// frxDBDataset1, template `modelo`, `variaveis` set) beside the same rows read bare, on one line
// with its page count and its peak memory.
inline void relataPrevia(const char* engine, const QString& rotulo, db::Connection& c,
                         const reports::ComandoSql& comando, const QString& modelo,
                         const std::function<void(report::Report&)>& variaveis, int repeats)
{
    zeraPico();
    int paginas = 0;
    const double previa = melhorPrevia(
        [&](report::Report& r) {
            r.bindQuery(QStringLiteral("frxDBDataset1"), c, comando.sql, comando.params);
            carrega(r, modelo);
            variaveis(r);
        },
        repeats, paginas);
    const long pico = picoKb();
    const reports::ComandoSql aberto = comando.expandido();
    const double piso = best([&] { bareRows(c, aberto.sql, aberto.params, true); }, repeats);
    report(engine,
           qPrintable(QStringLiteral("detail preview, %1 (%2 pages, peak %3 kB)").arg(rotulo).arg(paginas).arg(pico)),
           previa, piso, "the same rows read bare (goal 1.5x)");
}

// A report of one dataset written to PDF (bound and set up as relataPrevia does), its time and
// its peak memory on one line.
inline void relataPdf(const char* engine, const char* rotulo, db::Connection& c, const reports::ComandoSql& comando,
                      const QString& modelo, const std::function<void(report::Report&)>& variaveis)
{
    QTemporaryDir pasta;
    zeraPico();
    const long antes = picoKb();
    QElapsedTimer timer;
    timer.start();
    report::Report r;
    r.bindQuery(QStringLiteral("frxDBDataset1"), c, comando.sql, comando.params);
    carrega(r, modelo);
    variaveis(r);
    const bool feito = r.exportTo(report::ExportFormat::Pdf, pasta.filePath(QStringLiteral("relatorio.pdf")));
    std::printf("%-10s %s to PDF: %s in %.1f s, peak memory %ld kB (%ld kB before)\n", engine, rotulo,
                feito ? "written" : "FAILED", timer.nsecsElapsed() / 1e9, picoKb(), antes);
}

// "Visualizar" of a report screen, watched from the window's thread by a 2 ms ticker: the first
// page on screen and the last page in (ms from the click), and the longest turn of the window's
// thread (the longest gap between two ticks, the preview's closing included).
struct NaTela {
    double primeira = -1;
    double ultima = -1;
    double maiorTurno = 0;
    int paginas = 0;
};

// A 2 ms ticker on the window's thread while it lives: the longest turn of that thread (the
// longest gap between two ticks, the last one up to `termina` included), with `aCada` run at every
// tick given the ms since the start.
class TurnosDaJanela {
public:
    explicit TurnosDaJanela(std::function<void(double agora)> aCada = {})
    {
        tique_.setTimerType(Qt::PreciseTimer);
        tique_.setInterval(2);
        QObject::connect(&tique_, &QTimer::timeout, [this, aCada = std::move(aCada)] {
            const double agora = this->agora();
            maior_ = std::max(maior_, agora - ultimo_);
            ultimo_ = agora;
            if (aCada)
                aCada(agora);
        });
        relogio_.start();
        tique_.start();
    }
    TurnosDaJanela(const TurnosDaJanela&) = delete;
    TurnosDaJanela& operator=(const TurnosDaJanela&) = delete;

    double agora() const { return relogio_.nsecsElapsed() / 1e6; }
    // Stops the ticks; the longest turn.
    double termina()
    {
        tique_.stop();
        maior_ = std::max(maior_, agora() - ultimo_);
        return maior_;
    }

private:
    QElapsedTimer relogio_;
    QTimer tique_;
    double ultimo_ = 0;
    double maior_ = 0;
};

inline NaTela visualiza(reports::ReportScreen& tela)
{
    NaTela m;
    TurnosDaJanela turnos([&m](double agora) {
        auto* previa = qobject_cast<report::ReportPreview*>(QApplication::activeModalWidget());
        if (!previa || !previa->isVisible())
            return;
        if (m.primeira < 0 && previa->pageCount() > 0)
            m.primeira = agora;
        if (m.ultima < 0 && previa->laidOut()) {
            m.ultima = agora;
            m.paginas = previa->pageCount();
            QPointer<report::ReportPreview> fecha(previa);
            QTimer::singleShot(0, previa, [fecha] {
                if (fecha)
                    fecha->reject();
            });
        }
    });
    tela.Visualizar();
    m.maiorTurno = turnos.termina();
    return m;
}

// The best of `vezes` runs of `umaVez` (each a screen's "Visualizar" watched by visualiza): the
// earliest first and last pages, and the longest turn of them all. `ultima` stays below zero when
// a run's preview did not open; the runs stop there.
inline NaTela melhorDe(int vezes, const std::function<NaTela()>& umaVez)
{
    NaTela melhor;
    for (int i = 0; i < vezes; ++i) {
        const NaTela m = umaVez();
        if (m.ultima < 0) {
            melhor.ultima = -1;
            break;
        }
        if (melhor.primeira < 0 || m.primeira < melhor.primeira)
            melhor.primeira = m.primeira;
        if (melhor.ultima < 0 || m.ultima < melhor.ultima)
            melhor.ultima = m.ultima;
        melhor.maiorTurno = std::max(melhor.maiorTurno, m.maiorTurno);
        melhor.paginas = m.paginas;
    }
    return melhor;
}

} // namespace exq::bench
