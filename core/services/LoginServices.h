#pragma once

#include "platform/db/SqlValue.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <array>
#include <optional>

namespace exq::db {
class Connection;
}

namespace exq::senhas {

// Stored form of a login password: "pbkdf2-sha256$<iterations>$<salt>$<key>" (salt and key
// in base64), a salted, slow derivation (600,000 iterations). Older rows hold the MD5 digest in hexadecimal;
// those are accepted once and replaced at that login.
QString Gera(const QString& senha);

struct Verificacao {
    bool confere = false; // the password matches the stored form
    // It matched an MD5 digest or a derivation with fewer iterations than Gera() uses: the
    // login replaces it with Gera().
    bool precisaAtualizar = false;
};
// An empty or unknown stored form never matches: a user without a password cannot log in,
// and neither does a stored form asking for an absurd number of iterations.
Verificacao Verifica(const QString& senha, const QString& armazenada);

// Number of character kinds in a password, 0 to 3: letters (A-Z, a-z only), digits (0-9)
// and anything else (accented letters, punctuation and spaces count as "other").
int NivelDeComplexidade(const QString& senha);
// "FÁCIL", "MÉDIO", "DIFÍCIL" for 1, 2, 3; empty otherwise.
QString NomeDoNivel(int nivel);

// A random password of the given length holding the three kinds of characters.
QString Aleatoria(int tamanho = 16);

// The database's password rules, from cntParametro ('SENHA - Tamanho Minimo',
// 'SENHA - Nivel de Complexidade'); -1 where the parameter is missing.
struct Regras {
    int tamanhoMinimo = -1;
    int nivelMinimo = -1;
};
Regras LeRegras(db::Connection& connection);
// Why a new password breaks the rules (the sentence shown to the user), or empty when it
// keeps them; a missing rule asks nothing.
QString RecusaPelasRegras(const QString& senha, const Regras& regras);

} // namespace exq::senhas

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

// First set-up of a database without users: one branch, an administrators' group that holds
// every operation, and the first administrator in it. The password is `senhaInformada`
// when given (scripted set-ups), else generated and returned for showing once.
struct PrimeiroAcesso {
    bool criado = false; // false: the database already had users, nothing was done
    QString login;
    QString senhaGerada; // empty when the password was given
    int idFilial = 0;
};
PrimeiroAcesso PreparaPrimeiroAcesso(db::Connection& connection, const QString& senhaInformada);
// The environment variable a scripted set-up gives the administrator's password in.
inline constexpr const char* kVariavelSenhaAdministrador = "EXQ_ADMIN_SENHA";
// The set-up command: `exequorio --preparar-banco [Servidor=<host[:port]>] [Database=<name>]`
// creates or updates the schema of that database (the embedded one without Servidor=) and,
// when it has no users, its first administrator (password from EXQ_ADMIN_SENHA, else
// generated and printed once). Gives the program's exit code.
inline constexpr const char* kOpcaoPreparaBanco = "--preparar-banco";
// A PostgreSQL database that does not exist is created when the account may; otherwise the
// message says what to run.
int PreparaBancoPelaLinhaDeComando(const QStringList& argumentos, QTextStream& saida, QTextStream& erros);
// The recovery of a lost administrator password:
// `exequorio --nova-senha-admin [Servidor=<host[:port]>] [Database=<name>]` stores a new password
// for `admin` (from EXQ_ADMIN_SENHA, kept to the password rules, else generated and printed
// once), through the deployment's database account. Gives the program's exit code.
inline constexpr const char* kOpcaoNovaSenhaAdmin = "--nova-senha-admin";
int RedefineSenhaDoAdministrador(const QStringList& argumentos, QTextStream& saida, QTextStream& erros);
// The login and branch a new database starts with.
QString LoginAdministradorInicial();
QString FilialInicial();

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

// One group of the session object's shared services: login, password rules and password
// change. TGeral inherits every group, so screens call them as Local->Name(...).
class TGeralLogin {
public:
    virtual ~TGeralLogin() = default;

    // Checks the user and fills the session; True means Logado. `idFilial` is the branch
    // chosen at the login (0: the one stored for the user); it must be visible to the user.
    // Nothing is written before every check has passed, except the date of a refused attempt.
    bool Fazer_Login(const QString& Login, const QString& Senha, int idFilial = 0);
    // Records the login of the session's user (SPIsegConexao).
    void RegistraConexao();
    // The forced password change: True when the user changed it; the new password comes
    // back in SenhaRetorno for the caller to use and forget.
    virtual bool AlteraSenha(QString& SenhaRetorno);
    // The MD5 digest of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
    static QString GeraMD5(const QString& texto);
    // Fills the session's working hours of today for idFuncionarioLogado.
    void CalculaHorarioDeTrabalho(bool burlaLimite);

protected:
    // The password window for one user, as a forced change.
    virtual bool AlteraSenhaDe(int idPessoa, const QString& login, const QString& nome, QString& SenhaRetorno);
};
