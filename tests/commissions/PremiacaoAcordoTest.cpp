// The agreement premiums: the competence of a period, the band of each payment's delay, the four
// roles' rows and the filters, each premium rounded once, and the report to PDF.
#include "commissions/PremiacaoAcordo.h"
#include "commissions/screens/ufrmImpComissaoAcordoOS.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "platform/report/Report.h"
#include "tests/core_frames/PreviaEmSegundoPlano.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using exq::Money;
using namespace exq::commissions;
using exq::test::FechaPrevias;

// Checks the dates in, competence or refusal out, without a database. A missing date is refused
// with its own message, before any question of months.
TEST(CompetenciaDoAcordo, TheMonthBeforeTheStartWhenBothDatesShareAMonth)
{
    // Exactly one of competencia and recusa is filled in each case, and both are compared, so an
    // accepted period must also leave the refusal empty.
    struct Caso {
        const char* nome;
        QDate inicio, fim;
        const char* competencia; // empty: refused with `recusa`
        const char* recusa;
    };
    // January must step back into the previous year: 10/01/2025 gives 2024-12-01. March 2024 to
    // March 2025 is there because comparing month numbers alone would accept it.
    const Caso casos[] = {
        {"a whole month", QDate(2025, 3, 1), QDate(2025, 3, 31), "2025-02-01", ""},
        {"part of a month", QDate(2025, 3, 15), QDate(2025, 3, 20), "2025-02-01", ""},
        {"January", QDate(2025, 1, 10), QDate(2025, 1, 20), "2024-12-01", ""},
        {"two months", QDate(2025, 2, 25), QDate(2025, 3, 5), "", "Somente Período na Mesma Competência!"},
        {"the same month of two years", QDate(2024, 3, 1), QDate(2025, 3, 31), "",
         "Somente Período na Mesma Competência!"},
        {"no start", QDate(), QDate(2025, 3, 31), "", "Informe o período."},
        {"no end", QDate(2025, 3, 1), QDate(), "", "Informe o período."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const Competencia c = CompetenciaDoPeriodo(caso.inicio, caso.fim);
        // texto() is expected to be empty for a refused period, so no competence can be printed
        // for it.
        EXPECT_EQ(c.texto(), QString::fromLatin1(caso.competencia));
        EXPECT_EQ(c.recusa, QString::fromUtf8(caso.recusa));
    }
}

// The percentage comes in hundredths of a percent, so 500 is 5 % and the premium is cents × 500 /
// 10000: 30000 cents give 1500.
TEST(PremioDeAcordo, ThePaymentTimesThePercentageRoundedOnce)
{
    EXPECT_EQ(PremioDeAcordo(Money::fromCents(30000), 500), Money::fromCents(1500));
    EXPECT_EQ(PremioDeAcordo(Money::fromCents(333), 500), Money::fromCents(17)); // 16,65 cents
    // Exactly half a cent goes up to 1. Rounding halves to the even number would give 0 here,
    // while the 1,5 cents of the next case give 2 under either rule.
    EXPECT_EQ(PremioDeAcordo(Money::fromCents(10), 500), Money::fromCents(1));   // half a cent
    EXPECT_EQ(PremioDeAcordo(Money::fromCents(30), 500), Money::fromCents(2));   // 1,5 cents
    EXPECT_EQ(PremioDeAcordo(Money::fromCents(29), 500), Money::fromCents(1));   // 1,45 cents
    EXPECT_EQ(PremioDeAcordo(Money::fromCents(12345), 0), Money());
}

// Branches CENTRO (company ALFA, regional NORTE, coordinator ANA) and SUL 1 (BETA, SUL); the
// manager GERALDO and GEARE GERSON work at CENTRO, the superintendent SUZANA at SUL 1; the executor
// JOÃO has an open career at CENTRO, PEDRO only an ended one. Bands: 0 to 10 days (executor 5 %,
// manager 3 %, GEARE 2 %, superintendent 1 %) and 11 to 30 days (2 %, 1 %, 0,5 %, 0,25 %).
class PremiacaoAcordo : public exq::test::SessionTest {
protected:
    // Rows are inserted in the order of their references: companies, regionals and the coordinator
    // before the branches, branches before users, users before employees. The tests rely on the
    // ids kept in the members.
    void SetUp() override
    {
        SessionTest::SetUp();
        // The base set-up may skip the test, and returning from it does not end this method;
        // without the check the inserts would run for a skipped test.
        if (IsSkipped())
            return;
        exq::test::EntraComoPrimeiroAdministrador(db());
        // The scripted dialogs are shared between tests, so messages left by an earlier one are
        // cleared before any is checked.
        exq::test::resetDialogs();
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        alfa_ = id(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial) VALUES ('ALFA') RETURNING idEmpresa"));
        const int beta =
            id(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial) VALUES ('BETA') RETURNING idEmpresa"));
        norte_ = id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('NORTE') RETURNING idRegional"));
        sul_ = id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('SUL') RETURNING idRegional"));
        // The coordinator is reached through three rows: the person, the natural person with the
        // same id, and the coordinator pointing to it. The branch takes the id of the last one.
        const int pessoaAna = pessoa(QStringLiteral("ANA"));
        db().exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa) VALUES (:p)"), {{":p", pessoaAna}});
        ana_ = id(QStringLiteral("INSERT INTO tbgCoordenador (idPessoaFisica) VALUES (:p) RETURNING idCoordenador"),
                  {{":p", pessoaAna}});
        centro_ = id(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idEmpresa, idRegional, idCoordenador) VALUES "
                                    "('CENTRO', :e, :r, :c) RETURNING idFilial"),
                     {{":e", alfa_}, {":r", norte_}, {":c", ana_}});
        // SUL 1 is given no coordinator, so its agreements must drop out when the report is
        // filtered by ANA.
        sul1_ = id(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idEmpresa, idRegional) VALUES ('SUL 1', :e, :r) "
                                  "RETURNING idFilial"),
                   {{":e", beta}, {":r", sul_}});
        gerente_ = usuario(QStringLiteral("GERALDO"), centro_);
        geare_ = usuario(QStringLiteral("GERSON"), centro_);
        superintendente_ = usuario(QStringLiteral("SUZANA"), sul1_);
        // joao_ and pedro_ hold employee ids, while the manager, GEARE and superintendent members
        // hold user ids. An agreement refers to its executor by employee and to the other roles by
        // user.
        joao_ = funcionario(QStringLiteral("JOÃO"), usuario(QStringLiteral("JOAO"), centro_), centro_, QVariant());
        pedro_ =
            funcionario(QStringLiteral("PEDRO"), usuario(QStringLiteral("PEDRO"), sul1_), sul1_, QDate(2023, 1, 1));
        // The two bands meet without a gap, 10 then 11, and end at 30: a longer delay has no band
        // unless a test adds one. Percentages are in hundredths of a percent, 500 for 5 %.
        faixa(QStringLiteral("ATÉ 10 DIAS"), 0, 10, 500, 300, 200, 100);
        faixa(QStringLiteral("ATÉ 30 DIAS"), 11, 30, 200, 100, 50, 25);
    }

    // Runs a statement and takes the first value as a number, which is how each INSERT ...
    // RETURNING hands over the new id.
    int id(const QString& sql, const exq::db::SqlParams& p = {}) { return db().scalar(sql, p).toInt(); }
    int pessoa(const QString& nome)
    {
        return id(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:n, 1) RETURNING idPessoa"),
                  {{":n", nome}});
    }
    // The user has no id of his own: the person's id is returned and serves as the user id
    // everywhere else. The login is the name in lower case, so two users made here need different
    // names.
    int usuario(const QString& nome, int filial)
    {
        const int p = pessoa(nome);
        db().exec(
            QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, dsSenha, idFilial) VALUES (:p, :l, 'x', :f)"),
            {{":p", p}, {":l", nome.toLower()}, {":f", filial}});
        return p;
    }
    // An employee with one career at the branch, ended on `fim` (Null: open).
    int funcionario(const QString& nome, int usuario_, int filial, const QVariant& fim)
    {
        // The employee is linked to a user because the report's user filter works on user ids,
        // even for an executor.
        const int f = id(QStringLiteral("INSERT INTO dbFolha.folFuncionario (nmFuncionario, idUsuario) VALUES (:n, :u) "
                                        "RETURNING idFuncionario"),
                         {{":n", nome}, {":u", usuario_}});
        db().exec(
            QStringLiteral("INSERT INTO dbFolha.folCarreira (idFuncionario, idFilial, dtFim) VALUES (:f, :fi, :d)"),
            {{":f", f}, {":fi", filial}, {":d", fim}});
        return f;
    }
    // The last percentage, custo, is the superintendent's: it is stored in vlCustoRoderirudor and
    // comes back in the rows of that role, 100 giving SUZANA 300 on a payment of 30000.
    void faixa(const QString& nome, int de, int ate, int executante, int gerente, int geare, int custo)
    {
        db().exec(QStringLiteral("INSERT INTO funComissaoAcordo (dsComissaoAcordo, qtdDe, qtdAte, "
                                 "vlPercentualExecutante, vlPercentualGerente, vlPercentualGeare, vlCustoRoderirudor) "
                                 "VALUES (:n, :de, :ate, :e, :g, :ge, :c)"),
                  {{":n", nome},
                   {":de", de},
                   {":ate", ate},
                   {":e", executante},
                   {":g", gerente},
                   {":ge", geare},
                   {":c", custo}});
    }
    // The people of an agreement. A role left out stays Null in the database and gives no row in
    // the report. The executor is an employee id, the other three are user ids.
    struct Papeis {
        QVariant executante{};
        QVariant gerente{};
        QVariant geare{};
        QVariant superintendente{};
    };
    // Creates an order with its agreement and returns the agreement's id, which parcela() needs.
    // The destination branch also becomes the branch of registration; the executor's branch is
    // passed apart because it has its own filter.
    int acordo(int cdOS, int destino, int filialExecutante, const Papeis& p)
    {
        const int os = id(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idFilialDestino, idFilialCadastro) VALUES "
                                         "(:c, :d, :f, :f) RETURNING idOS"),
                          {{":c", cdOS}, {":d", QDateTime(QDate(2024, 1, 10), QTime(9, 0))}, {":f", destino}});
        // Order and agreement are dated January, outside the March period of the tests, so a row
        // can only enter the report by the date of its payment.
        return id(QStringLiteral("INSERT INTO funAcordoOS (idOS, dtAcordo, idStatusAcordo, idFuncionarioExecutante, "
                                 "idUsuarioGerente, idUsuarioGeare, idUsuarioSuperintendente, idFilialExecutante) "
                                 "VALUES (:os, :d, 1, :e, :g, :ge, :s, :f) RETURNING idAcordo"),
                  {{":os", os},
                   {":d", QDateTime(QDate(2024, 1, 20), QTime(9, 0))},
                   {":e", p.executante},
                   {":g", p.gerente},
                   {":ge", p.geare},
                   {":s", p.superintendente},
                   {":f", filialExecutante}});
    }
    // One instalment of an agreement. valor is the amount paid, the one the premium is taken on;
    // the invoiced amount is always 30000, so a premium computed on the wrong column would show.
    struct Parcela {
        const char* referencia;
        QDate vencimento;
        QVariant pago; // a date, Null when unpaid
        qint64 valor;
        bool excluida = false;
    };
    void parcela(int idAcordo, const Parcela& p)
    {
        // An unpaid instalment has neither payment date nor paid amount. A paid one gets a time of
        // 14:00, which must not count in the delay: due and paid on 10/03 is still 0 days.
        const int f = id(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, dtPago, vlFatura, vlPago, "
                                        "flExcluida) VALUES (:r, :v, :p, 30000, :vl, :ex) RETURNING idFatura"),
                         {{":r", QString::fromLatin1(p.referencia)},
                          {":v", p.vencimento},
                          {":p", p.pago.isNull() ? QVariant() : QVariant(QDateTime(p.pago.toDate(), QTime(14, 0)))},
                          {":vl", p.pago.isNull() ? QVariant() : QVariant(p.valor)},
                          {":ex", p.excluida ? 1 : 0}});
        // The invoice reaches the agreement through this link, which repeats the due date; both
        // copies are written with the same value.
        db().exec(QStringLiteral("INSERT INTO funFaturaAcordoOS (idFatura, idAcordo, dtVencimento, vlFaturaAcordo) "
                                 "VALUES (:f, :a, :v, 30000)"),
                  {{":f", f}, {":a", idAcordo}, {":v", p.vencimento}});
    }

    // "role person reference delay percentage premium regional-premium" per row.
    QStringList linhas(FiltroPremiacaoAcordo filtro)
    {
        // Fixes the period to March 2024 and the competence to the month before, so callers give
        // only the filter under test. The filter is taken by value and the caller's own is not
        // changed.
        filtro.inicio = QDate(2024, 3, 1);
        filtro.fim = QDate(2024, 3, 31);
        filtro.competencia = QDate(2024, 2, 1);
        auto dados = DadosPremiacaoAcordo(db(), filtro);
        dados->open();
        const QStringList campos = dados->fields();
        // Finds each column by name, so the expected texts do not depend on the order of the
        // dataset's columns.
        auto pos = [&](const char* n) { return PosicaoDoCampo(campos, QString::fromLatin1(n)); };
        // Null is written as a dash to keep it apart from 0: a payment with no band shows "-",
        // while a premium that rounds down to nothing shows "0".
        auto texto = [](const QVariant& v) { return v.isNull() ? QStringLiteral("-") : v.toString().trimmed(); };
        QStringList r;
        exq::report::Row l;
        while (dados->next(l))
            r << QStringList{texto(l.value(pos("nmPapel"))),      texto(l.value(pos("nmPessoa"))),
                             texto(l.value(pos("cdReferencia"))), texto(l.value(pos("qtdDiasAtraso"))),
                             texto(l.value(pos("vlPercentual"))), texto(l.value(pos("vlComissao"))),
                             texto(l.value(pos("vlPremiacao")))}
                     .join(u' ');
        return r;
    }

    int alfa_ = 0, norte_ = 0, sul_ = 0, ana_ = 0, centro_ = 0, sul1_ = 0;
    int gerente_ = 0, geare_ = 0, superintendente_ = 0, joao_ = 0, pedro_ = 0;
};

// A single manager is the only role of the agreement, so each payment gives one row and its
// percentage tells which band was chosen. The amount of 10000 makes the premium equal to the
// percentage: 10000 × 300 / 10000 = 300.
TEST_P(PremiacaoAcordo, EachPaymentTakesTheBandThatHoldsItsDelay)
{
    // A band stored before the registry refused overlaps: 25 to 40 days, the manager at 7 %.
    faixa(QStringLiteral("ANTIGA"), 25, 40, 0, 700, 0, 0);
    const int a = acordo(6001, centro_, centro_, {.gerente = gerente_});
    struct Caso {
        const char* referencia;
        int diasDeAtraso;
        const char* esperado; // "delay percentage premium"
    };
    // Both ends of a band belong to it, hence 10 and 11 side by side. A delay of 28 lies in 11 to
    // 30 and in 25 to 40; the band starting at 25 wins, with 7 %. Beyond every band the row stays,
    // with percentage and premium Null.
    const Caso casos[] = {
        {"001", -3, "-3 300 300"}, // before the due date: the band that holds 0
        {"002", 0, "0 300 300"},   {"003", 10, "10 300 300"}, {"004", 11, "11 100 100"},
        {"005", 20, "20 100 100"}, {"006", 28, "28 700 700"}, // held by two bands: the higher start
        {"007", 41, "41 - -"},                                // beyond every band
    };
    for (int i = 0; i < int(std::size(casos)); ++i) {
        // Each payment falls on its own day in March, the 2nd to the 8th, and the due date is
        // counted back from it. A delay of 41 days paid on 08/03 was due on 27/01.
        const QDate pago(2024, 3, 2 + i);
        parcela(a, {casos[i].referencia, pago.addDays(-casos[i].diasDeAtraso), pago, 10000});
    }
    const QStringList obtido = linhas({});
    // The comparison below indexes the rows by case, so a missing row must end the test here.
    ASSERT_EQ(obtido.size(), int(std::size(casos))) << obtido.join(u'\n').toStdString();
    for (int i = 0; i < int(std::size(casos)); ++i)
        EXPECT_EQ(obtido[i], QStringLiteral("Gerente GERALDO %1 %2 -")
                                 .arg(QLatin1String(casos[i].referencia), QLatin1String(casos[i].esperado)));
}

// One agreement with all four roles and one with the manager alone give nine rows, from which the
// filters then pick. The unfiltered list also fixes the order of the roles and of the rows within
// each person.
TEST_P(PremiacaoAcordo, TheFourRolesOfEachPaidInstalmentAndTheFilters)
{
    const int todos =
        acordo(6001, centro_, centro_,
               {.executante = joao_, .gerente = gerente_, .geare = geare_, .superintendente = superintendente_});
    // Paid early, it takes the band that holds 0: 30000 gives 900 to the manager at 3 %, 600 to
    // GEARE, 1500 to the executor and 300 to the superintendent.
    parcela(todos, {"001", QDate(2024, 3, 10), QDate(2024, 3, 7), 30000}); // 3 days early
    // An amount chosen for its fractions in the second band: 333 gives 3,33 cents to the manager,
    // 1,665 to GEARE, 6,66 to the executor and 0,8325 to the superintendent, rounded to 3, 2, 7
    // and 1.
    parcela(todos, {"002", QDate(2024, 3, 1), QDate(2024, 3, 13), 333});   // 12 days late
    // This one and the next three must give no row, each for one reason: deleted, unpaid, paid
    // with nothing, and paid on the day after the period ends.
    parcela(todos, {"003", QDate(2024, 3, 1), QDate(2024, 3, 14), 9000, true});
    parcela(todos, {"004", QDate(2024, 3, 1), QVariant(), 9000});
    parcela(todos, {"005", QDate(2024, 3, 1), QDate(2024, 3, 15), 0});
    parcela(todos, {"006", QDate(2024, 3, 1), QDate(2024, 4, 1), 9000}); // after the period
    // PEDRO's career has ended and the agreement has no GEARE nor superintendent: the manager only.
    const int semExecutante = acordo(6002, sul1_, sul1_, {.executante = pedro_, .gerente = gerente_});
    // Ten cents at 3 % are 0,3 of a cent and round to 0. The row is still listed, with a premium
    // of 0 and not Null.
    parcela(semExecutante, {"001", QDate(2024, 3, 10), QDate(2024, 3, 10), 10});
    // Only the February row belongs to the competence of a March period; 999 appearing anywhere
    // would mean that the payment month was used. SUL has no regional premium, so its row ends
    // with a dash.
    db().exec(QStringLiteral("INSERT INTO funPremiacaoAcordoRegional (dtCompetencia, idRegional, vlPremiacao) "
                             "VALUES (:d, :r, 150000), (:outra, :r, 999)"),
              {{":d", QDate(2024, 2, 1)}, {":outra", QDate(2024, 3, 1)}, {":r", norte_}});

    // The positions in this list are the numbers used by the filter cases below, so a row inserted
    // here shifts them all.
    const QStringList todas = {
        QStringLiteral("Gerente GERALDO 001 -3 300 900 150000"),
        QStringLiteral("Gerente GERALDO 002 12 100 3 150000"),
        QStringLiteral("Gerente GERALDO 001 0 300 0 -"),
        QStringLiteral("Geare GERSON 001 -3 200 600 150000"),
        QStringLiteral("Geare GERSON 002 12 50 2 150000"),
        QStringLiteral("Executante JOÃO 001 -3 500 1500 150000"),
        QStringLiteral("Executante JOÃO 002 12 200 7 150000"),
        QStringLiteral("Superintendente SUZANA 001 -3 100 300 150000"),
        QStringLiteral("Superintendente SUZANA 002 12 25 1 150000"),
    };
    // The rows are compared as one text, so a failure shows the whole report and not only the
    // first row that differs.
    EXPECT_EQ(linhas({}).join(u'\n').toStdString(), todas.join(u'\n').toStdString());
    struct Caso {
        const char* nome;
        FiltroPremiacaoAcordo filtro;
        QList<int> esperadas; // of `todas`
    };
    // Every row but the third, which comes from the agreement at SUL 1. The agreement decides
    // here, not the person: GERALDO works at CENTRO and his row for SUL 1 is left out all the
    // same.
    const QList<int> deCentro = {0, 1, 3, 4, 5, 6, 7, 8};
    // The paying branch follows the person instead: SUL 1 pays only SUZANA, though her agreement
    // is at CENTRO, and CENTRO pays GERALDO even for the agreement at SUL 1. The executor is
    // filtered by the user behind his employee row, hence the lookup of his idUsuario.
    const Caso casos[] = {
        {"coordinator", {.idCoordenador = ana_}, deCentro},
        {"company", {.idEmpresa = alfa_}, deCentro},
        {"regional", {.idRegional = sul_}, {2}},
        {"executor's branch", {.idFilialExecutante = sul1_}, {2}},
        {"apportionment branch", {.idFilialRateio = centro_}, deCentro},
        {"paying branch: the person's", {.idFilialPagadora = sul1_}, {7, 8}},
        {"paying branch: the executor's career", {.idFilialPagadora = centro_}, {0, 1, 2, 3, 4, 5, 6}},
        {"the manager", {.idUsuario = gerente_}, {0, 1, 2}},
        {"the executor's user",
         {.idUsuario = db().scalar(QStringLiteral("SELECT idUsuario FROM dbFolha.folFuncionario "
                                                  "WHERE idFuncionario = :f"),
                                   {{":f", joao_}})
                           .toInt()},
         {5, 6}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QStringList esperado;
        for (const int i : caso.esperadas)
            esperado << todas[i];
        EXPECT_EQ(linhas(caso.filtro).join(u'\n').toStdString(), esperado.join(u'\n').toStdString());
    }
}

// Drives the screen as a user would: refused periods must show one message and open no preview,
// then a valid one is exported and its text read back.
TEST_P(PremiacaoAcordo, TheScreenRefusesTwoCompetencesAndPrintsThePremiums)
{
    const int a = acordo(6001, centro_, centro_, {.gerente = gerente_, .geare = geare_});
    parcela(a, {"001", QDate(2024, 3, 10), QDate(2024, 3, 7), 30000});
    db().exec(QStringLiteral("INSERT INTO funPremiacaoAcordoRegional (dtCompetencia, idRegional, vlPremiacao) "
                             "VALUES (:d, :r, 150000)"),
              {{":d", QDate(2024, 2, 1)}, {":r", norte_}});
    // The registry hands back a general screen, so the cast checks its type; a wrong or unknown
    // class gives null and stops the test at the assertion. The pointer deletes the screen when
    // the test ends.
    std::unique_ptr<TfrmImpComissaoAcordoOS> tela(
        qobject_cast<TfrmImpComissaoAcordoOS*>(ScreenRegistry::create(QStringLiteral("TfrmImpComissaoAcordoOS"))));
    ASSERT_TRUE(tela);
    tela->show();
    // Unreadable dates are refused one by one before the period is judged: an unfilled mask for
    // the start, month 13 for the end. The last pair shares its month but not its year.
    for (const auto& [inicio, fim, mensagem] :
         {std::tuple{"  /  /    ", "31/03/2024", "Data inicial inválida."},
          std::tuple{"01/03/2024", "31/13/2024", "Data final inválida."},
          std::tuple{"25/02/2024", "05/03/2024", "Somente Período na Mesma Competência!"},
          std::tuple{"01/03/2023", "31/03/2024", "Somente Período na Mesma Competência!"}}) {
        SCOPED_TRACE(inicio);
        tela->edtDtIni->setTexto(QString::fromLatin1(inicio));
        tela->edtDtFim->setTexto(QString::fromLatin1(fim));
        // Cleared before each click, so the list compared below holds only the message of that
        // click.
        exq::test::resetDialogs();
        // Must exist before the click, as it is what watches for previews. A new one in each round
        // starts the count again at 0.
        FechaPrevias previas;
        tela->btnVisualizar->click();
        EXPECT_EQ(exq::test::dialogs().messages(), QStringList{QString::fromUtf8(mensagem)});
        EXPECT_EQ(previas.abertas, 0);
    }
    tela->edtDtIni->setTexto(QStringLiteral("01/03/2024"));
    tela->edtDtFim->setTexto(QStringLiteral("31/03/2024"));
    exq::test::resetDialogs();
    FechaPrevias previas;
    tela->btnVisualizar->click();
    EXPECT_EQ(exq::test::dialogs().messages(), QStringList());
    ASSERT_EQ(previas.abertas, 1);
    // The screen works out the competence itself: the March dates typed above give 01/02/2024.
    EXPECT_EQ(tela->Filtro().competencia, QDate(2024, 2, 1));
    // The folder and the PDF in it are removed when this object goes out of scope, so the text is
    // extracted within the test.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("acordo.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    // 9,00 and 6,00 are 3 % and 2 % of the 300,00 paid, and 15,00 their sum; 1.500,00 is the
    // regional premium of 150000 cents. No regional was chosen, which the heading states in words.
    for (const char* esperado :
         {"Premiação de Acordo de OS", "Período: De", "01/03/2024 até 31/03/2024", "Competência: 2024-02-01", "GERALDO",
          "GERSON", "Gerente", "Geare", "6001", "9,00", "6,00", "15,00", "1.500,00", "-- TODAS AS REGIONAIS --"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

// Two managers of one name are two people: each has his own rows together and his own total.
TEST_P(PremiacaoAcordo, TwoPeopleOfOneNameArePrintedApart)
{
    // Made with pessoa() and a login of its own, because usuario() would derive the login
    // "geraldo" from the name a second time.
    const int outro = pessoa(QStringLiteral("GERALDO"));
    db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, dsSenha, idFilial) VALUES (:p, 'geraldo2', "
                             "'x', :f)"),
              {{":p", outro}, {":f", centro_}});
    // The three agreements alternate between the two people, 6001 and 6003 for one and 6002 for
    // the other. Rows sorted by name and then by order number would mix them, and a total printed
    // at each change of person would be split.
    parcela(acordo(6001, centro_, centro_, {.gerente = gerente_}),
            {"001", QDate(2024, 3, 10), QDate(2024, 3, 7), 30000});
    parcela(acordo(6002, centro_, centro_, {.gerente = outro}), {"001", QDate(2024, 3, 10), QDate(2024, 3, 7), 10000});
    parcela(acordo(6003, centro_, centro_, {.gerente = gerente_}),
            {"001", QDate(2024, 3, 10), QDate(2024, 3, 8), 20000});

    auto dados = DadosPremiacaoAcordo(
        db(), {.inicio = QDate(2024, 3, 1), .fim = QDate(2024, 3, 31), .competencia = QDate(2024, 2, 1)});
    dados->open();
    // The user id is read, not the name, since the name is the same on every row.
    const int usuario = PosicaoDoCampo(dados->fields(), QStringLiteral("idUsuario"));
    QList<int> pessoas;
    exq::report::Row l;
    while (dados->next(l))
        pessoas << l.value(usuario).toInt();
    // Guards the three positions compared next. The first manager has two of the rows, so equal
    // ids in the first two places and another in the third mean that each person's rows are
    // contiguous.
    ASSERT_EQ(pessoas.size(), 3);
    EXPECT_EQ(pessoas[0], pessoas[1]) << "one person's rows are together";
    EXPECT_NE(pessoas[1], pessoas[2]);

    std::unique_ptr<TfrmImpComissaoAcordoOS> tela(
        qobject_cast<TfrmImpComissaoAcordoOS*>(ScreenRegistry::create(QStringLiteral("TfrmImpComissaoAcordoOS"))));
    ASSERT_TRUE(tela);
    tela->show();
    tela->edtDtIni->setTexto(QStringLiteral("01/03/2024"));
    tela->edtDtFim->setTexto(QStringLiteral("31/03/2024"));
    FechaPrevias previas;
    tela->btnVisualizar->click();
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("acordo.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    // A report grouped by name would print this line once, with 18,00 for both people together.
    EXPECT_EQ(texto.count(QStringLiteral("Total de GERALDO")), 2) << texto.toStdString();
    // 900 + 600 for the first, 300 for the other.
    EXPECT_TRUE(texto.contains(QStringLiteral("15,00"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("3,00"))) << texto.toStdString();
}

// The screen reads its statement off the window's thread (SQLite on a file a second connection
// opens) and lays the report out there, each row completed by the premium rules as it comes: its
// pages print the figures of the same rows read on the program's connection. A statement the
// database refuses shows its error and no preview.
class TelaDePremiacaoAcordo : public PremiacaoAcordo {
protected:
    // An in-memory SQLite database belongs to the connection that created it, so a second
    // connection would not find these tables; a file can be opened by both.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
};

// Compares what the preview drew, laid out in the background, with the same data laid out in one
// go. It needs the storage chosen by this fixture, and therefore has a suite of its own.
TEST_P(TelaDePremiacaoAcordo, ReadsTheRowsOffTheWindowThreadAndPrintsTheSameFigures)
{
    // Enough rows for the report to be laid out off the window's thread: an agreement of the four
    // roles with 130 instalments paid in the period, half early and half 12 days late.
    const int a =
        acordo(6001, centro_, centro_,
               {.executante = joao_, .gerente = gerente_, .geare = geare_, .superintendente = superintendente_});
    // Each round inserts 65 invoices in one statement, the recursive query counting from 1 to 65,
    // with paid amounts from 301 to 365 cents. The two pairs of dates give delays of −3 and 12
    // days, so both bands are used, and the four roles make 520 rows.
    for (const auto& [vencimento, pago] :
         {std::pair{QDate(2024, 3, 10), QDate(2024, 3, 7)}, std::pair{QDate(2024, 3, 1), QDate(2024, 3, 13)}})
        db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 65) "
                                 "INSERT INTO cntFatura (cdReferencia, dtVencimento, dtPago, vlFatura, vlPago, "
                                 "flExcluida) SELECT 'LOTE', :v, :p, 30000, 300 + i, 0 FROM n"),
                  {{":v", vencimento}, {":p", QDateTime(pago, QTime(14, 0))}});
    // Links all the invoices at once by the reference they share, which no other invoice in this
    // test carries.
    db().exec(QStringLiteral("INSERT INTO funFaturaAcordoOS (idFatura, idAcordo, dtVencimento, vlFaturaAcordo) "
                             "SELECT idFatura, :a, dtVencimento, 30000 FROM cntFatura WHERE cdReferencia = 'LOTE'"),
              {{":a", a}});
    db().exec(QStringLiteral("INSERT INTO funPremiacaoAcordoRegional (dtCompetencia, idRegional, vlPremiacao) "
                             "VALUES (:d, :r, 150000)"),
              {{":d", QDate(2024, 2, 1)}, {":r", norte_}});

    std::unique_ptr<TfrmImpComissaoAcordoOS> tela(
        qobject_cast<TfrmImpComissaoAcordoOS*>(ScreenRegistry::create(QStringLiteral("TfrmImpComissaoAcordoOS"))));
    ASSERT_TRUE(tela);
    tela->show();
    tela->edtDtIni->setTexto(QStringLiteral("01/03/2024"));
    tela->edtDtFim->setTexto(QStringLiteral("31/03/2024"));
    // Collects the figures of the previews and counts them, so it has to be in place before the
    // preview is asked for. The list read below is a reference into it, and the count is used
    // again at the end.
    exq::test::FigurasDasPrevias vistas;
    ASSERT_TRUE(exq::test::VisualizaEmSegundoPlano(*tela, vistas.previas));
    const QStringList& figuras = vistas.figuras;

    // The same rows read on the program's connection, laid out at once.
    const QStringList esperadas = exq::test::FigurasLidasDeUmaVez(
        tela->relatorio()->name(),
        {"Coordenador", "Empresa", "Regional", "FilialExecutante", "FilialRateio", "FilialPagadora", "Periodo",
         "Competencia"},
        [&](exq::report::Report& r) {
            // Takes the filter from the screen itself, so both readings use the same period and
            // competence and can differ only in how the rows were read and laid out.
            r.bindDataset(QStringLiteral("Relatorio"), DadosPremiacaoAcordo(db(), tela->Filtro()));
        });
    // Two empty or nearly empty lists would also be equal; the minimum makes sure that the rows
    // were really printed before the comparison means anything.
    EXPECT_GT(esperadas.size(), 1000);
    EXPECT_EQ(figuras, esperadas);
    // The executor's 5 % of the first early instalment of 3,01, and the regional's premium.
    for (const char* esperada : {"0,15", "1.500,00"})
        EXPECT_TRUE(figuras.contains(QString::fromLatin1(esperada))) << esperada;

    // A statement the database refuses: its error, no preview.
    db().exec(QStringLiteral("ALTER TABLE funComissaoAcordo RENAME COLUMN vlPercentualGerente TO vlPercentualAntigo"));
    // The renamed column is the manager's percentage, which the statement needs. The dialogs are
    // cleared here so that the single message counted next is the database error.
    exq::test::resetDialogs();
    tela->btnVisualizar->click();
    ASSERT_EQ(exq::test::dialogs().messages().size(), 1);
    EXPECT_EQ(exq::test::dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    // Still the one preview opened by the successful run; the failed statement must not add
    // another.
    EXPECT_EQ(vistas.previas.abertas, 1);
}

// A TEST_P case runs only for suites that are instantiated. The derived fixture is a separate
// suite: it does not repeat the tests of its base and needs a line of its own.
EXQ_INSTANTIATE_DB_TEST(PremiacaoAcordo);
EXQ_INSTANTIATE_DB_TEST(TelaDePremiacaoAcordo);

} // namespace
