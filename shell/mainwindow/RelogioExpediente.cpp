/*
 * Decides on each tick whether the logged-in employee may go on using the program. Executa first
 * applies the limit set for users with pending items, then compares the session's clock with the
 * start and end of the working day, and last tells the caller whether to keep its timer running.
 * Warnings are shown through the session, while ending the program, requesting extra time and
 * showing the hour go through optional callbacks. The two warning flags live as long as the
 * object, so a repeated tick does not repeat a message.
 */
#include "shell/mainwindow/RelogioExpediente.h"

#include "core/Geral.h"
#include "core/uDM.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlValue.h"

#include <QTime>

namespace exq::mainwindow {

namespace {

// Times are shown as the long time format of Brazilian Portuguese.
QString hora(const QDateTime& instante)
{
    return instante.time().toString(QStringLiteral("HH:mm:ss"));
}

// A span shorter than a day as a time of day ("01:30:00").
QString duracao(qint64 segundos)
{
    // The remainder keeps the value inside one day, and so inside an int: 5400 seconds give
    // 01:30:00, and 90000 seconds give 01:00:00 because the full day is dropped.
    return QTime(0, 0).addSecs(static_cast<int>(segundos % 86400)).toString(QStringLiteral("HH:mm:ss"));
}

const QString kDuasLinhas = QStringLiteral("\n\n");

} // namespace

RelogioExpediente::RelogioExpediente(TGeral& sessao, Acoes acoes) : sessao_(sessao), acoes_(std::move(acoes)) {}

QDateTime RelogioExpediente::TempoExtraAprovado(int idUsuario, const QDate& hoje)
{
    auto& db = DM->ADOConnection1;
    // MAX over no rows still returns one row holding null, which becomes the invalid QDateTime
    // that Executa tests for. With several approved requests for the day the latest end wins.
    const QVariant fim = db.scalar(QStringLiteral("SELECT MAX(tempoSolicitado) FROM tbgSolicitacaoHoraExtra "
                                                  "WHERE ") +
                                       db.dialect().dateOf(QStringLiteral("tempoSolicitado")) +
                                       QStringLiteral(" = :hoje AND idStatus = 3 AND idUsuarioSolicita = :idUsuario"),
                                   {{QStringLiteral(":hoje"), hoje}, {QStringLiteral(":idUsuario"), idUsuario}});
    if (exq::db::isNull(fim))
        return {};
    return exq::db::asDateTime(fim);
}

void RelogioExpediente::perguntaTempoExtra()
{
    if (sessao_.MSG_SIM_NAO(QStringLiteral("Deseja Solicitar Tempo Extra?")) == mrYes && acoes_.solicitaTempoExtra)
        acoes_.solicitaTempoExtra();
}

bool RelogioExpediente::Executa()
{
    // Every ending branch returns through this helper, so the timer is told to stop even when no
    // exit callback was installed.
    auto encerra = [this] {
        if (acoes_.encerraPrograma)
            acoes_.encerraPrograma();
        return false;
    };

    // This limit is checked before the login and schedule tests, so it also reaches users without
    // working hours. It reads the server's time directly, unlike the working-day checks below.
    if (sessao_.flLimitaExequorioGestorPendencias && sessao_.DataServidor() >= DataHoraFinalBloqueio) {
        sessao_.MSG_OK(QStringLiteral("O Limite Definido Para Uso devido ter Bloqueio de Pendências Foi Atingido.\n"
                                      "O Sistema Será Fechado a seguir.\n"
                                      "Regularize as Pendências para Utilizar o Sistema Normalmente!"),
                       true);
        return encerra();
    }

    if (sessao_.Logado && sessao_.FuncionarioTemHorario) {
        const QDateTime agora = sessao_.dtServidor;
        const QDateTime inicio = sessao_.DataHoraInicioExpediente;

        if (!sessao_.DiaComRegraDefinida) {
            sessao_.MSG_OK(QStringLiteral("Você não possui expediente cadastrado para o dia de hoje.") + kDuasLinhas +
                               QStringLiteral("O Sistema será fechado!"),
                           false);
            return encerra();
        }
        if (inicio > agora) {
            // The flag silences only the message: a later tick before the start still ends the
            // program.
            if (!AvisouTempo) {
                AvisouTempo = true;
                sessao_.MSG_OK(QStringLiteral("Faltam ") + duracao(agora.secsTo(inicio)) +
                                   QStringLiteral(" para começar seu expediente.") + kDuasLinhas +
                                   QStringLiteral("O início está cadastrado para ") + hora(inicio) + kDuasLinhas +
                                   QStringLiteral("O Sistema será fechado!"),
                               false);
            }
            return encerra();
        }
        if (agora > sessao_.DataHoraFimExpediente) {
            // The database is asked only once the known end has passed. An approved end is stored
            // in the session, so later ticks compare with it and query again only after it has
            // passed too.
            const QDateTime extra = TempoExtraAprovado(sessao_.idUsuario, agora.date());
            if (extra.isValid())
                sessao_.DataHoraFimExpediente = extra;
        }
        const QDateTime fim = sessao_.DataHoraFimExpediente;
        if (agora > fim) {
            if (!AvisouTempo) {
                AvisouTempo = true;
                sessao_.MSG_OK(QStringLiteral("O horário do seu expediente encerrou às ") + hora(fim) + kDuasLinhas +
                                   QStringLiteral("O Sistema será fechado!"),
                               false);
                perguntaTempoExtra();
            }
            return encerra();
        }
        // With an end at 18:00, a tick at 17:50 gives exactly 18:00 and stays silent, the tick at
        // 18:00 warns, and the one at 18:10 closes the program unless extra time was approved.
        if (agora.addSecs(600) > fim && !AvisoFechamento) {
            AvisoFechamento = true;
            sessao_.MSG_OK(QStringLiteral("Faltam menos de 10 minutos para encerrar o seu expediente.") + kDuasLinhas +
                               hora(fim) + QStringLiteral(" O sistema será FECHADO automaticamente!") + kDuasLinhas +
                               QStringLiteral("Finalize e salve suas atividades."),
                           false);
            perguntaTempoExtra();
        }
        if (acoes_.mostraHora)
            acoes_.mostraHora(agora.toString(QStringLiteral("HH:mm")));
        // Advanced last, so that all the comparisons of one tick use the same instant.
        sessao_.dtServidor = agora.addSecs(kIntervaloMs / 1000);
    }

    if (sessao_.FuncionarioTemHorario)
        return true;
    if (acoes_.mostraHora)
        acoes_.mostraHora(QString());
    return false;
}

} // namespace exq::mainwindow
