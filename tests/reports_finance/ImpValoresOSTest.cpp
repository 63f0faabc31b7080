// "Vendas de Os's" and "Relatório de OS - Tesouraria / Auditoria" on both engines over a small
// world of orders and sales: the lists and their cascade, each row's values, the branch and
// payment-method summaries under each filter, the treasury list, the date checks and the run
// to PDF.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "reports_finance/screens/ufrmImpOSTesourariaAuditoria.h"
#include "reports_finance/screens/ufrmImpValoresOS.h"
#include "service_orders/Public.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_finance/ValoresFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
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

// The entries in display order, the "all" entry included, so a comparison also checks that it
// comes first.
QStringList textos(const QComboBox* lista)
{
    QStringList t;
    for (int i = 0; i < lista->count(); ++i)
        t << lista->itemText(i);
    return t;
}

// Chooses an entry as a user would, by its text. It returns void because ASSERT_GE needs that; on
// failure the assertion leaves this function alone, and the calling test goes on with the earlier
// choice.
void escolhe(QComboBox* lista, const QString& texto)
{
    const int i = lista->findText(texto);
    // findText gives -1 for a missing text, and setting that index would clear the combo instead
    // of choosing something.
    ASSERT_GE(i, 0) << texto.toStdString();
    lista->setCurrentIndex(i);
}

// Every row of a statement, its columns as texts joined by "|", empty for Null.
QStringList linhas(exq::db::Connection& db, const exq::reports::ComandoSql& c, const QStringList& colunas)
{
    QStringList saida;
    exq::db::Query q(db, c.sql, c.params);
    while (q.next()) {
        QStringList campos;
        for (const QString& coluna : colunas) {
            const QVariant v = q.value(coluna);
            // An empty field means Null and stays distinct from zero: a method with nothing paid
            // shows a share of 0.00, while a period with nothing paid at all shows none.
            if (exq::db::isNull(v))
                campos << QString();
            else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                campos << QString::number(v.toDouble(), 'f', 2);
            else
                campos << v.toString();
        }
        saida << campos.join(u'|');
    }
    return saida;
}

// Opens the sales screen over the fixture's orders and sales. The helpers run the three statements
// that the screen builds from its current controls, so a test changes a control and asks again,
// with no step in between.
class ImpValoresOS : public exq::test::ValoresFixture {
protected:
    void SetUp() override
    {
        ValoresFixture::SetUp();
        // The base set-up may skip the test, and its return does not end this function.
        if (IsSkipped())
            return;
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        tela = std::make_unique<TfrmImprValoresOS>();
        tela->show();
    }
    void TearDown() override
    {
        // The screen is released before the fixture's own clean-up, the reverse of how they were
        // built; after a skip there is nothing to release.
        tela.reset();
        ValoresFixture::TearDown();
    }

    // The main list with its amounts in cents. The column order matters to callers: the agreement
    // test picks the order number as field 1 and the figures from vlDesconto to vlDiferenca as
    // fields 8 to 12.
    QStringList lista()
    {
        return linhas(db(), tela->MontaRelatorio(),
                      {QStringLiteral("nmFilial"), QStringLiteral("cdOS"), QStringLiteral("dtOS"),
                       QStringLiteral("Tipo"), QStringLiteral("nmTipoOS"), QStringLiteral("VlOS"),
                       QStringLiteral("vlCredito"), QStringLiteral("vlCreditoTaxaDoExequorio"),
                       QStringLiteral("vlDesconto"), QStringLiteral("vlTotal"), QStringLiteral("VlLancado"),
                       QStringLiteral("vlPago"), QStringLiteral("vlDiferenca")});
    }
    // The numbers alone, in list order. Orders and sales share the column: 900 and 901 are sales,
    // the 7000s are orders.
    QList<int> numeros()
    {
        QList<int> n;
        for (const QString& l : linhas(db(), tela->MontaRelatorio(), {QStringLiteral("cdOS")}))
            n << l.toInt();
        return n;
    }
    // One row per branch. VlOS here is the net total after discounts and credits: 5000 + 70000 +
    // 30000 = 105000 for CENTRO. QtdPendente counts rows with something left to launch, whatever
    // the balance: in D'OESTE the 5000 missing on 901 and the 5000 too much on 7003 cancel to 0,
    // and one is still pending.
    QStringList porFilial()
    {
        return linhas(db(), tela->MontaResumoFilial(),
                      {QStringLiteral("nmFilial"), QStringLiteral("VlOS"), QStringLiteral("VlLancado"),
                       QStringLiteral("vlDiferenca"), QStringLiteral("QtdPendente")});
    }
    // One row per payment method, the largest launched amount first. vlTotal and vlTotalPago
    // repeat the sum of all methods on each row, as the divisor of the shares: PIX has 70000 of
    // 111000 launched, 63.06, and 70000 of 80000 paid, 87.50.
    QStringList porForma()
    {
        return linhas(db(), tela->MontaResumoFormaPagamento(),
                      {QStringLiteral("nmFormaPagamento"), QStringLiteral("vlLancado"), QStringLiteral("vlPago"),
                       QStringLiteral("vlTotal"), QStringLiteral("Porcentagem"), QStringLiteral("vlTotalPago"),
                       QStringLiteral("PorcentagemPago")});
    }
    // Back to the whole month with no place filter. The regional goes first because changing it
    // refills both branch lists.
    void volta()
    {
        tela->CmbRegional->setCurrentIndex(0);
        tela->cmbFilialP->setCurrentIndex(0);
        tela->cbbFilialR->setCurrentIndex(0);
        tela->edtDtIni->setTexto(QStringLiteral("01/03/2024"));
        tela->edtDtFim->setTexto(QStringLiteral("31/03/2024"));
    }

    std::unique_ptr<TfrmImprValoresOS> tela;
};

TEST_P(ImpValoresOS, ShowsTheMonthAndThePlaceLists)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Vendas de Os's"));
    EXPECT_EQ(tela->edtDtIni->Texto(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(tela->edtDtFim->Texto(), QStringLiteral("31/03/2024"));
    EXPECT_EQ(tela->focusWidget(), tela->edtDtIni);
    EXPECT_EQ(l(textos(tela->CmbRegional)), l((QStringList{QStringLiteral("-- TODAS AS REGIONAIS --"),
                                                           QStringLiteral("NORTE"), QStringLiteral("SUL")})));
    // Providing: only the branches that provide services, deactivated ones included here.
    EXPECT_EQ(l(textos(tela->cmbFilialP)),
              l((QStringList{QStringLiteral("-- TODAS AS FILIAIS --"), QStringLiteral("CENTRO"),
                             QStringLiteral("D'OESTE"), QStringLiteral("VELHA")})));
    // The receiving list is wider: MATRIZ and SUL are here though they provide no services.
    EXPECT_EQ(
        l(textos(tela->cbbFilialR)),
        l((QStringList{QStringLiteral("-- TODAS AS FILIAIS --"), QStringLiteral("CENTRO"), QStringLiteral("D'OESTE"),
                       QStringLiteral("MATRIZ"), QStringLiteral("SUL"), QStringLiteral("VELHA")})));
    // A regional narrows both branch lists, each back on its "all" entry.
    escolhe(tela->cbbFilialR, QStringLiteral("CENTRO"));
    // CENTRO was chosen just before and is not of this regional, so the refill has to drop the
    // choice and not merely shorten the list.
    escolhe(tela->CmbRegional, QStringLiteral("SUL"));
    EXPECT_EQ(l(textos(tela->cmbFilialP)),
              l((QStringList{QStringLiteral("-- TODAS AS FILIAIS --"), QStringLiteral("D'OESTE")})));
    // SUL is both a regional and a branch here; the regional holds the branches D'OESTE and SUL.
    EXPECT_EQ(l(textos(tela->cbbFilialR)), l((QStringList{QStringLiteral("-- TODAS AS FILIAIS --"),
                                                          QStringLiteral("D'OESTE"), QStringLiteral("SUL")})));
    EXPECT_EQ(tela->cbbFilialR->currentIndex(), 0);
}

TEST_P(ImpValoresOS, EachOrderAndSaleWithItsValuesByBranchAndNumber)
{
    // Numbers sort as numbers: 900 comes before 7001, which as text would be the other way round.
    // The last column is net total minus launched, so 7002, with 30000 against 38000, gives -8000:
    // launching too much shows as a negative difference and is not clipped to zero.
    EXPECT_EQ(
        l(lista()),
        l((QStringList{
            // A sale of a member's order.
            QStringLiteral("CENTRO|900|10/03/2024|VENDA DE COMPONENTE|ASSOCIADO|5000|0|0|0|5000|5000|5000|0"),
            // 1.000,00 less 100,00 of discount and 200,00 of fee credit: 700,00, of which 500,00
            // launched.
            QStringLiteral("CENTRO|7001|01/03/2024|ORDEM DE SERVIÇO|Particular|100000|0|20000|10000|70000|50000|"
                           "50000|20000"),
            // The deleted instalment counts in nothing, the agreement's is launched, the one
            // without a payment date is not paid.
            QStringLiteral("CENTRO|7002|15/03/2024|ORDEM DE SERVIÇO|ASSOCIADO|30000|0|0|0|30000|38000|10000|-8000"),
            QStringLiteral("D'OESTE|901|12/03/2024|VENDA DE COMPONENTE|PARTICULAR|8000|0|0|0|8000|3000|0|5000"),
            QStringLiteral("D'OESTE|7003|31/03/2024|ORDEM DE SERVIÇO|Cremação|10000|0|0|0|10000|15000|15000|"
                           "-5000")})));
    // Pending: what is left to launch; launched in full or over is not.
    EXPECT_EQ(l(porFilial()), l((QStringList{QStringLiteral("CENTRO|105000|93000|12000|1"),
                                             QStringLiteral("D'OESTE|18000|18000|0|1")})));
}

// An order or a sale with several instalments is one row, its launched and paid the sums of its
// live instalments: paid ones added, a deleted one (paid or not) left out, the open one launched
// only.
TEST_P(ImpValoresOS, SeveralInstalmentsOfAnOrderOrSaleAddUpOnItsOneRow)
{
    // 7003 starts with 15000 launched and paid. The live 5000 takes both to 20000; the 7000 is
    // deleted and must change neither.
    parcela(os7003, 5000, "PIX", true);
    parcela(os7003, 7000, "DINHEIRO", true, true);
    // Instalments are linked to the sale by its internal id, so that is looked up from the visible
    // number.
    const qint64 v901 = db().scalar(QStringLiteral("SELECT idVenda FROM funVenda WHERE cdVenda = 901")).toLongLong();
    // 901 starts with 3000 launched and nothing paid. These two paid instalments make it 6000
    // launched and 3000 paid, which leaves 8000 - 6000 = 2000.
    parcelaDeVenda(v901, 2000, "PIX", true);
    parcelaDeVenda(v901, 1000, "BOLETO", true);
    // The sale's deleted but paid instalment is linked by hand. If it counted, 901 would show
    // 10000 launched and 7000 paid.
    const int excluida = fatura(4000, true, true, false, 7);
    db().exec(QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura, idFormaPagamento) VALUES (:v, :f, :fp)"),
              {{":v", v901}, {":f", excluida}, {":fp", forma.value(QStringLiteral("PIX"))}});

    // The bar after the name ties the match to the branch column.
    const QStringList doOeste = lista().filter(QStringLiteral("D'OESTE|"));
    EXPECT_EQ(
        l(doOeste),
        l((QStringList{
            QStringLiteral("D'OESTE|901|12/03/2024|VENDA DE COMPONENTE|PARTICULAR|8000|0|0|0|8000|6000|3000|2000"),
            QStringLiteral("D'OESTE|7003|31/03/2024|ORDEM DE SERVIÇO|Cremação|10000|0|0|0|10000|20000|20000|"
                           "-10000")})));
    // Still five rows in all: the instalments were summed, and none of them repeated its order or
    // sale.
    EXPECT_EQ(lista().size(), 5);
    // Second row, D'OESTE: 6000 + 20000 launched against 18000 gives -8000, and 901 alone is
    // pending.
    EXPECT_EQ(porFilial().value(1), QStringLiteral("D'OESTE|18000|26000|-8000|1"));
}

// An order whose open debt was replaced by a discounted agreement: the discount is not owed. The
// values report and the launch monitor's list (vwLancamentoAbaixoOS) give the one order the
// same net total and agree whether it is still to launch.
TEST_P(ImpValoresOS, AnAgreementsDiscountCountsAsTheLaunchMonitorCountsIt)
{
    // The net total of 7001 as the launch monitor's view gives it, or "not listed" once the view
    // no longer has the order because nothing is left to launch.
    const auto monitor = [&] {
        exq::db::Query q(db(),
                         QStringLiteral("SELECT vlTotal FROM %1 WHERE idOS = :os")
                             .arg(QLatin1String(exq::service_orders::kVwLancamentoAbaixoOS)),
                         {{":os", os7001}});
        return q.next() ? q.value(QStringLiteral("vlTotal")).toString() : QStringLiteral("not listed");
    };
    // The report's figures for 7001, from the discount to what is left to launch. If the order
    // were not in the list the text would be empty and the comparison would fail.
    const auto valores = [&] {
        for (const QString& linha : lista())
            if (linha.section(u'|', 1, 1) == u"7001")
                return linha.section(u'|', 8, 12);
        return QString();
    };
    // Adds an agreement with its discount in cents. Each call inserts another row, so the order
    // ends up with two and the report has to choose between them.
    const auto acordo = [&](qint64 desconto) {
        db().exec(QStringLiteral("INSERT INTO funAcordoOS (idOS, idStatusAcordo, vlDesconto) VALUES (:os, 1, :d)"),
                  {{":os", os7001}, {":d", desconto}});
    };
    // discount | net total | launched | paid | still to launch
    EXPECT_EQ(valores(), QStringLiteral("10000|70000|50000|50000|20000"));
    EXPECT_EQ(monitor(), QStringLiteral("70000"));

    // The order's own discount of 10000 and the agreement's 15000 add up to 25000. With the fee
    // credit of 20000 the net total is 100000 - 20000 - 25000 = 55000, and 5000 is left after the
    // 50000 launched.
    acordo(15000);
    EXPECT_EQ(valores(), QStringLiteral("25000|55000|50000|50000|5000"));
    EXPECT_EQ(monitor(), QStringLiteral("55000"));
    EXPECT_EQ(porFilial().value(0).section(u'|', 4), QStringLiteral("1")) << "still pending";

    // The latest agreement's discount covers what was left: neither counts it pending.
    acordo(20000);
    // The second agreement takes the place of the first and is not added to it: 10000 + 20000 =
    // 30000, not 45000. The net total is then exactly what was launched.
    EXPECT_EQ(valores(), QStringLiteral("30000|50000|50000|50000|0"));
    EXPECT_EQ(monitor(), QStringLiteral("not listed"));
    // CENTRO's net total falls to 5000 + 50000 + 30000 = 85000 against 93000 launched. No row has
    // anything left to launch, so the pending count is 0.
    EXPECT_EQ(porFilial().value(0), QStringLiteral("CENTRO|85000|93000|-8000|0"));
}

TEST_P(ImpValoresOS, EachPaymentMethodWithItsShareOfWhatWasLaunchedAndPaid)
{
    // CARTÃO has instalments only outside the period: no row. Shares of each column add to 100.
    EXPECT_EQ(l(porForma()), l((QStringList{QStringLiteral("PIX|70000|70000|111000|63.06|80000|87.50"),
                                            QStringLiteral("BOLETO|28000|0|111000|25.23|80000|0.00"),
                                            QStringLiteral("DINHEIRO|13000|10000|111000|11.71|80000|12.50")})));
    // The shares are added unrounded, straight from the statement, because the helper's two
    // decimals would hide a small error.
    double lancado = 0, pago = 0;
    // The text and the parameters come from two separate calls; they fit together because no
    // control changes between them.
    exq::db::Query q(db(), tela->MontaResumoFormaPagamento().sql, tela->MontaResumoFormaPagamento().params);
    while (q.next()) {
        lancado += q.value(QStringLiteral("Porcentagem")).toDouble();
        pago += q.value(QStringLiteral("PorcentagemPago")).toDouble();
    }
    EXPECT_NEAR(lancado, 100.0, 1e-9);
    EXPECT_NEAR(pago, 100.0, 1e-9);

    // Nothing paid in the period: the paid share is empty, the rest still there.
    tela->edtDtIni->setTexto(QStringLiteral("01/02/2024"));
    // February has one order, with 4000 launched and nothing paid. The paid total is then zero and
    // can't serve as a divisor, so the paid share comes back Null.
    tela->edtDtFim->setTexto(QStringLiteral("29/02/2024"));
    EXPECT_EQ(l(porForma()), l(QStringList{QStringLiteral("CARTÃO|4000|0|4000|100.00|0|")}));
    EXPECT_EQ(lista().size(), 1);
}

TEST_P(ImpValoresOS, EachFilterKeepsItsOrdersAndSales)
{
    // A change to the screen, the numbers left in the list and, where given, the methods left in
    // the summary.
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        QList<int> esperadas;
        // Each method with its launched amount, as "PIX|15000". Left empty, the summary is not
        // compared for that case.
        QStringList formas;
    };
    // The receiving branch is independent of the registering one: 7002 is registered at CENTRO and
    // received by SUL, so it is found under either. Where methods are given, the list and the
    // method summary are checked under the same filter: SUL as receiver leaves 7002's 28000 and
    // 10000, which are its 38000 launched.
    const Caso casos[] = {
        {"the whole month", [] {}, {900, 7001, 7002, 901, 7003}, {}},
        {"today",
         [&] {
             // Both ends on the same day: the period includes its first and its last day.
             tela->edtDtIni->setTexto(QStringLiteral("15/03/2024"));
             tela->edtDtFim->setTexto(QStringLiteral("15/03/2024"));
         },
         {7002},
         {}},
        {"the last day whole", [&] { tela->edtDtIni->setTexto(QStringLiteral("31/03/2024")); }, {7003}, {}},
        {"a regional: the registering or selling branch's",
         [&] { escolhe(tela->CmbRegional, QStringLiteral("SUL")); },
         {901, 7003},
         {QStringLiteral("PIX|15000"), QStringLiteral("DINHEIRO|3000")}},
        {"a providing branch: the registering one, or the selling one",
         [&] { escolhe(tela->cmbFilialP, QStringLiteral("CENTRO")); },
         {900, 7001, 7002},
         {QStringLiteral("PIX|55000"), QStringLiteral("BOLETO|28000"), QStringLiteral("DINHEIRO|10000")}},
        {"a receiving branch keeps no sale of another",
         [&] { escolhe(tela->cbbFilialR, QStringLiteral("SUL")); },
         {7002},
         {QStringLiteral("BOLETO|28000"), QStringLiteral("DINHEIRO|10000")}},
        {"a receiving branch keeps its sales",
         [&] { escolhe(tela->cbbFilialR, QStringLiteral("D'OESTE")); },
         {901, 7003},
         {QStringLiteral("PIX|15000"), QStringLiteral("DINHEIRO|3000")}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.ajusta();
        EXPECT_EQ(numeros(), caso.esperadas);
        if (!caso.formas.isEmpty()) {
            // Keeps the first two fields, method and launched; the totals and shares have their
            // own test.
            QStringList formas;
            for (const QString& l : porForma())
                formas << l.section(u'|', 0, 1);
            EXPECT_EQ(formas, caso.formas);
        }
        // Undoes whatever the case changed, so that no filter is combined with the next one.
        volta();
    }
}

TEST_P(ImpValoresOS, BadDatesStopTheRunWithTheirMessage)
{
    // One date is empty, the other is complete but not in the calendar: both must be refused, each
    // with the message of its own field.
    const std::pair<std::function<void()>, const char*> casos[] = {
        {[&] { tela->edtDtIni->setTexto(QString()); }, "Data inicial inválida."},
        {[&] { tela->edtDtFim->setTexto(QStringLiteral("31/02/2024")); }, "Data final inválida."},
    };
    for (const auto& [ajusta, mensagem] : casos) {
        exq::test::resetDialogs();
        ajusta();
        FechaPrevias previas;
        tela->btnVisualizarClick();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(mensagem)});
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Information);
        EXPECT_EQ(previas.abertas, 0);
        // The dates are checked before anything is built, so after a refusal there is neither a
        // report nor a busy window left on the screen.
        EXPECT_EQ(tela->relatorio(), nullptr);
        EXPECT_TRUE(Local->LCarregando.isNull());
        volta();
    }
}

TEST_P(ImpValoresOS, ARunToPdfShowsTheRowsTotalsAndShares)
{
    // Leaves 901 and 7003, the two rows whose sums are looked for in the PDF.
    escolhe(tela->cbbFilialR, QStringLiteral("D'OESTE"));
    bool aguardeDuranteARun = false;
    // The callback runs while the preview is open, the one moment when a busy window still
    // standing would cover it. It only records what it sees; the check follows after the click.
    FechaPrevias previas([&](exq::report::ReportPreview&) { aguardeDuranteARun = !Local->LCarregando.isNull(); });
    tela->btnVisualizarClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    ASSERT_EQ(previas.abertas, 1);
    EXPECT_FALSE(aguardeDuranteARun) << "the busy window is gone before the preview";
    // An assertion that stops the test, since the report is dereferenced from here on.
    ASSERT_NE(tela->relatorio(), nullptr);
    // Compared as a list, so the order in which the formats are offered counts too.
    EXPECT_EQ(tela->relatorio()->exportFormats(),
              (QList<exq::report::ExportFormat>{exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf,
                                                exq::report::ExportFormat::Xlsx}));
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("valores.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    // The branch total is 8000 + 10000 = 180,00 net and 3000 + 15000 = 180,00 launched, with 901
    // pending. The shares are PIX 15000 of 18000 = 83,33 and DINHEIRO 3000 of 18000 = 16,67. Both
    // sides are reduced to single spaces, as the page layout sets its own gaps.
    for (const QString& esperado :
         {QStringLiteral("Vendas de Os's"), QStringLiteral("De:  01/03/2024   até   31/03/2024"),
          QStringLiteral("Filial Recebedora: D'OESTE"), QStringLiteral("Filial Prestadora: -- TODAS AS FILIAIS --"),
          QStringLiteral("CREMAÇÃO"), QStringLiteral("PARTICULAR"), QStringLiteral("VENDA DE COMPONENTE"),
          QStringLiteral("Resumo por Filial"), QStringLiteral("Total 180,00 180,00 0,00 1"),
          QStringLiteral("Resumo por Forma de Pagamento"), QStringLiteral("83,33"), QStringLiteral("16,67"),
          QStringLiteral("ADMINISTRADOR")})
        EXPECT_TRUE(texto.simplified().contains(esperado.simplified())) << esperado.toStdString() << "\n"
                                                                        << texto.toStdString();
    // 7001 was not received by D'OESTE, so the filter has to hold in the printed pages as well as
    // in the list.
    EXPECT_FALSE(texto.contains(QStringLiteral("7001")));
}

// The screen's busy window names the run.
class ValoresComAguarde : public TfrmImprValoresOS {
public:
    using TfrmImprValoresOS::TextoAguarde;
};

TEST_P(ImpValoresOS, TheBusyWindowSaysTheReportIsBeingMade)
{
    // The text can be read from a screen that was never shown or run.
    ValoresComAguarde outra;
    EXPECT_EQ(outra.TextoAguarde(), QStringLiteral("Gerando relatório...\nAguarde..."));
}

// Gives this fixture's tests their database engines; without it they would not run.
EXQ_INSTANTIATE_DB_TEST(ImpValoresOS);

// Opens the treasury screen over the same orders and sales as the fixture above, with the same
// order of set-up and release. It checks a list with a row per order and payment method.
class ImpOSTesouraria : public exq::test::ValoresFixture {
protected:
    void SetUp() override
    {
        ValoresFixture::SetUp();
        // As above, a skip in the base set-up has to be noticed here before a screen is built.
        if (IsSkipped())
            return;
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        tela = std::make_unique<TfrmImpOSTesourariaAuditoria>();
        tela->show();
    }
    void TearDown() override
    {
        tela.reset();
        ValoresFixture::TearDown();
    }
    // vlFatura is the sum of the order's live instalments of that method, in cents, so an order
    // appears once for each method it was paid with.
    QStringList lista()
    {
        return linhas(db(), tela->MontaRelatorio(),
                      {QStringLiteral("nmFilial"), QStringLiteral("cdOS"), QStringLiteral("nmFormaPagamento"),
                       QStringLiteral("vlFatura"), QStringLiteral("nmUsuario")});
    }
    std::unique_ptr<TfrmImpOSTesourariaAuditoria> tela;
};

TEST_P(ImpOSTesouraria, TodayAndTheBranchesInUse)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Relatório de OS - Tesouraria / Auditoria"));
    // This screen opens on the current day alone, not on the whole month, so tests that need more
    // orders must widen the period first.
    EXPECT_EQ(tela->edtDtIni->Texto(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(tela->edtDtFim->Texto(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(tela->focusWidget(), tela->edtDtIni);
    // The deactivated branch is offered in neither list.
    EXPECT_EQ(l(textos(tela->cmbFilialP)), l((QStringList{QStringLiteral("-- TODAS AS FILIAIS --"),
                                                          QStringLiteral("CENTRO"), QStringLiteral("D'OESTE")})));
    EXPECT_EQ(l(textos(tela->cbbFilialR)),
              l((QStringList{QStringLiteral("-- TODAS AS FILIAIS --"), QStringLiteral("CENTRO"),
                             QStringLiteral("D'OESTE"), QStringLiteral("MATRIZ"), QStringLiteral("SUL")})));
    // Choosing a regional narrows the branches here too: CENTRO is the one providing branch of
    // NORTE.
    escolhe(tela->CmbRegional, QStringLiteral("NORTE"));
    EXPECT_EQ(l(textos(tela->cmbFilialP)),
              l((QStringList{QStringLiteral("-- TODAS AS FILIAIS --"), QStringLiteral("CENTRO")})));
}

TEST_P(ImpOSTesouraria, EachOrderWithItsInstalmentsPerMethodAgreementsIncluded)
{
    // Today: the order paid with two methods gives two rows; its agreement's instalment is in
    // BOLETO, the deleted PIX is not.
    EXPECT_EQ(l(lista()), l((QStringList{QStringLiteral("CENTRO|7002|BOLETO|28000|ADMINISTRADOR"),
                                         QStringLiteral("CENTRO|7002|DINHEIRO|10000|ADMINISTRADOR")})));
    // Over the whole month the three orders give four rows, 7002 taking two. The sales 900 and 901
    // don't appear: this list is of orders alone.
    tela->edtDtIni->setTexto(QStringLiteral("01/03/2024"));
    tela->edtDtFim->setTexto(QStringLiteral("31/03/2024"));
    EXPECT_EQ(l(lista()), l((QStringList{QStringLiteral("CENTRO|7001|PIX|50000|ADMINISTRADOR"),
                                         QStringLiteral("CENTRO|7002|BOLETO|28000|ADMINISTRADOR"),
                                         QStringLiteral("CENTRO|7002|DINHEIRO|10000|ADMINISTRADOR"),
                                         QStringLiteral("D'OESTE|7003|PIX|15000|ADMINISTRADOR")})));
    escolhe(tela->cbbFilialR, QStringLiteral("SUL"));
    // Both rows are 7002's, the order received by SUL, one for each of its methods.
    EXPECT_EQ(lista().size(), 2);
    // Each filter is taken off before the next is set; together they would narrow the list further
    // and hide which one did the work.
    tela->cbbFilialR->setCurrentIndex(0);
    escolhe(tela->CmbRegional, QStringLiteral("SUL"));
    EXPECT_EQ(l(lista()), l(QStringList{QStringLiteral("D'OESTE|7003|PIX|15000|ADMINISTRADOR")}));
    tela->CmbRegional->setCurrentIndex(0);
    escolhe(tela->cmbFilialP, QStringLiteral("CENTRO"));
    // 7001 with one method and 7002 with two.
    EXPECT_EQ(lista().size(), 3);
}

TEST_P(ImpOSTesouraria, ARunToPdfWithItsCaptions)
{
    tela->edtDtIni->setTexto(QStringLiteral("01/03/2024"));
    tela->edtDtFim->setTexto(QStringLiteral("31/03/2024"));
    // Leaves 7003 with its 15000 cents, printed as 150,00.
    escolhe(tela->cbbFilialR, QStringLiteral("D'OESTE"));
    FechaPrevias previas;
    tela->btnVisualizarClick();
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("tesouraria.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    for (const QString& esperado :
         {QStringLiteral("Relatório de OS - Tesouraria / Auditoria"),
          QStringLiteral("Período De:  01/03/2024   até   31/03/2024"), QStringLiteral("Filial Recebedora: D'OESTE"),
          QStringLiteral("Regional: -- TODAS AS REGIONAIS --"), QStringLiteral("7003"), QStringLiteral("150,00"),
          QStringLiteral("ADMINISTRADOR")})
        EXPECT_TRUE(texto.simplified().contains(esperado.simplified())) << esperado.toStdString() << "\n"
                                                                        << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("7001")));
    // An empty date is refused before anything runs.
    exq::test::resetDialogs();
    // The first date is still valid, so the message can only be about the last one.
    tela->edtDtFim->setTexto(QString());
    tela->btnVisualizarClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Data final inválida.")});
    // The cursor goes to the field that was refused, ready for the correction.
    EXPECT_EQ(tela->focusWidget(), tela->edtDtFim);
}

// Gives the treasury tests their database engines, as for the fixture above.
EXQ_INSTANTIATE_DB_TEST(ImpOSTesouraria);

} // namespace
