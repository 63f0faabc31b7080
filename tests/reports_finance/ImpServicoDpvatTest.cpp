// The DPVAT leads on both engines over a small world of orders: the filters by a table, the
// order of the rows, the columns, the date check, the run to PDF and the sheet read back from
// its file.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/workbook/DesktopOpener.h"
#include "reports_finance/screens/ufrmImpServicoDpvat.h"
#include "tests/core_frames/LeituraSemFim.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/workbook/XlsxReader.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

using exq::test::dialogs;

namespace {

// Orders received at CENTRO: 101 on 02/02/2024 (run over, private, JOÃO D'ÁVILA with a phone,
// contract C-9, an observation, 2 x 150,00 less 10,00), 102 on 01/03/2024 (road accident, a plan
// member's, a requester with an SMS number alone, no contract, no line), 103 on 15/03/2024 (run
// over, a donation, a requester without phones, an observation, one line of 100,00), 104 on
// 10/01/2025 (run over, private, JOÃO); at NORTE: 105 on 05/03/2024 (a heart attack, not
// covered) and 106 on 06/03/2024 (road accident, private, JOÃO, one line of 50,00).
class ImpServicoDpvat : public exq::test::SessionTest {
protected:
    // A database another connection reaches on both engines: the sheet's rows are read off the
    // window's thread, as a deployment's are.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }

    // The order matters: the rows and the server date must be in place before the screen is built,
    // because it takes its lists and its opening period from them.
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip raised in the base SetUp ends that function alone, so this one has to leave by
        // itself. The screen then stays null, which TearDown's reset accepts.
        if (IsSkipped())
            return;
        const int centro = id(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES ('CENTRO') RETURNING idFilial"));
        norte = id(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES ('NORTE') RETURNING idFilial"));
        // The flag is what puts a cause in the report: 1 for the two covered causes, 0 for
        // INFARTO, whose order 105 must stay out of the results.
        atropelamento = causa("ATROPELAMENTO", 1);
        const int acidente = causa("ACIDENTE DE TRÂNSITO", 1);
        const int infarto = causa("INFARTO", 0);
        // The table is emptied first so that the types have exactly the keys 1, 5 and 7 the orders
        // below refer to.
        db().exec(QStringLiteral("DELETE FROM funTipoOS"));
        db().exec(QStringLiteral("INSERT INTO funTipoOS (idTipoOS, nmTipoOS, flAssociado) VALUES (1, 'PLANO', 1), "
                                 "(5, 'Particular', 0), (7, 'Doação', 0)"));
        const int contrato =
            id(QStringLiteral("INSERT INTO cntContrato (cdContrato) VALUES ('C-9') RETURNING idContrato"));
        // Three requesters cover the phone cases: ordinary phones alone, an SMS number alone, and
        // neither.
        const int joao = pessoa("JOÃO D'ÁVILA", "(11) 5555-1234", nullptr);
        const int sms = pessoa("MARIA SMS", nullptr, "11999998888");
        const int semFone = pessoa("SEM FONE", nullptr, nullptr);
        const int o101 = ordem(101, QDate(2024, 2, 2), centro, atropelamento, 5, joao, contrato, "LIGAR DEPOIS");
        // Amounts are whole cents: 2 x 15000 less 1000 gives the 29000 that the column test
        // expects.
        linha(o101, 2, 15000, 1000);
        ordem(102, QDate(2024, 3, 1), centro, acidente, 1, sms, 0, nullptr);
        const int o103 = ordem(103, QDate(2024, 3, 15), centro, atropelamento, 7, semFone, 0, "X");
        linha(o103, 1, 10000, 0);
        ordem(104, QDate(2025, 1, 10), centro, atropelamento, 5, joao, 0, nullptr);
        // Dated inside March 2024 and at a branch that does have a result, so nothing but its
        // uncovered cause can keep 105 out.
        ordem(105, QDate(2024, 3, 5), norte, infarto, 5, joao, 0, nullptr);
        const int o106 = ordem(106, QDate(2024, 3, 6), norte, acidente, 5, joao, 0, nullptr);
        linha(o106, 1, 5000, 0);

        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        // The screen opens on the month of this date: 10/03/2024 gives 01/03/2024 to 31/03/2024.
        // It must be set before the screen is constructed.
        Local->dtServidor = QDateTime(QDate(2024, 3, 10), QTime(9, 0));
        tela = std::make_unique<TfrmImpServicoDpvat>();
        tela->show();
    }
    void TearDown() override
    {
        // The screen goes first, while the session and the database it was built on still stand.
        tela.reset();
        // The openers set by the tests capture local variables by reference, and those are gone
        // once the test body ends. Replacing the opener here keeps such a reference from outliving
        // its test.
        exq::workbook::setDesktopOpener({});
        SessionTest::TearDown();
    }

    // Runs an INSERT ... RETURNING and gives back the new key, which is the single value such a
    // statement yields.
    int id(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }
    // The dpvat argument goes straight into flDPVAT: 1 makes the cause covered, 0 leaves it out of
    // the report and of the screen's list.
    int causa(const char* nome, int dpvat)
    {
        return id(QStringLiteral("INSERT INTO FunCausaMorte (dsCausaMorte, flDPVAT) VALUES (:n, :f) RETURNING "
                                 "idCausaMorte"),
                  {{":n", QString::fromUtf8(nome)}, {":f", dpvat}});
    }
    // A null pointer is bound as SQL NULL, not as an empty text, so a person without a phone is
    // stored as having no value at all.
    int pessoa(const char* nome, const char* telefones, const char* sms)
    {
        return id(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, cdTelefones, cdFoneSMS) VALUES (:n, :t, :s) "
                                 "RETURNING idPessoa"),
                  {{":n", QString::fromUtf8(nome)},
                   {":t", telefones ? QVariant(QString::fromUtf8(telefones)) : QVariant()},
                   {":s", sms ? QVariant(QString::fromUtf8(sms)) : QVariant()}});
    }
    // Inserts an order and returns its key for linha(). A contract of 0 and a null observation
    // become NULL. Both branch columns take the same key, so the expected rows hold whichever of
    // the two the query filters on. The time is fixed at 10:00, while the report's dtOS column is
    // expected to show the day alone.
    int ordem(int cdOS, const QDate& dia, int filial, int causaMorte, int tipo, int solicitante, int contrato,
              const char* observacao)
    {
        // Gives the order a deceased person named after its number, such as "FALECIDO 101", so
        // that a row can be found by name in the PDF text. The buffer behind qPrintable lives
        // until the call returns, which is long enough for pessoa() to read it.
        const int falecido = pessoa(qPrintable(QStringLiteral("FALECIDO %1").arg(cdOS)), nullptr, nullptr);
        return id(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idStatusOS, idFilialDestino, idFilialCadastro, "
                                 "idCausaMorte, idTipoOS, idPessoaFalecida, idPessoaSolicitante, idContrato, "
                                 "dsObsDPVAT) VALUES (:cd, :dt, 1, :f, :f, :c, :t, :fal, :sol, :ct, :obs) "
                                 "RETURNING idOS"),
                  {{":cd", cdOS},
                   {":dt", QDateTime(dia, QTime(10, 0))},
                   {":f", filial},
                   {":c", causaMorte},
                   {":t", tipo},
                   {":fal", falecido},
                   {":sol", solicitante},
                   {":ct", contrato ? QVariant(contrato) : QVariant()},
                   {":obs", observacao ? QVariant(QString::fromUtf8(observacao)) : QVariant()}});
    }
    // Values are in cents, and the discount belongs to the line as a whole, not to the unit: 2 x
    // 15000 less 1000 is 29000, where a discount per unit would give 28000.
    void linha(int idOS, int quantidade, qint64 valor, qint64 desconto)
    {
        // The first line inserted creates the one component that later lines share. Zero means not
        // created yet, and since googletest builds a new fixture object for each test, the key
        // never carries over from another test's database.
        if (!componente)
            componente = id(QStringLiteral("INSERT INTO funComponente (flPlano) VALUES (0) RETURNING idComponente"));
        db().exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                 "vlDesconto) VALUES (:o, :c, :q, :v, :d)"),
                  {{":o", idOS}, {":c", componente}, {":q", quantidade}, {":v", valor}, {":d", desconto}});
    }

    // Spans 2024 and 2025, so that all six orders fall inside the period and the other filters
    // alone decide which rows come back.
    void periodoLongo()
    {
        tela->EdtDtIni->setTexto(QStringLiteral("01/01/2024"));
        tela->EdtDtFim->setTexto(QStringLiteral("31/12/2025"));
    }
    // Runs the statement the screen builds from its present choices, without pressing a button.
    // The order numbers are kept in the order the rows arrive, so a comparison checks the sorting
    // as well as the filtering.
    QList<int> ordens()
    {
        const exq::reports::ComandoSql c = tela->MontaConsulta();
        QList<int> cds;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            cds << int(q.integer(QStringLiteral("cdOS")));
        return cds;
    }

    // Kept as members because the filter test selects by key, and the keys are known only after
    // the inserts.
    int norte = 0;
    int atropelamento = 0;
    // Zero until linha() is first called.
    int componente = 0;
    // Null when the test was skipped before SetUp reached the screen.
    std::unique_ptr<TfrmImpServicoDpvat> tela;
};

// Checks the untouched screen: the period from the server date, the lists, and choices that filter
// nothing yet.
TEST_P(ImpServicoDpvat, OpensOnTheMonthWithTheDpvatCausesOnly)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Serviço DPVAT"));
    EXPECT_EQ(tela->EdtDtIni->Texto(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(tela->EdtDtFim->Texto(), QStringLiteral("31/03/2024"));
    // The list is compared whole, so INFARTO turning up among the causes would fail the test, as
    // would a change in the alphabetical order.
    QStringList causas;
    for (int i = 0; i < tela->cbbCausaMorte->count(); ++i)
        causas << tela->cbbCausaMorte->itemText(i);
    EXPECT_EQ(causas, (QStringList{QStringLiteral("-- TODAS AS CAUSAS DPVAT --"),
                                   QStringLiteral("ACIDENTE DE TRÂNSITO"), QStringLiteral("ATROPELAMENTO")}));
    EXPECT_EQ(tela->cbbFilial->itemText(0), QStringLiteral("-- TODAS AS FILIAIS --"));
    EXPECT_EQ(tela->rgDescricao->ItemIndex(), 0);
    EXPECT_EQ(tela->rgTipoOS->ItemIndex(), 0);
    EXPECT_FALSE(tela->chkFiltroTelefone->isChecked());
    // The month's orders of covered causes, by branch and date.
    EXPECT_EQ(ordens(), (QList<int>{102, 103, 106}));
}

// Applies one filter at a time over the long period and compares the order numbers, sequence
// included.
TEST_P(ImpServicoDpvat, FiltersByATable)
{
    struct Caso {
        const char* nome;
        std::function<void(TfrmImpServicoDpvat&)> escolhe;
        QList<int> esperadas;
    };
    // The lambdas capture these copies by value, so they need no access to the fixture.
    const int causa = atropelamento;
    const int filial = norte;
    // The unfiltered case gives five of the six orders, 105 being uncovered. The other cases
    // narrow those five: for instance, the phone filter drops just 103, whose requester has
    // neither kind of number.
    const Caso casos[] = {
        {"todas", [](TfrmImpServicoDpvat&) {}, {101, 102, 103, 104, 106}},
        {"causa", [causa](TfrmImpServicoDpvat& t) { t.cbbCausaMorte->setChave(causa); }, {101, 103, 104}},
        {"filial", [filial](TfrmImpServicoDpvat& t) { t.cbbFilial->setChave(filial); }, {106}},
        {"com observação", [](TfrmImpServicoDpvat& t) { t.rgDescricao->setItemIndex(1); }, {101, 103}},
        {"sem observação", [](TfrmImpServicoDpvat& t) { t.rgDescricao->setItemIndex(2); }, {102, 104, 106}},
        {"associado", [](TfrmImpServicoDpvat& t) { t.rgTipoOS->setItemIndex(1); }, {102}},
        {"particular", [](TfrmImpServicoDpvat& t) { t.rgTipoOS->setItemIndex(2); }, {101, 104, 106}},
        {"doação", [](TfrmImpServicoDpvat& t) { t.rgTipoOS->setItemIndex(3); }, {103}},
        // An SMS number alone is a phone.
        {"telefone", [](TfrmImpServicoDpvat& t) { t.chkFiltroTelefone->setChecked(true); }, {101, 102, 104, 106}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A null key returns the list to its "all" entry. Without this the cases would pile up:
        // the branch case expects 106, a road accident, which would vanish if the run-over cause
        // of the case before were still chosen.
        tela->cbbCausaMorte->setChave(QVariant());
        tela->cbbFilial->setChave(QVariant());
        tela->rgDescricao->setItemIndex(0);
        tela->rgTipoOS->setItemIndex(0);
        tela->chkFiltroTelefone->setChecked(false);
        periodoLongo();
        caso.escolhe(*tela);
        // 106 closes the lists it appears in, even after 104 of 2025, because CENTRO sorts before
        // NORTE.
        EXPECT_EQ(ordens(), caso.esperadas);
    }
}

// A deployment that numbers its private and donation types otherwise: the two choices take
// its types.
TEST_P(ImpServicoDpvat, TheTypeChoicesFollowTheDeploymentsKeys)
{
    // The new types go in before the orders are moved to them, so that no order ever points to a
    // type that does not exist.
    db().exec(QStringLiteral("INSERT INTO funTipoOS (idTipoOS, nmTipoOS, flAssociado) VALUES (15, 'Particular', 0),"
                             " (17, 'Doação', 0)"));
    // Moves 5 to 15 and 7 to 17. The plan member's order keeps type 1, since its choice is not
    // under test here.
    db().exec(QStringLiteral("UPDATE funOS SET idTipoOS = idTipoOS + 10 WHERE idTipoOS IN (5, 7)"));
    // The screen already exists at this point, so the settings have to be read after its
    // construction for the expected rows to come out.
    Local->Implantacao->setValue(QStringLiteral("OrdemServico/TipoOSParticular"), 15);
    Local->Implantacao->setValue(QStringLiteral("OrdemServico/TipoOSDoacao"), 17);
    periodoLongo();
    tela->rgTipoOS->setItemIndex(2);
    EXPECT_EQ(ordens(), (QList<int>{101, 104, 106}));
    tela->rgTipoOS->setItemIndex(3);
    EXPECT_EQ(ordens(), QList<int>{103});
}

// Reads the rows by column name, which ties the query's aliases to this test: renaming one in the
// statement breaks it here.
TEST_P(ImpServicoDpvat, ColumnsOfTheRows)
{
    periodoLongo();
    const exq::reports::ComandoSql c = tela->MontaConsulta();
    // Keyed by order number, so the checks below do not depend on the order of the rows.
    QMap<int, QStringList> linhas;
    exq::db::Query q(db(), c.sql, c.params);
    // A null vlOS gets a marker of its own, because reading it as an integer would make an order
    // without lines look like one worth 0.
    while (q.next())
        linhas[int(q.integer(QStringLiteral("cdOS")))] =
            QStringList{q.text(QStringLiteral("nmFilial")),
                        q.text(QStringLiteral("dtOS")),
                        q.text(QStringLiteral("nmTipo")),
                        q.text(QStringLiteral("cdContrato")),
                        q.text(QStringLiteral("nmPessoa")),
                        q.text(QStringLiteral("Solicitante")),
                        q.text(QStringLiteral("Contatos")),
                        q.text(QStringLiteral("dsCausaMorte")),
                        q.text(QStringLiteral("dsObsDPVAT")),
                        q.isNull(QStringLiteral("vlOS")) ? QStringLiteral("<vazio>")
                                                         : QString::number(q.integer(QStringLiteral("vlOS")))};
    // The type seeded as "Particular" comes back in capitals. The contacts keep the " | "
    // separator even when the SMS half is empty. The value is still in cents, 29000.
    EXPECT_EQ(linhas.value(101),
              (QStringList{"CENTRO", "02/02/2024", "PARTICULAR", "C-9", "FALECIDO 101", "JOÃO D'ÁVILA",
                           "(11) 5555-1234 | ", "ATROPELAMENTO", "LIGAR DEPOIS", "29000"}));
    // The type is seeded as PLANO but the column says ASSOCIADO, so it is not simply the type's
    // name. With no component line the value is null, not zero.
    EXPECT_EQ(linhas.value(102), (QStringList{"CENTRO", "01/03/2024", "ASSOCIADO", "", "FALECIDO 102", "MARIA SMS",
                                              " | 11999998888", "ACIDENTE DE TRÂNSITO", "", "<vazio>"}));
    EXPECT_EQ(linhas.value(103).at(2), QStringLiteral("DOAÇÃO"));
    EXPECT_EQ(linhas.value(103).at(9), QStringLiteral("10000"));
}

// Both buttons must stop at the first bad date with one message, put the focus on the field at
// fault and start no report.
TEST_P(ImpServicoDpvat, BothButtonsCheckTheDates)
{
    for (QPushButton* botao : {tela->btnVisualizar, tela->btnExcel}) {
        // Dialogs accumulate in the recorder, so it is emptied before each click for entry 0 to be
        // that click's message.
        dialogs().shown.clear();
        // The mask with nothing typed in it: separators and blanks, no digits.
        tela->EdtDtIni->setTexto(QStringLiteral("  /  /    "));
        tela->EdtDtFim->setTexto(QStringLiteral("31/03/2024"));
        botao->click();
        // An ASSERT, because the next lines index the first dialog and must not run on an empty
        // list.
        ASSERT_EQ(dialogs().shown.size(), 1);
        EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("Data inicial inválida."));
        EXPECT_EQ(dialogs().shown[0].icon, exq::DialogService::Icon::Information);
        EXPECT_EQ(tela->focusWidget(), tela->EdtDtIni);
        dialogs().shown.clear();
        tela->EdtDtIni->setTexto(QStringLiteral("01/03/2024"));
        // Well formed but not a day of the calendar, so a check of the digits' pattern alone would
        // let it through.
        tela->EdtDtFim->setTexto(QStringLiteral("31/02/2024"));
        botao->click();
        ASSERT_EQ(dialogs().shown.size(), 1);
        EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("Data final inválida."));
        EXPECT_EQ(tela->focusWidget(), tela->EdtDtFim);
    }
    // None of the four clicks got as far as creating a report.
    EXPECT_EQ(tela->relatorio(), nullptr);
}

// Goes through the preview button, then exports the report the screen still holds and reads the
// text back from the PDF.
TEST_P(ImpServicoDpvat, ARunToPdf)
{
    periodoLongo();
    // Must be in place before the click, so that it counts the preview the click opens.
    exq::test::FechaPrevias previas;
    tela->btnVisualizar->click();
    EXPECT_EQ(dialogs().messages(), QStringList());
    ASSERT_EQ(previas.abertas, 1);
    // The report outlives its preview, which is what allows the same one to be exported below.
    ASSERT_NE(tela->relatorio(), nullptr);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("dpvat.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    // Runs of white space, line breaks included, collapse to one space, so a phrase broken by the
    // page layout is still found.
    const QString texto = exq::test::report::pdfText(pdf).simplified();
    // 290,00 is the value of order 101. The total of 440,00 adds 290,00, 100,00 and 50,00 from
    // orders 101, 103 and 106; 102 and 104 have no lines.
    for (const QString& esperado :
         {QStringLiteral("Serviços DPVAT"), QStringLiteral("Período: de 01/01/2024 a 31/12/2025"),
          QStringLiteral("Filial: -- TODAS AS FILIAIS --"), QStringLiteral("Causa Morte: -- TODAS AS CAUSAS DPVAT --"),
          QStringLiteral("Tipo OS: TODAS"), QStringLiteral("JOÃO D'ÁVILA"), QStringLiteral("290,00"),
          QStringLiteral("440,00")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    // Rows by date within the branch.
    const qsizetype a = texto.indexOf(QStringLiteral("FALECIDO 101"));
    const qsizetype b = texto.indexOf(QStringLiteral("FALECIDO 102"));
    const qsizetype c = texto.indexOf(QStringLiteral("FALECIDO 103"));
    const qsizetype d = texto.indexOf(QStringLiteral("FALECIDO 104"));
    // indexOf gives -1 for a missing text. With the first position checked to be at least 0 and
    // each next one larger, this single condition also proves that all four names are there.
    EXPECT_TRUE(a >= 0 && a < b && b < c && c < d) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("FALECIDO 105")));
}

// Checks the exported file cell by cell, first with five orders and then with none.
TEST_P(ImpServicoDpvat, TheSheetWithItsTotals)
{
    // A colour with three different components, so that a swapped channel would show. It is
    // expected back as the header's fill, FF123456, with the opaque alpha in front.
    Local->CorSistema = QColor(0x12, 0x34, 0x56);
    QStringList abertos;
    // Records the path instead of launching a program, and returns true to report the opening as
    // successful.
    exq::workbook::setDesktopOpener([&abertos](const QUrl& caminho) {
        abertos << caminho.toLocalFile();
        return true;
    });
    periodoLongo();
    tela->btnExcel->click();
    EXPECT_EQ(dialogs().messages(), QStringList());
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_TRUE(Local->LCarregando.isNull());
    // Neither the group nor other users may read the file, as the sheet carries names and phones.
    EXPECT_EQ(QFileInfo(abertos[0]).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    exq::test::XlsxReader folha(abertos[0]);
    // Stops here if the file could not be read, since the cell checks would then say nothing about
    // the sheet.
    ASSERT_TRUE(folha.failure().isEmpty()) << folha.failure().toStdString();
    EXPECT_TRUE(folha.part(QStringLiteral("xl/workbook.xml")).contains("name=\"Dpvat\""));
    EXPECT_EQ(folha.cell(QStringLiteral("A1")).value, QStringLiteral("Serviços DPVAT"));
    EXPECT_EQ(folha.cell(QStringLiteral("A1")).fontSize, 14);
    EXPECT_EQ(folha.cell(QStringLiteral("A4")).value, QStringLiteral("Tipo OS: TODAS"));
    EXPECT_EQ(folha.cell(QStringLiteral("A5")).value, QStringLiteral("Período: de 01/01/2024 a 31/12/2025"));
    // The header is in row 7, so five orders fill rows 8 to 12 and the footer lands in row 13.
    EXPECT_EQ(folha.cell(QStringLiteral("B7")).value, QStringLiteral("Filial"));
    EXPECT_EQ(folha.cell(QStringLiteral("J7")).value, QStringLiteral("Valor OS"));
    EXPECT_EQ(folha.cell(QStringLiteral("B7")).fill, QStringLiteral("FF123456"));
    EXPECT_EQ(folha.cell(QStringLiteral("C8")).value, QStringLiteral("101"));
    // "@" is the spreadsheet's text format: the date is held as text, not as a serial number to be
    // reformatted.
    EXPECT_EQ(folha.cell(QStringLiteral("D8")).numberFormat, QStringLiteral("@"));
    // The cents become currency units in the sheet: 29000 is written as 290.
    EXPECT_EQ(folha.cell(QStringLiteral("J8")).value, QStringLiteral("290"));
    // Order 102 has no value, and its cell may be absent or empty, but must not hold a 0.
    EXPECT_FALSE(folha.has(QStringLiteral("J9")) && !folha.cell(QStringLiteral("J9")).value.isEmpty());
    EXPECT_EQ(folha.cell(QStringLiteral("B13")).value, QStringLiteral("TOTAIS GERAIS"));
    // COUNT takes numeric cells alone, so the header text in C7 adds nothing, and the order
    // numbers must be written as numbers to be counted.
    EXPECT_EQ(folha.cell(QStringLiteral("I13")).formula, QStringLiteral("COUNT(C7:C12)"));
    EXPECT_EQ(folha.cell(QStringLiteral("I13")).value, QStringLiteral("5"));
    EXPECT_EQ(folha.cell(QStringLiteral("J13")).formula, QStringLiteral("SUM(J7:J12)"));
    // 290 + 100 + 50, from rows 8, 10 and 12.
    EXPECT_EQ(folha.cell(QStringLiteral("J13")).value, QStringLiteral("440"));

    // No row: the footer right under the header, totals of nothing.
    abertos.clear();
    tela->EdtDtIni->setTexto(QStringLiteral("01/01/2020"));
    tela->EdtDtFim->setTexto(QStringLiteral("31/01/2020"));
    tela->btnExcel->click();
    // A period without orders still produces a file and opens it.
    ASSERT_EQ(abertos.size(), 1);
    exq::test::XlsxReader vazia(abertos[0]);
    EXPECT_EQ(vazia.cell(QStringLiteral("B8")).value, QStringLiteral("TOTAIS GERAIS"));
    // Starting the range at the header row keeps it valid with no data: it shrinks to C7:C7, whose
    // text counts as 0, instead of running backwards.
    EXPECT_EQ(vazia.cell(QStringLiteral("I8")).formula, QStringLiteral("COUNT(C7:C7)"));
    EXPECT_EQ(vazia.cell(QStringLiteral("I8")).value, QStringLiteral("0"));
    EXPECT_EQ(vazia.cell(QStringLiteral("J8")).value, QStringLiteral("0"));
}

// The period stays on the opening month, which has rows, so it is the folder that makes the run
// fail.
TEST_P(ImpServicoDpvat, AFolderThatTakesNoFileOpensNothing)
{
    int abertos = 0;
    exq::workbook::setDesktopOpener([&abertos](const QUrl&) {
        ++abertos;
        return true;
    });
    // Points to a subfolder that is never created, so the sheet cannot be written there.
    Local->PastaTemporaria = QDir(Local->PastaTemporaria).filePath(QStringLiteral("nao-existe/"));
    tela->btnExcel->click();
    EXPECT_EQ(abertos, 0);
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown[0].icon, exq::DialogService::Icon::Error);
    // LCarregando must be null again after a failed run too, just as after a good one.
    EXPECT_TRUE(Local->LCarregando.isNull());
}

// A failing query must end in one dialog, with nothing opened and nothing left on disk.
TEST_P(ImpServicoDpvat, AStatementTheDatabaseRefusesLeavesNoSheet)
{
    int abertos = 0;
    exq::workbook::setDesktopOpener([&abertos](const QUrl&) {
        ++abertos;
        return true;
    });
    // Hidden files are listed too, so that a partly written file with a dotted name would also be
    // noticed.
    const QStringList antes = QDir(Local->PastaTemporaria).entryList(QDir::Files | QDir::Hidden);
    // The screen's lists are already filled by now, so the table is missed by the sheet's own
    // query and not by the opening of the screen.
    ASSERT_TRUE(exq::test::ErroSemATabela(db(), QStringLiteral("FunCausaMorte"), [this] { tela->btnExcel->click(); }));
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(abertos, 0);
    EXPECT_TRUE(Local->LCarregando.isNull());
    EXPECT_EQ(QDir(Local->PastaTemporaria).entryList(QDir::Files | QDir::Hidden), antes);
}

// The sheet's rows are read off the window's thread: a reading that runs long shows the progress
// line, whose "Cancelar" interrupts it and ends the run with no file and nothing said; the next
// run writes the sheet.
TEST_P(ImpServicoDpvat, CancelarWhileTheSheetsRowsAreReadLeavesNoFile)
{
    int abertos = 0;
    exq::workbook::setDesktopOpener([&abertos](const QUrl&) {
        ++abertos;
        return true;
    });
    periodoLongo();
    // Taken before the run, to show afterwards that the cancelled one left nothing behind.
    const QStringList antes = QDir(Local->PastaTemporaria).entryList(QDir::Files | QDir::Hidden);
    {
        // The block limits how long the table stays endless: it must be back to normal before the
        // second run, which would otherwise not finish either.
        const exq::test::TabelaSemFim semFim(db(), QStringLiteral("FunCausaMorte"));
        // Has to exist before the click, because click() returns only when the run is over and the
        // cancelling must happen during it.
        exq::test::CancelaLeitura usuario;
        tela->btnExcel->click();
        EXPECT_EQ(usuario.canceladas, 1);
        EXPECT_EQ(usuario.texto, QStringLiteral("Lendo os dados do relatório..."));
    }
    EXPECT_EQ(abertos, 0);
    // This is what sets a cancelled run apart from a refused statement, which does show a dialog.
    EXPECT_EQ(dialogs().messages(), QStringList()) << "a cancelled run says nothing";
    EXPECT_TRUE(Local->LCarregando.isNull());
    EXPECT_EQ(QDir(Local->PastaTemporaria).entryList(QDir::Files | QDir::Hidden), antes);

    // A second run on the same screen and connection shows that the interruption left both usable.
    tela->btnExcel->click();
    EXPECT_EQ(abertos, 1);
    EXPECT_EQ(dialogs().messages(), QStringList());
}

// TEST_P only defines the bodies; they run for the parameters supplied by an instantiation, so
// this line is needed for the tests above to run at all.
EXQ_INSTANTIATE_DB_TEST(ImpServicoDpvat);

} // namespace
