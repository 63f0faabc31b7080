// The services per day on both engines: one row per day of the period with zeros, the orders
// opened or buried each day, the kinds of order, the grouping branch against the chart's, a
// period across a year's end, the kind-of-order message and the template to PDF.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports_orders/screens/ufrmImpFalecidosServicoDiario.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_orders/FalecidosResumosFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTemporaryDir>

using exq::test::dialogs;
using exq::test::FechaPrevias;

namespace {

// Puts the services-per-day window to work on a fixture whose orders have known dates, and judges
// its SQL by the rows that come back. SetUp fixes the server's date and builds the window; a test
// then changes controls, and dias() or grafico() has the window collect its filters, build a query
// and run it. The last two tests call the button's handler instead, for the refusals and the
// printed report. A test keeps one window throughout, so a loop over cases has to put the controls
// back after each.
class ImpServicoDiario : public exq::test::FalecidosResumosFixture {
protected:
    void SetUp() override
    {
        FalecidosResumosFixture::SetUp();
        // A skip raised in the base SetUp leaves only that function, so it is asked about again
        // here before anything is built.
        if (IsSkipped())
            return;
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        // Fixed before the window is built, so that the day the test runs on does not matter; the
        // first test expects the start date to be 01/03/2024.
        Local->dtServidor = QDateTime(QDate(2024, 3, 1), QTime(11, 0));
        tela = std::make_unique<TfrmImpServicoDiario>();
        tela->show();
        // Each test starts with both kinds of order ticked; with neither, the button refuses to
        // run.
        tela->chkMembrosOS->setChecked(true);
        tela->chkOSConvencional->setChecked(true);
    }
    void TearDown() override
    {
        // This runs after a skip too, when tela is still null and reset() does nothing. The window
        // goes first, while the fixture beneath it still stands.
        tela.reset();
        FalecidosResumosFixture::TearDown();
    }

    // Dates are day/month/year and both ends belong to the period, so the same date twice is one
    // day. They count from the next dias(), grafico() or Button1Click().
    void periodo(const char* inicio, const char* fim)
    {
        tela->EdtDtIni->setTexto(QString::fromLatin1(inicio));
        tela->EdtDtFim->setTexto(QString::fromLatin1(fim));
    }

    // "dia/mes/ano qtdServico qtdServicoAcumulado cdMes" per row.
    QStringList dias()
    {
        // The filters are read from the controls at each call, so a test can change a control and
        // call again with no step between.
        tela->ColetaFiltros();
        const exq::reports::ComandoSql c = tela->MontaRelatorio();
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            saida << QStringLiteral("%1/%2/%3 %4 %5 %6")
                         .arg(q.integer(QStringLiteral("dia")))
                         .arg(q.integer(QStringLiteral("mes")))
                         .arg(q.integer(QStringLiteral("ano")))
                         .arg(q.integer(QStringLiteral("qtdServico")))
                         .arg(q.integer(QStringLiteral("qtdServicoAcumulado")))
                         .arg(q.text(QStringLiteral("cdMes")));
        return saida;
    }

    // Runs the chart's query under the same filters. A day without orders still has its row in
    // dias(), but a month without any has none here, so this list can be empty.
    QStringList grafico()
    {
        tela->ColetaFiltros();
        const exq::reports::ComandoSql c = tela->MontaRelatorioGrafico();
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            saida << QStringLiteral("%1/%2 %3")
                         .arg(q.text(QStringLiteral("cdMes")))
                         .arg(q.integer(QStringLiteral("ano")))
                         .arg(q.integer(QStringLiteral("qtdServico")));
        return saida;
    }

    std::unique_ptr<TfrmImpServicoDiario> tela;
};

TEST_P(ImpServicoDiario, OneRowPerDayWithTheOrdersOpenedOrBuried)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Serviços por Dia"));
    EXPECT_EQ(tela->EdtDtIni->Texto(), QStringLiteral("01/03/2024"));
    EXPECT_TRUE(tela->rbPrestadora->isChecked());
    periodo("01/03/2024", "01/03/2024");
    EXPECT_EQ(dias(), QStringList{QStringLiteral("1/3/2024 2 2 Mar")});
    // 1001, opened on the 1st and buried on the 2nd, counts on both days; 1004 is buried on
    // the 3rd.
    periodo("01/03/2024", "31/03/2024");
    const QStringList mes = dias();
    ASSERT_EQ(mes.size(), 31);
    // The first figure counts the orders opened that day, the second those opened or buried. On
    // the 2nd two are opened and 1001 is buried, giving 2 and 3; on the 3rd the burial of 1004
    // alone gives 0 and 1.
    EXPECT_EQ(mes.mid(0, 4), (QStringList{QStringLiteral("1/3/2024 2 2 Mar"), QStringLiteral("2/3/2024 2 3 Mar"),
                                          QStringLiteral("3/3/2024 0 1 Mar"), QStringLiteral("4/3/2024 0 0 Mar")}));
    EXPECT_EQ(mes.last(), QStringLiteral("31/3/2024 0 0 Mar"));
    // The chart adds up the first figure, 2 + 2 = 4; burials do not enter it.
    EXPECT_EQ(grafico(), QStringList{QStringLiteral("Mar/2024 4")});
    // An end before the start: no day.
    periodo("02/03/2024", "01/03/2024");
    EXPECT_EQ(dias(), QStringList());
}

TEST_P(ImpServicoDiario, APeriodAcrossTheYearsEndKeepsTheCalendarOrder)
{
    // The new orders borrow the person of order 1003, who is already in the database.
    const int ana = db().scalar(QStringLiteral("SELECT idPessoaFalecida FROM funOS WHERE cdOS = 1003")).toInt();
    ordem({2001, "25/12/2023 08:00", ana, ana, "NORTE", "NORTE", "PLANO", 0, 0, 0, 0});
    ordem({2002, "05/01/2024 08:00", ana, ana, "NORTE", "NORTE", "PLANO", 0, 0, 0, 0});
    ordem({2003, "06/01/2024 08:00", ana, ana, "NORTE", "NORTE", "PLANO", 0, 0, 0, 0});
    periodo("20/12/2023", "10/01/2024");
    const QStringList d = dias();
    // Twelve days of December from the 20th and ten of January. The assertion also protects the
    // at() calls below.
    ASSERT_EQ(d.size(), 22);
    EXPECT_EQ(d.first(), QStringLiteral("20/12/2023 0 0 Dez"));
    EXPECT_EQ(d.at(5), QStringLiteral("25/12/2023 1 1 Dez"));
    // December fills positions 0 to 11. Sorting by month number alone would put January, 1, ahead
    // of December, 12.
    EXPECT_EQ(d.at(12), QStringLiteral("1/1/2024 0 0 Jan"));
    EXPECT_EQ(d.last(), QStringLiteral("10/1/2024 0 0 Jan"));
    EXPECT_EQ(grafico(), (QStringList{QStringLiteral("Dez/2023 1"), QStringLiteral("Jan/2024 2")}));
}

TEST_P(ImpServicoDiario, KindsOfOrderAndTheGroupingBranch)
{
    periodo("01/03/2024", "03/03/2024");
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        QStringList dias;
        QStringList grafico;
    };
    // With no filter the days would read 2 2, 2 3 and 0 1 and the chart 4, as in the first test;
    // each case is a departure from those figures.
    const Caso casos[] = {
        // 1002 is a member's.
        {"conventional only",
         [&] { tela->chkMembrosOS->setChecked(false); },
         {"1/3/2024 1 1 Mar", "2/3/2024 2 3 Mar", "3/3/2024 0 1 Mar"},
         {"Mar/2024 3"}},
        {"members only",
         [&] { tela->chkOSConvencional->setChecked(false); },
         {"1/3/2024 1 1 Mar", "2/3/2024 0 0 Mar", "3/3/2024 0 0 Mar"},
         {"Mar/2024 1"}},
        // The days by the receiving branch's regional (1001 is received at SUL), the chart by
        // the providing branch's (none registered in REGIONAL SUL).
        {"by the receiving branch with a regional",
         [&] {
             // Order 1001 alone is left: opened on the 1st, 1 1, and buried on the 2nd, 0 1.
             tela->rbRecebedora->setChecked(true);
             tela->cbbCmbRegional->setCurrentIndex(tela->cbbCmbRegional->findText(QStringLiteral("REGIONAL SUL")));
         },
         {"1/3/2024 1 1 Mar", "2/3/2024 0 1 Mar", "3/3/2024 0 0 Mar"},
         {}},
        {"by the providing branch with the same regional",
         [&] { tela->cbbCmbRegional->setCurrentIndex(tela->cbbCmbRegional->findText(QStringLiteral("REGIONAL SUL"))); },
         {"1/3/2024 0 0 Mar", "2/3/2024 0 0 Mar", "3/3/2024 0 0 Mar"},
         {}},
        // The order types narrow the day's orders, not those opened or buried.
        {"an order type",
         [&] { tela->lstTipoOS->item(tela->lstTipoOS->count() - 1)->setCheckState(Qt::Checked); },
         {"1/3/2024 1 2 Mar", "2/3/2024 1 3 Mar", "3/3/2024 0 1 Mar"},
         {"Mar/2024 2"}},
        {"a cause of death",
         [&] { tela->CmbCausaDeMorte->setCurrentIndex(tela->CmbCausaDeMorte->findText(QStringLiteral("INFARTO"))); },
         {"1/3/2024 1 1 Mar", "2/3/2024 0 1 Mar", "3/3/2024 0 0 Mar"},
         {"Mar/2024 1"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.ajusta();
        QStringList esperados, barras;
        for (const QString& s : caso.dias)
            esperados << s;
        for (const QString& s : caso.grafico)
            barras << s;
        EXPECT_EQ(dias(), esperados);
        EXPECT_EQ(grafico(), barras);
        // Back to the starting state; a filter left on would narrow the next case as well.
        tela->chkMembrosOS->setChecked(true);
        tela->chkOSConvencional->setChecked(true);
        tela->rbPrestadora->setChecked(true);
        tela->cbbCmbRegional->setCurrentIndex(0);
        tela->CmbCausaDeMorte->setCurrentIndex(0);
        tela->lstTipoOS->MarcaTodos(false);
    }
}

TEST_P(ImpServicoDiario, ChecksTheDatesAndAskesForAKindOfOrder)
{
    struct Caso {
        std::function<void()> ajusta;
        const char* mensagem;
        QWidget* foco;
    };
    const Caso casos[] = {
        {[&] { tela->EdtDtIni->setTexto(QString()); }, "A data inicial é inválida!", tela->EdtDtIni},
        {[&] { tela->EdtDtFim->setTexto(QStringLiteral("31/02/2024")); }, "A data final é inválida!", tela->EdtDtFim},
        {[&] {
             tela->chkMembrosOS->setChecked(false);
             tela->chkOSConvencional->setChecked(false);
         },
         "Você deve Selecionar pelo Menos uma das opções: MOSTRAR OS Membros ou OS Convenional", tela->chkMembrosOS},
    };
    for (const Caso& caso : casos) {
        exq::test::resetDialogs();
        caso.ajusta();
        // Counts the previews opened in this case alone; a refusal must leave it at 0.
        FechaPrevias previas;
        tela->Button1Click();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(caso.mensagem)});
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
        // focusWidget() asks the window for its own focused child, which does not depend on the
        // window being active on the desktop.
        EXPECT_EQ(tela->focusWidget(), caso.foco);
        EXPECT_EQ(previas.abertas, 0);
        // Makes every control valid again, so that the next case is refused for its own reason.
        periodo("01/03/2024", "01/03/2024");
        tela->chkMembrosOS->setChecked(true);
        tela->chkOSConvencional->setChecked(true);
    }
}

TEST_P(ImpServicoDiario, ARunPrintsTheDaysAndTheChartByMonth)
{
    // The apostrophe has to reach the page unchanged: the name is looked for in the PDF below.
    Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    const int ana = db().scalar(QStringLiteral("SELECT idPessoaFalecida FROM funOS WHERE cdOS = 1003")).toInt();
    ordem({2001, "28/02/2024 08:00", ana, ana, "NORTE", "NORTE", "PLANO", 0, 0, 0, 0});
    // 2024 is a leap year, so the five days are 27, 28 and 29 February and 1 and 2 March.
    periodo("27/02/2024", "02/03/2024");
    tela->cbbCmbEmpresa->setCurrentIndex(tela->cbbCmbEmpresa->findText(QStringLiteral("ALFA")));
    FechaPrevias previas;
    tela->Button1Click();
    EXPECT_EQ(dialogs().messages(), QStringList());
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("servicos.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    for (const QString& esperado :
         {QStringLiteral("Serviços por Dia"), QStringLiteral("Período: de 27/02/2024 a 02/03/2024"),
          QStringLiteral("Coordenador: TODOS OS COORDENADORES"), QStringLiteral("Empresa: ALFA"),
          QStringLiteral("Regional: TODAS AS REGIONAIS"), QStringLiteral("Fev/2024"), QStringLiteral("Mar/2024"),
          QStringLiteral("29/Fev/2024"), QStringLiteral("OPERADORA D'ALVA")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
}

// A TEST_P body does not run until its suite is instantiated, which happens here.
EXQ_INSTANTIATE_DB_TEST(ImpServicoDiario);

} // namespace
