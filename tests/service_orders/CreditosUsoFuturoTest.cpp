// Future-use credits: the candidate sales of an order (its own, its contract's, its applicant's
// CPF or CNPJ), their paid credit, taking and giving back a credit with the order's discount, a
// failing second step, and two workstations taking the same sale.
#include "service_orders/CreditosUsoFuturo.h"
#include "tests/service_orders/ComponentesFixture.h"
#include "tests/support/CaseValues.h"

#include <algorithm>

namespace {

using exq::Money;
using exq::service_orders::AdicionaCreditoUsoFuturo;
using exq::service_orders::AutorDoCredito;
using exq::service_orders::BuscaUsoFuturo;
using exq::service_orders::CandidatosUsoFuturo;
using exq::service_orders::CandidatoUsoFuturo;
using exq::service_orders::CreditosDaOS;
using exq::service_orders::CreditoTomado;
using exq::service_orders::RemoveCreditoUsoFuturo;

using exq::test::R;

// Fixture whose helpers write sales, invoices and people straight into the tables with SQL, so
// that a test sets the exact state before it calls the credit functions. Amounts are plain
// integers in the unit the columns store: a stored 35000 is what the tests compare with R(35000).
class CreditosUsoFuturo : public ComponentesTest {
protected:
    // Inserts one sale at 9:00 on the given day of November 2026 and returns its key. The day
    // matters because candidates are expected in date order. An order or contract left at the
    // default QVariant is stored as NULL, so the sale is then tied to its person alone.
    qint64 venda(const QString& codigo, int dia, int idPessoa, QVariant idOS = {}, QVariant idContrato = {},
                 bool usoFuturo = true)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, idOS, idPessoa, idContrato, "
                                   "flVendaUsoFuturo) VALUES (:cd, :dt, :os, :p, :c, :f) RETURNING idVenda"),
                    {{":cd", codigo},
                     {":dt", QDateTime(QDate(2026, 11, dia), QTime(9, 0))},
                     {":os", idOS},
                     {":p", idPessoa},
                     {":c", idContrato},
                     {":f", usoFuturo ? 1 : 0}})
            .toLongLong();
    }
    // The amount goes into both vlFatura and vlPago, even when quitada is false. An unsettled
    // invoice therefore differs only by its NULL dtPago, which makes the date, not the amount,
    // decide whether it counts.
    void fatura(qint64 idVenda, qint64 pago, bool quitada = true, bool excluida = false)
    {
        const int id =
            db().scalar(QStringLiteral("INSERT INTO cntFatura (vlFatura, vlPago, dtPago, flExcluida) "
                                       "VALUES (:v, :v, :dt, :ex) RETURNING idFatura"),
                        {{":v", pago},
                         {":dt", quitada ? QVariant(QDateTime(QDate(2026, 11, 20), QTime(8, 0))) : QVariant()},
                         {":ex", excluida ? 1 : 0}})
                .toInt();
        db().exec(QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura) VALUES (:v, :f)"),
                  {{":v", idVenda}, {":f", id}});
    }
    // The document lives in a different table for each kind of person, so fisica must match the
    // kind of document: a CPF goes to tbgPessoaFisica, a CNPJ to tbgPessoaJuridica.
    int pessoaComDocumento(const QString& nome, const QString& documento, bool fisica = true)
    {
        const int p = exq::test::OSRows(db()).pessoa(nome, fisica);
        db().exec(fisica ? QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = :d WHERE idPessoa = :p")
                         : QStringLiteral("UPDATE tbgPessoaJuridica SET cdCNPJ = :d WHERE idPessoa = :p"),
                  {{":d", documento}, {":p", p}});
        return p;
    }
    // Keeps the order in which the candidates came back, so comparing the codes checks the sorting
    // as well as the selection.
    static QStringList codigos(const std::vector<CandidatoUsoFuturo>& candidatos)
    {
        QStringList c;
        for (const CandidatoUsoFuturo& v : candidatos)
            c << v.cdVenda;
        return c;
    }
    // A NULL discount reads as 0, so a test can use an order whose discount was never set.
    qint64 desconto(int idOS)
    {
        return db()
            .scalar(QStringLiteral("SELECT COALESCE(vlDesconto, 0) FROM funOS WHERE idOS = :os"), {{":os", idOS}})
            .toLongLong();
    }
    AutorDoCredito autor() const { return {.idUsuario = Local->idUsuario, .nmLogin = Local->nmLogin}; }
};

TEST_P(CreditosUsoFuturo, CandidatesComeFromTheOrderTheContractAndTheApplicantsDocument)
{
    const int cliente = pessoaComDocumento(QStringLiteral("MARIA"), QStringLiteral("52998224725"));
    const int empresa = pessoaComDocumento(QStringLiteral("EMPRESA"), QStringLiteral("11222333000181"), false);
    const int outro = pessoaComDocumento(QStringLiteral("OUTRO"), QString());
    const int contrato = exq::test::OSRows(db()).contrato(QStringLiteral("C-1"));
    const int os = ordem();
    const int outraOS = ordem();
    // Sales are inserted out of date order and with codes that don't follow the dates, so that
    // neither insertion order nor code order could pass for the expected order by day.
    venda(QStringLiteral("9005"), 3, cliente);
    venda(QStringLiteral("9007"), 1, outro, os);
    venda(QStringLiteral("9004"), 2, outro, QVariant(), contrato);
    venda(QStringLiteral("9003"), 4, empresa);
    // Belongs to the order but has the future-use flag off, so it must appear in none of the
    // cases.
    venda(QStringLiteral("9006"), 5, outro, os, QVariant(), false);
    const qint64 tomada = venda(QStringLiteral("9009"), 6, cliente, os);
    venda(QStringLiteral("9008"), 7, outro, outraOS);
    // Sale 9009 matches by both order and CPF, yet this row marks it as taken by the other order,
    // which removes it from every list. Writing the row directly leaves the discounts alone.
    db().exec(QStringLiteral("INSERT INTO funVendaOSCreditoFuturo (idVenda, idOS, vlCredito) VALUES (:v, :os, 1)"),
              {{":v", tomada}, {":os", outraOS}});
    struct Caso {
        const char* nome;
        BuscaUsoFuturo busca;
        QStringList vendas;
    };
    // For example, the second case finds 9007 by the order (day 1), 9004 by the contract (day 2)
    // and 9005 by the CPF (day 3). The blanks around the contract code must not prevent the match.
    // In the third case the CPF is filled in too, but pessoaJuridica makes the CNPJ count, so 9005
    // is absent.
    const Caso casos[] = {
        {"order and CPF", {.idOS = os, .cpf = QStringLiteral("52998224725")}, {"9007", "9005"}},
        {"order, contract and CPF",
         {.idOS = os, .cdContrato = QStringLiteral(" C-1 "), .cpf = QStringLiteral("52998224725")},
         {"9007", "9004", "9005"}},
        {"a company's CNPJ instead of the CPF",
         {.idOS = outraOS,
          .cpf = QStringLiteral("52998224725"),
          .cnpj = QStringLiteral("11222333000181"),
          .pessoaJuridica = true},
         {"9003", "9008"}},
        {"no contract, no document: the order's own", {.idOS = os}, {"9007"}},
        {"a contract code that is no contract", {.idOS = os, .cdContrato = QStringLiteral("' OR 1=1 --")}, {"9007"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(codigos(CandidatosUsoFuturo(db(), c.busca)), c.vendas);
    }
}

TEST_P(CreditosUsoFuturo, ACandidatesCreditIsWhatWasPaidOnInvoicesNotDeleted)
{
    const int cliente = pessoaComDocumento(QStringLiteral("MARIA"), QStringLiteral("52998224725"));
    const int os = ordem();
    const qint64 paga = venda(QStringLiteral("9001"), 1, cliente, os);
    // Of the three invoices only this one is both settled and not deleted, so the credit is 10000
    // and not 18000.
    fatura(paga, 10000);
    fatura(paga, 5000, true, true);
    fatura(paga, 3000, false);
    // A sale without invoices must still be listed, with a credit of zero.
    venda(QStringLiteral("9002"), 2, cliente, os);
    const std::vector<CandidatoUsoFuturo> c = CandidatosUsoFuturo(db(), {.idOS = os});
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].vlCredito, R(10000));
    EXPECT_EQ(c[0].nmCliente, QStringLiteral("MARIA"));
    EXPECT_EQ(c[1].vlCredito, R(0));
}

TEST_P(CreditosUsoFuturo, TakingAndGivingBackMoveTheStoredDiscount)
{
    const int cliente = pessoaComDocumento(QStringLiteral("MARIA"), QStringLiteral("52998224725"));
    const int os = ordem();
    db().exec(QStringLiteral("UPDATE funOS SET vlDesconto = 20000 WHERE idOS = :os"), {{":os", os}});
    const qint64 v = venda(QStringLiteral("9001"), 1, cliente, os);
    // The credit is added to the discount already stored, 20000 + 15000 = 35000, and the new total
    // is returned.
    EXPECT_EQ(AdicionaCreditoUsoFuturo(db(), os, v, R(15000), autor()), R(35000));
    EXPECT_EQ(desconto(os), 35000);
    std::vector<CreditoTomado> tomados = CreditosDaOS(db(), os);
    ASSERT_EQ(tomados.size(), 1u);
    EXPECT_EQ(tomados[0].cdVenda, QStringLiteral("9001"));
    EXPECT_EQ(tomados[0].vlCredito, R(15000));
    EXPECT_TRUE(tomados[0].dtRegistro.isValid());
    EXPECT_TRUE(CandidatosUsoFuturo(db(), {.idOS = os}).empty()) << "a taken sale is no candidate";

    // The order's discount was lowered meanwhile: giving back takes the credit off what is stored.
    db().exec(QStringLiteral("UPDATE funOS SET vlDesconto = 20000 WHERE idOS = :os"), {{":os", os}});
    // 20000 - 15000 = 5000. Restoring the discount from before the credit was taken would give
    // 20000 instead.
    EXPECT_EQ(RemoveCreditoUsoFuturo(db(), os, tomados[0].idRegistro, autor()), R(5000));
    EXPECT_EQ(desconto(os), 5000);
    EXPECT_TRUE(CreditosDaOS(db(), os).empty());
    // The record is gone by now, so a repeated removal must throw and leave the discount at 5000
    // instead of subtracting the credit again.
    EXPECT_THROW(RemoveCreditoUsoFuturo(db(), os, tomados[0].idRegistro, autor()), exq::db::DbError);
    EXPECT_EQ(desconto(os), 5000);
}

TEST_P(CreditosUsoFuturo, AFailingDiscountLeavesNeitherTheCreditNorItsRemoval)
{
    const int cliente = pessoaComDocumento(QStringLiteral("MARIA"), QStringLiteral("52998224725"));
    const int os = ordem();
    const qint64 v1 = venda(QStringLiteral("9001"), 1, cliente, os);
    const qint64 v2 = venda(QStringLiteral("9002"), 2, cliente, os);
    // Must run before the trigger exists, because taking a credit updates vlDesconto. It also
    // leaves a record for the removal below to fail on.
    AdicionaCreditoUsoFuturo(db(), os, v1, R(1000), autor());
    // The trigger makes any update of vlDesconto fail. SQLite can raise the error in the trigger
    // body, while the other engine needs a separate plpgsql function, whose body is itself a
    // quoted string, hence the doubled quotes.
    if (engine() == exq::db::Engine::Sqlite) {
        db().exec(QStringLiteral("CREATE TRIGGER falhaDesconto BEFORE UPDATE OF vlDesconto ON funOS "
                                 "BEGIN SELECT RAISE(ABORT, 'falha'); END"));
    } else {
        db().exec(QStringLiteral("CREATE FUNCTION falhaDesconto() RETURNS trigger LANGUAGE plpgsql AS "
                                 "'BEGIN RAISE EXCEPTION ''falha''; END'"));
        db().exec(QStringLiteral("CREATE TRIGGER falhaDesconto BEFORE UPDATE OF vlDesconto ON funOS "
                                 "FOR EACH ROW EXECUTE FUNCTION falhaDesconto()"));
    }
    EXPECT_THROW(AdicionaCreditoUsoFuturo(db(), os, v2, R(2000), autor()), exq::db::DbError);
    const std::vector<CreditoTomado> tomados = CreditosDaOS(db(), os);
    // Only the credit of v1 remains: the record for v2 must vanish together with its failed
    // discount update.
    ASSERT_EQ(tomados.size(), 1u);
    EXPECT_THROW(RemoveCreditoUsoFuturo(db(), os, tomados[0].idRegistro, autor()), exq::db::DbError);
    // The reverse case: when the discount can't be lowered, the credit record must stay, and the
    // discount keeps the 1000 of v1.
    EXPECT_EQ(CreditosDaOS(db(), os).size(), 1u);
    EXPECT_EQ(desconto(os), 1000);
}

EXQ_INSTANTIATE_DB_TEST(CreditosUsoFuturo);

// Two workstations on one database.
class CreditoEmDuasEstacoes : public CreditosUsoFuturo {
protected:
    // An in-memory SQLite database normally belongs to the connection that opened it, so a second
    // connection sees the same rows only with a file on disk.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
};

TEST_P(CreditoEmDuasEstacoes, OfTwoWorkstationsTakingOneSaleOnlyOneGetsIt)
{
    const int cliente = pessoaComDocumento(QStringLiteral("MARIA"), QStringLiteral("52998224725"));
    const int os = ordem();
    const int outraOS = ordem();
    const qint64 v = venda(QStringLiteral("9001"), 1, cliente, os);
    // Both saw the sale among the candidates; the other workstation takes it first.
    ASSERT_EQ(CandidatosUsoFuturo(db(), {.idOS = os}).size(), 1u);
    // A second connection under its own name, opened with the settings of the test database, plays
    // the other workstation.
    exq::db::Connection outra(QStringLiteral("outra_estacao"));
    outra.open(testDatabase().settings());
    AdicionaCreditoUsoFuturo(outra, outraOS, v, R(1000), autor());
    // The candidate list read earlier is stale by now, so the refusal has to come when the credit
    // is taken, even though the two orders differ.
    EXPECT_THROW(AdicionaCreditoUsoFuturo(db(), os, v, R(1000), autor()), exq::db::DbError);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funVendaOSCreditoFuturo WHERE idVenda = :v"), {{":v", v}}), 1);
    // The losing order must not keep a discount for a credit it didn't get; only the winner's
    // rises to 1000.
    EXPECT_EQ(desconto(os), 0);
    EXPECT_EQ(desconto(outraOS), 1000);
}

// A derived fixture is a test suite of its own in GoogleTest, so the instantiation of the base
// suite doesn't cover its parameterized test.
EXQ_INSTANTIATE_DB_TEST(CreditoEmDuasEstacoes);

} // namespace
