/*
 * Fills a tab with the files attached to the host's current dispensa and lets the user attach,
 * delete, view and download them. Mostra rebuilds the list from audArquivoDispensa; a row carries
 * the shown name, the size, the stored name in a hidden column and the record's key under KeyRole,
 * and the handlers work from the row without querying again. Attaching and deleting share the
 * host's busy flag and are refused while it is set. The widgets are made in MontaControles, not in
 * the constructor, so the handlers call Monta first.
 */
#include "supervision/screens/dispensa/AbaAnexosDispensa.h"

#include "contracts/Public.h"
#include "core/DialogService.h"
#include "core/Local.h"
#include "core/services/ListServices.h"
#include "core/services/PastaWeb.h"
#include "core/services/ServidorWeb.h"
#include "core/services/TamanhoArquivo.h"
#include "core/uDM.h"
#include "platform/app/FileNames.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "supervision/Dispensas.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

// Starts with a slash and has none at the end: Endereco adds the one before the file name, and the
// deletion strips the leading one.
const QString AbaAnexosDispensa::kPasta = QStringLiteral("/ArquivosAnexados/ArquivosDispensa");

namespace {

// Clears the screen's busy flag on every way out.
struct Libera {
    // A reference, so it is the host's own flag that gets cleared; the host has to outlive the
    // handler's scope.
    bool& flag;
    ~Libera() { flag = false; }
};

// The address of a stored file: every character that is not plain in an address is encoded (a
// blank as "%20"), so a stored name holding "/", "\\" or ".." names one file of the folder.
QString Endereco(const QString& armazenado)
{
    // "a b/ç.pdf" becomes "a%20b%2F%C3%A7.pdf": the encoded text is plain ASCII, so fromLatin1
    // loses nothing.
    return UrlServidorWeb(*Local,
                          AbaAnexosDispensa::kPasta + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(armazenado)));
}

// Gives the error text, empty when the procedure went well. Only a return code of -1 counts as a
// refusal.
QString Sucesso(const exq::db::StoredProc& sp)
{
    return sp.Retorno() == -1 ? QStringLiteral("o banco de dados recusou a gravação.") : QString();
}

} // namespace

AbaAnexosDispensa::AbaAnexosDispensa(QTabWidget* paginas, HostDispensa& host)
    : AbaDispensa(paginas, nullptr, QStringLiteral("tsAnexos"), QStringLiteral("Anexos"), host)
{
    AdiaControles();
}

void AbaAnexosDispensa::MontaControles()
{
    auto* layout = new QVBoxLayout(corpo_);
    lvAnexos = new QTreeWidget(corpo_);
    lvAnexos->setObjectName(QStringLiteral("lvAnexos"));
    lvAnexos->setRootIsDecorated(false);
    // Several rows can be highlighted, yet the handlers act on one: the current row, as
    // Selecionado gives it.
    lvAnexos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvAnexos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvAnexos->setHeaderLabels({QStringLiteral("Nome do arquivo"), QStringLiteral("Tamanho"), QStringLiteral("NA")});
    lvAnexos->header()->resizeSection(0, 350);
    // The rows are built with the stored name as their third text, so kColunaArmazenado has to
    // stay the index of that column.
    lvAnexos->setColumnHidden(kColunaArmazenado, true);
    lvAnexos->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(lvAnexos, 1);
    layout->addWidget(
        new QLabel(QStringLiteral("Clique com o botão direito sobre o arquivo para mais opções"), corpo_));
    auto* botoes = new QHBoxLayout;
    btnAnexar = new QPushButton(QStringLiteral("Anexar"), corpo_);
    btnAnexar->setObjectName(QStringLiteral("btnAnexar"));
    btnExcluiAnexo = new QPushButton(QStringLiteral("Excluir"), corpo_);
    btnExcluiAnexo->setObjectName(QStringLiteral("btnExcluiAnexo"));
    botoes->addWidget(btnAnexar);
    botoes->addWidget(btnExcluiAnexo);
    botoes->addStretch(1);
    layout->addLayout(botoes);
    popAnexos = new QMenu(corpo_);
    popAnexos->setObjectName(QStringLiteral("popAnexos"));
    Visualizar1 = popAnexos->addAction(QStringLiteral("Visualizar"));
    Visualizar1->setObjectName(QStringLiteral("Visualizar1"));
    Baixar1 = popAnexos->addAction(QStringLiteral("Baixar"));
    Baixar1->setObjectName(QStringLiteral("Baixar1"));
    connect(btnAnexar, &QPushButton::clicked, this, [this] { btnAnexarClick(); });
    connect(btnExcluiAnexo, &QPushButton::clicked, this, [this] { btnExcluiAnexoClick(); });
    connect(Visualizar1, &QAction::triggered, this, [this] { Visualizar1Click(); });
    connect(Baixar1, &QAction::triggered, this, [this] { Baixar1Click(); });
    connect(lvAnexos, &QTreeWidget::itemDoubleClicked, this, [this] { lvAnexosDblClick(); });
    // An item view reports this point in its viewport's coordinates; mapping it from the list
    // itself would shift the menu by the header's height.
    connect(lvAnexos, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popAnexos->popup(lvAnexos->viewport()->mapToGlobal(p)); });
}

void AbaAnexosDispensa::Mostra()
{
    Monta();
    // Cleared before the check below, so that a host without rows shows an empty list and not the
    // files of the previous dispensa.
    lvAnexos->clear();
    if (!host_.ListaTemLinhas())
        return;
    // The key as second sort field keeps files of equal name in a fixed order.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT A.idArquivoDispensa, A.nmArquivo, A.dsTamanho FROM audArquivoDispensa A "
                                    "WHERE A.idDispensa = :dispensa ORDER BY A.nmArquivo, A.idArquivoDispensa"),
                     {{":dispensa", host_.ChaveDaDispensa()}});
    while (q.next()) {
        const QString armazenado = q.text(QStringLiteral("nmArquivo"));
        auto* item = new QTreeWidgetItem(lvAnexos, {exq::supervision::dispensa::NomeListado(armazenado),
                                                    q.text(QStringLiteral("dsTamanho")), armazenado});
        item->setData(0, exq::KeyRole, q.integer(QStringLiteral("idArquivoDispensa")));
    }
}

// Shows the message itself, so callers just return on true. It only reads the flag; the caller
// sets it afterwards.
bool AbaAnexosDispensa::Ocupado()
{
    if (!host_.ArquivoEmProcesso())
        return false;
    Local->MSG_OK(QStringLiteral("O sistema está processando arquivos em anexo. Por favor aguarde."), true);
    return true;
}

// The current item can stay current after being deselected, by Ctrl+click for one, so both are
// checked. Null when nothing usable is chosen.
QTreeWidgetItem* AbaAnexosDispensa::Selecionado() const
{
    QTreeWidgetItem* item = lvAnexos->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

void AbaAnexosDispensa::btnAnexarClick()
{
    Monta();
    if (Ocupado())
        return;
    const QStringList arquivos = exq::DialogService::current().pickOpenFiles(
        QStringLiteral("Abrir arquivo da Dispensa"), QString(), QStringLiteral("Todos os arquivos (*)"));
    if (arquivos.isEmpty())
        return;
    // Only the first file picked is attached.
    const QString arquivo = arquivos.first();
    // Set after the file dialog, so cancelling it leaves the flag alone; Libera comes right after
    // to cover the returns below.
    host_.ArquivoEmProcesso() = true;
    Libera libera{host_.ArquivoEmProcesso()};
    const QString proprio = QFileInfo(arquivo).fileName();
    // Made once and used for the upload, the record and the hidden column: it depends on the
    // server's date, so making it again could give another name.
    const QString armazenado =
        exq::pastaweb::NomeArmazenado(Local->DataServidor(), Local->TrocaCaracterEspecial(proprio, true));
    const QString tamanho = exq::text::FormataTamanhoArquivo(exq::text::TamanhoDoArquivo(arquivo));
    // The row appears before the upload and shows the file's own name; the next Mostra shows what
    // NomeListado makes of the stored one.
    ItemArquivo = new QTreeWidgetItem(lvAnexos, {proprio, tamanho, armazenado});
    // Deleting the item also takes it out of the tree. The pointer is cleared before the message
    // opens, so nothing can reach the deleted row meanwhile.
    const auto falha = [&](const QString& erro) {
        delete ItemArquivo;
        ItemArquivo = nullptr;
        Local->MSG_OK(QStringLiteral("ERRO: ") + erro, true);
    };
    const exq::pastaweb::Resultado enviado = exq::pastaweb::EnviaArquivo(*Local, arquivo, armazenado, kPasta);
    lvAnexos->repaint();
    if (!enviado.ok()) {
        falha(enviado.erro);
        return;
    }
    // The record is written only after the upload succeeded. A refusal arrives as a return code
    // and a database error as an exception; both end in falha.
    try {
        exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPIaudArquivoDispensa"));
        // Goes in as Null; the new record's key is read back from this same parameter.
        sp.setParam(QStringLiteral("@idArquivoDispensa"), QVariant());
        sp.setParam(QStringLiteral("@idDispensa"), host_.ChaveDaDispensa());
        sp.setParam(QStringLiteral("@nmArquivo"), armazenado);
        sp.setParam(QStringLiteral("@dsTamanho"), tamanho);
        sp.ExecProc();
        if (const QString erro = Sucesso(sp); !erro.isEmpty()) {
            falha(erro);
            return;
        }
        // Without the key on the row, deleting this file before the next Mostra would send 0 as
        // its key.
        ItemArquivo->setData(0, exq::KeyRole, sp.output(QStringLiteral("@idArquivoDispensa")).toInt());
    } catch (const std::exception& e) {
        falha(QString::fromStdString(e.what()));
        return;
    }
    // The tree owns the finished row; the member points to it only while the attachment is under
    // way.
    ItemArquivo = nullptr;
}

void AbaAnexosDispensa::btnExcluiAnexoClick()
{
    Monta();
    if (Ocupado())
        return;
    QTreeWidgetItem* item = Selecionado();
    if (!item) {
        Local->MSG_OK(QStringLiteral("Selecione o Anexo que deseja excluir!"), false);
        lvAnexos->setFocus();
        return;
    }
    host_.ArquivoEmProcesso() = true;
    Libera libera{host_.ArquivoEmProcesso()};
    // The row goes only with its file: its deletion is undone unless the server deleted the file.
    const exq::pastaweb::ResultadoExclusao r =
        exq::pastaweb::ExcluiComLinha(*Local, DM->ADOConnection1, item->text(kColunaArmazenado), kPasta.mid(1), [item] {
            exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPDaudArquivoDispensa"));
            sp.setParam(QStringLiteral("@idArquivoDispensa"), item->data(0, exq::KeyRole).toInt());
            sp.ExecProc();
            // The same -1 that Sucesso tests, passed on as false to ExcluiComLinha.
            return sp.Retorno() != -1;
        });
    // An empty message means success; otherwise the row stays in the list.
    if (const QString mensagem = r.Mensagem(); !mensagem.isEmpty()) {
        Local->MSG_OK(mensagem, true);
        return;
    }
    delete item;
    // The flag is still set here, so a click on Anexar or Excluir handled by this call is refused
    // by Ocupado.
    QApplication::processEvents();
}

void AbaAnexosDispensa::Visualizar1Click()
{
    Monta();
    QTreeWidgetItem* item = Selecionado();
    if (!item) {
        Local->MSG_OK(QStringLiteral("Selecione o Arquivo que deseja Visualizar"), false);
        return;
    }
    auto* visualizador = new TfrmArquivoLancamento(host_.TelaDaDispensa());
    UltimoVisualizador = visualizador;
    visualizador->urlArquivo = Endereco(item->text(kColunaArmazenado));
    visualizador->setWindowTitle(QStringLiteral("Arquivo da Dispensa"));
    visualizador->VisualizaArquivo();
    if (Local->AreaMDI) {
        // addSubWindow puts the viewer inside a frame of its own, so closing the frame deletes
        // both.
        visualizador->setParent(nullptr);
        QMdiSubWindow* quadro = Local->AreaMDI->addSubWindow(visualizador);
        quadro->setAttribute(Qt::WA_DeleteOnClose);
        quadro->show();
    } else {
        // Without this flag a widget with a parent would be drawn inside the host's screen instead
        // of as a separate window.
        visualizador->setWindowFlag(Qt::Window);
        visualizador->setAttribute(Qt::WA_DeleteOnClose);
        visualizador->show();
    }
}

void AbaAnexosDispensa::lvAnexosDblClick()
{
    Monta();
    // Checked here too, so a double click that leaves the row deselected does nothing instead of
    // showing the message asking for a selection.
    if (Selecionado())
        Visualizar1Click();
}

void AbaAnexosDispensa::Baixar1Click()
{
    Monta();
    QTreeWidgetItem* item = Selecionado();
    if (!item)
        return;
    QString pasta;
    if (!Local->SelectDirectory(QStringLiteral("Selecione uma pasta para baixar os arquivos:"), QString(), pasta))
        return;
    const QString armazenado = item->text(kColunaArmazenado);
    // A name read from the database is only ever a name inside the chosen folder.
    const QString destino = exq::fileInside(pasta, exq::outsideBaseName(armazenado));
    // Gives, for example, "Erro: ErroDeArquivoLocal | Mensagem: nome de arquivo inválido."
    const auto erro = [](const QString& classe, const QString& texto) {
        Local->MSG_OK(QStringLiteral("Erro: ") + classe + QStringLiteral(" | Mensagem: ") + texto + u'.', true);
    };
    // Tested before the transfer, so an unusable name costs no download.
    if (destino.isEmpty()) {
        erro(QStringLiteral("ErroDeArquivoLocal"), QStringLiteral("nome de arquivo inválido"));
        return;
    }
    QByteArray conteudo;
    // The whole content is read into memory before the local file is opened; a failed transfer
    // therefore leaves a file already there untouched.
    const exq::pastaweb::Resultado lido = exq::pastaweb::LeArquivo(*Local, Endereco(armazenado), conteudo);
    if (!lido.ok()) {
        erro(QStringLiteral("ErroDeTransferencia"), lido.erro);
        return;
    }
    QFile arquivo(destino);
    // Opening this way empties an existing file of the same name. Writing fewer bytes than were
    // read counts as an error.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size()) {
        erro(QStringLiteral("ErroDeArquivoLocal"), arquivo.errorString());
        return;
    }
    arquivo.close();
    Local->MSG_OK(QStringLiteral("Download Concluído!"), false);
}
