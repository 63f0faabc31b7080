#pragma once

// Copies of the embedded database: taken whole at one instant (on command and when the main
// window closes), kept dated in a folder of copies, and put back in one step.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace exq {
class DeploymentSettings;
}
namespace exq::db {
class Connection;
}

namespace exq::copias {

// Deployment settings, section [Copias]: the folder of the copies (empty: "Copias" in the
// working folder); whether the main window's close takes a copy; the least hours between two
// such copies; how many copies the close keeps.
extern const QString kPasta;
extern const QString kAoFechar;
extern const QString kIntervalo;
extern const QString kManter;

// The folder of the copies that the settings name, ending without a separator.
QString PastaDasCopias(const DeploymentSettings& implantacao, const QString& pastaDeTrabalho);

// The folder name of a whole copy: "Exequorio-AAAA-MM-DD-hhmmss" (local time), with "-2", "-3"
// ... when one of that second is there already. A copy being written has a name that starts
// with a dot and never looks like one.
bool PareceCopiaInteira(const QString& nomeDaPasta);

// Copies the embedded database `origem` has open (every catalog of one instant, see
// Connection::snapshotSqlite) into a new dated folder below `pastaDasCopias`, the files readable
// by their owner only, and checks the copy (SQLite's integrity_check with the program's SQL
// functions, and that it is this program's database) before giving its folder. Until then the
// copy is written in a folder whose name does not look like a copy, so a copy cut short (a
// kill, a full disk) never looks whole; those left by a process that has ended are removed
// here. Throws DbError with the reason; the database itself is only read.
QString CopiaBanco(db::Connection& origem, const QString& pastaDasCopias, const QDateTime& instante);

// The whole copies below `pastaDasCopias`, oldest first.
QStringList CopiasInteiras(const QString& pastaDasCopias);
// Removes the oldest whole copies until `manter` (at least 1) are left; gives the ones removed.
QStringList RemoveCopiasAntigas(const QString& pastaDasCopias, int manter);
// The instant a whole copy was taken, from its name; invalid for any other name.
QDateTime InstanteDaCopia(const QString& nomeDaPasta);

// Whether the close of the main window is due to take a copy now (CopiaAoFechar).
bool CopiaAoFecharDevida(db::Connection& origem, const DeploymentSettings& implantacao, const QString& pastaDeTrabalho,
                         const QDateTime& agora);
// The copy taken when the main window closes, as the settings say: nothing when they turn it
// off or the newest copy is younger than the interval; else a copy, then the oldest beyond the
// number kept are removed. Gives what happened, for the user (empty: nothing was due).
// Throws DbError when a due copy fails; the database is never harmed.
QString CopiaAoFechar(db::Connection& origem, const DeploymentSettings& implantacao, const QString& pastaDeTrabalho,
                      const QDateTime& agora);

// Puts the copy in `pastaDaCopia` in place of the embedded database whose main file is
// `arquivoPrincipal`: the copy's files are first copied beside the database and checked whole
// (and refused when a newer program wrote them), then, with no instance of the program holding
// the database open, the current files are moved aside into a dated folder beside them
// ("Antes-da-restauracao-AAAA-MM-DD-hhmmss", itself a copy that can be restored) and the
// copy's put in their place. Gives the folder the current files went to (empty when there
// were none). Throws DbError with the reason, having changed nothing.
QString RestauraBanco(const QString& pastaDaCopia, const QString& arquivoPrincipal, const QDateTime& instante);

// The commands: `exequorio --copiar-banco [pasta] [Database=<banco>]` and
// `exequorio --restaurar-banco <pasta da cópia> [Database=<banco>]`, on the embedded database of
// the working folder. Give the program's exit code.
inline constexpr const char* kOpcaoCopiaBanco = "--copiar-banco";
inline constexpr const char* kOpcaoRestauraBanco = "--restaurar-banco";
int CopiaBancoPelaLinhaDeComando(const QStringList& argumentos, QTextStream& saida, QTextStream& erros);
int RestauraBancoPelaLinhaDeComando(const QStringList& argumentos, QTextStream& saida, QTextStream& erros);

} // namespace exq::copias
