/*
 * Lets the user pick a department and one of its procedures, downloads that procedure's file into
 * a temporary folder and presents it. Showing the form fills the departments and then the
 * procedures; a change of department fills the procedures again. Each refill also rebuilds
 * arquivos_, the map from procedure key to file name that btnVisualizarClick reads, so the map and
 * cbbProcedimento have to change together. After the download, the file's extension decides
 * whether it is shown in WebBrowser1, handed to the desktop or just left on disk.
 */
#include "shell/mainwindow/ufrmVisualizaProcedimentos.h"

#include "core/Local.h"
#include "core/services/ServidorWeb.h"
#include "core/uDM.h"
#include "platform/app/FileNames.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

TfrmVisualizaProcedimentosEmpresa::TfrmVisualizaProcedimentosEmpresa(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmVisualizaProcedimentosEmpresa"));
    setWindowTitle(QStringLiteral("Procedimentos da Empresa"));
    resize(860, 573);
    grpFiltros = new QGroupBox(QStringLiteral("Filtros dos Procedimentos"), this);
    grpFiltros->setObjectName(QStringLiteral("grpFiltros"));
    cbbDepartamento = new QComboBox(grpFiltros);
    cbbDepartamento->setObjectName(QStringLiteral("cbbDepartamento"));
    cbbProcedimento = new QComboBox(grpFiltros);
    cbbProcedimento->setObjectName(QStringLiteral("cbbProcedimento"));
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), grpFiltros);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    auto* filtros = new QHBoxLayout(grpFiltros);
    filtros->addWidget(new QLabel(QStringLiteral("Departamento"), grpFiltros));
    filtros->addWidget(cbbDepartamento, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Procedimento"), grpFiltros));
    filtros->addWidget(cbbProcedimento, 2);
    filtros->addWidget(btnVisualizar);
    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpFiltros);
    layout->addWidget(WebBrowser1, 1);
    // This signal also fires when code changes the index, so filling cbbDepartamento can already
    // run MontaProcedimentos. Running it again does no harm, as it starts over from an empty map.
    connect(cbbDepartamento, &QComboBox::currentIndexChanged, this, [this] { MontaProcedimentos(); });
    connect(btnVisualizar, &QPushButton::clicked, this, &TfrmVisualizaProcedimentosEmpresa::btnVisualizarClick);
}

void TfrmVisualizaProcedimentosEmpresa::FormShow()
{
    MontaDepartamento();
}

void TfrmVisualizaProcedimentosEmpresa::MontaDepartamento()
{
    Local->MontaCbb(
        QString(), QStringLiteral("idDepartamento"), QStringLiteral("nmDepartamento"), cbbDepartamento,
        QStringLiteral("SELECT idDepartamento, nmDepartamento FROM tbgDepartamento ORDER BY nmDepartamento"));
    // Needed despite the connected signal: an index that does not change, such as -1 in a list
    // that stays empty, emits nothing.
    MontaProcedimentos();
}

void TfrmVisualizaProcedimentosEmpresa::MontaProcedimentos()
{
    arquivos_.clear();
    // Without departments there is nothing to list.
    const int departamento = Local->CbbChave(cbbDepartamento);
    const QString sql = QStringLiteral("SELECT idProcedimento, nmProcedimento, nmArquivo FROM tbgArquivosProcedimentos "
                                       "WHERE flDesativado = 0 AND idDepartamento = :idDepartamento "
                                       "ORDER BY nmProcedimento");
    const exq::db::SqlParams params{{":idDepartamento", departamento}};
    Local->MontaCbb(QString(), QStringLiteral("idProcedimento"), QStringLiteral("nmProcedimento"), cbbProcedimento, sql,
                    params);
    // Runs the combo box's statement a second time to collect the file names. Sharing sql and
    // params keeps the map's keys in step with the list; if a key came twice, the later row's name
    // would stay.
    exq::db::Query q(DM->ADOConnection1, sql, params);
    while (q.next())
        arquivos_.insert(static_cast<int>(q.integer(QStringLiteral("idProcedimento"))),
                         q.text(QStringLiteral("nmArquivo")).trimmed());
}

// A bare "servidor" gets the https prefix, while an address that names its own scheme keeps it.
// "Norma 1.pdf" becomes "Norma%201.pdf" at the end of the path.
QString TfrmVisualizaProcedimentosEmpresa::UrlDoProcedimento(const QString& servidorWeb, const QString& nmArquivo)
{
    QString servidor = servidorWeb;
    // The server may be configured as a bare host name: it is reached over https.
    if (!servidor.contains(QStringLiteral("://")))
        servidor.prepend(QStringLiteral("https://"));
    return servidor + QStringLiteral("/ArquivosAnexados/ProcedimentosEmpresa/") +
           QString::fromLatin1(exq::net::encodePathSegment(nmArquivo.trimmed()));
}

QString TfrmVisualizaProcedimentosEmpresa::DestinoDoProcedimento(const QString& pasta, const QString& nmArquivo)
{
    return exq::fileInside(pasta, nmArquivo);
}

bool TfrmVisualizaProcedimentosEmpresa::ExibeNaJanela(const QString& arquivo)
{
    static const QStringList proprios = {QStringLiteral("htm"),  QStringLiteral("html"), QStringLiteral("txt"),
                                         QStringLiteral("md"),   QStringLiteral("png"),  QStringLiteral("jpg"),
                                         QStringLiteral("jpeg"), QStringLiteral("gif"),  QStringLiteral("bmp")};
    // suffix() gives what follows the last dot, so "Manual.v2.HTML" yields "html" and matches; new
    // entries must be in lower case. A name without a dot has an empty suffix and is in neither
    // list.
    return proprios.contains(QFileInfo(arquivo).suffix().toLower());
}

bool TfrmVisualizaProcedimentosEmpresa::AbreNoProgramaPadrao(const QString& arquivo)
{
    // Documents only: a downloaded program or script is never handed to the desktop.
    static const QStringList documentos = {QStringLiteral("pdf"),  QStringLiteral("doc"), QStringLiteral("docx"),
                                           QStringLiteral("odt"),  QStringLiteral("rtf"), QStringLiteral("xls"),
                                           QStringLiteral("xlsx"), QStringLiteral("ods"), QStringLiteral("ppt"),
                                           QStringLiteral("pptx"), QStringLiteral("odp"), QStringLiteral("csv")};
    // btnVisualizarClick asks this after ExibeNaJanela, so an extension put in both lists would be
    // shown in the window.
    return documentos.contains(QFileInfo(arquivo).suffix().toLower());
}

void TfrmVisualizaProcedimentosEmpresa::btnVisualizarClick()
{
    const int chave = Local->CbbChave(cbbProcedimento);
    // The map is checked too, because value() on a missing key would return an empty name instead
    // of failing.
    if (chave < 0 || !arquivos_.contains(chave)) {
        Local->MSG_OK(QStringLiteral("Não Há Procedimentos para Visualizar!"), false);
        cbbProcedimento->setFocus();
        return;
    }
    const QString nmArquivo = arquivos_.value(chave);
    // No separator is added here, so PastaTemporaria has to end with one: "tmp" would give
    // "tmpProcedimentos".
    const QString pasta = Local->PastaTemporaria + QStringLiteral("Procedimentos");
    QDir().mkpath(pasta);
    const QString destino = DestinoDoProcedimento(pasta, nmArquivo);
    if (destino.isEmpty()) {
        Local->MSG_OK(QStringLiteral("O nome do arquivo do procedimento é inválido."), true);
        return;
    }
    const QString url = UrlDoProcedimento(EnderecoServidorWeb(*Local), nmArquivo);
    // Checked on the finished address before the download starts; a non-empty text is the reason
    // for refusing and is shown to the user.
    if (const QString recusa = RecusaDoServidorWeb(*Local, url); !recusa.isEmpty()) {
        Local->MSG_OK(recusa, true);
        return;
    }
    const exq::net::HttpResponse resposta = exq::net::HttpClient(OpcoesDoServidorWeb(*Local)).download(url, destino);
    if (!resposta.ok()) {
        Local->MSG_OK(QStringLiteral("Não foi possível obter o procedimento: ") + resposta.text, true);
        return;
    }
    // Set after a successful download, so a failure above leaves this path and the displayed
    // content as they were. It also covers a file that is saved but not opened.
    ArquivoExibido = destino;
    if (ExibeNaJanela(destino)) {
        WebBrowser1->clear();
        WebBrowser1->setSource(QUrl::fromLocalFile(destino));
    } else if (AbreNoProgramaPadrao(destino)) {
        // Replaces the previous procedure, which would otherwise stay in the window while a
        // different one is open elsewhere.
        WebBrowser1->setPlainText(QStringLiteral("O procedimento foi aberto no programa padrão do computador."));
        QDesktopServices::openUrl(QUrl::fromLocalFile(destino));
    } else {
        WebBrowser1->setPlainText(QStringLiteral("Este tipo de arquivo não é aberto pelo programa. "
                                                 "O procedimento foi salvo em:\n") +
                                  QDir::toNativeSeparators(destino));
    }
}

// Esc closes the window without reaching the base class, which handles the other keys.
bool TfrmVisualizaProcedimentosEmpresa::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
