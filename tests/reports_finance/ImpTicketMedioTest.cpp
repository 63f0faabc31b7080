// "Relatório de Ticket Médio" on both engines over a small world of deaths: its lists, each
// order's figures, the reference date (members by the order's date, the others by the death),
// every filter, the rankings and summaries, the captions, and each mode run to PDF with its
// pages.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "reports_finance/screens/ufrmImpTicketMedio.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_finance/TicketFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <functional>

using exq::test::dialogs;
using exq::test::FechaPrevias;

namespace {

// A list as one text, a line per item, so that a failed comparison prints it.
std::string l(const QStringList& itens)
{
    return itens.join(u'\n').toStdString();
}

// Texts in display order, ticked or not, so comparing the result pins both the content of a list
// and its sorting.
QStringList textos(const exq::CheckList* lista)
{
    QStringList t;
    for (int i = 0; i < lista->count(); ++i)
        t << lista->item(i)->text();
    return t;
}

// Sets the state of each item, so an item missing from itens is unticked and a call replaces
// earlier ticks. A text that matches no item ticks nothing, so callers must spell it exactly as
// the list shows it.
void marca(exq::CheckList* lista, const QStringList& itens)
{
    for (int i = 0; i < lista->count(); ++i)
        lista->item(i)->setCheckState(itens.contains(lista->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
}

// Opens a new screen over the fixture's data for each test, on each engine. The tests set its
// controls directly, then either run the statements it builds and compare rows as text, or press
// its preview button and read the PDF.
class ImpTicketMedio : public exq::test::TicketFixture {
protected:
    void SetUp() override
    {
        TicketFixture::SetUp();
        // A skip raised in the base set-up returns from that function alone, so it has to be asked
        // for here before a screen is built.
        if (IsSkipped())
            return;
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        tela = std::make_unique<TfrmImpTicketMedio>();
        tela->show();
    }
    void TearDown() override
    {
        // The screen goes before the fixture it was built on, the reverse of SetUp. After a
        // skipped set-up the pointer is still empty and the reset does nothing.
        tela.reset();
        TicketFixture::TearDown();
    }

    // Runs a statement and turns each row into one text, the asked columns joined by "|". Row
    // order is kept, so comparisons also check the statement's sorting.
    QStringList linhas(const exq::reports::ComandoSql& c, const QStringList& colunas)
    {
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next()) {
            QStringList campos;
            for (const QString& coluna : colunas) {
                const QVariant v = q.value(coluna);
                // Null has its own mark, so it can't pass for an empty text: an order without
                // instalments shows UltPago as "" but nmFormaPagamento as "<nulo>".
                if (exq::db::isNull(v))
                    campos << QStringLiteral("<nulo>");
                else if (v.typeId() == QMetaType::Double)
                    campos << QString::number(v.toDouble(), 'f', 2);
                else if (v.typeId() == QMetaType::QDate)
                    campos << v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
                else
                    campos << v.toString();
            }
            saida << campos.join(u'|');
        }
        return saida;
    }
    // The order numbers of the list, in its order. The filters are collected again at each call,
    // so a change on the screen counts from the next call on.
    QList<int> ordens()
    {
        tela->ColetaFiltros();
        QList<int> n;
        for (const QString& s : linhas(tela->MontaRelatorio(), {QStringLiteral("cdOS")}))
            n << s.toInt();
        return n;
    }
    // Rows of a ranking or summary: the key, the sum billed in cents, the orders, the sum divided
    // by the orders, the orders with something billed, and their percentage. For ADM CENTRO 60000
    // / 3 = 20000 and 2 of 3 = 66.67.
    QStringList grupo(const exq::reports::ComandoSql& c, const QString& chave)
    {
        return linhas(c, {chave, QStringLiteral("Total"), QStringLiteral("Qtd"), QStringLiteral("Ticket"),
                          QStringLiteral("QTdOSVenda"), QStringLiteral("Performace")});
    }
    // Takes the ticks and the two radio groups back to their opening state. It leaves the period
    // and the "all" check boxes alone, so a test that changes those must restore them itself.
    void volta()
    {
        for (exq::CheckList* lista : {tela->clbEmpresa, tela->clbRegional, tela->clbFilialAdmP, tela->clbFilialAdmR,
                                      tela->clbTipoOS, tela->clbCausaMorte, tela->clbAtendente})
            lista->MarcaTodos(false);
        tela->rgFiltroOS->setItemIndex(0);
        tela->RgTipo->setItemIndex(TfrmImpTicketMedio::Tudo);
    }

    // Empty until SetUp gets past the skip check; the fixture owns the screen and releases it in
    // TearDown.
    std::unique_ptr<TfrmImpTicketMedio> tela;
};

TEST_P(ImpTicketMedio, ShowsTheMonthOfDeathsAndTheListsWithNothingTicked)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Relatório de Ticket Médio"));
    EXPECT_EQ(tela->medtDtIni->Texto(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(tela->medtDtFim->Texto(), QStringLiteral("31/03/2024"));
    EXPECT_EQ(tela->focusWidget(), tela->clbEmpresa);
    EXPECT_EQ(tela->rgFiltroOS->ItemIndex(), 0);
    EXPECT_EQ(tela->RgTipo->ItemIndex(), 0);
    // Companies in use only; attendants still active, by login.
    EXPECT_EQ(l(textos(tela->clbEmpresa)), l({QStringLiteral("ALFA"), QStringLiteral("BETA")}));
    EXPECT_EQ(l(textos(tela->clbFilialAdmP)),
              l({QStringLiteral("ADM CENTRO"), QStringLiteral("ADM D'OESTE"), QStringLiteral("ADM SEM EMPRESA")}));
    EXPECT_EQ(l(textos(tela->clbFilialAdmR)), l(textos(tela->clbFilialAdmP)));
    EXPECT_EQ(l(textos(tela->clbCausaMorte)), l({QStringLiteral("ACIDENTE"), QStringLiteral("NATURAL")}));
    // The login tells apart the two attendants who are both named JOSÉ SILVA: jose1 and jose2.
    EXPECT_EQ(l(textos(tela->clbAtendente)), l({QStringLiteral("admin"), QStringLiteral("ana"), QStringLiteral("bruno"),
                                                QStringLiteral("jose1"), QStringLiteral("jose2")}));
    for (const exq::CheckList* lista : {tela->clbEmpresa, tela->clbRegional, tela->clbAtendente})
        for (int i = 0; i < lista->count(); ++i)
            EXPECT_EQ(lista->item(i)->checkState(), Qt::Unchecked);
    // "Marcar / Desmarcar Todos" ticks and unticks its own list.
    tela->chkCausaMorte->setChecked(true);
    // ChavesClbLista gives the keys of the ticked items. There are two causes of death, so two
    // keys; the order types stay at none, which shows that the box reaches no further than its own
    // list.
    EXPECT_EQ(exq::lists::ChavesClbLista(tela->clbCausaMorte).size(), 2);
    EXPECT_TRUE(exq::lists::ChavesClbLista(tela->clbTipoOS).isEmpty());
    tela->chkCausaMorte->setChecked(false);
    EXPECT_TRUE(exq::lists::ChavesClbLista(tela->clbCausaMorte).isEmpty());
}

TEST_P(ImpTicketMedio, EachOrderOfThePeriodWithWhatItBilledAndWasPaid)
{
    // Nothing is ticked, and that means no restriction rather than an empty result: the period
    // alone picks the orders.
    tela->ColetaFiltros();
    // By the serving administrative branch, then number. 8003 is a member's: in by its order's
    // date though its death was in February; 8004 died before the period, 8005 was ordered after.
    EXPECT_EQ(l(linhas(tela->MontaRelatorio(),
                       {QStringLiteral("FilialAdmAtendimento"), QStringLiteral("cdOS"), QStringLiteral("nmPessoa"),
                        QStringLiteral("FilialAdmAtendente"), QStringLiteral("nmFilial"), QStringLiteral("dtOS"),
                        QStringLiteral("QtdLancado"), QStringLiteral("vlLancado"), QStringLiteral("vlPago"),
                        QStringLiteral("UltPago"), QStringLiteral("nmFormaPagamento"), QStringLiteral("OSVenda"),
                        QStringLiteral("nmRegional"), QStringLiteral("nmTipoOS")})),
              l({QStringLiteral("ADM CENTRO|8002|JOSÉ SILVA|ADM CENTRO|CENTRO|2024-03-10|0|0|0||<nulo>|0|NORTE|PLANO"),
                 QStringLiteral("ADM CENTRO|8007|BRUNO|ADM SEM EMPRESA|AVULSA|2024-03-16|0|0|0||<nulo>|0|NORTE|"
                                "PARTICULAR"),
                 QStringLiteral("ADM D'OESTE|8001|ANA|ADM CENTRO|CENTRO|2024-03-05|2|50000|30000|07/03/2024|BOLETO, "
                                "PIX|1|SUL|PARTICULAR"),
                 QStringLiteral("ADM D'OESTE|8003|JOSÉ SILVA|ADM D'OESTE|OESTE|2024-03-12|2|15000|15000|13/03/2024|"
                                "BOLETO, PIX|1|SUL|PLANO"),
                 QStringLiteral("ADM SEM EMPRESA|8006|ANA|ADM CENTRO|CENTRO|2024-03-15|1|10000|0||PIX|1|NORTE|"
                                "PARTICULAR")}));
}

TEST_P(ImpTicketMedio, RankingsAndSummariesCountOrdersWithoutInstalmentsAtZero)
{
    tela->ColetaFiltros();
    // Grouped by the attendant's branch, not the serving one: ADM CENTRO gathers 8001 with 50000,
    // 8006 with 10000 and 8002 with nothing, so 60000 over three orders. The order without
    // instalments lowers both the ticket and the percentage.
    EXPECT_EQ(
        l(grupo(tela->MontaRankingFilial(), QStringLiteral("FilialAdmAtendente"))),
        l({QStringLiteral("ADM CENTRO|60000|3|20000|2|66.67"), QStringLiteral("ADM D'OESTE|15000|1|15000|1|100.00"),
           QStringLiteral("ADM SEM EMPRESA|0|1|0|0|0.00")}));
    // Two attendants of one name stay apart, each under the name.
    EXPECT_EQ(l(grupo(tela->MontaRankingAtendente(), QStringLiteral("nmPessoa"))),
              l({QStringLiteral("ANA|60000|2|30000|2|100.00"), QStringLiteral("BRUNO|0|1|0|0|0.00"),
                 QStringLiteral("JOSÉ SILVA|0|1|0|0|0.00"), QStringLiteral("JOSÉ SILVA|15000|1|15000|1|100.00")}));
    // The ticket to the cent: 100,00 over three orders.
    EXPECT_EQ(l(grupo(tela->MontaResumoRegional(), QStringLiteral("nmRegional"))),
              l({QStringLiteral("NORTE|10000|3|3333|1|33.33"), QStringLiteral("SUL|65000|2|32500|2|100.00")}));
    // A row for each day that has orders, and none for the days between. 10/03 and 16/03 stay in
    // with zeros because an order exists there, though nothing was billed.
    EXPECT_EQ(l(grupo(tela->MontaResumoDiario(), QStringLiteral("dtOS"))),
              l({QStringLiteral("05/03/2024|50000|1|50000|1|100.00"), QStringLiteral("10/03/2024|0|1|0|0|0.00"),
                 QStringLiteral("12/03/2024|15000|1|15000|1|100.00"),
                 QStringLiteral("15/03/2024|10000|1|10000|1|100.00"), QStringLiteral("16/03/2024|0|1|0|0|0.00")}));
}

// A deleted instalment is neither billed, nor paid, nor a payment method of its order: 8001 keeps
// its paid PIX alone, and 8006, whose only instalment goes, stays in the list with nothing billed.
TEST_P(ImpTicketMedio, ADeletedInstalmentIsNeitherBilledNorAMethod)
{
    // Flags two instalments as deleted, reached through the link between order and instalment: the
    // BOLETO of 8001, worth 50000 - 30000 = 20000, and the one of 8006. The rows themselves stay
    // in the tables.
    db().exec(
        QStringLiteral("UPDATE cntFatura SET flExcluida = 1 WHERE idFatura IN (SELECT FO.idFatura FROM funFaturaOS"
                       " FO JOIN funOS O ON O.idOS = FO.idOS JOIN tbgFormaPagamento FP ON FP.idFormaPagamento ="
                       " FO.idFormaPagamento WHERE (O.cdOS = 8001 AND FP.nmFormaPagamento = 'BOLETO') OR O.cdOS = "
                       "8006)"));
    tela->ColetaFiltros();
    // 8001 falls from two instalments and 50000 to one and 30000. 8006 loses its method and its
    // OSVenda goes from 1 to 0, so it now reads like 8002, which never had an instalment.
    EXPECT_EQ(
        l(linhas(tela->MontaRelatorio(),
                 {QStringLiteral("cdOS"), QStringLiteral("QtdLancado"), QStringLiteral("vlLancado"),
                  QStringLiteral("vlPago"), QStringLiteral("UltPago"), QStringLiteral("nmFormaPagamento"),
                  QStringLiteral("OSVenda")})),
        l({QStringLiteral("8002|0|0|0||<nulo>|0"), QStringLiteral("8007|0|0|0||<nulo>|0"),
           QStringLiteral("8001|1|30000|30000|07/03/2024|PIX|1"),
           QStringLiteral("8003|2|15000|15000|13/03/2024|BOLETO, PIX|1"), QStringLiteral("8006|0|0|0||<nulo>|0")}));
    // SUL is 30000 + 15000 = 45000 over two orders, so 22500. NORTE still counts three orders with
    // nothing billed, and its ticket is 0.
    EXPECT_EQ(l(grupo(tela->MontaResumoRegional(), QStringLiteral("nmRegional"))),
              l({QStringLiteral("NORTE|0|3|0|0|0.00"), QStringLiteral("SUL|45000|2|22500|2|100.00")}));
}

TEST_P(ImpTicketMedio, EachFilterKeepsItsOrders)
{
    // A change to the screen and the orders that must remain, in the order of the list; the name
    // goes into the failure message.
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        QList<int> esperadas;
    };
    // The attendant's branch and the serving branch are told apart by 8001: its attendant is of
    // ADM CENTRO and it was served at ADM D'OESTE, so it appears under both regionals. 8007 drops
    // out with every company ticked because its attendant's branch has no company, while 8006
    // stays, since there it is the serving branch that has none.
    const Caso casos[] = {
        {"a company: the attendant's", [&] { marca(tela->clbEmpresa, {QStringLiteral("ALFA")}); }, {8002, 8001, 8006}},
        {"every company still leaves out an attendant whose branch has none",
         [&] { tela->chkEmpresa->setChecked(true); },
         {8002, 8001, 8003, 8006}},
        {"a regional: the attendant's or the serving one",
         [&] { marca(tela->clbRegional, {QStringLiteral("SUL")}); },
         {8001, 8003}},
        {"the other regional", [&] { marca(tela->clbRegional, {QStringLiteral("NORTE")}); }, {8002, 8007, 8001, 8006}},
        {"the attendant's administrative branch",
         [&] { marca(tela->clbFilialAdmP, {QStringLiteral("ADM D'OESTE")}); },
         {8003}},
        {"the serving administrative branch",
         [&] { marca(tela->clbFilialAdmR, {QStringLiteral("ADM CENTRO")}); },
         {8002, 8007}},
        {"an order type", [&] { marca(tela->clbTipoOS, {QStringLiteral("PLANO")}); }, {8002, 8003}},
        {"a cause of death", [&] { marca(tela->clbCausaMorte, {QStringLiteral("ACIDENTE")}); }, {8002}},
        {"an attendant: the orders with a component credited to them",
         [&] { marca(tela->clbAtendente, {QStringLiteral("ana")}); },
         {8001}},
        {"the other attendant of that name", [&] { marca(tela->clbAtendente, {QStringLiteral("jose1")}); }, {8002}},
        {"conventional orders", [&] { tela->rgFiltroOS->setItemIndex(1); }, {8002, 8007, 8001, 8006}},
        {"members' orders", [&] { tela->rgFiltroOS->setItemIndex(2); }, {8003}},
        {"deaths of one day",
         [&] {
             // The same day at both ends is a valid period of one day, with both ends included.
             tela->medtDtIni->setTexto(QStringLiteral("15/03/2024"));
             tela->medtDtFim->setTexto(QStringLiteral("15/03/2024"));
         },
         {8006}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.ajusta();
        // Read before anything is put back, since the filters are collected inside this call.
        EXPECT_EQ(ordens(), caso.esperadas);
        volta();
        // volta does not touch this box or the dates; left as they are, they would carry over into
        // the next case.
        tela->chkEmpresa->setChecked(false);
        tela->medtDtIni->setTexto(QStringLiteral("01/03/2024"));
        tela->medtDtFim->setTexto(QStringLiteral("31/03/2024"));
    }
}

TEST_P(ImpTicketMedio, CaptionsSayAllWhenNothingOrEverythingIsTicked)
{
    tela->ColetaFiltros();
    EXPECT_EQ(tela->Empresa, QStringLiteral("TODAS AS EMPRESAS"));
    EXPECT_EQ(tela->Regional, QStringLiteral("TODAS AS REGIONAIS"));
    EXPECT_EQ(tela->FilialAdmAtendente, QStringLiteral("TODAS AS FILIAIS ADM ATENDENTE"));
    EXPECT_EQ(tela->FilialAdmAtendimento, QStringLiteral("TODAS AS FILIAIS ADM ATENDIMENTO"));
    tela->chkEmpresa->setChecked(true);
    marca(tela->clbFilialAdmR, {QStringLiteral("ADM D'OESTE"), QStringLiteral("ADM SEM EMPRESA")});
    // The captions are filled when the filters are collected, so ticking alone changes none of
    // them and a second call is needed.
    tela->ColetaFiltros();
    EXPECT_EQ(tela->Empresa, QStringLiteral("TODAS AS EMPRESAS"));
    // Two of the three branches are ticked, so the caption names them, joined by a comma. With all
    // three it would say the "all" text, as the company caption does above.
    EXPECT_EQ(tela->FilialAdmAtendimento, QStringLiteral("ADM D'OESTE, ADM SEM EMPRESA"));
}

TEST_P(ImpTicketMedio, BadDatesStopTheRun)
{
    const std::pair<std::function<void()>, const char*> casos[] = {
        {[&] { tela->medtDtIni->setTexto(QStringLiteral("32/03/2024")); }, "Data inicial inválida."},
        {[&] { tela->medtDtFim->setTexto(QString()); }, "Data final inválida."},
    };
    for (const auto& [ajusta, mensagem] : casos) {
        // Clears the recorded messages, so that the comparison below sees this case's message
        // alone.
        exq::test::resetDialogs();
        ajusta();
        // Has to exist before the click, since it counts the previews opened while it lives and
        // closes them.
        FechaPrevias previas;
        tela->btnVisualizarClick();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(mensagem)});
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
        EXPECT_EQ(previas.abertas, 0);
        // Puts both dates back, so that the next case has one bad date and its message can only
        // come from that one.
        tela->medtDtIni->setTexto(QStringLiteral("01/03/2024"));
        tela->medtDtFim->setTexto(QStringLiteral("31/03/2024"));
    }
}

TEST_P(ImpTicketMedio, EachModeRunsToPdfWithItsPages)
{
    // Leaves 8001 and 8003, both of regional SUL and both paid by BOLETO and PIX; the figures
    // looked for in the PDF come from these two.
    marca(tela->clbFilialAdmR, {QStringLiteral("ADM D'OESTE")});
    const QString lista = QStringLiteral("Filial ADM Atendimento: ADM D'OESTE");
    const QString rankingFilial = QStringLiteral("Ranking por Filial ADM Atendente");
    const QString rankingAtendente = QStringLiteral("Ranking por Atendente");
    const QString resumo = QStringLiteral("Ticket Médio - Resumo");
    const struct {
        TfrmImpTicketMedio::Tipo tipo;
        QStringList presentes, ausentes;
    } casos[] = {
        {TfrmImpTicketMedio::Tudo, {lista, rankingFilial, rankingAtendente, resumo}, {}},
        {TfrmImpTicketMedio::Analitico, {lista, rankingFilial, rankingAtendente}, {resumo}},
        {TfrmImpTicketMedio::Resumo, {resumo, QStringLiteral("Resumo por Dia")}, {rankingFilial, rankingAtendente}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(static_cast<int>(caso.tipo));
        exq::test::resetDialogs();
        // The enum values double as positions in the radio group.
        tela->RgTipo->setItemIndex(caso.tipo);
        FechaPrevias previas;
        tela->btnVisualizarClick();
        EXPECT_EQ(dialogs().messages(), QStringList());
        // Stops the test here if no preview opened, because the report is dereferenced just below.
        ASSERT_EQ(previas.abertas, 1);
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("ticket.pdf"));
        ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
        // Runs of spaces and line breaks become one space, so that a caption broken by the page
        // layout is still found.
        const QString texto = exq::test::report::pdfText(pdf).simplified();
        for (const QString& esperado : caso.presentes)
            EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
        for (const QString& ausente : caso.ausentes)
            EXPECT_FALSE(texto.contains(ausente)) << ausente.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Período: de 01/03/2024 a 31/03/2024")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Empresa: TODAS AS EMPRESAS")));
        // The payment methods and the last payment date belong to an order's own row, so they are
        // looked for in the modes that print the list.
        if (caso.tipo != TfrmImpTicketMedio::Resumo) {
            EXPECT_TRUE(texto.contains(QStringLiteral("BOLETO, PIX"))) << texto.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("13/03/2024")));
        } else {
            EXPECT_FALSE(texto.contains(QStringLiteral("BOLETO, PIX")));
            // SUL has 50000 + 15000 over two orders: 32500 cents, printed as 325,00.
            EXPECT_TRUE(texto.contains(QStringLiteral("325,00"))) << "SUL's ticket\n" << texto.toStdString();
        }
    }
}

// Parametrised tests run only once instantiated; this gives the tests above their database
// engines.
EXQ_INSTANTIATE_DB_TEST(ImpTicketMedio);

} // namespace
