// The debt-recovery goals: the arithmetic of the goals (halves to even on exact cents), the
// period list's dates, the month's overdue debts gathered by band at the edges, and the goals of
// the month, its regionals and branches, and the hand edits passed on to the branches.
#include "commissions/FaixasInadimplencia.h"
#include "tests/commissions/MetasFixture.h"
#include "tests/support/CaseValues.h"

#include "platform/db/DbError.h"

namespace {

using namespace exq::commissions;
using exq::Money;
using exq::test::MetasTest;
using exq::test::R;

// The goal of a band is a whole number of reais. With the debt in cents and the percentage in
// hundredths, the reais are debt times percentage over 1.000.000: 2000 x 1250 gives 2,5, an exact
// half that goes to 2, while 2000 x 1251 gives 2,502 and goes to 3. Working on the integer product
// is what keeps a half exact; a binary fraction could land on either side of it.
TEST(MetasAritmetica, RoundsHalvesToTheEvenNeighbourOnExactCents)
{
    struct Caso {
        qint64 divida, percentual, esperado; // cents, hundredths of a percent, cents
    };
    const Caso casos[] = {
        {1000000, 1250, 125000}, // 12,5 % of 10.000,00: 1.250,00
        {100000, 1250, 12500},   // of 1.000,00: 125,00
        {2000, 1250, 200},       // of 20,00: 2,5 gives 2
        {2800, 1250, 400},       // of 28,00: 3,5 gives 4
        {2000, 1251, 300},       // a hair above the half goes up
        {2800, 1249, 300},       // a hair below goes down
        {0, 5000, 0},            // a band without debt
        {99, 10000, 100},        // 0,99 at 100 %: one real
        {50, 10000, 0},          // 0,50 at 100 %: half, to even 0
        {150, 10000, 200},       // 1,50: to even 2
    };
    for (const Caso& c : casos)
        EXPECT_EQ(metaDaFaixa(R(c.divida), c.percentual), R(c.esperado)) << c.divida << " at " << c.percentual;

    // The percentage derived from an amount is rounded to a whole percent, though it is returned
    // in hundredths: 1.000,00 of 9.000,00 is 11,11 % and comes back as 1100, not 1111.
    EXPECT_EQ(percentualDaMeta(R(100000), R(900000)), 1100) << "1.000,00 of 9.000,00 is 11 %";
    EXPECT_EQ(percentualDaMeta(R(125), R(1000)), 1200) << "12,5 % to even 12";
    EXPECT_EQ(percentualDaMeta(R(135), R(1000)), 1400) << "13,5 % to even 14";
    // The share passed on to branches is counted in whole percents, not hundredths, so 3 means 3 %
    // here. repasseDaFilial takes that same unit, and 3 % of 1.000,00 is 30,00.
    EXPECT_EQ(parcelaDoRepasse(R(12300), R(400000)), 3) << "3,075 % gives 3";
    EXPECT_EQ(repasseDaFilial(3, R(100000)), R(3000));
    EXPECT_EQ(repasseDaFilial(3, R(300000)), R(9000));
    EXPECT_EQ(repasseDaFilial(5, R(5000)), R(200)) << "2,50 to even 2";
    // Integer division in C++ cuts towards zero, so negative halves need their own check: -2,5
    // goes to -2 and -3,5 to -4, the even neighbour in both cases.
    EXPECT_EQ(arredondaMetadePar(-5, 2), -2);
    EXPECT_EQ(arredondaMetadePar(-7, 2), -4);
}

TEST(MetasAritmetica, GoalFromThePercentageOrTheAmountWithItsRefusals)
{
    // The bands add up to 1.048,00, far from the total of 10.000,00. This shows that the goal's
    // amount is taken from the total and not from the sum of the rounded bands.
    const ValoresPorFaixa dividas{R(2000), R(2800), R(0), R(100000), R(0), R(0)};
    const Money total = R(1000000);

    CalculoDaMeta c = MetaPeloPercentual(1250, total, dividas);
    EXPECT_TRUE(c.recusa.isEmpty());
    EXPECT_EQ(c.valor, R(125000));
    EXPECT_EQ(c.faixas, (ValoresPorFaixa{R(200), R(400), R(0), R(12500), R(0), R(0)}));

    // The typed amount and the derived percentage may disagree after rounding: 11 % of 9.000,00
    // would be 990,00, yet 1.000,00 is kept. The bands follow the rounded percentage, so the
    // 1.000,00 owed in band 3 gives 110,00.
    c = MetaPeloValor(R(100000), R(900000), dividas);
    EXPECT_TRUE(c.recusa.isEmpty());
    EXPECT_EQ(c.percentual, 1100);
    EXPECT_EQ(c.valor, R(100000)) << "the amount stays as typed";
    EXPECT_EQ(c.faixas[3], R(11000));

    // A refusal carries both the message and the field to return to, and the two are checked
    // together because the same message can point to either field.
    struct Recusa {
        CalculoDaMeta calculo;
        QString mensagem;
        CalculoDaMeta::Campo foco;
    };
    using Campo = CalculoDaMeta::Campo;
    const QString defina = QStringLiteral("Defina o Valor");
    const QString maior = QStringLiteral("O Valor da Meta Não pode Ser Maior que a Inadimplência");
    // A percentage of zero or less is refused at the percentage field. Once an amount has been
    // worked out, refusals point to the amount, even when a percentage was typed: 0,01 % of 10,00
    // is a tenth of a cent and rounds to zero, so the amount is what is missing. The upper limit
    // is the overdue total itself, which 1.000.001 cents exceed by one.
    const Recusa recusas[] = {
        {MetaPeloPercentual(0, total, dividas), defina, Campo::Percentual},
        {MetaPeloPercentual(-100, total, dividas), defina, Campo::Percentual},
        {MetaPeloPercentual(10001, total, dividas), maior, Campo::Valor},
        {MetaPeloPercentual(1, R(1000), dividas), defina, Campo::Valor}, // 0,01 % of 10,00 rounds to 0
        {MetaPeloPercentual(1000, R(0), dividas), defina, Campo::Valor},
        {MetaPeloValor(R(0), total, dividas), defina, Campo::Valor},
        {MetaPeloValor(R(1000001), total, dividas), maior, Campo::Valor},
    };
    for (const Recusa& r : recusas) {
        EXPECT_EQ(r.calculo.recusa, r.mensagem);
        EXPECT_EQ(r.calculo.foco, r.foco) << r.mensagem.toStdString();
    }
    // 100,01 % of 10.000,00 is 10.001,00, one real over the total. The result keeps that amount
    // beside the refusal, whereas exactly 100 % passes.
    EXPECT_EQ(MetaPeloPercentual(10001, total, dividas).valor, R(1000100)) << "the field shows the amount refused";
    EXPECT_EQ(MetaPeloPercentual(10000, total, dividas).valor, total) << "the whole overdue total is accepted";

    // Comma and point are both read as the decimal mark and outer blanks are dropped. The result
    // is in hundredths, so "7" is 700. A third decimal is refused rather than rounded, and
    // unreadable text gives no value instead of zero, which could be mistaken for a typed 0.
    EXPECT_EQ(lePercentual(QStringLiteral("12,5")), 1250);
    EXPECT_EQ(lePercentual(QStringLiteral(" 12.50 ")), 1250);
    EXPECT_EQ(lePercentual(QStringLiteral("7")), 700);
    EXPECT_FALSE(lePercentual(QStringLiteral("12,345")).has_value());
    EXPECT_FALSE(lePercentual(QStringLiteral("abc")).has_value());
    EXPECT_EQ(textoDoPercentual(1100), QStringLiteral("11,00"));
    EXPECT_EQ(textoDoValor(R(125000)), QStringLiteral("1.250,00"));
}

// The expected dates follow from the last day of the month. Band 0 ends 61 days before it, bands 1
// to 5 end that many years before it. Bands 0 to 4 start eleven months before the month end of
// their own year, plus a day: for March 2024, band 1 ends on 31/03/2023, eleven months back is
// 30/04/2022, and the start is 01/05/2022. Band 5 has a fixed start.
TEST(MetasAritmetica, PeriodListDatesForMonthsEndingOnThe28thTo31stAndLeapYears)
{
    struct Caso {
        QDate mes;
        QStringList periodos; // band 0 to 5, "start-end"
    };
    // Short months clip the day at each step. For February 2024, band 4 ends on 29/02/2020 and so
    // starts on 30/03/2019, while band 1 ends on 28/02/2023 and starts on 29/03/2022. January's
    // starts clip to the end of February before the day is added, which gives 1 March in leap
    // years and others alike.
    const Caso casos[] = {
        {QDate(2024, 3, 1),
         {"01/05/2023-30/01/2024", "01/05/2022-31/03/2023", "01/05/2021-31/03/2022", "01/05/2020-31/03/2021",
          "01/05/2019-31/03/2020", "01/01/1900-31/03/2019"}},
        {QDate(2023, 2, 1),
         {"29/03/2022-29/12/2022", "29/03/2021-28/02/2022", "29/03/2020-28/02/2021", "29/03/2019-28/02/2020",
          "29/03/2018-28/02/2019", "01/01/1900-28/02/2018"}},
        {QDate(2024, 2, 1),
         {"30/03/2023-30/12/2023", "29/03/2022-28/02/2023", "29/03/2021-28/02/2022", "29/03/2020-28/02/2021",
          "30/03/2019-29/02/2020", "01/01/1900-28/02/2019"}},
        {QDate(2024, 4, 1),
         {"31/05/2023-29/02/2024", "31/05/2022-30/04/2023", "31/05/2021-30/04/2022", "31/05/2020-30/04/2021",
          "31/05/2019-30/04/2020", "01/01/1900-30/04/2019"}},
        {QDate(2024, 1, 1),
         {"01/03/2023-01/12/2023", "01/03/2022-31/01/2023", "01/03/2021-31/01/2022", "01/03/2020-31/01/2021",
          "01/03/2019-31/01/2020", "01/01/1900-31/01/2019"}},
    };
    for (const Caso& c : casos)
        for (int faixa = 0; faixa < kFaixasInadimplencia; ++faixa) {
            const PeriodoDaFaixa p = periodoDaFaixa(c.mes, faixa);
            EXPECT_EQ(p.inicio.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('-') +
                          p.fim.toString(QStringLiteral("dd/MM/yyyy")),
                      c.periodos.at(faixa))
                << c.mes.toString(Qt::ISODate).toStdString() << " band " << faixa;
        }
    // The wording changes at three points: band 0 counts days, band 1 is singular and band 5 is
    // open-ended. The period list and the band label differ in their capitals.
    EXPECT_EQ(rotuloDoPeriodo(0), QStringLiteral("60 DIAS"));
    EXPECT_EQ(rotuloDoPeriodo(1), QStringLiteral("1 ANO"));
    EXPECT_EQ(rotuloDoPeriodo(3), QStringLiteral("3 ANOS"));
    EXPECT_EQ(rotuloDoPeriodo(5), QStringLiteral("> 5 ANOS"));
    EXPECT_EQ(rotuloDaFaixa(5), QStringLiteral("> 5 Anos"));
}

// Reads the gathered debts back as stored, to check which instalments enter a month and in which
// band.
class MesDeMetas : public MetasTest {
protected:
    // One gathered row stands for an order and a band, not for an invoice: several instalments of
    // an order in the same band are summed into valor. The defaulted comparison lets whole lists
    // be compared at once.
    struct Divida {
        int idOS, cdOS, idFilial, idRegional, faixa;
        qint64 valor;
        bool operator==(const Divida&) const = default;
    };
    // Sorted by order and then band, so that lists compare reliably and first() and last() name
    // known rows.
    QList<Divida> dividas(int idCompetencia)
    {
        QList<Divida> lista;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT idOS, cdOS, idFilial, idRegional, QtdAnoVencido, vlDivida "
                                        "FROM funComissaoAdimplencia WHERE idCompetencia = :c "
                                        "ORDER BY idOS, QtdAnoVencido"),
                         {{QStringLiteral(":c"), idCompetencia}});
        while (q.next())
            lista.append({int(q.integer(QStringLiteral("idOS"))), int(q.integer(QStringLiteral("cdOS"))),
                          int(q.integer(QStringLiteral("idFilial"))), int(q.integer(QStringLiteral("idRegional"))),
                          int(q.integer(QStringLiteral("QtdAnoVencido"))), q.integer(QStringLiteral("vlDivida"))});
        return lista;
    }
    // ordem returns only the id, so the code stored beside each debt has to be looked up for
    // comparison.
    int cd(int idOS)
    {
        return db()
            .scalar(QStringLiteral("SELECT cdOS FROM funOS WHERE idOS = :o"), {{QStringLiteral(":o"), idOS}})
            .toInt();
    }
};

TEST_P(MesDeMetas, GathersTheOverdueInstalmentsOfTheRegionalsOrdersByBandAtTheEdges)
{
    const int norte = regional(QStringLiteral("NORTE"));
    const int sul = regional(QStringLiteral("SUL"));
    const int a = filial(QStringLiteral("FILIAL A"), norte);
    const int b = filial(QStringLiteral("FILIAL B"), norte);
    const int c = filial(QStringLiteral("FILIAL C"), sul);
    // March 2024 ends on the 31st: overdue up to 30/01/2024, a year back 31/03/2023, five years 31/03/2019.
    const int o1 = ordem(a);
    parcela(o1, {QDate(2024, 1, 31), 10000}); // 60 days: not overdue yet
    parcela(o1, {QDate(2024, 1, 30), 20000}); // 61 days: band 0
    parcela(o1, {QDate(2023, 4, 1), 5000});   // a day short of a year: band 0
    parcela(o1, {QDate(2023, 3, 31), 30000}); // a year: band 1
    const int o2 = ordem(b);
    parcela(o2, {QDate(2019, 3, 31), 50000});             // five years: band 5
    parcela(o2, {QDate(2019, 4, 1), 40000});              // a day short: band 4
    parcela(o2, {QDate(2010, 6, 10), 7000});              // long ago: band 5
    parcela(o2, {QDate(2020, 1, 1), 90000, true});        // deleted
    parcela(o2, {QDate(2020, 1, 1), 80000, false, true}); // paid
    // An overdue invoice linked to a sale instead of an order. Neither this one nor the unlinked
    // one below may add to the gathered debts, although their dates fall well inside the bands.
    const int venda = fatura({QDate(2020, 1, 1), 60000});
    db().exec(QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura) VALUES (1, :f)"),
              {{QStringLiteral(":f"), venda}});
    fatura({QDate(2020, 1, 1), 55000}); // linked to nothing
    const int o3 = ordem(c);
    parcela(o3, {QDate(2022, 1, 1), 70000}); // another regional's order

    // The month is given by a day in its middle and stored as its first day, as the check on
    // dtCompetencia shows.
    const int id = gera(QDate(2024, 3, 15), {norte});

    // Order o1 has 200,00 and 50,00 in band 0, which make 250,00. Order o2 has 500,00 and 70,00 in
    // band 5, which make 570,00. The deleted and the paid instalments would have fallen in band 4
    // and are absent.
    EXPECT_EQ(dividas(id), (QList<Divida>{{o1, cd(o1), a, norte, 0, 25000},
                                          {o1, cd(o1), a, norte, 1, 30000},
                                          {o2, cd(o2), b, norte, 4, 40000},
                                          {o2, cd(o2), b, norte, 5, 57000}}));
    exq::db::Query mes(db(),
                       QStringLiteral("SELECT dtCompetencia, idUsuario, dtRegistro, prMeta, vlMeta "
                                      "FROM funCompetenciaComissaoInadimplencia WHERE idCompetencia = :c"),
                       {{QStringLiteral(":c"), id}});
    ASSERT_TRUE(mes.next());
    EXPECT_EQ(mes.date(QStringLiteral("dtCompetencia")), QDate(2024, 3, 1));
    EXPECT_EQ(mes.integer(QStringLiteral("idUsuario")), Local->idUsuario);
    EXPECT_EQ(mes.dateTime(QStringLiteral("dtRegistro")), QDateTime(QDate(2024, 4, 2), QTime(9, 30)));
    EXPECT_EQ(mes.integer(QStringLiteral("prMeta")), 0);

    // The summary lists the oldest band first and leaves out bands without debt, hence four
    // entries for bands 5, 4, 1 and 0. It counts orders, so the two instalments of o2 in band 5
    // count once.
    const QList<DividaDaFaixa> faixas = DividasDaCompetencia(db(), id);
    ASSERT_EQ(faixas.size(), 4);
    EXPECT_EQ(faixas[0].faixa, 5);
    EXPECT_EQ(faixas[0].qtdOS, 1);
    EXPECT_EQ(faixas[0].total, R(57000));
    EXPECT_EQ(faixas[3].faixa, 0);
    EXPECT_EQ(faixas[3].total, R(25000));

    // Both regionals a month later: the bands move on and the south's order counts.
    const int abril = gera(QDate(2024, 4, 1), {norte, sul});
    EXPECT_EQ(dividas(abril).size(), 4);
    EXPECT_EQ(dividas(abril).first(), (Divida{o1, cd(o1), a, norte, 0, 30000}));
    EXPECT_EQ(dividas(abril).last(), (Divida{o3, cd(o3), c, sul, 2, 70000}));
}

TEST_P(MesDeMetas, ARegionalWithoutDebtYieldsNoRows)
{
    const int norte = regional(QStringLiteral("NORTE"));
    const int vazia = regional(QStringLiteral("VAZIA"));
    filial(QStringLiteral("SEM DIVIDA"), vazia);
    parcela(ordem(filial(QStringLiteral("FILIAL A"), norte)), {QDate(2023, 1, 10), 10000});
    // The regional without debt is put first, so the one after it must still be gathered.
    const int id = gera(QDate(2024, 3, 1), {vazia, norte});
    EXPECT_EQ(conta(QStringLiteral("funCompetenciaComissaoInadimplencia")), 1);
    EXPECT_EQ(dividas(id).size(), 1);
    EXPECT_EQ(dividas(id).first().idRegional, norte);
    const int soVazia = gera(QDate(2024, 4, 1), {vazia});
    EXPECT_TRUE(dividas(soVazia).isEmpty());
    EXPECT_TRUE(DividasDaCompetencia(db(), soVazia).isEmpty());
}

TEST_P(MesDeMetas, AMonthAlreadyOnRecordIsRefusedAndNothingIsAdded)
{
    const int norte = regional(QStringLiteral("NORTE"));
    parcela(ordem(filial(QStringLiteral("FILIAL A"), norte)), {QDate(2023, 1, 10), 10000});
    gera(QDate(2024, 3, 1), {norte});
    // Another day of March still means March, so this collides with the month created just above.
    // The counts then show that neither a second month nor more debts were left behind.
    EXPECT_THROW(gera(QDate(2024, 3, 20), {norte}), exq::db::DbError);
    EXPECT_EQ(conta(QStringLiteral("funCompetenciaComissaoInadimplencia")), 1);
    EXPECT_EQ(conta(QStringLiteral("funComissaoAdimplencia")), 1);
}

// The month's row and the debts of all its regionals stand or fall together. The first case fails
// after one regional has been handled, the second while debts are being inserted.
TEST_P(MesDeMetas, AFailingProcedureLeavesNothingOfTheMonth)
{
    const int norte = regional(QStringLiteral("NORTE"));
    parcela(ordem(filial(QStringLiteral("FILIAL A"), norte)), {QDate(2023, 1, 10), 10000});
    // A regional deleted since the list was filled: refused after the first regional's debts.
    EXPECT_THROW(gera(QDate(2024, 3, 1), {norte, norte + 1000}), exq::db::DbError);
    EXPECT_EQ(conta(QStringLiteral("funCompetenciaComissaoInadimplencia")), 0);
    EXPECT_EQ(conta(QStringLiteral("funComissaoAdimplencia")), 0);
    // A database error in the debts' insert.
    db().exec(QStringLiteral("ALTER TABLE funComissaoAdimplencia RENAME COLUMN vlDivida TO vlOutro"));
    // The same month can be tried again here because the failed attempt before it left no row that
    // would refuse it.
    EXPECT_THROW(gera(QDate(2024, 3, 1), {norte}), exq::db::DbError);
    EXPECT_EQ(conta(QStringLiteral("funCompetenciaComissaoInadimplencia")), 0);
}

// Regionals NORTE (branches A and B) and SUL (branch C) with debts in March 2024.
class MetasDoMes : public MetasTest {
protected:
    // Ids of the regionals and branches, valid once SetUp has run.
    int norte = 0, sul = 0, a = 0, b = 0, c = 0;
    void SetUp() override
    {
        MetasTest::SetUp();
        norte = regional(QStringLiteral("NORTE"));
        sul = regional(QStringLiteral("SUL"));
        a = filial(QStringLiteral("FILIAL A"), norte);
        b = filial(QStringLiteral("FILIAL B"), norte);
        c = filial(QStringLiteral("FILIAL C"), sul);
    }
    // Debts of a branch, one order per band given (whole reais, bands 0 to 5).
    void deve(int idFilial, std::initializer_list<qint64> reaisPorFaixa, const QDate& mes = QDate(2024, 3, 1))
    {
        int faixa = 0;
        for (const qint64 reais : reaisPorFaixa) {
            // A zero creates no order but still moves on to the next band, so {0, 0, 10} puts
            // 10,00 in band 2. Each debt falls due on the limit date of its band for the given
            // month; band 0 takes the limit for being overdue, as it has no yearly limit.
            if (reais > 0)
                parcela(ordem(idFilial),
                        {faixa == 0 ? limiteDeVencimento(mes) : limiteDaFaixa(mes, faixa), reais * 100});
            ++faixa;
        }
    }
    // Finds the goal row of a regional or branch in a month. The suffix fills each %1, so "Filial"
    // selects idCompetenciaFilial from funComissaoInadimplenciaFilial by idFilial. The month has
    // to be part of the condition, as a branch has one goal row per month.
    int metaDe(const QString& tabela, int id, int competencia)
    {
        return db()
            .scalar(QStringLiteral("SELECT idCompetencia%1 FROM funComissaoInadimplencia%1 "
                                   "WHERE id%1 = :d AND idCompetencia = :c")
                        .arg(tabela),
                    {{QStringLiteral(":d"), id}, {QStringLiteral(":c"), competencia}})
            .toInt();
    }
    int regionalDe(int idRegional, int competencia)
    {
        return metaDe(QStringLiteral("Regional"), idRegional, competencia);
    }
    int filialDe(int idFilial, int competencia) { return metaDe(QStringLiteral("Filial"), idFilial, competencia); }
    ValoresPorFaixa metaRegional(int idRegional, int competencia)
    {
        return faixas(QStringLiteral("funComissaoInadimplenciaRegional"), QStringLiteral("idCompetenciaRegional"),
                      regionalDe(idRegional, competencia));
    }
    ValoresPorFaixa metaFilial(int idFilial, int competencia)
    {
        return faixas(QStringLiteral("funComissaoInadimplenciaFilial"), QStringLiteral("idCompetenciaFilial"),
                      filialDe(idFilial, competencia));
    }
};

TEST_P(MetasDoMes, EachRegionalAndBranchGetsThePercentageOfItsDebtPerBandRoundedHalvesToEven)
{
    deve(a, {20, 28});
    deve(b, {1000});
    deve(c, {0, 0, 10});
    const int id = gera(QDate(2024, 3, 1), {norte, sul});
    // The month's own figures are stored as handed in. 12,5 % of the 1.058,00 owed is 132,25, so
    // the amount is 132,00, while the bands rounded one by one add up to 133,00.
    const ValoresPorFaixa doMes = reais({128, 4, 1, 0, 0, 0});
    GravaMetas(db(), id, 1250, R(13200), doMes);

    EXPECT_EQ(faixas(QStringLiteral("funCompetenciaComissaoInadimplencia"), QStringLiteral("idCompetencia"), id),
              doMes);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT prMeta FROM funCompetenciaComissaoInadimplencia")).toLongLong(), 1250);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT vlMeta FROM funCompetenciaComissaoInadimplencia")).toLongLong(),
              13200);
    // Each level is rounded from its own debts and not added up from the level below. In band 0
    // NORTE gets 128,00, but its branches get 2,00 and 125,00, which make 127,00.
    EXPECT_EQ(metaRegional(norte, id), reais({128, 4, 0, 0, 0, 0})) << "1.020,00 at 12,5 %: 127,5 to even 128";
    EXPECT_EQ(metaRegional(sul, id), reais({0, 0, 1, 0, 0, 0})) << "1,25 gives 1";
    EXPECT_EQ(metaFilial(a, id), reais({2, 4, 0, 0, 0, 0})) << "2,5 gives 2 and 3,5 gives 4";
    EXPECT_EQ(metaFilial(b, id), reais({125, 0, 0, 0, 0, 0}));
    EXPECT_EQ(metaFilial(c, id), reais({0, 0, 1, 0, 0, 0}));

    // A second run updates the same rows.
    const int regionalNorte = regionalDe(norte, id);
    // The amount given here is not 50 % of the debts, yet the regionals and branches still follow
    // the percentage: NORTE gets 510,00 of 1.020,00 in band 0.
    GravaMetas(db(), id, 5000, R(1000), reais({510, 14, 5, 0, 0, 0}));
    EXPECT_EQ(conta(QStringLiteral("funComissaoInadimplenciaRegional")), 2);
    EXPECT_EQ(conta(QStringLiteral("funComissaoInadimplenciaFilial")), 3);
    EXPECT_EQ(regionalDe(norte, id), regionalNorte);
    EXPECT_EQ(metaRegional(norte, id), reais({510, 14, 0, 0, 0, 0}));
    EXPECT_EQ(metaFilial(a, id), reais({10, 14, 0, 0, 0, 0}));
    EXPECT_EQ(metaFilial(c, id), reais({0, 0, 5, 0, 0, 0}));
}

TEST_P(MetasDoMes, AFailedCalculationLeavesTheGoalsAsTheyWere)
{
    deve(a, {100});
    deve(c, {200});
    const int id = gera(QDate(2024, 3, 1), {norte, sul});
    GravaMetas(db(), id, 1000, R(3000), reais({30}));
    // Only the branches' table is broken. The month's row and the regionals' rows could still be
    // written, so finding them at the old 10 % shows that the whole calculation was undone.
    db().exec(QStringLiteral("ALTER TABLE funComissaoInadimplenciaFilial RENAME COLUMN vlnn4Anos TO vlOutro"));
    EXPECT_THROW(GravaMetas(db(), id, 5000, R(15000), reais({150})), exq::db::DbError);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT prMeta FROM funCompetenciaComissaoInadimplencia")).toLongLong(), 1000);
    EXPECT_EQ(metaRegional(norte, id), reais({10}));
    EXPECT_EQ(metaRegional(sul, id), reais({20}));
}

TEST_P(MetasDoMes, ARegionalsHandEditIsPassedOnToItsBranchesInProportionToTheirDebts)
{
    deve(a, {1000, 100});
    deve(b, {3000});
    deve(c, {500});
    const int id = gera(QDate(2024, 3, 1), {norte, sul});
    GravaMetas(db(), id, 1000, R(45000), reais({450, 10}));
    // Taken before NORTE is edited, to compare SUL's branch with its earlier goals afterwards.
    const ValoresPorFaixa sulAntes = metaFilial(c, id);

    // Band 0: 123,00 of 4.000,00 is 3 % (3,075); band 1 only A owes: 7 %; band 5 the regional
    // owes nothing, yet a value there is kept for the regional and gives its branches 0.
    const ValoresPorFaixa novos = reais({123, 7, 0, 0, 0, 9});
    // The regional's new amount is turned into a whole percentage of its debt in that band, which
    // is then applied to each branch's debt. In band 0, 3 % of 1.000,00 and of 3.000,00 gives
    // 30,00 and 90,00; the 3,00 lost to rounding stay with the regional's figure and are not
    // shared out.
    AlteraIntervalosRegional(db(), regionalDe(norte, id), novos);
    EXPECT_EQ(metaRegional(norte, id), novos);
    EXPECT_EQ(metaFilial(a, id), reais({30, 7, 0, 0, 0, 0}));
    EXPECT_EQ(metaFilial(b, id), reais({90, 0, 0, 0, 0, 0}));
    EXPECT_EQ(metaFilial(c, id), sulAntes) << "another regional's branch is left alone";

    // A branch's edit is stored as given, even in a band where it owes nothing, and does not
    // travel upwards: the regional keeps 123,00 in band 0 although its branches now add up to
    // 110,00.
    AlteraIntervalosFilial(db(), filialDe(b, id), reais({80, 0, 0, 0, 0, 1}));
    EXPECT_EQ(metaFilial(b, id), reais({80, 0, 0, 0, 0, 1}));
    EXPECT_EQ(metaRegional(norte, id), novos);
}

TEST_P(MetasDoMes, AFailedHandEditRollsTheRegionalBack)
{
    deve(a, {1000});
    const int id = gera(QDate(2024, 3, 1), {norte});
    GravaMetas(db(), id, 1000, R(10000), reais({100}));
    // The regional's own table stays usable, so the failure comes from passing the edit on. The
    // regional must then show its old 100,00, because its edit and its branches' goals are one
    // unit.
    db().exec(QStringLiteral("ALTER TABLE funComissaoInadimplenciaFilial RENAME COLUMN vlnn4Anos TO vlOutro"));
    EXPECT_THROW(AlteraIntervalosRegional(db(), regionalDe(norte, id), reais({50})), exq::db::DbError);
    EXPECT_EQ(metaRegional(norte, id), reais({100}));
    EXPECT_THROW(AlteraIntervalosRegional(db(), regionalDe(norte, id) + 100, reais({50})), exq::db::DbError)
        << "a goal row that is gone";
    EXPECT_THROW(AlteraIntervalosFilial(db(), filialDe(a, id), ValoresPorFaixa{R(-100)}), exq::db::DbError)
        << "a negative band";
}

TEST_P(MetasDoMes, ABranchsLimitCountsTheGoalsOfItsOwnMonthOnly)
{
    deve(a, {1000});
    deve(b, {3000});
    deve(c, {500});
    const int marco = gera(QDate(2024, 3, 1), {norte, sul});
    GravaMetas(db(), marco, 1000, R(45000), reais({450}));
    // Added after March was gathered, so it enters April only. March's debts are still unpaid and
    // are gathered again in April.
    deve(a, {0, 0, 0, 0, 0, 2000}, QDate(2024, 4, 1));
    const int abril = gera(QDate(2024, 4, 1), {norte, sul});
    GravaMetas(db(), abril, 2000, R(130000), reais({1300}));

    // April: NORTE owes March's 1.000 + 3.000 (still band 0) and 2.000 in band 5.
    const LimitesDaFilial limites = LimitesDeFilial(db(), filialDe(b, abril));
    EXPECT_EQ(limites.meta, R(120000)) << "20 % of NORTE's 6.000,00";
    EXPECT_EQ(limites.total, R(120000)) << "A's 600,00 and B's 600,00 of April";
    // Asked for after April exists: if months were mixed, March's 400,00 would grow by April's
    // goals.
    const LimitesDaFilial deMarco = LimitesDeFilial(db(), filialDe(b, marco));
    EXPECT_EQ(deMarco.meta, R(40000));
    EXPECT_EQ(deMarco.total, R(40000));
}

// Tests written with TEST_P run only when their fixture is instantiated, so a new fixture of this
// kind needs its own line here.
EXQ_INSTANTIATE_DB_TEST(MesDeMetas);
EXQ_INSTANTIATE_DB_TEST(MetasDoMes);

} // namespace
