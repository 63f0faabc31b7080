/*
 * Lists, uploads and deletes the cancellation-term files of the current service, keeping a file on
 * the web server in step with a database row. Both button handlers share the host's busy flag:
 * they refuse to start while it is set, set it themselves, and let a Libera object clear it.
 * Attaching sends the file first and then saves its row; deleting hands both steps to one helper.
 * The list is adjusted item by item after these actions, and only Mostra reads it from the
 * database.
 */
#include "contracts/screens/servico/AbaServicoTermoCancelamento.h"

#include "contracts/screens/servico/ListaDeVinculos.h"
#include "core/DialogService.h"
#include "core/Local.h"
#include "core/services/ListServices.h"
#include "core/services/PastaWeb.h"
#include "core/services/TamanhoArquivo.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace v = exq::contracts::vinculos;

const QString AbaServicoTermoCancelamento::kPastaDosTermos = QStringLiteral("/ArquivosAnexados/TermoCancelamento");

namespace {

// Clears the screen's busy flag on every way out.
struct Libera {
    bool& flag;
    ~Libera() { flag = false; }
};

} // namespace

AbaServicoTermoCancelamento::AbaServicoTermoCancelamento(QTabWidget* paginas, HostServico& host)
    : AbaServico(paginas, QStringLiteral("tbsTermoCancelamento"), QStringLiteral("Termo Cancelamento"), host)
{
    auto* layout = new QVBoxLayout(pagina_);
    layout->addWidget(new QLabel(QStringLiteral("Termo de Cancelamento"), pagina_));
    // The column order matters beyond display: column 2 carries the stored file name, which the
    // deletion reads back from the item to tell the server which file to remove.
    lsvTermos =
        v::CriaLista(pagina_, "lsvTermos",
                     {QStringLiteral("Nome do arquivo"), QStringLiteral("Tamanho"), QStringLiteral("Caminho")}, false);
    lsvTermos->header()->resizeSection(0, 350);
    lsvTermos->header()->resizeSection(2, 1);
    layout->addWidget(lsvTermos, 1);
    auto* botoes = new QHBoxLayout;
    btnAnexarTermo = new QPushButton(QStringLiteral("Anexar"), pagina_);
    btnAnexarTermo->setObjectName(QStringLiteral("btnAnexarTermo"));
    btnExcluirTermo = new QPushButton(QStringLiteral("Excluir"), pagina_);
    btnExcluirTermo->setObjectName(QStringLiteral("btnExcluirTermo"));
    botoes->addWidget(btnAnexarTermo);
    botoes->addWidget(btnExcluirTermo);
    botoes->addStretch(1);
    layout->addLayout(botoes);
    connect(btnAnexarTermo, &QPushButton::clicked, this, [this] { btnAnexarTermoClick(); });
    connect(btnExcluirTermo, &QPushButton::clicked, this, [this] { btnExcluirTermoClick(); });
}

void AbaServicoTermoCancelamento::Mostra()
{
    // Without a row in the registry's list there is no service key to query by, so the page is
    // left untouched.
    if (!host_.ListaTemLinhas())
        return;
    v::Preenche(lsvTermos,
                QStringLiteral("SELECT idTermoCancelamento, nmTermoCancelamento, dsTamanho, dsCaminho "
                               "FROM cntServicoTermoCancelamento WHERE idServico = :servico "
                               "ORDER BY nmTermoCancelamento, idTermoCancelamento"),
                {{QStringLiteral(":servico"), host_.ChaveDoServico()}}, QStringLiteral("idTermoCancelamento"),
                [](const exq::db::Query& q) {
                    return QStringList{q.text(QStringLiteral("nmTermoCancelamento")).trimmed(),
                                       q.text(QStringLiteral("dsTamanho")), q.text(QStringLiteral("dsCaminho"))};
                });
}

// Returns true, after telling the user to wait, when a file is already being processed. It only
// tests the flag; the caller sets it once it knows there is work to do.
bool AbaServicoTermoCancelamento::Ocupado()
{
    if (!host_.ArquivoEmProcesso())
        return false;
    Local->MSG_OK(QStringLiteral("O sistema está processando arquivos em anexo. Por favor aguarde."), true);
    return true;
}

void AbaServicoTermoCancelamento::btnAnexarTermoClick()
{
    if (Ocupado())
        return;
    const QString arquivo = exq::DialogService::current().pickOpenFile(
        QStringLiteral("Abrir arquivo de retorno"), QString(), QStringLiteral("Todos os arquivos (*)"));
    // The dialog gives an empty name when cancelled. The busy flag is set only after this, so it
    // is not held while the user is choosing.
    if (arquivo.isEmpty())
        return;
    host_.ArquivoEmProcesso() = true;
    Libera libera{host_.ArquivoEmProcesso()};
    const QString proprio = QFileInfo(arquivo).fileName();
    // Three names are in play: `proprio` is shown in the new row, `nome` is saved as the term's
    // name, and `armazenado`, built from `nome` and the server's date, names the file on the
    // server.
    const QString nome = Local->RemoveAcento(proprio);
    const QString armazenado = exq::pastaweb::NomeArmazenado(Local->DataServidor(), nome);
    const QString tamanho = exq::text::FormataTamanhoArquivo(exq::text::TamanhoDoArquivo(arquivo));
    // The row appears before the upload starts and has no key yet. The busy flag keeps the delete
    // button from acting on it until the key is set.
    auto* item = new QTreeWidgetItem(lsvTermos, {proprio, tamanho, armazenado});
    const auto falha = [&](const QString& erro) {
        // Deleting a QTreeWidgetItem also takes it out of its tree, so a failed upload or save
        // leaves no row behind.
        delete item;
        Local->MSG_OK(QStringLiteral("ERRO: ") + erro, true);
    };
    const exq::pastaweb::Resultado r =
        exq::pastaweb::EnviaArquivo(*Local, arquivo, armazenado, kPastaDosTermos, {host_.SegundosDeEspera()});
    if (!r.ok()) {
        falha(r.erro);
        return;
    }
    try {
        exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPIcntServicoTermoCancelamento"));
        // The key goes in as null and is read back as an output parameter after the call; the item
        // needs it for a later deletion.
        sp.setParam(QStringLiteral("@idTermoCancelamento"), QVariant());
        sp.setParam(QStringLiteral("@idServico"), host_.ChaveDoServico());
        sp.setParam(QStringLiteral("@nmTermoCancelamento"), nome);
        sp.setParam(QStringLiteral("@dsCaminho"), armazenado);
        sp.setParam(QStringLiteral("@dsTamanho"), tamanho);
        v::ExigeSucesso(sp);
        item->setData(0, exq::KeyRole, sp.output(QStringLiteral("@idTermoCancelamento")).toInt());
    } catch (const std::exception& e) {
        falha(QString::fromStdString(e.what()));
    }
}

void AbaServicoTermoCancelamento::btnExcluirTermoClick()
{
    if (Ocupado())
        return;
    QTreeWidgetItem* item = lsvTermos->currentItem();
    // The current item can be unselected in Qt, so both conditions are tested; otherwise a row
    // that is not highlighted could be deleted.
    if (!item || !item->isSelected()) {
        Local->MSG_OK(QStringLiteral("Selecione o Anexo que deseja excluir!"), false);
        lsvTermos->setFocus();
        return;
    }
    host_.ArquivoEmProcesso() = true;
    Libera libera{host_.ArquivoEmProcesso()};
    // The row goes only with its file: its deletion is undone unless the server deleted the file.
    const exq::pastaweb::ResultadoExclusao r = exq::pastaweb::ExcluiComLinha(
        *Local, DM->ADOConnection1, item->text(2), kPastaDosTermos.mid(1),
        [item] {
            exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPDcntServicoTermoCancelamento"));
            sp.setParam(QStringLiteral("@idTermoCancelamento"), item->data(0, exq::KeyRole).toInt());
            v::ExigeSucesso(sp);
            return true;
        },
        {host_.SegundosDeEspera()});
    if (const QString mensagem = r.Mensagem(); !mensagem.isEmpty()) {
        Local->MSG_OK(mensagem, true);
        return;
    }
    // Comes last because the lambda above reads the key from this item, and because the row must
    // stay listed when a message was reported.
    delete item;
}
