#pragma once

#include "platform/db/Connection.h"
#include "platform/db/SqlValue.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace exq {

// One week of working hours (tbgHorarioDeTrabalho), Sunday first: the day's flag and its
// start and end as typed ("hh:mm").
struct HorarioSemanal {
    std::array<bool, 7> dia{};
    std::array<QString, 7> inicio;
    std::array<QString, 7> fim;
};

struct ExpedienteDoDia {
    bool FuncionarioTemHorario = false;
    bool DiaComRegraDefinida = false;
    QDateTime inicio; // today 00:00:00 unless the day has a rule
    QDateTime fim;    // today 23:59:59 unless the day has a rule
};

// Today's working hours from a schedule (none: the employee has no schedule). A start
// without any digit counts as 00:00, an end without any digit as 23:59; another text that
// is not a time raises an error naming it.
ExpedienteDoDia CalculaExpediente(const std::optional<HorarioSemanal>& horario, bool burlaLimite,
                                  const QDateTime& agora);

// The values the program's command line may carry (Login=, Senha=, Servidor=, Database=,
// Filial=); names are matched without regard to case, the first of each counts.
struct ParametrosDeLogin {
    QString Login;
    QString Senha;
    QString Servidor;
    QString Database;
    int Filial = 0;
    bool temServidor = false; // Servidor= was given (an empty server is the embedded database)
    bool temDatabase = false;
};
ParametrosDeLogin LeParametrosDeLogin(const QStringList& argumentos);

// The branches a login may enter (visible to the user, not deactivated), by name, with the
// branch stored for the user.
struct FilialVisivel {
    int idFilial = 0;
    QString nmFilial;
};
struct FiliaisDoLogin {
    QList<FilialVisivel> filiais;
    int idFilialAtual = 0;
};
FiliaisDoLogin FiliaisVisiveis(db::Connection& connection, const QString& login);
// The same list as SQL text (columns idFilial, nmFilial, idFilialAtual) with its parameters,
// for filling a combo box.
QString SqlFiliaisDoLogin();
db::SqlParams ParametrosDoLogin(const QString& login);
// The user a login names (0: none). Logins compare without regard to case and accents; an
// exact match comes first.
int UsuarioDoLogin(db::Connection& connection, const QString& login);

} // namespace exq

class TGeral;

// The login of the session's user and what goes with it. Screens call them as Local->Name(...),
// through the session's forwarders.
namespace exq::login {

// Checks the user and fills the session; True means Logado. `idFilial` is the branch
// chosen at the login (0: the one stored for the user); it must be visible to the user.
// Nothing is written before every check has passed, except the date of a refused attempt.
bool Fazer_Login(TGeral& sessao, const QString& Login, const QString& Senha, int idFilial = 0);
// What a login of these values reads before it checks the password: the branches the dialog
// lists for the login (FiliaisVisiveis) and the user's own reading (Fazer_Login), for a caller
// that sends them to the server together (ReadsAhead).
QList<db::Connection::Statement> LeiturasDoLogin(const QString& Login, int idFilial);
// Records the login of the session's user (SPIsegConexao).
void RegistraConexao(const TGeral& sessao);
// The forced password change of the session's user: True when the user changed it; the new
// password comes back in SenhaRetorno for the caller to use and forget.
bool AlteraSenha(const TGeral& sessao, QString& SenhaRetorno);
// The MD5 digest of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
QString GeraMD5(const QString& texto);
// Fills the session's working hours of today for idFuncionarioLogado.
void CalculaHorarioDeTrabalho(TGeral& sessao, bool burlaLimite);

// The forced password change for one user: True when the user changed it, the new password in
// SenhaRetorno. The shell installs its password window here at start-up; without one the
// change cannot be made and the login stops there.
using DialogoAlteraSenha =
    std::function<bool(int idPessoa, const QString& login, const QString& nome, QString& SenhaRetorno)>;
// Installs `dialogo` and gives back the one it replaces.
DialogoAlteraSenha DefineDialogoAlteraSenha(DialogoAlteraSenha dialogo);

} // namespace exq::login
