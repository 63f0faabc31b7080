#include "platform/report/Report.h"

#include "tests/report/ReportTestSupport.h"
#include "tests/support/DbFixture.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace exq::report;
using namespace exq::test::report;

namespace {

class ReportQuery : public exq::test::DbTest {};

TEST_P(ReportQuery, DatasetsComeFromQueriesWithBoundParameters)
{
    db().exec(QStringLiteral(
        "CREATE TABLE tstVenda (cdVenda INTEGER, nmFilial VARCHAR(40), nmCliente VARCHAR(60), vlVenda BIGINT)"));
    for (int i = 1; i <= 30; ++i)
        db().exec(QStringLiteral("INSERT INTO tstVenda VALUES (:cd, :filial, :cliente, :valor)"),
                  {{":cd", i},
                   {":filial", i <= 20 ? "NORTE" : "SUL"},
                   {":cliente", QStringLiteral("O'Brien %1").arg(i)},
                   {":valor", qlonglong(i) * 1000}});

    Report r;
    r.loadFile(fixture(QStringLiteral("lista.xml")));
    const QString sql = QStringLiteral("SELECT cdVenda, nmFilial, nmCliente, vlVenda FROM tstVenda "
                                       "WHERE cdVenda > :desde ORDER BY nmFilial, cdVenda");
    r.bindQuery(QStringLiteral("Vendas"), db(), sql, {{":desde", 10}});
    r.bindQuery(QStringLiteral("Resumo"), db(),
                QStringLiteral("SELECT nmFilial, COUNT(*) AS Qtd FROM tstVenda WHERE cdVenda > :desde GROUP BY "
                               "nmFilial ORDER BY nmFilial"),
                {{":desde", 10}});
    r.setVariable(QStringLiteral("Usuario"), Report::quoted(QStringLiteral("x")));
    r.setVariable(QStringLiteral("Periodo"), Report::quoted(QStringLiteral("y")));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("q.pdf"));
    ASSERT_TRUE(r.exportTo(ExportFormat::Pdf, pdf));
    const QString text = pdfText(pdf);
    // NORTE: 11..20 -> 155 * 10,00; SUL: 21..30 -> 255 * 10,00.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Total NORTE \\(10 vendas\\)\\s+1\\.550,00"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Total SUL \\(10 vendas\\)\\s+2\\.550,00"))));
    EXPECT_TRUE(text.contains(QStringLiteral("O'Brien 11")));
    EXPECT_FALSE(text.contains(QStringLiteral("O'Brien 10 ")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("NORTE\\s+10"))));

    // A second run reads the rows again, with what changed meanwhile.
    db().exec(QStringLiteral("DELETE FROM tstVenda WHERE nmFilial = :f"), {{":f", "SUL"}});
    const RenderedDocument doc = r.prepare();
    QString all;
    for (const auto& page : doc.pages)
        for (const auto& item : page.items)
            all += doc.textOf(item) + QLatin1Char('\n');
    EXPECT_FALSE(all.contains(QStringLiteral("Total SUL")));
    EXPECT_TRUE(all.contains(QStringLiteral("Total geral (10 vendas)")));
}

EXQ_INSTANTIATE_DB_TEST(ReportQuery);

} // namespace
