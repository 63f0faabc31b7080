/*
 * Shows one message, lists its attachments, downloads them on a double click and records the
 * reading. Each time the window is shown, FormShow reloads the attachments for idMensagem, so the
 * caller must set that field first. List items carry the attachment's id, and arquivos_ turns it
 * back into the stored name from which the address and the local path are built. The database and
 * the web server are reached through the shared DM and Local objects, which must exist by then.
 */
#include "shell/messages/ufrmExibirMensagem.h"

#include "core/DialogService.h"
#include "core/Local.h"
#include "core/services/ServidorWeb.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/app/FileNames.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Six two-digit groups, three digits of milliseconds and the hyphen: 12 + 3 + 1 = 16.
constexpr int kPrefixo = 16; // "yymmddhhnnsszzz-"
}

// The widgets are created without a parent; adding them to the layouts gives them to the window,
// which then deletes them.
TfrmExibirMensagem::TfrmExibirMensagem(QWidget* parent)
    : TfrmSimples(parent), lblDsTitulo(new QLabel), redDsMensagem(new QTextEdit),
      lblArquivos(new QLabel(QStringLiteral("Arquivos em anexo:"))),
      lblCliqueDuplo(new QLabel(QStringLiteral("(Clique duplo para baixar)"))), lsvArquivos(new QListWidget),
      lblStatus(new QLabel), btnMarcarComoLida(new QPushButton(QStringLiteral("Marcar como lida")))
{
    setObjectName(QStringLiteral("frmExibirMensagem"));
    setWindowTitle(QStringLiteral("Mensagem para você"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblDsTitulo->setObjectName(QStringLiteral("lblDsTitulo"));
    QFont titulo = lblDsTitulo->font();
    titulo.setBold(true);
    titulo.setPointSize(titulo.pointSize() + 4);
    lblDsTitulo->setFont(titulo);
    lblDsTitulo->setWordWrap(true);
    redDsMensagem->setObjectName(QStringLiteral("redDsMensagem"));
    redDsMensagem->setReadOnly(true);
    redDsMensagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblArquivos->setObjectName(QStringLiteral("lblArquivos"));
    lblCliqueDuplo->setObjectName(QStringLiteral("lblCliqueDuplo"));
    lsvArquivos->setObjectName(QStringLiteral("lsvArquivos"));
    lsvArquivos->setViewMode(QListView::ListMode);
    lsvArquivos->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvArquivos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvArquivos->setIconSize(QSize(16, 16));
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    btnMarcarComoLida->setObjectName(QStringLiteral("btnMarcarComoLida"));

    auto* anexos = new QHBoxLayout;
    anexos->addWidget(lblArquivos);
    anexos->addWidget(lblCliqueDuplo);
    anexos->addStretch();
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(lblStatus, 1);
    rodape->addWidget(btnMarcarComoLida);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDsTitulo);
    layout->addWidget(redDsMensagem, 1);
    layout->addLayout(anexos);
    layout->addWidget(lsvArquivos);
    layout->addLayout(rodape);
    resize(620, 480);

    // The handlers take no arguments and read the window's own state, so they can also be called
    // directly.
    connect(lsvArquivos, &QListWidget::itemDoubleClicked, this, [this] { lsvArquivosDblClick(); });
    connect(btnMarcarComoLida, &QPushButton::clicked, this, [this] { btnMarcarComoLidaClick(); });
    lblStatus->clear();
}

// Trimming comes first, because a leading space would shift the cut. "000000000000000-foto.pdf"
// gives "foto.pdf"; a name of 16 characters or fewer gives an empty text.
QString TfrmExibirMensagem::NomeExibido(const QString& nmArquivo)
{
    return nmArquivo.trimmed().mid(kPrefixo);
}

// The 16-character prefix stays, since the server keeps the file under its full stored name. Just
// the name is encoded, so servidorWeb must already be a usable address, without a final slash
// because the path begins with one.
QString TfrmExibirMensagem::UrlDoAnexo(const QString& servidorWeb, const QString& nmArquivo)
{
    return servidorWeb + QStringLiteral("/ArquivosAnexados/MensagensUsuario/") +
           QString::fromLatin1(exq::net::encodePathSegment(nmArquivo.trimmed()));
}

// An empty result is the signal for lsvArquivosDblClick to refuse the download.
QString TfrmExibirMensagem::DestinoDoAnexo(const QString& pasta, const QString& nmArquivo)
{
    return exq::fileInside(pasta, nmArquivo);
}

void TfrmExibirMensagem::FormShow()
{
    // move takes the top-left corner, so half the window is subtracted. At 620 x 480 on a free
    // area of 1920 x 1040 starting at 0,0, the centre 959,519 less 309,239 puts the window at
    // 650,280.
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    qryArquivos();
}

void TfrmExibirMensagem::qryArquivos()
{
    // The window is reused for several messages, so the list and the map are emptied together;
    // otherwise the previous message's files would remain.
    lsvArquivos->clear();
    arquivos_.clear();
    // The stored names begin with a fixed-width time, so ordering by name also puts the
    // attachments in upload order.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT idArquivoMensagem, nmArquivo, idMensagem FROM tbgArquivoMensagem "
                                    "WHERE idMensagem = :idMensagem ORDER BY nmArquivo"),
                     {{":idMensagem", idMensagem}});
    const QIcon icone = style()->standardIcon(QStyle::SP_FileIcon);
    while (q.next()) {
        const int id = static_cast<int>(q.integer(QStringLiteral("idArquivoMensagem")));
        const QString nome = q.text(QStringLiteral("nmArquivo"));
        arquivos_.insert(id, nome);
        // Passing the list as parent both inserts the item and gives the list its ownership.
        auto* item = new QListWidgetItem(icone, NomeExibido(nome), lsvArquivos);
        // The id is kept because two uploads of the same file show the same name.
        item->setData(Qt::UserRole, id);
    }
}

void TfrmExibirMensagem::MostraStatus(const QString& texto)
{
    lblStatus->setText(texto);
    // setText alone waits for the event loop, which does not get its turn while the click handler
    // is still downloading; repaint draws at once.
    lblStatus->repaint();
}

void TfrmExibirMensagem::lsvArquivosDblClick()
{
    const QListWidgetItem* item = lsvArquivos->currentItem();
    // An item can be current without being selected, for instance after a Ctrl+click; nothing is
    // downloaded then.
    if (!item || !item->isSelected())
        return;
    const QString nmArquivo = arquivos_.value(item->data(Qt::UserRole).toInt());
    const QString pasta = exq::DialogService::current().pickFolder(
        QStringLiteral("Selecione uma pasta para baixar os arquivos:"), QString());
    // A cancelled folder choice ends the action without a message.
    if (pasta.isEmpty())
        return;
    const QString destino = DestinoDoAnexo(pasta, nmArquivo);
    if (destino.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Erro: ErroDeArquivoLocal | Mensagem: nome de arquivo inválido."), true);
        return;
    }
    // A file the user already has there is replaced only when the user says so.
    if (QFileInfo::exists(destino) &&
        Local->MSG_SIM_NAO(QStringLiteral("O arquivo \"%1\" já existe nesta pasta.\n\nDESEJA SUBSTITUÍ-LO?")
                               .arg(QFileInfo(destino).fileName())) != mrYes)
        return;

    const QString url = UrlDoAnexo(EnderecoServidorWeb(*Local), nmArquivo);
    // The refusal text doubles as the result: empty means the download may go on. It is asked
    // before the status changes, so a refusal leaves no progress text behind.
    if (const QString recusa = RecusaDoServidorWeb(*Local, url); !recusa.isEmpty()) {
        Local->MSG_OK(recusa, true);
        return;
    }
    ProgressoMax = 0;
    MostraStatus(QStringLiteral("Anexando... "));
    const exq::net::HttpResponse resposta =
        exq::net::HttpClient(OpcoesDoServidorWeb(*Local)).download(url, destino, [this](qint64 recebido, qint64 total) {
            // Without a known total there is no percentage and no division by zero, and the plain
            // text stays. With 512 of 2048 bytes, 25.0 is formatted with two decimals.
            if (total > 0) {
                ProgressoMax = total;
                MostraStatus(QStringLiteral("Anexando... ") +
                             exq::formatDecimal(static_cast<double>(recebido) / static_cast<double>(total) * 100.0, 2) +
                             u'%');
            }
            return true;
        });
    if (!resposta.ok()) {
        // Cleared before the error box opens, so the window does not still announce a transfer
        // behind it.
        MostraStatus(QString());
        Local->MSG_OK(QStringLiteral("Erro: ") + resposta.failureName() + QStringLiteral(" | Mensagem: ") +
                          resposta.text + u'.',
                      true);
        return;
    }
    MostraStatus(QStringLiteral("Download Concluído!"));
    Local->MSG_OK(QStringLiteral("Download Concluído!"), false);
}

void TfrmExibirMensagem::btnMarcarComoLidaClick()
{
    // With idMensagem at its initial 0 nothing is written, yet the window still closes with mrOk.
    if (idMensagem > 0) {
        exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPItbgMensagemLida"));
        sp.setParam(QStringLiteral("@idUsuario"), Local->idUsuario)
            .setParam(QStringLiteral("@idMensagem"), idMensagem)
            .setParam(QStringLiteral("@dtLeitura"), Local->DataServidor());
        sp.ExecProc();
    }
    setModalResult(mrOk);
}

bool TfrmExibirMensagem::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        // True marks the key as handled, so the base form does not see Esc.
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
