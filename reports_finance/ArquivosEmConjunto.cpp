/*
 * Replaces a group of files in one folder as a unit, using hidden temporary files, fsync and
 * rename. The constructor opens one temporary file per name, escreve fills them, grava flushes and
 * closes them, and conclui keeps a second name for the earlier files before renaming the new ones
 * into place. If a rename fails, desfaz puts back those already changed. The destructor cleans up
 * whenever conclui did not reach its end, so dropping the object is how a caller cancels.
 */
#include "reports_finance/ArquivosEmConjunto.h"

#include <QDir>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace exq::reports_finance {

namespace {

// Takes the number as an argument because errno may change in any call made between the failure
// and the message.
QString erroDoSistema(int numero)
{
    return QString::fromLocal8Bit(std::strerror(numero));
}

// A hidden name of the folder that no file holds yet, for `nome` in the role `papel`.
QString nomeLivre(const QDir& pasta, const QString& nome, const QString& papel)
{
    // For SRC.txt in the role "parte" a candidate looks like .SRC.txt.0a1b2c3d.parte: 32 random
    // bits as eight hex digits, padded with zeros.
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        const QString candidato = pasta.filePath(QStringLiteral(".%1.%2.%3")
                                                     .arg(nome)
                                                     .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'))
                                                     .arg(papel));
        // lstat looks at the name itself, so even a link pointing nowhere counts as taken. Only
        // ENOENT proves a name free; other errors lead to another try.
        struct stat existente {};
        if (::lstat(QFile::encodeName(candidato).constData(), &existente) != 0 && errno == ENOENT)
            return candidato;
    }
    // Reached after 100 failed tries, and may be taken. The callers cope: NewOnly, link and
    // QFile::copy all refuse an existing name.
    return pasta.filePath(QStringLiteral(".%1.%2").arg(nome, papel));
}

// Syncs the folder itself, since a rename changes the folder's entries and not the file's data.
// Best effort: by now the files have their names, so an error here is not reported.
void sincronizaPasta(const QString& pasta)
{
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

ArquivosEmConjunto::ArquivosEmConjunto(const QString& pasta, const QStringList& nomes) : pasta_(pasta)
{
    const QDir dir(pasta);
    for (const QString& nome : nomes) {
        Arquivo arquivo;
        arquivo.nome = nome;
        arquivo.destino = dir.filePath(nome);
        arquivo.parte = std::make_unique<QFile>(nomeLivre(dir, nome, QStringLiteral("parte")));
        // NewOnly makes the open fail if the name appeared after nomeLivre looked, instead of
        // truncating someone else's file.
        if (!dir.exists() || !arquivo.parte->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const QString motivo = dir.exists() ? arquivo.parte->errorString() : QStringLiteral("a pasta não existe");
            // A constructor that throws runs no destructor: the files made so far go here.
            for (Arquivo& feito : arquivos_)
                feito.parte->remove();
            falha(arquivo, motivo);
        }
        arquivos_.push_back(std::move(arquivo));
    }
}

// After a failed conclui, files already renamed have a null parte and are skipped; the others
// still have a temporary file to delete.
ArquivosEmConjunto::~ArquivosEmConjunto()
{
    if (concluido_)
        return;
    for (Arquivo& arquivo : arquivos_) {
        if (arquivo.parte) {
            arquivo.parte->close();
            arquivo.parte->remove();
        }
    }
    apagaCopias();
}

// The message promises an unchanged folder, so a caller that has renamed anything must run desfaz
// first.
void ArquivosEmConjunto::falha(const Arquivo& arquivo, const QString& motivo) const
{
    throw ErroDeGravacao(QStringLiteral("Não foi possível gravar o arquivo %1 na pasta %2: %3. Nenhum arquivo "
                                        "da pasta foi alterado.")
                             .arg(arquivo.nome, QDir::toNativeSeparators(pasta_), motivo));
}

// The write may stop in QFile's buffer, so a full disk can show up only in grava. Must come before
// grava, which closes the files.
void ArquivosEmConjunto::escreve(int indice, const QByteArray& bytes)
{
    Arquivo& arquivo = arquivos_.at(static_cast<size_t>(indice));
    if (arquivo.parte->write(bytes) != bytes.size())
        falha(arquivo, arquivo.parte->errorString());
}

void ArquivosEmConjunto::guardaAnterior(Arquivo& arquivo)
{
    const QByteArray destino = QFile::encodeName(arquivo.destino);
    struct stat anterior {};
    // Nothing to keep when the name is free; what is not a plain file cannot be replaced, and
    // the change of names says so below.
    if (::lstat(destino.constData(), &anterior) != 0 || !S_ISREG(anterior.st_mode))
        return;
    const QString copia = nomeLivre(QDir(pasta_), arquivo.nome, QStringLiteral("anterior"));
    // A second name of the same file costs nothing; a file system without second names gets a copy.
    if (::link(destino.constData(), QFile::encodeName(copia).constData()) != 0 && !QFile::copy(arquivo.destino, copia))
        falha(arquivo, QStringLiteral("não foi possível guardar o arquivo anterior"));
    arquivo.copiaDoAnterior = copia;
}

void ArquivosEmConjunto::grava()
{
    if (gravado_)
        return;
    for (Arquivo& arquivo : arquivos_) {
        // flush moves QFile's buffer to the system, and fsync then moves it to the disk; the other
        // way round, the last bytes could miss the sync.
        if (!arquivo.parte->flush() || ::fsync(arquivo.parte->handle()) != 0)
            falha(arquivo, arquivo.parte->errorString());
        arquivo.parte->close();
        if (arquivo.parte->error() != QFileDevice::NoError)
            falha(arquivo, arquivo.parte->errorString());
    }
    gravado_ = true;
}

void ArquivosEmConjunto::conclui()
{
    grava();
    // Every earlier file gets its second name before the first rename, so a failure here happens
    // while all the names are still untouched.
    for (Arquivo& arquivo : arquivos_)
        guardaAnterior(arquivo);
    for (size_t i = 0; i < arquivos_.size(); ++i) {
        Arquivo& arquivo = arquivos_[i];
        // rename swaps the name in one step, since both paths are in the same folder. The earlier
        // content lives on under its second name.
        if (::rename(QFile::encodeName(arquivo.parte->fileName()).constData(),
                     QFile::encodeName(arquivo.destino).constData()) != 0) {
            // Saved first, because the calls in desfaz can overwrite errno.
            const int numero = errno;
            desfaz(i);
            falha(arquivo, erroDoSistema(numero));
        }
        arquivo.parte.reset(); // renamed: nothing of it to remove
    }
    concluido_ = true;
    apagaCopias();
    sincronizaPasta(pasta_);
}

// Undoes the first `trocados` renames. If the third of three files fails, i is 2, so files 0 and 1
// are undone and file 2, never renamed, is left alone.
void ArquivosEmConjunto::desfaz(size_t trocados)
{
    for (size_t i = 0; i < trocados; ++i) {
        Arquivo& arquivo = arquivos_[i];
        const QByteArray destino = QFile::encodeName(arquivo.destino);
        if (arquivo.copiaDoAnterior.isEmpty())
            ::unlink(destino.constData());
        else if (::rename(QFile::encodeName(arquivo.copiaDoAnterior).constData(), destino.constData()) == 0)
            arquivo.copiaDoAnterior.clear();
    }
}

void ArquivosEmConjunto::apagaCopias()
{
    for (Arquivo& arquivo : arquivos_) {
        if (!arquivo.copiaDoAnterior.isEmpty())
            ::unlink(QFile::encodeName(arquivo.copiaDoAnterior).constData());
        arquivo.copiaDoAnterior.clear();
    }
}

} // namespace exq::reports_finance
