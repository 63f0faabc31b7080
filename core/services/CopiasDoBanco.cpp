/*
 * Takes dated copies of the embedded SQLite database and puts one back, from the main window's
 * close or from the command line. A copy is built in a hidden folder, checked there and only then
 * renamed to its dated name, and that name later gives its age and its place in the order. A
 * restore works beside the database: it prepares and checks the new files, moves the current ones
 * aside, moves the new ones in, and undoes the moves when one fails. Failures travel as DbError,
 * which the two command functions turn into a message and an exit code.
 */
#include "core/services/CopiasDoBanco.h"

#include "core/Local.h"
#include "core/services/LoginServices.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/app/IntegerSetting.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SqliteUsage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace exq::copias {

const QString kPasta = QStringLiteral("Copias/Pasta");
const QString kAoFechar = QStringLiteral("Copias/AoFechar");
const QString kIntervalo = QStringLiteral("Copias/Intervalo");
const QString kManter = QStringLiteral("Copias/Manter");

namespace {

// Runs while the program's static objects are initialised. It must stay below the four keys, since
// objects of one source file are initialised from top to bottom and the lambda reads them. The
// defaults are a copy at closing, at least 24 hours apart, with 7 kept.
const bool seededCopias = [] {
    DeploymentSettings::seed(kPasta, QString());
    DeploymentSettings::seed(kAoFechar, true);
    DeploymentSettings::seed(kIntervalo, 24);
    DeploymentSettings::seed(kManter, 7);
    return true;
}();

// The prefix and the format must agree with the pattern in nomeDeCopiaInteira, or new copies would
// not be found again. The fields run from year to second with fixed widths, so comparing the texts
// also compares the instants.
const QString kPrefixo = QStringLiteral("Exequorio-");
const QString kFormatoDoInstante = QStringLiteral("yyyy-MM-dd-HHmmss");

// Group 1 is the instant and group 2 the number added when that second was taken:
// "Exequorio-2024-05-03-140709-2" gives "2024-05-03-140709" and "2".
const QRegularExpression& nomeDeCopiaInteira()
{
    static const QRegularExpression re(QStringLiteral("^Exequorio-(\\d{4}-\\d{2}-\\d{2}-\\d{6})(?:-(\\d+))?$"));
    return re;
}

// A copy being written: ".Exequorio-<instante>-parcial-<processo>".
const QRegularExpression& nomeDeCopiaParcial()
{
    static const QRegularExpression re(QStringLiteral("^\\.Exequorio-.*-parcial-(\\d+)$"));
    return re;
}

// Reads errno, so call it right after the system call that failed, before another call can change
// it.
QString textoDoErro()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Makes a folder's entries (new files, renames) durable.
void gravaPastaNoDisco(const QString& pasta)
{
    // Best effort: a folder that cannot be opened or synchronised is passed over without an error,
    // so callers cannot learn of it from here.
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Uses mkdir and not mkpath because mkdir fails when the folder is already there. The caller thus
// gets a new, empty folder created with owner-only access, and the files put in it are shielded
// from the start.
void criaPastaDoDono(const QString& pasta)
{
    if (::mkdir(QFile::encodeName(pasta).constData(), 0700) != 0)
        throw db::DbError(QStringLiteral("Não foi possível criar a pasta %1: %2").arg(pasta, textoDoErro()));
}

// Renames a folder to `base`, or to "base-2", "base-3" ... when one of that name is there;
// gives the name taken.
QString renomeiaParaNomeLivre(const QString& origem, const QString& base)
{
    for (int n = 1;; ++n) {
        const QString destino = n == 1 ? base : QStringLiteral("%1-%2").arg(base).arg(n);
        // The test comes first because rename can replace an empty folder of the target name
        // without an error.
        if (QFileInfo::exists(destino))
            continue;
        if (::rename(QFile::encodeName(origem).constData(), QFile::encodeName(destino).constData()) == 0)
            return destino;
        // A folder of that name may appear between the test and the rename. These two codes mean
        // just that, so the loop goes on to the next number; any other error would repeat for each
        // name and is thrown.
        if (errno != EEXIST && errno != ENOTEMPTY)
            throw db::DbError(
                QStringLiteral("Não foi possível dar o nome %1 à pasta %2: %3").arg(destino, origem, textoDoErro()));
    }
}

// Copies of processes that ended before finishing theirs.
void removeCopiasAbandonadas(const QString& pastaDasCopias)
{
    // Hidden is needed here, since the names of unfinished copies start with a dot.
    const QStringList nomes = QDir(pastaDasCopias).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& nome : nomes) {
        const QRegularExpressionMatch m = nomeDeCopiaParcial().match(nome);
        if (!m.hasMatch())
            continue;
        const pid_t processo = static_cast<pid_t>(m.captured(1).toLongLong());
        // Signal 0 sends nothing and only asks whether the process exists. Just ESRCH, no such
        // process, lets the folder go: a refusal such as EPERM means that the process is there
        // under another user and may still be writing.
        if (processo == ::getpid() || ::kill(processo, 0) == 0 || errno != ESRCH)
            continue;
        QDir(QDir(pastaDasCopias).filePath(nome)).removeRecursively();
    }
}

// Opens a copy as the program opens its database and runs SQLite's check over every file with
// the program's SQL functions (the folded-text indexes call them); refuses what is not this
// program's database or was written by a newer one.
void verificaCopia(const QString& arquivoPrincipal)
{
    // The counter gives each check in this process a connection name of its own.
    static std::atomic<int> verificacoes{0};
    QStringList problemas;
    {
        db::Connection conexao(QStringLiteral("exq_verifica_copia_%1").arg(++verificacoes));
        conexao.open(db::ConnectionSettings::sqlite(arquivoPrincipal));
        db::Query q(conexao, QStringLiteral("PRAGMA integrity_check"));
        while (q.next()) {
            const QString linha = q.text(QStringLiteral("integrity_check"));
            // A sound database answers with the single row "ok"; otherwise each row describes a
            // problem.
            if (linha != u"ok")
                problemas << linha;
        }
        // The question of whose database it is comes only after a clean integrity result, while
        // the connection is still open.
        if (problemas.isEmpty())
            db::refuseForeignOrNewerDatabase(conexao);
    }
    // Done after the block above has destroyed the query and then the connection, so that the copy
    // is no longer open and its lock file does not stay in the folder that becomes the finished
    // copy.
    QFile::remove(db::SqliteUsage::lockFile(arquivoPrincipal));
    if (!problemas.isEmpty())
        throw db::DbError(QStringLiteral("A cópia não passou na verificação de integridade: %1")
                              .arg(problemas.mid(0, 5).join(QStringLiteral("; "))));
}

// Copies a file into a new owner-only one and makes it durable.
void copiaArquivo(const QString& origem, const QString& destino)
{
    QFile entrada(origem);
    if (!entrada.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("Não foi possível ler %1: %2").arg(origem, entrada.errorString()));
    // O_EXCL makes the call fail when the target exists, so an existing file is never overwritten,
    // and mode 0600 applies from the moment of creation.
    const int saida = ::open(QFile::encodeName(destino).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (saida < 0)
        throw db::DbError(QStringLiteral("Não foi possível criar %1: %2").arg(destino, textoDoErro()));
    auto fecha = qScopeGuard([saida] { ::close(saida); });
    constexpr qint64 kBloco = 4 * 1024 * 1024;
    for (;;) {
        const QByteArray bloco = entrada.read(kBloco);
        if (bloco.isEmpty()) {
            // An empty block means either the end of the file or a read error; atEnd tells them
            // apart, so a failed read is not taken for a complete copy.
            if (!entrada.atEnd())
                throw db::DbError(QStringLiteral("Não foi possível ler %1: %2").arg(origem, entrada.errorString()));
            break;
        }
        // write may accept only part of a block, so the loop goes on from what was written. With
        // 4194304 bytes to write and 1000000 accepted, the next call starts at 1000000 and asks
        // for 3194304. A call interrupted by a signal is simply repeated.
        for (qsizetype gravado = 0; gravado < bloco.size();) {
            const ssize_t n = ::write(saida, bloco.constData() + gravado, bloco.size() - gravado);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw db::DbError(QStringLiteral("Não foi possível gravar %1: %2").arg(destino, textoDoErro()));
            gravado += n;
        }
    }
    // Some write errors surface only when the data reaches the disk, so a failure here counts as a
    // failed copy.
    if (::fsync(saida) != 0)
        throw db::DbError(QStringLiteral("Não foi possível gravar %1 no disco: %2").arg(destino, textoDoErro()));
}

// Works only within one file system, which is why RestauraBanco prepares its files in the
// database's own folder.
void renomeia(const QString& origem, const QString& destino)
{
    if (::rename(QFile::encodeName(origem).constData(), QFile::encodeName(destino).constData()) != 0)
        throw db::DbError(QStringLiteral("Não foi possível mover %1 para %2: %3").arg(origem, destino, textoDoErro()));
}

// The current database's files with their journals (a journal left by a crash belongs to its
// file: it goes aside with it, never onto the restored one).
QStringList arquivosAtuais(const QString& arquivoPrincipal)
{
    // Lists only files that exist, so an empty result means that there is nothing to set aside.
    QStringList arquivos;
    for (const QString& arquivo : db::Connection::sqliteFiles(arquivoPrincipal)) {
        for (const QString& nome : {arquivo, arquivo + QStringLiteral("-journal")})
            if (QFileInfo::exists(nome))
                arquivos << nome;
    }
    return arquivos;
}

} // namespace

QString PastaDasCopias(const DeploymentSettings& implantacao, const QString& pastaDeTrabalho)
{
    QString pasta = implantacao.text(kPasta).trimmed();
    if (pasta.isEmpty())
        pasta = QDir(pastaDeTrabalho).filePath(QStringLiteral("Copias"));
    return QDir::cleanPath(pasta);
}

bool PareceCopiaInteira(const QString& nomeDaPasta)
{
    // The pattern alone is not enough: "Exequorio-2024-13-40-999999" matches it, but its digits
    // form no date, so the instant is invalid and the folder is not taken for a copy.
    return InstanteDaCopia(nomeDaPasta).isValid();
}

QDateTime InstanteDaCopia(const QString& nomeDaPasta)
{
    const QRegularExpressionMatch m = nomeDeCopiaInteira().match(nomeDaPasta);
    if (!m.hasMatch())
        return {};
    return QDateTime::fromString(m.captured(1), kFormatoDoInstante);
}

QStringList CopiasInteiras(const QString& pastaDasCopias)
{
    QStringList copias;
    for (const QString& nome : QDir(pastaDasCopias).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (PareceCopiaInteira(nome))
            copias << nome;
    // Sorts by instant and then by number, a name without a number counting as 1. As plain text
    // "-10" would come before "-2"; as numbers the order is 1, 2, 10, the order in which
    // renomeiaParaNomeLivre gives them out.
    const auto chave = [](const QString& nome) {
        const QRegularExpressionMatch m = nomeDeCopiaInteira().match(nome);
        return std::make_pair(m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt());
    };
    std::sort(copias.begin(), copias.end(), [&](const QString& a, const QString& b) { return chave(a) < chave(b); });
    return copias;
}

QStringList RemoveCopiasAntigas(const QString& pastaDasCopias, int manter)
{
    QStringList copias = CopiasInteiras(pastaDasCopias);
    QStringList removidas;
    // With 9 copies and `manter` 7, the two oldest go. A name leaves the list even when its folder
    // cannot be removed, so the loop always ends; such a folder is left out of the result, and no
    // newer copy is removed in its place.
    while (copias.size() > std::max(1, manter)) {
        const QString nome = copias.takeFirst();
        if (QDir(QDir(pastaDasCopias).filePath(nome)).removeRecursively())
            removidas << nome;
    }
    return removidas;
}

QString CopiaBanco(db::Connection& origem, const QString& pastaDasCopias, const QDateTime& instante)
{
    if (!origem.isOpen() || origem.engine() != db::Engine::Sqlite)
        throw db::DbError(QStringLiteral("Só o banco de dados embutido é copiado pelo programa; um servidor "
                                         "PostgreSQL é copiado pelas ferramentas dele (pg_dump)."));
    const QString arquivoPrincipal = origem.database().databaseName();
    if (!QDir().mkpath(pastaDasCopias))
        throw db::DbError(QStringLiteral("Não foi possível criar a pasta das cópias %1.").arg(pastaDasCopias));
    removeCopiasAbandonadas(pastaDasCopias);
    const QString nome = kPrefixo + instante.toString(kFormatoDoInstante);
    const QDir raiz(pastaDasCopias);
    // At 14:07:09 on 3 May 2024, process 812 writes in ".Exequorio-2024-05-03-140709-parcial-812".
    // The process number at the end is what removeCopiasAbandonadas looks up later.
    const QString parcial = raiz.filePath(QStringLiteral(".%1-parcial-%2").arg(nome).arg(::getpid()));
    QDir(parcial).removeRecursively();
    criaPastaDoDono(parcial);
    // From here on, a failure in the snapshot, the check or the rename removes the unfinished
    // folder on the way out.
    auto descarta = qScopeGuard([&] { QDir(parcial).removeRecursively(); });
    // The copy keeps the database's own file name, because RestauraBanco looks for its files under
    // the name of the database being replaced.
    const QString principal = QDir(parcial).filePath(QFileInfo(arquivoPrincipal).fileName());
    origem.snapshotSqlite(principal);
    verificaCopia(principal);
    // The entries inside are made durable before the rename, and the parent folder after it, so
    // that after a power cut the dated name should not stand for a folder lacking its files.
    gravaPastaNoDisco(parcial);
    const QString inteira = renomeiaParaNomeLivre(parcial, raiz.filePath(nome));
    descarta.dismiss();
    gravaPastaNoDisco(pastaDasCopias);
    return inteira;
}

bool CopiaAoFecharDevida(db::Connection& origem, const DeploymentSettings& implantacao, const QString& pastaDeTrabalho,
                         const QDateTime& agora)
{
    const QVariant ligada = implantacao.value(kAoFechar);
    // A setting without a value counts as turned on; only an explicit false turns the copy off.
    if (ligada.isValid() && !ligada.toBool())
        return false;
    if (!origem.isOpen() || origem.engine() != db::Engine::Sqlite || origem.database().databaseName() == u":memory:")
        return false;
    // Zero hours means a copy at each close; the upper bound is 8784 hours, or 366 days.
    const int intervalo = integerSetting(implantacao, kIntervalo, 0, 24 * 366);
    const QStringList copias = CopiasInteiras(PastaDasCopias(implantacao, pastaDeTrabalho));
    if (copias.isEmpty() || intervalo == 0)
        return true;
    // With 24 hours the limit is 86400 seconds: a copy taken 86399 seconds ago holds the next one
    // off, and one second later it is due.
    const QDateTime ultima = InstanteDaCopia(copias.last());
    // A newest copy dated after now (the clock was set back) does not hold the next one off.
    return ultima > agora || ultima.secsTo(agora) >= qint64(intervalo) * 3600;
}

QString CopiaAoFechar(db::Connection& origem, const DeploymentSettings& implantacao, const QString& pastaDeTrabalho,
                      const QDateTime& agora)
{
    if (!CopiaAoFecharDevida(origem, implantacao, pastaDeTrabalho, agora))
        return {};
    const int manter = integerSetting(implantacao, kManter, 1, 100000);
    const QString pasta = PastaDasCopias(implantacao, pastaDeTrabalho);
    // The new copy is finished before old ones are removed. If it fails, the exception leaves here
    // and the older copies all stay.
    const QString copia = CopiaBanco(origem, pasta, agora);
    RemoveCopiasAntigas(pasta, manter);
    return QStringLiteral("Cópia do banco de dados gravada em %1.").arg(QDir::toNativeSeparators(copia));
}

QString RestauraBanco(const QString& pastaDaCopia, const QString& arquivoPrincipal, const QDateTime& instante)
{
    const QFileInfo pasta(pastaDaCopia);
    if (!pasta.isDir())
        throw db::DbError(QStringLiteral("A pasta %1 não existe.").arg(pastaDaCopia));
    if (nomeDeCopiaParcial().match(pasta.fileName()).hasMatch())
        throw db::DbError(QStringLiteral("A pasta %1 é uma cópia que não terminou; escolha outra.").arg(pastaDaCopia));
    const QString nomePrincipal = QFileInfo(arquivoPrincipal).fileName();
    // sqliteFiles is asked for the same file name in three folders: the copy, the preparation
    // folder and the database's own. The code below pairs the lists by position, so they must have
    // the same order, main file first.
    const QStringList daCopia = db::Connection::sqliteFiles(QDir(pastaDaCopia).filePath(nomePrincipal));
    for (const QString& arquivo : daCopia)
        if (!QFileInfo(arquivo).isFile())
            throw db::DbError(
                QStringLiteral("A pasta %1 não é uma cópia inteira do banco de dados: falta o arquivo %2.")
                    .arg(pastaDaCopia, QFileInfo(arquivo).fileName()));

    const QString pastaDoBanco = QFileInfo(arquivoPrincipal).absolutePath();
    // Held until the function returns, so that the claim to sole use covers the check, the swap
    // and any undoing. Being declared before the clean-up guard, it is released after the
    // preparation folder is gone.
    const std::unique_ptr<db::SqliteUsage> sozinho = db::SqliteUsage::alone(arquivoPrincipal);
    if (!sozinho)
        throw db::DbError(QStringLiteral("O banco de dados %1 está aberto em outra instância do programa. Feche o "
                                         "programa em todas as janelas e rode a restauração de novo; nada foi "
                                         "alterado.")
                              .arg(arquivoPrincipal));

    // The copy's files beside the database first, checked there: what goes in place is what
    // was checked, and the copy itself (a pen drive, a share) is only read.
    const QString preparo =
        QDir(pastaDoBanco)
            .filePath(QStringLiteral(".restauracao-%1-%2").arg(instante.toString(kFormatoDoInstante)).arg(::getpid()));
    QDir(preparo).removeRecursively();
    criaPastaDoDono(preparo);
    auto descarta = qScopeGuard([&] { QDir(preparo).removeRecursively(); });
    const QStringList preparados = db::Connection::sqliteFiles(QDir(preparo).filePath(nomePrincipal));
    for (qsizetype i = 0; i < daCopia.size(); ++i)
        copiaArquivo(daCopia[i], preparados[i]);
    verificaCopia(preparados.first());
    gravaPastaNoDisco(preparo);

    const QStringList atuais = arquivosAtuais(arquivoPrincipal);
    QString pastaAntiga;
    QList<QPair<QString, QString>> movidos; // (from, to), to undo a swap cut short
    try {
        if (!atuais.isEmpty()) {
            const QString parcial =
                QDir(pastaDoBanco).filePath(QStringLiteral(".antes-da-restauracao-%1").arg(::getpid()));
            QDir(parcial).removeRecursively();
            criaPastaDoDono(parcial);
            // The folder is created under a temporary name and then renamed, which lets
            // renomeiaParaNomeLivre pick a free dated name and leave earlier set-aside folders
            // untouched.
            pastaAntiga = renomeiaParaNomeLivre(parcial, QDir(pastaDoBanco)
                                                             .filePath(QStringLiteral("Antes-da-restauracao-") +
                                                                       instante.toString(kFormatoDoInstante)));
            for (const QString& arquivo : atuais) {
                const QString destino = QDir(pastaAntiga).filePath(QFileInfo(arquivo).fileName());
                renomeia(arquivo, destino);
                // Recorded only after the rename succeeded, so the undo below handles just the
                // files that really moved.
                movidos.append({arquivo, destino});
            }
            gravaPastaNoDisco(pastaAntiga);
        }
        const QStringList finais = db::Connection::sqliteFiles(arquivoPrincipal);
        for (qsizetype i = 0; i < preparados.size(); ++i) {
            renomeia(preparados[i], finais[i]);
            movidos.append({preparados[i], finais[i]});
        }
    } catch (const db::DbError& e) {
        // Goes backwards: the new files first return to the preparation folder, which frees the
        // names that the old files then take back.
        for (auto it = movidos.crbegin(); it != movidos.crend(); ++it)
            ::rename(QFile::encodeName(it->second).constData(), QFile::encodeName(it->first).constData());
        if (!pastaAntiga.isEmpty())
            QDir().rmdir(pastaAntiga);
        throw db::DbError(QStringLiteral("%1\nO banco de dados ficou como estava.").arg(e.text()));
    }
    gravaPastaNoDisco(pastaDoBanco);
    return pastaAntiga;
}

namespace {

// The session object the commands without window need (working folder, deployment settings).
class SessaoDoComando {
public:
    SessaoDoComando()
    {
        // An existing session object is used as it is; one is created, and later cleared, only
        // when there is none. Keep this object alive for as long as the command uses Local.
        if (!Local) {
            proprio_ = std::make_unique<TLocal>();
            Local = proprio_.get();
        }
    }
    ~SessaoDoComando()
    {
        // The global pointer is cleared before the member destroys the object, so it never points
        // at a destroyed one.
        if (proprio_)
            Local = nullptr;
    }

private:
    std::unique_ptr<TLocal> proprio_;
};

// The embedded database's main file the command line names (Database=), or why there is none.
QString arquivoDoBancoEmbutido(const QStringList& argumentos)
{
    const ParametrosDeLogin p = LeParametrosDeLogin(argumentos);
    // Stores the server and the database name in Local before asking it for the connection
    // settings. The commands also print Local->DataBase afterwards. An absent or empty Database=
    // falls back to the fixed name.
    Local->Servidor = p.temServidor ? p.Servidor : Local->ServidorPadrao();
    Local->DataBase = p.temDatabase && !p.Database.isEmpty() ? p.Database : QStringLiteral("dbZuzuzorodiz");
    const db::ConnectionSettings alvo = Local->ConfiguracaoDaConexao(true);
    if (alvo.engine != db::Engine::Sqlite)
        throw db::DbError(QStringLiteral("O banco de dados %1 está num servidor PostgreSQL, que é copiado e "
                                         "restaurado pelas ferramentas do próprio PostgreSQL (pg_dump e pg_restore): "
                                         "veja a seção sobre cópias no README.")
                              .arg(Local->DataBase));
    return alvo.sqliteFile;
}

// The argument after the option, when it is a folder (not another option or a Nome=valor).
QString pastaDaOpcao(const QStringList& argumentos, const char* opcao)
{
    const qsizetype i = argumentos.indexOf(QString::fromLatin1(opcao));
    if (i < 0 || i + 1 >= argumentos.size())
        return {};
    const QString pasta = argumentos[i + 1];
    static const QRegularExpression parametro(QStringLiteral("^(login|senha|servidor|database|filial)="),
                                              QRegularExpression::CaseInsensitiveOption);
    // In "--copiar-banco Database=x" the next argument is a parameter and not a folder, so the
    // result is empty: the copy command then uses the configured folder, and the restore command
    // stops with a usage message.
    if (pasta.startsWith(u'-') || parametro.match(pasta).hasMatch())
        return {};
    return pasta;
}

} // namespace

int CopiaBancoPelaLinhaDeComando(const QStringList& argumentos, QTextStream& saida, QTextStream& erros)
{
    try {
        SessaoDoComando sessao;
        const QString arquivo = arquivoDoBancoEmbutido(argumentos);
        // Checked before opening, since SQLite by default creates a missing file and the command
        // would then copy an empty database.
        if (!QFileInfo(arquivo).isFile())
            throw db::DbError(QStringLiteral("o banco de dados %1 não existe.").arg(arquivo));
        QString pasta = pastaDaOpcao(argumentos, kOpcaoCopiaBanco);
        // A folder given on the command line is relative to the current directory, not to the
        // working folder.
        pasta = pasta.isEmpty() ? PastaDasCopias(*Local->Implantacao, Local->PastaTemporaria)
                                : QDir::cleanPath(QDir::current().absoluteFilePath(pasta));
        db::Connection origem(QStringLiteral("exq_copia"));
        origem.open(db::ConnectionSettings::sqlite(arquivo));
        const QString copia = CopiaBanco(origem, pasta, QDateTime::currentDateTime());
        saida << "Cópia do banco de dados " << Local->DataBase << " gravada e verificada em "
              << QDir::toNativeSeparators(copia) << Qt::endl;
        return 0;
    } catch (const std::exception& e) {
        erros << "Não foi possível copiar o banco de dados: " << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}

int RestauraBancoPelaLinhaDeComando(const QStringList& argumentos, QTextStream& saida, QTextStream& erros)
{
    const QString copia = pastaDaOpcao(argumentos, kOpcaoRestauraBanco);
    if (copia.isEmpty()) {
        erros << "Informe a pasta da cópia: exequorio " << kOpcaoRestauraBanco << " <pasta da cópia> [Database=<banco>]"
              << Qt::endl;
        // Exit code 2 marks a missing argument, found before any session is created; 1 is a failed
        // restore and 0 success.
        return 2;
    }
    try {
        SessaoDoComando sessao;
        const QString arquivo = arquivoDoBancoEmbutido(argumentos);
        const QString antigos =
            RestauraBanco(QDir::current().absoluteFilePath(copia), arquivo, QDateTime::currentDateTime());
        saida << "Banco de dados " << Local->DataBase << " restaurado da cópia " << QDir::toNativeSeparators(copia)
              << "." << Qt::endl;
        if (!antigos.isEmpty())
            saida << "Os arquivos que estavam em uso foram guardados em " << QDir::toNativeSeparators(antigos) << "."
                  << Qt::endl;
        return 0;
    } catch (const std::exception& e) {
        erros << "Não foi possível restaurar o banco de dados: " << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}

} // namespace exq::copias
