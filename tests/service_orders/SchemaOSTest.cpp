// A database whose service orders still have the kernel's first shape is brought up to date
// with its rows: the person keys renamed, the new columns empty or at their defaults.
#include "core/TabelasDaOS.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "tests/support/DbFixture.h"

namespace {

class SchemaOS : public exq::test::DbTest {};

TEST_P(SchemaOS, TheFirstShapeOfTheOrdersUpgradesWithItsRows)
{
    // The orders kept no sums either: the triggers that keep them on the invoices go first.
    for (const char* evento : {"ins", "del", "upd"})
        db().exec(QStringLiteral("DROP TRIGGER trcntFatura_soma_%1%2")
                      .arg(QLatin1String(evento),
                           db().engine() == exq::db::Engine::Postgres ? QStringLiteral(" ON cntFatura") : QString()));
    // Back to the shape the kernel gave the table before the service orders had a module.
    db().execScript(db().dialect().expandTypes(QStringLiteral(
        "DROP INDEX ixTbgPessoa_NomeDobrado;"
        "DROP VIEW vwComponenteOS;"
        "DROP VIEW vwTotalLiquidoOS;"
        "DROP VIEW vwOS_Valores;"
        "DROP VIEW vwFunPercentualComissao;"
        "DROP VIEW vwTotalLiquidoOSAgrupado;"
        "DROP VIEW vwLancamentoAbaixoOS;"
        "DROP VIEW vwFaturaComAcordoOS;"
        "DROP TABLE funFaturaSubstituidaAcordoOS;"
        "DROP TABLE funAcordoOS;"
        "DROP TABLE funVendaOSCreditoFuturo;"
        "DROP TABLE funSubComponenteOs;"
        "DROP TABLE funComponenteOS;"
        "DROP TABLE funServicoPrestadoOS;"
        "DROP TABLE funHistoricoOS;"
        "DROP TABLE funFaturaOS;"
        "DROP TABLE funInformacaoExtra;"
        "DROP TABLE funItemAuxiliarOS;"
        "DROP TABLE tbgRespostaScript;"
        "DROP TABLE funRegistroPosServico;"
        "DROP TABLE tbgQuestionario;"
        "DROP TABLE tbgPerguntas;"
        "DROP TABLE tbgTopicoScript;"
        "DROP TABLE tbgTopico;"
        "DROP TABLE tbgScript;"
        "DROP TABLE funObservacaoOS;"
        "DROP TABLE funIntermediador;"
        "DROP TABLE cntServicoContrato;"
        "ALTER TABLE tbgPessoaFisica DROP COLUMN nnPeso;"
        "ALTER TABLE tbgPessoaFisica DROP COLUMN nnAltura;"
        "ALTER TABLE tbgFilial DROP COLUMN idBanco;"
        "DROP VIEW vwContrato;"
        "ALTER TABLE cntContrato DROP COLUMN idStatus;"
        "ALTER TABLE tbgTipoAposentadoria DROP COLUMN flDesativado;"
        "DROP TABLE funOS;"
        "CREATE TABLE funOS (idOS {{ID}}, cdOS INTEGER, dtOS {{DATETIME}}, idStatusOS INTEGER, idSolicitante INTEGER,"
        " idFalecido INTEGER, idFilialCadastro INTEGER, idFilialDestino INTEGER, dtExecutada {{DATETIME}});"
        "CREATE INDEX ixFunOSStatus ON funOS (idStatusOS)")));
    // The steps of the order and of the columns its first step gave other modules' tables,
    // which now stand apart, had not run either; nor had those of the order's history,
    // instalments and after-service.
    db().exec(
        QStringLiteral("DELETE FROM exqMigracao WHERE idMigracao IN ('20261212_2150_core_funos_pessoas', "
                       "'20261212_2150_service_orders_os', '20261212_2151_service_orders_busca_nome', "
                       "'20261212_2150_core_pessoa_filial_os', '20261212_2150_registries_aposentadoria_desativada', "
                       "'20261212_2150_contracts_servico_contrato', "
                       "'20261212_2200_reports_orders_servico_prestado_os', '20261213_0603_service_orders_historico', "
                       "'20261213_0604_service_orders_faturas', '20261213_0630_service_orders_pos_servico', "
                       "'20261213_0820_service_orders_componentes_os', '20261213_1110_service_orders_acordos_os', "
                       "'20261213_1116_service_orders_servico_veiculo', "
                       "'20261213_1130_service_orders_componentes_os_custo', "
                       "'20261213_1131_service_orders_credito_uso_futuro', '20261213_1245_service_orders_os_abertas', "
                       "'20261213_1420_service_orders_indices_do_total_liquido', "
                       "'20261213_1401_service_orders_itens_auxiliares', "
                       "'20261214_0115_service_orders_fatura_substituida_acordo', "
                       "'20261214_0740_service_orders_somas_da_os', '20261217_0930_service_orders_funos_versao')"));
    const QDateTime quando(QDate(2023, 3, 4), QTime(10, 30));
    db().exec(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idStatusOS, idSolicitante, idFalecido, idFilialCadastro, "
                             "idFilialDestino, dtExecutada) VALUES (77, :dt, 2, 11, 12, 3, 4, :dt)"),
              {{":dt", quando}});

    exq::db::upgradeSchema(db());

    exq::db::Query q(db(), QStringLiteral("SELECT * FROM funOS"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("cdOS")), 77);
    EXPECT_EQ(q.dateTime(QStringLiteral("dtOS")), quando);
    EXPECT_EQ(q.integer(QStringLiteral("idStatusOS")), 2);
    EXPECT_EQ(q.integer(QStringLiteral("idPessoaSolicitante")), 11);
    EXPECT_EQ(q.integer(QStringLiteral("idPessoaFalecida")), 12);
    EXPECT_EQ(q.integer(QStringLiteral("idFilialDestino")), 4);
    EXPECT_EQ(q.dateTime(QStringLiteral("dtExecutada")), quando);
    EXPECT_TRUE(q.isNull(QStringLiteral("idContrato")));
    EXPECT_TRUE(q.isNull(QStringLiteral("vlCredito")));
    EXPECT_EQ(q.integer(QStringLiteral("flOSDeMembro"), -1), 0);
    EXPECT_EQ(q.integer(QStringLiteral("flOsForaAtuacao"), -1), 0);
    EXPECT_TRUE(q.isNull(QStringLiteral("flAtendimentoPorTelefone")));
    EXPECT_EQ(q.integer(QStringLiteral("nnVersao"), -1), 0);
    EXPECT_FALSE(q.next());

    // The number of an order stays unique.
    EXPECT_ANY_THROW(db().exec(QStringLiteral("INSERT INTO funOS (cdOS, dtOS) VALUES (77, :dt)"), {{":dt", quando}}));
    // The kept row's version moves with its next write.
    db().exec(QStringLiteral("UPDATE funOS SET idStatusOS = 1 WHERE cdOS = 77"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nnVersao FROM funOS WHERE cdOS = 77")).toInt(), 1);
}

// Every write of an order's row moves its version by one, whoever writes and whatever column;
// a statement that sets the version itself keeps what it set; a write rolled back leaves it.
TEST_P(SchemaOS, EveryWriteOfAnOrderMovesItsVersion)
{
    const auto ordem = [this](int numero) {
        return db()
            .scalar(QStringLiteral("INSERT INTO funOS (cdOS, dtOS) VALUES (:cd, :dt) RETURNING idOS"),
                    {{":cd", numero}, {":dt", QDateTime(QDate(2026, 3, 4), QTime(10, 30))}})
            .toInt();
    };
    const int a = ordem(501), b = ordem(502);
    const auto versao = [this](int os) {
        return db().scalar(QStringLiteral("SELECT nnVersao FROM funOS WHERE idOS = :id"), {{":id", os}}).toInt();
    };
    EXPECT_EQ(versao(a), 0);
    db().exec(QStringLiteral("UPDATE funOS SET dsComentario = 'LIGAR' WHERE idOS = :id"), {{":id", a}});
    EXPECT_EQ(versao(a), 1);
    EXPECT_EQ(versao(b), 0);
    // The same value written again is a write too; two rows at once move each.
    db().exec(QStringLiteral("UPDATE funOS SET dsComentario = 'LIGAR' WHERE idOS = :id"), {{":id", a}});
    db().exec(QStringLiteral("UPDATE funOS SET idStatusOS = 1 WHERE idOS IN (:a, :b)"), {{":a", a}, {":b", b}});
    EXPECT_EQ(versao(a), 3);
    EXPECT_EQ(versao(b), 1);
    db().exec(QStringLiteral("UPDATE funOS SET nnVersao = 40, dsNotaFiscal = 'NF 1' WHERE idOS = :id"), {{":id", b}});
    EXPECT_EQ(versao(b), 40);
    {
        exq::db::Transaction tx(db());
        db().exec(QStringLiteral("UPDATE funOS SET dsNotaFiscal = 'NF 2' WHERE idOS = :id"), {{":id", b}});
        EXPECT_EQ(versao(b), 41);
    }
    EXPECT_EQ(versao(b), 40);
}

// An order keeps the plan service that gave rise to it: the catalog refuses to delete it.
TEST_P(SchemaOS, APlanServiceNamedByAnOrderIsNotDeleted)
{
    const int usado =
        db().scalar(QStringLiteral("INSERT INTO cntServico (dsServico) VALUES ('USADO') RETURNING idServico")).toInt();
    const int livre =
        db().scalar(QStringLiteral("INSERT INTO cntServico (dsServico) VALUES ('LIVRE') RETURNING idServico")).toInt();
    db().exec(QStringLiteral("INSERT INTO funOS (cdOS, idServico) VALUES (1, :s)"), {{":s", usado}});
    const auto exclui = [&](int servico) {
        exq::db::StoredProc sp(db(), QStringLiteral("SPDcntServico"));
        sp.setParam(QStringLiteral("@idServico"), servico);
        sp.ExecProc();
        return sp.Retorno();
    };
    EXPECT_EQ(exclui(usado), -1);
    EXPECT_EQ(exclui(livre), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM cntServico")).toInt(), 1);
}

// The invoices an agreement replaced: one row per agreement and invoice, both of which must
// exist, found by the invoice through its index, and gone with the order.
TEST_P(SchemaOS, TheInvoicesAnAgreementReplacedAreKeptOncePerAgreement)
{
    const int os = db().scalar(QStringLiteral("INSERT INTO funOS (cdOS) VALUES (1) RETURNING idOS")).toInt();
    const int acordo =
        db().scalar(QStringLiteral("INSERT INTO funAcordoOS (idOS, idStatusAcordo) VALUES (:os, 1) RETURNING idAcordo"),
                    {{":os", os}})
            .toInt();
    const int fatura = db().scalar(QStringLiteral("INSERT INTO cntFatura (cdReferencia, flExcluida) VALUES ('001', 1) "
                                                  "RETURNING idFatura"))
                           .toInt();
    const auto grava = [&](const QVariant& a, const QVariant& f) {
        db().exec(QStringLiteral("INSERT INTO funFaturaSubstituidaAcordoOS (idAcordo, idFatura) VALUES (:a, :f)"),
                  {{":a", a}, {":f", f}});
    };
    grava(acordo, fatura);
    EXPECT_ANY_THROW(grava(acordo, fatura));
    EXPECT_ANY_THROW(grava(acordo + 100, fatura));
    EXPECT_ANY_THROW(grava(acordo, fatura + 100));
    EXPECT_ANY_THROW(grava(QVariant(), fatura));
    EXPECT_ANY_THROW(grava(acordo, QVariant()));

    const QString indice = db().engine() == exq::db::Engine::Postgres
                               ? QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname = "
                                                "'ixfunfaturasubstituidaacordoos_fatura'")
                               : QStringLiteral("SELECT sql FROM sqlite_master WHERE name = "
                                                "'ixFunFaturaSubstituidaAcordoOS_Fatura'");
    EXPECT_TRUE(db().scalar(indice).toString().contains(QStringLiteral("(idFatura)"), Qt::CaseInsensitive));

    // Deleting the order takes the rows before the agreement they hang on.
    for (const QString& comando : exq::ordens::ComandosDeExclusao())
        db().exec(comando, {{":idOS", os}});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funFaturaSubstituidaAcordoOS")).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funAcordoOS")).toInt(), 0);
}

EXQ_INSTANTIATE_DB_TEST(SchemaOS);

} // namespace
