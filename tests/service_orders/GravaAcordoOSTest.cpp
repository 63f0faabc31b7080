// The save of a debt agreement on both engines, the server clock pinned: the agreement in place
// of the order's open instalments, its invoices with their links and document numbers, the
// history lines, all or nothing; and the boletos after it by the branch's account or bank.
#include "service_orders/GravaAcordoOS.h"
#include "bank_collection/Public.h"
#include "core/Local.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "service_orders/DadosAcordoOS.h"
#include "service_orders/Public.h"
#include "tests/bank_collection/BoletoFixture.h"
#include "tests/service_orders/AcordoFixture.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"

#include <QSet>
#include <memory>

using exq::Money;
using exq::service_orders::AcordoAGravar;
using exq::service_orders::AcordoGravado;
using exq::service_orders::FalhaBoletoAcordo;
using exq::service_orders::GeraBoletosDoAcordo;
using exq::service_orders::GravaAcordoOS;
using exq::service_orders::kStatusAcordoAtivo;
using exq::service_orders::kTipoFaturaOS;
using exq::service_orders::MontaDadosAcordo;
using exq::service_orders::ParcelaGravada;

namespace {

constexpr int kBradesco = 2;

class GravaAcordo : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        usuario_ = exq::test::EntraComoPrimeiroAdministrador(db());
        db().pinClock(QDateTime(QDate(2026, 12, 13), QTime(15, 0)));
        exq::test::semeiaBeneficiarios(db());
        o_ = std::make_unique<OSEmDebito>(db());
        boleto_ = forma(QStringLiteral("Boleto Bancário"), true);
        dinheiro_ = forma(QStringLiteral("DINHEIRO"), false);
        db().exec(QStringLiteral("UPDATE tbgFilial SET idBanco = :b WHERE idFilial = :f"),
                  {{":b", kBradesco}, {":f", o_->filial}});
        // 1000,00 open in two instalments, the first with its boleto; a third one paid.
        velha1_ = o_->fatura(o_->os, QStringLiteral("001"), QDate(2025, 12, 10), 40000);
        velha2_ = o_->fatura(o_->os, QStringLiteral("002"), QDate(2027, 1, 10), 60000);
        paga_ = o_->fatura(o_->os, QStringLiteral("003"), QDate(2025, 1, 10), 5000, false, QDate(2025, 1, 9));
        QString erro;
        ASSERT_TRUE(exq::boleto::GerarBoletoUnificado(kBradesco, pagador(velha1_), erro)) << erro.toStdString();
    }

    int forma(const QString& nome, bool numera)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento, flAcordoOS, flDesativado, "
                                   "flGeraNumeroDocumento) VALUES (:n, 1, 0, :d) RETURNING idFormaPagamento"),
                    {{":n", nome}, {":d", numera ? 1 : 0}})
            .toInt();
    }

    exq::boleto::BoletoArguments pagador(int idFatura = 0) const { return o_->pagador(idFatura); }

    // 1000,00 less the discount: a down payment of 100,00 in cash, then `parcelas` boleto
    // instalments from 10/01/2027 (the first takes what the split leaves over).
    AcordoAGravar acordo(qint64 desconto = 0, int parcelas = 3, int os = 0) const
    {
        AcordoAGravar a;
        a.idOS = os > 0 ? os : o_->os;
        a.dtAcordo = QDateTime(QDate(2026, 12, 13), QTime(15, 0));
        a.dsAcordo = QStringLiteral("Renegociado com a filha");
        a.dsObservacao = desconto > 0 ? QStringLiteral("Desconto da tabela") : QString();
        a.idUsuario = usuario_;
        a.nmLogin = Local->nmLogin;
        a.idFuncionarioExecutante = 7;
        a.idFilialExecutante = o_->filial;
        a.idUsuarioGerente = 8;
        a.vlTotalAberto = Money::fromCents(100000);
        a.vlDesconto = Money::fromCents(desconto);
        a.parcelas.append({QDate(2026, 12, 20), Money::fromCents(10000), dinheiro_});
        const qint64 saldo = 100000 - 10000 - desconto;
        for (int i = 0; i < parcelas; ++i)
            a.parcelas.append({QDate(2027, 1 + i, 10),
                               Money::fromCents(saldo / parcelas + (i == 0 ? saldo % parcelas : 0)), boleto_});
        return a;
    }

    qint64 valor(const QString& sql, const exq::db::SqlParams& params = {})
    {
        return db().scalar(sql, params).toLongLong();
    }

    // The order's live invoices: reference, due date, value, form, document, type, agreement.
    QStringList vivas()
    {
        QStringList r;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT F.cdReferencia, F.dtVencimento, F.vlFatura, FO.idFormaPagamento, "
                                        "FO.nnDocumento, F.idTipoFatura, F.idAcordo FROM funFaturaOS FO "
                                        "JOIN cntFatura F ON F.idFatura = FO.idFatura "
                                        "WHERE FO.idOS = :os AND F.flExcluida = 0 "
                                        "ORDER BY CASE WHEN F.dtPago IS NULL THEN 0 ELSE 1 END, F.cdReferencia"),
                         {{":os", o_->os}});
        while (q.next())
            r << QStringList{q.text(QStringLiteral("cdReferencia")),
                             q.date(QStringLiteral("dtVencimento")).toString(Qt::ISODate),
                             q.money(QStringLiteral("vlFatura")).toString(),
                             q.integer(QStringLiteral("idFormaPagamento")) == boleto_ ? QStringLiteral("B")
                                                                                      : QStringLiteral("D"),
                             q.text(QStringLiteral("nnDocumento")),
                             QString::number(q.integer(QStringLiteral("idTipoFatura"))),
                             QString::number(q.integer(QStringLiteral("idAcordo")))}
                     .join(QLatin1Char('|'));
        return r;
    }

    // What a save writes, counted: agreements, replaced rows, agreement links, invoices, history
    // lines, collection-history lines, excluded invoices, Bradesco registrations queued.
    QList<qint64> contagem()
    {
        QList<qint64> r;
        for (const char* sql : {"SELECT COUNT(*) FROM funAcordoOS", "SELECT COUNT(*) FROM funFaturaSubstituidaAcordoOS",
                                "SELECT COUNT(*) FROM funFaturaAcordoOS", "SELECT COUNT(*) FROM cntFatura",
                                "SELECT COUNT(*) FROM funHistoricoOS", "SELECT COUNT(*) FROM funHistoricoCobrancaOS",
                                "SELECT COUNT(*) FROM cntFatura WHERE flExcluida = 1", "SELECT COUNT(*) FROM braBoleto",
                                "SELECT COUNT(*) FROM braBoletoArquivoRemessa"})
            r << valor(QLatin1String(sql));
        return r;
    }

    std::unique_ptr<OSEmDebito> o_;
    int usuario_ = 0, boleto_ = 0, dinheiro_ = 0, velha1_ = 0, velha2_ = 0, paga_ = 0;
};

} // namespace

// The agreement replaces the open instalments: they are excluded and recorded as replaced, the
// old boleto goes (it never reached the bank), the listed instalments become type-4 invoices of
// the order and of the agreement, numbered documents from the order's key, and the order's live
// invoices add up to what was paid plus the open total less the discount.
TEST_P(GravaAcordo, WritesTheAgreementInPlaceOfTheOpenInstalments)
{
    const AcordoGravado g = GravaAcordoOS(db(), acordo(4000));
    ASSERT_GT(g.idAcordo, 0);
    ASSERT_EQ(g.parcelas.size(), 4);
    QStringList refs;
    for (const ParcelaGravada& p : g.parcelas)
        refs << p.cdReferencia + (p.boleto ? QStringLiteral("B") : QStringLiteral("-"));
    EXPECT_EQ(refs.join(u' '), QStringLiteral("001- 002B 003B 004B"));

    exq::db::Query a(db(), QStringLiteral("SELECT * FROM funAcordoOS WHERE idAcordo = :a"), {{":a", g.idAcordo}});
    ASSERT_TRUE(a.next());
    EXPECT_EQ(a.integer(QStringLiteral("idOS")), o_->os);
    EXPECT_EQ(a.integer(QStringLiteral("idStatusAcordo")), kStatusAcordoAtivo);
    EXPECT_EQ(a.money(QStringLiteral("vlDesconto")), Money::fromCents(4000));
    EXPECT_EQ(a.dateTime(QStringLiteral("dtAcordo")), QDateTime(QDate(2026, 12, 13), QTime(15, 0)));
    EXPECT_EQ(a.text(QStringLiteral("dsAcordo")), QStringLiteral("Renegociado com a filha"));
    EXPECT_EQ(a.text(QStringLiteral("dsObservacao")), QStringLiteral("Desconto da tabela"));
    EXPECT_EQ(a.integer(QStringLiteral("idUsuario")), usuario_);
    EXPECT_EQ(a.integer(QStringLiteral("idFuncionarioExecutante")), 7);
    EXPECT_EQ(a.integer(QStringLiteral("idFilialExecutante")), o_->filial);
    EXPECT_EQ(a.integer(QStringLiteral("idUsuarioGerente")), 8);
    EXPECT_TRUE(a.isNull(QStringLiteral("idUsuarioGeare")));
    EXPECT_TRUE(a.isNull(QStringLiteral("idUsuarioSuperintendente")));

    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM funFaturaSubstituidaAcordoOS WHERE idAcordo = :a AND "
                                   "idFatura IN (:v1, :v2)"),
                    {{":a", g.idAcordo}, {":v1", velha1_}, {":v2", velha2_}}),
              2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE flExcluida = 1 AND idFatura IN (:v1, :v2)"),
                    {{":v1", velha1_}, {":v2", velha2_}}),
              2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM vwBoletoUnificado WHERE idFatura = :f"), {{":f", velha1_}}),
              0);

    const QString os = QString::number(o_->os);
    const QString acordoTexto = QString::number(g.idAcordo);
    EXPECT_EQ(vivas(), (QStringList{
                           QStringLiteral("001|2026-12-20|100,00|D||4|") + acordoTexto,
                           QStringLiteral("002|2027-01-10|286,68|B|") + os + QStringLiteral("001|4|") + acordoTexto,
                           QStringLiteral("003|2027-02-10|286,66|B|") + os + QStringLiteral("002|4|") + acordoTexto,
                           QStringLiteral("004|2027-03-10|286,66|B|") + os + QStringLiteral("003|4|") + acordoTexto,
                           QStringLiteral("003|2025-01-10|50,00|D||0|0"),
                       }));
    EXPECT_EQ(valor(QStringLiteral("SELECT SUM(F.vlFatura) FROM funFaturaOS FO JOIN cntFatura F "
                                   "ON F.idFatura = FO.idFatura WHERE FO.idOS = :os AND F.flExcluida = 0"),
                    {{":os", o_->os}}),
              5000 + 100000 - 4000);
    // The launched sum the order keeps by triggers counts each new instalment once.
    EXPECT_EQ(valor(QStringLiteral("SELECT vlSomaLancada FROM funOS WHERE idOS = :os"), {{":os", o_->os}}),
              5000 + 100000 - 4000);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM funFaturaAcordoOS FA JOIN cntFatura F "
                             "ON F.idFatura = FA.idFatura AND F.dtVencimento = FA.dtVencimento "
                             "AND F.vlFatura = FA.vlFaturaAcordo WHERE FA.idAcordo = :a AND FA.dsJustificativa = ''"),
              {{":a", g.idAcordo}}),
        4);

    EXPECT_EQ(db().scalar(QStringLiteral("SELECT dsHistorico FROM funHistoricoOS WHERE idOs = :os AND idPessoa = :u"),
                          {{":os", o_->os}, {":u", usuario_}})
                  .toString(),
              QStringLiteral("Acordo de OS"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT dsHistoricoCobranca FROM funHistoricoCobrancaOS WHERE idOS = :os "
                                         "AND idUsuario = :u"),
                          {{":os", o_->os}, {":u", usuario_}})
                  .toString(),
              QStringLiteral("Acordo de OS - Renegociado com a filha"));
    // The order's debt is the agreement's now.
    EXPECT_FALSE(MontaDadosAcordo(db(), o_->os).has_value());
}

// A numbered form continues the order's highest document, compared as a 64-bit number.
TEST_P(GravaAcordo, DocumentNumbersContinueTheOrdersHighest)
{
    db().exec(QStringLiteral("UPDATE funFaturaOS SET nnDocumento = :d WHERE idFatura = :f"),
              {{":d", QStringLiteral("9999999999")}, {":f", paga_}});
    db().exec(QStringLiteral("UPDATE funFaturaOS SET nnDocumento = '77' WHERE idFatura = :f"), {{":f", velha2_}});
    GravaAcordoOS(db(), acordo(0, 2));
    EXPECT_EQ(ColunaDe(db(),
                       QStringLiteral("SELECT FO.nnDocumento FROM funFaturaOS FO JOIN cntFatura F ON "
                                      "F.idFatura = FO.idFatura WHERE FO.idOS = :os AND F.idAcordo IS NOT NULL "
                                      "ORDER BY F.cdReferencia"),
                       {{":os", o_->os}}, QStringLiteral("nnDocumento")),
              (QStringList{QString(), QStringLiteral("10000000000"), QStringLiteral("10000000001")}));
}

// Whatever stops the save leaves everything as it was: the old boleto, the open instalments,
// no agreement, no line.
TEST_P(GravaAcordo, ARefusedSaveLeavesNothing)
{
    const QList<qint64> antes = contagem();
    const QStringList vivasAntes = vivas();
    struct Caso {
        const char* nome;
        std::function<AcordoAGravar()> monta;
        QString mensagem;
    };
    const Caso casos[] = {
        {"no instalment",
         [&] {
             AcordoAGravar a = acordo();
             a.parcelas.clear();
             return a;
         },
         QStringLiteral("Você deve selecionar alguma fatura!")},
        {"instalments that do not add up",
         [&] {
             AcordoAGravar a = acordo();
             a.parcelas.last().vlFatura += Money::fromCents(1);
             return a;
         },
         QStringLiteral("As parcelas somam 1.000,01, e o acordo é de 1.000,00.")},
        {"the third instalment's form is gone",
         [&] {
             AcordoAGravar a = acordo();
             a.parcelas[2].idFormaPagamento = 9999;
             return a;
         },
         QStringLiteral("Erro ao lançar a parcela 003.\n\nA forma de pagamento não existe.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            GravaAcordoOS(db(), c.monta());
            ADD_FAILURE() << "saved";
        } catch (const exq::db::DbError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()), c.mensagem);
        }
        EXPECT_EQ(contagem(), antes);
        EXPECT_EQ(vivas(), vivasAntes);
    }
}

// The open instalments changed after the screen read them (one was paid; another save came
// first): nothing is written.
TEST_P(GravaAcordo, AnOrderWhoseDebtChangedIsRefused)
{
    GravaAcordoOS(db(), acordo());
    const QList<qint64> depois = contagem();
    EXPECT_THROW(GravaAcordoOS(db(), acordo()), exq::db::DbError);
    EXPECT_EQ(contagem(), depois);

    // The procedure itself refuses a second active agreement of an order.
    exq::db::StoredProc sp(db(), QStringLiteral("SPIfunAcordoOS2"));
    sp.setParam(QStringLiteral("@idOS"), o_->os).setParam(QStringLiteral("@vlDesconto"), QVariant());
    sp.ExecProc();
    EXPECT_EQ(sp.Retorno(), -1);
    EXPECT_EQ(contagem(), depois);
}

// A discount beyond the open total, an unknown order and an order without open instalments
// are refused by the agreement's procedure; an agreement link refuses an invoice of another
// order and one already in an agreement.
TEST_P(GravaAcordo, TheProceduresRefuseWhatDoesNotBelong)
{
    const auto acordoDe = [&](const QVariant& os, qint64 desconto) {
        exq::db::StoredProc sp(db(), QStringLiteral("SPIfunAcordoOS2"));
        sp.setParam(QStringLiteral("@idOS"), os)
            .setParam(QStringLiteral("@vlDesconto"), QVariant::fromValue(Money::fromCents(desconto)));
        sp.ExecProc();
        return std::pair{sp.Retorno(), sp.output(QStringLiteral("idAcordo")).toInt()};
    };
    const int semDebito = o_->ordem(o_->solicitante);
    EXPECT_EQ(acordoDe(o_->os, 100001).first, -1);
    EXPECT_EQ(acordoDe(o_->os, -1).first, -1);
    EXPECT_EQ(acordoDe(999999, 0).first, -1);
    EXPECT_EQ(acordoDe(semDebito, 0).first, -1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM funAcordoOS")), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE flExcluida = 1")), 0);

    const auto [retorno, idAcordo] = acordoDe(o_->os, 100000);
    ASSERT_EQ(retorno, 1);
    const int outra = o_->fatura(semDebito, QStringLiteral("001"), QDate(2027, 1, 1), 100);
    const int nova = o_->fatura(o_->os, QStringLiteral("009"), QDate(2027, 1, 1), 0);
    const auto liga = [&](int fatura) {
        exq::db::StoredProc sp(db(), QStringLiteral("SPIfunFaturaAcordoOS"));
        sp.setParam(QStringLiteral("@idFatura"), fatura)
            .setParam(QStringLiteral("@idAcordo"), idAcordo)
            .setParam(QStringLiteral("@dtVencimento"), QDate(2027, 1, 1))
            .setParam(QStringLiteral("@vlFaturaAcordo"), 0.0);
        sp.ExecProc();
        return sp.Retorno();
    };
    EXPECT_EQ(liga(outra), -1);
    EXPECT_EQ(liga(velha1_), -1); // replaced: excluded
    EXPECT_EQ(liga(nova), 1);
    EXPECT_EQ(liga(nova), -1);
}

// The boletos after the save: by the branch's bank through the dispatch when it has no
// approved account for the order's invoices, by that account otherwise; the cash down payment
// takes none.
TEST_P(GravaAcordo, BoletosByTheBranchsBankOrItsAccount)
{
    // A cent of discount, so that the first boleto instalment's value differs from the others'.
    const AcordoGravado g = GravaAcordoOS(db(), acordo(1, 3));
    EXPECT_TRUE(GeraBoletosDoAcordo(db(), g, o_->filial, pagador()).isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM vwBoletoUnificado B JOIN funFaturaAcordoOS FA "
                                   "ON FA.idFatura = B.idFatura WHERE FA.idAcordo = :a AND B.idBancoBoleto = :b"),
                    {{":a", g.idAcordo}, {":b", kBradesco}}),
              3);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM vwBoletoUnificado WHERE idFatura = :f"),
                    {{":f", g.parcelas.first().idFatura}}),
              0);
    // Each boleto has its own invoice's due date and value and its own our-number; the bank's
    // settings and the payer's address, read with the first, are on every one.
    exq::db::Query q(db(),
                     QStringLiteral("SELECT F.cdReferencia, B.dtVencimento, F.dtVencimento AS dtFatura, "
                                    "B.vlDocumento, F.vlFatura, B.nnNossoNumero, B.nmCedente, B.dsInstrucoes1, "
                                    "B.nmEnderecoSacado, B.cdCEPSacado FROM braBoleto B JOIN cntFatura F ON "
                                    "F.idFatura = B.idFatura WHERE F.idAcordo = :a ORDER BY F.cdReferencia"),
                     {{":a", g.idAcordo}});
    QStringList nossos, fixos;
    while (q.next()) {
        SCOPED_TRACE(q.text(QStringLiteral("cdReferencia")).toStdString());
        EXPECT_EQ(q.date(QStringLiteral("dtVencimento")), q.date(QStringLiteral("dtFatura")));
        EXPECT_EQ(q.money(QStringLiteral("vlDocumento")), q.money(QStringLiteral("vlFatura")));
        nossos << q.text(QStringLiteral("nnNossoNumero"));
        fixos << QStringList{q.text(QStringLiteral("nmCedente")), q.text(QStringLiteral("dsInstrucoes1")),
                             q.text(QStringLiteral("nmEnderecoSacado")), q.text(QStringLiteral("cdCEPSacado"))}
                     .join(QLatin1Char('|'));
    }
    ASSERT_EQ(nossos.size(), 3);
    EXPECT_EQ(QSet<QString>(nossos.begin(), nossos.end()).size(), 3);
    EXPECT_FALSE(fixos.first().startsWith(QLatin1Char('|')));
    EXPECT_EQ(fixos, QStringList(3, fixos.first()));
}

TEST_P(GravaAcordo, BoletosByTheBranchsApprovedAccount)
{
    const int especie = valor(
        QStringLiteral("INSERT INTO finEspecieDoc (sgEspecie, cdEspecie) VALUES ('DS', 4) RETURNING idEspecieDoc"));
    const int bancoEspecie =
        valor(QStringLiteral("INSERT INTO finEspecieDocBanco (idEspecieDoc) VALUES (:e) RETURNING idBancoEspecie"),
              {{":e", especie}});
    const auto conta = [&](int homologada, int tipo) {
        const int c = valor(QStringLiteral("INSERT INTO finContaBancaria (idBanco, flHomologada, idBancoEspecie, "
                                           "nmLocalPag, nmCedente, cdCNPJ, cdAgencia, cdConta, nmEnderecoCedente, "
                                           "cdAceite, cdCedente, flGeraPix) VALUES (7, :h, :e, 'Em qualquer banco', "
                                           "'Conta Funerária', '11222333000181', '0987-6', '13000999-1', 'Rua Um, 2', "
                                           "'S', '1234567', 0) RETURNING idContaBancaria"),
                            {{":h", homologada}, {":e", bancoEspecie}});
        db().exec(QStringLiteral("INSERT INTO finContaBancariaTipoFatura (idContaBancaria, idTipoFatura) "
                                 "VALUES (:c, :t)"),
                  {{":c", c}, {":t", tipo}});
        db().exec(QStringLiteral("INSERT INTO finContaBancariaFilial (idContaBancaria, idFilial) VALUES (:c, :f)"),
                  {{":c", c}, {":f", o_->filial}});
        return c;
    };
    conta(0, kTipoFaturaOS); // not approved
    conta(1, 7);             // the sales'
    conta(1, kTipoFaturaOS);
    const AcordoGravado g = GravaAcordoOS(db(), acordo(0, 2));
    EXPECT_TRUE(GeraBoletosDoAcordo(db(), g, o_->filial, pagador()).isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM vwBoletoUnificado B JOIN funFaturaAcordoOS FA "
                                   "ON FA.idFatura = B.idFatura WHERE FA.idAcordo = :a AND B.idBancoBoleto = 7"),
                    {{":a", g.idAcordo}}),
              2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM braBoleto")), 0);
}

// A generator that fails, a bank the dispatch does not know and a branch without a bank leave
// the instalments without boletos, each named with the reason; the agreement stays.
TEST_P(GravaAcordo, InstalmentsLeftWithoutBoletoAreNamed)
{
    struct Caso {
        const char* nome;
        QVariant banco;
        bool semBeneficiario;
        QString erro;
    };
    const Caso casos[] = {
        {"no bank", QVariant(), false,
         QStringLiteral("A filial %1 não tem banco de boletos cadastrado.")
             .arg(
                 db().scalar(QStringLiteral("SELECT nmFilial FROM tbgFilial WHERE idFilial = :f"), {{":f", o_->filial}})
                     .toString()
                     .trimmed())},
        {"unknown bank", 99, false, QStringLiteral("O banco 99 não emite boletos por este programa.")},
        {"the beneficiary is missing", kBradesco, true, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // An order of its own with 1000,00 open.
        const int os = o_->ordem(o_->solicitante);
        o_->fatura(os, QStringLiteral("001"), QDate(2026, 1, 10), 100000);
        db().exec(QStringLiteral("UPDATE tbgFilial SET idBanco = :b WHERE idFilial = :f"),
                  {{":b", c.banco}, {":f", o_->filial}});
        if (c.semBeneficiario)
            db().exec(QStringLiteral("DELETE FROM cntParametro WHERE nmParametro LIKE 'BOLETO ADM BRADESCO%'"));
        const AcordoGravado g = GravaAcordoOS(db(), acordo(0, 2, os));
        const QList<FalhaBoletoAcordo> falhas = GeraBoletosDoAcordo(db(), g, o_->filial, pagador());
        ASSERT_EQ(falhas.size(), 2);
        EXPECT_EQ(falhas[0].cdReferencia, QStringLiteral("002"));
        EXPECT_EQ(falhas[1].cdReferencia, QStringLiteral("003"));
        if (c.erro.isEmpty())
            EXPECT_FALSE(falhas[0].erro.isEmpty());
        else
            EXPECT_EQ(falhas[0].erro, c.erro);
        EXPECT_EQ(
            valor(QStringLiteral("SELECT COUNT(*) FROM funFaturaAcordoOS WHERE idAcordo = :a"), {{":a", g.idAcordo}}),
            3);
    }
}

EXQ_INSTANTIATE_DB_TEST(GravaAcordo);
