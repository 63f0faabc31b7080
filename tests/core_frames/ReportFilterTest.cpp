// The report statements' conditions on both engines, over a table of orders and the branches: periods
// by whole days and by hours, ticked keys, single choices with their sentinel, option groups,
// switches and texts with quotes, every value bound.
#include "core/frames/ReportFilter.h"
#include "platform/db/Query.h"
#include "tests/core_frames/TestOrders.h"
#include "tests/support/DbFixture.h"

#include <functional>

using exq::reports::ComandoSql;
using exq::reports::Condicao;
using exq::reports::ReportFilter;
using exq::reports::TabelaDerivada;

namespace {

// Checks the conditions a ReportFilter writes by running them on a small, fixed set of orders and
// comparing the order numbers or rows that come back. `SetUp` stores three branches and then eight
// orders placed around the edges of days and hours, so each expected list in the tests follows
// from those inserts: changing one order changes the results of several cases. `ordens` closes a
// filter into a statement and lists the orders it selects, while `linhas` turns the rows of a
// statement into texts. The later tests build on the same rows to wrap a detail in outer
// statements and to join two filtered parts.
class ReportFilterTest : public exq::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base only returns from the base's own SetUp, so without this check
        // the inserts below would still run.
        if (IsSkipped())
            return;
        exq::test::criaOrdensDeTeste(db());
        // Branches go in before the orders, which are stored with the keys returned here.
        centro_ = filial(QStringLiteral("CENTRO"));
        davila_ = filial(QStringLiteral("D'ÁVILA"));
        norte_ = filial(QStringLiteral("NORTE"));
        // One millisecond before 1 March, on the leap day: it shows a period starting on 1 March
        // taking in nothing of the day before.
        ordem(1, QStringLiteral("2024-02-29 23:59:59.999"), centro_, 1);
        ordem(2, QStringLiteral("2024-03-01 00:00:00.000"), centro_, 1);
        ordem(3, QStringLiteral("2024-03-01 07:59:59.999"), davila_, 2);
        // Orders 3 and 4 sit on either side of 08:00, and 5 and 6 on either side of 18:00. From
        // 08:00 to 18:00 only 4 and 5 count: 3 is a millisecond early and 6 falls exactly on the
        // excluded end.
        ordem(4, QStringLiteral("2024-03-01 08:00:00.000"), davila_, 2);
        ordem(5, QStringLiteral("2024-03-01 17:59:00.000"), norte_, 3);
        ordem(6, QStringLiteral("2024-03-01 18:00:00.000"), norte_, 3);
        // The only order without a branch, at the last millisecond of 1 March: a whole-day period
        // must keep it, a list of branches must not.
        ordem(7, QStringLiteral("2024-03-01 23:59:59.999"), 0, 1);
        // Midnight of the next day, the first instant a period ending on 1 March has to leave out.
        ordem(8, QStringLiteral("2024-03-02 00:00:00.000"), centro_, 1);
    }

    // Reads the new key back as the largest one, which holds while keys grow and nothing else
    // inserts branches in between.
    int filial(const QString& nome)
    {
        db().exec(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES (:n)"), {{":n", nome}});
        return db().scalar(QStringLiteral("SELECT MAX(idFilial) FROM tbgFilial")).toInt();
    }

    // An order of that number at that instant, due on its day, received by a branch (0: none).
    void ordem(int cdOS, const QString& quando, int idFilialDestino, int status)
    {
        const QDateTime instante = QDateTime::fromString(quando, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        // A branch of 0 is bound as an empty QVariant, so the column holds NULL and not a key 0
        // that `IS NULL` would miss. The due date keeps the day alone: order 7, at 23:59:59.999,
        // is still due on 1 March.
        db().exec(QStringLiteral("INSERT INTO tstOrdem (cdOS, dtOS, dtVencimento, idFilialDestino, idStatusOS)"
                                 " VALUES (:cd, :dt, :vencimento, :destino, :status)"),
                  {{":cd", cdOS},
                   {":dt", instante},
                   {":vencimento", instante.date()},
                   {":destino", idFilialDestino ? QVariant(idFilialDestino) : QVariant()},
                   {":status", status}});
    }

    // The order numbers the statement selects, in order.
    QList<int> ordens(const ReportFilter& filtro)
    {
        // The LEFT JOIN keeps order 7, which has no branch; an inner join would drop it even with
        // no filter in force. It also lets conditions name `F.nmFilial`.
        const ComandoSql c = filtro.comando(QStringLiteral("SELECT OS.cdOS FROM tstOrdem OS"
                                                           " LEFT JOIN tbgFilial F ON F.idFilial = OS.idFilialDestino"),
                                            QStringLiteral("ORDER BY OS.cdOS"));
        QList<int> numeros;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            numeros << int(q.integer(QStringLiteral("cdOS")));
        return numeros;
    }

    // Every row of a statement, its columns as texts, in the statement's order.
    QStringList linhas(const QString& sql, const exq::db::SqlParams& params)
    {
        // An empty column is written `<nulo>`, so it can't be mistaken for an empty text when rows
        // are compared.
        QStringList saida;
        exq::db::Query q(db(), sql, params);
        while (q.next()) {
            QStringList colunas;
            for (int i = 0; i < q.columnCount(); ++i)
                colunas << (exq::db::isNull(q.value(i)) ? QStringLiteral("<nulo>") : q.value(i).toString());
            saida << colunas.join(u'|');
        }
        return saida;
    }
    QStringList linhas(const ComandoSql& c) { return linhas(c.sql, c.params); }

    // Static, so the lambdas of the case table that capture nothing can still call it.
    static QDateTime instante(const char* texto)
    {
        return QDateTime::fromString(QString::fromLatin1(texto), QStringLiteral("dd/MM/yyyy HH:mm"));
    }

    // Zero until SetUp fills them, and zero is also what `ordem` takes for no branch: an order
    // stored before its branch would silently have none.
    int centro_ = 0, davila_ = 0, norte_ = 0;
};

TEST_P(ReportFilterTest, EachFilterSelectsItsRows)
{
    const QDate primeiro(2024, 3, 1);
    // `monta` receives an empty filter and adds the conditions of its case; `esperadas` must be in
    // ascending order, as `ordens` sorts by number.
    struct Caso {
        const char* nome;
        std::function<void(ReportFilter&)> monta;
        QList<int> esperadas;
    };
    const QList<int> todas = {1, 2, 3, 4, 5, 6, 7, 8};
    // The position in the list is the option chosen. The empty first entry is the "all" item and
    // adds no condition; entry 1 selects status 1 and entry 2 status 2 or 3. The parentheses
    // matter because conditions are joined by AND: without them the OR would let in rows the other
    // filters had excluded.
    const QList<Condicao> status = {{},
                                    {QStringLiteral("OS.idStatusOS = ?"), {1}},
                                    {QStringLiteral("(OS.idStatusOS = ? OR OS.idStatusOS = ?)"), {2, 3}}};
    // Whole days run up to the start of the day after the end. From 1 to 1 March means at or after
    // 1 March and before 2 March: orders 2 to 7. With the end on 29 February the range is at or
    // after 1 March and before 1 March, so no row fits.
    const Caso casos[] = {
        {"nothing in force", [](ReportFilter&) {}, todas},
        {"equal start and end: the whole day",
         [&](ReportFilter& f) { f.periodo("OS.dtOS", primeiro, primeiro); },
         {2, 3, 4, 5, 6, 7}},
        {"two days",
         [&](ReportFilter& f) { f.periodo("OS.dtOS", primeiro.addDays(-1), primeiro); },
         {1, 2, 3, 4, 5, 6, 7}},
        {"start after end: nothing",
         [&](ReportFilter& f) { f.periodo("OS.dtOS", primeiro, primeiro.addDays(-1)); },
         {}},
        {"a date column, equal start and end: that day",
         [&](ReportFilter& f) { f.periodo("OS.dtVencimento", primeiro, primeiro); },
         {2, 3, 4, 5, 6, 7}},
        {"a date column, the first day and the last day in",
         [&](ReportFilter& f) { f.periodo("OS.dtVencimento", primeiro.addDays(-1), primeiro.addDays(1)); }, todas},
        {"a date column, the days around left out",
         [&](ReportFilter& f) { f.periodo("OS.dtVencimento", primeiro.addDays(1), primeiro.addDays(1)); },
         {8}},
        {"hours: start inclusive, end exclusive, end day not advanced",
         [](ReportFilter& f) { f.periodo("OS.dtOS", instante("01/03/2024 08:00"), instante("01/03/2024 18:00")); },
         {4, 5}},
        {"none ticked: no condition", [](ReportFilter& f) { f.chaves("OS.idFilialDestino", {}); }, todas},
        {"some ticked",
         [&](ReportFilter& f) {
             f.chaves("OS.idFilialDestino", {davila_, norte_});
         },
         {3, 4, 5, 6}},
        {"all ticked still leaves out an empty column",
         [&](ReportFilter& f) {
             // Ticking every branch is not the same as ticking none: NULL never matches an IN
             // list, so order 7 drops out and seven of the eight remain.
             f.chaves("OS.idFilialDestino", {centro_, davila_, norte_});
         },
         {1, 2, 3, 4, 5, 6, 8}},
        {"sentinel: no condition", [](ReportFilter& f) { f.escolha("OS.idFilialDestino", 0); }, todas},
        {"nothing chosen: no condition", [](ReportFilter& f) { f.escolha("OS.idFilialDestino", -1); }, todas},
        {"a chosen key", [&](ReportFilter& f) { f.escolha("OS.idFilialDestino", norte_); }, {5, 6}},
        {"option group, the all item", [&](ReportFilter& f) { f.opcao(status, 0); }, todas},
        {"option group, one value", [&](ReportFilter& f) { f.opcao(status, 1); }, {1, 2, 7, 8}},
        {"option group, two values", [&](ReportFilter& f) { f.opcao(status, 2); }, {3, 4, 5, 6}},
        {"option group, no item chosen", [&](ReportFilter& f) { f.opcao(status, -1); }, todas},
        {"switch off",
         [](ReportFilter& f) {
             // Were the condition applied despite the switch, only order 7 would be left.
             f.se(false, {QStringLiteral("OS.idFilialDestino IS NULL"), {}});
         },
         todas},
        {"switch on",
         [](ReportFilter& f) {
             f.se(true, {QStringLiteral("OS.idFilialDestino IS NULL"), {}});
         },
         {7}},
        {"a text with an apostrophe",
         [](ReportFilter& f) {
             // Written straight into the statement, the apostrophe would end the SQL text early;
             // as a bound value it finds the branch of orders 3 and 4.
             f.condicao({QStringLiteral("F.nmFilial = ?"), {QStringLiteral("D'ÁVILA")}});
         },
         {3, 4}},
        {"filters together",
         [&](ReportFilter& f) {
             // The conditions narrow one another: the day leaves 2 to 7, the two branches leave 2,
             // 3 and 4, the option drops 2 (status 1), and the single choice keeps 3 and 4.
             f.periodo("OS.dtOS", primeiro, primeiro)
                 .chaves("OS.idFilialDestino", {centro_, davila_})
                 .opcao(status, 2)
                 .escolha("OS.idFilialDestino", davila_);
         },
         {3, 4}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new filter for each case, since conditions add up on the one they are called on.
        ReportFilter filtro;
        caso.monta(filtro);
        EXPECT_EQ(ordens(filtro), caso.esperadas);
    }
}

TEST_P(ReportFilterTest, ValuesAreBoundNeverWrittenIntoTheText)
{
    ReportFilter filtro;
    // This test compares the statement and never runs it, so 987 and 654 need not exist, and the
    // condition may name F although the select doesn't join it.
    filtro.periodo(QStringLiteral("OS.dtOS"), QDate(2024, 3, 1), QDate(2024, 3, 31))
        .chaves(QStringLiteral("OS.idFilialDestino"), {davila_, 987})
        .escolha(QStringLiteral("OS.idStatusOS"), 654)
        .condicao({QStringLiteral("F.nmFilial = ?"), {QStringLiteral("D'ÁVILA")}});
    const ComandoSql c =
        filtro.comando(QStringLiteral("SELECT OS.cdOS FROM tstOrdem OS"), QStringLiteral("ORDER BY 1"));
    // Names are numbered in the order the values are added, and a list takes a single name however
    // many keys it has: `:f3` stands for both branches. `1 = 1` lets every condition start with
    // AND, the first included.
    EXPECT_EQ(c.sql, QStringLiteral("SELECT OS.cdOS FROM tstOrdem OS\n"
                                    "WHERE 1 = 1\n"
                                    " AND OS.dtOS >= :f1\n"
                                    " AND OS.dtOS < :f2\n"
                                    " AND OS.idFilialDestino IN (:f3)\n"
                                    " AND OS.idStatusOS = :f4\n"
                                    " AND F.nmFilial = :f5\n"
                                    "ORDER BY 1"));
    // Two days, one list, one choice and one text make five; the check stops the test here because
    // the lines below index into the items.
    ASSERT_EQ(c.params.items().size(), 5);
    // Whole days are bound as days, whatever the column's kind.
    EXPECT_EQ(c.params.items()[0].second, QVariant(QDate(2024, 3, 1)));
    // The last day, 31 March, is bound as 1 April to go with the `<` of the text.
    EXPECT_EQ(c.params.items()[1].second, QVariant(QDate(2024, 4, 1)));
    EXPECT_EQ(c.params.items()[4].second.toString(), QStringLiteral("D'ÁVILA"));

    // The dump spells each list out, one value per key, under the names the data layer binds.
    const ComandoSql plano = c.expandido();
    // `:f3` with two keys becomes `:f3_0` and `:f3_1`, numbered from zero in the order of the
    // list.
    EXPECT_TRUE(plano.sql.contains(QStringLiteral("OS.idFilialDestino IN (:f3_0, :f3_1)"))) << plano.sql.toStdString();
    QStringList nomes;
    for (const auto& [nome, valor] : plano.params.items())
        nomes << nome + u'=' + valor.toString();
    EXPECT_TRUE(nomes.contains(QStringLiteral(":f3_0=%1").arg(davila_))) << nomes.join(u' ').toStdString();
    EXPECT_TRUE(nomes.contains(QStringLiteral(":f3_1=987"))) << nomes.join(u' ').toStdString();
}

TEST_P(ReportFilterTest, OneFilterClosesAListAndItsSummaryAlike)
{
    ReportFilter filtro;
    filtro.periodo(QStringLiteral("OS.dtOS"), QDate(2024, 3, 1), QDate(2024, 3, 1))
        .chaves(QStringLiteral("OS.idFilialDestino"), {davila_, norte_});
    // The grouping goes in the closing text because it has to follow the WHERE. The same filter is
    // closed again by `ordens` below, so closing it must leave its conditions and values as they
    // were.
    const ComandoSql resumo = filtro.comando(QStringLiteral("SELECT F.nmFilial, COUNT(*) AS Qtd FROM tstOrdem OS"
                                                            " JOIN tbgFilial F ON F.idFilial = OS.idFilialDestino"),
                                             QStringLiteral("GROUP BY F.nmFilial ORDER BY F.nmFilial"));
    // Hides the fixture's `linhas` methods within this test.
    QStringList linhas;
    exq::db::Query q(db(), resumo.sql, resumo.params);
    while (q.next())
        linhas << q.text(QStringLiteral("nmFilial")) + u'=' + QString::number(q.integer(QStringLiteral("Qtd")));
    // Orders 3 and 4 belong to one branch, 5 and 6 to the other: the counts add up to the four
    // orders listed next.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("D'ÁVILA=2"), QStringLiteral("NORTE=2")}));
    EXPECT_EQ(ordens(filtro), (QList<int>{3, 4, 5, 6}));
}

// A detail read by a grouping and by a ranking over that grouping gives the rows of the same
// statements written out whole: a date, a list of keys, a text, a whole number and a date-time
// bound, the number 2 used twice (a status in the detail, a count in the outer HAVING).
TEST_P(ReportFilterTest, AWrappedDetailGivesTheRowsOfTheStatementWrittenOut)
{
    const QDate primeiro(2024, 3, 1);
    ReportFilter filtro;
    // The period ends on 2 March, so its bound is 3 March, the `:fim` of the statement written by
    // hand.
    filtro.periodo(QStringLiteral("OS.dtOS"), primeiro, primeiro.addDays(1))
        .chaves(QStringLiteral("OS.idFilialDestino"), {centro_, davila_, norte_})
        .condicao({QStringLiteral("F.nmFilial <> ?"), {QStringLiteral("D'OUTRA")}})
        .condicao({QStringLiteral("(OS.idStatusOS <= ? OR OS.dtOS >= ?)"), {2, instante("01/03/2024 18:00")}});
    // Leaves 2 and 8 for CENTRO, 3 and 4 for D'ÁVILA, and 6 for NORTE. Order 5 fails both halves
    // of the OR (status 3, at 17:59), while 6 gets in by its hour alone; 1 is too early and 7 has
    // no branch.
    const ComandoSql detalhe =
        filtro.comando(QStringLiteral("SELECT F.nmFilial, OS.cdOS, OS.dtOS, OS.idStatusOS FROM tstOrdem OS"
                                      " JOIN tbgFilial F ON F.idFilial = OS.idFilialDestino"),
                       QStringLiteral("ORDER BY OS.cdOS"));
    // Each value under a name of its own, as the data layer binds them.
    const exq::db::SqlParams valores = {
        {":ini", primeiro},
        {":fim", primeiro.addDays(2)},
        {":fil", QVariant::fromValue(exq::db::SqlList::of(QList<int>{centro_, davila_, norte_}))},
        {":nome", QStringLiteral("D'OUTRA")},
        {":st", 2},
        {":hora", instante("01/03/2024 18:00")},
        {":minimo", 2}};
    const QString origem = QStringLiteral(
        " FROM tstOrdem OS JOIN tbgFilial F ON F.idFilial = OS.idFilialDestino"
        " WHERE OS.dtOS >= :ini AND OS.dtOS < :fim AND OS.idFilialDestino IN (:fil) AND F.nmFilial <> :nome"
        " AND (OS.idStatusOS <= :st OR OS.dtOS >= :hora)"
        " GROUP BY F.nmFilial HAVING COUNT(*) >= :minimo");

    // The detail becomes the derived table X, so the outer text can use only the columns the
    // detail selects. The `?` of the HAVING takes the 2 given last.
    const ComandoSql resumo =
        exq::reports::envolve(detalhe, {QStringLiteral("SELECT X.nmFilial, COUNT(*) AS Qtd, MAX(X.cdOS) AS Ultima"),
                                        QStringLiteral("X"),
                                        QStringLiteral("GROUP BY X.nmFilial HAVING COUNT(*) >= ? ORDER BY X.nmFilial"),
                                        {2}});
    // The expected rows come from the same database, then are checked against literal ones, so
    // that two equally wrong or empty results can't pass.
    const QStringList esperado = linhas(QStringLiteral("SELECT F.nmFilial, COUNT(*) AS Qtd, MAX(OS.cdOS) AS Ultima") +
                                            origem + QStringLiteral(" ORDER BY F.nmFilial"),
                                        valores);
    EXPECT_EQ(linhas(resumo), esperado) << resumo.sql.toStdString();
    // NORTE keeps one order (the evening one): below the count.
    EXPECT_EQ(esperado, (QStringList{QStringLiteral("CENTRO|2|8"), QStringLiteral("D'ÁVILA|2|4")}));
    // The detail's text once, its values once each.
    EXPECT_EQ(resumo.sql.count(QStringLiteral("FROM tstOrdem")), 1) << resumo.sql.toStdString();
    // The one extra value is the count in the HAVING. It equals the status bound in the detail,
    // yet must keep a name of its own.
    EXPECT_EQ(resumo.params.items().size(), filtro.parametros().items().size() + 1);

    // A ranking over the grouping: wrapped again, with a value of its own.
    const ComandoSql ranking =
        exq::reports::envolve(resumo, {QStringLiteral("SELECT R.nmFilial, R.Qtd, R.Ultima - ? AS Distancia"),
                                       QStringLiteral("R"),
                                       QStringLiteral("ORDER BY R.Ultima DESC"),
                                       {4}});
    // The hand-written form repeats the MAX, having no outer level where `Ultima` could be named.
    const QStringList esperadoRanking =
        linhas(QStringLiteral("SELECT F.nmFilial, COUNT(*) AS Qtd, MAX(OS.cdOS) - :menos AS Distancia") + origem +
                   QStringLiteral(" ORDER BY MAX(OS.cdOS) DESC"),
               [&] {
                   // Works on a copy because `valores` is const and holds only what the first
                   // comparison binds.
                   exq::db::SqlParams p = valores;
                   p.add(QStringLiteral(":menos"), 4);
                   return p;
               }());
    EXPECT_EQ(linhas(ranking), esperadoRanking) << ranking.sql.toStdString();
    // The largest order numbers are 8 and 4, so taking away 4 leaves 4 and 0.
    EXPECT_EQ(esperadoRanking, (QStringList{QStringLiteral("CENTRO|2|4"), QStringLiteral("D'ÁVILA|2|0")}));
}

// A detail written by hand may already hold a name the outer values would take: theirs go
// around it, and a missing alias or a count of values that does not match is refused.
TEST_P(ReportFilterTest, TheOuterValuesNeverTakeANameOfTheDetail)
{
    // Status 1 gives orders 1, 2, 7 and 8; the outer `cdOS > 2` then leaves 7 and 8, hence the
    // count of 2.
    const ComandoSql detalhe{QStringLiteral("SELECT OS.cdOS, OS.idStatusOS FROM tstOrdem OS WHERE OS.idStatusOS = :w1"),
                             {{":w1", 1}}};
    const ComandoSql c = exq::reports::envolve(
        detalhe,
        {QStringLiteral("SELECT COUNT(*) AS Qtd"), QStringLiteral("d"), QStringLiteral("WHERE d.cdOS > ?"), {2}});
    EXPECT_EQ(linhas(c), QStringList{QStringLiteral("2")}) << c.sql.toStdString();
    ASSERT_EQ(c.params.items().size(), 2);
    // `:w1` already belongs to the detail, so the outer value moves on to `:w2`. Sharing the name
    // would make one value serve both the status and the order number.
    EXPECT_EQ(c.params.items()[1].first, QStringLiteral(":w2"));

    // No connection is passed to `envolve`, so each of these errors has to come from building the
    // statement: here an empty alias, then a `?` without a value, and last a value without a `?`.
    EXPECT_THROW(exq::reports::envolve(detalhe, {QStringLiteral("SELECT COUNT(*)"), QString(), {}, {}}),
                 exq::db::DbError);
    EXPECT_THROW(
        exq::reports::envolve(
            detalhe, {QStringLiteral("SELECT COUNT(*)"), QStringLiteral("d"), QStringLiteral("WHERE d.cdOS > ?"), {}}),
        exq::db::DbError);
    EXPECT_THROW(exq::reports::envolve(detalhe, {QStringLiteral("SELECT COUNT(*)"), QStringLiteral("d"), {}, {1}}),
                 exq::db::DbError);
}

// Orders and sales listed together: each part closed by a filter of its own, whose values
// take the same names. Each part keeps its own values, a name being renamed whole (":f1" but
// not the ":f12" it begins), and the union wraps as any detail.
TEST_P(ReportFilterTest, AUnionKeepsTheValuesOfEachPart)
{
    const QDate dia(2024, 3, 1);
    ReportFilter primeira;
    // Takes `:f1` and `:f2` for the day and `:f3` for the status; it selects orders 3 and 4.
    primeira.periodo(QStringLiteral("OS.dtOS"), dia, dia).escolha(QStringLiteral("OS.idStatusOS"), 2);
    ReportFilter segunda;
    // Eleven numbers and a status take this part up to `:f12`, so its names both repeat those of
    // the first part and include some that begin with `:f1`. Of the orders with status 1 (1, 2, 7
    // and 8), the list leaves only 8.
    segunda
        .condicao(
            {QStringLiteral("OS.cdOS NOT IN (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), {1, 2, 3, 4, 5, 6, 7, 90, 91, 92, 93}})
        .escolha(QStringLiteral("OS.idStatusOS"), 1);
    const QString origem = QStringLiteral("SELECT OS.cdOS, OS.idStatusOS FROM tstOrdem OS");
    const ComandoSql uniao = exq::reports::uniaoTotal({primeira.comando(origem), segunda.comando(origem)});
    // Three values from the first part and twelve from the second: had repeated names been merged,
    // there would be fewer.
    ASSERT_EQ(uniao.params.items().size(), 15) << uniao.sql.toStdString();
    // Nothing separates the two texts here, so the union must end in white space for ORDER BY not
    // to run into its last word.
    EXPECT_EQ(linhas(uniao.sql + QStringLiteral("ORDER BY cdOS"), uniao.params),
              (QStringList{QStringLiteral("3|2"), QStringLiteral("4|2"), QStringLiteral("8|1")}))
        << uniao.sql.toStdString();
    const ComandoSql soma = exq::reports::envolve(
        uniao, {QStringLiteral("SELECT COUNT(*) AS Qtd, SUM(X.cdOS) AS Soma"), QStringLiteral("X"), {}, {}});
    // Three orders, and 3 + 4 + 8 = 15.
    EXPECT_EQ(linhas(soma), QStringList{QStringLiteral("3|15")}) << soma.sql.toStdString();
    // With no parts there is nothing to select, and the result is an empty text.
    EXPECT_TRUE(exq::reports::uniaoTotal({}).sql.isEmpty());
}

// Parameterised tests run only once instantiated; without this line none of the cases above would.
EXQ_INSTANTIATE_DB_TEST(ReportFilterTest);

} // namespace
