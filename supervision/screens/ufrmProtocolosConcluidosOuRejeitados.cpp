/*
 * Lists the protocols that wait for the user's answer, shows the history of the selected one and
 * stores the answer through stored procedures. MontaProtocolos fills the list and keeps the key
 * and both statuses in each row; selecting a row loads its history and decides which buttons are
 * enabled. Approving and rejecting both go through Responde, which changes the status and writes
 * the history in one transaction, while marking as read is a single call of its own. Each
 * successful answer ends by rebuilding the list. The private methods that write work on the
 * current row, so a row must be selected before they are called.
 */
#include "supervision/screens/ufrmProtocolosConcluidosOuRejeitados.h"

#include "core/ChecagensIniciais.h"
#include "core/DialogService.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "supervision/ArquivosProtocolo.h"
#include "supervision/Protocolos.h"
#include "supervision/screens/HistoricoDoProtocolo.h"
#include "supervision/screens/ufrmCadProtocolo.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace p = exq::supervision::protocolos;

namespace {

// Extra data roles of column 0. They start at Qt::UserRole + 1 because Qt::UserRole itself holds
// the protocol's key.
enum Papel { kStatusSolicitacao = Qt::UserRole + 1, kStatusProducao };

// The user's protocols concluded, or rejected and not read yet; one concluded and rejected-unread
// is listed once.
exq::db::Connection::Statement leituraDosProtocolos(int idUsuario)
{
    // COALESCE makes a null flRejeicaoLida count as not read, so null and 0 are both listed. Once
    // the flag is 1 a rejected protocol leaves the list, unless its production status is one of
    // the two concluded ones. The newest come first, and idProtocolo settles equal dates.
    return {QStringLiteral("SELECT P.idProtocolo, P.nnProtocolo, P.dtProtocolo, P.dsTitulo, P.idStatusSolicitacao, "
                           "P.idStatusProducao, S.nmStatusSolicitacao FROM proProtocolo P "
                           "JOIN proStatusSolicitacao S ON S.idStatusSolicitacao = P.idStatusSolicitacao "
                           "WHERE P.idSolicitante = :usuario AND (P.idStatusProducao IN (:concluida, :semAprovacao) "
                           "OR (P.idStatusSolicitacao = :rejeitada AND COALESCE(P.flRejeicaoLida, 0) = 0)) "
                           "ORDER BY P.dtProtocolo DESC, P.idProtocolo DESC"),
            {{":usuario", idUsuario},
             {":concluida", p::kProducaoConcluida},
             {":semAprovacao", p::kProducaoConcluidaSemAprovacao},
             {":rejeitada", p::kSolicitacaoRejeitada}}};
}

// The main window lists them at its first activation: it reads them ahead with its other checks.
const bool registeredLeituraDosProtocolos = [] {
    // Registration happens while the program's static objects are initialised, but the inner
    // function runs only when the checks ask for it, so Local->idUsuario is read then and not at
    // load time. Using the same builder as MontaProtocolos keeps the text and parameters of both
    // reads equal.
    exq::checagens::RegistraLeitura(exq::checagens::kProtocolos, [] {
        return QList<exq::db::Connection::Statement>{leituraDosProtocolos(Local->idUsuario)};
    });
    return true;
}();

// Creates a flat list out of a tree widget, without the expansion column. Single selection matters
// because every action of the screen works on one protocol.
QTreeWidget* lista(QWidget* pai, const char* nome, const QStringList& colunas)
{
    auto* lsv = new QTreeWidget(pai);
    lsv->setObjectName(QLatin1String(nome));
    lsv->setRootIsDecorated(false);
    lsv->setHeaderLabels(colunas);
    lsv->setSelectionMode(QAbstractItemView::SingleSelection);
    return lsv;
}

// Buttons start disabled and lsvProtocoloSelectItem enables those that fit the selected row. With
// autoDefault off, Enter elsewhere in the dialog does not press one of them.
QPushButton* botao(QWidget* pai, const char* nome, const QString& legenda)
{
    auto* btn = new QPushButton(legenda, pai);
    btn->setObjectName(QLatin1String(nome));
    btn->setAutoDefault(false);
    btn->setEnabled(false);
    return btn;
}

} // namespace

TfrmProtocolosConcluidosOuRejeitados::TfrmProtocolosConcluidosOuRejeitados(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Protocolos Concluídos ou Rejeitados"));
    resize(720, 520);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Selecione para ver o histórico ou dê um CLIQUE DUPLO para abrir no "
                                                "Cadastro de Protocolos:"),
                                 this));
    lsvProtocolo =
        lista(this, "lsvProtocolo",
              {QStringLiteral("Numero"), QStringLiteral("Data"), QStringLiteral("Titulo"), QStringLiteral("Status")});
    lsvProtocolo->header()->resizeSection(2, 300);
    // Both lists get the same stretch factor, so they share the extra height when the window
    // grows.
    layout->addWidget(lsvProtocolo, 1);
    layout->addWidget(new QLabel(QStringLiteral("Histórico do protocolo selecionado:"), this));
    lsvHistorico = lista(
        this, "lsvHistorico",
        {QStringLiteral("Data"), QStringLiteral("Descrição"), QStringLiteral("Usuário"), QStringLiteral("Nº Equip")});
    lsvHistorico->header()->resizeSection(1, 300);
    layout->addWidget(lsvHistorico, 1);
    auto* rodape = new QHBoxLayout;
    auto* notas = new QVBoxLayout;
    notas->addWidget(
        new QLabel(QStringLiteral("Você deve \"Aprovar\" ou \"Reprovar\" os protocolos concluídos."), this));
    notas->addWidget(new QLabel(QStringLiteral("Você deve \"Marcar como Lido\" os protocolos Rejeitados."), this));
    rodape->addLayout(notas, 1);
    btnAprovar = botao(this, "btnAprovar", QStringLiteral("Aprovar"));
    btnReprovar = botao(this, "btnReprovar", QStringLiteral("Reprovar"));
    btnMarcarComoLido = botao(this, "btnMarcarComoLido", QStringLiteral("Marcar como Lido"));
    rodape->addWidget(btnAprovar);
    rodape->addWidget(btnReprovar);
    rodape->addWidget(btnMarcarComoLido);
    layout->addLayout(rodape);

    // Every change of selection, including its loss, passes through lsvProtocoloSelectItem, which
    // keeps the history and the buttons in step with the row.
    connect(lsvProtocolo, &QTreeWidget::itemSelectionChanged, this, [this] { lsvProtocoloSelectItem(); });
    connect(lsvProtocolo, &QTreeWidget::itemDoubleClicked, this, [this] { lsvProtocoloDblClick(); });
    connect(btnAprovar, &QPushButton::clicked, this, [this] { btnAprovarClick(); });
    connect(btnReprovar, &QPushButton::clicked, this, [this] { btnReprovarClick(); });
    connect(btnMarcarComoLido, &QPushButton::clicked, this, [this] { btnMarcarComoLidoClick(); });
}

void TfrmProtocolosConcluidosOuRejeitados::FormShow()
{
    TfrmSimples::FormShow();
    // Set after the base class's FormShow, so the focus ends up on the list.
    lsvProtocolo->setFocus();
}

bool TfrmProtocolosConcluidosOuRejeitados::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

// Rebuilds the list from the database and drops the previous selection and history. The result
// tells the caller whether there is anything to show.
bool TfrmProtocolosConcluidosOuRejeitados::MontaProtocolos()
{
    lsvProtocolo->clear();
    lsvHistorico->clear();
    const exq::db::Connection::Statement leitura = leituraDosProtocolos(Local->idUsuario);
    exq::db::Query q(DM->ADOConnection1, leitura.sql, leitura.params);
    while (q.next()) {
        auto* item = new QTreeWidgetItem(lsvProtocolo);
        item->setText(0, p::NumeroFormatado(q.value(QStringLiteral("nnProtocolo"))).trimmed());
        item->setText(1, exq::supervision::protocolos::DataHora(q.value(QStringLiteral("dtProtocolo"))));
        item->setText(2, q.text(QStringLiteral("dsTitulo")).trimmed());
        item->setText(3, q.text(QStringLiteral("nmStatusSolicitacao")).trimmed());
        // The key and both statuses stay with the row as they were when read; the later answer is
        // based on these values, not on a new read.
        item->setData(0, Qt::UserRole, q.integer(QStringLiteral("idProtocolo")));
        item->setData(0, kStatusSolicitacao, q.integer(QStringLiteral("idStatusSolicitacao")));
        item->setData(0, kStatusProducao, q.integer(QStringLiteral("idStatusProducao")));
    }
    // Called explicitly because no row is selected after the rebuild and filling the list need not
    // signal a change of selection; it leaves the history empty and the three buttons disabled.
    lsvProtocoloSelectItem();
    return lsvProtocolo->topLevelItemCount() > 0;
}

// Key of the selected protocol, or 0 when there is none. The current item alone is not enough: Qt
// can make a row current, for instance when the list receives the focus, without selecting it.
int TfrmProtocolosConcluidosOuRejeitados::Selecionado() const
{
    const QTreeWidgetItem* item = lsvProtocolo->currentItem();
    return item && item->isSelected() ? item->data(0, Qt::UserRole).toInt() : 0;
}

void TfrmProtocolosConcluidosOuRejeitados::lsvProtocoloSelectItem()
{
    // With no selection the method clears the history and disables all buttons, so no action stays
    // available from the row selected before.
    const QTreeWidgetItem* item = Selecionado() > 0 ? lsvProtocolo->currentItem() : nullptr;
    if (!item) {
        lsvHistorico->clear();
        btnAprovar->setEnabled(false);
        btnReprovar->setEnabled(false);
        btnMarcarComoLido->setEnabled(false);
        return;
    }
    MontaHistorico();
    // Only kProducaoConcluida allows approval or rejection; a row listed with
    // kProducaoConcluidaSemAprovacao leaves both buttons disabled. "Marcar como Lido" depends on
    // the request's status instead, so a protocol that is concluded and also rejected has all
    // three enabled.
    const bool concluido = item->data(0, kStatusProducao).toInt() == p::kProducaoConcluida;
    btnMarcarComoLido->setEnabled(item->data(0, kStatusSolicitacao).toInt() == p::kSolicitacaoRejeitada);
    btnAprovar->setEnabled(concluido);
    btnReprovar->setEnabled(concluido);
}

void TfrmProtocolosConcluidosOuRejeitados::MontaHistorico()
{
    // The qualified name is needed: inside the class, a plain MontaHistorico would find this
    // method and not the shared function.
    exq::supervision::protocolos::MontaHistorico(lsvHistorico, Selecionado());
}

// Needs a selected row, since it reads the current item without testing it.
bool TfrmProtocolosConcluidosOuRejeitados::AlteraStatusProtocolo(int idStatusProducao, int idStatusSolicitacao)
{
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(p::kSPUproProtocolo_AlteraStatus));
    // @idStatusProducaoAtual carries the status the row had when listed, which lets the procedure
    // refuse a protocol that has changed since. A return of -1 is taken as refusal and any other
    // value as success.
    sp.setParam(QStringLiteral("@idProtocolo"), Selecionado())
        .setParam(QStringLiteral("@idStatusSolicitacao"), idStatusSolicitacao)
        .setParam(QStringLiteral("@idStatusProducao"), idStatusProducao)
        .setParam(QStringLiteral("@idStatusProducaoAtual"), lsvProtocolo->currentItem()->data(0, kStatusProducao));
    sp.ExecProc();
    return sp.Retorno() != -1;
}

bool TfrmProtocolosConcluidosOuRejeitados::InsereHistorico(const QString& texto)
{
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(p::kSPIproHistorico2));
    // The entry takes its time from Local->DataServidor() and is tied to the current user and the
    // selected protocol. The equipment goes as an empty QVariant because an answer concerns none.
    sp.setParam(QStringLiteral("@dtHistorico"), Local->DataServidor())
        .setParam(QStringLiteral("@dsHistorico"), texto)
        .setParam(QStringLiteral("@idUsuario"), Local->idUsuario)
        .setParam(QStringLiteral("@idProtocolo"), Selecionado())
        .setParam(QStringLiteral("@idEquipamento"), QVariant());
    sp.ExecProc();
    return sp.Retorno() != -1;
}

bool TfrmProtocolosConcluidosOuRejeitados::Responde(int idStatusProducao, int idStatusSolicitacao,
                                                    const QString& historico)
{
    // Read before the database work so that both refusal messages can name the protocol.
    const QString numero = lsvProtocolo->currentItem()->text(0);
    try {
        exq::db::Transaction tx(DM->ADOConnection1);
        // The status goes first: if the protocol has moved on, the method returns before any
        // history is written for an answer that was not accepted.
        if (!AlteraStatusProtocolo(idStatusProducao, idStatusSolicitacao)) {
            Local->MSG_OK(
                QStringLiteral("ERRO: o protocolo nº %1 não está mais aguardando a sua resposta.").arg(numero), true);
            return false;
        }
        if (!InsereHistorico(historico)) {
            Local->MSG_OK(
                QStringLiteral("ERRO: não foi possível registrar o histórico do protocolo nº %1.").arg(numero), true);
            return false;
        }
        // Both writes take effect only here. Every refusal returns earlier and an exception leaves
        // the block, so neither a status without its history nor a history without its status is
        // kept.
        tx.commit();
    } catch (const std::exception& e) {
        Local->MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(e.what()), true);
        return false;
    }
    return true;
}

void TfrmProtocolosConcluidosOuRejeitados::btnAprovarClick()
{
    if (Selecionado() <= 0) {
        Local->MSG_OK(QStringLiteral("Selecione um protocolo para aprovar."), true);
        lsvProtocolo->setFocus();
        return;
    }
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja aprovar o protocolo?")) != mrYes)
        return;
    const QString numero = lsvProtocolo->currentItem()->text(0);
    // On failure Responde has already told the user why, so the method just returns and the row
    // stays selected for another try.
    if (!Responde(p::kProducaoAprovada, p::kSolicitacaoAprovada, QStringLiteral("Protocolo aprovado.")))
        return;
    Local->MSG_OK(QStringLiteral("O protocolo nº ") + numero + QStringLiteral(" foi aprovado por você!"), false);
    // The reload comes last because it deletes the rows, including the one just answered.
    MontaProtocolos();
}

void TfrmProtocolosConcluidosOuRejeitados::btnReprovarClick()
{
    if (Selecionado() <= 0) {
        Local->MSG_OK(QStringLiteral("Selecione um protocolo para reprovar."), true);
        return;
    }
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja reprovar o protocolo?")) != mrYes)
        return;
    // The motive is asked after the confirmation and before any write. An empty optional means the
    // input was cancelled, and the protocol stays untouched.
    const std::optional<QString> motivo = exq::DialogService::current().input(
        QStringLiteral("Reprovar protocolo"), QStringLiteral("Digite o motivo da sua reprovação: "), QString(),
        QString());
    if (!motivo)
        return;
    const QString numero = lsvProtocolo->currentItem()->text(0);
    // Rejecting sets both statuses back to new and keeps the motive only in the history: "faltou
    // anexo" is stored as "Protocolo reprovado. MOTIVO: faltou anexo".
    if (!Responde(p::kProducaoNova, p::kSolicitacaoNova, QStringLiteral("Protocolo reprovado. MOTIVO: ") + *motivo))
        return;
    Local->MSG_OK(QStringLiteral("O protocolo nº ") + numero + QStringLiteral(" foi reprovado por você!"), false);
    MontaProtocolos();
}

// Sets only the read flag of a rejected protocol; its statuses do not change and no history is
// written. That is why it calls its procedure directly, without Responde and its transaction.
void TfrmProtocolosConcluidosOuRejeitados::btnMarcarComoLidoClick()
{
    if (Selecionado() <= 0) {
        Local->MSG_OK(QStringLiteral("Selecione um protocolo rejeitado para Marcar como Lido."), true);
        return;
    }
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja marcar este protocolo rejeitado como Lido?")) != mrYes)
        return;
    const QString numero = lsvProtocolo->currentItem()->text(0);
    try {
        exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(p::kSPUproProtocolo_RejeicaoLida));
        sp.setParam(QStringLiteral("@idProtocolo"), Selecionado()).setParam(QStringLiteral("@flRejeicaoLida"), true);
        sp.ExecProc();
        // As in the other calls, -1 is a refusal: the list is not reloaded and the user sees a
        // message with the number.
        if (sp.Retorno() == -1) {
            Local->MSG_OK(QStringLiteral("ERRO: o protocolo nº %1 não está mais rejeitado.").arg(numero), true);
            return;
        }
    } catch (const std::exception& e) {
        Local->MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(e.what()), true);
        return;
    }
    // There is no success message here; the reloaded list is the user's feedback.
    MontaProtocolos();
}

void TfrmProtocolosConcluidosOuRejeitados::lsvProtocoloDblClick()
{
    const int id = Selecionado();
    if (id <= 0)
        return;
    // The key and the read mode are set before exec, which blocks until the form closes. The list
    // is not reloaded afterwards, since the form is opened for consultation only.
    TfrmCadProtocolo frm;
    frm.ChaveID = id;
    frm.Consulta = true;
    frm.exec();
}

EXQ_REGISTER_SCREEN(TfrmProtocolosConcluidosOuRejeitados)
