#include "tests/report/ReportTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace exq::test::report {

QString fixture(const QString& name)
{
    return QDir(QStringLiteral(EXQ_REPORT_FIXTURES)).filePath(name);
}

QString run(const QString& program, const QStringList& args)
{
    return QString::fromUtf8(runBytes(program, args));
}

QByteArray runBytes(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return {};
    }
    return p.readAllStandardOutput();
}

QString pdfText(const QString& pdf)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

QString pdfInfo(const QString& pdf)
{
    return run(QStringLiteral("pdfinfo"), {pdf});
}

int pdfPageCount(const QString& pdf)
{
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(pdfInfo(pdf));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QStringList decodeSymbols(const QString& pdf, int page, const QTemporaryDir& dir)
{
    const QString prefix = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-gray"),
         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
         QStringLiteral("-singlefile"), pdf, prefix});
    return run(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), prefix + QStringLiteral(".png")})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList salesFields()
{
    return {QStringLiteral("cdVenda"), QStringLiteral("nmFilial"), QStringLiteral("nmCliente"),
            QStringLiteral("vlVenda")};
}

std::vector<exq::report::Row> salesRows(const QStringList& branches, int perBranch)
{
    std::vector<exq::report::Row> rows;
    int code = 1;
    for (const QString& branch : branches)
        for (int i = 0; i < perBranch; ++i, ++code)
            rows.push_back({code, branch, QStringLiteral("Cliente %1").arg(code), qlonglong(code) * 100 + 50});
    return rows;
}

} // namespace exq::test::report
