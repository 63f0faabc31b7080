#pragma once

// The files of an order kept in the orders' folder of the bucket (funArquivoOS holds the stored
// name; the object is the folder, "/" and that name), and the part of the tab "Documentos" that
// attaches, removes and shows them. The bucket and the rows move in step: a file is stored
// before its row is written and removed after its row went, and a step that fails undoes what
// its own step did.
#include "supervision/CertidaoOS.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QPushButton;
class QTreeWidget;
class QWidget;

namespace exq::supervision {

class HostDocumentosOS;

// The right of "Excluir Certidão de Óbito": without it no certificate of an order is removed.
inline constexpr qint64 kDireitoExcluirCertidaoOS = 113052250;

// The orders' store and folder as the deployment has them.
LocalDaCertidao LocalDosArquivosOS();

// One file of an order as its row has it.
struct ArquivoOS {
    int idArquivoOS = 0;
    QString nmArquivo;     // the stored name
    int idTipoArquivo = 0; // kTipoArquivoCertidao, kTipoArquivoFotoFalecido, kTipoArquivoDiversos
    QString nmTipoArquivo; // as funTipoArquivo names it
};

// The order's file stored under `nmArquivo`; nothing when the order has none of that name.
std::optional<ArquivoOS> ArquivoDaOS(int idOS, const QString& nmArquivo);
// The object keys of the order's files, in the order of the tab's list (by stored name).
QStringList ChavesDosArquivosDaOS(int idOS, const QString& pasta);
// "Visualizar": the cloud-files viewer, centred on the screen and modal, showing every row of a
// list filled by MontaArquivosOS (selected or not), without changing anything.
void VisualizaArquivosDaLista(QWidget* pai, const QTreeWidget* lvAnexos);

// `arquivoLocal` stored under `nome` in the folder (the bucket made, private, when missing).
// Empty when it went; otherwise the store's complaint.
QString EnviaArquivoOS(const LocalDaCertidao& local, const QString& nome, const QString& arquivoLocal);
// The object of `nome` removed from the folder. Empty when it went; otherwise the complaint.
QString RemoveArquivoOS(const LocalDaCertidao& local, const QString& nome);

// Attaches a local file to the host's order as a file of kind `idTipoArquivo` (photo or other
// file): stored under the server's time and its cleaned name, then its row and the history line
// "INCLUSÃO DOCUMENTO - <kind> : <cleaned name>" in one transaction; a row or line that is refused
// takes the object away again. Throws with the text to show; gives the stored name.
QString AnexaArquivoOS(HostDocumentosOS& host, const LocalDaCertidao& local, const QString& arquivoLocal,
                       int idTipoArquivo);

// Why the signed-in user may not remove the file (a certificate needs its right); empty when he
// may.
QString RecusaDaExclusao(const ArquivoOS& arquivo);
// Removes a file of the host's order: its row (a certificate's through its own procedure, in the
// user's name) and the history line (`historico`, by default "EXCLUSÃO DOCUMENTO - <KIND> :
// <shown name>") in one transaction, then the object. A certificate removed is cleared from the
// order screen. Throws, nothing changed, when the row cannot go; gives the store's complaint when
// the object stayed (empty when it went too).
QString ExcluiArquivoOS(HostDocumentosOS& host, const LocalDaCertidao& local, const ArquivoOS& arquivo,
                        const QString& nmLogin, const QString& historico = {});

// The buttons of the tab "Documentos" under the order's file list: "Anexar", "Anexar Foto
// Falecido", "Excluir" and "Visualizar".
class ArquivosOS : public QObject {
    Q_OBJECT
public:
    // The buttons are made on a panel of `pai` (pnlAnexos) that the tab places.
    ArquivosOS(QWidget* pai, QTreeWidget* lvAnexos, HostDocumentosOS& host);

    QWidget* pnlAnexos = nullptr;
    QPushButton* btnAnexarArquivo = nullptr;
    QPushButton* btnFotoFalecido = nullptr;
    QPushButton* btnExcluirAnexo = nullptr;
    QPushButton* btnVisualizarAnexos = nullptr;
    // A transfer of the order's files is running: the next attach or removal waits for it.
    bool AnexoEmProcesso = false;

    void btnAnexarArquivoClick();
    void btnFotoFalecidoClick();
    void btnExcluirAnexoClick();
    void btnVisualizarAnexosClick();

private:
    // The refusal while a transfer runs; true when one does.
    bool EmProcesso() const;
    void Anexa(int idTipoArquivo);
    QTreeWidget* lvAnexos_;
    HostDocumentosOS& host_;
};

} // namespace exq::supervision
