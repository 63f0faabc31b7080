// What the order screen reads of a plan contract, on both engines with the clock pinned: the
// credit sums, the default and waiver cases, the rules by age, waiting period and promotion,
// the pending contractual change, the month's invoices and the orders with open instalments.
#include "service_orders/RegrasContrato.h"
#include "platform/db/Query.h"
#include "tests/service_orders/OSFixture.h"
#include "tests/support/DbFixture.h"

#include <gtest/gtest.h>

namespace {

namespace contrato = exq::service_orders::contrato;
using exq::Money;

// The time of day matters: the open-orders search compares instants, so 14:30 gives a different
// answer from midnight on the same date.
const QDateTime kAgora(QDate(2025, 3, 10), QTime(14, 30));

// Each test writes its rows straight into the tables through these helpers, then asks the contract
// functions about them, so the expected values follow from the rows alone. The helpers that return
// int give back the new row's key for use in later inserts and expectations.
class RegrasContrato : public exq::test::DbTest {
protected:
    void SetUp() override
    {
        // A skip raised in the base SetUp returns from that function alone, so it has to be tested
        // for here before the connection is used.
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // Statements that read the server's clock now see the same instant that the tests pass as
        // an argument.
        db().pinClock(kAgora);
    }
    // Expects a statement that yields a single key, as INSERT with RETURNING does. A NULL or
    // non-numeric result would come back as 0, which the tests also use for "no row".
    int insere(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }

    // The defaults describe a contract of status 1 and kind 1, with no holder, not in default and
    // with no waiting date. A test names the fields it depends on and leaves the rest.
    struct Contrato {
        QString cd = {};
        int idStatus = 1;
        int idTipo = 1;
        int idPessoa = 0;
        bool inadimplente = false;
        QDate dtCarencia = {};
    };
    int contrato(const Contrato& c)
    {
        // A holder key of 0 and an invalid date are bound as NULL, so a contract without them
        // holds no value in those columns rather than a zero or an odd date.
        return insere(
            QStringLiteral("INSERT INTO cntContrato (cdContrato, idStatus, idTipo, idPessoa, flInadimplencia, "
                           "dtCarencia) VALUES (:cd, :st, :tp, :p, :in, :dt) RETURNING idContrato"),
            {{":cd", c.cd},
             {":st", c.idStatus},
             {":tp", c.idTipo},
             {":p", c.idPessoa > 0 ? QVariant(c.idPessoa) : QVariant()},
             {":in", c.inadimplente ? 1 : 0},
             {":dt", c.dtCarencia.isValid() ? QVariant(c.dtCarencia) : QVariant()}});
    }
    // The default inclusion date, 1 January 2024, comes before the default conclusion date in
    // dispensa, 1 June 2024. A dependant and a waiver both made with defaults therefore match each
    // other.
    void dependente(int idContrato, int idPessoa, const QDate& carencia, const QDate& inclusao = QDate(2024, 1, 1))
    {
        db().exec(QStringLiteral("INSERT INTO cntDependente (idContrato, idPessoa, dtCarencia, dtInclusao) "
                                 "VALUES (:c, :p, :dt, :in)"),
                  {{":c", idContrato}, {":p", idPessoa}, {":dt", carencia}, {":in", inclusao}});
    }
    // The defaults give a service that counts towards the credit sums: active and not a fee.
    // Setting one flag at a time shows what that flag alone excludes.
    struct Servico {
        bool ativo = true, taxa = false, unico = false, administrativo = false;
    };
    int servico(const Servico& s)
    {
        return insere(QStringLiteral("INSERT INTO cntServico (dsServico, flAtivo, flTaxaDoExequorio, flUnico, "
                                     "flAdministrativo) VALUES ('S', :a, :t, :u, :ad) RETURNING idServico"),
                      {{":a", s.ativo ? 1 : 0},
                       {":t", s.taxa ? 1 : 0},
                       {":u", s.unico ? 1 : 0},
                       {":ad", s.administrativo ? 1 : 0}});
    }
    void assina(int idContrato, int idServico)
    {
        db().exec(QStringLiteral("INSERT INTO cntServicoContrato (idContrato, idServico) VALUES (:c, :s)"),
                  {{":c", idContrato}, {":s", idServico}});
    }
    // Both amounts are in cents. atual goes to vlCredito and antigo to vlCreditoAntigo, the two
    // columns that the last argument of SomaCredito chooses between.
    void credito(int idServico, int idTipoOS, qint64 atual, qint64 antigo)
    {
        db().exec(QStringLiteral("INSERT INTO funServicoTipoOS (idServico, idTipoOS, vlCredito, vlCreditoAntigo) "
                                 "VALUES (:s, :t, :v, :a)"),
                  {{":s", idServico},
                   {":t", idTipoOS},
                   {":v", QVariant::fromValue(Money::fromCents(atual))},
                   {":a", QVariant::fromValue(Money::fromCents(antigo))}});
    }
    // Status 2 is the one the waiver checks accept as concluded; the waiver test later sets it to
    // 1 to see the row ignored.
    void dispensa(int idContrato, int motivo, int status = 2,
                  const QDateTime& concluida = QDateTime(QDate(2024, 6, 1), QTime(9, 0)))
    {
        db().exec(QStringLiteral("INSERT INTO audDispensa (idContrato, idStatusDispensa, idMotivo, dtConcluida) "
                                 "VALUES (:c, :s, :m, :d)"),
                  {{":c", idContrato}, {":s", status}, {":m", motivo}, {":d", concluida}});
    }
    exq::test::OSRows linhas() { return exq::test::OSRows(db()); }
};

TEST_P(RegrasContrato, ACodeIsBoundAsTrimmedTextAndAnUnknownOrNonNumericOneFindsNothing)
{
    // Status 4 differs from the helper's default of 1, so the check below shows the column is
    // really read from the row.
    const int id = contrato({.cd = QStringLiteral("1234"), .idStatus = 4});
    const auto c = contrato::Le(db(), QStringLiteral(" 1234 "));
    EXPECT_TRUE(c.existe);
    EXPECT_EQ(c.idContrato, id);
    EXPECT_EQ(c.idStatus, 4);
    // "1 OR 1=1" would match a contract if the code were pasted into the SQL; bound as text it is
    // just a code nobody has. "12a4" must give an empty result too, not a conversion error.
    for (const char* cd : {"9999", "12a4", "1 OR 1=1", ""})
        EXPECT_FALSE(contrato::Le(db(), QString::fromLatin1(cd)).existe) << cd;
    EXPECT_EQ(contrato::QtdVencidas(db(), QStringLiteral("12a4")), 0);
}

TEST_P(RegrasContrato, CreditSumsActiveNonFeeServicesOfTheTypeInTheChosenColumn)
{
    const int c = contrato({.cd = QStringLiteral("10")});
    const int plano = servico({});
    const int extra = servico({});
    const int taxa = servico({.taxa = true});
    const int inativo = servico({.ativo = false});
    // All four services are signed to the contract, so the fee and the inactive one can be left
    // out of the sum by their flags and not for want of a link.
    for (int s : {plano, extra, taxa, inativo})
        assina(c, s);
    credito(plano, 1, 92500, 90000);
    credito(extra, 1, 10001, 9000);
    credito(taxa, 1, 5000, 5000);
    credito(inativo, 1, 7000, 7000);
    credito(plano, 6, 100000, 95000);
    // 92500 + 10001 = 102501 cents. The fee's 5000 and the inactive service's 7000 would show in
    // the total if either were let in.
    EXPECT_EQ(contrato::SomaCredito(db(), QStringLiteral("10"), 1, true), Money::fromCents(102501));
    // The same two services in the old column: 90000 + 9000 = 99000 cents.
    EXPECT_EQ(contrato::SomaCredito(db(), QStringLiteral("10"), 1, false), Money::fromCents(99000));
    EXPECT_EQ(contrato::SomaCredito(db(), QStringLiteral("10"), 6, true), Money::fromCents(100000));
    // With no credit row for type 3 the sum is zero money, not a null or an error; the unknown
    // contract below behaves the same way.
    EXPECT_EQ(contrato::SomaCredito(db(), QStringLiteral("10"), 3, true), Money());
    EXPECT_EQ(contrato::SomaCredito(db(), QStringLiteral("11"), 1, true), Money());
}

TEST_P(RegrasContrato, DefaultWithinTheWaitingPeriodForTheHolderOrTheDependant)
{
    auto r = linhas();
    const int titular = r.pessoa(QStringLiteral("TITULAR"));
    const int filho = r.pessoa(QStringLiteral("FILHO"));
    const QDate hoje = kAgora.date();
    // The waiting date is 45 days past, 24 January 2025, and still counts as within the period.
    // The dependant's, one day earlier, does not, which fixes the edge between 45 and 46 days.
    const int c = contrato(
        {.cd = QStringLiteral("20"), .idPessoa = titular, .inadimplente = true, .dtCarencia = hoje.addDays(-45)});
    dependente(c, filho, hoje.addDays(-46));
    EXPECT_TRUE(contrato::InadimplenteNaCarencia(db(), QStringLiteral("20"), titular, true, hoje));
    EXPECT_FALSE(contrato::InadimplenteNaCarencia(db(), QStringLiteral("20"), filho, false, hoje));
    // The holder's key asked as a dependant, and no deceased, find nothing.
    EXPECT_FALSE(contrato::InadimplenteNaCarencia(db(), QStringLiteral("20"), titular, false, hoje));
    // The contract does have a holder, so a key of 0 must not be taken as "whoever the holder is".
    EXPECT_FALSE(contrato::InadimplenteNaCarencia(db(), QStringLiteral("20"), 0, true, hoje));
    // The statement has no WHERE, but the dependant made above is the one row in the table for
    // this test. Moving its date 30 days ahead turns the same question from false to true.
    db().exec(QStringLiteral("UPDATE cntDependente SET dtCarencia = :d"), {{":d", hoje.addDays(30)}});
    EXPECT_TRUE(contrato::InadimplenteNaCarencia(db(), QStringLiteral("20"), filho, false, hoje));
    // The dependant's date still lies ahead, so the false below comes from the contract's flag
    // alone: both conditions are needed.
    db().exec(QStringLiteral("UPDATE cntContrato SET flInadimplencia = 0"));
    EXPECT_FALSE(contrato::InadimplenteNaCarencia(db(), QStringLiteral("20"), filho, false, hoje));
}

TEST_P(RegrasContrato, WaiversCountConcludedOnesOfTheDeceasedDependantIncludedBeforeTheConclusion)
{
    auto r = linhas();
    const int filho = r.pessoa(QStringLiteral("FILHO"));
    const int neto = r.pessoa(QStringLiteral("NETO"));
    const int c = contrato({.cd = QStringLiteral("30")});
    // Both dependants' waiting periods end tomorrow, so inclusion date is what separates their
    // answers.
    dependente(c, filho, kAgora.date().addDays(1));
    dependente(c, neto, kAgora.date().addDays(1), QDate(2024, 7, 1)); // included after the waiver
    const QList<int> reduzidos{27, 28, 30};
    for (int motivo : {27, 28, 30}) {
        // Without clearing the table the waiver of the previous reason would remain and could
        // satisfy the check for the next one.
        db().exec(QStringLiteral("DELETE FROM audDispensa"));
        dispensa(c, motivo);
        EXPECT_TRUE(contrato::DispensaEmCarencia(db(), QStringLiteral("30"), filho, reduzidos, kAgora)) << motivo;
        EXPECT_FALSE(contrato::DispensaEmCarencia(db(), QStringLiteral("30"), neto, reduzidos, kAgora)) << motivo;
        EXPECT_FALSE(contrato::DispensaComMotivo(db(), QStringLiteral("30"), filho, {37})) << motivo;
    }
    // Its waiting period ended today: no longer within it.
    db().exec(QStringLiteral("UPDATE cntDependente SET dtCarencia = :d"), {{":d", kAgora.date()}});
    EXPECT_FALSE(contrato::DispensaEmCarencia(db(), QStringLiteral("30"), filho, reduzidos, kAgora));
    db().exec(QStringLiteral("DELETE FROM audDispensa"));
    dispensa(c, 37);
    // The dependant's waiting date is still today, which made DispensaEmCarencia false above.
    // DispensaComMotivo returns true, so it does not depend on the waiting period.
    EXPECT_TRUE(contrato::DispensaComMotivo(db(), QStringLiteral("30"), filho, {37}));
    db().exec(QStringLiteral("UPDATE audDispensa SET idStatusDispensa = 1"));
    EXPECT_FALSE(contrato::DispensaComMotivo(db(), QStringLiteral("30"), filho, {37}));
}

TEST_P(RegrasContrato, RuleByAgeTakesBothBoundsOfTheContractsKindAndFirstAdministrativeService)
{
    const int c = contrato({.cd = QStringLiteral("40"), .idTipo = 3});
    const int comum = servico({});
    // This service has both flUnico and flAdministrativo set, while the ordinary one has neither.
    const int admin = servico({.unico = true, .administrativo = true});
    // The ordinary service is created and signed first, so code that took the contract's first
    // service without looking at the flags would choose the wrong one.
    assina(c, comum);
    assina(c, admin);
    const auto regra = [&](int de, int ate, int tipo, int idServico) {
        return insere(QStringLiteral("INSERT INTO cntCarencia (qtDiasCarencia, nrIdadeDe, nrIdadeAte, idTipoContrato, "
                                     "idServico) VALUES (180, :de, :ate, :t, :s) RETURNING idCarencia"),
                      {{":de", de}, {":ate", ate}, {":t", tipo}, {":s", idServico}});
    };
    const int jovem = regra(0, 59, 3, admin);
    const int idoso = regra(60, 120, 3, admin);
    // These two rules cover every age tested up to 120, so dropping the filter on contract kind or
    // on service would let them compete with the right ones.
    regra(0, 120, 4, admin); // another kind of contract
    regra(0, 120, 3, comum); // not the administrative service
    struct Caso {
        int idade;
        int regra;
    };
    // Both bounds are inclusive: 59 still takes the first rule and 60 the second, 120 is the last
    // age covered, and 121 fits no rule and gives 0.
    for (const Caso& k : {Caso{0, jovem}, Caso{59, jovem}, Caso{60, idoso}, Caso{120, idoso}, Caso{121, 0}})
        EXPECT_EQ(contrato::CarenciaPorIdade(db(), c, k.idade), k.regra) << k.idade;
}

TEST_P(RegrasContrato, TypeByWaitingPeriodAndByPromotionPickTheBandOfTheElapsedDays)
{
    const int regra =
        insere(QStringLiteral("INSERT INTO cntCarencia (qtDiasCarencia) VALUES (180) RETURNING idCarencia"));
    // The bands meet without a gap or an overlap, 0 to 90, 91 to 180 and 181 upwards, so each day
    // count from 0 falls in one type.
    for (auto [tipo, de, ate] : {std::tuple{21, 0, 90}, std::tuple{22, 91, 180}, std::tuple{23, 181, 99999}})
        db().exec(QStringLiteral("INSERT INTO cntCarenciaTipoOS (idCarencia, idTipoOS, qtDiasCarenciaDe, "
                                 "qtDiasCarenciaAte) VALUES (:c, :t, :de, :ate)"),
                  {{":c", regra}, {":t", tipo}, {":de", de}, {":ate", ate}});
    EXPECT_EQ(contrato::DiasDaCarencia(db(), regra), 180);
    EXPECT_EQ(contrato::DiasDaCarencia(db(), regra + 100), 0);
    EXPECT_EQ(contrato::TipoPorCarencia(db(), regra, 90), 21);
    EXPECT_EQ(contrato::TipoPorCarencia(db(), regra, 91), 22);
    EXPECT_EQ(contrato::TipoPorCarencia(db(), regra, 181), 23);
    // A negative count of days lies below the first band, so the answer is 0 and not the nearest
    // type.
    EXPECT_EQ(contrato::TipoPorCarencia(db(), regra, -1), 0);

    // Three sales share one contract code. The latest registered, promotion 8, must win over the
    // older 7 and over 9, which has no date; databases differ on where NULL sorts, so a plain
    // descending order could pick 9.
    db().exec(QStringLiteral("INSERT INTO comVenda (cdContrato, idPromocao, dtRegistro) VALUES "
                             "('50', 7, '2024-01-01 10:00:00.000'), ('50', 8, '2024-06-01 10:00:00.000'), "
                             "('50', 9, NULL)"));
    db().exec(QStringLiteral("INSERT INTO comPromocaoVendaCarenciaValorAdesao (idPromocao, nnQtdDias, "
                             "flCarenciaReduzida) VALUES (8, 60, 1), (7, 30, 0)"));
    db().exec(QStringLiteral("INSERT INTO comPercentualCarenciaPromocao (idPromocao, idTipoOS, qtDiasCarenciaDe, "
                             "qtDiasCarenciaAte) VALUES (8, 31, 0, 30), (8, 32, 31, 9999)"));
    const auto p = contrato::PromocaoDoContrato(db(), QStringLiteral("50"));
    EXPECT_EQ(p.idPromocao, 8);
    EXPECT_TRUE(p.flCarenciaReduzida);
    EXPECT_FALSE(contrato::PromocaoDoContrato(db(), QStringLiteral("51")).flCarenciaReduzida);
    EXPECT_EQ(contrato::PromocaoDoContrato(db(), QStringLiteral("51")).idPromocao, 0);
    EXPECT_EQ(contrato::DiasDaPromocao(db(), 8), 60);
    EXPECT_EQ(contrato::TipoPorPromocao(db(), 8, 30), 31);
    EXPECT_EQ(contrato::TipoPorPromocao(db(), 8, 31), 32);
    // Promotion 7 has no bands of its own. A 32 here would mean the bands of promotion 8 were read
    // without filtering by promotion.
    EXPECT_EQ(contrato::TipoPorPromocao(db(), 7, 31), 0);
}

TEST_P(RegrasContrato, PendingContractualChangeAndTheMonthsInvoices)
{
    const int c = contrato({.cd = QStringLiteral("60")});
    EXPECT_EQ(contrato::AlteracaoContratualPendente(db(), QStringLiteral("60")), 0);
    const int atendida = insere(QStringLiteral("INSERT INTO cpdSolicitacao (idContrato, dtAtendida) VALUES (:c, "
                                               "'2025-01-01 10:00:00.000') RETURNING idSolicitacao"),
                                {{":c", c}});
    const int outra = insere(
        QStringLiteral("INSERT INTO cpdSolicitacao (idContrato) VALUES (:c) RETURNING idSolicitacao"), {{":c", c}});
    db().exec(QStringLiteral("INSERT INTO cpdAlteracaoContratual (idSolicitacao) VALUES (:s)"), {{":s", atendida}});
    // The answered request has a change but is closed, and the open request has no change yet, so
    // neither counts. A pending change needs both.
    EXPECT_EQ(contrato::AlteracaoContratualPendente(db(), QStringLiteral("60")), 0);
    db().exec(QStringLiteral("INSERT INTO cpdAlteracaoContratual (idSolicitacao) VALUES (:s)"), {{":s", outra}});
    // The value returned is the key of the request, not that of the change row.
    EXPECT_EQ(contrato::AlteracaoContratualPendente(db(), QStringLiteral("60")), outra);

    const auto fatura = [&](const char* ref, const QDate& venc, int excluida) {
        db().exec(QStringLiteral("INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, flExcluida) "
                                 "VALUES (:c, :r, :v, :e)"),
                  {{":c", c}, {":r", QString::fromLatin1(ref)}, {":v", venc}, {":e", excluida}});
    };
    // Three near misses for March: February's invoice due in February, one due on 1 April, the day
    // after the month ends, and a deleted one that matches by both reference and due date.
    fatura("02/2025", QDate(2025, 2, 10), 0);
    fatura("04/2025", QDate(2025, 4, 1), 0);
    fatura("03/2025", QDate(2025, 3, 10), 1);
    EXPECT_EQ(contrato::FaturasDoMes(db(), c, kAgora.date()), 0);
    // An invoice counts when its due date or its reference falls in the month. This one qualifies
    // by due date on the last day of March, and the next by reference although due in April.
    fatura("02/2025", QDate(2025, 3, 31), 0); // due this month
    EXPECT_EQ(contrato::FaturasDoMes(db(), c, kAgora.date()), 1);
    fatura("03/2025", QDate(2025, 4, 10), 0); // this month's reference
    EXPECT_EQ(contrato::FaturasDoMes(db(), c, kAgora.date()), 2);
}

TEST_P(RegrasContrato, OpenOrdersCountOverdueUnpaidInstalmentsOutsideAgreementsOncePerOrder)
{
    auto r = linhas();
    const int ana = r.pessoa(QStringLiteral("ANA"));
    db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = '11144477735' WHERE idPessoa = :p"), {{":p", ana}});
    const int c1 = contrato({.cd = QStringLiteral("70")});
    const int c2 = contrato({.cd = QStringLiteral("71")});
    // Incremented before use, so orders are numbered 101 onwards in the order of the calls below.
    // Adding or moving a call to ordem shifts the numbers expected further down.
    int cd = 100;
    const auto ordem = [&](int idContrato) {
        return r.ordem({++cd, kAgora.addDays(-400), ana, 0, idContrato, 0, 0, 1});
    };
    // Unpaid means a NULL vlPago, not a zero. The invoice key is returned so that a test can also
    // place it in an agreement.
    const auto parcela = [&](int idOS, const QDate& venc, bool paga = false, bool excluida = false) {
        const int f = insere(QStringLiteral("INSERT INTO cntFatura (dtVencimento, vlPago, flExcluida, idTipoFatura) "
                                            "VALUES (:v, :p, :e, 4) RETURNING idFatura"),
                             {{":v", venc},
                              {":p", paga ? QVariant::fromValue(Money::fromCents(100)) : QVariant()},
                              {":e", excluida ? 1 : 0}});
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:f, :o)"),
                  {{":f", f}, {":o", idOS}});
        return f;
    };
    const QDate hoje = kAgora.date();
    const int ontem = ordem(c1);
    parcela(ontem, hoje.addDays(-1));
    parcela(ontem, hoje.addDays(-2));                  // a second overdue one counts the order once
    parcela(ordem(c1), hoje);                          // due today
    // Order 103, due on 10 March 2020, exactly 60 months back and just outside the window. The one
    // at 59 months, order 107, is inside it.
    parcela(ordem(c1), hoje.addMonths(-60));           // too old
    parcela(ordem(c1), hoje.addDays(-5), true);        // paid
    parcela(ordem(c1), hoje.addDays(-5), false, true); // deleted
    const int acordo = parcela(ordem(c1), hoje.addDays(-5));
    db().exec(QStringLiteral("INSERT INTO funFaturaAcordoOS (idFatura, idAcordo) VALUES (:f, 1)"), {{":f", acordo}});
    const int outroContrato = ordem(c2);
    parcela(outroContrato, hoje.addMonths(-59));
    parcela(ordem(0), hoje.addDays(-10)); // no contract: never counted

    contrato::FiltroOSAbertas porContrato{.porContrato = true, .idContrato = c1};
    EXPECT_EQ(contrato::OSAbertas(db(), porContrato, kAgora), QStringList{QStringLiteral("101")});
    // Order 108 was created without a contract and has an overdue instalment, so a key of 0 must
    // not be matched against it.
    porContrato.idContrato = 0;
    EXPECT_TRUE(contrato::OSAbertas(db(), porContrato, kAgora).isEmpty());
    // By the contract's number, its key found by the statement itself: the same orders; a number
    // no contract has, none.
    EXPECT_EQ(contrato::OSAbertas(db(), {.porContrato = true, .cdContrato = QStringLiteral(" 70 ")}, kAgora),
              QStringList{QStringLiteral("101")});
    EXPECT_EQ(contrato::OSAbertas(db(), {.porContrato = true, .cdContrato = QStringLiteral("71")}, kAgora),
              QStringList{QStringLiteral("107")});
    EXPECT_TRUE(contrato::OSAbertas(db(), {.porContrato = true, .cdContrato = QStringLiteral("72")}, kAgora).isEmpty());
    const contrato::FiltroOSAbertas porCpf{.pessoaFisica = true, .documento = QStringLiteral("11144477735")};
    // The search by document crosses contracts, giving one order from each. List equality also
    // checks the sequence, so the result must come in ascending order number.
    EXPECT_EQ(contrato::OSAbertas(db(), porCpf, kAgora), (QStringList{QStringLiteral("101"), QStringLiteral("107")}));
    // Confirms that 107 is the second contract's order, since the searches return order numbers
    // and not keys.
    EXPECT_EQ(outroContrato, db().scalar(QStringLiteral("SELECT idOS FROM funOS WHERE cdOS = 107")).toInt());
    // At midnight an instalment due the day before is not yet overdue: the one due two days
    // before is, until the clock stands a day earlier; then the one due 60 months before today
    // falls inside the window.
    EXPECT_EQ(contrato::OSAbertas(db(), {.porContrato = true, .idContrato = c1}, QDateTime(hoje, QTime(0, 0))),
              QStringList{QStringLiteral("101")});
    // At midnight on 9 March the instalment due on the 8th is exactly one day old and not yet
    // overdue, so 101 drops out, while the 60-month limit moves back to 9 March 2020 and lets 103
    // in.
    EXPECT_EQ(
        contrato::OSAbertas(db(), {.porContrato = true, .idContrato = c1}, QDateTime(hoje.addDays(-1), QTime(0, 0))),
        QStringList{QStringLiteral("103")});
    // Read at the server's clock by the statement itself, the same orders at each of those instants.
    for (const QDateTime& instante : {kAgora, QDateTime(hoje, QTime(0, 0)), QDateTime(hoje.addDays(-1), QTime(0, 0)),
                                      QDateTime(hoje, QTime(0, 0, 1))}) {
        // The clock is moved before each comparison, so the form without an instant must match the
        // form given the same one. One second past midnight is included because yesterday's
        // instalment has then just become overdue.
        db().pinClock(instante);
        for (const contrato::FiltroOSAbertas& filtro :
             {contrato::FiltroOSAbertas{.porContrato = true, .idContrato = c1}, contrato::FiltroOSAbertas(porCpf)})
            EXPECT_EQ(contrato::OSAbertas(db(), filtro), contrato::OSAbertas(db(), filtro, instante))
                << instante.toString(Qt::ISODate).toStdString();
    }
}

// GoogleTest runs a TEST_P suite only once it is instantiated, and the name given here must be
// that of the fixture class.
EXQ_INSTANTIATE_DB_TEST(RegrasContrato);

} // namespace
