#pragma once

// What the report benchmarks share: the process's peak memory, a statement read as a report's
// dataset reads it, a template loaded as the program does, and a preview timed to its pages.
#include "bench/BenchSupport.h"
#include "core/frames/ReportFilter.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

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

} // namespace exq::bench
