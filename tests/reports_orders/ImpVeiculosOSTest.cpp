// The vehicle-use report on both engines over a small fleet: the period by days and by hours
// on the vehicle's start, the hour and plate checks, both plate forms, the place filters, the
// vehicles not used with one and both branches, and the page each mode prints.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports_orders/screens/ufrmImpVeiculosOS.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_orders/FrotaFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using exq::test::dialogs;
using exq::test::FechaPrevias;

namespace {

// Each test starts from the base fixture's fleet and a freshly shown screen with a period of 1 to
// 3 March 2024. The helpers set the screen's widgets, let it collect its filters and run the
// statement it builds against the engine under test. The row tests bypass the print button; the
// last two tests go through btnImprimirClick.
class ImpVeiculosOS : public exq::test::FrotaFixture {
protected:
    void SetUp() override
    {
        FrotaFixture::SetUp();
        // A skip in the base only leaves the base's own SetUp, so it has to be checked here before
        // the screen is built. After a skip tela stays null, and resetting it in TearDown does
        // nothing.
        if (IsSkipped())
            return;
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        // Set before the screen is built, because the screen takes its start date, 01/03/2024,
        // from it. A fixed date keeps the results the same on whatever day the tests run.
        Local->dtServidor = QDateTime(QDate(2024, 3, 1), QTime(11, 0));
        tela = std::make_unique<TfrmImpVeiculosOS>();
        tela->show();
        // Only the end is moved; the start stays as the screen opened it.
        tela->EdtDtFim->setTexto(QStringLiteral("03/03/2024"));
    }
    void TearDown() override
    {
        // The screen goes first, so it never outlives what the base fixture takes down.
        tela.reset();
        FrotaFixture::TearDown();
    }

    // Rows keep the order of the statement, so comparing the lists also checks the sorting. No
    // rows gives an empty list.
    QStringList rodar(const exq::reports::ComandoSql& c, const std::function<QString(exq::db::Query&)>& linha)
    {
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            saida << linha(q);
        return saida;
    }
    // "vehicle cdOS start" per row of the list.
    QStringList relatorio()
    {
        // The widgets are read again on each call, so a test can change one filter and simply call
        // the helper again.
        tela->ColetaFiltros();
        return rodar(tela->MontaRelatorio(), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2 %3")
                .arg(q.text(QStringLiteral("Veiculo")))
                .arg(q.integer(QStringLiteral("cdOS")))
                .arg(q.dateTime(QStringLiteral("dtHrInicioVeiculo")).toString(QStringLiteral("dd/MM HH:mm")));
        });
    }
    // "vehicle count" per row: a vehicle with three starts in the period gives "FIAT - ABC1234 3".
    QStringList resumo()
    {
        tela->ColetaFiltros();
        return rodar(tela->MontaResumo(), [](exq::db::Query& q) {
            return q.text(QStringLiteral("Veiculo")) + u' ' + QString::number(q.integer(QStringLiteral("Qtd")));
        });
    }
    // "vehicle plate-city home-branch" per row, as in "VW - NOV0001 SOBRAL PORTO".
    QStringList naoUsados()
    {
        tela->ColetaFiltros();
        return rodar(tela->MontaVeiculosNaoUsados(), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2 %3")
                .arg(q.text(QStringLiteral("Veiculo")), q.text(QStringLiteral("nmCidade")),
                     q.text(QStringLiteral("nmFilial")));
        });
    }
    // Chooses an entry as a user would. Qt sends activated only for a user's choice, not for
    // setCurrentIndex, so it is emitted by hand. A text that is not in the list records a fatal
    // failure but leaves this helper only; the test itself goes on.
    static void escolhe(QComboBox* combo, const QString& texto)
    {
        const int i = combo->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    // The box is ticked before the fields are filled, as the start hour is disabled while it is
    // off. With the box already ticked, a second call only replaces the hours.
    void horas(const QString& inicio, const QString& fim)
    {
        tela->chkFiltraHora->setChecked(true);
        tela->EdtHrInicio->setTexto(inicio);
        tela->EdtHrFim->setTexto(fim);
    }
    // The plate is typed key by key so that it passes through the field's own input handling,
    // which setText would partly bypass. A disabled widget ignores keys, hence the box first; the
    // clear keeps a second plate from being added to the first.
    void placa(const QString& texto)
    {
        tela->chkPlaca->setChecked(true);
        tela->edtPlaca->clear();
        QTest::keyClicks(tela->edtPlaca, texto);
    }

    // Built anew for each test, and null when the base fixture skipped.
    std::unique_ptr<TfrmImpVeiculosOS> tela;
};

TEST_P(ImpVeiculosOS, ShowsTodayWithTheSwitchesOff)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Veículos Utilizados em Serviço"));
    EXPECT_EQ(tela->EdtDtIni->Texto(), QStringLiteral("01/03/2024"));
    EXPECT_FALSE(tela->EdtHrInicio->isEnabled());
    EXPECT_FALSE(tela->edtPlaca->isEnabled());
    EXPECT_EQ(tela->cbbRegional->itemText(0), QStringLiteral("-- TODAS AS REGIONAIS --"));
    EXPECT_EQ(tela->cbbFilialPrest->itemText(0), QStringLiteral("-- TODAS AS FILIAIS --"));
    EXPECT_EQ(tela->cbbFilialReceb->itemText(0), QStringLiteral("-- TODAS AS FILIAIS --"));
    // A regional narrows both branch lists.
    escolhe(tela->cbbRegional, QStringLiteral("SUL"));
    for (QComboBox* c :
         {static_cast<QComboBox*>(tela->cbbFilialPrest), static_cast<QComboBox*>(tela->cbbFilialReceb)}) {
        // The "all" entry and SUL's single branch. The check is fatal because the next line reads
        // entry 1.
        ASSERT_EQ(c->count(), 2);
        EXPECT_EQ(c->itemText(1), QStringLiteral("SUL 1"));
    }
    // Unticked, the hours and the plate are cleared.
    horas(QStringLiteral("08:00"), QStringLiteral("18:00"));
    // Typed in small letters to show that the field itself turns them into capitals.
    placa(QStringLiteral("abc1234"));
    EXPECT_EQ(tela->edtPlaca->text(), QStringLiteral("ABC1234")) << "kept in capitals";
    tela->chkFiltraHora->setChecked(false);
    tela->chkPlaca->setChecked(false);
    EXPECT_TRUE(tela->EdtHrInicio->Vazio());
    EXPECT_TRUE(tela->edtPlaca->text().isEmpty());
}

// The same starts are read through three windows, each with its list and its summary. The list
// goes by vehicle and order; within order 1002 the start of 3 March stands before that of 2 March,
// so it is not sorted by start.
TEST_P(ImpVeiculosOS, ThePeriodReadsTheVehicleStartByDaysOrByHours)
{
    // Whole days: a start late on the last day is in. The vehicle without a plate city is
    // counted but not listed.
    EXPECT_EQ(relatorio(), (QStringList{QStringLiteral("FIAT - ABC1234 1001 01/03 08:00"),
                                        QStringLiteral("FIAT - ABC1234 1002 03/03 23:00"),
                                        QStringLiteral("FIAT - ABC1234 1002 02/03 15:00"),
                                        QStringLiteral("VW - BRA2E19 1001 01/03 10:00"),
                                        QStringLiteral("VW - BRA2E19 1001 03/03 18:00")}));
    // Six services are counted against five listed: the extra one is SEM1C00, the vehicle without
    // a plate city.
    EXPECT_EQ(resumo(), (QStringList{QStringLiteral("FIAT - ABC1234 3"), QStringLiteral("FIAT - SEM1C00 1"),
                                     QStringLiteral("VW - BRA2E19 2")}));
    // 08:00 on the first day in, 18:00 on the last out.
    horas(QStringLiteral("08:00"), QStringLiteral("18:00"));
    // The lower limit is inclusive and the upper one exclusive. FIAT loses 03/03 23:00, which is
    // past the end, and VW loses 03/03 18:00, which equals it.
    EXPECT_EQ(relatorio(), (QStringList{QStringLiteral("FIAT - ABC1234 1001 01/03 08:00"),
                                        QStringLiteral("FIAT - ABC1234 1002 02/03 15:00"),
                                        QStringLiteral("VW - BRA2E19 1001 01/03 10:00")}));
    EXPECT_EQ(resumo(), (QStringList{QStringLiteral("FIAT - ABC1234 2"), QStringLiteral("FIAT - SEM1C00 1"),
                                     QStringLiteral("VW - BRA2E19 1")}));
    horas(QStringLiteral("08:01"), QStringLiteral("18:01"));
    // One minute later at both ends swaps the edge cases: 01/03 08:00 now comes before the start,
    // leaving FIAT with 1, and 03/03 18:00 now comes before 18:01, giving VW 2 again.
    EXPECT_EQ(resumo(), (QStringList{QStringLiteral("FIAT - ABC1234 1"), QStringLiteral("FIAT - SEM1C00 1"),
                                     QStringLiteral("VW - BRA2E19 2")}));
}

TEST_P(ImpVeiculosOS, PlatesOfBothFormsAndThePlaceFilters)
{
    // This plate has a letter among its digits and the next one has three letters and four digits;
    // the same field must accept both.
    placa(QStringLiteral("BRA2E19"));
    EXPECT_EQ(relatorio(), (QStringList{QStringLiteral("VW - BRA2E19 1001 01/03 10:00"),
                                        QStringLiteral("VW - BRA2E19 1001 03/03 18:00")}));
    placa(QStringLiteral("ABC1234"));
    EXPECT_EQ(resumo(), QStringList{QStringLiteral("FIAT - ABC1234 3")});
    // The plate has to go before the place filters are tried, or ABC1234 would go on narrowing the
    // rows.
    tela->chkPlaca->setChecked(false);

    // The regional and branches of the service's provider, the order's receiving branch.
    escolhe(tela->cbbRegional, QStringLiteral("SUL"));
    // SUL's only service used SEM1C00, so the list is empty while the summary below still counts
    // it.
    EXPECT_EQ(relatorio(), QStringList());
    EXPECT_EQ(resumo(), QStringList{QStringLiteral("FIAT - SEM1C00 1")});
    // The regional is released first: while SUL is chosen the branch lists hold SUL 1 alone, and
    // PORTO could not be found.
    escolhe(tela->cbbRegional, QStringLiteral("-- TODAS AS REGIONAIS --"));
    escolhe(tela->cbbFilialPrest, QStringLiteral("PORTO"));
    EXPECT_EQ(resumo(), QStringList{QStringLiteral("VW - BRA2E19 2")});
    // The provider is released so that the receiving branch is tested alone.
    escolhe(tela->cbbFilialPrest, QStringLiteral("-- TODAS AS FILIAIS --"));
    escolhe(tela->cbbFilialReceb, QStringLiteral("CENTRO"));
    EXPECT_EQ(resumo(), (QStringList{QStringLiteral("FIAT - ABC1234 2"), QStringLiteral("FIAT - SEM1C00 1")}));
}

// In the fixture's period ABC1234 and BRA2E19 were used, which leaves NOV0001. The later steps
// change which services count as use and which home branches are looked at.
TEST_P(ImpVeiculosOS, VehiclesNotUsedByTheirHomeBranch)
{
    // Active vehicles of the own fleet with make, plate city and home branch.
    EXPECT_EQ(naoUsados(), QStringList{QStringLiteral("VW - NOV0001 SOBRAL PORTO")});
    // A provider alone: used by PORTO's services is BRA2E19; home at PORTO are BRA2E19 and NOV0001.
    escolhe(tela->cbbFilialPrest, QStringLiteral("PORTO"));
    EXPECT_EQ(naoUsados(), QStringList{QStringLiteral("VW - NOV0001 SOBRAL PORTO")});
    // Both: the services CENTRO provided for orders received at PORTO used ABC1234 alone; the
    // vehicles at home in either branch are listed.
    escolhe(tela->cbbFilialPrest, QStringLiteral("CENTRO"));
    escolhe(tela->cbbFilialReceb, QStringLiteral("PORTO"));
    // BRA2E19 counts as unused here because its services were provided by PORTO, not CENTRO.
    // ABC1234 is at home in CENTRO but was used, so it drops out.
    EXPECT_EQ(naoUsados(),
              (QStringList{QStringLiteral("VW - BRA2E19 SOBRAL PORTO"), QStringLiteral("VW - NOV0001 SOBRAL PORTO")}));
    // The plate, and a period without services.
    placa(QStringLiteral("BRA2E19"));
    EXPECT_EQ(naoUsados(), QStringList{QStringLiteral("VW - BRA2E19 SOBRAL PORTO")});
    tela->chkPlaca->setChecked(false);
    escolhe(tela->cbbFilialPrest, QStringLiteral("-- TODAS AS FILIAIS --"));
    escolhe(tela->cbbFilialReceb, QStringLiteral("-- TODAS AS FILIAIS --"));
    // No service starts on 5 or 6 March, so every vehicle that qualifies comes back, ABC1234
    // included. SEM1C00 stays out for want of a plate city.
    tela->EdtDtIni->setTexto(QStringLiteral("05/03/2024"));
    tela->EdtDtFim->setTexto(QStringLiteral("06/03/2024"));
    EXPECT_EQ(naoUsados(),
              (QStringList{QStringLiteral("FIAT - ABC1234 FORTALEZA CENTRO"),
                           QStringLiteral("VW - BRA2E19 SOBRAL PORTO"), QStringLiteral("VW - NOV0001 SOBRAL PORTO")}));
}

TEST_P(ImpVeiculosOS, BadHoursAndPlateStopTheRun)
{
    // ajusta spoils one input of a valid screen; foco names the field that must hold the focus
    // after the refusal.
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        const char* mensagem;
        std::function<QWidget*()> foco;
    };
    // Each case spoils one thing only, so the message can come from no other check. 25:00 is
    // filled in but is no time of day, and half a plate is refused with the same words as none.
    const Caso casos[] = {
        {"empty start date", [&] { tela->EdtDtIni->setTexto(QString()); }, "A data inicial é inválida!",
         [&] { return tela->EdtDtIni; }},
        {"blank start hour", [&] { horas(QString(), QStringLiteral("18:00")); }, "A Hora Inicial é inválida!",
         [&] { return tela->EdtHrInicio; }},
        {"impossible end hour", [&] { horas(QStringLiteral("08:00"), QStringLiteral("25:00")); },
         "A Hora Final é inválida!", [&] { return tela->EdtHrFim; }},
        {"no plate", [&] { tela->chkPlaca->setChecked(true); }, "Informe a Placa do Veículo!",
         [&] { return tela->edtPlaca; }},
        {"part of a plate", [&] { placa(QStringLiteral("ABC12")); }, "Informe a Placa do Veículo!",
         [&] { return tela->edtPlaca; }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        exq::test::resetDialogs();
        caso.ajusta();
        // In place before the click, so that a preview opened in spite of the bad input would be
        // counted.
        FechaPrevias previas;
        tela->btnImprimirClick();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(caso.mensagem)});
        // The screen's own focusWidget is asked, which does not depend on the window being the
        // active one.
        EXPECT_EQ(tela->focusWidget(), caso.foco());
        EXPECT_EQ(previas.abertas, 0);
        // Back to a valid screen for the next case. Unticking the boxes also clears the hours and
        // the plate, so only the start date is written back.
        tela->EdtDtIni->setTexto(QStringLiteral("01/03/2024"));
        tela->chkFiltraHora->setChecked(false);
        tela->chkPlaca->setChecked(false);
    }
}

TEST_P(ImpVeiculosOS, EachModePrintsItsOwnPage)
{
    Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    // This one filter gives both pages rows: ABC1234 served an order received at PORTO, and
    // NOV0001 served none.
    escolhe(tela->cbbFilialReceb, QStringLiteral("PORTO"));
    QTemporaryDir pasta;
    // Prints in one mode, then exports the report the screen still holds after the preview and
    // returns the text of the PDF. The checks are EXPECT because the fatal ones need a function
    // that returns nothing.
    const auto roda = [&](bool naoUsados) {
        tela->chkVeiculosNaoUsados->setChecked(naoUsados);
        FechaPrevias previas;
        tela->btnImprimirClick();
        EXPECT_EQ(dialogs().messages(), QStringList());
        EXPECT_EQ(previas.abertas, 1);
        const QString pdf = pasta.filePath(naoUsados ? QStringLiteral("nao.pdf") : QStringLiteral("usados.pdf"));
        EXPECT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
        return exq::test::report::pdfText(pdf);
    };
    const QString usados = roda(false);
    for (const char* esperado : {"Veículos Utilizados em Serviço", "Período: de 01/03/2024 a 03/03/2024",
                                 "Regional: -- TODAS AS REGIONAIS --", "Filial Recebedora: PORTO", "FIAT - ABC1234",
                                 "JOÃO D'ÁVILA", "FULANO AVULSO", "Resumo por Veículo", "OPERADORA D'ALVA"})
        EXPECT_TRUE(usados.contains(QString::fromUtf8(esperado))) << esperado << "\n" << usados.toStdString();
    // Each page is also checked for the absence of the other's mark, so swapped templates would
    // fail.
    EXPECT_FALSE(usados.contains(QStringLiteral("não Utilizados")));
    const QString nao = roda(true);
    for (const char* esperado : {"Veículos não Utilizados em Serviço", "VW - NOV0001", "SOBRAL"})
        EXPECT_TRUE(nao.contains(QString::fromUtf8(esperado))) << esperado << "\n" << nao.toStdString();
    EXPECT_FALSE(nao.contains(QStringLiteral("Resumo por Veículo")));
}

// TEST_P bodies run only once their suite is instantiated with parameters, here the database
// engines.
EXQ_INSTANTIATE_DB_TEST(ImpVeiculosOS);

} // namespace
