// The plan-service catalog's procedures: the service's save and delete, its groups, accounts,
// print files and claim documents, and the deletions refused while a service uses the row.
#include "contracts/CamposDoServico.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "tests/contracts/ContractsFixture.h"
#include "tests/support/DbFixture.h"

namespace {

using exq::Money;
using exq::db::StoredProc;

// Runs the stored procedures that keep plan services and the rows they point to, then reads the
// tables back to check what was written, refused or removed. SetUp creates one group, one account,
// one print file and one related service, and keeps their ids in fields that the column values and
// the plain test services draw on. Procedures go through one helper that hands back their return
// code, which the tests expect to be 1 for work done and -1 for a refusal or a service that does
// not exist. Plain SQL goes through another helper, so the checks do not rest on the procedures
// under test.
class ServiceCatalogProcedures : public exq::test::DbTest {
protected:
    // Also runs the INSERT ... RETURNING statements, so a new row's id comes back the same way a
    // count does.
    int conta(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }

    // Each call builds a fresh StoredProc, so no parameter carries over from the call before. The
    // output is read only when chave is given, and saida must then name the parameter holding the
    // new key.
    int roda(const QString& nome, const QList<QPair<QString, QVariant>>& params, const QString& saida = {},
             int* chave = nullptr)
    {
        StoredProc sp(db(), nome);
        for (const auto& [n, v] : params)
            sp.setParam(n, v);
        sp.ExecProc();
        if (chave)
            *chave = sp.output(saida).toInt();
        return sp.Retorno();
    }

    int grupo(const QString& nome)
    {
        int id = 0;
        // The key goes in as 0 and the new one is read back from the same parameter. EXPECT rather
        // than ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(roda(QStringLiteral("dbo.SPIcntGrupoServico"),
                       {{QStringLiteral("@idGrupoServico"), 0},
                        {QStringLiteral("@nmGrupoServico"), nome},
                        {QStringLiteral("@flAtivo"), true}},
                       QStringLiteral("@idGrupoServico"), &id),
                  1);
        return id;
    }

    int contaContabil(const QString& codigo)
    {
        int id = 0;
        EXPECT_EQ(roda(QStringLiteral("dbo.SPIfinContaContabil"),
                       {{QStringLiteral("@cdConta"), codigo}, {QStringLiteral("@dsConta"), QStringLiteral("Receita")}},
                       QStringLiteral("@idConta"), &id),
                  1);
        return id;
    }

    // A value for each column, different from every other column's.
    QVariant valor(const QString& coluna, int i)
    {
        // The order of these tests matters: the general prefixes come first and the text fallback
        // last, and the check in the insert and update test branches on the same kinds. Flags
        // alternate with i, so shifting i by one flips each of them.
        if (coluna.startsWith(u"fl"))
            return i % 2 == 0;
        // Steps of 7 cents keep the amounts apart: i = 3 gives 1021 cents and i = 4 gives 1028.
        if (exq::contracts::ColunaDeValor(coluna))
            return QVariant::fromValue(Money::fromCents(1000 + i * 7));
        if (coluna.startsWith(u"dt"))
            return QDateTime(QDate(2024, 12, 31), QTime(0, 0));
        if (coluna == u"vlDescontoVendaConvas")
            return 12.5;
        // The id columns take rows that SetUp created, whatever i is, so they point at something
        // that exists.
        if (coluna == u"idConta")
            return conta_;
        if (coluna == u"idGrupoServico")
            return grupo_;
        if (coluna == u"idArquivoImpressao")
            return arquivo_;
        if (coluna == u"idServicoRelacionado")
            return relacionado_;
        // The explicit length keeps the zero byte and the one after it; without it the array would
        // end after four bytes.
        if (coluna == u"dsBinarioWord")
            return QByteArray("PK\x03\x04\x00\xff", 6);
        if (coluna.startsWith(u"qt") || coluna.startsWith(u"nn"))
            return i;
        // The non-ASCII letter makes the comparison catch text whose encoding is damaged on the
        // way in or out.
        return coluna + QStringLiteral(" ç ") + QString::number(i);
    }

    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        grupo_ = grupo(QStringLiteral("FUNERAL"));
        conta_ = contaContabil(QStringLiteral("3.1.01"));
        roda(QStringLiteral("SPIcntArquivoImpressao"),
             {{QStringLiteral("@nmArquivoImpressao"), QStringLiteral("a.fr3")}}, QStringLiteral("@idArquivoImpressao"),
             &arquivo_);
        relacionado_ = conta(QStringLiteral("INSERT INTO cntServicoRelacionado (nmServicoRelacionado) VALUES "
                                            "('PLANO FAMILIAR') RETURNING idServicoRelacionado"));
    }

    // Inserts directly, filling just the description and the three references. Every service made
    // here uses the same group, account and print file, so each one keeps those rows in use.
    int servico()
    {
        return conta(QStringLiteral("INSERT INTO cntServico (dsServico, idGrupoServico, idConta, idArquivoImpressao) "
                                    "VALUES ('S', :g, :c, :a) RETURNING idServico"),
                     {{":g", grupo_}, {":c", conta_}, {":a", arquivo_}});
    }

    int grupo_ = 0, conta_ = 0, arquivo_ = 0, relacionado_ = 0;
};

TEST_P(ServiceCatalogProcedures, InsertAndUpdateWriteEveryColumn)
{
    const QStringList colunas = exq::contracts::ColunasDoServico();
    StoredProc spi(db(), QStringLiteral("dbo.SPIcntServico2"));
    // The position in the list chooses the value, so the check must walk the same list in the same
    // order to expect the same values.
    for (int i = 0; i < colunas.size(); ++i)
        spi.setParam(QLatin1Char('@') + colunas[i], valor(colunas[i], i));
    spi.ExecProc();
    // ASSERT, since everything after this reads or updates the row by its new id.
    ASSERT_EQ(spi.Retorno(), 1);
    const int id = spi.output(QStringLiteral("@idServico")).toInt();
    ASSERT_GT(id, 0);
    // deslocamento is the shift given to valor when the row was written: 0 after the insert, 1
    // after the update. A missing row ends this lambda, not the whole test.
    auto confere = [&](int deslocamento) {
        exq::db::Query q(db(), QStringLiteral("SELECT * FROM cntServico WHERE idServico = :id"), {{":id", id}});
        ASSERT_TRUE(q.next());
        for (int i = 0; i < colunas.size(); ++i) {
            // Names the column in a failure, which the loop alone would not show.
            SCOPED_TRACE(colunas[i].toStdString());
            const QVariant esperado = valor(colunas[i], i + deslocamento);
            if (colunas[i].startsWith(u"fl"))
                EXPECT_EQ(q.flag(colunas[i]), esperado.toBool());
            else if (exq::contracts::ColunaDeValor(colunas[i]))
                EXPECT_EQ(q.money(colunas[i]), esperado.value<Money>());
            else if (colunas[i].startsWith(u"dt"))
                EXPECT_EQ(q.dateTime(colunas[i]), esperado.toDateTime());
            else if (colunas[i] == u"dsBinarioWord")
                EXPECT_EQ(q.value(colunas[i]).toByteArray(), esperado.toByteArray());
            else if (colunas[i] == u"vlDescontoVendaConvas")
                EXPECT_DOUBLE_EQ(q.real(colunas[i]), esperado.toDouble());
            else if (colunas[i].startsWith(u"id") || colunas[i].startsWith(u"qt") || colunas[i].startsWith(u"nn"))
                EXPECT_EQ(q.integer(colunas[i]), esperado.toLongLong());
            else
                EXPECT_EQ(q.text(colunas[i]), esperado.toString());
        }
    };
    confere(0);
    StoredProc spu(db(), QStringLiteral("dbo.SPUcntServico2"));
    spu.setParam(QStringLiteral("@idServico"), id);
    // Shifting by one changes the flags, amounts, counts and texts, so a column the update left
    // alone shows its old value: an amount at position 4 goes from 1028 to 1035 cents.
    for (int i = 0; i < colunas.size(); ++i)
        spu.setParam(QLatin1Char('@') + colunas[i], valor(colunas[i], i + 1));
    spu.ExecProc();
    EXPECT_EQ(spu.Retorno(), 1);
    confere(1);
}

TEST_P(ServiceCatalogProcedures, DeletionsAreRefusedWhileAServiceUsesTheRow)
{
    const int id = servico();
    const int livre = grupo(QStringLiteral("LIVRE"));
    const int outraConta = contaContabil(QStringLiteral("9.9"));
    struct Caso {
        QString procedimento, parametro;
        int usado, livre;
    };
    const QList<Caso> casos = {
        {QStringLiteral("SPDcntGrupoServico"), QStringLiteral("@idGrupoServico"), grupo_, livre},
        {QStringLiteral("SPDfinContaContabil"), QStringLiteral("@idConta"), conta_, outraConta},
    };
    // The free row goes through the same procedure as the used one, which shows that the -1 comes
    // from the use and not from a procedure that refuses everything.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.procedimento.toStdString());
        EXPECT_EQ(roda(c.procedimento, {{c.parametro, c.usado}}), -1);
        EXPECT_EQ(roda(c.procedimento, {{c.parametro, c.livre}}), 1);
    }
    EXPECT_EQ(roda(QStringLiteral("SPDcntArquivoImpressao"), {{QStringLiteral("@idArquivoImpressao"), arquivo_}}), -1);
    // A refusal must also leave the row in place, not just return -1.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM cntGrupoServico WHERE idGrupoServico = :g"), {{":g", grupo_}}),
              1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM cntServico WHERE idServico = :s"), {{":s", id}}), 1);
    // Once the service is gone, its print file may go too.
    EXPECT_EQ(roda(QStringLiteral("SPDcntServico"), {{QStringLiteral("@idServico"), id}}), 1);
    EXPECT_EQ(roda(QStringLiteral("SPDcntArquivoImpressao"), {{QStringLiteral("@idArquivoImpressao"), arquivo_}}), 1);
}

TEST_P(ServiceCatalogProcedures, AServiceInUseStaysAndAFreeOneTakesItsDocuments)
{
    exq::test::ContractRows linhas(db());
    const int usado = servico();
    const int livre = servico();
    const int contrato = linhas.contrato(QDate(2024, 1, 10), 10);
    db().exec(QStringLiteral("INSERT INTO cntServicoContrato (idContrato, idServico) VALUES (:c, :s)"),
              {{":c", contrato}, {":s", usado}});
    const int documento =
        conta(QStringLiteral("INSERT INTO tbgDocumento (nmDocumento) VALUES ('RG') RETURNING idDocumento"));
    // One document row for the used service and two for the free one, three in all.
    for (const int s : {usado, livre, livre}) // the same document twice is kept
        EXPECT_EQ(roda(QStringLiteral("SPIcntServicoDocumento"), {{QStringLiteral("@idServico"), s},
                                                                  {QStringLiteral("@idDocumento"), documento},
                                                                  {QStringLiteral("@flAssegurado"), false},
                                                                  {QStringLiteral("@flNatural"), true}}),
                  1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM cntServicoDocumento WHERE idServico = :s AND flAssegurado = 0 "
                                   "AND flNatural = 1"),
                    {{":s", livre}}),
              2);
    EXPECT_EQ(roda(QStringLiteral("SPDcntServico"), {{QStringLiteral("@idServico"), usado}}), -1);
    EXPECT_EQ(roda(QStringLiteral("SPDcntServico"), {{QStringLiteral("@idServico"), livre}}), 1);
    // Counts the whole table: of the two services, the one in the contract remains. Of the three
    // document rows, the free service's two went with it, leaving one.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM cntServico")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM cntServicoDocumento")), 1);
    // An invoice line holds a service too.
    const int fatura =
        linhas.faturaPlano(contrato, QStringLiteral("01/2025"), QDate(2025, 1, 10), Money::fromCents(100));
    // Created after the counts above, which it would upset. It has no contract and no documents,
    // so the invoice line is what refuses its deletion.
    const int outro = servico();
    db().exec(QStringLiteral("INSERT INTO cntServicoFatura (idFatura, idServico, vlServico) VALUES (:f, :s, 100)"),
              {{":f", fatura}, {":s", outro}});
    EXPECT_EQ(roda(QStringLiteral("SPDcntServico"), {{QStringLiteral("@idServico"), outro}}), -1);
}

TEST_P(ServiceCatalogProcedures, MovingAServiceIntoAGroup)
{
    const int id = servico();
    const int novo = grupo(QStringLiteral("NOVO"));
    EXPECT_EQ(roda(QStringLiteral("SPUcntServico_idGrupoServico"),
                   {{QStringLiteral("@idServico"), id}, {QStringLiteral("@idGrupoServico"), novo}}),
              1);
    EXPECT_EQ(conta(QStringLiteral("SELECT idGrupoServico FROM cntServico WHERE idServico = :s"), {{":s", id}}), novo);
    // This test creates a single service, so id + 100 matches none, and the move must report -1
    // rather than succeed on zero rows.
    EXPECT_EQ(roda(QStringLiteral("SPUcntServico_idGrupoServico"),
                   {{QStringLiteral("@idServico"), id + 100}, {QStringLiteral("@idGrupoServico"), novo}}),
              -1);
}

// The TEST_P bodies above get their parameters here; without an instantiation none of them would
// run.
EXQ_INSTANTIATE_DB_TEST(ServiceCatalogProcedures);

} // namespace
