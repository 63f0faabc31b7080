#pragma once

// Files of one folder that are only of use together (the export files another system imports
// side by side): each is written under a hidden temporary name, and they take their own names
// only once all of them are whole. A failure at any step leaves every file of those names as it
// was: a file already replaced gets its earlier content back, a new one goes again. The
// temporary files of a writer that did not finish are removed.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

namespace exq::reports_finance {

// A failure to write or name the files, in the user's words.
class ErroDeGravacao : public std::runtime_error {
public:
    explicit ErroDeGravacao(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem)
    {
    }
    const QString& mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

class ArquivosEmConjunto {
public:
    // Creates the temporary files in `pasta`; throws ErroDeGravacao when the folder takes none.
    ArquivosEmConjunto(const QString& pasta, const QStringList& nomes);
    ~ArquivosEmConjunto();
    ArquivosEmConjunto(const ArquivosEmConjunto&) = delete;
    ArquivosEmConjunto& operator=(const ArquivosEmConjunto&) = delete;

    // Appends bytes to the file at `indice` of the names given.
    void escreve(int indice, const QByteArray& bytes);
    // Writes everything to the disk, the files still under their temporary names (the long part
    // of a large export, done where they were written); throws ErroDeGravacao. Once is enough.
    void grava();
    // Writes everything to the disk (grava) and gives each file its name; throws ErroDeGravacao.
    void conclui();

private:
    struct Arquivo {
        QString nome;
        QString destino;
        std::unique_ptr<QFile> parte;
        QString copiaDoAnterior; // a second name of the file replaced, while the names change
    };
    [[noreturn]] void falha(const Arquivo& arquivo, const QString& motivo) const;
    void guardaAnterior(Arquivo& arquivo);
    void desfaz(size_t trocados);
    void apagaCopias();

    QString pasta_;
    std::vector<Arquivo> arquivos_;
    bool gravado_ = false;
    bool concluido_ = false;
};

} // namespace exq::reports_finance
