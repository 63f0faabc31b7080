// The transfer deadline report on both engines over a small fleet: the transfers of the period
// with their times, the order's kilometres and first transfer over the rows that pass the
// filters, the order number, the warning, the summary per vehicle and the run to PDF.
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports_orders/screens/ufrmImpDeadlineServicoExequorio.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_orders/FrotaFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <functional>

using exq::test::dialogs;
using exq::test::FechaPrevias;

namespace {

// Builds the deadline screen over a small fleet, turns its detail and summary rows into text and
// compares them with rows worked out by hand. Each test changes the controls and calls
// transferencias or resumo, which collect the filters again before building the SQL. The server's
// date is fixed before the screen exists, as the screen takes its start date from it. With the end
// date SetUp types in, the period is 01/03/2024 to 03/03/2024, and the expected rows depend on it.
class ImpDeadline : public exq::test::FrotaFixture {
protected:
    void SetUp() override
    {
        FrotaFixture::SetUp();
        if (IsSkipped())
            return;
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        Local->dtServidor = QDateTime(QDate(2024, 3, 1), QTime(11, 0));
        tela = std::make_unique<TfrmImpDeadlineServicoExequorio>();
        tela->show();
        tela->medtDtFim->setTexto(QStringLiteral("03/03/2024"));
    }
    // The screen is destroyed before the fixture is taken down, the reverse of the order in which
    // they were made.
    void TearDown() override
    {
        tela.reset();
        FrotaFixture::TearDown();
    }

    // "cdOS plate start | dsTempo | qtMinutos | QtdKmOS | TempoPrimeiroServico" per transfer.
    QStringList transferencias()
    {
        tela->ColetaFiltros();
        const exq::reports::ComandoSql c = tela->MontaRelatorio();
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        // Each transfer becomes one line, in the query's order. Plate, date and time hold no
        // spaces, which the filter test relies on when it cuts the start out by position.
        while (q.next())
            saida << QStringLiteral("%1 %2 %3 | %4 | %5 | %6 | %7")
                         .arg(q.integer(QStringLiteral("cdOS")))
                         .arg(q.text(QStringLiteral("dsPlaca")))
                         .arg(q.dateTime(QStringLiteral("dtHrInicioVeiculo")).toString(QStringLiteral("dd/MM HH:mm")))
                         .arg(q.text(QStringLiteral("dsTempo")))
                         .arg(q.integer(QStringLiteral("qtMinutos")))
                         .arg(q.integer(QStringLiteral("QtdKmOS")))
                         .arg(q.text(QStringLiteral("TempoPrimeiroServico")));
        return saida;
    }
    // One line per vehicle, from the same filters as the detail but through a separate query, so
    // the two can be checked against each other.
    QStringList resumo()
    {
        tela->ColetaFiltros();
        const exq::reports::ComandoSql c = tela->MontaResumo();
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            saida << QStringLiteral("%1 %2 km=%3 servicos=%4 os=%5 min=%6 %7")
                         .arg(q.text(QStringLiteral("dsPlaca")), q.text(QStringLiteral("nmModelo")))
                         .arg(q.integer(QStringLiteral("qtKmPrestado")))
                         .arg(q.integer(QStringLiteral("qtServico")))
                         .arg(q.integer(QStringLiteral("qtOS")))
                         .arg(q.integer(QStringLiteral("qtMinutos")))
                         .arg(q.text(QStringLiteral("dsTempo")));
        return saida;
    }
    // Picks the first entry that contains the text, so a plate alone finds "PORTO  -  BRA2E19  -
    // SEDAN". A failed ASSERT leaves only this helper: the test goes on with the old choice,
    // already marked as failed.
    static void escolhe(QComboBox* combo, const QString& texto)
    {
        const int i = combo->findText(texto, Qt::MatchContains);
        ASSERT_GE(i, 0) << texto.toStdString();
        combo->setCurrentIndex(i);
    }

    std::unique_ptr<TfrmImpDeadlineServicoExequorio> tela;
};

TEST_P(ImpDeadline, ShowsTodayAndItsLists)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Deadline - Serviço Exequorio"));
    EXPECT_EQ(tela->medtDtIni->Texto(), QStringLiteral("01/03/2024"));
    // Zero stands for no order number, and the report then covers all orders.
    EXPECT_EQ(tela->edtNumOS->Valor(), 0);
    EXPECT_EQ(tela->cbbFilialAdministrativa->itemText(0), QStringLiteral("-- TODAS AS FILIAIS ADM --"));
    EXPECT_EQ(tela->cmbServicoPrestado->itemText(0), QStringLiteral("-- TODOS OS SERVIÇOS --"));
    // The vehicles in service, by home branch, model and plate.
    QStringList itens;
    for (int i = 0; i < tela->cmbVeiculo->count(); ++i)
        itens << tela->cmbVeiculo->itemText(i);
    EXPECT_EQ(
        itens,
        (QStringList{QStringLiteral("-- TODOS OS VEÍCULOS --"), QStringLiteral("CENTRO  -  ABC1234  -  FURGÃO"),
                     QStringLiteral("CENTRO  -  ALU0001  -  SEDAN"), QStringLiteral("PORTO  -  BRA2E19  -  SEDAN"),
                     QStringLiteral("PORTO  -  NOV0001  -  SEDAN"), QStringLiteral("SUL 1  -  SEM1C00  -  FURGÃO")}));
    // The regional narrows the administrative branches and the providers.
    escolhe(tela->cbbRegional, QStringLiteral("SUL"));
    // Two entries are the one for all branches and the single branch left under the regional SUL.
    ASSERT_EQ(tela->cbbFilialAdministrativa->count(), 2);
    EXPECT_EQ(tela->cbbFilialAdministrativa->itemText(1), QStringLiteral("ADM SUL"));
    ASSERT_EQ(tela->cmbFilialPrestadora->count(), 2);
    EXPECT_EQ(tela->cmbFilialPrestadora->itemText(1), QStringLiteral("SUL 1"));
}

TEST_P(ImpDeadline, TransfersWithTheirTimesAndTheOrdersTotals)
{
    // By the providing branch's regional, administrative branch and name, then by order. The
    // cortege is no transfer; the transfer ending on the day after the end is left out; the
    // one typed with its end first shows the negative time.
    EXPECT_EQ(
        transferencias(),
        (QStringList{
            QStringLiteral("1001 ABC1234 01/03 08:00 | 1 hora(s) e 30 minuto(s) | 90 | 42 | 1 hora(s) e 0 minuto(s)"),
            QStringLiteral("1002 ABC1234 02/03 15:00 | -0 hora(s) e 30 minuto(s) | -30 | 40 | 2 hora(s) e 0 minuto(s)"),
            QStringLiteral("1001 BRA2E19 03/03 18:00 | 1 hora(s) e 0 minuto(s) | 60 | 42 | 1 hora(s) e 0 minuto(s)"),
            QStringLiteral(
                "1002 SEM1C00 02/03 12:00 | 1 hora(s) e 15 minuto(s) | 75 | 40 | 2 hora(s) e 0 minuto(s)")}));
    // The negative time counts too: ABC1234 has 90 - 30 = 60 minutes. The kilometres add up to 82
    // here, the same as 42 + 40 over the two orders.
    EXPECT_EQ(resumo(),
              (QStringList{QStringLiteral("ABC1234 FURGÃO km=30 servicos=2 os=2 min=60 1 hora(s) e 0 minuto(s)"),
                           QStringLiteral("BRA2E19 SEDAN km=12 servicos=1 os=1 min=60 1 hora(s) e 0 minuto(s)"),
                           QStringLiteral("SEM1C00 FURGÃO km=40 servicos=1 os=1 min=75 1 hora(s) e 15 minuto(s)")}));
    tela->medtDtFim->setTexto(QStringLiteral("04/03/2024"));
    // One day more lets in the transfer that was left out above.
    EXPECT_EQ(transferencias().size(), 5);
}

TEST_P(ImpDeadline, FiltersAndTheWarningTheyCarry)
{
    // A case sets its controls through ajusta, then names the starts expected in row order and the
    // end of the warning, empty when no warning is due.
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        QStringList inicios;
        const char* aviso;
    };
    const QString aviso = QStringLiteral("OBS: O relatório não irá exibir todos os serviços porque foi filtrado por ");
    // Regional and registering branch select by the order, not by the vehicle: SUL keeps both
    // transfers of 1002, one of them made by ABC1234 of CENTRO. TRASLADO removes no row, yet the
    // warning appears, because it depends on the filter chosen and not on what was left out.
    const Caso casos[] = {
        {"order number 0: every order",
         [&] { tela->edtNumOS->setValor(0); },
         {"01/03 08:00", "02/03 15:00", "03/03 18:00", "02/03 12:00"},
         ""},
        {"an order number", [&] { tela->edtNumOS->setValor(1002); }, {"02/03 15:00", "02/03 12:00"}, ""},
        {"the regional of the registering branch",
         [&] { escolhe(tela->cbbRegional, QStringLiteral("SUL")); },
         {"02/03 15:00", "02/03 12:00"},
         ""},
        {"the registering branch",
         [&] { escolhe(tela->cmbFilialPrestadora, QStringLiteral("CENTRO")); },
         {"01/03 08:00", "03/03 18:00"},
         ""},
        {"the receiving branch",
         [&] { escolhe(tela->cmbFilialRecebedora, QStringLiteral("CENTRO")); },
         {"02/03 15:00", "02/03 12:00"},
         ""},
        {"a service",
         [&] { escolhe(tela->cmbServicoPrestado, QStringLiteral("TRASLADO")); },
         {"01/03 08:00", "02/03 15:00", "03/03 18:00", "02/03 12:00"},
         "Serviço Prestado"},
        {"a vehicle", [&] { escolhe(tela->cmbVeiculo, QStringLiteral("BRA2E19")); }, {"03/03 18:00"}, "Veículo"},
        {"both",
         [&] {
             // A cortege is no transfer, so no row can pass, but the warning must still name both
             // filters.
             escolhe(tela->cmbServicoPrestado, QStringLiteral("CORTEJO"));
             escolhe(tela->cmbVeiculo, QStringLiteral("BRA2E19"));
         },
         {},
         "Serviço Prestado e por Veículo"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.ajusta();
        QStringList inicios;
        for (const QString& t : transferencias())
            inicios << t.section(u' ', 2, 3);
        EXPECT_EQ(inicios, caso.inicios);
        // Read after transferencias, which has collected the filters of this case.
        EXPECT_EQ(tela->Aviso(), *caso.aviso ? aviso + QString::fromUtf8(caso.aviso) : QString());
        // Every control returns to its neutral state for the next case. Taking the regional off
        // also matters for the lists: the next case needs CENTRO, which SUL had removed from the
        // registering branches.
        tela->edtNumOS->setValor(0);
        for (QComboBox* c :
             {static_cast<QComboBox*>(tela->cbbRegional), static_cast<QComboBox*>(tela->cmbFilialPrestadora),
              static_cast<QComboBox*>(tela->cmbFilialRecebedora), static_cast<QComboBox*>(tela->cmbServicoPrestado),
              static_cast<QComboBox*>(tela->cmbVeiculo)})
            c->setCurrentIndex(0);
    }
}

TEST_P(ImpDeadline, AVehicleFilterShortensTheOrdersTotals)
{
    // The order's totals are taken over the rows that pass the filter. Unfiltered, the first
    // transfer started on 01/03 at 08:00 after 1 hour, so the count runs from 07:00; from there to
    // 03/03 18:00 are 48 + 11 = 59 hours.
    escolhe(tela->cmbVeiculo, QStringLiteral("BRA2E19"));
    // Order 1001 alone by BRA2E19: 12 km, its first transfer on 03/03 18:00.
    EXPECT_EQ(transferencias(),
              QStringList{QStringLiteral(
                  "1001 BRA2E19 03/03 18:00 | 1 hora(s) e 0 minuto(s) | 60 | 12 | 59 hora(s) e 0 minuto(s)")});
}

TEST_P(ImpDeadline, BadDatesStopTheRun)
{
    for (const auto& [campo, mensagem] :
         {std::pair{tela->medtDtIni, "Data inicial inválida."}, std::pair{tela->medtDtFim, "Data final inválida."}}) {
        // Cleared on each pass, so the list of messages holds just what this run showed.
        exq::test::resetDialogs();
        campo->setTexto(QStringLiteral("31/02/2024"));
        FechaPrevias previas;
        // The handler is called directly, with no click on a button.
        tela->btnVisualizarClick();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(mensagem)});
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
        EXPECT_EQ(tela->focusWidget(), campo);
        EXPECT_EQ(previas.abertas, 0);
        // A valid date goes back in, otherwise the second pass would stop at the start date and
        // never reach the end date.
        campo->setTexto(QStringLiteral("01/03/2024"));
    }
}

TEST_P(ImpDeadline, ARunPrintsTheTransfersAndTheSummary)
{
    Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    // All four transfers pass this filter, so the full report is printed together with the
    // warning.
    escolhe(tela->cmbServicoPrestado, QStringLiteral("TRASLADO"));
    FechaPrevias previas;
    tela->btnVisualizarClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    // The test stops here without a preview, since the export below needs the report that run
    // built.
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("deadline.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    // The branch headings join regional, administrative branch and branch; names with apostrophes
    // and the negative time must be printed as they are.
    for (const char* esperado :
         {"Deadline - Serviço Exequorio", "Período: 01/03/2024 Até 03/03/2024", "Serviço Prestado: TRASLADO",
          "OBS: O relatório não irá exibir todos os serviços porque", "NORTE / ADM NORTE / CENTRO",
          "SUL / ADM SUL / SUL 1", "-0 hora(s) e 30 minuto(s)", "1 hora(s) e 15 minuto(s)", "JOÃO D'ÁVILA",
          "PEDRO AJUDANTE", "Resumo por Veículo", "OPERADORA D'ALVA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

// Runs the suite above on the database engines; without it no TEST_P body of the suite would run.
EXQ_INSTANTIATE_DB_TEST(ImpDeadline);

} // namespace
