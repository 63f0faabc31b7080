// The component catalogue on both engines: services and items with their type and group lists
// ("Itens" then "Serviços" drops the type), a component chosen narrowing both lists, only active
// components by default, the sub-components under each component with "Sem Grupo Denifido" and a
// link repeated alike listed once, the two sheets read back and both templates to PDF.
#include "core/Local.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/workbook/DesktopOpener.h"
#include "reports_orders/screens/ufrmImpSubComponente.h"
#include "tests/core_frames/LeituraSemFim.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_orders/ComponentesFixture.h"
#include "tests/reports_orders/TelaDeRelatorio.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/workbook/XlsxReader.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

using exq::test::dialogs;
using exq::test::escolhe;
using exq::test::FechaPrevias;
using Tela = TfrmImpSubComponente;

namespace {

// Checks the component catalogue's window at three points: the rows its SQL returns, the workbook
// its Excel button writes and the PDFs of its templates. componentes() and subComponentes() build
// the SQL from the controls as they stand and turn each row into a line of text to compare with
// the fixture's catalogue. For the workbooks a test replaces the desktop opener with a function
// that takes note of the call, and one test then reads the files back cell by cell.
class ImpSubComponente : public exq::test::ComponentesFixture {
protected:
    // A database another connection reaches on both engines: the sheets' rows are read off the
    // window's thread, as a deployment's are.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }

    void SetUp() override
    {
        ComponentesFixture::SetUp();
        // The base fixture may have skipped the test, and then no window is built.
        if (IsSkipped())
            return;
        tela = std::make_unique<Tela>();
        tela->show();
    }
    void TearDown() override
    {
        tela.reset();
        // The opener a test installs holds that test's locals by reference, and they are gone by
        // now; left in place, a later call would reach dead variables.
        exq::workbook::setDesktopOpener({});
        ComponentesFixture::TearDown();
    }
    // Values are listed as stored, in hundredths: the 500000 of FUNERAL COMPLETO is 5000 in the
    // sheet, and the 200000 of PACOTE VELÓRIO is printed as 2.000,00.
    QStringList componentes()
    {
        QStringList saida;
        const exq::reports::ComandoSql c = tela->MontaRelatorioComponente();
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            saida << QStringLiteral("%1 %2")
                         .arg(q.text(QStringLiteral("nmComponente")))
                         .arg(q.integer(QStringLiteral("vlComponente")));
        return saida;
    }
    // The query returns one flat list, each component followed by its sub-components, so the order
    // of the rows is part of what is compared.
    QStringList subComponentes()
    {
        QStringList saida;
        const exq::reports::ComandoSql c = tela->MontaRelatorioSubComponente();
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next()) {
            // Tipo tells the two kinds of row apart: "Serviço" is a component and gets a colon,
            // the others are indented beneath it with quantity and group.
            if (q.text(QStringLiteral("Tipo")) == QStringLiteral("Serviço"))
                saida << q.text(QStringLiteral("nmComponente")) + u':';
            else
                saida << QStringLiteral("  %1 %2 %3")
                             .arg(q.text(QStringLiteral("nmComponente")), q.text(QStringLiteral("qtSubComponente")),
                                  q.text(QStringLiteral("nmGrupo")));
        }
        return saida;
    }
    std::unique_ptr<Tela> tela;
};

// Three lines for FUNERAL COMPLETO, then four for PACOTE VELÓRIO; a test below cuts the list at 3,
// so the split matters. The services SALA COMUM and SALA VIP get no head of their own. "Denifido"
// is spelt as the query returns it.
const QStringList kTodosOsSubComponentes = {
    QStringLiteral("FUNERAL COMPLETO:"),           QStringLiteral("  URNA LUXO 1 URNA"),
    QStringLiteral("  VELA 4 Sem Grupo Denifido"), QStringLiteral("PACOTE VELÓRIO:"),
    QStringLiteral("  SALA COMUM 1 SALA"),         QStringLiteral("  URNA SIMPLES 1 Sem Grupo Denifido"),
    QStringLiteral("  VELA 2 Sem Grupo Denifido"),
};

TEST_P(ImpSubComponente, ServicesAndItemsWithTheirTypesAndGroups)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Relatório de Componentes/ Sub-Componentes"));
    // While services are listed the type filter is out of use: disabled, with a single entry that
    // says so.
    EXPECT_FALSE(tela->cbbTipo->isEnabled());
    EXPECT_EQ(tela->cbbTipo->count(), 1);
    EXPECT_EQ(tela->cbbTipo->currentText(), QStringLiteral("--SEM FILTRO"));
    EXPECT_EQ(componentes(),
              (QStringList{QStringLiteral("FUNERAL COMPLETO 500000"), QStringLiteral("PACOTE VELÓRIO 200000"),
                           QStringLiteral("SALA COMUM 80000"), QStringLiteral("SALA VIP 80000")}));
    // The service groups.
    escolhe(tela->cbbGrupo, QStringLiteral("SALAS"));
    EXPECT_EQ(componentes(), (QStringList{QStringLiteral("SALA COMUM 80000"), QStringLiteral("SALA VIP 80000")}));
    // The two rooms and the entry for all components: the group narrows this combo along with the
    // list.
    EXPECT_EQ(tela->cbbComponente->count(), 3);

    // The items, by their stock type and group.
    tela->rgTipo->setItemIndex(Tela::kItens);
    EXPECT_TRUE(tela->cbbTipo->isEnabled());
    EXPECT_EQ(tela->cbbTipo->itemText(0), QStringLiteral("--TODOS OS TIPOS"));
    EXPECT_EQ(componentes().size(), 5);
    escolhe(tela->cbbTipo, QStringLiteral("CAIXÕES"));
    EXPECT_EQ(componentes(), (QStringList{QStringLiteral("URNA LUXO 300000"), QStringLiteral("URNA SIMPLES 100000")}));
    // The filters add up: five items, two of them CAIXÕES, one of those in MADEIRA.
    escolhe(tela->cbbGrupo, QStringLiteral("MADEIRA"));
    EXPECT_EQ(componentes(), QStringList{QStringLiteral("URNA LUXO 300000")});
    EXPECT_EQ(tela->cbbComponente->count(), 2);

    // Back to the services: no type condition is left behind.
    tela->rgTipo->setItemIndex(Tela::kServicos);
    EXPECT_EQ(tela->cbbTipo->currentText(), QStringLiteral("--SEM FILTRO"));
    EXPECT_EQ(componentes().size(), 4);
    EXPECT_EQ(subComponentes(), kTodosOsSubComponentes);
}

TEST_P(ImpSubComponente, AComponentChosenAndTheActiveOnes)
{
    escolhe(tela->cbbComponente, QStringLiteral("PACOTE VELÓRIO"));
    EXPECT_EQ(componentes(), QStringList{QStringLiteral("PACOTE VELÓRIO 200000")});
    // Leaves out the three lines of FUNERAL COMPLETO and keeps the four of the chosen component.
    EXPECT_EQ(subComponentes(), kTodosOsSubComponentes.mid(3));

    // A retired component is listed only when asked; it goes from the combo too.
    db().exec(QStringLiteral("UPDATE funComponente SET flDesativado = 1 WHERE idComponente = :c"),
              {{":c", chave("SALA VIP")}});
    // With PACOTE VELÓRIO still chosen just one component would be listed, so the choice goes back
    // to all before counting.
    escolhe(tela->cbbComponente, QStringLiteral("--TODOS OS COMPONENTES"));
    // The box starts out keeping retired components away. The first click lets them in, 4 with
    // SALA VIP, and the second shuts them out again, 3.
    tela->chkAtivo->click();
    EXPECT_EQ(componentes().size(), 4);
    EXPECT_GE(tela->cbbComponente->findText(QStringLiteral("SALA VIP")), 0);
    tela->chkAtivo->click();
    EXPECT_EQ(componentes().size(), 3);
    // findText() gives -1 when there is no such entry. The click has to refill the combo, not just
    // the list.
    EXPECT_LT(tela->cbbComponente->findText(QStringLiteral("SALA VIP")), 0);
}

TEST_P(ImpSubComponente, TheTwoSheets)
{
    // Three different parts, so that a swap of red and blue would show. The sheet holds the colour
    // with its opacity in front, as FF123456.
    Local->CorSistema = QColor(0x12, 0x34, 0x56);
    QStringList abertos;
    // Notes the path and reports success in place of the desktop, so no program is started.
    exq::workbook::setDesktopOpener([&abertos](const QUrl& caminho) {
        abertos << caminho.toLocalFile();
        return true;
    });
    tela->btnExcel->click();
    EXPECT_EQ(dialogs().messages(), QStringList());
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_TRUE(Local->LCarregando.isNull());
    // This local hides the fixture's componentes() for the rest of the test.
    exq::test::XlsxReader componentes(abertos[0]);
    ASSERT_TRUE(componentes.failure().isEmpty()) << componentes.failure().toStdString();
    EXPECT_TRUE(componentes.part(QStringLiteral("xl/workbook.xml")).contains("name=\"Componentes\""));
    EXPECT_FALSE(componentes.has(QStringLiteral("A1")));
    EXPECT_EQ(componentes.cell(QStringLiteral("A5")).value, QStringLiteral("Componente"));
    EXPECT_EQ(componentes.cell(QStringLiteral("B5")).value, QStringLiteral("Valor"));
    EXPECT_EQ(componentes.cell(QStringLiteral("A5")).fill, QStringLiteral("FF123456"));
    // Rows begin right under the head on row 5, so the four services fill 6 to 9.
    EXPECT_EQ(componentes.cell(QStringLiteral("A6")).value, QStringLiteral("FUNERAL COMPLETO"));
    EXPECT_EQ(componentes.cell(QStringLiteral("B6")).value, QStringLiteral("5000"));
    EXPECT_TRUE(componentes.cell(QStringLiteral("B6")).numberFormat.contains(QStringLiteral("R$")));
    EXPECT_EQ(componentes.cell(QStringLiteral("A9")).value, QStringLiteral("SALA VIP"));
    EXPECT_EQ(componentes.paperSize(), QStringLiteral("9"));

    // Emptied so that the count of 1 below belongs to the second run.
    abertos.clear();
    tela->rgRelatorio->setItemIndex(Tela::kSubComponentes);
    tela->btnExcel->click();
    ASSERT_EQ(abertos.size(), 1);
    exq::test::XlsxReader subs(abertos[0]);
    ASSERT_TRUE(subs.failure().isEmpty()) << subs.failure().toStdString();
    EXPECT_TRUE(subs.part(QStringLiteral("xl/workbook.xml")).contains("name=\"SubComponentes\""));
    for (const char* vazia : {"A1", "A5", "A10"})
        EXPECT_TRUE(subs.cell(QString::fromLatin1(vazia)).value.isEmpty()) << vazia;
    // The group head on row 6, its sub-head on 7, the sub-components from 8, an empty row between
    // groups.
    EXPECT_EQ(subs.cell(QStringLiteral("A6")).value, QStringLiteral("FUNERAL COMPLETO"));
    EXPECT_EQ(subs.cell(QStringLiteral("A6")).fontSize, 12);
    EXPECT_TRUE(subs.cell(QStringLiteral("A6")).bold);
    EXPECT_EQ(subs.cell(QStringLiteral("A6")).fill, QStringLiteral("FF123456"));
    // The group's name is in A, but its colour has to reach the last column, C.
    EXPECT_EQ(subs.cell(QStringLiteral("C6")).fill, QStringLiteral("FF123456"));
    EXPECT_EQ(subs.cell(QStringLiteral("A7")).value, QStringLiteral("Sub-Componente"));
    EXPECT_EQ(subs.cell(QStringLiteral("B7")).value, QStringLiteral("Qtd"));
    EXPECT_EQ(subs.cell(QStringLiteral("C7")).value, QStringLiteral("Grupo"));
    EXPECT_EQ(subs.cell(QStringLiteral("A8")).value, QStringLiteral("URNA LUXO"));
    EXPECT_EQ(subs.cell(QStringLiteral("B8")).value, QStringLiteral("1"));
    EXPECT_EQ(subs.cell(QStringLiteral("C8")).value, QStringLiteral("URNA"));
    EXPECT_EQ(subs.cell(QStringLiteral("C9")).value, QStringLiteral("Sem Grupo Denifido"));
    // The first group's two sub-components are on 8 and 9 and row 10 is empty. The next group has
    // its head on 11, its sub-head on 12 and three sub-components on 13 to 15.
    EXPECT_EQ(subs.cell(QStringLiteral("A11")).value, QStringLiteral("PACOTE VELÓRIO"));
    EXPECT_EQ(subs.cell(QStringLiteral("A12")).value, QStringLiteral("Sub-Componente"));
    EXPECT_EQ(subs.cell(QStringLiteral("A15")).value, QStringLiteral("VELA"));
    // No empty row follows the last group.
    EXPECT_FALSE(subs.has(QStringLiteral("A16")));
}

// The sub-components' sheet reads its rows off the window's thread: a reading that runs long
// shows the progress line, whose "Cancelar" interrupts it and ends the run with no file and
// nothing said; the next run writes the sheet.
TEST_P(ImpSubComponente, CancelarWhileTheSubComponentsAreReadLeavesNoFile)
{
    int abertos = 0;
    exq::workbook::setDesktopOpener([&abertos](const QUrl&) {
        ++abertos;
        return true;
    });
    tela->rgRelatorio->setItemIndex(Tela::kSubComponentes);
    // The folder may already hold files, so its listing is compared before and after. Hidden files
    // are included, so that a leftover of that kind shows too.
    const QStringList antes = QDir(Local->PastaTemporaria).entryList(QDir::Files | QDir::Hidden);
    {
        // Both helpers live in this block alone: the table has to read normally again for the
        // second run.
        const exq::test::TabelaSemFim semFim(db(), QStringLiteral("funSubComponente"));
        exq::test::CancelaLeitura usuario;
        tela->btnExcel->click();
        // Shows that the run really was interrupted; otherwise the missing file could have another
        // cause.
        EXPECT_EQ(usuario.canceladas, 1);
    }
    EXPECT_EQ(abertos, 0);
    EXPECT_EQ(dialogs().messages(), QStringList()) << "a cancelled run says nothing";
    EXPECT_TRUE(Local->LCarregando.isNull());
    EXPECT_EQ(QDir(Local->PastaTemporaria).entryList(QDir::Files | QDir::Hidden), antes);

    // The same window runs again, and the count going from 0 to 1 shows that the cancelled run did
    // not block it.
    tela->btnExcel->click();
    EXPECT_EQ(abertos, 1);
    EXPECT_EQ(dialogs().messages(), QStringList());
}

TEST_P(ImpSubComponente, BothTemplatesToPdf)
{
    const struct {
        int relatorio;
        QStringList esperado;
    } casos[] = {
        {Tela::kComponentes,
         {QStringLiteral("Relação de Componentes"), QStringLiteral("Componente: PACOTE VELÓRIO"),
          QStringLiteral("2.000,00")}},
        {Tela::kSubComponentes,
         {QStringLiteral("Componente: PACOTE VELÓRIO"), QStringLiteral("SALA COMUM"),
          // "fi" comes back as its ligature.
          QStringLiteral("Sem Grupo Deni"), QStringLiteral("URNA SIMPLES")}},
    };
    // Chosen once, before the loop: the choice has to survive the change of report, and FUNERAL
    // COMPLETO must be missing from both PDFs.
    escolhe(tela->cbbComponente, QStringLiteral("PACOTE VELÓRIO"));
    for (const auto& caso : casos) {
        tela->rgRelatorio->setItemIndex(caso.relatorio);
        // Made anew for each report, so that its count covers that run alone.
        FechaPrevias previas;
        tela->btnVisualizar->click();
        EXPECT_EQ(dialogs().messages(), QStringList());
        ASSERT_EQ(previas.abertas, 1);
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("catalogo.pdf"));
        ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
        const QString texto = exq::test::report::pdfText(pdf);
        for (const QString& esperado : caso.esperado)
            EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("FUNERAL COMPLETO"))) << texto.toStdString();
    }
}

EXQ_INSTANTIATE_DB_TEST(ImpSubComponente);

} // namespace
