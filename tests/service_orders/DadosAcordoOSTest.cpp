// What the agreement reads of an order, on both engines: the open debt with the applicant, and its
// open instalments, overdue or to come.
#include "service_orders/DadosAcordoOS.h"
#include "platform/db/Money.h"
#include "service_orders/Public.h"
#include "tests/service_orders/AcordoFixture.h"
#include "tests/support/DbFixture.h"

#include <memory>

using exq::Money;
using exq::service_orders::DiasVencidosAcordo;
using exq::service_orders::FaturaAbertaAcordo;
using exq::service_orders::kParametroDiasVencidosAcordo;
using exq::service_orders::kStatusAcordoAtivo;
using exq::service_orders::LeFaixasDescontoAcordo;
using exq::service_orders::MontaDadosAcordo;
using exq::service_orders::MontaFaturasAcordo;

namespace {

class DadosAcordoOS : public exq::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        o_ = std::make_unique<OSEmDebito>(db());
        rua_ = o_->rua;
        filial_ = o_->filial;
        solicitante_ = o_->solicitante;
        contrato_ = o_->contrato;
        os_ = o_->os;
    }
    int ordem(int solicitante, int contrato = 0, int filialCadastro = 0)
    {
        return o_->ordem(solicitante, contrato, filialCadastro);
    }
    int fatura(int os, const QString& referencia, const QDate& vencimento, qint64 centavos, bool excluida = false,
               const QDate& pago = {})
    {
        return o_->fatura(os, referencia, vencimento, centavos, excluida, pago);
    }

    QStringList referencias(int os)
    {
        QStringList r;
        for (const FaturaAbertaAcordo& f : MontaFaturasAcordo(db(), os))
            r << f.cdReferencia + QLatin1Char('/') + f.vlFatura.toString();
        return r;
    }

    std::unique_ptr<OSEmDebito> o_;
    int rua_ = 0, filial_ = 0, solicitante_ = 0, contrato_ = 0, os_ = 0;
};

} // namespace

// The open total sums the live unpaid instalments only; the applicant's data come with it.
TEST_P(DadosAcordoOS, OpenDebtWithTheApplicant)
{
    fatura(os_, QStringLiteral("001"), QDate(2024, 6, 6), 30000);
    fatura(os_, QStringLiteral("002"), QDate(2024, 7, 6), 30001);
    fatura(os_, QStringLiteral("003"), QDate(2024, 8, 6), 99999, true);
    fatura(os_, QStringLiteral("004"), QDate(2024, 9, 6), 88888, false, QDate(2024, 9, 1));
    const auto d = MontaDadosAcordo(db(), os_);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->idOS, os_);
    EXPECT_EQ(d->vlTotalAberto, Money::fromCents(60001));
    EXPECT_EQ(d->nmPessoa, QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(d->cdCPFCNPJ, QStringLiteral("52998224725"));
    EXPECT_TRUE(d->flPessoaFisica);
    EXPECT_EQ(d->cdTelefones, QStringLiteral("19 3333-4444"));
    EXPECT_EQ(d->dsEmail, QStringLiteral("maria@exemplo.com.br"));
    EXPECT_EQ(d->nmLogradouro, QStringLiteral("RUA DAS FLORES"));
    EXPECT_EQ(d->nnEnderecoSolicitante, QStringLiteral("120"));
    EXPECT_EQ(d->cdCEP, QStringLiteral("13010-000"));
    EXPECT_EQ(d->nmBairro, QStringLiteral("CENTRO"));
    EXPECT_EQ(d->nmCidade, QStringLiteral("CAMPINAS"));
    EXPECT_EQ(d->sgEstado, QStringLiteral("SP"));
    EXPECT_EQ(d->idLogradouroSolicitante, rua_);
    EXPECT_EQ(d->idFilialDestino, filial_);
    EXPECT_EQ(d->idFilialAdministrativa, 4);
    EXPECT_EQ(d->QtdContrato, contrato_);
    EXPECT_EQ(d->dtOS, QDateTime(QDate(2024, 5, 6), QTime(8, 30)));

    // A legal person with its CNPJ, on an order without contract.
    const int empresa = exq::test::OSRows(db()).pessoa(QStringLiteral("FUNERÁRIA LTDA"), false);
    db().exec(QStringLiteral("UPDATE tbgPessoaJuridica SET cdCNPJ = '11222333000181' WHERE idPessoa = :p"),
              {{":p", empresa}});
    const int daEmpresa = ordem(empresa);
    fatura(daEmpresa, QStringLiteral("001"), QDate(2024, 6, 6), 100);
    const auto pj = MontaDadosAcordo(db(), daEmpresa);
    ASSERT_TRUE(pj.has_value());
    EXPECT_FALSE(pj->flPessoaFisica);
    EXPECT_EQ(pj->cdCPFCNPJ, QStringLiteral("11222333000181"));
    EXPECT_EQ(pj->QtdContrato, 0);
}

// No open debt: no instalment, all paid or deleted, an agreement in force, an applicant without a
// person record of either kind, a street outside the address tree.
TEST_P(DadosAcordoOS, NoOpenDebt)
{
    EXPECT_FALSE(MontaDadosAcordo(db(), os_).has_value()) << "no instalment";
    fatura(os_, QStringLiteral("001"), QDate(2024, 6, 6), 100, false, QDate(2024, 6, 1));
    fatura(os_, QStringLiteral("002"), QDate(2024, 7, 6), 100, true);
    EXPECT_FALSE(MontaDadosAcordo(db(), os_).has_value()) << "paid up";
    fatura(os_, QStringLiteral("003"), QDate(2024, 8, 6), 100);
    ASSERT_TRUE(MontaDadosAcordo(db(), os_).has_value());
    db().exec(QStringLiteral("INSERT INTO funAcordoOS (idOS, idStatusAcordo) VALUES (:os, 2)"), {{":os", os_}});
    EXPECT_TRUE(MontaDadosAcordo(db(), os_).has_value()) << "an agreement no longer in force";
    db().exec(QStringLiteral("INSERT INTO funAcordoOS (idOS, idStatusAcordo) VALUES (:os, :s)"),
              {{":os", os_}, {":s", kStatusAcordoAtivo}});
    EXPECT_FALSE(MontaDadosAcordo(db(), os_).has_value()) << "an agreement in force";

    const int semRegistro = db().scalar(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES "
                                                       "('SEM REGISTRO', 1) RETURNING idPessoa"))
                                .toInt();
    const int os = ordem(semRegistro);
    fatura(os, QStringLiteral("001"), QDate(2024, 6, 6), 100);
    EXPECT_FALSE(MontaDadosAcordo(db(), os).has_value()) << "no person record";
    const int outra = ordem(solicitante_);
    fatura(outra, QStringLiteral("001"), QDate(2024, 6, 6), 100);
    ASSERT_TRUE(MontaDadosAcordo(db(), outra).has_value());
    db().exec(QStringLiteral("UPDATE funOS SET idLogradouroSolicitante = NULL WHERE idOS = :os"), {{":os", outra}});
    EXPECT_FALSE(MontaDadosAcordo(db(), outra).has_value()) << "no street";
}

// Every open instalment of the order, overdue or to come, by due date: the debt the agreement
// replaces, which an order none of whose instalments is overdue has too; deleted and paid ones
// never, nor another order's.
TEST_P(DadosAcordoOS, OpenInstalmentsOverdueOrToCome)
{
    const QDate hoje(2026, 12, 13);
    fatura(os_, QStringLiteral("002"), hoje.addDays(20), 20000);
    fatura(os_, QStringLiteral("001"), hoje.addDays(-30), 10000);
    fatura(os_, QStringLiteral("000"), hoje.addDays(-90), 5000, true);
    fatura(os_, QStringLiteral("009"), hoje.addDays(-90), 7000, false, hoje.addDays(-80));
    EXPECT_EQ(referencias(os_), (QStringList{QStringLiteral("001/100,00"), QStringLiteral("002/200,00")}));

    // A new order with its instalments all to come, whatever the overdue-days parameter says.
    db().exec(QStringLiteral("UPDATE cntParametro SET vlInteger = 30 WHERE idParametro = :p"),
              {{":p", kParametroDiasVencidosAcordo}});
    const int nova = ordem(solicitante_);
    fatura(nova, QStringLiteral("001"), hoje.addDays(30), 1234);
    fatura(nova, QStringLiteral("002"), hoje.addDays(60), 1234);
    EXPECT_EQ(referencias(nova), (QStringList{QStringLiteral("001/12,34"), QStringLiteral("002/12,34")}));
    // An order paid up has nothing to list.
    const int quitada = ordem(solicitante_);
    fatura(quitada, QStringLiteral("001"), hoje.addDays(-100), 1234, false, hoje.addDays(-99));
    EXPECT_TRUE(referencias(quitada).isEmpty());
}

// The parameter row the first set-up writes has no value until someone sets one.
TEST_P(DadosAcordoOS, OverdueDaysParameter)
{
    EXPECT_FALSE(DiasVencidosAcordo(db()).has_value());
    db().exec(QStringLiteral("UPDATE cntParametro SET vlInteger = 45 WHERE idParametro = :p"),
              {{":p", kParametroDiasVencidosAcordo}});
    EXPECT_EQ(DiasVencidosAcordo(db()), 45);
    db().exec(QStringLiteral("INSERT INTO funDescontoAcordoOS (qtdDiasMinimo, nnPeriodoDivida, prDesconto) VALUES "
                             "(400, 1, 1250), (0, 0, 0)"));
    const auto faixas = LeFaixasDescontoAcordo(db());
    ASSERT_EQ(faixas.size(), 2);
    EXPECT_EQ(faixas[1].nnPeriodoDivida, 1);
    EXPECT_EQ(faixas[1].qtdDiasMinimo, 400);
    EXPECT_EQ(faixas[1].prDesconto, Money::fromCents(1250));
}

EXQ_INSTANTIATE_DB_TEST(DadosAcordoOS);
