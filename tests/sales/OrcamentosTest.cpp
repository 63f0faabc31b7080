// What a budget works out for a plan member, on both engines with the server's clock pinned: the
// order type by the days since the waiting period under both waiting rules, the full-credit
// waiver, the halved credit of a defaulting contract or a waiver, the fee credit; the totals;
// the procedures of budgets and lines; the contract's services as text; the auditing groups and
// the requester's open invoices.
#include "sales/Orcamentos.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "sales/GruposAuditoria.h"
#include "tests/service_orders/OSFixture.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/Usuarios.h"

#include <gtest/gtest.h>

namespace {

namespace orcamento = exq::sales::orcamento;
using exq::Money;

// The instant the server clock is pinned to and also the one handed to Determina, so both agree on
// the day. The expected day counts and dates below follow from it: moving it means working out the
// waiting periods in the case table again.
const QDateTime kAgora(QDate(2025, 3, 10), QTime(14, 30));

// Takes cents, not whole reais: reais(28000) is 280.00. Amounts in the tests and in the inserted
// rows are integer cents, so no expected value passes through a floating-point number.
Money reais(qint64 centavos)
{
    return Money::fromCents(centavos);
}

// Common ground for the two database suites in this file: the pinned clock plus small helpers that
// insert one row each. It has no TEST_P of its own, so it is never instantiated directly.
class OrcamentoTest : public exq::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip inside the base SetUp only leaves that function, so each derived SetUp has to ask
        // again before it touches db().
        if (IsSkipped())
            return;
        db().pinClock(kAgora);
    }
    // Builds a new OSRows on each call; the rows it writes live in the database, so nothing is
    // lost between calls.
    exq::test::OSRows linhas() { return exq::test::OSRows(db()); }
    // For an INSERT ... RETURNING, the scalar is the generated key. A null or non-numeric result
    // becomes 0, so a key of 0 in a failing test points to the insert.
    int insere(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }

    int empresa()
    {
        return insere(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial) VALUES ('E') RETURNING idEmpresa"));
    }
    // One band of days for each waiting rule, both ends included. A variant left empty is bound as
    // NULL, which is how a type gets no band at all.
    struct Faixas {
        QVariant de, ate, de180, ate180;
    };
    // Sets the bands of a type and ties it to a company. A company id of 0 or less skips the link,
    // leaving the type with no company from this call.
    void tipo(int idTipoOS, const Faixas& f, int idEmpresa)
    {
        // The first set-up may have given the type already.
        const exq::db::SqlParams faixas{
            {":id", idTipoOS}, {":de", f.de}, {":ate", f.ate}, {":de180", f.de180}, {":ate180", f.ate180}};
        // exec gives the number of rows changed, so 0 means the type does not exist yet and has to
        // be inserted. An existing type keeps its name; a new one is called 'T'.
        if (db().exec(QStringLiteral("UPDATE funTipoOS SET qtDiasCarenciaDe = :de, qtDiasCarenciaAte = :ate, "
                                     "qtDiasCarencia180De = :de180, qtDiasCarencia180Ate = :ate180 "
                                     "WHERE idTipoOS = :id"),
                      faixas) == 0)
            db().exec(QStringLiteral("INSERT INTO funTipoOS (idTipoOS, nmTipoOS, qtDiasCarenciaDe, qtDiasCarenciaAte, "
                                     "qtDiasCarencia180De, qtDiasCarencia180Ate) VALUES (:id, 'T', :de, :ate, :de180, "
                                     ":ate180)"),
                      faixas);
        // The link is a plain insert with no check for an existing one, so call this once for each
        // pair of type and company.
        if (idEmpresa > 0)
            db().exec(QStringLiteral("INSERT INTO funTipoOSEmpresa (idTipoOS, idEmpresa) VALUES (:t, :e)"),
                      {{":t", idTipoOS}, {":e", idEmpresa}});
    }
    // Defaults describe an ordinary plan service: active, not a fee, no fee credit. Tests name
    // just the fields that differ, in the order declared here, as designated initialisers require.
    struct Servico {
        bool ativo = true, taxa = false;
        qint64 creditoTaxa = 0;
    };
    int servico(const Servico& s)
    {
        return insere(QStringLiteral("INSERT INTO cntServico (dsServico, flAtivo, flTaxaDoExequorio, "
                                     "vlCreditoTaxaDoExequorio) VALUES ('S', :a, :t, :v) RETURNING idServico"),
                      {{":a", s.ativo ? 1 : 0}, {":t", s.taxa ? 1 : 0}, {":v", s.creditoTaxa}});
    }
    // The default joining date lies years before the pinned clock, far past the 30 days a fee
    // service must wait. Tests of that limit pass their own date.
    void assina(int idContrato, int idServico, const QDate& adesao = QDate(2020, 1, 1))
    {
        db().exec(QStringLiteral("INSERT INTO cntServicoContrato (idContrato, idServico, dtAdesao) "
                                 "VALUES (:c, :s, :d)"),
                  {{":c", idContrato}, {":s", idServico}, {":d", adesao}});
    }
    // The credit belongs to the pair of service and order type, so one service can be worth a
    // different amount under each type.
    void credito(int idServico, int idTipoOS, qint64 centavos)
    {
        db().exec(QStringLiteral("INSERT INTO funServicoTipoOS (idServico, idTipoOS, vlCredito) VALUES (:s, :t, :v)"),
                  {{":s", idServico}, {":t", idTipoOS}, {":v", centavos}});
    }
};

// The company's types: 1, 2 and 3 by bands of days under each waiting rule; 6 is the full-credit
// type, with no band. Type 9 is another company's and covers every day.
class TipoECredito : public OrcamentoTest {
protected:
    // Builds one contract with one plan service whose credit differs for each type, so a wrong
    // type also shows up as a wrong amount.
    void SetUp() override
    {
        OrcamentoTest::SetUp();
        if (IsSkipped())
            return;
        idEmpresa = empresa();
        // The arguments run de, ate, de180, ate180. Type 1 therefore ends at day 90 under the
        // usual rule and at day 180 under the other, and type 2 starts one day later in each.
        tipo(1, {0, 90, 0, 180}, idEmpresa);
        tipo(2, {91, 365, 181, 365}, idEmpresa);
        tipo(3, {366, 99999, 366, 99999}, idEmpresa);
        tipo(6, {}, idEmpresa);
        // A second company is created just for this type. If the company filter were lost, type 9
        // would match on any number of days up to 99999 and compete with the right band.
        tipo(9, {0, 99999, 0, 99999}, empresa());
        titular = linhas().pessoa(QStringLiteral("Titular"));
        dependente = linhas().pessoa(QStringLiteral("Dependente"));
        idContrato = insere(QStringLiteral("INSERT INTO cntContrato (cdContrato, idPessoa) VALUES ('500', :p) "
                                           "RETURNING idContrato"),
                            {{":p", titular}});
        const int plano = servico({});
        assina(idContrato, plano);
        credito(plano, 1, 10000);
        credito(plano, 2, 50000);
        credito(plano, 3, 100000);
        // An odd number of cents on purpose for the halving cases: half of 150001 is 75000.5, and
        // the expected 75001 shows that the half cent rounds up.
        credito(plano, 6, 150001);
        // Neither a fee service nor an inactive one counts towards the plan credit.
        const int taxa = servico({.taxa = true});
        const int inativo = servico({.ativo = false});
        assina(idContrato, taxa);
        assina(idContrato, inativo);
        // Both extra credits sit on type 2, where they would be noticed: a type 2 case would give
        // 57000 or 64000 instead of 50000 if one or both were added.
        credito(taxa, 2, 7000);
        credito(inativo, 2, 7000);
    }

    // The holder's or dependant's waiting period, as the contract and the client lookup keep it.
    orcamento::Falecido comoTitular(const QDate& carencia, bool inadimplente = false)
    {
        // The date goes into the contract row and into the returned struct, so the two sources
        // agree. The default flag is written on each call, which keeps one case's default from
        // leaking into the next.
        db().exec(QStringLiteral("UPDATE cntContrato SET dtCarencia = :d, flInadimplencia = :i WHERE idContrato = :c"),
                  {{":d", carencia}, {":i", inadimplente ? 1 : 0}, {":c", idContrato}});
        return {.idPessoa = titular, .titular = true, .dtCarencia = carencia};
    }
    orcamento::Falecido comoDependente(const QDate& carencia, bool quelmira = false, bool inadimplente = false)
    {
        // Inserts a new dependant row on each call, so a test that calls this repeatedly must
        // delete the earlier one first. The contract's own dtCarencia is left as it was.
        db().exec(QStringLiteral("INSERT INTO cntDependente (idContrato, idPessoa, dtCarencia, dtInclusao, "
                                 "flCarenciaQuelmira) VALUES (:c, :p, :d, '2024-01-01', :q)"),
                  {{":c", idContrato}, {":p", dependente}, {":d", carencia}, {":q", quelmira ? 1 : 0}});
        db().exec(QStringLiteral("UPDATE cntContrato SET flInadimplencia = :i WHERE idContrato = :c"),
                  {{":i", inadimplente ? 1 : 0}, {":c", idContrato}});
        // titular is not set here, so the struct keeps its default for it; comoTitular is the one
        // that turns it on.
        return {.idPessoa = dependente, .dtCarencia = carencia, .flCarenciaQuelmira = quelmira};
    }
    // Status 2 is a concluded waiver. dtConcluida is filled in for any status, so a case with
    // status 1 proves that the status decides and not the date.
    void dispensa(int motivo, int status = 2)
    {
        db().exec(QStringLiteral("INSERT INTO audDispensa (idContrato, idStatusDispensa, idMotivo, dtConcluida) "
                                 "VALUES (:c, :s, :m, '2024-06-01 09:00:00.000')"),
                  {{":c", idContrato}, {":s", status}, {":m", motivo}});
    }

    // Keys filled by SetUp, which runs again for each test; the zeros remain only if the test is
    // skipped.
    int idEmpresa = 0, titular = 0, dependente = 0, idContrato = 0;
};

// Runs one table of cases against the same contract. Each case changes just the waiting period,
// the default flag and the waiver, and checks type and credit together, because a halved credit
// does not change the type.
TEST_P(TipoECredito, TypeAndCreditByTheDaysAndTheContractsSituation)
{
    enum Quem { Titular, Dependente, DependenteQuelmira };
    struct Caso {
        const char* nome;
        Quem quem;
        QDate carencia;
        bool inadimplente;
        // The sign carries the status: 37 stores a concluded waiver of motive 37, while -37 stores
        // the same motive with status 1, not concluded.
        int motivoDispensa; // 0: none
        int tipo;
        // Expected credit in cents. 75001 is half of the full-credit type's 150001, not half of
        // the band's own credit, so it can be higher than the 10000 or 50000 the type would give.
        qint64 credito;
    };
    // The server's day is 10/03/2025; the days run from the waiting period less 3 months (6 under
    // the 180-day rule).
    const std::vector<Caso> casos = {
        {"0 days: a waiting period three months ahead", Titular, {2025, 6, 10}, false, 0, 1, 10000},
        {"90 days, the first band's end", Titular, {2025, 3, 10}, false, 0, 1, 10000},
        {"91 days, the second band's start", Titular, {2025, 3, 9}, false, 0, 2, 50000},
        {"365 days, the second band's end", Titular, {2024, 6, 10}, false, 0, 2, 50000},
        {"366 days, the third band", Titular, {2024, 6, 9}, false, 0, 3, 100000},
        {"days without sign: 92 days ahead", Titular, {2025, 9, 10}, false, 0, 2, 50000},
        {"180-day rule: 0 days", DependenteQuelmira, {2025, 9, 10}, false, 0, 1, 10000},
        {"180-day rule: 180 days, the first band's end", DependenteQuelmira, {2025, 3, 11}, false, 0, 1, 10000},
        {"180-day rule: 181 days", DependenteQuelmira, {2025, 3, 10}, false, 0, 2, 50000},
        {"180-day rule: 366 days", DependenteQuelmira, {2024, 9, 9}, false, 0, 3, 100000},
        {"180-day rule ignores the full-credit waiver", DependenteQuelmira, {2025, 3, 10}, false, 37, 2, 50000},
        {"motive 37 at 30 days: the band", Dependente, {2025, 5, 8}, false, 37, 1, 10000},
        {"motive 37 past 30 days: the full-credit type", Dependente, {2025, 5, 7}, false, 37, 6, 150001},
        {"motive 37 not concluded", Dependente, {2025, 5, 7}, false, -37, 1, 10000},
        {"holder in default 45 days after the waiting period: half", Titular, {2025, 1, 24}, true, 0, 2, 75001},
        {"holder in default 20 days after: half whatever the type", Titular, {2025, 2, 18}, true, 0, 2, 75001},
        {"holder in default 46 days after: the type's", Titular, {2025, 1, 23}, true, 0, 2, 50000},
        {"holder not in default 20 days after", Titular, {2025, 2, 18}, false, 0, 2, 50000},
        {"dependant in default 45 days after: half", Dependente, {2025, 1, 24}, true, 0, 2, 75001},
        {"dependant in default 46 days after: the type's", Dependente, {2025, 1, 23}, true, 0, 2, 50000},
        {"waiver 27 within the waiting period: half", Dependente, {2025, 5, 8}, false, 27, 1, 75001},
        {"waiver 28 within the waiting period: half", Dependente, {2025, 5, 8}, false, 28, 1, 75001},
        {"waiver 30 within the waiting period: half", Dependente, {2025, 5, 8}, false, 30, 1, 75001},
        {"waiver 29: the type's", Dependente, {2025, 5, 8}, false, 29, 1, 10000},
        {"waiver 27 once the waiting period ended", Dependente, {2025, 3, 9}, false, 27, 2, 50000},
    };
    for (const Caso& c : casos) {
        // Adds the case's name to a failure message; without it a failure in the loop would not
        // say which row of the table broke.
        SCOPED_TRACE(c.nome);
        // Rows of the previous case must go first: a leftover waiver 27 or 37 would change the
        // credit or type of the next case, and a second dependant row would make the person
        // ambiguous.
        db().exec(QStringLiteral("DELETE FROM cntDependente"));
        db().exec(QStringLiteral("DELETE FROM audDispensa"));
        const orcamento::Falecido f = c.quem == Titular
                                          ? comoTitular(c.carencia, c.inadimplente)
                                          : comoDependente(c.carencia, c.quem == DependenteQuelmira, c.inadimplente);
        // Turns the signed motive back into motive and status. For -37 this calls dispensa(37, 1);
        // for 0 no waiver row exists at all.
        if (c.motivoDispensa != 0)
            dispensa(c.motivoDispensa > 0 ? c.motivoDispensa : -c.motivoDispensa, c.motivoDispensa > 0 ? 2 : 1);
        // Worked case, holder in default with 24/01/2025: three months earlier is 24/10/2024, 137
        // days before the pinned day, so type 2. The waiting period itself ended 45 days ago,
        // which is still inside the limit, so the credit is 75001 instead of 50000.
        const auto d = orcamento::Determina(db(), QStringLiteral("500"), idContrato, f, idEmpresa, kAgora);
        // Stops the whole test, not just this case, because the lines below dereference the
        // optional.
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->idTipoOS, c.tipo);
        EXPECT_EQ(d->vlCredito, reais(c.credito));
    }
}

TEST_P(TipoECredito, NoTypeForTheDaysGivesNothing)
{
    // This date gives 366 days, which falls in type 3 for the fixture's company. The first check
    // fails to find a type purely because it passes a newly made company.
    const orcamento::Falecido f = comoTitular(QDate(2024, 6, 9));
    // A company without types, and a person without a waiting period.
    EXPECT_FALSE(orcamento::Determina(db(), QStringLiteral("500"), idContrato, f, empresa(), kAgora));
    // The contract row still holds the date written above, so it is the empty date in the struct
    // that leads to no result.
    EXPECT_FALSE(orcamento::Determina(db(), QStringLiteral("500"), idContrato, {.idPessoa = titular, .titular = true},
                                      idEmpresa, kAgora));
    // The bands of the 180-day rule leave a gap the other rule covers.
    db().exec(QStringLiteral("UPDATE funTipoOS SET qtDiasCarencia180De = 200 WHERE idTipoOS = 2"));
    // Six months before 10/03/2025 is 10/09/2024, which makes 181 days: past type 1's end at 180
    // and before type 2's new start at 200. Under the three-month rule the same date would be 90
    // days and find type 1.
    EXPECT_FALSE(orcamento::Determina(db(), QStringLiteral("500"), idContrato, comoDependente(QDate(2025, 3, 10), true),
                                      idEmpresa, kAgora));
}

// Checks CreditoDeTaxas on its own first, adding one kind of service at a time, and then that
// Determina reports the same sum.
TEST_P(TipoECredito, FeeCreditCountsActiveFeeServicesJoinedMoreThan30DaysAgo)
{
    // Removes the subscriptions made by SetUp, so only the services created below can count. It
    // also lets the UPDATE further down go without a WHERE, since a single subscription exists by
    // then.
    db().exec(QStringLiteral("DELETE FROM cntServicoContrato"));
    const int taxa = servico({.taxa = true, .creditoTaxa = 8000});
    const int outraTaxa = servico({.taxa = true, .creditoTaxa = 1234});
    const int inativa = servico({.ativo = false, .taxa = true, .creditoTaxa = 500});
    // A fee credit on a service that is not flagged as a fee: its 999 must stay out of the sum.
    const int plano = servico({.creditoTaxa = 999});
    const QDate hoje = kAgora.date();
    assina(idContrato, taxa, hoje.addDays(-30));
    // Exactly 30 days is not enough; the next step moves the joining date back one day, to 31, and
    // the credit appears.
    EXPECT_EQ(orcamento::CreditoDeTaxas(db(), idContrato, hoje), Money());
    db().exec(QStringLiteral("UPDATE cntServicoContrato SET dtAdesao = :d"), {{":d", hoje.addDays(-31)}});
    EXPECT_EQ(orcamento::CreditoDeTaxas(db(), idContrato, hoje), reais(8000));
    assina(idContrato, outraTaxa, QDate(2020, 1, 1));
    assina(idContrato, inativa, QDate(2020, 1, 1));
    assina(idContrato, plano, QDate(2020, 1, 1));
    // 8000 + 1234 = 9234. The inactive fee's 500 and the plan service's 999 are left out although
    // both were joined in 2020.
    EXPECT_EQ(orcamento::CreditoDeTaxas(db(), idContrato, hoje), reais(9234));
    // Another contract's services do not count.
    EXPECT_EQ(orcamento::CreditoDeTaxas(db(), idContrato + 1, hoje), Money());
    // At 366 days the type comes from SetUp's bands, so a result is found even though the services
    // subscribed here have no credit row for any type. Only the fee credit is of interest.
    const auto d = orcamento::Determina(db(), QStringLiteral("500"), idContrato, comoTitular(QDate(2024, 6, 9)),
                                        idEmpresa, kAgora);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->vlCreditoTaxaDoExequorio, reais(9234));
}

// A plain TEST, since CalculaTotais takes its three amounts as arguments and needs no database or
// engine.
TEST(OrcamentoTotais, TotalsShownBySubTotal)
{
    struct Caso {
        const char* nome;
        qint64 subTotal, credito, taxa;
        orcamento::Totais esperado;
    };
    // The total is the sub-total less both credits: 300000 - 100000 - 25050 = 174950. It may go
    // negative, as in 50000 - 100000 - 2000 = -52000. With a sub-total of 0 or less, all four
    // amounts are zero, the sub-total included.
    const std::vector<Caso> casos = {
        {"credits below the sub-total",
         300000,
         100000,
         25050,
         {reais(300000), reais(100000), reais(25050), reais(174950)}},
        {"credits above: a negative total",
         50000,
         100000,
         2000,
         {reais(50000), reais(100000), reais(2000), reais(-52000)}},
        {"no credits", 1, 0, 0, {reais(1), Money(), Money(), reais(1)}},
        {"a sub-total of 0 shows zeros even with credits", 0, 100000, 2000, {}},
        {"a sub-total below 0 shows zeros", -500, 100000, 0, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const orcamento::Totais t = orcamento::CalculaTotais(reais(c.subTotal), reais(c.credito), reais(c.taxa));
        // The four fields are compared one by one so that a failure names the amount that is
        // wrong.
        EXPECT_EQ(t.subTotal, c.esperado.subTotal);
        EXPECT_EQ(t.credito, c.esperado.credito);
        EXPECT_EQ(t.creditoTaxa, c.esperado.creditoTaxa);
        EXPECT_EQ(t.total, c.esperado.total);
    }
}

// The budget's procedures, run as the screens run them.
class OrcamentoProcedimentos : public OrcamentoTest {
protected:
    // Creates the people, branch and two components that budgets and lines refer to. The
    // components get fixed keys, and RETURNING hands the same keys back.
    void SetUp() override
    {
        OrcamentoTest::SetUp();
        if (IsSkipped())
            return;
        filial = linhas().filial(QStringLiteral("Centro"));
        falecido = linhas().pessoa(QStringLiteral("Falecido"));
        usuario = linhas().pessoa(QStringLiteral("Usuário"));
        componente = insere(QStringLiteral("INSERT INTO funComponente (idComponente) VALUES (7001) RETURNING "
                                           "idComponente"));
        segundo = insere(QStringLiteral("INSERT INTO funComponente (idComponente) VALUES (1751) RETURNING "
                                        "idComponente"));
    }
    // Runs one stored procedure by name and returns its return code: in these tests 1 when it did
    // its work and -1 when it refused or found nothing. An output parameter is read only if both
    // its name and a place for it are given.
    int executa(const char* nome, std::initializer_list<std::pair<const char*, QVariant>> params,
                const char* saida = nullptr, int* chave = nullptr)
    {
        exq::db::StoredProc sp(db(), QString::fromLatin1(nome));
        for (const auto& [n, v] : params)
            sp.setParam(QString::fromLatin1(n), v);
        // Parameters must be set before this call, and the output and return code are read after
        // it, since they come from the execution.
        sp.ExecProc();
        if (saida && chave)
            *chave = sp.output(QString::fromLatin1(saida)).toInt();
        return sp.Retorno();
    }
    // Makes a budget with neither contract nor requester, both passed as 0, and returns its key.
    // The check uses EXPECT because ASSERT cannot be used in a function that returns a value.
    int novoOrcamento()
    {
        int id = 0;
        EXPECT_EQ(executa(exq::sales::kSPIfunOrcamento3,
                          {{"@idContrato", 0},
                           {"@idFalecido", falecido},
                           {"@idUsuario", usuario},
                           {"@idFilial", filial},
                           {"@idSolicitante", 0}},
                          "@idOrcamento", &id),
                  1);
        return id;
    }
    // Adds a line to a budget and returns the line's key. Value and discount are in cents; they go
    // through QVariant::fromValue because Money is not a type QVariant can be built from directly.
    int linha(int idOrcamento, int idComponente, int qt, qint64 valor, qint64 desconto, bool unir = false)
    {
        int id = 0;
        EXPECT_EQ(executa(exq::sales::kSPIfunComponenteOrcamento,
                          {{"@idOrcamento", idOrcamento},
                           {"@idComponente", idComponente},
                           {"@qtComponente", qt},
                           {"@vlComponente", QVariant::fromValue(reais(valor))},
                           {"@vlDesconto", QVariant::fromValue(reais(desconto))},
                           {"@flUnirComponente", unir}},
                          "@idComponenteOrcamento", &id),
                  1);
        return id;
    }
    int filial = 0, falecido = 0, usuario = 0, componente = 0, segundo = 0;
};

TEST_P(OrcamentoProcedimentos, ABudgetWithoutDeceasedIsRefusedAndNothingIsWritten)
{
    // A missing person can arrive as NULL or as 0, and both have to be refused in the same way.
    for (const QVariant& semPessoa : {QVariant(), QVariant(0)}) {
        EXPECT_EQ(
            executa(exq::sales::kSPIfunOrcamento3,
                    {{"@idContrato", 0}, {"@idFalecido", semPessoa}, {"@idUsuario", usuario}, {"@idFilial", filial}}),
            -1);
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funOrcamento")).toInt(), 0);
    const int id = novoOrcamento();
    // The update has the same rule as the insert. The deceased read back afterwards shows that the
    // refused call did not overwrite the row.
    EXPECT_EQ(executa(exq::sales::kSPUfunOrcamento3, {{"@idOrcamento", id},
                                                      {"@idContrato", 0},
                                                      {"@idFalecido", 0},
                                                      {"@idUsuario", usuario},
                                                      {"@idFilial", filial}}),
              -1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT idFalecido FROM funOrcamento")).toInt(), falecido);
}

TEST_P(OrcamentoProcedimentos, InsertDatesByTheServerAndKeepsNoneAsNull)
{
    // novoOrcamento passes 0 for contract and requester; the checks below expect NULL in both
    // columns, not 0.
    const int id = novoOrcamento();
    exq::db::Query q(db(), QStringLiteral("SELECT * FROM funOrcamento WHERE idOrcamento = :id"), {{":id", id}});
    ASSERT_TRUE(q.next());
    // No date is passed to the procedure, so the stored one can only come from the server clock
    // that SetUp pinned.
    EXPECT_EQ(q.value(QStringLiteral("dtOrcamento")).toDateTime(), kAgora);
    EXPECT_TRUE(q.value(QStringLiteral("idContrato")).isNull());
    EXPECT_TRUE(q.value(QStringLiteral("idSolicitante")).isNull());
    EXPECT_EQ(q.integer(QStringLiteral("flAtivo")), 1);
    EXPECT_EQ(q.money(QStringLiteral("vlCredito")), Money());

    // Fills in the requester that was left empty at insertion. Reading it back without a WHERE
    // works because this test has a single budget.
    const int solicitante = linhas().pessoa(QStringLiteral("Solicitante"));
    EXPECT_EQ(executa(exq::sales::kSPUfunOrcamento3, {{"@idOrcamento", id},
                                                      {"@idContrato", 0},
                                                      {"@idFalecido", falecido},
                                                      {"@idUsuario", usuario},
                                                      {"@idFilial", filial},
                                                      {"@idSolicitante", solicitante}}),
              1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT idSolicitante FROM funOrcamento")).toInt(), solicitante);
    // The two credits are written by procedures of their own, apart from the general update, so
    // each is called and checked separately.
    EXPECT_EQ(executa(exq::sales::kSPUfunOrcamento_vlCredito, {{"@idOrcamento", id},
                                                               {"@nmUsuarioConectado", "U"},
                                                               {"@vlCredito", QVariant::fromValue(reais(75001))}}),
              1);
    EXPECT_EQ(executa(exq::sales::kSPUfunOrcamento_vlCreditoTaxaDoExequorio,
                      {{"@idOrcamento", id},
                       {"@nmUsuarioConectado", "U"},
                       {"@vlCreditoTaxaDoExequorio", QVariant::fromValue(reais(8000))}}),
              1);
    // A fresh query, because q still holds the row as it was read before the updates.
    exq::db::Query depois(db(), QStringLiteral("SELECT vlCredito, vlCreditoTaxaDoExequorio FROM funOrcamento"));
    ASSERT_TRUE(depois.next());
    EXPECT_EQ(depois.money(QStringLiteral("vlCredito")), reais(75001));
    EXPECT_EQ(depois.money(QStringLiteral("vlCreditoTaxaDoExequorio")), reais(8000));
    // No budget under the key: nothing written.
    EXPECT_EQ(
        executa(exq::sales::kSPUfunOrcamento_vlCredito,
                {{"@idOrcamento", 0}, {"@nmUsuarioConectado", "U"}, {"@vlCredito", QVariant::fromValue(reais(1))}}),
        -1);
}

// Follows one budget from its first line to its deletion, with a second budget beside it that must
// stay untouched. The steps depend on each other: each sub-total builds on the lines left by the
// step before.
TEST_P(OrcamentoProcedimentos, LinesSubTotalUnionDiscountAndDeletion)
{
    const int id = novoOrcamento();
    const int outro = novoOrcamento();
    const int primeira = linha(id, componente, 1, 30000, 2000);
    // Quantity 5 at 99999 is worth 499995, far from the other amounts, so a sub-total that mixed
    // the two budgets would be obvious.
    linha(outro, componente, 5, 99999, 0);
    EXPECT_EQ(orcamento::SubTotal(db(), id), reais(28000));
    // The second component took half of the first one's value and discount: the pair costs the same.
    const int segunda = linha(id, segundo, 1, 15000, 1000, true);
    // Halves the line that is not yet united, from 30000 and 2000 to 15000 and 1000, and flags it.
    // Until this runs the two lines add up to 28000 + 14000 = 42000; afterwards they are 14000
    // each, back to 28000.
    EXPECT_EQ(
        executa(exq::sales::kSPUfunComponenteOrcamentoUnir,
                {{"@idComponente", componente}, {"@flAtualizaValor", true}, {"@idOrcamento", id}, {"@flUnir", true}}),
        1);
    exq::db::Query q(db(),
                     QStringLiteral("SELECT vlComponente, vlDesconto, flUnirComponente FROM "
                                    "funComponenteOrcamento WHERE idComponenteOrcamento = :id"),
                     {{":id", primeira}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.money(QStringLiteral("vlComponente")), reais(15000));
    EXPECT_EQ(q.money(QStringLiteral("vlDesconto")), reais(1000));
    EXPECT_EQ(q.integer(QStringLiteral("flUnirComponente")), 1);
    EXPECT_EQ(orcamento::SubTotal(db(), id), reais(28000));
    // Nothing left to unite.
    EXPECT_EQ(
        executa(exq::sales::kSPUfunComponenteOrcamentoUnir,
                {{"@idComponente", componente}, {"@flAtualizaValor", true}, {"@idOrcamento", id}, {"@flUnir", true}}),
        -1);

    // Clearing the second line's discount raises it from 14000 to 15000, so the sub-total becomes
    // 14000 + 15000 = 29000.
    EXPECT_EQ(executa(exq::sales::kSPUfunComponenteOrcamentoDesconto,
                      {{"@idComponenteOrcamento", segunda}, {"@vlDesconto", QVariant::fromValue(reais(0))}}),
              1);
    EXPECT_EQ(orcamento::SubTotal(db(), id), reais(29000));
    EXPECT_EQ(executa(exq::sales::kSPUfunComponenteOrcamentoDesconto,
                      {{"@idComponenteOrcamento", 0}, {"@vlDesconto", QVariant::fromValue(reais(0))}}),
              -1);
    EXPECT_EQ(executa(exq::sales::kSPDfunComponenteOrcamento, {{"@idComponenteOrcamento", segunda}}), 1);
    // Deleting the same line again finds nothing and gives -1, so a caller can tell a repeated
    // deletion from a real one.
    EXPECT_EQ(executa(exq::sales::kSPDfunComponenteOrcamento, {{"@idComponenteOrcamento", segunda}}), -1);

    // A budget goes with its lines; the other budget keeps its own.
    EXPECT_EQ(executa(exq::sales::kSPDfunOrcamento, {{"@idOrcamento", id}, {"@idUsuario", usuario}}), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funComponenteOrcamento WHERE idOrcamento = :id"),
                          {{":id", id}})
                  .toInt(),
              0);
    EXPECT_EQ(orcamento::SubTotal(db(), outro), reais(499995));
    // The budget is already gone, so its deletion reports -1 just as the line's did.
    EXPECT_EQ(executa(exq::sales::kSPDfunOrcamento, {{"@idOrcamento", id}, {"@idUsuario", usuario}}), -1);
}

TEST_P(OrcamentoProcedimentos, ContractServicesAsOneText)
{
    const int contrato = linhas().contrato(QStringLiteral("77"));
    // A contract with no services gives NULL, not an empty text; callers have to allow for it.
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT fnidServicosContrato(:c)"), {{":c", contrato}}).isNull());
    const int a = servico({});
    const int b = servico({.taxa = true});
    // The service created second is subscribed first, so the expected text "b, a" differs from the
    // order in which the services were created.
    assina(contrato, b);
    assina(contrato, a);
    // Another contract with one of the same services, to show that the text takes only the rows of
    // the contract asked for.
    assina(linhas().contrato(QStringLiteral("78")), a);
    // Here the function is applied to a column of a query, where the first check passed it a bound
    // value; both ways of calling it must work.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT fnidServicosContrato(C.idContrato) FROM cntContrato C "
                                         "WHERE C.idContrato = :c"),
                          {{":c", contrato}})
                  .toString(),
              QStringLiteral("%1, %2").arg(b).arg(a));
}

TEST_P(OrcamentoProcedimentos, TheRequestersOpenInvoicesOnePerOrder)
{
    const int solicitante = linhas().pessoa(QStringLiteral("Solicitante"));
    // Creates an invoice and links it to an order. A null payment date makes it open; any date
    // makes it paid.
    const auto fatura = [&](int idOS, const QVariant& pago) {
        const int f = insere(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, dtPago, vlFatura) "
                                            "VALUES ('01/2025', '2025-01-10', :p, 100) RETURNING idFatura"),
                             {{":p", pago}});
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:f, :o)"),
                  {{":f", f}, {":o", idOS}});
    };
    const int os1 = linhas().ordem({.cdOS = 1001, .dtOS = kAgora, .idSolicitante = solicitante});
    const int os2 = linhas().ordem({.cdOS = 1002, .dtOS = kAgora, .idSolicitante = solicitante});
    // This order's requester is another person, so its open invoice must not appear in the result.
    const int alheia = linhas().ordem({.cdOS = 1003, .dtOS = kAgora, .idSolicitante = falecido});
    fatura(os1, QVariant());
    fatura(os1, QVariant());
    // A paid invoice on an order that also has two open ones: the order is still listed, but with
    // a count of 2, not 3.
    fatura(os1, QDateTime(QDate(2025, 1, 9), QTime(10, 0)));
    fatura(os2, QVariant());
    fatura(alheia, QVariant());
    const auto abertas = orcamento::FaturasAbertasDoSolicitante(db(), solicitante);
    // Two orders, not three rows for three open invoices. ASSERT is needed because the next lines
    // index the list.
    ASSERT_EQ(abertas.size(), 2u);
    EXPECT_EQ(abertas[0].cdOS, QStringLiteral("1001"));
    EXPECT_EQ(abertas[0].quantidade, 2);
    EXPECT_EQ(abertas[1].cdOS, QStringLiteral("1002"));
    EXPECT_EQ(abertas[1].quantidade, 1);
}

// The auditing groups, for a user of the real first set-up who starts in no group.
class Auditoria : public exq::test::SessionTest {};

// Adds the user's groups step by step, from none to an ordinary group to an auditing one, and asks
// again after each step.
TEST_P(Auditoria, OnlyMembersOfTheDeploymentsAuditingGroupsAreAuditors)
{
    const int administrador = exq::test::EntraComoPrimeiroAdministrador(db());
    const int filial = db().scalar(QStringLiteral("SELECT MIN(idFilial) FROM tbgFilial")).toInt();
    exq::test::EntraComoOutroUsuario(db(), filial, QStringLiteral("Xy#98765432abc"));
    // Read after the second sign-in, since Local describes whoever is signed in at that moment.
    // The check below makes sure the session really changed user.
    const int outro = Local->idUsuario;
    ASSERT_NE(outro, administrador);
    // The list in force while the setting is absent. Both groups are inserted below with these
    // keys, because membership is decided by the group's number and not by its name.
    EXPECT_EQ(exq::sales::GruposAuditoria(), (QList<int>{93, 14}));
    EXPECT_FALSE(exq::sales::UsuarioDaAuditoria(db(), outro));
    const int comum =
        db().scalar(QStringLiteral("INSERT INTO segGrupo (nmGrupo) VALUES ('Comum') RETURNING idGrupo")).toInt();
    for (int grupo : {93, 14})
        db().exec(QStringLiteral("INSERT INTO segGrupo (idGrupo, nmGrupo) VALUES (:g, 'Auditoria')"), {{":g", grupo}});
    db().exec(QStringLiteral("INSERT INTO segUsuarioGrupo (idPessoa, idGrupo) VALUES (:u, :g)"),
              {{":u", outro}, {":g", comum}});
    // Belonging to some group is not enough; this one is not in the list.
    EXPECT_FALSE(exq::sales::UsuarioDaAuditoria(db(), outro));
    // One of the two groups suffices: the user is never put in 93.
    db().exec(QStringLiteral("INSERT INTO segUsuarioGrupo (idPessoa, idGrupo) VALUES (:u, 14)"), {{":u", outro}});
    EXPECT_TRUE(exq::sales::UsuarioDaAuditoria(db(), outro));
    EXPECT_FALSE(exq::sales::UsuarioDaAuditoria(db(), 0));
    // A deployment that numbers its auditors otherwise.
    Local->Implantacao->setValue(QStringLiteral("Vendas/GruposAuditoria"), QStringLiteral("93"));
    // The user is still in 14, which the new setting no longer lists. The change takes effect on
    // the next call, so the list is not kept from the first reading.
    EXPECT_FALSE(exq::sales::UsuarioDaAuditoria(db(), outro));
}

// Each TEST_P suite needs its line here, as GoogleTest has no parameters to run it with otherwise.
// OrcamentoTotais is a plain TEST and needs none.
EXQ_INSTANTIATE_DB_TEST(TipoECredito);
EXQ_INSTANTIATE_DB_TEST(Auditoria);
EXQ_INSTANTIATE_DB_TEST(OrcamentoProcedimentos);

} // namespace
