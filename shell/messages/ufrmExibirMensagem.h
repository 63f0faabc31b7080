#pragma once

#include "core/ufrmSimples.h"

#include <QHash>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTextEdit;

// "Mensagem para você": one internal message with its attachments. The caller creates it
// once per login and, for each unread message, sets idMensagem, the title (text and colour)
// and the body, then shows it modally. "Marcar como lida" records the reading and closes
// with mrOk; Esc closes without marking, so the message comes again at the next login.
class TfrmExibirMensagem : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmExibirMensagem(QWidget* parent = nullptr);

    int idMensagem = 0;
    qint64 ProgressoMax = 0;

    QLabel* lblDsTitulo;
    QTextEdit* redDsMensagem;
    QLabel* lblArquivos;
    QLabel* lblCliqueDuplo;
    QListWidget* lsvArquivos;
    QLabel* lblStatus;
    QPushButton* btnMarcarComoLida;

    // The name an attachment is listed under: the stored name without its 16-character
    // upload-time prefix.
    static QString NomeExibido(const QString& nmArquivo);
    // The attachment's address on the group's web server, percent-encoded.
    static QString UrlDoAnexo(const QString& servidorWeb, const QString& nmArquivo);
    // Where an attachment lands: its base name inside the chosen folder; empty when the
    // stored name leaves nothing usable.
    static QString DestinoDoAnexo(const QString& pasta, const QString& nmArquivo);

    // Double click on an attachment: ask for a folder and download it there.
    void lsvArquivosDblClick();
    // "Marcar como lida". A database error reaches the caller and the window stays open.
    void btnMarcarComoLidaClick();

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    void qryArquivos();
    void MostraStatus(const QString& texto);

    QHash<int, QString> arquivos_; // idArquivoMensagem -> nmArquivo
};
