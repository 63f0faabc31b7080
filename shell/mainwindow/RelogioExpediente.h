#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class TGeral;

namespace exq::mainwindow {

// The working-hours clock of the main window. Each tick works on the session's copy of the
// server clock (TGeral::dtServidor, read from the server at login and advanced here by one
// interval per tick), never on the workstation's clock, so a test drives a whole working day
// by calling Executa() repeatedly.
class RelogioExpediente {
public:
    static constexpr int kIntervaloMs = 600000;

    // What a tick does outside itself; the main window fills these.
    struct Acoes {
        std::function<void()> encerraPrograma;          // the program's one exit path
        std::function<void()> solicitaTempoExtra;       // the extra-time request, modal
        std::function<void(const QString&)> mostraHora; // status panel 6 ("" clears it)
    };

    RelogioExpediente(TGeral& sessao, Acoes acoes);

    // One tick; True when the timer is to keep running.
    bool Executa();

    // End of the limited use granted to a user with pending acceptances.
    QDateTime DataHoraFinalBloqueio;
    bool AvisouTempo = false;     // a warning that ends the program was given
    bool AvisoFechamento = false; // the ten-minute warning was given

    // The end of today's approved extra time of the user (null: none).
    static QDateTime TempoExtraAprovado(int idUsuario, const QDate& hoje);

private:
    void perguntaTempoExtra();

    TGeral& sessao_;
    Acoes acoes_;
};

} // namespace exq::mainwindow
