#pragma once

// Rows a deployment brings from the group's other systems, loaded by the program itself.
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace exq::db {
class Connection;
}

namespace exq {

// One statement of a SQL file and the line of the file it begins on.
struct InstrucaoSql {
    QString texto;
    int linha = 0;
};

// Splits a file's text into statements at ";" outside quotes ('...' and "..."), PostgreSQL's
// $$ bodies and comments ("--" to the end of the line, "/* ... */"); the comments are left out,
// and each statement keeps the line of its first word.
QList<InstrucaoSql> InstrucoesDoArquivoSql(const QString& texto);

// Runs the file's statements on `conexao` in one transaction (see below); gives how many ran, or
// -1 with `erro` saying why nothing of the file was kept.
int ExecutaArquivoSql(db::Connection& conexao, const QString& caminho, QString& erro);

// `exequorio --executar-sql <arquivo> [Servidor=<host[:port]>] [Database=<name>]` runs the
// file's statements (UTF-8) on that database through the program's own connection (its SQL
// functions registered, its catalogs attached), with the schema owner's account as the set-up
// has, all in one transaction: the first statement that fails is named by its line with the
// database's message, and nothing of the file is kept. Gives the program's exit code.
inline constexpr const char* kOpcaoExecutaSql = "--executar-sql";
int ExecutaSqlPelaLinhaDeComando(const QStringList& argumentos, QTextStream& saida, QTextStream& erros);

} // namespace exq
