// The protocol tables' procedures: the server's number, attachment names held once, and the
// answers that only apply from the status the requester saw.
#include "tests/supervision/ProtocolosFixture.h"

#include "platform/db/Query.h"
#include "tests/support/DuasEstacoes.h"

#include <QSet>

namespace p = exq::supervision::protocolos;
using exq::db::StoredProc;

namespace {

class ProtocolosSchema : public ProtocolosTest {
protected:
    // The numbering test writes from two further connections, which need a database they can all
    // open.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
};

TEST_P(ProtocolosSchema, AFreshDatabaseHasTheStatusesTheProgramUses)
{
    // The name must be present and not blank, so a status row stored with an empty or null name
    // fails too.
    for (int id : {1, 3, 4})
        EXPECT_FALSE(db().scalar(QStringLiteral("SELECT nmStatusSolicitacao FROM proStatusSolicitacao "
                                                "WHERE idStatusSolicitacao = :id"),
                                 {{":id", id}})
                         .toString()
                         .isEmpty())
            << id;
    for (int id : {1, 5, 6, 11})
        EXPECT_FALSE(db().scalar(QStringLiteral("SELECT nmStatusProducao FROM proStatusProducao "
                                                "WHERE idStatusProducao = :id"),
                                 {{":id", id}})
                         .toString()
                         .isEmpty())
            << id;
}

TEST_P(ProtocolosSchema, TheServerNumbersEachProtocolOnceUnderSimultaneousInserts)
{
    const int primeiro = novoProtocolo(QStringLiteral("um"));
    // The server takes the id as the number and fills in the date that the caller left null.
    EXPECT_EQ(campo(primeiro, "nnProtocolo").toInt(), primeiro);
    EXPECT_FALSE(campo(primeiro, "dtProtocolo").isNull());

    // Two workstations insert at the same moment, each in its own transactions.
    constexpr int kPorEstacao = 15;
    // What goes wrong in either station comes back as text and is asserted here, so one message
    // shows the failures of both.
    const QStringList falhas =
        exq::test::EmDuasEstacoes(testDatabase().settings(), [&](exq::db::Connection& conn, int n) {
            for (int i = 0; i < kPorEstacao; ++i) {
                // One transaction per insert lets the two stations alternate. A single transaction
                // around the loop could make one wait for the other and hide a clash of numbers.
                exq::db::Transaction tx(conn);
                novoProtocolo(QStringLiteral("e%1-%2").arg(n).arg(i), 0, &conn);
                tx.commit();
            }
        });
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();

    QSet<int> numeros;
    exq::db::Query q(db(), QStringLiteral("SELECT nnProtocolo FROM proProtocolo"));
    int linhas = 0;
    while (q.next()) {
        ++linhas;
        ASSERT_FALSE(q.value(QStringLiteral("nnProtocolo")).isNull());
        numeros.insert(q.value(QStringLiteral("nnProtocolo")).toInt());
    }
    // 1 + 2 * 15 = 31 rows. A set drops duplicates, so its size equals the row count only if no
    // number was given twice; nulls are ruled out in the loop, where toInt would turn them into 0.
    EXPECT_EQ(linhas, 1 + 2 * kPorEstacao);
    EXPECT_EQ(numeros.size(), linhas);
}

TEST_P(ProtocolosSchema, AStoredNameIsHeldByOneAttachment)
{
    const int id = novoProtocolo(QStringLiteral("anexos"));
    // Returns the procedure's return code together with the new key: 1 for stored, 0 for a name
    // already held, -1 for an unknown protocol.
    auto reserva = [&](const QString& nome, int protocolo) {
        StoredProc sp(db(), QString::fromLatin1(p::kSPIproArquivoProtocolo));
        sp.setParam(QStringLiteral("@idProtocolo"), protocolo)
            .setParam(QStringLiteral("@nmArquivo"), nome)
            .setParam(QStringLiteral("@dsTamanho"), QStringLiteral("1 KB"));
        sp.ExecProc();
        return std::make_pair(sp.Retorno(), sp.output(QStringLiteral("@idArquivoProtocolo")));
    };
    const auto [r1, chave] = reserva(QStringLiteral("131226083000-a.pdf"), id);
    EXPECT_EQ(r1, 1);
    EXPECT_GT(chave.toInt(), 0);
    EXPECT_EQ(reserva(QStringLiteral("131226083000-a.pdf"), id).first, 0); // taken: nothing written
    EXPECT_EQ(reserva(QStringLiteral("131226083001-a.pdf"), id).first, 1);
    EXPECT_EQ(reserva(QStringLiteral("131226083002-a.pdf"), id + 1000).first, -1); // no such protocol

    StoredProc del(db(), QString::fromLatin1(p::kSPDproArquivoProtocolo));
    del.setParam(QStringLiteral("@idArquivoProtocolo"), chave);
    del.ExecProc();
    // Two of the four calls stored a row and one of those was deleted, so 1 is left: the refused
    // duplicate wrote nothing.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM proArquivoProtocolo WHERE idProtocolo = :id"), {{":id", id}})
            .toInt(),
        1);
}

TEST_P(ProtocolosSchema, AnswersApplyOnlyFromTheStatusTheRequesterSaw)
{
    const int id = novoProtocolo(QStringLiteral("status"));
    // The caller passes the production status it believes current, and the procedure compares it
    // with the stored one. Return 1 means the protocol moved to approved, -1 that the stored
    // status differed and nothing changed.
    auto altera = [&](QVariant atual) {
        StoredProc sp(db(), QString::fromLatin1(p::kSPUproProtocolo_AlteraStatus));
        sp.setParam(QStringLiteral("@idProtocolo"), id)
            .setParam(QStringLiteral("@idStatusSolicitacao"), p::kSolicitacaoAprovada)
            .setParam(QStringLiteral("@idStatusProducao"), p::kProducaoAprovada)
            .setParam(QStringLiteral("@idStatusProducaoAtual"), atual);
        sp.ExecProc();
        return sp.Retorno();
    };
    EXPECT_EQ(altera(p::kProducaoConcluida), -1); // still new: not concluded
    EXPECT_EQ(campo(id, "idStatusProducao").toInt(), p::kProducaoNova);
    status(id, 1, p::kProducaoConcluida);
    EXPECT_EQ(altera(p::kProducaoConcluida), 1);
    EXPECT_EQ(campo(id, "idStatusProducao").toInt(), p::kProducaoAprovada);
    EXPECT_EQ(campo(id, "idStatusSolicitacao").toInt(), p::kSolicitacaoAprovada);

    auto lida = [&] {
        StoredProc sp(db(), QString::fromLatin1(p::kSPUproProtocolo_RejeicaoLida));
        sp.setParam(QStringLiteral("@idProtocolo"), id).setParam(QStringLiteral("@flRejeicaoLida"), true);
        sp.ExecProc();
        return sp.Retorno();
    };
    // The approval above left the request status at approved; only after it becomes
    // kSolicitacaoRejeitada can the flag be set.
    EXPECT_EQ(lida(), -1); // not rejected
    status(id, p::kSolicitacaoRejeitada, 1);
    EXPECT_EQ(lida(), 1);
    EXPECT_EQ(campo(id, "flRejeicaoLida").toInt(), 1);

    auto historico = [&](int protocolo) {
        StoredProc sp(db(), QString::fromLatin1(p::kSPIproHistorico2));
        sp.setParam(QStringLiteral("@dtHistorico"), QVariant())
            .setParam(QStringLiteral("@dsHistorico"), QStringLiteral("Protocolo aprovado."))
            .setParam(QStringLiteral("@idUsuario"), idUsuario)
            .setParam(QStringLiteral("@idProtocolo"), protocolo)
            .setParam(QStringLiteral("@idEquipamento"), QVariant());
        sp.ExecProc();
        return sp.Retorno();
    };
    EXPECT_EQ(historico(id), 1);
    EXPECT_EQ(historico(id + 1000), -1);
    // The approval and the flag above also succeeded, so a total of 1 shows that those procedures
    // write no history themselves: the caller has to do it, in the same transaction if both must
    // stand or fall together.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM proHistorico")).toInt(), 1);
}

EXQ_INSTANTIATE_DB_TEST(ProtocolosSchema);

} // namespace
