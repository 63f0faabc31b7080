// The after-service call's procedures on both engines: one call per order, also when two
// workstations open it at once; answers replaced per question; refusals by Retorno; the
// statuses and the subject of a call without complaint seeded; the call goes with its order.
#include "ceremonial/Public.h"
#include "core/TabelasDaOS.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/DuasEstacoes.h"

#include <mutex>

using exq::db::StoredProc;

namespace {

// Every test starts from one order and no call: SetUp inserts the order directly, and each test
// opens the call itself through the procedure under test. The order is therefore the only one in
// funOS, which is why os + 1000 can stand for an order that does not exist.
class PosOSProcedimentos : public exq::test::DbTest {
protected:
    // The two-workstation test opens further connections from the database's settings. An
    // in-memory SQLite database normally belongs to the connection that made it, so the
    // workstations need a file to see the same order.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised inside the base SetUp returns from that function only, so without this
        // check the set-up would go on to use the database.
        if (IsSkipped())
            return;
        // The tests compare the stored start and finish with 4 May 2026 09:30 exactly, which holds
        // only while the server's clock stands still.
        db().pinClock(QDateTime(QDate(2026, 5, 4), QTime(9, 30)));
        os = db().scalar(QStringLiteral("INSERT INTO funOS (cdOS, dtOS) VALUES (77, :d) RETURNING idOS"),
                         {{":d", QDateTime(QDate(2026, 5, 1), QTime(8, 0))}})
                 .toInt();
    }
    // Binds :os and nothing else, so the statement handed in has to filter by that one parameter.
    int conta(const QString& sql) { return db().scalar(sql, {{":os", os}}).toInt(); }
    // Hands back the executed procedure instead of a single value, so a caller can read the
    // @idPosOS output or, for a refusal, Retorno. The connection is a parameter because each
    // workstation has to use its own.
    StoredProc abre(exq::db::Connection& conn, int idOS)
    {
        StoredProc sp(conn, QString::fromLatin1(exq::ceremonial::kSPIfunPosOS));
        sp.setParam(QStringLiteral("@idOS"), idOS).setParam(QStringLiteral("@idUsuario"), 5);
        sp.ExecProc();
        return sp;
    }
    // Saves one answer and returns Retorno, 1 when accepted and -1 when refused. The mark is a
    // QVariant so that a question without one can send null.
    int resposta(int chamada, int pergunta, bool sim, const QString& obs, QVariant nota)
    {
        StoredProc sp(db(), QString::fromLatin1(exq::ceremonial::kSPIfunRespostaPosOS));
        sp.setParam(QStringLiteral("@idPosOS"), chamada)
            .setParam(QStringLiteral("@idPerguntaPosOS"), pergunta)
            .setParam(QStringLiteral("@flResposta"), sim)
            .setParam(QStringLiteral("@dsObservacao"), obs)
            .setParam(QStringLiteral("@vlNota"), nota);
        sp.ExecProc();
        return sp.Retorno();
    }
    int os = 0;
};

TEST_P(PosOSProcedimentos, SeedsTheStatusesAndTheSubjectOfACallWithoutComplaint)
{
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM funPosOSStatus WHERE idPosOSStatus BETWEEN 1 AND 8")).toInt(),
        8);
    // The table is spelt with other capitals than in the count above. Both engines match unquoted
    // names without regard to case, so it is the same table.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nmStatus FROM funPOSOSStatus WHERE idPosOSStatus = 1")).toString(),
              QStringLiteral("Concluído"));
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT nmTipoAssunto FROM funTipoAssunto WHERE idTipoAssunto = 9")).toString(),
        QStringLiteral("ELOGIO"));
    // The code's own key for this subject has to agree with the seeded row 9, or calls without
    // complaint would point at another subject.
    EXPECT_EQ(exq::ceremonial::AssuntoSemReclamacao(), 9);
    // A subject registered afterwards takes a key after the seeded one.
    EXPECT_GT(db().scalar(QStringLiteral("INSERT INTO funTipoAssunto (nmTipoAssunto) VALUES ('SALA') "
                                         "RETURNING idTipoAssunto"))
                  .toInt(),
              9);
}

TEST_P(PosOSProcedimentos, OpeningTwiceGivesTheOrdersOneCall)
{
    const int primeira = abre(db(), os).output(QStringLiteral("@idPosOS")).toInt();
    // A second opening is not refused: it hands back the key of the call the first one made.
    const int segunda = abre(db(), os).output(QStringLiteral("@idPosOS")).toInt();
    EXPECT_GT(primeira, 0);
    EXPECT_EQ(segunda, primeira);
    exq::db::Query r(db(),
                     QStringLiteral("SELECT idUsuario, dtIniciado, flAtendimento, idPosOSStatus FROM funPosOS "
                                    "WHERE idOS = :os"),
                     {{":os", os}});
    ASSERT_TRUE(r.next());
    // User 5 is the one abre sends, and the start comes from the pinned clock, since abre passes
    // no date.
    EXPECT_EQ(r.value(QStringLiteral("idUsuario")).toInt(), 5);
    EXPECT_EQ(r.value(QStringLiteral("dtIniciado")).toDateTime(), QDateTime(QDate(2026, 5, 4), QTime(9, 30)));
    EXPECT_EQ(r.value(QStringLiteral("flAtendimento")).toInt(), 1);
    // A call just opened is in attendance but has no status; the column stays null until an update
    // gives it one.
    EXPECT_TRUE(r.value(QStringLiteral("idPosOSStatus")).isNull());
    EXPECT_EQ(abre(db(), os + 1000).Retorno(), -1);
}

TEST_P(PosOSProcedimentos, TwoWorkstationsOpeningOneOrderMakeOneCall)
{
    QList<int> chamadas;
    std::mutex m;
    const QStringList falhas =
        exq::test::EmDuasEstacoes(testDatabase().settings(), [&](exq::db::Connection& conn, int) {
            // The opening runs before the lock is taken. Locking first would put the two
            // workstations in a queue and the test would no longer exercise two openings at once.
            const int id = abre(conn, os).output(QStringLiteral("@idPosOS")).toInt();
            std::lock_guard lock(m);
            chamadas << id;
        });
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funPosOS WHERE idOS = :os")), 1);
    // Stops the test here if a workstation brought no key, because the next line indexes both
    // entries.
    ASSERT_EQ(chamadas.size(), 2);
    EXPECT_EQ(chamadas[0], chamadas[1]);
}

TEST_P(PosOSProcedimentos, AnswersReplaceTheirQuestionAndOutOfRangeValuesAreRefused)
{
    const int chamada = abre(db(), os).output(QStringLiteral("@idPosOS")).toInt();
    EXPECT_EQ(resposta(chamada, 2, true, QStringLiteral("bom"), QVariant()), 1);
    // The same question is answered again with both the yes/no and the remark changed, so the
    // checks below can tell a replaced row from a kept one.
    EXPECT_EQ(resposta(chamada, 2, false, QStringLiteral("demorou"), QVariant()), 1);
    EXPECT_EQ(resposta(chamada, 6, true, QStringLiteral("nota"), 10), 1);
    // Three answers were accepted, two of them for question 2, so two rows remain: one for
    // question 2 and one for question 6.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funRespostaPosOS R JOIN funPosOS P ON P.idPosOS = R.idPosOS "
                                   "WHERE P.idOS = :os")),
              2);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT dsObservacao FROM funRespostaPosOS WHERE idPerguntaPosOS = 2")).toString(),
        QStringLiteral("demorou"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT flResposta FROM funRespostaPosOS WHERE idPerguntaPosOS = 2")).toInt(),
              0);
    struct Caso {
        int chamada, pergunta;
        QVariant nota;
    };
    // Questions 0 and 7 and marks 11 and -1 lie outside what is accepted, while the mark 10 saved
    // above is still inside. The last case is a valid question on a call that does not exist.
    for (const Caso& c : {Caso{chamada, 0, {}}, Caso{chamada, 7, {}}, Caso{chamada, 6, 11}, Caso{chamada, 6, -1},
                          Caso{chamada + 1000, 1, {}}})
        EXPECT_EQ(resposta(c.chamada, c.pergunta, true, QString(), c.nota), -1) << c.pergunta;
}

TEST_P(PosOSProcedimentos, UpdatesRefuseWhatDoesNotExist)
{
    abre(db(), os);
    // Only the order, the status and the finish vary; user, start and attendance are fixed, so a
    // refusal can come only from what the caller passed.
    const auto atualiza = [&](int idOS, QVariant status, QVariant fim) {
        StoredProc sp(db(), QString::fromLatin1(exq::ceremonial::kSPUfunPosOS));
        sp.setParam(QStringLiteral("@idOS"), idOS)
            .setParam(QStringLiteral("@idUsuario"), 6)
            .setParam(QStringLiteral("@dtIniciado"), QDateTime(QDate(2026, 5, 4), QTime(9, 0)))
            .setParam(QStringLiteral("@dtFinalizado"), fim)
            .setParam(QStringLiteral("@flAtendimento"), false)
            .setParam(QStringLiteral("@idPosOSStatus"), status);
        sp.ExecProc();
        return sp.Retorno();
    };
    // Status 99 is not among the seeded ones; the next line uses a seeded status on an order that
    // does not exist. Each refusal thus has a single cause.
    EXPECT_EQ(atualiza(os, 99, QVariant()), -1);
    EXPECT_EQ(atualiza(os + 1000, 2, QVariant()), -1);
    // The finish sent is in the year 2000 on purpose: reading back 4 May 2026 09:30 shows that the
    // stored value is the server's clock and not the parameter.
    EXPECT_EQ(atualiza(os, 1, QDateTime(QDate(2000, 1, 1), QTime(0, 0))), 1);
    // The finish is dated by the server.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT dtFinalizado FROM funPosOS WHERE idOS = :os"), {{":os", os}}).toDateTime(),
        QDateTime(QDate(2026, 5, 4), QTime(9, 30)));

    const auto assunto = [&](QVariant id) {
        StoredProc sp(db(), QString::fromLatin1(exq::ceremonial::kSPUPosOS_TipoReclamacao));
        sp.setParam(QStringLiteral("@idOS"), os).setParam(QStringLiteral("@idTipoAssunto"), id);
        sp.ExecProc();
        return sp.Retorno();
    };
    EXPECT_EQ(assunto(12345), -1);
    EXPECT_EQ(assunto(9), 1);
    // A null subject is a valid value that clears the column, unlike the unknown key 12345.
    EXPECT_EQ(assunto(QVariant()), 1) << "back to none";
    EXPECT_TRUE(
        db().scalar(QStringLiteral("SELECT idTipoAssunto FROM funPosOS WHERE idOS = :os"), {{":os", os}}).isNull());
    EXPECT_EQ(assunto(9), 1);

    const auto motivo = [&](const QString& texto) {
        StoredProc sp(db(), QString::fromLatin1(exq::ceremonial::kSPUfunPosOS_ReagendarRejeitar));
        sp.setParam(QStringLiteral("@idOS"), os)
            .setParam(QStringLiteral("@dtReagendado"), QDate(2026, 5, 9))
            .setParam(QStringLiteral("@dsReagendadoRejeicao"), texto);
        sp.ExecProc();
        return sp.Retorno();
    };
    // Three blanks count as no reason at all, and a text of 201 characters is too long; both are
    // refused before a proper reason is saved.
    EXPECT_EQ(motivo(QStringLiteral("   ")), -1);
    EXPECT_EQ(motivo(QString(201, QLatin1Char('x'))), -1);
    EXPECT_EQ(motivo(QStringLiteral("viajando")), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT dsReagendadoRejeicao FROM funPosOS WHERE idOS = :os"), {{":os", os}})
                  .toString(),
              QStringLiteral("viajando"));
}

TEST_P(PosOSProcedimentos, TheCallAndItsAnswersGoWithTheOrder)
{
    const int chamada = abre(db(), os).output(QStringLiteral("@idPosOS")).toInt();
    // Gives the call a dependent row, so the deletion has to clear the answers as well as the
    // call.
    resposta(chamada, 1, true, QString(), QVariant());
    {
        // The statements run in the order the list gives them, all with the same :idOS, and take
        // effect together at the commit.
        exq::db::Transaction tx(db());
        for (const QString& sql : exq::ordens::ComandosDeExclusao())
            db().exec(sql, {{":idOS", os}});
        tx.commit();
    }
    // Counts the whole table without a filter, which works because this database holds no other
    // order's calls.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funPosOS")).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funRespostaPosOS")).toInt(), 0);
}

EXQ_INSTANTIATE_DB_TEST(PosOSProcedimentos);

} // namespace
