/*
 * Drives the working-hours clock tick by tick without waiting for real time. A test sets the
 * schedule and the hour in the session object Local, then calls Executa(), which moves that hour
 * on by ten minutes and returns false once the clock is to stop. The clock acts through three
 * callbacks, so ending the program, asking for extra time and showing the hour become counters and
 * a string to check.
 */
#include "tests/shell/mainwindow/MainWindowFixture.h"

#include "core/uClasses.h"
#include "shell/mainwindow/RelogioExpediente.h"

using exq::mainwindow::RelogioExpediente;

namespace exq::test {
namespace {

class ClockTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        idUsuario = entra();
        RelogioExpediente::Acoes acoes;
        acoes.encerraPrograma = [this] { ++encerramentos; };
        acoes.solicitaTempoExtra = [this] { ++pedidosDeTempoExtra; };
        acoes.mostraHora = [this](const QString& h) { painel = h; };
        // Built on the live session object: the tests change Local after this point, and the clock
        // writes a new end of day back to it.
        relogio = std::make_unique<RelogioExpediente>(*Local, acoes);
    }
    // A working day from 08:00 to 18:00 with the session's clock at `agora`.
    void expediente(const QTime& agora)
    {
        Local->FuncionarioTemHorario = true;
        Local->DiaComRegraDefinida = true;
        Local->DataHoraInicioExpediente = QDateTime(hoje, QTime(8, 0));
        Local->DataHoraFimExpediente = QDateTime(hoje, QTime(18, 0));
        Local->dtServidor = QDateTime(hoje, agora);
    }
    // Ticks until the clock stops (at most a day of ticks); the number of ticks run.
    int ateParar()
    {
        // At ten minutes a tick, 144 ticks make 24 hours. The result includes the tick that
        // stopped; -1 keeps a clock that never stops from hanging the test.
        for (int i = 1; i <= 144; ++i) {
            if (!relogio->Executa())
                return i;
        }
        return -1;
    }
    int mensagensCom(const QString& inicio) const
    {
        int n = 0;
        for (const QString& m : dialogs().messages())
            n += m.startsWith(inicio) ? 1 : 0;
        return n;
    }

    const QDate hoje{2026, 3, 10};
    int idUsuario = 0;
    int pedidosDeTempoExtra = 0;
    // Starts as "?" so that a panel cleared to empty can be told from one never written.
    QString painel = QStringLiteral("?");
    std::unique_ptr<RelogioExpediente> relogio;
};

TEST_P(ClockTest, BeforeTheStartOfTheDayEndsTheProgramAtOnce)
{
    expediente(QTime(6, 30));
    EXPECT_FALSE(relogio->Executa());
    EXPECT_EQ(encerramentos, 1);
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Faltam 01:30:00 para começar seu expediente.\n\n"
                                                      "O início está cadastrado para 08:00:00\n\n"
                                                      "O Sistema será fechado!"));
}

TEST_P(ClockTest, ADayWithoutRuleEndsTheProgram)
{
    expediente(QTime(9, 0));
    Local->DiaComRegraDefinida = false;
    EXPECT_FALSE(relogio->Executa());
    EXPECT_EQ(encerramentos, 1);
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Você não possui expediente cadastrado para o dia de hoje.\n\nO Sistema será fechado!"));
}

TEST_P(ClockTest, AWholeDayWarnsOnceTenMinutesBeforeTheEndAndEndsAfterIt)
{
    expediente(QTime(8, 0));
    // Answers are taken in the order queued, so No goes to the warning and Yes to the end. That
    // Yes accounts for the one request for extra time.
    dialogs().answers.enqueue(mrNo);  // the ten-minute warning's offer
    dialogs().answers.enqueue(mrYes); // the end's offer
    // 08:00 .. 18:00 keep running (61 ticks); 18:10 ends.
    EXPECT_EQ(ateParar(), 62);
    EXPECT_EQ(encerramentos, 1);
    EXPECT_EQ(mensagensCom(QStringLiteral("Faltam menos de 10 minutos")), 1);
    EXPECT_EQ(mensagensCom(QStringLiteral("O horário do seu expediente encerrou às 18:00:00")), 1);
    EXPECT_EQ(pedidosDeTempoExtra, 1);
    // The tick that ends the day, at 18:10, does not reach the panel, which keeps the last hour
    // worked.
    EXPECT_EQ(painel, QStringLiteral("18:00"));
}

TEST_P(ClockTest, ApprovedExtraTimeOfTodayMovesTheEnd)
{
    auto pedido = [&](const QDateTime& fim, int status, int usuario) {
        db().exec(QStringLiteral("INSERT INTO tbgSolicitacaoHoraExtra (tempoSolicitado, idUsuarioSolicita, idStatus) "
                                 "VALUES (:t, :u, :s)"),
                  {{":t", fim}, {":u", usuario}, {":s", status}});
    };
    // tempoSolicitado is the new end of day, not a duration. The three requests after this one
    // carry later hours, so accepting one by mistake could move the end past 19:30 and change the
    // tick count.
    pedido(QDateTime(hoje, QTime(19, 30)), 3, idUsuario);
    pedido(QDateTime(hoje, QTime(21, 0)), 1, idUsuario);             // not approved
    pedido(QDateTime(hoje.addDays(-1), QTime(23, 0)), 3, idUsuario); // another day
    pedido(QDateTime(hoje, QTime(22, 0)), 3, idUsuario + 1);         // another user
    expediente(QTime(18, 0));
    // 18:00 .. 19:30 keep running (10 ticks); 19:40 ends.
    EXPECT_EQ(ateParar(), 11);
    EXPECT_EQ(Local->DataHoraFimExpediente, QDateTime(hoje, QTime(19, 30)));
    EXPECT_EQ(mensagensCom(QStringLiteral("O horário do seu expediente encerrou às 19:30:00")), 1);
    EXPECT_EQ(encerramentos, 1);
}

TEST_P(ClockTest, WithoutScheduleTheClockStopsAndClearsItsPanel)
{
    // 03:00 is before the start of the day and would end the program if the schedule were applied.
    expediente(QTime(3, 0));
    Local->FuncionarioTemHorario = false;
    EXPECT_FALSE(relogio->Executa());
    EXPECT_EQ(painel, QString());
    EXPECT_EQ(encerramentos, 0);
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST_P(ClockTest, LimitedUseEndsWhenTheServerClockReachesIt)
{
    Local->FuncionarioTemHorario = false;
    Local->flLimitaExequorioGestorPendencias = true;
    const QDateTime inicio(hoje, QTime(10, 0));
    db().pinClock(inicio);
    // The limit is compared with the database clock, not with dtServidor, and applies without a
    // schedule. At 29 minutes nothing ends; at exactly 30 the limit counts as reached.
    relogio->DataHoraFinalBloqueio = inicio.addSecs(30 * 60);
    db().pinClock(inicio.addSecs(29 * 60));
    relogio->Executa();
    EXPECT_EQ(encerramentos, 0);
    db().pinClock(inicio.addSecs(30 * 60));
    EXPECT_FALSE(relogio->Executa());
    EXPECT_EQ(encerramentos, 1);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(
        QStringLiteral("O Limite Definido Para Uso devido ter Bloqueio de Pendências Foi Atingido.")));
}

EXQ_INSTANTIATE_DB_TEST(ClockTest);

} // namespace
} // namespace exq::test
