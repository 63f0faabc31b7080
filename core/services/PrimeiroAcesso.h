#pragma once

// The first set-up of a database and the administrator's command-line operations.
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace exq::db {
class Connection;
}

namespace exq {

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
// The same, with the password's stored form made by `armazena` (senhas::Gera above): a caller
// that already holds what senhas::Gera made of the given password hands it over instead of
// deriving it again. Whatever `armazena` gives is stored as it stands.
using ArmazenaSenha = std::function<QString(const QString& senha)>;
PrimeiroAcesso PreparaPrimeiroAcesso(db::Connection& connection, const QString& senhaInformada,
                                     const ArmazenaSenha& armazena);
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
// once), through the schema owner's account, on an existing database whose schema is up to
// date; on PostgreSQL any other account is refused and nothing changes. Gives the program's
// exit code.
inline constexpr const char* kOpcaoNovaSenhaAdmin = "--nova-senha-admin";
int RedefineSenhaDoAdministrador(const QStringList& argumentos, QTextStream& saida, QTextStream& erros);
// Runs an administrator's command of a subsystem on the database the command line names
// (Servidor=, Database=), connected with the schema owner's account as the set-up is; the
// session's Local is there meanwhile. Gives the command's exit code, or 1 when the database
// cannot be opened.
int ComandoPelaContaDoDono(const QStringList& argumentos, QTextStream& saida, QTextStream& erros,
                           const std::function<int()>& comando);
// The integrity check: `exequorio --verificar-banco [Servidor=<host[:port]>] [Database=<name>]`
// opens the database as it is (no schema update) with the owner's account and runs the
// engine's check with the program's SQL functions registered: SQLite's integrity_check over
// every catalog file, PostgreSQL's amcheck over the B-tree indexes. Says what it found; exit
// code 0 when nothing, 1 with problems or no connection, 2 when the engine cannot check.
inline constexpr const char* kOpcaoVerificaBanco = "--verificar-banco";
int VerificaBancoPelaLinhaDeComando(const QStringList& argumentos, QTextStream& saida, QTextStream& erros);
// The login and branch a new database starts with.
QString LoginAdministradorInicial();
QString FilialInicial();

} // namespace exq
