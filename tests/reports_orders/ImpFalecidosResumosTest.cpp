// The deceased reports in detail and in summary on both engines, over the deceased list's small
// world grown with regionals, coordinators, companies, plans and order values: the rows and
// variables each screen hands the engine under tables of filters, the sums against the list,
// and each template to PDF.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports_orders/screens/ufrmImpFalecidosSintetico.h"
#include "reports_orders/screens/ufrmImpRelatorioFalecidosAnalitico.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_orders/FalecidosResumosFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <functional>

using exq::test::dialogs;
using exq::test::FechaPrevias;

namespace {

// Each row of a statement as its chosen columns joined by " | ".
QStringList linhasDe(exq::db::Connection& c, const exq::reports::ComandoSql& comando, const QStringList& colunas)
{
    QStringList saida;
    // Rows stay in the order the statement returns them, so comparing the result with a list also
    // checks the sorting. A null column turns into empty text, which is why order 1004, with
    // neither contract nor plan, reads "1004 | PARTICULAR |  |  | PEDRO D'ÁGUA".
    exq::db::Query q(c, comando.sql, comando.params);
    while (q.next()) {
        QStringList valores;
        for (const QString& coluna : colunas)
            valores << q.value(coluna).toString();
        saida << valores.join(QStringLiteral(" | "));
    }
    return saida;
}

// Empty text picks entry 0, the combo's "all" entry. Any other text must exist: findText gives -1
// when it does not, and the assertion then reports the missing text. A fatal assertion leaves this
// helper but not the calling test, which goes on with the combo unselected.
void escolhe(exq::QueryCombo* combo, const QString& texto)
{
    combo->setCurrentIndex(texto.isEmpty() ? 0 : combo->findText(texto));
    ASSERT_GE(combo->currentIndex(), 0) << texto.toStdString();
}

// Replaces the whole set of ticks instead of adding to it: an item whose text is not in the list
// is unticked. A text that matches no item is passed over in silence, so a misspelt name shows up
// later as an unfiltered result.
void marca(exq::CheckList* lista, const QStringList& textos)
{
    for (int i = 0; i < lista->count(); ++i)
        lista->item(i)->setCheckState(textos.contains(lista->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
}

// Exports the report left in the screen by its last run, so a run must come first; with no report
// the short circuit records a failure instead of dereferencing null. The check is non-fatal
// because a function that returns a value cannot use the ASSERT macros.
QString pdfDe(const exq::reports::ReportScreen& tela, const QTemporaryDir& pasta)
{
    // The file lives in the caller's temporary folder and disappears with it. The text is returned
    // by value, so it outlives the folder.
    const QString pdf = pasta.filePath(QStringLiteral("relatorio.pdf"));
    EXPECT_TRUE(tela.relatorio() && tela.relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    return exq::test::report::pdfText(pdf);
}

// Gives each test a fresh screen over the fixture's data, with the server clock held at 01/03/2024
// and the period running to 02/03/2024. The tests drive the widgets directly and then either run
// the built statements themselves or press the preview button and read the PDF.
class ImpFalecidosAnalitico : public exq::test::FalecidosResumosFixture {
protected:
    void SetUp() override
    {
        // A skip raised in the base SetUp returns from that function alone, so it has to be asked
        // for here. Otherwise the screen would be built without the data it loads its lists from.
        FalecidosResumosFixture::SetUp();
        if (IsSkipped())
            return;
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        // Set before the screen is built, because the screen opens with its start date on the
        // server's day; the first test expects 01/03/2024 there. Setting it later would leave the
        // period dependent on the day the tests run.
        Local->dtServidor = QDateTime(QDate(2024, 3, 1), QTime(11, 0));
        tela = std::make_unique<TfrmImpRelatorioFalecidosAnalitico>();
        tela->show();
        tela->medtDtFim->setTexto(QStringLiteral("02/03/2024"));
    }
    void TearDown() override
    {
        // The screen goes before the base fixture dismantles what the screen was built on.
        // TearDown also runs after a skipped SetUp; the pointer is then null and reset does
        // nothing.
        tela.reset();
        FalecidosResumosFixture::TearDown();
    }

    // Order codes as the report would list them. ColetaFiltros must come before MontaQRY, since it
    // carries the state of the widgets into the filters the statement is built from. Calling this
    // therefore also refreshes the filters for any count statement built afterwards.
    QStringList lista()
    {
        tela->ColetaFiltros();
        return linhasDe(db(), tela->MontaQRY(), {QStringLiteral("cdOS")});
    }
    // Unlike lista, this does not collect the filters. The caller must have called ColetaFiltros
    // or lista since the last change to a widget, before building the statement passed in.
    QStringList contagem(const exq::reports::ComandoSql& c, const QStringList& colunas)
    {
        return linhasDe(db(), c, colunas);
    }

    std::unique_ptr<TfrmImpRelatorioFalecidosAnalitico> tela;
};

// Follows the branch combo while the other combos change, one step building on the last. The
// choices add up: each refill honours the coordinator, company and regional that are selected at
// that moment.
TEST_P(ImpFalecidosAnalitico, ShowsItsListsAndNarrowsTheProvidersByCoordinatorCompanyAndRegional)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Falecidos - Analítico"));
    EXPECT_EQ(tela->medtDtIni->Texto(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(tela->cbbCmbCoordenador->itemText(0), QStringLiteral("TODOS OS COORDENADORES"));
    // Two entries are the "all" entry and one coordinator, COORD. D'ÁVILA. The apostrophe in that
    // name, as in other names of this data, would break a statement that pasted the text in
    // unescaped.
    EXPECT_EQ(tela->cbbCmbCoordenador->count(), 2);
    // Only the companies in use.
    EXPECT_EQ(tela->cbbCmbEmpresa->count(), 2);
    EXPECT_EQ(tela->cbbCmbEmpresa->itemText(1), QStringLiteral("ALFA"));
    // Starts at 1 to leave out the "all" entry, so an empty result means that no branch is
    // offered.
    const auto textos = [](const exq::QueryCombo* c) {
        QStringList t;
        for (int i = 1; i < c->count(); ++i)
            t << c->itemText(i);
        return t;
    };
    EXPECT_EQ(textos(tela->cbbFilial),
              (QStringList{QStringLiteral("CENTRO"), QStringLiteral("NORTE"), QStringLiteral("SÃO JOÃO D'ALIANÇA")}));
    escolhe(tela->cbbCmbCoordenador, QStringLiteral("COORD. D'ÁVILA"));
    EXPECT_EQ(textos(tela->cbbFilial), QStringList{QStringLiteral("CENTRO")});
    // Going back to the "all" entry lifts the coordinator before the company is tried; with both
    // set the list would be their intersection and would not show what the company does alone.
    escolhe(tela->cbbCmbCoordenador, {});
    escolhe(tela->cbbCmbEmpresa, QStringLiteral("ALFA"));
    EXPECT_EQ(textos(tela->cbbFilial), (QStringList{QStringLiteral("CENTRO"), QStringLiteral("NORTE")}));
    // ALFA is still selected, and its branches CENTRO and NORTE are not in REGIONAL SUL, so
    // nothing is left. Lifting the company two lines below leaves the regional alone and brings up
    // SÃO JOÃO D'ALIANÇA.
    escolhe(tela->cbbCmbRegional, QStringLiteral("REGIONAL SUL"));
    EXPECT_EQ(textos(tela->cbbFilial), QStringList());
    escolhe(tela->cbbCmbEmpresa, {});
    EXPECT_EQ(textos(tela->cbbFilial), QStringList{QStringLiteral("SÃO JOÃO D'ALIANÇA")});
    // A cause of death chosen afterwards puts the providing branch back on its "all" entry.
    escolhe(tela->cbbFilial, QStringLiteral("SÃO JOÃO D'ALIANÇA"));
    escolhe(tela->CmbCausaDeMorte, QStringLiteral("INFARTO"));
    EXPECT_EQ(tela->cbbFilial->currentIndex(), 0);
    EXPECT_EQ(tela->cbbFilial->currentText(), QStringLiteral("-- SEM FILTRO POR FILIAL --"));
}

// Runs one table of single choices on the same screen. The expected codes are compared without
// sorting, so every row of the table checks the report's order as well as its filter.
TEST_P(ImpFalecidosAnalitico, EachFilterKeepsItsOrders)
{
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        QStringList esperadas;
    };
    // The lambdas set nothing but what differs from the unfiltered state, which the end of the
    // loop restores. The first entry is that state itself: all four orders, with providing branch
    // as grouping.
    const Caso casos[] = {
        {"nothing chosen: by the providing branch, then the death date", [] {}, {"1001", "1004", "1002", "1003"}},
        {"conventional", [&] { tela->rgTipo->setItemIndex(1); }, {"1001", "1004", "1003"}},
        {"members", [&] { tela->rgTipo->setItemIndex(2); }, {"1002"}},
        {"by telephone", [&] { tela->rdgTipoAtendimento->setItemIndex(1); }, {"1002"}},
        {"insurer orders", [&] { tela->chkSeguradora->setChecked(true); }, {"1001"}},
        {"a regional of the providing branch",
         [&] { escolhe(tela->cbbCmbRegional, QStringLiteral("REGIONAL SUL")); },
         {}},
        {"the same regional of the receiving branch",
         [&] {
             // Index 1 groups by the receiving branch, and the regional filter follows the
             // grouping. REGIONAL SUL finds nothing among the providing branches in the case
             // before, but finds 1001 here, which SUL received.
             tela->rgAgrupar->setItemIndex(1);
             escolhe(tela->cbbCmbRegional, QStringLiteral("REGIONAL SUL"));
         },
         {"1001"}},
        {"a coordinator",
         [&] { escolhe(tela->cbbCmbCoordenador, QStringLiteral("COORD. D'ÁVILA")); },
         {"1001", "1004"}},
        {"a company, always the registering branch's",
         [&] {
             // Grouping by the receiving branch reorders the four orders: 1004 under CENTRO, 1002
             // and 1003 under NORTE, 1001 under SUL. The company filter does not move with the
             // grouping, so 1001 stays although SUL received it.
             tela->rgAgrupar->setItemIndex(1);
             escolhe(tela->cbbCmbEmpresa, QStringLiteral("ALFA"));
         },
         {"1004", "1002", "1003", "1001"}},
        {"a receiving branch", [&] { escolhe(tela->cbbFilialRecebedora, QStringLiteral("SUL")); }, {"1001"}},
        {"a religion", [&] { escolhe(tela->cbbReligiao, QStringLiteral("EVANGÉLICA")); }, {"1003"}},
        {"an order type", [&] { marca(tela->chklstTiposdeOS, {QStringLiteral("PARTICULAR")}); }, {"1004", "1002"}},
        {"a cause of death", [&] { escolhe(tela->CmbCausaDeMorte, QStringLiteral("INFARTO")); }, {"1001"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.ajusta();
        QStringList esperadas;
        for (const QString& e : caso.esperadas)
            esperadas << e;
        // A non-fatal check, so that a failing case still reaches the resets below and the
        // remaining cases start from a clean screen.
        EXPECT_EQ(lista(), esperadas);
        // Every widget a case may touch goes back to its unfiltered state here. A new case that
        // uses another widget must add it, or its choice leaks into the cases that follow.
        tela->rgTipo->setItemIndex(0);
        tela->rgAgrupar->setItemIndex(0);
        // Index 2 is the choice that does not filter by kind of service: with it the company case
        // lists 1002, taken by telephone, together with the three orders taken in person.
        tela->rdgTipoAtendimento->setItemIndex(2);
        tela->chkSeguradora->setChecked(false);
        for (exq::QueryCombo* c : {tela->cbbCmbCoordenador, tela->cbbCmbEmpresa, tela->cbbCmbRegional, tela->cbbFilial,
                                   tela->cbbFilialRecebedora, tela->CmbCausaDeMorte, tela->cbbReligiao})
            c->setCurrentIndex(0);
        tela->chklstTiposdeOS->MarcaTodos(false);
    }
}

// Reads several columns of each row to show that joins neither lose nor repeat an order. Order
// 1001 appears once although its contract holds both PLANO OURO and TAXA OURO.
TEST_P(ImpFalecidosAnalitico, EachRowShowsTheOrderContractAndPlan)
{
    // The grouping also decides the wording of filialAgrupa: index 1 gives "FILIAL RECEBEDORA: ",
    // while the default used in the PDF test gives "FILIAL PRESTADORA: ".
    tela->rgAgrupar->setItemIndex(1);
    tela->ColetaFiltros();
    EXPECT_EQ(
        linhasDe(db(), tela->MontaQRY(),
                 {QStringLiteral("cdOS"), QStringLiteral("tipoOs"), QStringLiteral("cdContrato"),
                  QStringLiteral("cdServico"), QStringLiteral("nmFalecido"), QStringLiteral("filialAgrupa"),
                  QStringLiteral("dsTipoAtendimento")}),
        (QStringList{
            QStringLiteral("1004 | PARTICULAR |  |  | PEDRO D'ÁGUA | FILIAL RECEBEDORA: CENTRO | Presencial"),
            QStringLiteral("1002 | PARTICULAR |  |  | MARIA SEM RELIGIÃO | FILIAL RECEBEDORA: NORTE | Por Telefone"),
            // A contract without a unique administrative plan shows no plan.
            QStringLiteral("1003 | PLANO | C-200 |  | ANA | FILIAL RECEBEDORA: NORTE | Presencial"),
            // The fee is no plan.
            QStringLiteral("1001 | PLANO | C-100 | PLANO OURO | JOSÉ D'ÁVILA | FILIAL RECEBEDORA: SUL | "
                           "Presencial")}));
}

TEST_P(ImpFalecidosAnalitico, TheCountsFollowTheRegisteringBranchWhateverTheGrouping)
{
    // Counts go by pair of order type and service, so they add up to 5 for four orders: 1001
    // counts under both PLANO OURO and TAXA OURO. The label is type, " - " and service, which
    // leaves "PARTICULAR - " for the two private orders. Order 1003 counts under PLANO PRATA
    // although the list shows it without a plan.
    const QStringList geral = {QStringLiteral("PARTICULAR -  | 2"), QStringLiteral("PLANO - PLANO OURO | 1"),
                               QStringLiteral("PLANO - PLANO PRATA | 1"), QStringLiteral("PLANO - TAXA OURO | 1")};
    // One collection serves the three count statements below, as no widget changes between them.
    tela->ColetaFiltros();
    EXPECT_EQ(contagem(tela->MontaQryResumo(), {QStringLiteral("nmTipoServico"), QStringLiteral("QTD")}), geral);
    // The branch of the user who registered them all.
    EXPECT_EQ(contagem(tela->MontaQryResumoFilial(),
                       {QStringLiteral("nmFilial"), QStringLiteral("nmTipoServico"), QStringLiteral("QTD")}),
              (QStringList{
                  QStringLiteral("NORTE | PARTICULAR -  | 2"), QStringLiteral("NORTE | PLANO - PLANO OURO | 1"),
                  QStringLiteral("NORTE | PLANO - PLANO PRATA | 1"), QStringLiteral("NORTE | PLANO - TAXA OURO | 1")}));
    // This count drops the order type and goes by service alone, with the two orders that have no
    // service gathered under "Particular / Doação".
    EXPECT_EQ(contagem(tela->MontaQryResumoPlano(), {QStringLiteral("nmTipoServico"), QStringLiteral("QTD")}),
              (QStringList{QStringLiteral("Particular / Doação | 2"), QStringLiteral("PLANO OURO | 1"),
                           QStringLiteral("PLANO PRATA | 1"), QStringLiteral("TAXA OURO | 1")}));
    // By the receiving branch in REGIONAL SUL the list keeps 1001; the counts, by the
    // registering branch (CENTRO, D'OESTE), keep nothing.
    tela->rgAgrupar->setItemIndex(1);
    escolhe(tela->cbbCmbRegional, QStringLiteral("REGIONAL SUL"));
    EXPECT_EQ(lista(), QStringList{QStringLiteral("1001")});
    // The filters in force are those lista collected on the line above. Without that call these
    // statements would still be built for no regional and would return rows.
    for (const auto& c : {tela->MontaQryResumo(), tela->MontaQryResumoFilial(), tela->MontaQryResumoPlano()})
        EXPECT_EQ(contagem(c, {QStringLiteral("QTD")}), QStringList());
    // Counter-check: with the regional of the registering branch the full counts return, so the
    // empty results above come from the regional filter and not from statements that find nothing.
    escolhe(tela->cbbCmbRegional, QStringLiteral("REGIONAL D'OESTE"));
    tela->rgAgrupar->setItemIndex(0);
    // Besides checking the size, this call collects the changed regional and grouping for the
    // count on the next line.
    EXPECT_EQ(lista().size(), 4);
    EXPECT_EQ(contagem(tela->MontaQryResumo(), {QStringLiteral("nmTipoServico"), QStringLiteral("QTD")}), geral);
}

TEST_P(ImpFalecidosAnalitico, TheCountsKeepAContractWithoutServicesAndOneContractOfTwoOrders)
{
    // 1003 on a contract holding no service counts under its type with no plan; 1004, private,
    // on 1001's contract counts under each of that contract's services for its own type, and
    // both orders once each per plan.
    const int semServicos = insere(QStringLiteral("INSERT INTO cntContrato (cdContrato) VALUES ('C-300')"), {},
                                   QStringLiteral("cntContrato"), QStringLiteral("idContrato"));
    // Moves 1003 to the contract just inserted, which has no service lines. An inner join to the
    // services would drop the order from the counts.
    db().exec(QStringLiteral("UPDATE funOS SET idContrato = :k WHERE cdOS = 1003"), {{":k", semServicos}});
    db().exec(QStringLiteral("UPDATE funOS SET idContrato = (SELECT idContrato FROM cntContrato WHERE cdContrato = "
                             "'C-100') WHERE cdOS = 1004"));
    // Six lines from four orders: 1002 has no contract and gives one, 1003 gives one with an empty
    // service, and 1001 and 1004 share contract C-100 and give two each, kept apart by their types
    // PARTICULAR and PLANO.
    const QStringList porTipo = {
        QStringLiteral("PARTICULAR -  | 1"),          QStringLiteral("PARTICULAR - PLANO OURO | 1"),
        QStringLiteral("PARTICULAR - TAXA OURO | 1"), QStringLiteral("PLANO -  | 1"),
        QStringLiteral("PLANO - PLANO OURO | 1"),     QStringLiteral("PLANO - TAXA OURO | 1")};
    tela->ColetaFiltros();
    EXPECT_EQ(contagem(tela->MontaQryResumo(), {QStringLiteral("nmTipoServico"), QStringLiteral("QTD")}), porTipo);
    // One branch registered all the orders, so the count per branch is the same list with that
    // branch in front, in the same order.
    QStringList daFilial;
    for (const QString& linha : porTipo)
        daFilial << QStringLiteral("NORTE | ") + linha;
    EXPECT_EQ(contagem(tela->MontaQryResumoFilial(),
                       {QStringLiteral("nmFilial"), QStringLiteral("nmTipoServico"), QStringLiteral("QTD")}),
              daFilial);
    // "Particular / Doação" depends on the missing service and not on the order type: its 2 are
    // 1002, a private order, and 1003, of type PLANO on the contract without services. PLANO OURO
    // and TAXA OURO get 2 each from 1001 and 1004.
    EXPECT_EQ(contagem(tela->MontaQryResumoPlano(), {QStringLiteral("nmTipoServico"), QStringLiteral("QTD")}),
              (QStringList{QStringLiteral("Particular / Doação | 2"), QStringLiteral("PLANO OURO | 2"),
                           QStringLiteral("TAXA OURO | 2")}));
}

// Each date field is blanked in turn. The click must give exactly one message, put the focus on
// the field at fault and open no preview.
TEST_P(ImpFalecidosAnalitico, BadDatesStopTheRunWithTheInformationIcon)
{
    for (const auto& [campo, mensagem] :
         {std::pair{tela->medtDtIni, "Data inicial inválida."}, std::pair{tela->medtDtFim, "Data final inválida."}}) {
        exq::test::resetDialogs();
        campo->setTexto(QString());
        // Has to exist before the click so that a preview opened by it is counted in abertas.
        FechaPrevias previas;
        tela->btnVisualizarClick();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(mensagem)});
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Information);
        EXPECT_EQ(tela->focusWidget(), campo);
        EXPECT_EQ(previas.abertas, 0);
        // Makes the field valid again, so that the second pass has the end date as its sole error
        // and the expected single message is about that field.
        campo->setTexto(QStringLiteral("01/03/2024"));
    }
}

// Goes through the button as a user would and looks for texts in the exported PDF. It proves that
// rows, counts and captions reach the page, not where they stand on it.
TEST_P(ImpFalecidosAnalitico, ARunPrintsTheListTheCountsAndTheCaptions)
{
    Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    // Chosen for its caption, and the apostrophe in it; it leaves all four orders in, hence "Total
    // de falecidos: 4" below.
    escolhe(tela->cbbCmbRegional, QStringLiteral("REGIONAL D'OESTE"));
    FechaPrevias previas;
    tela->btnVisualizarClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    // Fatal, because the export that follows has no report to work on if the run was refused.
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString texto = pdfDe(*tela, pasta);
    for (const QString& esperado :
         {QStringLiteral("Relatório de Falecidos - Analítico"), QStringLiteral("Período: de 01/03/2024 a 02/03/2024"),
          QStringLiteral("Regional: REGIONAL D'OESTE"), QStringLiteral("Coordenador: TODOS OS COORDENADORES"),
          QStringLiteral("Religião: -- TODAS AS RELIGIÕES --"), QStringLiteral("FILIAL PRESTADORA: CENTRO"),
          QStringLiteral("JOSÉ D'ÁVILA"), QStringLiteral("PEDRO D'ÁGUA"), QStringLiteral("PLANO OURO"),
          QStringLiteral("Particular / Doação"), QStringLiteral("Total de falecidos: 4"),
          QStringLiteral("OPERADORA D'ALVA")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
}

// TEST_P bodies are patterns that run once a suite is instantiated. Without this line none of the
// tests above would run on either engine.
EXQ_INSTANTIATE_DB_TEST(ImpFalecidosAnalitico);

// Same course as the fixture of the detailed report, for the summary screen: pinned clock, new
// screen, period of two days. Here the amounts matter as well as the orders.
class ImpFalecidosSintetico : public exq::test::FalecidosResumosFixture {
protected:
    void SetUp() override
    {
        FalecidosResumosFixture::SetUp();
        if (IsSkipped())
            return;
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        Local->dtServidor = QDateTime(QDate(2024, 3, 1), QTime(11, 0));
        tela = std::make_unique<TfrmImpFalecidosSintetico>();
        tela->show();
        tela->medtDtFim->setTexto(QStringLiteral("02/03/2024"));
    }
    void TearDown() override
    {
        tela.reset();
        FalecidosResumosFixture::TearDown();
    }

    // Money comes from the statement as whole cents, so 12000 is the 120,00 of the printed report.
    // The additional value is the order's value less its credit and may be negative.
    QStringList lista()
    {
        tela->ColetaFiltros();
        return linhasDe(db(), tela->MontaRelatorio(),
                        {QStringLiteral("nmFilial"), QStringLiteral("cdOS"), QStringLiteral("dsServico"),
                         QStringLiteral("vlTotalCredito"), QStringLiteral("vlTotalOS"), QStringLiteral("vlAdicional")});
    }
    // Collects the filters and keeps the code column alone, for tests in which the amounts do not
    // matter.
    QStringList ordens()
    {
        tela->ColetaFiltros();
        return linhasDe(db(), tela->MontaRelatorio(), {QStringLiteral("cdOS")});
    }

    std::unique_ptr<TfrmImpFalecidosSintetico> tela;
};

TEST_P(ImpFalecidosSintetico, EachOrderOnceWithItsPlanCreditValueAndTheAmountAbove)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Falecidos - Sintetico"));
    // The plans only: unique and active.
    QStringList planos;
    for (int i = 0; i < tela->clbServicos->count(); ++i)
        planos << tela->clbServicos->item(i)->text();
    EXPECT_EQ(planos, (QStringList{QStringLiteral("PLANO OURO"), QStringLiteral("PLANO PRATA")}));
    // 120,00 of credit on 150,00: 30,00 above; on 100,00: 20,00 below. A private order listed
    // with no plan.
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("CENTRO | 1004 |  | 0 | 0 | 0"),
                                    QStringLiteral("CENTRO | 1001 | PLANO OURO | 12000 | 15000 | 3000"),
                                    QStringLiteral("NORTE | 1002 |  | 0 | 5000 | 5000"),
                                    QStringLiteral("NORTE | 1003 | PLANO PRATA | 12000 | 10000 | -2000")}));
    tela->ColetaFiltros();
    // Row 1 is the second one, order 1001, as the list above shows. QStringList::value gives empty
    // text when the row is missing, so a short result fails the comparison instead of crashing.
    EXPECT_EQ(linhasDe(db(), tela->MontaRelatorio(), {QStringLiteral("dtOS"), QStringLiteral("cdContrato")}).value(1),
              QStringLiteral("01/03/2024 | C-100"));
}

// One choice at a time, compared in the report's own order. Within CENTRO this report puts 1004
// before 1001, the reverse of the detailed one, so the two tables cannot share their expectations.
TEST_P(ImpFalecidosSintetico, EachFilterKeepsItsOrders)
{
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        QStringList esperadas;
    };
    const Caso casos[] = {
        {"conventional", [&] { tela->rgTipo->setItemIndex(1); }, {"1004", "1001", "1003"}},
        {"members", [&] { tela->rgTipo->setItemIndex(2); }, {"1002"}},
        {"a plan", [&] { marca(tela->clbServicos, {QStringLiteral("PLANO PRATA")}); }, {"1003"}},
        {"a regional by the providing branch",
         [&] { marca(tela->chklstRegional, {QStringLiteral("REGIONAL SUL")}); },
         {}},
        {"a regional by the receiving branch",
         [&] {
             // The ticked regionals apply to the branch selected by the grouping: REGIONAL SUL has
             // no order by providing branch, but has 1001 by receiving branch.
             tela->rgAgrupar->setItemIndex(1);
             marca(tela->chklstRegional, {QStringLiteral("REGIONAL SUL")});
         },
         {"1001"}},
        {"every regional ticked still lists only orders of branches with one",
         [&] { tela->chkTodosRegional->setChecked(true); },
         {"1004", "1001", "1002", "1003"}},
        {"insurer orders", [&] { tela->chkSeguradora->setChecked(true); }, {"1001"}},
        {"a coordinator",
         [&] { escolhe(tela->cbbCmbCoordenador, QStringLiteral("COORD. D'ÁVILA")); },
         {"1004", "1001"}},
        {"a religion", [&] { marca(tela->lstReligiao, {QStringLiteral("EVANGÉLICA")}); }, {"1003"}},
        {"a cause of death", [&] { escolhe(tela->CmbCausaDeMorte, QStringLiteral("INFARTO")); }, {"1001"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.ajusta();
        EXPECT_EQ(ordens(), caso.esperadas);
        // Restores the widgets used by the cases above. The branch and order type lists are absent
        // because no case ticks them; a case that did would have to be undone here too.
        tela->rgTipo->setItemIndex(0);
        tela->rgAgrupar->setItemIndex(0);
        tela->chkSeguradora->setChecked(false);
        tela->chkTodosRegional->setChecked(false);
        for (exq::CheckList* l : {tela->clbServicos, tela->chklstRegional, tela->lstReligiao})
            l->MarcaTodos(false);
        for (exq::QueryCombo* c : {tela->cbbCmbCoordenador, tela->CmbCausaDeMorte})
            c->setCurrentIndex(0);
    }
}

TEST_P(ImpFalecidosSintetico, TheRegionalsRefillTheBranchesAndNameTheCaptions)
{
    // Ticked before the regional so that the test can show the tick being lost when the list is
    // refilled.
    marca(tela->chklstPrestadora, {QStringLiteral("CENTRO")});
    marca(tela->chklstRegional, {QStringLiteral("REGIONAL SUL")});
    QStringList prestadoras, recebedoras;
    for (int i = 0; i < tela->chklstPrestadora->count(); ++i) {
        prestadoras << tela->chklstPrestadora->item(i)->text();
        EXPECT_EQ(tela->chklstPrestadora->item(i)->checkState(), Qt::Unchecked);
    }
    for (int i = 0; i < tela->chklstRecebedora->count(); ++i)
        recebedoras << tela->chklstRecebedora->item(i)->text();
    // The two branch lists are filled by different rules: REGIONAL SUL gives one providing branch
    // but two receiving ones, SUL being offered as a receiver and not as a provider.
    EXPECT_EQ(prestadoras, QStringList{QStringLiteral("SÃO JOÃO D'ALIANÇA")});
    EXPECT_EQ(recebedoras, (QStringList{QStringLiteral("SUL"), QStringLiteral("SÃO JOÃO D'ALIANÇA")}));
    // The caption texts in Regional and Filial are filled by ColetaFiltros, not by the ticking
    // itself. With no branch ticked, Filial takes the wording for all of them.
    tela->ColetaFiltros();
    EXPECT_EQ(tela->Regional, QStringLiteral("REGIONAL SUL"));
    EXPECT_EQ(tela->Filial, QStringLiteral("Todas as Filiais Prestadora"));
    tela->chkTodosRegional->setChecked(true);
    EXPECT_EQ(tela->chklstPrestadora->count(), 3);
    tela->ColetaFiltros();
    // With every regional ticked the caption gives the general wording instead of the names. The
    // PDF test below gets the same wording with none ticked.
    EXPECT_EQ(tela->Regional, QStringLiteral("Todas as Regionais"));
}

// Credits never written count as none: the whole value is above them, in the list and its sums.
TEST_P(ImpFalecidosSintetico, CreditsNeverWrittenCountAsNone)
{
    // In SQL, arithmetic with NULL yields NULL, so without a fallback to zero the credit and the
    // amount above it would come out empty instead of 0 and 15000.
    db().exec(QStringLiteral("UPDATE funOS SET vlCredito = NULL, vlCreditoTaxaDoExequorio = NULL WHERE cdOS = 1001"));
    EXPECT_EQ(lista().value(1), QStringLiteral("CENTRO | 1001 | PLANO OURO | 0 | 15000 | 15000"));
    tela->ColetaFiltros();
    // Row 0 of this summary belongs to the orders without a plan, so PLANO OURO, with 1001 as its
    // one order, is row 1.
    EXPECT_EQ(linhasDe(db(), tela->MontaResumo2(),
                       {QStringLiteral("dsServico"), QStringLiteral("QTD"), QStringLiteral("vlTotalCredito"),
                        QStringLiteral("vlTotalOS"), QStringLiteral("vlAdicional")})
                  .value(1),
              QStringLiteral("PLANO OURO | 1 | 0 | 15000 | 15000"));
}

// Checks both summaries against the list, then prints the report twice. The PLANO tick set halfway
// stays on, so the printed reports hold orders 1001 and 1003.
TEST_P(ImpFalecidosSintetico, TheSumsAreThoseOfTheListAndHidingTheAdditionalValueChangesOnlyItsVariable)
{
    tela->ColetaFiltros();
    const QStringList somas = {QStringLiteral("QTD"), QStringLiteral("vlTotalCredito"), QStringLiteral("vlTotalOS"),
                               QStringLiteral("vlAdicional")};
    // The PARTICULAR line adds 1004, with 0 throughout, to 1002, with no credit on 5000: two
    // orders, 0, 5000 and 5000. Each plan has a single order, so its sums equal that row of the
    // list, the negative -2000 included.
    EXPECT_EQ(linhasDe(db(), tela->MontaResumo(),
                       QStringList{QStringLiteral("nmTipoOS"), QStringLiteral("dsServico")} + somas),
              (QStringList{QStringLiteral("PARTICULAR |  | 2 | 0 | 5000 | 5000"),
                           QStringLiteral("PLANO | PLANO OURO | 1 | 12000 | 15000 | 3000"),
                           QStringLiteral("PLANO | PLANO PRATA | 1 | 12000 | 10000 | -2000")}));
    EXPECT_EQ(
        linhasDe(db(), tela->MontaResumo2(), QStringList{QStringLiteral("dsServico")} + somas),
        (QStringList{QStringLiteral(" | 2 | 0 | 5000 | 5000"), QStringLiteral("PLANO OURO | 1 | 12000 | 15000 | 3000"),
                     QStringLiteral("PLANO PRATA | 1 | 12000 | 10000 | -2000")}));
    // A filter narrows the list and its sums alike.
    marca(tela->chklstTiposdeOS, {QStringLiteral("PLANO")});
    // The tick has no effect on the statements until the filters are collected again.
    tela->ColetaFiltros();
    EXPECT_EQ(linhasDe(db(), tela->MontaResumo2(), QStringList{QStringLiteral("dsServico")} + somas),
              (QStringList{QStringLiteral("PLANO OURO | 1 | 12000 | 15000 | 3000"),
                           QStringLiteral("PLANO PRATA | 1 | 12000 | 10000 | -2000")}));

    // Two runs, the switch off and on: the same rows, only the variable differs.
    QStringList textos;
    // The order matters below: textos[0] comes from the run that shows the additional value and
    // textos[1] from the one that hides it.
    for (const bool ocultar : {false, true}) {
        tela->chbOcultarVlAdicional->setChecked(ocultar);
        FechaPrevias previas;
        tela->btnVisualizarClick();
        // Leaves the test if a run opened no preview, so both entries of textos exist when they
        // are indexed below.
        ASSERT_EQ(previas.abertas, 1);
        QTemporaryDir pasta;
        textos << pdfDe(*tela, pasta);
    }
    for (const QString& texto : textos)
        for (const QString& esperado :
             {QStringLiteral("Relatório de Falecidos - Sintético"),
              QStringLiteral("Período: de 01/03/2024 a 02/03/2024"), QStringLiteral("Regional: Todas as Regionais"),
              QStringLiteral("Filial Prestadora: Todas as Filiais Prestadora"), QStringLiteral("Filial: CENTRO"),
              QStringLiteral("PLANO OURO"), QStringLiteral("120,00"), QStringLiteral("150,00")})
            EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    EXPECT_TRUE(textos[0].contains(QStringLiteral("Adicional")));
    // The -20,00 is the -2000 cents of order 1003, 100,00 against a credit of 120,00. Being an
    // additional value, it must vanish with the column, while 120,00 and 150,00 remain in both
    // reports.
    EXPECT_TRUE(textos[0].contains(QStringLiteral("-20,00")));
    EXPECT_FALSE(textos[1].contains(QStringLiteral("Adicional")));
    EXPECT_FALSE(textos[1].contains(QStringLiteral("-20,00")));
    EXPECT_FALSE(textos[0].contains(QStringLiteral("Valores adicionais ocultados.")));
    EXPECT_TRUE(textos[1].contains(QStringLiteral("Valores adicionais ocultados.")));
}

EXQ_INSTANTIATE_DB_TEST(ImpFalecidosSintetico);

} // namespace
