// "OS's Com Valores abaixo do Lançado": the net total of each order against its launched
// invoices, the search by order number, and its place beside the other monitors.
#include "platform/db/Query.h"
#include "service_orders/Public.h"
#include "supervision/screens/ufrmMonitoraLancamentos.h"
#include "supervision/screens/ufrmMonitoraOS.h"
#include "tests/supervision/MonitoresFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Builds orders out of component lines, agreements and invoices, then checks that the launch
// monitor lists those whose invoices fall short of the net total. Two tests skip the screen and
// read the net-total views directly: one checks each part, the other compares the grouped view
// with the per-order view. Tests that need orders on screen write them before abre opens the
// monitor. Prepara has to run before componente, which uses the component id it creates. Amounts
// are in cents, so 80000 is shown as 800,00.
class MonitoraLancamento : public MonitoresTest {
protected:
    void Prepara()
    {
        idComponente = db().scalar(QStringLiteral("INSERT INTO funComponente (flPlano) VALUES (0) "
                                                  "RETURNING idComponente"))
                           .toInt();
    }
    // The discount is for the line as a whole, not per unit: 2 x 15000 less 1000 makes 29000.
    struct Linha {
        int qt;
        qint64 vl, desconto; // cents
    };
    void componente(int idOS, const Linha& l)
    {
        db().exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                 "vlDesconto) VALUES (:os, :c, :q, :v, :d)"),
                  {{":os", idOS}, {":c", idComponente}, {":q", l.qt}, {":v", l.vl}, {":d", l.desconto}});
    }
    // Writes the invoice and, separately, its link to the order in funFaturaOS. That link table is
    // what lets one invoice count for two orders in the grouped-view test.
    void fatura(int idOS, qint64 valor, bool excluida = false)
    {
        const int idFatura = db().scalar(QStringLiteral("INSERT INTO cntFatura (vlFatura, idTipoFatura, flExcluida) "
                                                        "VALUES (:v, 4, :e) RETURNING idFatura"),
                                         {{":v", valor}, {":e", excluida ? 1 : 0}})
                                 .toInt();
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:f, :os)"),
                  {{":f", idFatura}, {":os", idOS}});
    }
    // The order of calls matters: among an order's agreements in status 1, the one inserted last
    // gives the discount.
    void acordo(int idOS, int status, qint64 desconto)
    {
        db().exec(QStringLiteral("INSERT INTO funAcordoOS (idOS, idStatusAcordo, vlDesconto) VALUES (:os, :s, :d)"),
                  {{":os", idOS}, {":s", status}, {":d", desconto}});
    }
    int idComponente = 0;
};

// The defaults describe an order that is not listed, so a case names just what sets it apart. The
// expected texts and the image are compared only when listada is true.
struct CasoDeLancamento {
    const char* nome = "";
    QList<std::tuple<int, qint64, qint64>> linhas = {}; // quantity, unit value, discount
    qint64 credito = 0, desconto = 0, creditoTaxa = 0;
    QList<std::pair<int, qint64>> acordos = {};  // status, discount, in the order written
    QList<std::pair<qint64, bool>> faturas = {}; // value, deleted
    int tipo = 1;
    QDateTime dtOS = QDateTime(QDate(2026, 5, 1), QTime(10, 0));
    bool listada = false;
    QString total = {}, lancado = {}, diferenca = {};
    int imagem = 0;
};

} // namespace

// The table of cases: credits, discounts, deleted invoices, type 7, the first day watched, exact
// lines, agreements.
TEST_P(MonitoraLancamento, ListsOrdersWhoseLaunchesFallShortOfTheNetTotal)
{
    Prepara();
    using exq::supervision::MonitorLateral;
    // The net total is the sum of the lines less credit, own discount, fee credit and the discount
    // of the latest agreement in status 1. One cent short is enough to be listed: 100000 - 10000 -
    // 5000 = 85000, so 85000 launched is left out and 84999 is listed with 0,01. Of two agreements
    // in status 1, 10000 then 30000, the later counts alone: 100000 - 30000 = 70000.
    const QList<CasoDeLancamento> casos = {
        {.nome = "1000 less a credit of 200, 800 launched",
         .linhas = {{1, 100000, 0}},
         .credito = 20000,
         .faturas = {{80000, false}}},
        {.nome = "1000 less a credit of 200, 700 launched",
         .linhas = {{1, 100000, 0}},
         .credito = 20000,
         .faturas = {{70000, false}},
         .listada = true,
         .total = "800,00",
         .lancado = "700,00",
         .diferenca = "100,00",
         .imagem = MonitorLateral::kVermelha},
        {.nome = "nothing launched",
         .linhas = {{2, 15000, 1000}},
         .listada = true,
         .total = "290,00",
         .lancado = "0,00",
         .diferenca = "290,00",
         .imagem = MonitorLateral::kAmarela},
        {.nome = "a deleted invoice launches nothing",
         .linhas = {{1, 50000, 0}},
         .faturas = {{50000, true}},
         .listada = true,
         .total = "500,00",
         .lancado = "0,00",
         .diferenca = "500,00",
         .imagem = MonitorLateral::kAmarela},
        {.nome = "type 7 never", .linhas = {{1, 50000, 0}}, .tipo = 7},
        {.nome = "before the first day watched",
         .linhas = {{1, 50000, 0}},
         .dtOS = QDateTime(QDate(2015, 12, 31), QTime(23, 59))},
        {.nome = "the first day watched",
         .linhas = {{1, 50000, 0}},
         .faturas = {{10000, false}, {20000, false}},
         .dtOS = QDateTime(QDate(2016, 1, 1), QTime(0, 0)),
         .listada = true,
         .total = "500,00",
         .lancado = "300,00",
         .diferenca = "200,00",
         .imagem = MonitorLateral::kVermelha},
        {.nome = "own discount and fee credit, launched to the centavo",
         .linhas = {{1, 100000, 0}},
         .desconto = 10000,
         .creditoTaxa = 5000,
         .faturas = {{85000, false}}},
        {.nome = "own discount and fee credit, a centavo short",
         .linhas = {{1, 100000, 0}},
         .desconto = 10000,
         .creditoTaxa = 5000,
         .faturas = {{84999, false}},
         .listada = true,
         .total = "850,00",
         .lancado = "849,99",
         .diferenca = "0,01",
         .imagem = MonitorLateral::kVermelha},
        // 3 x 333,33 - 0,01 + 4,99 = 1004,97: all launched, or a centavo short.
        {.nome = "lines summed exactly, all launched",
         .linhas = {{3, 33333, 1}, {1, 499, 0}},
         .faturas = {{100497, false}}},
        {.nome = "lines summed exactly, a centavo short",
         .linhas = {{3, 33333, 1}, {1, 499, 0}},
         .faturas = {{100496, false}},
         .listada = true,
         .total = "1.004,97",
         .lancado = "1.004,96",
         .diferenca = "0,01",
         .imagem = MonitorLateral::kVermelha},
        {.nome = "the latest of two agreements in status 1",
         .linhas = {{1, 100000, 0}},
         .acordos = {{1, 10000}, {1, 30000}, {2, 5000}},
         .faturas = {{60000, false}},
         .listada = true,
         .total = "700,00",
         .lancado = "600,00",
         .diferenca = "100,00",
         .imagem = MonitorLateral::kVermelha},
        {.nome = "an agreement not in status 1 gives no discount",
         .linhas = {{1, 100000, 0}},
         .acordos = {{2, 50000}},
         .faturas = {{60000, false}},
         .listada = true,
         .total = "1.000,00",
         .lancado = "600,00",
         .diferenca = "400,00",
         .imagem = MonitorLateral::kVermelha},
        {.nome = "no components, nothing launched"},
    };
    // Holds pointers into casos, which is const and outlives the map, so the addresses stay valid.
    QHash<int, const CasoDeLancamento*> porNumero;
    int cdOS = 1000;
    for (const CasoDeLancamento& c : casos) {
        ++cdOS;
        porNumero.insert(cdOS, &c);
        const int idOS = ordem({.cdOS = cdOS,
                                .dtOS = c.dtOS,
                                .idTipoOS = c.tipo,
                                .vlCredito = c.credito,
                                .vlDesconto = c.desconto,
                                .vlCreditoTaxa = c.creditoTaxa});
        for (const auto& [qt, vl, desconto] : c.linhas)
            componente(idOS, {qt, vl, desconto});
        for (const auto& [status, desconto] : c.acordos)
            acordo(idOS, status, desconto);
        for (const auto& [valor, excluida] : c.faturas)
            fatura(idOS, valor, excluida);
    }
    auto* frm = abre<TfrmMonitoraLancamento>();
    ASSERT_NE(frm, nullptr);
    int listadas = 0;
    // QHash gives no fixed order, so each row is looked up by its order number and not by
    // position.
    for (auto it = porNumero.cbegin(); it != porNumero.cend(); ++it) {
        const CasoDeLancamento& c = *it.value();
        SCOPED_TRACE(c.nome);
        const LinhaDaLista item = linhaDe(frm->LSV, 1, QString::number(it.key()));
        // Checks both directions: a listed case must be found and an unlisted one must be missing.
        // The unlisted ones then stop at the continue, as they have no row to read.
        ASSERT_EQ(static_cast<bool>(item), c.listada);
        if (!item)
            continue;
        ++listadas;
        EXPECT_EQ(item.text(3), c.total);
        EXPECT_EQ(item.text(4), c.lancado);
        EXPECT_EQ(item.text(5), c.diferenca);
        // The image separates two kinds of shortfall: kAmarela where nothing counts as launched,
        // even if a deleted invoice exists, and kVermelha where part of the total is.
        EXPECT_EQ(imagem(item), c.imagem);
        EXPECT_EQ(item.text(2), QStringLiteral("FILIAL A"));
        EXPECT_EQ(item.text(0), c.dtOS.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    }
    // Eight of the fourteen cases are listed. Comparing the counter with the tally also catches a
    // row that no case expects.
    EXPECT_EQ(frm->lblTotal->text(), QString::number(listadas));
    // Ordered by branch, then oldest first: the first day watched comes first.
    EXPECT_EQ(LinhaDaLista(frm->LSV, 0).text(0), QStringLiteral("01/01/2016 00:00"));
}

// The helper's parts, per order, on both engines: what the startup reminder and the report
// compose their totals from.
// The donation type is the deployment's: with donations numbered 9, an order of type 7 launched
// short is listed and one of type 9 is not.
TEST_P(MonitoraLancamento, TheDonationTypeLeftOutIsTheDeployments)
{
    Prepara();
    // Set before the monitor opens. The value 9 takes the place of 7, the type that the table of
    // cases shows left out without this setting.
    Local->Implantacao->setValue(QStringLiteral("OrdemServico/TipoOSDoacao"), 9);
    for (const auto& [cdOS, tipo] : {std::pair{2001, 7}, std::pair{2002, 9}}) {
        const int idOS = ordem({.cdOS = cdOS, .dtOS = agora(), .idTipoOS = tipo});
        // Both orders are short by the same 500,00, so the difference between them comes from the
        // type.
        componente(idOS, {1, 50000, 0});
    }
    auto* frm = abre<TfrmMonitoraLancamento>();
    ASSERT_NE(frm, nullptr);
    EXPECT_TRUE(static_cast<bool>(linhaDe(frm->LSV, 1, QStringLiteral("2001"))));
    EXPECT_FALSE(static_cast<bool>(linhaDe(frm->LSV, 1, QStringLiteral("2002"))));
}

TEST_P(MonitoraLancamento, TheNetTotalHelperGivesEachPartPerOrder)
{
    Prepara();
    const int idOS = ordem({.cdOS = 1, .dtOS = agora(), .vlCredito = 1000, .vlDesconto = 2000, .vlCreditoTaxa = 300});
    // The lines give 2 x 10000 - 500 + 5000 = 24500. Credit, discount, fee credit and agreement
    // come to 4000, so vlTotal is 20500.
    componente(idOS, {2, 10000, 500});
    componente(idOS, {1, 5000, 0});
    acordo(idOS, 1, 700);
    // Two equal invoices must both count, giving 8000; a sum over distinct values would give 4000.
    // Having two lines as well as two invoices also exposes a join that multiplies rows before
    // summing.
    fatura(idOS, 4000);
    fatura(idOS, 4000);
    fatura(idOS, 9999, true);
    const int semNada = ordem({.cdOS = 2, .dtOS = agora()});
    // Column and view names cannot be bound as parameters, so they are placed in the SQL text; the
    // id is bound.
    const auto parte = [this](int id, const char* coluna) {
        return db()
            .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE idOS = :id")
                        .arg(QLatin1String(coluna), QLatin1String(exq::service_orders::kVwTotalLiquidoOS)),
                    {{":id", id}})
            .toLongLong();
    };
    EXPECT_EQ(parte(idOS, "vlTotalComponente"), 24500);
    EXPECT_EQ(parte(idOS, "vlCredito"), 1000);
    EXPECT_EQ(parte(idOS, "vlDesconto"), 2000);
    EXPECT_EQ(parte(idOS, "vlCreditoTaxaDoExequorio"), 300);
    EXPECT_EQ(parte(idOS, "vlDescontoAcordo"), 700);
    EXPECT_EQ(parte(idOS, "vlTotal"), 24500 - 1000 - 2000 - 300 - 700);
    EXPECT_EQ(parte(idOS, "vlLancado"), 8000);
    for (const char* coluna : {"vlTotalComponente", "vlDescontoAcordo", "vlTotal", "vlLancado"})
        EXPECT_EQ(parte(semNada, coluna), 0) << coluna;
}

// The grouped view, which the launch list reads on PostgreSQL, gives every order the very row of
// the per-order view: orders without lines or instalments, with removed lines, deleted or shared
// invoices, agreements in and out of status 1 or without a discount, credits left empty.
TEST_P(MonitoraLancamento, TheGroupedNetTotalGivesThePerOrderRows)
{
    Prepara();
    struct Esperado {
        const char* nome;
        int idOS;
        qint64 total, lancado;
    };
    QList<Esperado> esperados;
    // Creates the order and records its expected figures before its lines exist, so the inserts
    // that follow each call have to add up to the total and launches given. The order number is
    // 500 plus the size of the list, so numbers do not repeat.
    const auto nova = [&](const char* nome, qint64 total, qint64 lancado, const Ordem& o = {}) {
        Ordem dados = o;
        dados.cdOS = 500 + static_cast<int>(esperados.size());
        dados.dtOS = agora();
        const int idOS = ordem(dados);
        esperados.push_back({nome, idOS, total, lancado});
        return idOS;
    };
    nova("nothing at all", 0, 0);
    int os = nova("lines, no instalment", 2 * 15000 - 100 + 700, 0);
    componente(os, {2, 15000, 100});
    componente(os, {1, 700, 0});
    os = nova("a removed line counts no more", 10000, 10000);
    componente(os, {1, 10000, 0});
    componente(os, {3, 99999, 0});
    // The line to remove is picked by its quantity of 3. Left in, it would add 299997 to the
    // total.
    db().exec(QStringLiteral("DELETE FROM funComponenteOS WHERE idOS = :os AND qtComponente = 3"), {{":os", os}});
    fatura(os, 10000);
    // Launches count without any component line: the total stays 0 while 2500 is launched, the
    // deleted 7000 being left out.
    os = nova("instalments without lines, one deleted", 0, 2500);
    fatura(os, 2500);
    fatura(os, 7000, true);
    os = nova("credit, discount and fee credit", 50000 - 1000 - 2000 - 300, 0,
              {.vlCredito = 1000, .vlDesconto = 2000, .vlCreditoTaxa = 300});
    componente(os, {1, 50000, 0});
    // The third of the four agreements decides, as the latest in status 1. The last one is in
    // status 3, so the total is 50000 - 400 = 49600.
    os = nova("the latest agreement in status 1", 50000 - 400, 0);
    componente(os, {1, 50000, 0});
    acordo(os, 1, 900);
    acordo(os, 2, 5000);
    acordo(os, 1, 400);
    acordo(os, 3, 7000);
    // The latest agreement in status 1 has a NULL discount. It still displaces the earlier 900 and
    // counts as 0, so the total stays 50000.
    os = nova("an agreement without a discount", 50000, 0);
    componente(os, {1, 50000, 0});
    acordo(os, 1, 900);
    db().exec(QStringLiteral("INSERT INTO funAcordoOS (idOS, idStatusAcordo, vlDesconto) VALUES (:os, 1, NULL)"),
              {{":os", os}});
    os = nova("credits left empty", 1000, 0);
    componente(os, {1, 1000, 0});
    // In SQL a subtraction with NULL gives NULL, so the views have to take these columns as 0 to
    // reach the expected 1000.
    db().exec(QStringLiteral("UPDATE funOS SET vlCredito = NULL, vlDesconto = NULL, vlCreditoTaxaDoExequorio = NULL "
                             "WHERE idOS = :os"),
              {{":os", os}});
    // One invoice linked to two orders launches in each.
    const int primeira = nova("an invoice shared, first order", 0, 3000);
    const int segunda = nova("an invoice shared, second order", 0, 3000);
    fatura(primeira, 3000);
    // Copies the link, not the invoice, so one idFatura is tied to both orders and its 3000 must
    // appear in full in each.
    db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) SELECT idFatura, :os FROM funFaturaOS "
                             "WHERE idOS = :primeira"),
              {{":os", segunda}, {":primeira", primeira}});

    // Reads a whole view into a map keyed by idOS, which takes row order out of the comparison.
    // Column 0 is the key and is skipped, so the list starts at vlTotalComponente, with vlTotal at
    // index 5 and vlLancado at 6.
    const auto linhas = [this](const char* vista) {
        QMap<int, QStringList> porOrdem;
        exq::db::Query q(
            db(), QStringLiteral("SELECT idOS, vlTotalComponente, vlCredito, vlDesconto, vlCreditoTaxaDoExequorio, "
                                 "vlDescontoAcordo, vlTotal, vlLancado FROM %1")
                      .arg(QLatin1String(vista)));
        while (q.next()) {
            QStringList valores;
            for (int i = 1; i < q.columnCount(); ++i)
                valores << QString::number(q.value(i).toLongLong());
            porOrdem.insert(static_cast<int>(q.integer(QStringLiteral("idOS"))), valores);
        }
        return porOrdem;
    };
    const QMap<int, QStringList> porOrdem = linhas(exq::service_orders::kVwTotalLiquidoOS);
    const QMap<int, QStringList> agrupada = linhas(exq::service_orders::kVwTotalLiquidoOSAgrupado);
    // Equal maps also mean the same set of orders in both views. The loop below adds the expected
    // figures, since two views could agree on a wrong one.
    EXPECT_EQ(agrupada, porOrdem);
    for (const Esperado& e : esperados) {
        SCOPED_TRACE(e.nome);
        // Stops if the order is missing: the const map would return an empty list, and index 5
        // would be out of range.
        ASSERT_TRUE(agrupada.contains(e.idOS));
        EXPECT_EQ(agrupada[e.idOS][5], QString::number(e.total));
        EXPECT_EQ(agrupada[e.idOS][6], QString::number(e.lancado));
    }
}

// "Localizar" lists the order of the number typed, until the next refresh lists all again;
// letters or nothing are refused with a message.
TEST_P(MonitoraLancamento, LocalizarFindsOneOrderUntilTheNextRefresh)
{
    Prepara();
    for (int cd : {11, 12, 13}) {
        const int idOS = ordem({.cdOS = cd, .dtOS = agora().addDays(-cd)});
        componente(idOS, {1, 10000, 0});
    }
    auto* frm = abre<TfrmMonitoraLancamento>();
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(frm->lblTotal->text(), QStringLiteral("3"));

    frm->edtLocalizar->setText(QStringLiteral("12"));
    frm->btnLocalizar->click();
    EXPECT_EQ(coluna(frm->LSV, 1), QStringList{"12"});
    EXPECT_EQ(frm->lblTotal->text(), QStringLiteral("1"));
    EXPECT_TRUE(exq::test::dialogs().shown.isEmpty());

    // Begins with a valid number but is refused as a whole, and the list keeps the result of the
    // last search.
    frm->edtLocalizar->setText(QStringLiteral("12 OR 1=1"));
    frm->btnLocalizarClick();
    EXPECT_EQ(exq::test::dialogs().lastMessage(), QStringLiteral("Informe um número de OS para localizar."));
    EXPECT_EQ(coluna(frm->LSV, 1), QStringList{"12"}) << "the list stays";

    frm->edtLocalizar->clear();
    frm->btnLocalizarClick();
    EXPECT_EQ(exq::test::dialogs().lastMessage(), QStringLiteral("Informe a OS a Localizar"));

    frm->edtLocalizar->setText(QStringLiteral("99"));
    // A number that no order has is still a valid search: it empties the list and sets the count
    // to 0.
    frm->btnLocalizarClick();
    EXPECT_EQ(quantas(frm->LSV), 0);
    EXPECT_EQ(frm->lblTotal->text(), QStringLiteral("0"));

    frm->edtLocalizar->setText(QStringLiteral("12"));
    // Calls the timer's handler directly instead of waiting for the interval. The field holds 12
    // at this point, yet all three orders come back, so the refresh does not search by it.
    frm->Timer1Timer();
    EXPECT_TRUE(frm->edtLocalizar->text().isEmpty()) << "the timer's refresh empties the search";
    EXPECT_EQ(frm->lblTotal->text(), QStringLiteral("3"));
}

// Amounts sort as numbers, the date as a date, the order's number as the text shown.
TEST_P(MonitoraLancamento, AmountsSortAsNumbers)
{
    Prepara();
    // Numeric and text order differ for these amounts: 1000000 is shown as 10.000,00, which as
    // text would come before 200,00.
    const QList<std::pair<int, qint64>> ordens = {{1, 90000}, {2, 1000000}, {3, 20000}, {10, 50000}};
    for (const auto& [cd, valor] : ordens) {
        const int idOS = ordem({.cdOS = cd, .dtOS = agora().addDays(cd)});
        componente(idOS, {1, valor, 0});
    }
    auto* frm = abre<TfrmMonitoraLancamento>();
    ASSERT_NE(frm, nullptr);
    // Column 3 is the net total. In ascending order, 20000, 50000, 90000 and 1000000 belong to
    // orders 3, 10, 1 and 2.
    frm->LSVColumnClick(3);
    EXPECT_EQ(coluna(frm->LSV, 1), (QStringList{"3", "10", "1", "2"}));
    frm->LSVColumnClick(0);
    EXPECT_EQ(coluna(frm->LSV, 1), (QStringList{"1", "2", "3", "10"}));
    frm->LSVColumnClick(1);
    EXPECT_EQ(coluna(frm->LSV, 1), (QStringList{"1", "10", "2", "3"}));
}

// The launch monitor keeps its width of 636 wherever the section's place was saved, and the
// minutes control is shown but disabled, the timer at one minute.
TEST_P(MonitoraLancamento, OpensWithItsOwnWidthWhereTheOrdersMonitorClosed)
{
    auto* frm = abre<TfrmMonitoraLancamento>();
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(frm->Janela()->geometry(), padrao(636));
    EXPECT_FALSE(frm->UpDown1->isEnabled());
    EXPECT_FALSE(frm->EdtMinutos->isEnabled());
    // Steps on the disabled control must not reach the timer, which stays at 60000 ms.
    frm->UpDown1->Passo(1);
    frm->UpDown1->Passo(1);
    EXPECT_EQ(frm->Timer1->interval(), 60000);
    frm->Close();
    QApplication::processEvents();

    auto* os = abre<TfrmMonitoraOS>();
    ASSERT_NE(os, nullptr);
    // Gives the orders monitor a place unlike the default, which its closing leaves for the next
    // monitor to open in.
    os->Janela()->setGeometry(30, 40, 450, 350);
    os->Close();
    QApplication::processEvents();

    frm = abre<TfrmMonitoraLancamento>();
    ASSERT_NE(frm, nullptr);
    // Left, top and height come from the orders monitor; the width is 636, not the 450 that window
    // had.
    EXPECT_EQ(frm->Janela()->geometry(), QRect(30, 40, 636, 350));
}

// As TEST_P bodies need an instantiated suite, this line is what makes the tests of this fixture
// run.
EXQ_INSTANTIATE_DB_TEST(MonitoraLancamento);
