// The office's watch on orders, on both engines over the world of tests/reports_orders/
// VinculosOSFixture.h: the private orders with their value for accounting, the orders by region,
// branch and status, the orders launched below their value (a table of cases over one order), and
// the history of the branches' contingency alerts; each run to the preview, read back from its
// PDF, and its spreadsheet export.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports_orders/screens/ufrmImpContabilOS.h"
#include "reports_orders/screens/ufrmImpHistoricoContingencia.h"
#include "reports_orders/screens/ufrmImpMonitoramentoLancamentoOS.h"
#include "reports_orders/screens/ufrmImpMonitoramentoOS.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_orders/TelaDeRelatorio.h"
#include "tests/reports_orders/VinculosOSFixture.h"
#include "tests/support/FaturasReabertas.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <functional>

using exq::test::contem;
using exq::test::dialogs;
using exq::test::escolhe;
using exq::test::FechaPrevias;
using exq::test::linhasDe;
using exq::test::textosDe;

namespace {

// Runs the screen to its preview; the report's PDF text, and whether its spreadsheet opens as one.
QString pdfVigiaOS(exq::reports::ReportScreen& tela, const std::function<void()>& visualizar, bool* planilha = nullptr)
{
    // This has to exist before visualizar runs, because its abertas count is what shows that the
    // run opened exactly one preview.
    FechaPrevias previas;
    visualizar();
    EXPECT_EQ(previas.abertas, 1);
    // EXPECT_EQ does not stop the function, so a run without a report must leave here before the
    // pointer is used below. The caller then gets an empty text and its planilha flag keeps the
    // false it started with, so the checks on both fail.
    if (!tela.relatorio())
        return {};
    // The directory and its files are removed when the function returns. The PDF is therefore
    // turned into text inside the return expression, while the file still exists.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("relatorio.pdf"));
    EXPECT_TRUE(tela.relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    // An xlsx file is a zip archive and so begins with the bytes "PK". The && order matters: the
    // file can be opened for reading only once exportTo has written it, and a failure at any of
    // the three steps leaves the flag false.
    if (planilha) {
        const QString xlsx = pasta.filePath(QStringLiteral("relatorio.xlsx"));
        QFile arquivo(xlsx);
        *planilha = tela.relatorio()->exportTo(exq::report::ExportFormat::Xlsx, xlsx) &&
                    arquivo.open(QIODevice::ReadOnly) && arquivo.read(2) == "PK";
    }
    // The comparison is on the whole list, so a further format or a different order of the two
    // would fail as well.
    EXPECT_EQ(tela.relatorio()->exportFormats(),
              (QList<exq::report::ExportFormat>{exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Xlsx}));
    EXPECT_EQ(tela.relatorio()->exportSettings().pdfAuthor, QStringLiteral("Exequorio"));
    return exq::test::report::pdfText(pdf);
}

// Common ground of the four screen fixtures below. It fixes the session values the screens run
// under and offers linha and fatura, which give an order a value and the invoices launched against
// it. No order has component lines until a derived fixture or a test adds them.
class VigiaOSTela : public exq::test::VinculosOSFixture {
protected:
    void SetUp() override
    {
        VinculosOSFixture::SetUp();
        // A skip raised in the base SetUp ends only that function, so every level has to ask again
        // before it touches the database.
        if (IsSkipped())
            return;
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        // The server clock is pinned so that dates left untouched on a screen do not depend on the
        // day of the run; the order monitor test expects to find 01/03/2024 in medtDtIni without
        // typing it.
        Local->dtServidor = QDateTime(QDate(2024, 3, 1), QTime(11, 0));
        // operadora is filled by the base SetUp, so this cannot move above that call.
        Local->idUsuario = operadora;
        // One component serves every line that linha inserts, since the tests vary quantity, value
        // and discount but not the component.
        componente =
            db().scalar(QStringLiteral("INSERT INTO funComponente (flPlano) VALUES (0) RETURNING idComponente"))
                .toInt();
        // Order 1003 becomes the one that a filter on EXECUTADA finds; the other orders stay
        // ABERTA.
        db().exec(QStringLiteral("UPDATE funOS SET idStatusOS = 2 WHERE cdOS = 1003"));
    }
    // Adds one component line to an order, with amounts in cents. The discount is for the whole
    // line, not per unit: 2 x 15000 less 1000 gives 29000. cdOS must be one of the codes in the os
    // map, because QMap's operator[] yields 0 for a missing key and the line would point to no
    // order.
    void linha(int cdOS, int qt, qint64 valor, qint64 desconto)
    {
        db().exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                 "vlDesconto) VALUES (:os, :c, :q, :v, :d)"),
                  {{":os", os[cdOS]}, {":c", componente}, {":q", qt}, {":v", valor}, {":d", desconto}});
    }
    // Launches an invoice against an order. The invoice goes in first because the link row needs
    // its generated id. A deleted invoice is only flagged: its row and its link both remain, so a
    // query that ignored flExcluida would still add its value.
    void fatura(int cdOS, qint64 valor, bool excluida)
    {
        const int id = db().scalar(QStringLiteral("INSERT INTO cntFatura (vlFatura, idTipoFatura, flExcluida) "
                                                  "VALUES (:v, 4, :e) RETURNING idFatura"),
                                   {{":v", valor}, {":e", excluida ? 1 : 0}})
                           .toInt();
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:f, :os)"),
                  {{":f", id}, {":os", os[cdOS]}});
    }
    int componente = 0;
};

// --- Accounting list ---

class ImpContabilOS : public VigiaOSTela {
protected:
    void SetUp() override
    {
        VigiaOSTela::SetUp();
        if (IsSkipped())
            return;
        linha(1002, 2, 15000, 1000); // two units: 290.00
        linha(1003, 1, 10000, 0);
        // 1001 is the contract's order and must not be listed. Its 999.00 matches no other amount
        // here, so the PDF check can tell if it slipped in. 1004 gets no line at all, which gives
        // the list an order without a value.
        linha(1001, 1, 99900, 0);
        // The screen is built once the session values and the rows are in place, so whatever it
        // loads on construction or on show already finds them.
        tela = std::make_unique<TfrmImpContabilOS>();
        tela->show();
        // The period needs both days: 1003 falls outside a period of 01/03 alone.
        tela->edtDe->setTexto(QStringLiteral("01/03/2024"));
        tela->edtAte->setTexto(QStringLiteral("02/03/2024"));
    }
    void TearDown() override
    {
        // The screen goes before the base teardown, so it does not outlive the world it was opened
        // over.
        tela.reset();
        VigiaOSTela::TearDown();
    }
    // "cdOS falecido valor" per order.
    QStringList ordensContabeis()
    {
        // The filters are collected again on each call, so the query follows the widgets as the
        // test has just left them.
        tela->ColetaFiltros();
        return linhasDe(db(), tela->MontaQRY(), [](exq::db::Query& q) {
            // A null value is written as "-" so that an order without lines cannot be mistaken for
            // one worth 0. The two texts go through a single arg call, which replaces both places
            // in one pass, so a name containing a percent sign and a digit would not be taken for
            // a placeholder.
            return QStringLiteral("%1 %2 %3")
                .arg(q.integer(QStringLiteral("cdOS")))
                .arg(q.text(QStringLiteral("nmFalecido")),
                     q.isNull(QStringLiteral("vlServicoOS"))
                         ? QStringLiteral("-")
                         : QString::number(q.value(QStringLiteral("vlServicoOS")).toLongLong()));
        });
    }
    std::unique_ptr<TfrmImpContabilOS> tela;
};

// Each filter is tried by itself and cleared before the next, so every expected list can be read
// against the full one of three orders.
TEST_P(ImpContabilOS, ListsThePrivateOrdersNewestFirstWithTheirValue)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Relatório Contábil das OS"));
    // Nothing ticked: every private order of the period; the contract's order never.
    EXPECT_EQ(ordensContabeis(),
              (QStringList{QStringLiteral("1003 ANA 10000"), QStringLiteral("1002 MARIA SEM RELIGIÃO 29000"),
                           QStringLiteral("1004 PEDRO -")}));
    // Clearing comes before the loop: if EXECUTADA were the last item, the opposite order would
    // untick it again. The loop finds the status by its text, so its position in the list does not
    // matter.
    tela->clbStatusOS->item(tela->clbStatusOS->count() - 1)->setCheckState(Qt::Unchecked);
    for (int i = 0; i < tela->clbStatusOS->count(); ++i)
        if (tela->clbStatusOS->item(i)->text() == QStringLiteral("EXECUTADA"))
            tela->clbStatusOS->item(i)->setCheckState(Qt::Checked);
    EXPECT_EQ(ordensContabeis(), QStringList{QStringLiteral("1003 ANA 10000")});
    // The status filter is lifted so that the type alone decides the next list. 1003 then drops
    // out: it counts among the private orders without being of the type PARTICULAR.
    tela->clbStatusOS->MarcaTodos(false);
    tela->clbTipoOS->item(0)->setCheckState(Qt::Checked); // PARTICULAR
    EXPECT_EQ(ordensContabeis(),
              (QStringList{QStringLiteral("1002 MARIA SEM RELIGIÃO 29000"), QStringLiteral("1004 PEDRO -")}));
    tela->clbTipoOS->MarcaTodos(false);
    // 1001 is received at SUL too, but as the contract's order it stays out even when its branch
    // is chosen.
    escolhe(tela->CmbFilialDestino, QStringLiteral("SUL"));
    EXPECT_EQ(ordensContabeis(), QStringList{QStringLiteral("1004 PEDRO -")});
}

// Shows the difference between filters that only shorten the list of branches and the branch
// itself, which is what narrows the report.
TEST_P(ImpContabilOS, ACoordinatorNarrowsOnlyTheProvidingBranches)
{
    // The item for no filter plus the four branches.
    EXPECT_EQ(tela->CmbFilialOrigem->count(), 5);
    // SUL belongs to the same administrative branch as CENTRO, but its own idCoordenador is null.
    // Only CENTRO being left shows that the list goes by the branch's own coordinator.
    escolhe(tela->CmbCoordenador, QStringLiteral("COORD. ANA"));
    EXPECT_EQ(textosDe(tela->CmbFilialOrigem),
              (QStringList{QStringLiteral("-- SEM FILTRO POR FILIAL PRESTADORA --"), QStringLiteral("CENTRO")}));
    EXPECT_EQ(ordensContabeis().size(), 3) << "the report is not narrowed";
    escolhe(tela->CmbFilialOrigem, QStringLiteral("CENTRO"));
    EXPECT_EQ(ordensContabeis(), QStringList()) << "CENTRO registered only the contract's order";
    // Regional and coordinator apply together: the branches of OESTE have no coordinator, so no
    // branch meets both and only the item for no filter remains.
    escolhe(tela->CmbRegional, QStringLiteral("OESTE"));
    EXPECT_EQ(textosDe(tela->CmbFilialOrigem), QStringList{QStringLiteral("-- SEM FILTRO POR FILIAL PRESTADORA --")});
}

TEST_P(ImpContabilOS, ARunShowsTheOrdersAndBadDatesAreRefused)
{
    bool planilha = false;
    const QString texto = pdfVigiaOS(
        *tela, [&] { tela->btnVisualizarClick(); }, &planilha);
    EXPECT_TRUE(planilha);
    // 390,00 is the total of the listed orders: 290.00 of 1002 plus 100.00 of 1003, with nothing
    // added by 1004, which has no value.
    contem(texto, {QStringLiteral("Relatório Contábil das OS"), QStringLiteral("MARIA SEM RELIGIÃO"),
                   QStringLiteral("290,00"), QStringLiteral("390,00")});
    EXPECT_FALSE(texto.contains(QStringLiteral("999,00")));
    // Each case spoils one date and keeps the other valid, so the message must name the right one.
    // 31/04/2024 is well formed but does not exist, April having 30 days, so checking the shape
    // alone would not refuse it.
    for (const auto& [inicio, fim, mensagem] :
         {std::tuple{"", "02/03/2024", "A data inicial digitada é inválida!"},
          std::tuple{"01/03/2024", "31/04/2024", "A data final digitada é inválida!"}}) {
        // The messages are compared as a complete list, so those of the previous case have to be
        // cleared first.
        exq::test::resetDialogs();
        tela->edtDe->setTexto(QString::fromLatin1(inicio));
        tela->edtAte->setTexto(QString::fromLatin1(fim));
        FechaPrevias previas;
        tela->btnVisualizarClick();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(mensagem)});
        // value(0) gives a default entry when no dialog was shown, so a missing message fails the
        // test instead of reading past the end of the list.
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
        EXPECT_EQ(previas.abertas, 0);
    }
}

// TEST_P only defines the tests; this line supplies the parameters they run with, so each suite in
// the file needs its own.
EXQ_INSTANTIATE_DB_TEST(ImpContabilOS);

// --- Order monitor ---

class ImpMonitoramentoOS : public VigiaOSTela {
protected:
    void SetUp() override
    {
        VigiaOSTela::SetUp();
        if (IsSkipped())
            return;
        tela = std::make_unique<TfrmImpMonitoramentoOS>();
        tela->show();
    }
    void TearDown() override
    {
        tela.reset();
        VigiaOSTela::TearDown();
    }
    // Gives one line per order, in the query's own order: code, providing branch, receiving branch
    // after the ">" and status.
    QStringList ordens()
    {
        tela->ColetaFiltros();
        return linhasDe(db(), tela->MontaQRY(), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2>%3 %4")
                .arg(q.integer(QStringLiteral("cdOS")))
                .arg(q.text(QStringLiteral("Prestadora")), q.text(QStringLiteral("Recebedora")),
                     q.text(QStringLiteral("nmStatusOS")));
        });
    }
    std::unique_ptr<TfrmImpMonitoramentoOS> tela;
};

// Walks through the filters in one go, each step starting from the choices left by the one before,
// so the order of the statements matters.
TEST_P(ImpMonitoramentoOS, ARegionNarrowsBothListsAndTheRowsByTheProvidingBranch)
{
    EXPECT_EQ(tela->medtDtIni->Texto(), QStringLiteral("01/03/2024"));
    // "-- TODAS --" plus the four branches.
    EXPECT_EQ(tela->CmbFilialPrestadora->count(), 5);
    EXPECT_EQ(textosDe(tela->cbbStatus).first(), QStringLiteral("-- TODOS --"));
    const QString o1001 = QStringLiteral("1001 CENTRO>SUL ABERTA");
    const QString o1002 = QStringLiteral("1002 NORTE>NORTE ABERTA");
    const QString o1004 = QStringLiteral("1004 SUL>SUL ABERTA");
    // The sort follows the order's date and not its code: 1004, of 15:00, stands between 1002 and
    // 1001. 1003 is missing because the period still ends on the first day.
    EXPECT_EQ(ordens(), (QStringList{o1002, o1004, o1001})) << "newest first";
    escolhe(tela->cbbRegiao, QStringLiteral("LESTE"));
    // The casts give the braced list a single element type, so both combos can share the loop.
    for (const QComboBox* lista :
         {static_cast<QComboBox*>(tela->CmbFilialPrestadora), static_cast<QComboBox*>(tela->CmbFilialRecebedora)})
        EXPECT_EQ(textosDe(lista),
                  (QStringList{QStringLiteral("-- TODAS --"), QStringLiteral("CENTRO"), QStringLiteral("SUL")}));
    // 1002 leaves because NORTE belongs to OESTE.
    EXPECT_EQ(ordens(), (QStringList{o1004, o1001}));
    // SUL as receiving branch fits both remaining orders, so it is CENTRO as providing branch that
    // singles out 1001.
    escolhe(tela->CmbFilialRecebedora, QStringLiteral("SUL"));
    escolhe(tela->CmbFilialPrestadora, QStringLiteral("CENTRO"));
    EXPECT_EQ(ordens(), QStringList{o1001});
    // Putting the region back must also drop the choices of CENTRO and SUL; with either still in
    // force, 1003, which is NORTE on both sides, could not be listed below.
    tela->cbbRegiao->setCurrentIndex(0);
    // The end date moves one day on to take in 1003, the only order with the status chosen next.
    tela->medtDtFim->setTexto(QStringLiteral("02/03/2024"));
    escolhe(tela->cbbStatus, QStringLiteral("EXECUTADA"));
    EXPECT_EQ(ordens(), QStringList{QStringLiteral("1003 NORTE>NORTE EXECUTADA")});

    bool planilha = false;
    const QString texto = pdfVigiaOS(
        *tela, [&] { tela->btnVisualizarClick(); }, &planilha);
    EXPECT_TRUE(planilha);
    contem(texto, {QStringLiteral("Monitoramento de OS"), QStringLiteral("Período: de 01/03/2024 a 02/03/2024"),
                   QStringLiteral("Região: -- TODAS --"), QStringLiteral("EXECUTADA"), QStringLiteral("1003")});
    EXPECT_EQ(tela->relatorio()->exportSettings().pdfCreator, QStringLiteral("Exequorio"));
}

EXQ_INSTANTIATE_DB_TEST(ImpMonitoramentoOS);

// --- Launch monitor ---

class ImpMonitoramentoLancamentoOS : public VigiaOSTela {
protected:
    void SetUp() override
    {
        VigiaOSTela::SetUp();
        if (IsSkipped())
            return;
        tela = std::make_unique<TfrmImpMonitoramentoLancamentoOS>();
        tela->show();
    }
    void TearDown() override
    {
        tela.reset();
        VigiaOSTela::TearDown();
    }
    // "cdOS total lançado diferença" per order.
    QStringList abaixo()
    {
        tela->ColetaFiltros();
        return linhasDe(db(), tela->MontaQRY(), [](exq::db::Query& q) {
            // The amounts are in cents. toLongLong turns a null into 0, so these rows, unlike
            // those of the accounting list, do not tell the two apart.
            return QStringLiteral("%1 %2 %3 %4")
                .arg(q.integer(QStringLiteral("cdOS")))
                .arg(q.value(QStringLiteral("vlTotal")).toLongLong())
                .arg(q.value(QStringLiteral("vlLancado")).toLongLong())
                .arg(q.value(QStringLiteral("vlDiferenca")).toLongLong());
        });
    }
    std::unique_ptr<TfrmImpMonitoramentoLancamentoOS> tela;
};

// Rewrites order 1002 for each case and compares the complete list. The other orders have no
// component lines in this test and so are not listed, which leaves 1002 as the only row that can
// appear.
TEST_P(ImpMonitoramentoLancamentoOS, ListsTheOrdersLaunchedBelowTheirNetValue)
{
    // Describes the whole state of the order for one round; an empty list or a zero means that the
    // order has none of it, except for tipo.
    struct Caso {
        const char* nome;
        QList<std::tuple<int, qint64, qint64>> linhas; // quantity, unit value, discount
        // The two act differently. The credit lowers the total shown, while the order's own
        // discount only lowers the amount that has to be launched.
        qint64 credito, desconto;
        QList<qint64> acordos;                  // discounts of agreements in status 1, oldest first
        QList<std::pair<qint64, bool>> faturas; // value, deleted
        int tipo;                               // 0: the order's own
        QStringList esperadas;
    };
    // This test does not touch the deployment's setting for the donation type, so it relies on 7
    // being the number left out.
    const int doacao = 7;
    // In the first two cases the total is 100000 - 10000 = 90000 and the order's discount brings
    // the amount to cover down to 85000. 85000 launched meets it; 84999 does not, and the
    // difference shown is 90000 - 84999 = 5001. In the third, joining two lines with three
    // instalments in one sum would give 300000 and 120000 instead of 100000 and 60000. With two
    // agreements, the latest leaves 100000 - 20000 = 80000, so 79000 falls short by 1000.
    const Caso casos[] = {
        {"850.00 launched covers 1000.00 less 100.00 credit and 50.00 discount",
         {{1, 100000, 0}},
         10000,
         5000,
         {},
         {{85000, false}},
         0,
         {}},
        {"849.99 falls short: the difference before the order's own discount",
         {{1, 100000, 0}},
         10000,
         5000,
         {},
         {{84999, false}},
         0,
         {QStringLiteral("1002 90000 84999 5001")}},
        {"two lines and three instalments are summed apart",
         {{2, 30000, 0}, {1, 40000, 0}},
         0,
         0,
         {},
         {{20000, false}, {20000, false}, {20000, false}},
         0,
         {QStringLiteral("1002 100000 60000 40000")}},
        {"a deleted instalment launches nothing",
         {{1, 50000, 0}},
         0,
         0,
         {},
         {{50000, true}},
         0,
         {QStringLiteral("1002 50000 0 50000")}},
        {"a donation is never listed", {{1, 50000, 0}}, 0, 0, {}, {{50000, true}}, doacao, {}},
        {"two agreements in status 1: the latest one's discount",
         {{1, 100000, 0}},
         0,
         0,
         {10000, 20000},
         {{79000, false}},
         0,
         {QStringLiteral("1002 80000 79000 1000")}},
        {"nothing on the order", {}, 0, 0, {}, {}, 0, {}},
    };
    // The condition lets the statement run whether or not the database already has a type 7.
    db().exec(QStringLiteral("INSERT INTO funTipoOS (idTipoOS, nmTipoOS) SELECT 7, 'DOAÇÃO' WHERE NOT EXISTS "
                             "(SELECT 1 FROM funTipoOS WHERE idTipoOS = 7)"));
    // Read before the loop because the donation case overwrites the type, and the cases after it
    // need the original back.
    const int tipoProprio = db().scalar(QStringLiteral("SELECT idTipoOS FROM funOS WHERE cdOS = 1002")).toInt();
    for (const Caso& caso : casos) {
        // The loop shares its assertions among the cases, so the case's name is attached to any
        // failure.
        SCOPED_TRACE(caso.nome);
        const int id = os[1002];
        // Lines, agreements and invoices left by the previous case would be added to those of the
        // next, so each round begins with an empty order.
        db().exec(QStringLiteral("DELETE FROM funComponenteOS WHERE idOS = :os"), {{":os", id}});
        db().exec(QStringLiteral("DELETE FROM funAcordoOS WHERE idOS = :os"), {{":os", id}});
        // The invoices are found through their links in funFaturaOS, so this has to come before
        // the links are deleted; afterwards the subselect would find nothing and the invoices
        // would stay behind.
        exq::test::RemoveFaturas(
            db(), QStringLiteral("F.idFatura IN (SELECT idFatura FROM funFaturaOS WHERE idOS = :os)"), {{":os", id}});
        db().exec(QStringLiteral("DELETE FROM funFaturaOS WHERE idOS = :os"), {{":os", id}});
        // Written in every round, even when all is zero, because the credit, discount or type of
        // the previous case would otherwise carry over.
        db().exec(
            QStringLiteral("UPDATE funOS SET vlCredito = :c, vlDesconto = :d, idTipoOS = :t WHERE idOS = :os"),
            {{":c", caso.credito}, {":d", caso.desconto}, {":t", caso.tipo ? caso.tipo : tipoProprio}, {":os", id}});
        for (const auto& [qt, valor, desconto] : caso.linhas)
            linha(1002, qt, valor, desconto);
        // Inserted in list order, so the last one is the latest agreement: 20000 in the case with
        // two.
        for (const qint64 desconto : caso.acordos)
            db().exec(QStringLiteral("INSERT INTO funAcordoOS (idOS, idStatusAcordo, vlDesconto) VALUES (:os, 1, :d)"),
                      {{":os", id}, {":d", desconto}});
        for (const auto& [valor, excluida] : caso.faturas)
            fatura(1002, valor, excluida);
        EXPECT_EQ(abaixo(), caso.esperadas);
    }
}

// A deployment that numbers donations 9: an order of type 7 launched short is listed, one of
// type 9 is not.
TEST_P(ImpMonitoramentoLancamentoOS, TheDonationTypeLeftOutIsTheDeployments)
{
    db().exec(QStringLiteral("INSERT INTO funTipoOS (idTipoOS, nmTipoOS) SELECT 7, 'SETE' WHERE NOT EXISTS "
                             "(SELECT 1 FROM funTipoOS WHERE idTipoOS = 7)"));
    db().exec(QStringLiteral("INSERT INTO funTipoOS (idTipoOS, nmTipoOS) SELECT 9, 'DOAÇÃO' WHERE NOT EXISTS "
                             "(SELECT 1 FROM funTipoOS WHERE idTipoOS = 9)"));
    // The screen was already built in SetUp, so the new number counts only if it is read when the
    // filters or the query are put together, not when the screen is created.
    Local->Implantacao->setValue(QStringLiteral("OrdemServico/TipoOSDoacao"), 9);
    const int id = os[1002];
    // A table name cannot be a bound parameter, so it is placed in the text, while the order's id
    // stays bound.
    for (const char* tabela : {"funComponenteOS", "funAcordoOS", "funFaturaOS"})
        db().exec(QStringLiteral("DELETE FROM %1 WHERE idOS = :os").arg(QLatin1String(tabela)), {{":os", id}});
    db().exec(QStringLiteral("UPDATE funOS SET vlCredito = 0, vlDesconto = 0, idTipoOS = 7 WHERE idOS = :os"),
              {{":os", id}});
    linha(1002, 1, 50000, 0);
    // One line of 50000 with nothing launched: total 50000, launched 0, difference 50000.
    EXPECT_TRUE(abaixo().contains(QStringLiteral("1002 50000 0 50000"))) << abaixo().join(u';').toStdString();
    db().exec(QStringLiteral("UPDATE funOS SET idTipoOS = 9 WHERE idOS = :os"), {{":os", id}});
    // Looks for the code alone, so a row for 1002 fails the test whatever its amounts.
    EXPECT_FALSE(abaixo().join(u';').contains(QStringLiteral("1002 "))) << abaixo().join(u';').toStdString();
}

TEST_P(ImpMonitoramentoLancamentoOS, TheFiltersReadTheReceivingBranchAndARunShowsTheDifference)
{
    linha(1001, 1, 40000, 0); // registered at CENTRO, received at SUL
    linha(1002, 1, 30000, 0); // NORTE
    EXPECT_EQ(abaixo(), (QStringList{QStringLiteral("1002 30000 0 30000"), QStringLiteral("1001 40000 0 40000")}));
    escolhe(tela->cbbRegiao, QStringLiteral("LESTE"));
    EXPECT_EQ(textosDe(tela->CmbFilialPrestadora),
              (QStringList{QStringLiteral("-- TODAS --"), QStringLiteral("CENTRO"), QStringLiteral("SUL")}));
    // 1002 goes because it is received at NORTE, in the region OESTE.
    EXPECT_EQ(abaixo(), QStringList{QStringLiteral("1001 40000 0 40000")});
    // ADM INTERIOR is over NORTE, in OESTE, while the region chosen is still LESTE. Both filters
    // hold at once, so nothing is left.
    escolhe(tela->cbbFilialAdm, QStringLiteral("ADM INTERIOR"));
    EXPECT_EQ(abaixo(), QStringList());
    tela->cbbRegiao->setCurrentIndex(0);
    EXPECT_EQ(tela->cbbFilialAdm->currentIndex(), 0) << "the region puts it back on its first item";
    // This keeps 1002, received at NORTE, and drops 1001, received at SUL.
    escolhe(tela->CmbFilialPrestadora, QStringLiteral("NORTE"));
    EXPECT_EQ(abaixo(), QStringList{QStringLiteral("1002 30000 0 30000")});

    bool planilha = false;
    const QString texto = pdfVigiaOS(
        *tela, [&] { tela->btnVisualizarClick(); }, &planilha);
    EXPECT_TRUE(planilha);
    contem(texto, {QStringLiteral("Monitoramento de Lançamento de OS"), QStringLiteral("Filial: NORTE"),
                   QStringLiteral("300,00"), QStringLiteral("Filial Recebedora: NORTE")});
    // The messages are compared as a complete list, so anything shown earlier in the test is
    // cleared first.
    exq::test::resetDialogs();
    // A date mask left unfilled, with its slashes but no digits.
    tela->medtDtFim->setTexto(QStringLiteral("  /  /    "));
    FechaPrevias previas;
    tela->btnVisualizarClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Data final inválida.")});
    EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
}

EXQ_INSTANTIATE_DB_TEST(ImpMonitoramentoLancamentoOS);

// --- Contingency history ---

class ImpHistoricoContingencia : public VigiaOSTela {
protected:
    void SetUp() override
    {
        VigiaOSTela::SetUp();
        if (IsSkipped())
            return;
        // The three alerts stand around the end of a day: two within 01/03, the later at 23:59,
        // and one at 00:00 of 02/03. That last minute and the next midnight show whether the end
        // date covers its whole day and no more. The quantities are the same in all three, so
        // branch, time and type tell them apart.
        for (const auto& [nome, quando, alerta] :
             {std::tuple{"CENTRO", "01/03/2024 08:00", "LARANJA"}, std::tuple{"NORTE", "01/03/2024 23:59", "VERMELHO"},
              std::tuple{"CENTRO", "02/03/2024 00:00", "VERMELHO"}})
            db().exec(QStringLiteral("INSERT INTO funHistoricoContingencia (idFilial, qtSuportada, qtAberta, qtAlerta, "
                                     "dtHistorico, dtOS, dsTipoAlerta) VALUES (:f, 10, 9, 8, :h, :h, :t)"),
                      {{":f", filial[QString::fromLatin1(nome)]},
                       {":h", QDateTime::fromString(QString::fromLatin1(quando), QStringLiteral("dd/MM/yyyy HH:mm"))},
                       {":t", QString::fromLatin1(alerta)}});
        tela = std::make_unique<TfrmImpHistoricoContingencia>();
        tela->show();
    }
    void TearDown() override
    {
        tela.reset();
        VigiaOSTela::TearDown();
    }
    QStringList alertas()
    {
        tela->ColetaFiltros();
        return linhasDe(db(), tela->MontaQRY(), [](exq::db::Query& q) {
            // Day and time are enough to identify a row, since all the alerts are of the same
            // month.
            return QStringLiteral("%1 %2 %3")
                .arg(q.text(QStringLiteral("nmFilial")),
                     q.dateTime(QStringLiteral("dtHistorico")).toString(QStringLiteral("dd HH:mm")),
                     q.text(QStringLiteral("dsTipoAlerta")));
        });
    }
    std::unique_ptr<TfrmImpHistoricoContingencia> tela;
};

// Begins with the sort and period as the screen opens, then changes sort, alert type, branch and
// end date in turn, each on top of the choices before it.
TEST_P(ImpHistoricoContingencia, TheAlertsOfThePeriodByBranchOrNewestFirst)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Hist. de Contingência"));
    EXPECT_TRUE(tela->rbOrdernarFilial->isChecked());
    const QString laranja = QStringLiteral("CENTRO 01 08:00 LARANJA");
    const QString vermelho = QStringLiteral("NORTE 01 23:59 VERMELHO");
    // 23:59 of the end day in, 00:00 of the next out.
    EXPECT_EQ(alertas(), (QStringList{laranja, vermelho}));
    // The two alerts come out differently under each sort: CENTRO leads by name, while NORTE, at
    // 23:59, leads by date.
    tela->rbOrdenarData->setChecked(true);
    EXPECT_EQ(alertas(), (QStringList{vermelho, laranja}));
    const std::pair<const char*, QStringList> casos[] = {
        {"LARANJA", {laranja}}, {"VERMELHO", {vermelho}}, {"-- TODOS --", {vermelho, laranja}}};
    for (const auto& [alerta, esperados] : casos) {
        escolhe(tela->CmbTipoAlerta, QString::fromLatin1(alerta));
        EXPECT_EQ(alertas(), esperados) << alerta;
    }
    escolhe(tela->CmbFilialPrestadora, QStringLiteral("CENTRO"));
    tela->medtDtFim->setTexto(QStringLiteral("02/03/2024"));
    // The longer period lets in the alert of midnight and the branch removes the one of NORTE. The
    // sort by date still holds, so 02/03 comes first.
    EXPECT_EQ(alertas(), (QStringList{QStringLiteral("CENTRO 02 00:00 VERMELHO"), laranja}));

    bool planilha = false;
    const QString texto = pdfVigiaOS(
        *tela, [&] { tela->btnVisualizarClick(); }, &planilha);
    EXPECT_TRUE(planilha);
    contem(texto, {QStringLiteral("Histórico de Contingência"), QStringLiteral("Período: de 01/03/2024 a 02/03/2024"),
                   QStringLiteral("Filial: CENTRO"), QStringLiteral("Alerta: -- TODOS --"), QStringLiteral("LARANJA"),
                   QStringLiteral("VERMELHO")});
}

EXQ_INSTANTIATE_DB_TEST(ImpHistoricoContingencia);

} // namespace
