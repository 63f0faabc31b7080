/*
 * Keeps an order's attachments in two places that must agree: the object in the store and its row
 * in funArquivoOS. Attaching sends the object first and then writes the row and the history;
 * deleting commits the database first and then removes the object. A failure between the two steps
 * can therefore leave an object that no row names, rather than a row without its object. The free
 * functions do this work and report to their caller, while the class ArquivosOS puts buttons,
 * questions and messages around them and reloads the list after each change. AnexoEmProcesso keeps
 * a second transfer from starting while one runs.
 */
#include "supervision/ArquivosOS.h"

#include "core/DialogService.h"
#include "core/Local.h"
#include "core/services/TamanhoArquivo.h"
#include "core/services/TextServices.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "supervision/Ampulheta.h"
#include "supervision/ArmazenamentoOS.h"
#include "supervision/DocumentosOS.h"
#include "supervision/Public.h"
#include "supervision/screens/ufrmVerArquivosNaNuvem.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

namespace exq::supervision {

namespace {

exq::db::Connection& db()
{
    return DM->ADOConnection1;
}

// A return value of -1 is the procedure's refusal. Throwing it as an error takes the caller past
// its commit().
void Executa(exq::db::StoredProc& sp, const QString& recusa)
{
    sp.ExecProc();
    if (sp.Retorno() == -1)
        throw exq::db::DbError(recusa);
}

// Every type other than the photo gets the general text. The file name is appended straight after
// the prefix.
QString HistoricoDeInclusao(int idTipoArquivo)
{
    return idTipoArquivo == kTipoArquivoFotoFalecido ? QStringLiteral("INCLUSÃO DOCUMENTO - IMAGEM DO FALECIDO : ")
                                                     : QStringLiteral("INCLUSÃO DOCUMENTO - ARQUIVOS DIVERSOS : ");
}

// Shows the refusal of a transfer that is running, and the text of a failed one.
void MostraErro(const std::exception& erro)
{
    Local->MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(erro.what()), true);
}

// A button's caption while a transfer runs, and the flag that keeps a second one waiting; both
// come back on every path.
class EmTransferencia {
public:
    // The old caption is read here, before the body replaces it. The button and the flag are only
    // borrowed and must outlive this object.
    EmTransferencia(QPushButton* botao, bool& flag) : botao_(botao), flag_(flag), legenda_(botao->text())
    {
        botao_->setText(QStringLiteral("Anexando..."));
        // repaint() draws at once; the transfer then blocks the event loop, and a queued update
        // would show too late.
        botao_->window()->repaint();
        flag_ = true;
    }
    ~EmTransferencia()
    {
        flag_ = false;
        botao_->setText(legenda_);
        botao_->window()->repaint();
    }
    EmTransferencia(const EmTransferencia&) = delete;
    EmTransferencia& operator=(const EmTransferencia&) = delete;

private:
    QPushButton* botao_;
    bool& flag_;
    QString legenda_;
};

QPushButton* Botao(QWidget* pai, const char* nome, const QString& legenda)
{
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

} // namespace

// Read again on each call. Local->Implantacao is dereferenced without a test, so it must already
// be set.
LocalDaCertidao LocalDosArquivosOS()
{
    return {ArmazenamentoOS(*Local->Implantacao), PastaArmazenamentoOS(*Local->Implantacao)};
}

// If a name occurs twice in the order, the row with the lowest idArquivoOS is taken. No match
// gives nullopt.
std::optional<ArquivoOS> ArquivoDaOS(int idOS, const QString& nmArquivo)
{
    exq::db::Query q(db(),
                     QStringLiteral("SELECT A.idArquivoOS, A.nmArquivo, A.idTipoArquivo, T.nmTipoArquivo "
                                    "FROM funArquivoOS A JOIN funTipoArquivo T ON T.idTipoArquivo = A.idTipoArquivo "
                                    "WHERE A.idOS = :os AND A.nmArquivo = :nome ORDER BY A.idArquivoOS LIMIT 1"),
                     {{":os", idOS}, {":nome", nmArquivo}});
    if (!q.next())
        return std::nullopt;
    return ArquivoOS{q.value(QStringLiteral("idArquivoOS")).toInt(), q.text(QStringLiteral("nmArquivo")).trimmed(),
                     q.value(QStringLiteral("idTipoArquivo")).toInt(),
                     q.text(QStringLiteral("nmTipoArquivo")).trimmed()};
}

// Gives the full object keys, folder included, in the order of the stored names; an order without
// files gives an empty list.
QStringList ChavesDosArquivosDaOS(int idOS, const QString& pasta)
{
    QStringList chaves;
    exq::db::Query q(db(), QStringLiteral("SELECT nmArquivo FROM funArquivoOS WHERE idOS = :os ORDER BY nmArquivo"),
                     {{":os", idOS}});
    while (q.next())
        chaves << exq::net::objectKey(pasta, q.text(QStringLiteral("nmArquivo")).trimmed());
    return chaves;
}

// An empty text means success, otherwise it is the store's error. The bucket is ensured first, and
// the file is sent only if that worked.
QString EnviaArquivoOS(const LocalDaCertidao& local, const QString& nome, const QString& arquivoLocal)
{
    Ampulheta ampulheta;
    exq::net::ObjectStoreClient loja(local.loja);
    exq::net::ObjectStoreResult r = loja.ensureBucket();
    if (r.ok())
        r = loja.putFile(exq::net::objectKey(local.pasta, nome), arquivoLocal);
    return r.ok() ? QString() : r.text;
}

// Follows the same convention as EnviaArquivoOS(): empty on success, the error text otherwise.
QString RemoveArquivoOS(const LocalDaCertidao& local, const QString& nome)
{
    Ampulheta ampulheta;
    const exq::net::ObjectStoreResult r =
        exq::net::ObjectStoreClient(local.loja).remove(exq::net::objectKey(local.pasta, nome));
    return r.ok() ? QString() : r.text;
}

// Returns the stored name and throws on every failure. The order must already be saved, because
// the row needs its idOS.
QString AnexaArquivoOS(HostDocumentosOS& host, const LocalDaCertidao& local, const QString& arquivoLocal,
                       int idTipoArquivo)
{
    if (host.idOS() <= 0)
        throw exq::db::DbError(QStringLiteral("Grave a OS antes de anexar arquivos."));
    // The cleaned original name serves only the history text; the object and the row use the name
    // built below.
    const QString limpo = exq::text::TrocaCaracterEspecial(QFileInfo(arquivoLocal).fileName(), true);
    // The server's time is used, so the clock of the workstation has no part in the name.
    const QString nome = NomeDaCertidao(db().serverNow(), arquivoLocal);
    // Sent before the transaction opens, so that a slow upload does not hold one open.
    if (const QString erro = EnviaArquivoOS(local, nome, arquivoLocal); !erro.isEmpty())
        throw exq::db::DbError(QStringLiteral("Erro ao anexar arquivo. ") + erro);
    try {
        exq::db::Transaction tx(db());
        exq::db::StoredProc grava(db(), QString::fromLatin1(kSPIfunArquivoOS));
        grava.setParam(QStringLiteral("@idOS"), host.idOS())
            .setParam(QStringLiteral("@nmArquivo"), nome)
            .setParam(QStringLiteral("@dsTamanho"),
                      exq::text::FormataTamanhoArquivo(exq::text::TamanhoDoArquivo(arquivoLocal)))
            .setParam(QStringLiteral("@idTipoArquivo"), idTipoArquivo);
        Executa(grava, QStringLiteral("O arquivo não foi registrado na OS."));
        // Called before the commit, so that a failure to write the history also stops the row from
        // being committed.
        host.GravaHistorico(HistoricoDeInclusao(idTipoArquivo) + limpo);
        tx.commit();
    } catch (...) {
        // No row names it: the object goes too.
        RemoveArquivoOS(local, nome);
        // The outcome of the removal is ignored, so the caller gets the error that stopped the
        // attachment.
        throw;
    }
    return nome;
}

// An empty answer allows the deletion. Only a certificate needs the right; other types pass.
// ExcluiArquivoOS() does not ask this, so callers do so first.
QString RecusaDaExclusao(const ArquivoOS& arquivo)
{
    if (arquivo.idTipoArquivo == kTipoArquivoCertidao && !Local->TemDireito(kDireitoExcluirCertidaoOS))
        return QStringLiteral("Usuário sem permissão para excluir Certidão de Óbito da OS.");
    return {};
}

// Throws when the database refuses, and then the object is untouched. A returned text means that
// the row is already gone but its object could not be removed.
QString ExcluiArquivoOS(HostDocumentosOS& host, const LocalDaCertidao& local, const ArquivoOS& arquivo,
                        const QString& nmLogin, const QString& historico)
{
    const bool certidao = arquivo.idTipoArquivo == kTipoArquivoCertidao;
    {
        // The inner block ends the transaction before the store is called.
        exq::db::Transaction tx(db());
        // A certificate has its own procedure, which also takes the order and the login; the other
        // files need only their row's id.
        if (certidao) {
            exq::db::StoredProc sp(db(), QString::fromLatin1(kSPDfunArquivoCertidaoOS));
            sp.setParam(QStringLiteral("@idArquivoOS"), arquivo.idArquivoOS)
                .setParam(QStringLiteral("@idOS"), host.idOS())
                .setParam(QStringLiteral("@nmLogin"), nmLogin);
            Executa(sp, QStringLiteral("A certidão da OS foi alterada por outro usuário. Abra a OS novamente."));
        } else {
            exq::db::StoredProc sp(db(), QString::fromLatin1(kSPDfunArquivoOS));
            sp.setParam(QStringLiteral("@idArquivoOS"), arquivo.idArquivoOS);
            Executa(sp, QStringLiteral("O arquivo já foi excluído da OS por outro usuário."));
        }
        // A text from the caller replaces the standard one. Otherwise the type "Diversos" gives
        // "EXCLUSÃO DOCUMENTO - DIVERSOS : " and the name without its stamp.
        host.GravaHistorico(historico.isEmpty()
                                ? QStringLiteral("EXCLUSÃO DOCUMENTO - ") + arquivo.nmTipoArquivo.toUpper() +
                                      QStringLiteral(" : ") + NomeSemCarimbo(arquivo.nmArquivo)
                                : historico);
        tx.commit();
    }
    // The host is told only after the commit, when the deletion is final.
    if (certidao)
        host.CertidaoExcluida();
    return RemoveArquivoOS(local, arquivo.nmArquivo);
}

// The list and the host are borrowed and must outlive this object. The panel becomes a child of
// pai but is not put into any layout here.
ArquivosOS::ArquivosOS(QWidget* pai, QTreeWidget* lvAnexos, HostDocumentosOS& host)
    : QObject(pai), lvAnexos_(lvAnexos), host_(host)
{
    pnlAnexos = new QWidget(pai);
    pnlAnexos->setObjectName(QStringLiteral("pnlAnexos"));
    auto* linha = new QHBoxLayout(pnlAnexos);
    linha->setContentsMargins(0, 0, 0, 0);
    btnAnexarArquivo = Botao(pnlAnexos, "btnAnexarArquivo", QStringLiteral("Anexar"));
    btnFotoFalecido = Botao(pnlAnexos, "btnFotoFalecido", QStringLiteral("Anexar Foto Falecido"));
    btnExcluirAnexo = Botao(pnlAnexos, "btnExcluirAnexo", QStringLiteral("Excluir"));
    btnVisualizarAnexos = Botao(pnlAnexos, "btnVisualizarAnexos", QStringLiteral("Visualizar"));
    for (QPushButton* b : {btnAnexarArquivo, btnFotoFalecido, btnExcluirAnexo, btnVisualizarAnexos})
        linha->addWidget(b);
    linha->addStretch();
    connect(btnAnexarArquivo, &QPushButton::clicked, this, [this] { btnAnexarArquivoClick(); });
    connect(btnFotoFalecido, &QPushButton::clicked, this, [this] { btnFotoFalecidoClick(); });
    connect(btnExcluirAnexo, &QPushButton::clicked, this, [this] { btnExcluirAnexoClick(); });
    connect(btnVisualizarAnexos, &QPushButton::clicked, this, [this] { btnVisualizarAnexosClick(); });
}

// Shows the message itself when a transfer runs, so it belongs at the start of a user's action and
// not in a silent test.
bool ArquivosOS::EmProcesso() const
{
    if (AnexoEmProcesso)
        Local->MSG_OK(QStringLiteral("O sistema está processando arquivos em anexo. Por favor aguarde."), true);
    return AnexoEmProcesso;
}

void ArquivosOS::btnAnexarArquivoClick()
{
    Anexa(kTipoArquivoDiversos);
}

void ArquivosOS::btnFotoFalecidoClick()
{
    Anexa(kTipoArquivoFotoFalecido);
}

void ArquivosOS::Anexa(int idTipoArquivo)
{
    // An order that is not yet saved is left without a message here.
    if (EmProcesso() || host_.idOS() <= 0)
        return;
    const bool foto = idTipoArquivo == kTipoArquivoFotoFalecido;
    // One photo per order. The check reads the rows of the list and not the database, so it relies
    // on the list being current.
    if (foto)
        for (int i = 0; i < lvAnexos_->topLevelItemCount(); ++i)
            if (lvAnexos_->topLevelItem(i)->data(0, kStatusDaLinha).toInt() == kTipoArquivoFotoFalecido) {
                Local->MSG_OK(QStringLiteral("Já existe uma Imagem do Falecido Anexada!\nCaso seja o caso, exclua a "
                                             "anterior e anexe a nova"),
                              true);
                return;
            }
    const QString arquivo = exq::DialogService::current().pickOpenFile(
        QStringLiteral("Selecione o Arquivo"), QString(),
        foto ? QStringLiteral("Arquivos de Imagem (*.jpg *.jpeg *.png)") : QStringLiteral("Todos os arquivos (*)"));
    if (arquivo.isEmpty())
        return;
    try {
        // On an error this object is destroyed before the handler runs, so the caption and the
        // flag are already back when the message opens.
        EmTransferencia transferencia(btnAnexarArquivo, AnexoEmProcesso);
        AnexaArquivoOS(host_, LocalDosArquivosOS(), arquivo, idTipoArquivo);
        // Reloaded from the database, so that the new row and its id come into the list.
        MontaArquivosOS(lvAnexos_, host_.idOS());
    } catch (const std::exception& erro) {
        MostraErro(erro);
    }
}

void ArquivosOS::btnExcluirAnexoClick()
{
    if (EmProcesso())
        return;
    QTreeWidgetItem* linha = lvAnexos_->currentItem();
    // A tree can have a current row that is not selected, so both are tested; otherwise a row the
    // user did not mark could be deleted.
    if (!linha || !linha->isSelected()) {
        Local->MSG_OK(QStringLiteral("Selecione o Anexo que deseja excluir!"), false);
        lvAnexos_->setFocus();
        return;
    }
    // Rebuilt from the row alone: its id and type from the data of column 0, the type's name from
    // column 2 and the stored name from column 3. A change to the columns in MontaArquivosOS()
    // must be followed here.
    const ArquivoOS arquivo{linha->data(0, kChaveDaLinha).toInt(), linha->text(3),
                            linha->data(0, kStatusDaLinha).toInt(), linha->text(2)};
    if (const QString recusa = RecusaDaExclusao(arquivo); !recusa.isEmpty()) {
        Local->MSG_OK(recusa, true);
        return;
    }
    const QString pergunta = arquivo.idTipoArquivo == kTipoArquivoCertidao
                                 ? QStringLiteral("Este item é a Certidão de Óbito da OS. Deseja exlcuir mesmo assim?")
                                 : QStringLiteral("Deseja realmente excluir este anexo?");
    if (Local->MSG_SIM_NAO(pergunta) != mrYes)
        return;
    try {
        // Declared outside the block so that the warning appears after the caption and the flag
        // are back.
        QString aviso;
        {
            EmTransferencia transferencia(btnExcluirAnexo, AnexoEmProcesso);
            aviso = ExcluiArquivoOS(host_, LocalDosArquivosOS(), arquivo, Local->nmLogin);
            // The list is reloaded even when the object stayed in the store, since the row is gone
            // in either case.
            MontaArquivosOS(lvAnexos_, host_.idOS());
        }
        if (!aviso.isEmpty())
            Local->MSG_OK(QStringLiteral("ERRO: Erro ao remover o arquivo. ") + aviso, true);
    } catch (const std::exception& erro) {
        MostraErro(erro);
    }
}

// Passes the keys in the order of the list, built from the stored names in column 3 and the
// viewer's own folder. It returns only when the viewer is closed.
void VisualizaArquivosDaLista(QWidget* pai, const QTreeWidget* lvAnexos)
{
    TfrmVerArquivosNaNuvem visualizador(pai);
    for (int i = 0; i < lvAnexos->topLevelItemCount(); ++i)
        visualizador.ListaDeArquivos << exq::net::objectKey(visualizador.Pasta, lvAnexos->topLevelItem(i)->text(3));
    if (QScreen* tela = QGuiApplication::primaryScreen())
        visualizador.move(tela->availableGeometry().center() - visualizador.rect().center());
    visualizador.exec();
}

void ArquivosOS::btnVisualizarAnexosClick()
{
    // The host's window is the parent, so the modal viewer opens over the order's screen.
    VisualizaArquivosDaLista(host_.Tela(), lvAnexos_);
}

} // namespace exq::supervision
