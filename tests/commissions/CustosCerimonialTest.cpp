// The ceremonial costs report on both engines: the summary and detail rows and amounts, the
// regional and branch filters, "Page1" only with the detail, the preview to PDF, and the workbook
// read back from its XML: sheets and their order, titles, headers and their colours, money
// formats, the merged range, every TOTAL and grand-total formula with its cached value, branches
// of two regionals alternating in name order, an empty period, an owner-only file opened once,
// and empty dates refused at once.
#include "commissions/CustosCerimonial.h"
#include "commissions/screens/ufrmImpCustosCerimonial.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/workbook/DesktopOpener.h"
#include "tests/ceremonial/CerimoniaisFixture.h"
#include "tests/core_frames/LeituraSemFim.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/workbook/XlsxReader.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using namespace exq::commissions;
using exq::test::FechaPrevias;
using exq::test::XlsxReader;

// Replaces the program that opens finished workbooks for as long as the object lives and notes
// each path instead. Tests create it before the screen, so it is destroyed after the screen and is
// in place for the whole run.
class AberturasDoLivro {
public:
    AberturasDoLivro()
    {
        // setDesktopOpener hands back the opener it replaces, which is kept to be restored.
        anterior_ = exq::workbook::setDesktopOpener([this](const QUrl& url) {
            abertos.append(url.toLocalFile());
            return true;
        });
    }
    // The installed function holds a pointer to this object, so it has to be taken out before the
    // object is gone.
    ~AberturasDoLivro() { exq::workbook::setDesktopOpener(anterior_); }
    QStringList abertos;

private:
    exq::workbook::DesktopOpener anterior_;
};

// Returns the sheet names in the order in which xl/workbook.xml lists them, which is the order of
// the tabs. It works on the raw text, so name must be the first attribute of each sheet element,
// and characters that XML escapes stay escaped.
QStringList nomesDasFolhas(const XlsxReader& livro)
{
    const QString xml = QString::fromUtf8(livro.part(QStringLiteral("xl/workbook.xml")));
    QStringList nomes;
    for (qsizetype i = xml.indexOf(QStringLiteral("<sheet name=\"")); i >= 0;
         i = xml.indexOf(QStringLiteral("<sheet name=\""), i + 1)) {
        // 13 is the length of the text searched for, from the angle bracket to the opening quote,
        // so de is the first character of the name and the next quote ends it.
        const qsizetype de = i + 13;
        nomes << xml.mid(de, xml.indexOf(u'"', de) - de);
    }
    return nomes;
}

// NORTE covers ALFA (floor 10,000.00) and GAMA (5,000.00), SUL covers BETA (20,000.00): in name
// order the branches alternate regionals. March 2024:
// - order 11 at ALFA: MISSA 15,000.00, printing 100.00, ANA's commission 50.00;
// - sale 21 at BETA: COROA 3,000.00 less 200.00, ornaments 50.00;
// - order 12 at GAMA: MISSA 1,000.00, other costs 2,500.00: a loss.
class CustosCerimonial : public exq::test::SessionTest {
protected:
    // A database another connection reaches on both engines: the workbook's rows are read off
    // the window's thread, as a deployment's are.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }

    // Amounts are in cents throughout, and the figures in the tests below all follow from these
    // three ceremonials.
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        exq::test::EntraComoPrimeiroAdministrador(db());
        exq::test::Cerimoniais d(db());
        // The second argument is the branch's floor: 1000000 cents are the 10,000.00 given for
        // ALFA.
        alfa = d.filial(QStringLiteral("ALFA"), 1000000);
        beta = d.filial(QStringLiteral("BETA"), 2000000);
        const int gama = d.filial(QStringLiteral("GAMA"), 500000);
        norte = d.regional(QStringLiteral("NORTE"));
        sul = d.regional(QStringLiteral("SUL"));
        const int p = d.pessoa(QStringLiteral("GESTOR"));
        // One person fills all three posts of a regional, since the tests look at the branches and
        // the amounts and not at who manages them.
        d.gerencia(norte, p, p, p, {alfa, gama});
        d.gerencia(sul, p, p, p, {beta});
        const int missa = d.componente(QStringLiteral("MISSA"), 10000);
        const int coroa = d.componente(QStringLiteral("COROA"), 3000);
        const int ana = d.cerimonialista(d.pessoa(QStringLiteral("ANA")), d.funcao(QStringLiteral("Cerimonialista")));
        const QDateTime dia(QDate(2024, 3, 10), QTime(10, 0));
        // ALFA's ceremonial is the only one with a worker, so it alone has a commission: 5000
        // cents beside 10000 for printing.
        d.trabalha(d.cerimonialVendido(11, missa, alfa, 1500000, dia, {.grafica = 10000}), ana, 5000);
        const int venda = d.venda(21, beta);
        d.linhaVenda(venda, coroa, 1, 300000, 20000);
        // BETA's ceremonial hangs on a sale and not on an order, which is why its detail row later
        // shows a branch name where the others show "- OS -".
        d.cerimonial(0, venda, coroa, beta, dia, {.adornos = 5000});
        // 100000 sold against 250000 of costs leaves −150000, the loss that the totals must not
        // drop.
        d.cerimonialVendido(12, missa, gama, 100000, dia, {.outros = 250000});
    }

    // Opens the screen with March 2024 filled in. The test about empty dates does not use it for
    // that reason.
    std::unique_ptr<TfrmImpCustosCerimonial> abre(bool detalhe)
    {
        std::unique_ptr<TfrmImpCustosCerimonial> tela(
            qobject_cast<TfrmImpCustosCerimonial*>(ScreenRegistry::create(QStringLiteral("TfrmImpCustosCerimonial"))));
        tela->show();
        tela->edtDtIni->setTexto(QStringLiteral("01/03/2024"));
        tela->edtDtFim->setTexto(QStringLiteral("31/03/2024"));
        tela->chkDetalhamento->setChecked(detalhe);
        return tela;
    }
    // The same month as a filter for calls that bypass the screen. Regional and branch are not
    // set, and a test adds the one it needs.
    FiltroResultadoCerimonial marco() const { return {.inicio = QDate(2024, 3, 1), .fim = QDate(2024, 3, 31)}; }

    int alfa = 0, beta = 0, norte = 0, sul = 0;
};

TEST_P(CustosCerimonial, SummaryAndDetailRowsUnderTheFilters)
{
    // Puts each summary row into one text: regional, branch, sold, discount, costs, commission,
    // team and net, with the amounts in cents.
    const auto resumo = [&](const FiltroResultadoCerimonial& f) {
        QStringList t;
        for (const LinhaResumoCustos& l : LeResumoCustos(db(), f))
            t << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                     .arg(l.nmRegional, l.nmFilial)
                     .arg(l.vendido.cents())
                     .arg(l.desconto.cents())
                     .arg(l.custos.cents())
                     .arg(l.comissao.cents())
                     .arg(l.equipe.cents())
                     .arg(l.liquidez.cents());
        return t;
    };
    // The net is the sold value less the four columns after it: ALFA gives 1500000 − 0 − 10000 −
    // 5000 − 15000 = 1470000 and BETA 300000 − 20000 − 5000 = 275000. Only ALFA has a team amount;
    // its 1500000 is above its floor of 1000000, while GAMA and BETA stay below theirs.
    EXPECT_EQ(resumo(marco()),
              (QStringList{"NORTE|ALFA|1500000|0|10000|5000|15000|1470000", "NORTE|GAMA|100000|0|250000|0|0|-150000",
                           "SUL|BETA|300000|20000|5000|0|0|275000"}));
    FiltroResultadoCerimonial f = marco();
    f.idRegional = sul;
    EXPECT_EQ(resumo(f), (QStringList{"SUL|BETA|300000|20000|5000|0|0|275000"}));
    // Starts again from the plain month, so that the regional SUL does not stay in the filter
    // together with ALFA, a branch of NORTE.
    f = marco();
    f.idFilial = alfa;
    EXPECT_EQ(resumo(f).size(), 1);

    QStringList detalhe;
    // The detail has one row per ceremonial and no team amount, so ALFA's net is 1500000 − 10000 −
    // 5000 = 1485000, which is 15000 above the summary's. BETA's row has no column for the
    // discount here, but its 275000 already has it taken off.
    for (const LinhaDetalheCustos& l : LeDetalheCustos(db(), marco()))
        detalhe << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                       .arg(l.nmRegional, l.nmFilial, l.codigo, l.nmFilialVenda, l.data.toString(Qt::ISODate))
                       .arg(l.valor.cents())
                       .arg(l.custos.cents())
                       .arg(l.cerimonialistas.cents())
                       .arg(l.liquidez.cents());
    // In branch-name order, not by regional.
    EXPECT_EQ(detalhe, (QStringList{"NORTE|ALFA|11|- OS -|2024-03-10|1500000|10000|5000|1485000",
                                    "SUL|BETA|21|BETA|2024-03-10|300000|5000|0|275000",
                                    "NORTE|GAMA|12|- OS -|2024-03-10|100000|250000|0|-150000"}));
}

// Each branch's sold value, discounts and weighted value (the sold value less the discounts) are
// vwCerimonial's sums of its ceremonials: the statement written for either engine gives them, on
// either engine, BETA's discounted sale among them; then again with sub-lines holding the
// ceremonials' components, at their catalogue values, in an order and in a sale.
TEST_P(CustosCerimonial, EachEnginesStatementGivesTheViewsSumsPerBranch)
{
    // Works out the expected sums from the view, one text per branch. The period is half open,
    // from 1 March up to but not including 1 April, so all of 31 March counts. The casts to BIGINT
    // give whole cents on both engines.
    const auto pelaVisao = [&] {
        exq::db::Query q(
            db(),
            QStringLiteral("SELECT F.nmFilial, CAST(SUM(V.vlComponente) AS BIGINT), CAST(SUM(V.vlDesconto) "
                           "AS BIGINT), CAST(SUM(V.Total * (1 - V.prc)) AS BIGINT) FROM vwCerimonial V "
                           "JOIN cerGerenteServicoFilial GSF ON GSF.idFilial = V.idFilial "
                           "JOIN tbgFilial F ON F.idFilial = V.idFilial WHERE V.dtCerimonial >= :de AND "
                           "V.dtCerimonial < :ate GROUP BY F.nmFilial ORDER BY F.nmFilial"),
            {{":de", QDateTime(QDate(2024, 3, 1), QTime(0, 0))}, {":ate", QDateTime(QDate(2024, 4, 1), QTime(0, 0))}});
        QStringList t;
        while (q.next())
            t << QStringLiteral("%1|%2|%3|%4")
                     .arg(q.value(0).toString())
                     .arg(q.value(1).toLongLong())
                     .arg(q.value(2).toLongLong())
                     .arg(q.value(3).toLongLong());
        return t;
    };
    // Runs the statement written for the given engine on whichever database the test is using and
    // builds the same texts as pelaVisao().
    const auto doComando = [&](exq::db::Engine motor) {
        const exq::reports::ComandoSql comando = ComandoResultadoCerimonial(marco(), motor);
        exq::db::Query q(db(), comando.sql, comando.params);
        QStringList t;
        while (q.next())
            t << QStringLiteral("%1|%2|%3|%4")
                     .arg(q.text(QStringLiteral("nmFilial")))
                     .arg(q.value(QStringLiteral("vlComponente")).toLongLong())
                     .arg(q.value(QStringLiteral("vlDesconto")).toLongLong())
                     .arg(q.value(QStringLiteral("vlPonderado")).toLongLong());
        // Each text begins with the branch name, so sorting puts the rows in the order of the
        // view's query, whatever order the statement returned them in.
        t.sort();
        return t;
    };
    // Checks the view first and then both statements against one list, so a wrong expectation is
    // told apart from a wrong statement.
    const auto confere = [&](const QStringList& esperadas) {
        EXPECT_EQ(pelaVisao(), esperadas);
        for (const exq::db::Engine motor : {exq::db::Engine::Sqlite, exq::db::Engine::Postgres}) {
            SCOPED_TRACE(motor == exq::db::Engine::Sqlite ? "SQLite's statement" : "PostgreSQL's statement");
            EXPECT_EQ(doComando(motor), esperadas);
        }
    };
    // The last figure is sold less discount: for BETA 300000 − 20000 = 280000.
    confere({"ALFA|1500000|0|1500000", "BETA|300000|20000|280000", "GAMA|100000|0|100000"});

    exq::test::Cerimoniais d(db());
    const auto linha = [&](const char* sql) { return db().scalar(QString::fromLatin1(sql)).toInt(); };
    // The line is found by its order's number, because SetUp() keeps no line ids. Order 11 has a
    // single line.
    const int daOrdem = linha("SELECT L.idComponenteOs FROM funComponenteOS L JOIN funOS O ON O.idOS = L.idOS "
                              "WHERE O.cdOS = 11");
    // The sub-line repeats the component of the line it hangs on, so that the same component is
    // present twice in the order.
    d.subLinhaOS(daOrdem,
                 db().scalar(QStringLiteral("SELECT idComponente FROM funComponenteOS WHERE idComponenteOs = :l"),
                             {{":l", daOrdem}})
                     .toInt(),
                 2);
    const int daVenda = linha("SELECT L.idComponenteVenda FROM funComponenteVenda L JOIN funVenda V ON V.idVenda = "
                              "L.idVenda WHERE V.cdVenda = 21");
    d.subLinhaVenda(daVenda,
                    db().scalar(QStringLiteral("SELECT idComponente FROM funComponenteVenda WHERE idComponenteVenda = "
                                               ":l"),
                                {{":l", daVenda}})
                        .toInt(),
                    1);
    // From here on the expected figures are the view's own and not written by hand: what is being
    // tested is that the statements agree with it.
    const QStringList comSubLinhas = pelaVisao();
    // If the sub-lines had left the sums of ALFA and BETA as they were, the second comparison
    // would only repeat the first, so the test stops here in that case.
    ASSERT_NE(comSubLinhas.value(0), QStringLiteral("ALFA|1500000|0|1500000"));
    ASSERT_NE(comSubLinhas.value(1), QStringLiteral("BETA|300000|20000|280000"));
    confere(comSubLinhas);
}

TEST_P(CustosCerimonial, ThePreviewShowsTheDetailPageOnlyWhenAsked)
{
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("custos.pdf"));
    // The same texts are sought with and without the detail, which shows that the summary page
    // does not depend on the tick.
    for (const bool detalhe : {false, true}) {
        auto tela = abre(detalhe);
        exq::test::resetDialogs();
        // Must exist before the click, because it deals with the preview that the click opens and
        // counts it.
        FechaPrevias previas;
        tela->btnVisualizar->click();
        EXPECT_EQ(exq::test::dialogs().messages(), QStringList());
        ASSERT_EQ(previas.abertas, 1);
        ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
        const QString texto = exq::test::report::pdfText(pdf);
        // 14.700,00 and -1.500,00 are the nets of ALFA and GAMA, 150,00 is ALFA's team amount, and
        // 15.950,00 is the grand total: 14700 − 1500 + 2750.
        for (const char* esperado : {"Custos com Cerimonial", "Período: de 01/03/2024 a 31/03/2024", "NORTE", "ALFA",
                                     "14.700,00", "-1.500,00", "150,00", "15.950,00"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
        // The detail's grand total, GAMA's loss included.
        EXPECT_EQ(texto.contains(QStringLiteral("16.100,00")), detalhe);
        EXPECT_EQ(texto.contains(QStringLiteral("Custos Detalhados")), detalhe) << texto.toStdString();
        // ALFA's net on the detail page, where the team's 150,00 is not taken off. For the same
        // reason the detail's grand total is 16.100,00 and not 15.950,00, so both figures show
        // that the second page was printed.
        EXPECT_EQ(texto.contains(QStringLiteral("14.850,00")), detalhe);
    }
}

TEST_P(CustosCerimonial, TheWorkbookWithItsDetailSheet)
{
    AberturasDoLivro aberturas;
    auto tela = abre(true);
    exq::test::resetDialogs();
    // The handler is called directly because it returns the path of the workbook, or an empty
    // string when none was made; a click would lose that.
    const QString caminho = tela->btnExcellClick();
    EXPECT_EQ(exq::test::dialogs().messages(), QStringList());
    ASSERT_FALSE(caminho.isEmpty());
    EXPECT_EQ(aberturas.abertos, QStringList{caminho});
    // The workbook holds amounts of the business and lies in a folder for temporary files, so
    // group and others may neither read nor write it.
    const QFileDevice::Permissions p = QFileInfo(caminho).permissions();
    EXPECT_TRUE(p & QFileDevice::ReadOwner);
    EXPECT_FALSE(p &
                 (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther));

    // The second argument picks the sheet, counted from 1.
    const XlsxReader resumo(caminho, 1);
    ASSERT_TRUE(resumo.failure().isEmpty()) << resumo.failure().toStdString();
    EXPECT_EQ(nomesDasFolhas(resumo), (QStringList{"Custos com Cerimonial", "Custos Detalhados"}));
    EXPECT_EQ(resumo.paperSize(), QStringLiteral("9"));
    EXPECT_EQ(resumo.cell("A1").value, QStringLiteral("Custos com Cerimonial"));
    EXPECT_TRUE(resumo.cell("A1").bold);
    EXPECT_EQ(resumo.cell("A1").fontSize, 14);
    // The regional's title in dark blue, its header row, its branches.
    EXPECT_EQ(resumo.cell("A4").value, QStringLiteral("NORTE"));
    EXPECT_EQ(resumo.cell("A4").fontColor.right(6).toUpper(), QStringLiteral("000080"));
    QStringList cabecalho;
    for (const char* c : {"A5", "B5", "C5", "D5", "E5", "F5", "G5", "H5", "I5"})
        cabecalho << resumo.cell(QLatin1String(c)).value;
    EXPECT_EQ(cabecalho, (QStringList{"Filial", "Vendido", "Desconto", "Faturado", "Custos", "Cerimonialistas",
                                      "Equipe", "Custo Final", "Liquidez"}));
    // From here the rows follow a fixed plan: a regional's title in row 4, its header in 5, ALFA
    // in 6, GAMA in 7 and TOTAL in 8. After an empty row, SUL starts in row 10.
    EXPECT_EQ(resumo.cell("A6").value, QStringLiteral("ALFA"));
    EXPECT_EQ(resumo.cell("B6").value.toDouble(), 15000.0);
    EXPECT_EQ(resumo.cell("B6").numberFormat, QStringLiteral("\"R$ \"###,##0.00"));
    // The final cost adds up the team's 150, the printing's 100 and the commission's 50, which
    // makes 300.
    EXPECT_EQ(resumo.cell("H6").value.toDouble(), 150.0 + 100.0 + 50.0);
    EXPECT_EQ(resumo.cell("I7").value.toDouble(), -1500.0);
    EXPECT_EQ(resumo.cell("A8").value, QStringLiteral("TOTAL"));
    EXPECT_EQ(resumo.cell("I8").formula, QStringLiteral("SUM(I6:I7)"));
    // This is the value stored beside the formula, readable without recalculating: 14700 − 1500 =
    // 13200.
    EXPECT_EQ(resumo.cell("I8").value.toDouble(), 13200.0);
    EXPECT_EQ(resumo.cell("A10").value, QStringLiteral("SUL"));
    EXPECT_EQ(resumo.cell("A12").value, QStringLiteral("BETA"));
    // A regional with one branch still gets a range, from the row to itself, and not a plain
    // reference to the cell.
    EXPECT_EQ(resumo.cell("B13").formula, QStringLiteral("SUM(B12:B12)"));
    EXPECT_EQ(resumo.cell("A15").value, QStringLiteral("TOTAL GERAL"));
    // The sum of the regionals' TOTAL rows, GAMA's loss included: the preview's 15.950,00.
    EXPECT_EQ(resumo.cell("I15").formula, QStringLiteral("SUM(I8,I13)"));
    EXPECT_EQ(resumo.cell("I15").value.toDouble(), 14700.0 - 1500.0 + 2750.0);
    // 15000 + 1000 + 3000, before any discount.
    EXPECT_EQ(resumo.cell("B15").value.toDouble(), 19000.0);
    EXPECT_EQ(resumo.cell("E15").value.toDouble(), 100.0 + 50.0 + 2500.0);
    EXPECT_EQ(resumo.cell("I15").numberFormat, QStringLiteral("\"R$ \"###,##0.00"));
    EXPECT_GT(resumo.columnWidth(1), 0);

    const XlsxReader detalhe(caminho, 2);
    EXPECT_EQ(detalhe.cell("A1").value, QStringLiteral("Custos Detalhados"));
    EXPECT_EQ(detalhe.cell("A2").value, QStringLiteral("De 01/03/2024 até 31/03/2024"));
    // ALFA (NORTE), then BETA (SUL), then GAMA (NORTE) again: three regional blocks.
    EXPECT_EQ(detalhe.cell("A4").value, QStringLiteral("REGIONAL: NORTE"));
    EXPECT_EQ(detalhe.cell("A6").value, QStringLiteral("FILIAL: ALFA"));
    EXPECT_EQ(detalhe.cell("G6").value, QStringLiteral("Detalhamento dos Custos"));
    // The heading spans five columns, G to K, over the separate kinds of cost.
    EXPECT_TRUE(detalhe.mergedRanges().contains(QStringLiteral("G6:K6")));
    EXPECT_EQ(detalhe.cell("J7").value, QStringLiteral("Adronos"));
    EXPECT_EQ(detalhe.cell("J7").fontColor.right(6).toUpper(), QStringLiteral("FF0000"));
    // E is outside the cost columns, so its header must not be red; this shows that the colour
    // marks those columns and not the whole row.
    EXPECT_NE(detalhe.cell("E7").fontColor.right(6).toUpper(), QStringLiteral("FF0000"));
    EXPECT_EQ(detalhe.cell("A8").value, QStringLiteral("11"));
    EXPECT_EQ(detalhe.cell("C8").value, QStringLiteral("- OS -"));
    // 15000 − 100 − 50 = 14850, again without the team's amount.
    EXPECT_EQ(detalhe.cell("N8").value.toDouble(), 14850.0);
    // In a block with one branch of one ceremonial, the rows run from the regional's title: the
    // branch two below it, the header three, the ceremonial four, TOTAL five, TOTAL GERAL six and
    // LIQUIDEZ ten. From row 4 this gives 9 for the branch's TOTAL and 14 for LIQUIDEZ.
    EXPECT_EQ(detalhe.cell("E9").formula, QStringLiteral("SUM(E8:E8)"));
    EXPECT_EQ(detalhe.cell("A10").value, QStringLiteral("TOTAL GERAL"));
    EXPECT_EQ(detalhe.cell("B10").formula, QStringLiteral("SUM(E9)"));
    EXPECT_EQ(detalhe.cell("B10").value.toDouble(), 15000.0);
    EXPECT_EQ(detalhe.cell("A14").value, QStringLiteral("LIQUIDEZ"));
    EXPECT_EQ(detalhe.cell("B14").formula, QStringLiteral("SUM(N9)"));
    EXPECT_EQ(detalhe.cell("B14").value.toDouble(), 14850.0);
    // Each such block takes twelve rows with the empty one after it, so the next two start in rows
    // 16 and 28.
    EXPECT_EQ(detalhe.cell("A16").value, QStringLiteral("REGIONAL: SUL"));
    EXPECT_EQ(detalhe.cell("A18").value, QStringLiteral("FILIAL: BETA"));
    EXPECT_EQ(detalhe.cell("C20").value, QStringLiteral("BETA"));
    EXPECT_EQ(detalhe.cell("A28").value, QStringLiteral("REGIONAL: NORTE"));
    EXPECT_EQ(detalhe.cell("A30").value, QStringLiteral("FILIAL: GAMA"));
    // A regional whose only branch lost money shows the loss.
    EXPECT_EQ(detalhe.cell("B38").formula, QStringLiteral("SUM(N33)"));
    // Row 38 is ten below the third block's title in row 28, and N33 is that block's TOTAL five
    // below it. The value keeps its minus sign.
    EXPECT_EQ(detalhe.cell("B38").value.toDouble(), -1500.0);
}

// BRAVO, a second branch of SUL that lost money, next to BETA in name order: every total of both
// sheets equals the sum of the rows the preview sums, losses included.
TEST_P(CustosCerimonial, TheWorkbookTotalsAreThePreviewsWithLossesIncluded)
{
    exq::test::Cerimoniais d(db());
    // In name order the branches are now ALFA, BETA, BRAVO and GAMA, so the two of SUL stand side
    // by side and share one block in the detail.
    const int bravo = d.filial(QStringLiteral("BRAVO"), 100000);
    // Puts BRAVO under the manager SUL already has instead of creating another. Without this row
    // the branch would belong to no regional.
    db().exec(QStringLiteral("INSERT INTO cerGerenteServicoFilial (idGerenteServico, idFilial) SELECT "
                             "idGerenteServico, :f FROM cerGerenteServico WHERE idRegional = :r"),
              {{":f", bravo}, {":r", sul}});
    // 40000 sold against 100000 of other costs gives a net of −60000.
    d.cerimonialVendido(13, d.componente(QStringLiteral("VELAS"), 1000), bravo, 40000,
                        QDateTime(QDate(2024, 3, 12), QTime(9, 0)), {.outros = 100000});

    // The expected totals are added up from the rows themselves, so they follow the data instead
    // of being typed in a second time.
    Money vendido, custos, liquidezResumo, liquidezSul, liquidezDetalhe;
    for (const LinhaResumoCustos& l : LeResumoCustos(db(), marco())) {
        vendido += l.vendido;
        custos += l.custos;
        liquidezResumo += l.liquidez;
    }
    for (const LinhaDetalheCustos& l : LeDetalheCustos(db(), marco())) {
        liquidezDetalhe += l.liquidez;
        if (l.nmRegional == QStringLiteral("SUL"))
            liquidezSul += l.liquidez;
    }
    // Stops here if the rows do not include both losses, as the comparisons after it would then
    // not show that losses are kept. The sum is 1535000.
    ASSERT_EQ(liquidezResumo, Money::fromCents(1470000 - 150000 + 275000 - 60000));

    AberturasDoLivro aberturas;
    auto tela = abre(true);
    const QString caminho = tela->btnExcellClick();
    ASSERT_FALSE(caminho.isEmpty());
    const XlsxReader resumo(caminho, 1);
    // NORTE: title 4, header 5, ALFA 6, GAMA 7, TOTAL 8; SUL: title 10, header 11, BETA 12, BRAVO 13,
    // TOTAL 14; the grand row 16.
    ASSERT_EQ(resumo.cell("A16").value, QStringLiteral("TOTAL GERAL"));
    // SUL's total takes BRAVO's loss off BETA's gain: 2750 − 600 = 2150.
    EXPECT_EQ(resumo.cell("I14").value.toDouble(), 2750.0 - 600.0);
    EXPECT_EQ(resumo.cell("B16").value.toDouble(), vendido.toDouble());
    EXPECT_EQ(resumo.cell("E16").value.toDouble(), custos.toDouble());
    EXPECT_EQ(resumo.cell("I16").value.toDouble(), liquidezResumo.toDouble());

    const XlsxReader detalhe(caminho, 2);
    // ALFA (NORTE), then BETA and BRAVO (SUL) in one regional block, then GAMA (NORTE).
    double liquidezDasRegionais = 0;
    bool achouSul = false;
    // The LIQUIDEZ rows are looked for and not addressed by number, because SUL's block is longer
    // with two branches and pushes the next one down. Row 80 is well past the third block.
    for (int linha = 3; linha < 80; ++linha) {
        if (detalhe.cell(QStringLiteral("A%1").arg(linha)).value != QStringLiteral("LIQUIDEZ"))
            continue;
        const auto celula = detalhe.cell(QStringLiteral("B%1").arg(linha));
        liquidezDasRegionais += celula.value.toDouble();
        // SUL's block is recognised by its amount, 2150.00. The others hold 14850.00 and −1500.00,
        // so there is no confusion.
        if (celula.value.toDouble() == liquidezSul.toDouble()) {
            achouSul = true;
            // The comma shows that the formula names the TOTAL of more than one branch; with a
            // single branch it reads like SUM(N9).
            EXPECT_TRUE(celula.formula.contains(u',')) << celula.formula.toStdString();
        }
    }
    EXPECT_TRUE(achouSul);
    // 14850 + 2150 − 1500 = 15500, the sum of all the detail rows.
    EXPECT_EQ(liquidezDasRegionais, liquidezDetalhe.toDouble());
}

TEST_P(CustosCerimonial, WithoutDetailOneSheetAndAnEmptyPeriodOnlyTitles)
{
    AberturasDoLivro aberturas;
    auto tela = abre(false);
    const QString caminho = tela->btnExcellClick();
    ASSERT_FALSE(caminho.isEmpty());
    EXPECT_EQ(nomesDasFolhas(XlsxReader(caminho)), QStringList{"Custos com Cerimonial"});

    // The same screen is used again, now with the detail ticked and a month in which SetUp()
    // placed no ceremonial.
    tela->chkDetalhamento->setChecked(true);
    tela->edtDtIni->setTexto(QStringLiteral("01/01/2023"));
    tela->edtDtFim->setTexto(QStringLiteral("31/01/2023"));
    const QString vazio = tela->btnExcellClick();
    ASSERT_FALSE(vazio.isEmpty());
    for (int folha : {1, 2}) {
        const XlsxReader livro(vazio, folha);
        EXPECT_TRUE(livro.has(QStringLiteral("A1")));
        // A4 is where the first regional's title would be and B10 where a grand total could
        // appear. With no rows neither cell is written, and only the titles at the top remain.
        EXPECT_FALSE(livro.has(QStringLiteral("A4"))) << folha;
        EXPECT_FALSE(livro.has(QStringLiteral("B10"))) << folha;
    }
    // A workbook with no rows is opened for the user just like the first one.
    EXPECT_EQ(aberturas.abertos.size(), 2);
}

// A folder that takes no file: the message says why, nothing is opened and the busy window is gone.
TEST_P(CustosCerimonial, AFailureWhileWritingOpensNothing)
{
    AberturasDoLivro aberturas;
    auto tela = abre(true);
    QTemporaryDir pasta;
    const QString anterior = Local->PastaTemporaria;
    // A path inside a new folder that was never created itself, so writing there fails on any
    // system and for any user.
    Local->PastaTemporaria = pasta.filePath(QStringLiteral("nao-existe"));
    exq::test::resetDialogs();
    const QString caminho = tela->btnExcellClick();
    // The shared setting is put back before the first ASSERT, which could end the test and leave
    // the wrong folder to the tests that follow.
    Local->PastaTemporaria = anterior;
    EXPECT_TRUE(caminho.isEmpty());
    ASSERT_EQ(exq::test::dialogs().messages().size(), 1);
    EXPECT_TRUE(exq::test::dialogs().messages().first().contains(QStringLiteral("Não foi possível gravar a planilha")));
    EXPECT_TRUE(aberturas.abertos.isEmpty());
    // The parent folder is checked, hidden files included, so no partly written file was left
    // beside the missing one.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_P(CustosCerimonial, EmptyDatesAreRefusedAtOnce)
{
    AberturasDoLivro aberturas;
    // Opened without abre(), which would fill in the dates.
    std::unique_ptr<TfrmImpCustosCerimonial> tela(
        qobject_cast<TfrmImpCustosCerimonial*>(ScreenRegistry::create(QStringLiteral("TfrmImpCustosCerimonial"))));
    tela->show();
    // Both buttons must refuse with the same message, and only the start date is named although
    // both are empty.
    for (QPushButton* botao : {tela->btnExcell, tela->btnVisualizar}) {
        exq::test::resetDialogs();
        FechaPrevias previas;
        botao->click();
        EXPECT_EQ(exq::test::dialogs().messages(), QStringList{QStringLiteral("A data inicial é inválida")});
        // The refusal comes before any report is shown.
        EXPECT_EQ(previas.abertas, 0);
    }
    EXPECT_TRUE(aberturas.abertos.isEmpty());
}

// The workbook's rows are read off the window's thread: a reading that runs long shows the
// progress line, whose "Cancelar" interrupts it and ends the run with no file and nothing said;
// the next run writes the workbook.
TEST_P(CustosCerimonial, CancelarWhileTheWorkbooksRowsAreReadLeavesNoFile)
{
    AberturasDoLivro aberturas;
    auto tela = abre(true);
    exq::test::resetDialogs();
    // The folder may already hold files, so the names are noted now and compared afterwards
    // instead of expecting it to be empty.
    const QStringList antes = QDir(Local->PastaTemporaria).entryList(QDir::Files | QDir::Hidden);
    {
        // The block limits the lives of both helpers to the cancelled run, so the run after it
        // reads the table normally.
        const exq::test::TabelaSemFim semFim(db(), QStringLiteral("cerGerenteServicoFilial"));
        exq::test::CancelaLeitura usuario;
        EXPECT_EQ(tela->btnExcellClick(), QString());
        EXPECT_EQ(usuario.canceladas, 1);
    }
    EXPECT_EQ(aberturas.abertos, QStringList());
    EXPECT_EQ(exq::test::dialogs().messages(), QStringList()) << "a cancelled run says nothing";
    // The busy window is shared through Local, and a pointer left there after cancelling would
    // mean that it was still open.
    EXPECT_TRUE(Local->LCarregando.isNull());
    EXPECT_EQ(QDir(Local->PastaTemporaria).entryList(QDir::Files | QDir::Hidden), antes);

    // The same screen is asked again, which shows that cancelling left nothing behind that blocks
    // a later run.
    const QString caminho = tela->btnExcellClick();
    ASSERT_FALSE(caminho.isEmpty());
    EXPECT_EQ(nomesDasFolhas(XlsxReader(caminho)), (QStringList{"Custos com Cerimonial", "Custos Detalhados"}));
    EXPECT_EQ(exq::test::dialogs().messages(), QStringList());
}

// The preview's summary per branch is worked out of rows read off the window's thread: a reading
// that runs long shows the progress line, whose "Cancelar" ends the run with no preview and
// nothing said; the next run shows the summary.
TEST_P(CustosCerimonial, CancelarWhileThePreviewsSummaryIsReadShowsNothing)
{
    // Without the detail, so the only reading to cancel is the summary's.
    auto tela = abre(false);
    exq::test::resetDialogs();
    {
        const exq::test::TabelaSemFim semFim(db(), QStringLiteral("cerGerenteServicoFilial"));
        exq::test::CancelaLeitura usuario;
        FechaPrevias previas;
        tela->btnVisualizar->click();
        EXPECT_EQ(usuario.canceladas, 1);
        EXPECT_EQ(previas.abertas, 0);
    }
    EXPECT_EQ(exq::test::dialogs().messages(), QStringList()) << "a cancelled run says nothing";
    // A cancelled run must not leave a report on the screen, not even an empty one.
    EXPECT_EQ(tela->relatorio(), nullptr);

    // A second object with its own count, so the 1 expected below belongs to this run alone.
    FechaPrevias previas;
    tela->btnVisualizar->click();
    EXPECT_EQ(previas.abertas, 1);
    EXPECT_EQ(exq::test::dialogs().messages(), QStringList());
    ASSERT_NE(tela->relatorio(), nullptr);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("custos.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    // The export proves that the report was filled and not merely opened: ALFA's net and the grand
    // total are those of an undisturbed run.
    for (const char* esperado : {"NORTE", "ALFA", "14.700,00", "15.950,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

EXQ_INSTANTIATE_DB_TEST(CustosCerimonial);

} // namespace
