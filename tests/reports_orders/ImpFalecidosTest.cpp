// The deceased list on both engines over a small world of orders: its lists,
// the rows and the summary under each filter, the hour filter and its checks,
// the branch caption, and the run to the preview.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/TemplateLoader.h"
#include "platform/report/TextMeasure.h"
#include "reports_orders/screens/ufrmImpFalecidos.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_orders/FalecidosFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <functional>

using exq::test::dialogs;
using exq::test::FechaPrevias;

namespace {

// Each test starts with a fresh screen over the base fixture's orders, with the clock fixed. A
// test sets widgets, then reads the result through linhas, ordens or resumo, which run the SQL the
// screen builds, or clicks print and looks at dialogs, previews and the exported text. The orders
// the tests lean on are 1001 and 1002 of 01/03/2024 and 1003 of the next day.
class ImpFalecidos : public exq::test::FalecidosFixture {
protected:
    void SetUp() override
    {
        // A skip raised in the base SetUp returns from that function alone, so this override has
        // to test for it before it touches Local or builds a screen.
        FalecidosFixture::SetUp();
        if (IsSkipped())
            return;
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        // Set before the screen exists, because both date fields must open on this day. Expected
        // values all over the file rest on it: with the default period 01/03/2024 to 01/03/2024,
        // orders 1001 and 1002 are listed and 1003 is not.
        Local->dtServidor = QDateTime(QDate(2024, 3, 1), QTime(11, 0));
        tela = std::make_unique<TfrmImpFalecidos>();
        tela->show();
    }
    void TearDown() override
    {
        // The screen goes before the base fixture takes its own part down. TearDown also runs
        // after a skipped SetUp, where tela is still null and reset does nothing.
        tela.reset();
        FalecidosFixture::TearDown();
    }

    // Replaces the whole selection: items named in textos are ticked and the others unticked, so
    // an empty list clears it. A text that matches no item is ignored without an error, and a
    // misspelt name therefore acts as no filter.
    static void marca(exq::CheckList* lista, const QStringList& textos)
    {
        for (int i = 0; i < lista->count(); ++i)
            lista->item(i)->setCheckState(textos.contains(lista->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }

    // "cdOS servico Qtd" per row of the list, in its order.
    QStringList linhas()
    {
        // ColetaFiltros has to run before the command is built, so that the SQL and its parameters
        // follow what the widgets hold at this moment.
        tela->ColetaFiltros();
        const exq::reports::ComandoSql c = tela->MontaRelatorio();
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            saida << QStringLiteral("%1 %2 %3")
                         .arg(q.integer(QStringLiteral("cdOS")))
                         .arg(q.text(QStringLiteral("nmServicoPrestado")))
                         .arg(q.integer(QStringLiteral("Qtd")));
        return saida;
    }

    // The order numbers listed, once each.
    QList<int> ordens()
    {
        QList<int> numeros;
        for (const QString& l : linhas())
            if (const int cd = l.section(u' ', 0, 0).toInt(); !numeros.contains(cd))
                numeros << cd;
        return numeros;
    }

    // Gives "servico Qtd" per summary row, in the query's order. It gathers the filters again
    // itself, so it can be called with or without linhas before it.
    QStringList resumo()
    {
        tela->ColetaFiltros();
        const exq::reports::ComandoSql c = tela->MontaResumoServico();
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            saida << q.text(QStringLiteral("nmServicoPrestado")) + u' ' +
                         QString::number(q.integer(QStringLiteral("Qtd")));
        return saida;
    }

    std::unique_ptr<TfrmImpFalecidos> tela;
};

TEST_P(ImpFalecidos, ShowsTodayAndTheListsWithNothingTicked)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Relatório de Falecidos"));
    EXPECT_EQ(tela->EdtDtIni->Texto(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(tela->EdtDtFim->Texto(), QStringLiteral("01/03/2024"));
    // Focus is part of the opening state: the user can type the start date at once.
    EXPECT_EQ(tela->focusWidget(), tela->EdtDtIni);
    EXPECT_FALSE(tela->EdtHrInicio->isEnabled());
    EXPECT_FALSE(tela->EdtHrFim->isEnabled());
    // Index 2 is the choice that takes in both in person and telephone orders, and index 0 of
    // rgTipo takes in both conventional and member orders, so neither group narrows the list at
    // first.
    EXPECT_EQ(tela->rdgTipoAtendimento->ItemIndex(), 2);
    EXPECT_EQ(tela->rgTipo->ItemIndex(), 0);
    // Collects the texts and, on the way, checks that no item is ticked, so each list read through
    // it has both its content and its state tested.
    const auto textos = [](const exq::CheckList* lista) {
        QStringList t;
        for (int i = 0; i < lista->count(); ++i) {
            t << lista->item(i)->text();
            EXPECT_EQ(lista->item(i)->checkState(), Qt::Unchecked);
        }
        return t;
    };
    // Only the branches that provide services, by name.
    EXPECT_EQ(textos(tela->lstPrestadora),
              (QStringList{QStringLiteral("CENTRO"), QStringLiteral("NORTE"), QStringLiteral("SÃO JOÃO D'ALIANÇA")}));
    // One more than the providing list: SUL receives order 1001 but is not among the branches that
    // provide services.
    EXPECT_EQ(textos(tela->lstRecebedora).size(), 4);
    EXPECT_EQ(textos(tela->lstServicoPrestado),
              (QStringList{QStringLiteral("CORTEJO"), QStringLiteral("TANATOPRAXIA"), QStringLiteral("TRASLADO")}));
    EXPECT_EQ(textos(tela->lstReligiao), (QStringList{QStringLiteral("CATÓLICA"), QStringLiteral("EVANGÉLICA")}));
    EXPECT_EQ(textos(tela->lstTipoOS), (QStringList{QStringLiteral("PARTICULAR"), QStringLiteral("PLANO")}));
    // Shown again, the screen keeps what the user set.
    tela->EdtDtFim->setTexto(QStringLiteral("05/03/2024"));
    tela->lstTipoOS->item(0)->setCheckState(Qt::Checked);
    // Hiding and showing the same object must not load the defaults again. If it did, the end date
    // would return to 01/03/2024 and the tick on the first order type would be lost.
    tela->hide();
    tela->show();
    EXPECT_EQ(tela->EdtDtFim->Texto(), QStringLiteral("05/03/2024"));
    EXPECT_EQ(tela->lstTipoOS->item(0)->checkState(), Qt::Checked);
}

TEST_P(ImpFalecidos, OneRowPerServiceLineWithTheOrderCountedOnItsLast)
{
    // Qtd is 1 on the last row of an order and 0 on the rows before it, so adding the column
    // counts orders and not services: 0 + 0 + 1 for 1001 and 1 for 1002 make 2. An order without
    // lines still gets one row, with a placeholder as its service.
    EXPECT_EQ(linhas(),
              (QStringList{QStringLiteral("1001 CORTEJO 0"), QStringLiteral("1001 TANATOPRAXIA 0"),
                           QStringLiteral("1001 TRASLADO 1"), QStringLiteral("1002 SEM SERVIÇO INFORMADO 1")}));
    // The summary counts service lines, and only those with a providing branch.
    EXPECT_EQ(resumo(), (QStringList{QStringLiteral("CORTEJO 1"), QStringLiteral("TANATOPRAXIA 1"),
                                     QStringLiteral("TRASLADO 1")}));

    // Each row's columns, the deceased without religion listed with an empty one.
    tela->ColetaFiltros();
    const exq::reports::ComandoSql c = tela->MontaRelatorio();
    exq::db::Query q(db(), c.sql, c.params);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("nmFalecido")), QStringLiteral("JOSÉ D'ÁVILA"));
    EXPECT_EQ(q.text(QStringLiteral("nmFilialPrestadora")), QStringLiteral("NORTE"));
    EXPECT_EQ(q.text(QStringLiteral("nmFilialRecebedora")), QStringLiteral("SUL"));
    EXPECT_EQ(q.date(QStringLiteral("dtNascimento")), QDate(1950, 5, 17));
    EXPECT_EQ(q.date(QStringLiteral("dtFalecimento")), QDate(2024, 2, 29));
    EXPECT_EQ(q.text(QStringLiteral("cdContrato")), QStringLiteral("C-100"));
    EXPECT_EQ(q.text(QStringLiteral("nmTipoOS")), QStringLiteral("PLANO"));
    EXPECT_EQ(q.text(QStringLiteral("nmReligiao")), QStringLiteral("CATÓLICA"));
    EXPECT_EQ(q.text(QStringLiteral("UsuarioCadastro")), QStringLiteral("ATENDENTE D'OESTE"));
    EXPECT_EQ(q.text(QStringLiteral("dsTipoAtendimento")), QStringLiteral("Presencial"));
    EXPECT_EQ(q.integer(QStringLiteral("flAtendimentoPorTelefone")), 0);
    // Steps over the two remaining rows of 1001 to the fourth row, that of 1002. A missing row
    // ends the test here instead of letting the checks below read past the result.
    ASSERT_TRUE(q.next() && q.next() && q.next());
    EXPECT_EQ(q.text(QStringLiteral("nmFalecido")), QStringLiteral("MARIA SEM RELIGIÃO"));
    EXPECT_TRUE(q.isNull(QStringLiteral("nmReligiao")));
    EXPECT_TRUE(q.isNull(QStringLiteral("cdContrato")));
    // This branch is for display. Order 1002 has no service line, and ticking NORTE as provider
    // does not find it, as the filter cases show.
    EXPECT_EQ(q.text(QStringLiteral("nmFilialPrestadora")), QStringLiteral("NORTE")) << "the registering branch";
    EXPECT_EQ(q.text(QStringLiteral("dsTipoAtendimento")), QStringLiteral("Por Telefone"));
    EXPECT_FALSE(q.next());
}

TEST_P(ImpFalecidos, EachFilterKeepsItsOrders)
{
    // A case changes the screen through ajusta and names the orders that must remain. With no
    // change the answer would be 1001 and 1002, so an expected list that equals this shows that a
    // setting does not restrict.
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        QList<int> esperadas;
    };
    const Caso casos[] = {
        {"a service: the order without lines drops out",
         [&] { marca(tela->lstServicoPrestado, {QStringLiteral("TRASLADO")}); },
         {1001}},
        {"a providing branch", [&] { marca(tela->lstPrestadora, {QStringLiteral("NORTE")}); }, {1001}},
        {"every providing branch still leaves out the order without lines",
         [&] {
             marca(tela->lstPrestadora,
                   {QStringLiteral("CENTRO"), QStringLiteral("NORTE"), QStringLiteral("SÃO JOÃO D'ALIANÇA")});
         },
         {1001}},
        {"a receiving branch", [&] { marca(tela->lstRecebedora, {QStringLiteral("NORTE")}); }, {1002}},
        {"an order type", [&] { marca(tela->lstTipoOS, {QStringLiteral("PARTICULAR")}); }, {1002}},
        {"a religion leaves out the deceased without one",
         [&] {
             marca(tela->lstReligiao, {QStringLiteral("CATÓLICA"), QStringLiteral("EVANGÉLICA")});
         },
         {1001}},
        {"insurer orders only", [&] { tela->chkSeguradora->setChecked(true); }, {1001}},
        {"in person", [&] { tela->rdgTipoAtendimento->setItemIndex(0); }, {1001}},
        {"by telephone", [&] { tela->rdgTipoAtendimento->setItemIndex(1); }, {1002}},
        {"both", [&] { tela->rdgTipoAtendimento->setItemIndex(2); }, {1001, 1002}},
        {"conventional orders", [&] { tela->rgTipo->setItemIndex(1); }, {1001}},
        {"member orders", [&] { tela->rgTipo->setItemIndex(2); }, {1002}},
        {"two days", [&] { tela->EdtDtFim->setTexto(QStringLiteral("02/03/2024")); }, {1001, 1002, 1003}},
        {"hours on: from the start hour, up to the end hour exclusive",
         [&] {
             // Order 1001 is registered in the minute of 10:00, so a start of 10:00 must include
             // it. Order 1002 comes at 20:00 or later, and an end of 20:00 must leave it out.
             tela->chbFiltrarPorHora->setChecked(true);
             tela->EdtHrInicio->setTexto(QStringLiteral("10:00"));
             tela->EdtHrFim->setTexto(QStringLiteral("20:00"));
         },
         {1001}},
        {"hours over two days: the end day is not advanced",
         [&] {
             // The period is one span, from 10:01 on the 1st to 09:00 on the 2nd, not a daily
             // window. Order 1001 falls before it, 1002 inside it and 1003 after it. If an end
             // hour below the start hour pushed the end to the 3rd, 1003 would appear too.
             tela->chbFiltrarPorHora->setChecked(true);
             tela->EdtDtFim->setTexto(QStringLiteral("02/03/2024"));
             tela->EdtHrInicio->setTexto(QStringLiteral("10:01"));
             tela->EdtHrFim->setTexto(QStringLiteral("09:00"));
         },
         {1002}},
        {"hours off again: whole days",
         [&] {
             // The window 10:01 to 10:02 would hold neither order, so getting both back proves
             // that the typed hours are ignored once the box is unticked.
             tela->EdtHrInicio->setTexto(QStringLiteral("10:01"));
             tela->EdtHrFim->setTexto(QStringLiteral("10:02"));
             tela->chbFiltrarPorHora->setChecked(false);
         },
         {1001, 1002}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // All cases share one screen, so each relies on the reset below. The hour texts are not
        // cleared there: they have no effect while the box is off, and the cases that tick it type
        // both hours again.
        caso.ajusta();
        EXPECT_EQ(ordens(), caso.esperadas);
        // Back to the defaults.
        for (exq::CheckList* l :
             {tela->lstPrestadora, tela->lstRecebedora, tela->lstServicoPrestado, tela->lstTipoOS, tela->lstReligiao})
            l->MarcaTodos(false);
        tela->chkSeguradora->setChecked(false);
        tela->chbFiltrarPorHora->setChecked(false);
        tela->rdgTipoAtendimento->setItemIndex(2);
        tela->rgTipo->setItemIndex(0);
        tela->EdtDtFim->setTexto(QStringLiteral("01/03/2024"));
    }
}

TEST_P(ImpFalecidos, ALineWithoutAProvidingBranchIsListedButNotCounted)
{
    // The service line refers to idOS, the internal key, so it is looked up from the order number
    // the tests use.
    const QVariant os1002 = db().scalar(QStringLiteral("SELECT idOS FROM funOS WHERE cdOS = :c"), {{":c", 1002}});
    db().exec(QStringLiteral("INSERT INTO funServicoPrestadoOS (idOS, idServicoPrestado, idFilialPrestadora)"
                             " VALUES (:os, :sp, NULL)"),
              {{":os", os1002}, {":sp", servico.value(QStringLiteral("TRASLADO"))}});
    // The new line takes the place of the placeholder row of 1002, and as the last line of its
    // order it carries the 1.
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("1001 CORTEJO 0"), QStringLiteral("1001 TANATOPRAXIA 0"),
                                     QStringLiteral("1001 TRASLADO 1"), QStringLiteral("1002 TRASLADO 1")}));
    // TRASLADO stays at 1, from order 1001. Had the line without a branch been counted, it would
    // be 2.
    EXPECT_EQ(resumo(), (QStringList{QStringLiteral("CORTEJO 1"), QStringLiteral("TANATOPRAXIA 1"),
                                     QStringLiteral("TRASLADO 1")}));
}

TEST_P(ImpFalecidos, TheSummaryFollowsTheSameFilters)
{
    marca(tela->lstPrestadora, {QStringLiteral("CENTRO")});
    // CORTEJO disappears because its one line belongs to NORTE.
    EXPECT_EQ(resumo(), (QStringList{QStringLiteral("TANATOPRAXIA 1"), QStringLiteral("TRASLADO 1")}));
    tela->EdtDtFim->setTexto(QStringLiteral("02/03/2024"));
    marca(tela->lstPrestadora, {});
    marca(tela->lstServicoPrestado, {QStringLiteral("TRASLADO")});
    // The second day brings in 1003 with a TRASLADO of its own, so 1001 and 1003 give 2.
    // Restricting to insurer orders next leaves the line of 1001.
    EXPECT_EQ(resumo(), (QStringList{QStringLiteral("TRASLADO 2")}));
    tela->chkSeguradora->setChecked(true);
    EXPECT_EQ(resumo(), (QStringList{QStringLiteral("TRASLADO 1")}));
}

TEST_P(ImpFalecidos, BadDatesAndHoursStopTheRunWithTheirMessage)
{
    // Each case spoils one field and tells which message must appear and which field must receive
    // the focus.
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        const char* mensagem;
        std::function<QWidget*()> foco;
    };
    const Caso casos[] = {
        {"empty start date", [&] { tela->EdtDtIni->setTexto(QString()); }, "A data inicial é inválida!",
         [&] { return tela->EdtDtIni; }},
        {"impossible end date", [&] { tela->EdtDtFim->setTexto(QStringLiteral("30/02/2024")); },
         "A data final é inválida!", [&] { return tela->EdtDtFim; }},
        {"blank start hour",
         [&] {
             // The start hour is left blank and the end hour is filled in, so that the start is
             // the sole field at fault.
             tela->chbFiltrarPorHora->setChecked(true);
             tela->EdtHrFim->setTexto(QStringLiteral("18:00"));
         },
         "A Hora Inicial é inválida!", [&] { return tela->EdtHrInicio; }},
        {"impossible end hour",
         [&] {
             tela->chbFiltrarPorHora->setChecked(true);
             tela->EdtHrInicio->setTexto(QStringLiteral("08:00"));
             tela->EdtHrFim->setTexto(QStringLiteral("24:30"));
         },
         "A Hora Final é inválida!", [&] { return tela->EdtHrFim; }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Clears what the previous case recorded, since the check below wants exactly one message:
        // the run stops at the first bad field.
        exq::test::resetDialogs();
        caso.ajusta();
        FechaPrevias previas;
        tela->btnImprimirClick();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(caso.mensagem)});
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
        EXPECT_EQ(tela->focusWidget(), caso.foco());
        EXPECT_EQ(previas.abertas, 0);
        // No report object exists, so the check happens before one is built. This holds through
        // the loop because no case here gets as far as a preview.
        EXPECT_EQ(tela->relatorio(), nullptr);
        // Puts valid values back. An empty start date left behind would be reported again in the
        // next case, hiding the end date it means to test.
        tela->EdtDtIni->setTexto(QStringLiteral("01/03/2024"));
        tela->EdtDtFim->setTexto(QStringLiteral("01/03/2024"));
        tela->EdtHrInicio->setTexto(QString());
        tela->EdtHrFim->setTexto(QString());
        tela->chbFiltrarPorHora->setChecked(false);
    }
}

TEST_P(ImpFalecidos, TheBranchCaptionNamesTheTickedProviders)
{
    const QStringList todas = {QStringLiteral("CENTRO"), QStringLiteral("NORTE"), QStringLiteral("SÃO JOÃO D'ALIANÇA")};
    // No tick and every tick give the same caption, though they do not select the same orders:
    // with all providers ticked, an order without service lines drops out. Otherwise the ticked
    // names are joined by a comma in the list's order.
    const std::pair<QStringList, QString> casos[] = {
        {{}, QStringLiteral("TODAS AS FILIAIS")},
        {{QStringLiteral("CENTRO"), QStringLiteral("SÃO JOÃO D'ALIANÇA")},
         QStringLiteral("CENTRO, SÃO JOÃO D'ALIANÇA")},
        {todas, QStringLiteral("TODAS AS FILIAIS")},
    };
    for (const auto& [marcadas, legenda] : casos) {
        marca(tela->lstPrestadora, marcadas);
        tela->ColetaFiltros();
        EXPECT_EQ(tela->Filial, legenda);
    }
}

TEST_P(ImpFalecidos, ARunShowsTheListAndItsSummary)
{
    Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    // Ticking providers leaves order 1001 alone in the report. That is why the total below is 1,
    // although the order has three service lines, and why the deceased of 1002 must be absent.
    marca(tela->lstPrestadora, {QStringLiteral("CENTRO"), QStringLiteral("NORTE")});
    // Has to be in place before the click, as it records the previews opened and their pages while
    // the run is going on.
    FechaPrevias previas;
    tela->btnImprimirClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    ASSERT_EQ(previas.abertas, 1);
    EXPECT_GE(previas.paginas, 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("falecidos.pdf"));
    // The report outlives its preview and is exported to a PDF, so that the text checked is what
    // was really laid out. The temporary folder removes itself at the end of the test.
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    for (const QString& esperado :
         {QStringLiteral("Relatório de Falecidos"), QStringLiteral("Período: de 01/03/2024 a 01/03/2024"),
          QStringLiteral("Filial Prestadora: CENTRO, NORTE"), QStringLiteral("JOSÉ D'ÁVILA"),
          QStringLiteral("TANATOPRAXIA"), QStringLiteral("Total de falecidos: 1"),
          QStringLiteral("Resumo por Serviço Prestado"), QStringLiteral("OPERADORA D'ALVA")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("MARIA SEM RELIGIÃO")));
}

// The screen with its template missing from the installation.
class ImpFalecidosSemModelo : public TfrmImpFalecidos {
protected:
    QString Modelo() const override { return QStringLiteral("FalecidosQueNaoExiste.fr3"); }
};

TEST_P(ImpFalecidos, AMissingTemplateGivesAnEmptyPreview)
{
    // A second screen beside the fixture's, differing in the template name alone. The run must
    // still reach a preview, with zero pages and no message, rather than stop.
    ImpFalecidosSemModelo semModelo;
    semModelo.show();
    FechaPrevias previas;
    semModelo.btnImprimirClick();
    EXPECT_EQ(previas.abertas, 1);
    EXPECT_EQ(previas.paginas, 0);
    EXPECT_EQ(dialogs().messages(), QStringList());
}

// The TEST_P bodies above do not run until they are instantiated, here for each database engine.
// The template test below uses no database and is a plain TEST.
EXQ_INSTANTIATE_DB_TEST(ImpFalecidos);

// The column titles of the list sit side by side without overlapping, each whole word on a
// line and every line inside its box, measured as the PDF draws them.
TEST(FalecidosTemplate, ColumnTitlesFitTheirBoxes)
{
    // The file is read twice: by the loader for boxes and fonts, and as raw XML for the titles.
    // The two results are then paired by position.
    const QString caminho = exq::report::TemplateLoader::pathFor(QStringLiteral("Falecidos"));
    const exq::report::ReportTemplate modelo = exq::report::TemplateLoader::fromFile(caminho);
    ASSERT_FALSE(modelo.pages.empty());
    ASSERT_TRUE(modelo.pages[0].pageHeader.has_value());
    // The titles' texts in the order of the header's objects.
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&arquivo);
    QStringList titulos;
    // True between the start and end tags of pageHeader, so text elements of other bands are not
    // taken for column titles.
    bool noCabecalho = false;
    // atEnd is also true after a parse error, so a malformed file ends the loop early and shows up
    // as a difference in the counts below.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"pageHeader")
            noCabecalho = true;
        else if (xml.isEndElement() && xml.name() == u"pageHeader")
            noCabecalho = false;
        else if (noCabecalho && xml.isStartElement() && xml.name() == u"text")
            titulos << xml.readElementText();
    }
    // Pointers into modelo, which stays alive and unchanged until the end of the test. Other kinds
    // of object are left out so that the positions match those of the titles.
    std::vector<const exq::report::ReportObject*> textos;
    for (const exq::report::ReportObject& o : modelo.pages[0].pageHeader->objects)
        if (o.kind == exq::report::ObjectKind::Text)
            textos.push_back(&o);
    // Pairing by index makes sense only with equal counts, and the loop below indexes titulos by
    // the size of textos.
    ASSERT_EQ(textos.size(), static_cast<size_t>(titulos.size()));
    exq::report::TextMeasure medida;
    for (size_t i = 0; i < textos.size(); ++i) {
        const exq::report::ReportObject& o = *textos[i];
        SCOPED_TRACE(titulos[i].toStdString());
        // Compares each title with its right neighbour, so the header's objects must be stored
        // from left to right. The last one has no neighbour, and 0.001 absorbs rounding.
        if (i + 1 < textos.size()) {
            EXPECT_LE(o.box.right(), textos[i + 1]->box.left() + 0.001);
        }
        double alturaDaLinha = 0;
        const QStringList linhas = medida.lines(o, titulos[i], &alturaDaLinha);
        // Joining the lines with spaces gives the title back only if the breaks fell between
        // words. A word split as "Faleci" and "mento" would come back as "Faleci mento" and
        // differ.
        EXPECT_EQ(linhas.join(QLatin1Char(' ')).simplified(), titulos[i].simplified()) << "no word is cut";
        // The height needed is the number of lines times the height of one, which lines() wrote
        // into alturaDaLinha: two lines of 4 need a box of at least 8.
        EXPECT_LE(linhas.size() * alturaDaLinha, o.box.height() + 0.001);
    }
}

} // namespace
