// The transitions of an out-of-area request as the superintendency's procedures write them: a
// decision only from the waiting status (also when two workstations decide at once), a reopening
// from any status, the audit of granted requests only, with the status kept.
#include "platform/db/ProcedureRefusal.h"
#include "tests/supervision/AnaliseOSFixture.h"
#include "tests/support/DuasEstacoes.h"

#include <QDateTime>
#include <atomic>

namespace s = exq::supervision;
using exq::db::StoredProc;

namespace {

// Each test prepares a request with emStatus, calls a procedure through decide or audita, and
// compares the whole Estado with a snapshot or a full expected value, so a refusal that still
// wrote something fails the test.
class DecisaoAnaliseOS : public AnaliseOSTest {
protected:
    void SetUp() override
    {
        AnaliseOSTest::SetUp();
        // GTEST_SKIP leaves only the function that used it, so a skip in the base SetUp still
        // returns here; without this check the order would be inserted for a skipped test.
        if (IsSkipped())
            return;
        os_ = ordemFora({.cdOS = 501});
    }

    // A retorno of 1 means written and -1 refused; conflito separates a request that no longer
    // waits from a refusal for other reasons, such as an unknown status.
    struct Resposta {
        int retorno = 0;
        bool conflito = false;
    };
    // Takes the connection so that each workstation of the simultaneous test can decide on its
    // own.
    Resposta decide(exq::db::Connection& conn, int idAnalise, int idStatus, bool rejeitada, const QVariant& obs)
    {
        StoredProc sp(conn, QString::fromLatin1(s::kSPUFunAnaliseOS));
        // A reopening has no decision date, so it sends a null one. The rejection flag travels
        // apart from the status, and the caller has to keep the two in step.
        sp.setParam(QStringLiteral("@idAnalise"), idAnalise)
            .setParam(QStringLiteral("@idUsuarioAtende"), idUsuario)
            .setParam(QStringLiteral("@dtAtendida"),
                      idStatus == s::kAnaliseNaoAtendida ? QVariant() : QVariant(agora()))
            .setParam(QStringLiteral("@flRejeitada"), rejeitada)
            .setParam(QStringLiteral("@idStatus"), idStatus)
            .setParam(QStringLiteral("@dsSUPER"), obs)
            .setParam(QStringLiteral("@nmLoginConectado"), QStringLiteral("admin"));
        sp.ExecProc();
        return {sp.Retorno(), sp.output(QStringLiteral("Conflito")).toInt() == 1};
    }
    Resposta decide(int idAnalise, int idStatus, const QVariant& obs = QStringLiteral("Ok"))
    {
        return decide(db(), idAnalise, idStatus, idStatus == s::kAnaliseRejeitada, obs);
    }
    int audita(int idAnalise, const QVariant& obs)
    {
        StoredProc sp(db(), QString::fromLatin1(s::kSPUFunAuditaAnaliseOS));
        sp.setParam(QStringLiteral("@idAnalise"), idAnalise)
            .setParam(QStringLiteral("@idUsuarioAudita"), idUsuario)
            .setParam(QStringLiteral("@dtAuditado"), agora())
            .setParam(QStringLiteral("@dsAuditoria"), obs);
        sp.ExecProc();
        return sp.Retorno();
    }
    // A request already in the status given, as the decisions leave it.
    int emStatus(int idStatus)
    {
        // Any status but the waiting one gets yesterday as its decision date.
        const bool atendida = idStatus != s::kAnaliseNaoAtendida;
        const int id = analise({.idOS = os_,
                                .idStatus = idStatus,
                                .flRejeitada = idStatus == s::kAnaliseRejeitada ? 1 : 0,
                                .dtAtendida = atendida ? agora().addDays(-1) : QDateTime()});
        // The marker text makes an overwrite visible: a refused decision must leave it there and a
        // reopening must clear it.
        if (atendida)
            db().exec(QStringLiteral("UPDATE funAnaliseOS SET dsSUPER = 'DECIDIDA ANTES' WHERE idAnalise = :id"),
                      {{":id", id}});
        return id;
    }

    int os_ = 0;
};

// The statuses a decision may lead to. 1 is the reopening, and 6 is refused as a target although a
// request can already stand in it.
constexpr int kDecisoes[] = {2, 3, 4, 5, 7};

TEST_P(DecisaoAnaliseOS, ADecisionIsWrittenOnlyWhileTheRequestWaits)
{
    // Seven starting statuses by five targets give 35 pairs: the 5 from status 1 are written, the
    // other 30 are conflicts, including a status decided again to itself, such as 2 -> 2.
    for (int de = 1; de <= 7; ++de) {
        for (const int para : kDecisoes) {
            SCOPED_TRACE(testing::Message() << de << " -> " << para);
            const int id = emStatus(de);
            const Estado antes = estado(id);
            const Resposta r = decide(id, para);
            if (de == s::kAnaliseNaoAtendida) {
                EXPECT_EQ(r.retorno, 1);
                EXPECT_EQ(estado(id), (Estado{.idStatus = para,
                                              .flRejeitada = para == s::kAnaliseRejeitada ? 1 : 0,
                                              .atendida = true,
                                              .dsSUPER = QStringLiteral("Ok")}));
                // The expected Estado above names no deciding user, so the column is read on its
                // own.
                EXPECT_EQ(db().scalar(QStringLiteral("SELECT idUsuarioAtende FROM funAnaliseOS WHERE idAnalise = :id"),
                                      {{":id", id}})
                              .toInt(),
                          idUsuario);
            } else {
                EXPECT_EQ(r.retorno, -1);
                EXPECT_TRUE(r.conflito);
                EXPECT_EQ(estado(id), antes);
            }
        }
    }
}

TEST_P(DecisaoAnaliseOS, AnEmptyObservationIsStoredAsNull)
{
    const int id = emStatus(1);
    // Blanks alone count as empty, and isNull tells a stored null from an empty string.
    ASSERT_EQ(decide(id, 4, QStringLiteral("   ")).retorno, 1);
    EXPECT_TRUE(
        db().scalar(QStringLiteral("SELECT dsSUPER FROM funAnaliseOS WHERE idAnalise = :id"), {{":id", id}}).isNull());
}

TEST_P(DecisaoAnaliseOS, NoOptionUnknownStatusesAndLongTextsWriteNothing)
{
    const int id = emStatus(1);
    const Estado antes = estado(id);
    // The request is still waiting in each round, so the refusal can come only from the status
    // value, and conflito has to stay false.
    for (const int status : {0, 6, 8, -1}) {
        SCOPED_TRACE(status);
        const Resposta r = decide(id, status);
        EXPECT_EQ(r.retorno, -1);
        EXPECT_FALSE(r.conflito);
        EXPECT_EQ(estado(id), antes);
    }
    // One character over the limit is tried before the exact limit, because the accepted decision
    // takes the request out of the waiting status.
    EXPECT_EQ(decide(id, 2, QString(s::kTamanhoObservacaoAnalise + 1, QLatin1Char('x'))).retorno, -1);
    EXPECT_EQ(estado(id), antes);
    EXPECT_EQ(decide(id, 2, QString(s::kTamanhoObservacaoAnalise, QLatin1Char('x'))).retorno, 1);
    EXPECT_EQ(decide(id + 1000, 2).retorno, -1);
    EXPECT_EQ(decide(id + 1000, 1).retorno, -1);
}

TEST_P(DecisaoAnaliseOS, ReopeningWorksFromEveryStatusAndClearsTheDecision)
{
    // Starts at 1, so reopening a request that already waits also returns 1.
    for (int de = 1; de <= 7; ++de) {
        SCOPED_TRACE(de);
        const int id = emStatus(de);
        // The text sent with a reopening is dropped: the expected Estado has only its status set.
        EXPECT_EQ(decide(id, s::kAnaliseNaoAtendida, QStringLiteral("ignorada")).retorno, 1);
        EXPECT_EQ(estado(id), (Estado{.idStatus = 1}));
    }
}

TEST_P(DecisaoAnaliseOS, OnlyGrantedRequestsAreAuditedAndKeepTheirStatus)
{
    for (int de = 1; de <= 7; ++de) {
        SCOPED_TRACE(de);
        const int id = emStatus(de);
        const Estado antes = estado(id);
        const bool auditavel = de == 2 || de == 3;
        EXPECT_EQ(audita(id, QStringLiteral("Conferido")), auditavel ? 1 : -1);
        if (auditavel) {
            // Starting from the snapshot and changing only the three audit fields also proves that
            // the status and the decision text survive.
            Estado esperado = antes;
            esperado.auditada = true;
            esperado.idUsuarioAudita = idUsuario;
            esperado.dsAuditoria = QStringLiteral("Conferido");
            EXPECT_EQ(estado(id), esperado);
        } else {
            EXPECT_EQ(estado(id), antes);
        }
    }
}

TEST_P(DecisaoAnaliseOS, TwoWorkstationsDecidingOneRequestKeepOneDecision)
{
    const int id = emStatus(1);
    std::atomic<int> gravadas = 0, recusadas = 0;
    const QStringList falhas =
        exq::test::EmDuasEstacoes(testDatabase().settings(), [&](exq::db::Connection& conn, int estacao) {
            const int status = estacao == 1 ? 2 : 4;
            const Resposta r = decide(conn, id, status, false, QStringLiteral("Estação %1").arg(estacao));
            // A refusal without a conflict is counted in neither total, so the checks on the
            // totals below would fail.
            if (r.retorno == 1)
                ++gravadas;
            else if (r.conflito)
                ++recusadas;
        });
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(gravadas.load(), 1);
    EXPECT_EQ(recusadas.load(), 1);
    const Estado e = estado(id);
    EXPECT_TRUE(e.idStatus == 2 || e.idStatus == 4) << e.idStatus;
    // The text has to belong to the winner: status 2 goes with "Estação 1" and status 4 with
    // "Estação 2". A mixed pair would mean that both had written.
    EXPECT_EQ(e.dsSUPER, QStringLiteral("Estação %1").arg(e.idStatus == 2 ? 1 : 2));
}

TEST_P(DecisaoAnaliseOS, TheContractsServicesAsText)
{
    const int contrato = db().scalar(QStringLiteral("INSERT INTO cntContrato (cdContrato) VALUES ('C-1') "
                                                    "RETURNING idContrato"))
                             .toInt();
    // A contract without services gives null, not an empty text.
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT fnServicosContrato(:c)"), {{":c", contrato}}).isNull());
    // The blank after "PLANO OURO " must not reach the joined text, where it would stand before
    // the comma.
    for (const char* nome : {"PLANO OURO ", "SEGURO"}) {
        const int servico = db().scalar(QStringLiteral("INSERT INTO cntServico (dsServico) VALUES (:n) "
                                                       "RETURNING idServico"),
                                        {{":n", QString::fromLatin1(nome)}})
                                .toInt();
        db().exec(QStringLiteral("INSERT INTO cntServicoContrato (idContrato, idServico) VALUES (:c, :s)"),
                  {{":c", contrato}, {":s", servico}});
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT fnServicosContrato(:c)"), {{":c", contrato}}).toString(),
              QStringLiteral("PLANO OURO, SEGURO"));
}

} // namespace

EXQ_INSTANTIATE_DB_TEST(DecisaoAnaliseOS);
