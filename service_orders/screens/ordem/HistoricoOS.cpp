/*
 * Handles the toolbar actions on the list's current order: its history, a change of status, and
 * the request to delete it with the follow-up of that request. The history and the deletion
 * requests read the order's key straight from the list row, while the status change first makes
 * that row the open order and then works on the open order's key. Each action checks its
 * conditions before it asks the user for text, and a stored procedure returning -1 ends the action
 * with a message. A successful status change is announced by signal before the list is searched
 * again.
 */
#include "service_orders/screens/ordem/HistoricoOS.h"

#include "core/DialogService.h"
#include "core/Local.h"
#include "core/frames/CadastroComum.h"
#include "core/frames/QueryLista.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "service_orders/screens/dialogos/ufrmEscolherStatusOS.h"
#include "service_orders/screens/dialogos/ufrmExibeSolicitacao.h"
#include "service_orders/screens/dialogos/ufrmHistoricoOS.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "service_orders/screens/ordem/HostOS.h"
#include "supervision/Public.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace exq::service_orders {

namespace {

// Reopening an order asks why, in at least this many characters as typed.
constexpr int kMinimoMotivoReabertura = 20;
// The stock movement that writes items off for an order.
constexpr int kMovimentoBaixaOS = 12;

} // namespace

// Both drop-downs share popOpcoesPopup, so opening either one refreshes the status item. The items
// must exist by now, since the handlers use these pointers without testing them.
HistoricoOS::HistoricoOS(QWidget* tela, HostOS& host, const TEstadoOS& estado, const Itens& itens)
    : AbaOS(tela, host, estado), itens_(itens)
{
    connect(itens_.tbtHistorico, &QToolButton::clicked, this, [this] { tbtHistoricoClick(); });
    connect(itens_.AlteraroStatusdaOS1, &QAction::triggered, this, [this] { AlteraroStatusdaOS1Click(); });
    connect(itens_.MenuSolicitca, &QAction::triggered, this, [this] { MenuSolicitcaClick(); });
    connect(itens_.MenuAcompanha, &QAction::triggered, this, [this] { MenuAcompanhaClick(); });
    connect(itens_.popOpcoes, &QMenu::aboutToShow, this, [this] { popOpcoesPopup(); });
    connect(itens_.PopSolicitacao, &QMenu::aboutToShow, this, [this] { popOpcoesPopup(); });
}

// An open list with no rows counts as no list; the handlers test this before they read a field of
// the row.
bool HistoricoOS::ListaComLinhas() const
{
    const TQueryLista& linha = Host.Linha();
    return linha.Active() && !linha.IsEmpty();
}

// Call it after ListaComLinhas has returned true, as there is no check of its own here.
int HistoricoOS::idOSDaLinha() const
{
    return Host.Linha().FieldByName(QStringLiteral("idOS")).toInt();
}

void HistoricoOS::popOpcoesPopup()
{
    // Whatever the rights pass set: the handler tests the right itself.
    itens_.AlteraroStatusdaOS1->setEnabled(ListaComLinhas());
}

// Shows the history of the row under the cursor, which need not be the order open in the data tab.
void HistoricoOS::tbtHistoricoClick()
{
    if (!ListaComLinhas())
        return;
    TfrmHistoricoOS historico;
    historico.idOS = idOSDaLinha();
    historico.cdOs = Host.Linha().FieldByName(QStringLiteral("cdOS")).toInt();
    historico.exec();
}

// Changes the status in a fixed sequence: right, open order, choice, reason, procedure, then
// signal and refresh. Cancelling either dialog leaves the order as it was.
void HistoricoOS::AlteraroStatusdaOS1Click()
{
    // The right is tested here because popOpcoesPopup enables the item by the list's rows alone.
    if (!Local->TemDireito(itens_.AlteraroStatusdaOS1)) {
        Local->MSG_OK(QStringLiteral("Usuário sem permissão para alterar Status da OS."), true);
        return;
    }
    // From here on Host.idOS() is the order under the cursor; without this step the procedure
    // could change another order still open in the data tab.
    if (!Host.AbreOrdemDoCursor())
        return;
    TfrmEscolherStatusOS escolha;
    controles::CentraNaTela(&escolha, Host.Tela());
    if (escolha.exec() != QDialog::Accepted)
        return;
    const int idStatus = controles::Chave(escolha.cmbStatusOs);
    const QString nome = escolha.cmbStatusOs->currentText();
    QString motivo;
    // Reopening is recognised by the exact text shown in the combo, so renaming that status would
    // skip the reason. Other statuses are sent with an empty reason.
    if (nome == QStringLiteral("ABERTA")) {
        const auto digitado = exq::DialogService::current().input(
            QStringLiteral("Motivo da alteração de Status"),
            QStringLiteral("Para alterar o status é obrigatório informar o motivo da alteração(Mínimo de 20 "
                           "caracteres):"),
            QString(), QString());
        // Cancelling gives no value at all, which is different from confirming an empty text; the
        // latter goes on to the length check.
        if (!digitado)
            return;
        // Counted as typed: blanks count, nothing is trimmed.
        if (digitado->size() < kMinimoMotivoReabertura) {
            // A reason of 19 characters stops here and one of 20 goes on; the procedure has not
            // run yet, so nothing needs undoing.
            Local->MSG_OK(QStringLiteral("O Status não foi alterado! O motivo da alteração de status deve ter pelo "
                                         "menos 20 carateres!"),
                          true);
            return;
        }
        motivo = *digitado;
    }
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPUfunOS_idStatus"));
    sp.setParam(QStringLiteral("@idOS"), Host.idOS())
        .setParam(QStringLiteral("@idStatusOS"), idStatus)
        .setParam(QStringLiteral("@dsAteracaoStatus"), motivo)
        .setParam(QStringLiteral("@nmUsuarioConectado"), Local->Nome)
        .setParam(QStringLiteral("@idUsuarioConectado"), Local->idUsuario);
    sp.ExecProc();
    // On failure it leaves before the signal, so the tabs keep showing the old status.
    if (sp.Retorno() == -1) {
        Local->MSG_OK(QStringLiteral("Tentativa de Alterar falhou!"), true);
        return;
    }
    // The signal carries both key and name, so a receiver can update itself without reading the
    // order again.
    Q_EMIT StatusAlterado(idStatus, nome);
    Host.RefazBusca();
    Local->MSG_OK(QStringLiteral("Status alterado com sucesso!"), false);
}

// Registers a request to delete the list order; the order itself is not deleted here. Three counts
// decide whether the request is allowed before the reason is asked.
void HistoricoOS::MenuSolicitcaClick()
{
    if (!ListaComLinhas() || !exq::frames::PodeExecutar(itens_.MenuSolicitca, itens_.MenuSolicitca->text()))
        return;
    const int idOS = idOSDaLinha();
    auto& db = DM->ADOConnection1;
    const exq::db::SqlParams chave{{QStringLiteral(":idOS"), idOS}};
    // A request is pending while dtAtendida is null, so an answered one does not prevent a new
    // request.
    const int pendentes =
        db.scalar(QStringLiteral("SELECT COUNT(idOS) FROM funSolicitacao WHERE dtAtendida IS NULL AND idOS = :idOS"),
                  chave)
            .toInt();
    // Every instalment that is not deleted, paid or not.
    const int parcelas = db.scalar(QStringLiteral("SELECT COUNT(*) FROM funFaturaOS FO "
                                                  "JOIN cntFatura F ON F.idFatura = FO.idFatura "
                                                  "WHERE FO.idOS = :idOS AND F.flExcluida = 0"),
                                   chave)
                             .toInt();
    const int baixas = db.scalar(QStringLiteral("SELECT COUNT(*) FROM estMovimento "
                                                "WHERE idOS = :idOS AND idTipoMovimento = :tipo"),
                                 {{QStringLiteral(":idOS"), idOS}, {QStringLiteral(":tipo"), kMovimentoBaixaOS}})
                           .toInt();
    // Tested first: an order with both a pending request and instalments gets the message about
    // the request.
    if (pendentes > 0) {
        Local->MSG_OK(QStringLiteral("Já Existe uma Solicitação Pendente Para a OS Selecionada!"), true);
        return;
    }
    // One of the two is enough to refuse: no instalments but one stock write-off still stops the
    // request.
    if (parcelas > 0 || baixas > 0) {
        Local->MSG_OK(QStringLiteral("A OS selecionada possui parcelas lançadas, ou Itens baixados do estoque!"), true);
        return;
    }
    const auto digitado =
        exq::DialogService::current().input(QStringLiteral("Incluir Solicitação de Exclusão"),
                                            QStringLiteral("Digite o Motivo da Solicitação:"), QString(), QString());
    if (!digitado)
        return;
    // Unlike the reason for a status, this one is trimmed, so a text of blanks becomes empty and
    // is refused below.
    const QString motivo = digitado->trimmed();
    if (motivo.isEmpty()) {
        Local->MSG_OK(QStringLiteral("O motivo da solicitação é obrigatório!"), true);
        return;
    }
    exq::db::StoredProc sp(db, QString::fromLatin1(exq::supervision::kSPIfunSolicitacao));
    // The date comes from the server, so a wrong clock on the workstation does not affect the
    // request.
    sp.setParam(QStringLiteral("@idOS"), idOS)
        .setParam(QStringLiteral("@dtSolicitacao"), Local->DataServidor())
        .setParam(QStringLiteral("@idUsuarioSolicitacao"), Local->idUsuario)
        .setParam(QStringLiteral("@dsMotivo"), motivo);
    sp.ExecProc();
    if (sp.Retorno() == -1) {
        Local->MSG_OK(QStringLiteral("Tentativa de Inserir falhou!"), true);
        return;
    }
    Local->MSG_OK(QStringLiteral("Solicitação Cadastrada com Sucesso!\nNo aguardo do gerente operacional para deferir "
                                 "ou indeferir!\nCaso não seja aceita a exclusão, o motivo da rejeição poderá ser "
                                 "visto clicando no botão \"Solicitação\" e depois no menu 'Verificar Solicitação' ."),
                  false);
}

// Shows the answer to the order's latest deletion request, or says that there is none or that it
// still waits.
void HistoricoOS::MenuAcompanhaClick()
{
    if (!ListaComLinhas() || !exq::frames::PodeExecutar(itens_.MenuAcompanha, itens_.MenuAcompanha->text()))
        return;
    const int idOS = idOSDaLinha();
    auto& db = DM->ADOConnection1;
    const exq::db::SqlParams chave{{QStringLiteral(":idOS"), idOS}};
    const int pedidos =
        db.scalar(QStringLiteral("SELECT COUNT(idOS) FROM funSolicitacao WHERE idOS = :idOS"), chave).toInt();
    // The count includes answered requests. Stopping at zero keeps an order without requests from
    // being reported below as still pending.
    if (pedidos == 0) {
        Local->MSG_OK(QStringLiteral("Não Existe uma Solicitação Pendente Para a OS Selecionada!"), true);
        return;
    }
    // The most recent request alone.
    const QString decisao = db.scalar(QStringLiteral("SELECT COALESCE(dsAtendimento, '') FROM funSolicitacao "
                                                     "WHERE idOS = :idOS ORDER BY idSolicitacao DESC LIMIT 1"),
                                      chave)
                                .toString();
    // A null answer and an empty one both count as pending, since COALESCE turns the first into
    // the second.
    if (decisao.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Solicitação Ainda Pendente!"), false);
        return;
    }
    // The dialog is keyed by the order here, so the sale's key is set to 0.
    TfrmExibeSolicitacao exibe;
    exibe.idOS = idOS;
    exibe.idVenda = 0;
    exibe.exec();
}

} // namespace exq::service_orders
