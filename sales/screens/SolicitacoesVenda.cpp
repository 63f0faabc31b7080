/*
 * Handles the toolbar actions on a sale: its history, a request to have it deleted, following up
 * that request, and changing its representative. The first three work on the current row of the
 * host's list, through idVendaDaLinha, while the representative is changed on the sale the host
 * holds as loaded. A deletion request goes through several checks in the database before the
 * reason is asked for and the procedure records it as pending. The right to change the
 * representative is checked both when a menu opens and when the action runs.
 */
#include "sales/screens/SolicitacoesVenda.h"

#include "core/DialogService.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/QueryLista.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "sales/Public.h"
#include "sales/screens/ControlesVenda.h"
#include "sales/screens/ufrmAlterarRepresentanteVenda.h"
#include "sales/screens/ufrmHistoricoVenda.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

// Keeps a copy of the struct, but the widgets it points to still belong to the screen and must
// outlive this object. They must be set beforehand: the signals are connected here, and
// popOpcoesPopup uses the action directly.
SolicitacoesVenda::SolicitacoesVenda(QObject* pai, HostVenda& host, const Itens& itens)
    : QObject(pai), host_(host), itens_(itens)
{
    connect(itens_.tbtHistorico, &QToolButton::clicked, this, [this] { tbtHistoricoClick(); });
    connect(itens_.MenuSolicitca, &QAction::triggered, this, [this] { MenuSolicitcaClick(); });
    connect(itens_.MenuAcompanha, &QAction::triggered, this, [this] { MenuAcompanhaClick(); });
    connect(itens_.AlteraroRepresentante, &QAction::triggered, this, [this] { AlteraroRepresentanteClick(); });
    // Either menu refreshes the representative's item just before it appears, so a change in the
    // user's rights shows at the next opening.
    for (QMenu* menu : {itens_.PopSolicitacao, itens_.popOpcoes})
        connect(menu, &QMenu::aboutToShow, this, [this] { popOpcoesPopup(); });
}

// Gives 0 when the list has no rows, which the request handlers read as "no sale" and leave
// quietly.
qint64 SolicitacoesVenda::idVendaDaLinha() const
{
    return host_.ListaTemLinhas() ? host_.Linha().FieldByName(QStringLiteral("idVenda")).toLongLong() : 0;
}

void SolicitacoesVenda::tbtHistoricoClick()
{
    if (!host_.ListaTemLinhas())
        return;
    TfrmHistoricoVenda historico;
    historico.idVenda = idVendaDaLinha();
    historico.cdVenda = host_.Linha().FieldByName(QStringLiteral("cdVenda")).toLongLong();
    historico.exec();
}

// Records a request to delete the sale. It is refused while another is unanswered or the sale
// still has instalments or components; these checks come first, so the user does not type a reason
// in vain.
void SolicitacoesVenda::MenuSolicitcaClick()
{
    const qint64 venda = idVendaDaLinha();
    if (venda <= 0)
        return;
    exq::db::Connection& db = DM->ADOConnection1;
    const exq::db::SqlParams chave{{QStringLiteral(":v"), venda}};
    // A request counts as pending while its answer date is null; answered ones do not prevent a
    // new request.
    const int pendentes =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM funSolicitacaoVenda WHERE idVenda = :v AND dtAtendida IS NULL"),
                  chave)
            .toInt();
    if (pendentes > 0) {
        Local->MSG_OK(QStringLiteral("Já existe uma solicitação pendente para a esta venda!"), true);
        return;
    }
    // Instalments whose invoice is flagged as deleted are left out, so a sale whose invoices were
    // all deleted passes this check.
    const int parcelas = db.scalar(QStringLiteral("SELECT COUNT(*) FROM funFaturaVenda FV JOIN cntFatura F "
                                                  "ON F.idFatura = FV.idFatura WHERE FV.idVenda = :v "
                                                  "AND F.flExcluida = 0"),
                                   chave)
                             .toInt();
    const int linhas =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM funComponenteVenda WHERE idVenda = :v"), chave).toInt();
    // Either kind is enough to refuse: no instalments but one component line still stops the
    // request.
    if (parcelas > 0 || linhas > 0) {
        Local->MSG_OK(QStringLiteral("A venda selecionada possui parcelas e/ou componentes lançados!"), true);
        return;
    }
    const std::optional<QString> motivo =
        exq::DialogService::current().input(QStringLiteral("Incluir Solicitação de Exclusão"),
                                            QStringLiteral("Digite o Motivo da Solicitação:"), QString(), QString());
    // No value at all ends the action silently, whereas a value that is blank gets the message
    // below.
    if (!motivo)
        return;
    // Trimmed before both tests, so spaces alone count as empty and outer spaces do not use up the
    // 255 characters.
    const QString texto = motivo->trimmed();
    if (texto.isEmpty()) {
        Local->MSG_OK(QStringLiteral("O motivo da solicitação é obrigatório!"), true);
        return;
    }
    if (texto.size() > 255) {
        Local->MSG_OK(QStringLiteral("O motivo da solicitação deve ter no máximo 255 caracteres."), true);
        return;
    }
    // The new request goes in as pending, with the three answer fields sent as null; the null date
    // is what the count above looks for.
    exq::db::StoredProc sp(db, QString::fromLatin1(exq::sales::kSPIfunSolicitacaoVenda));
    sp.setParam(QStringLiteral("@idVenda"), venda)
        .setParam(QStringLiteral("@idUsuarioSolicitacao"), Local->idUsuario)
        .setParam(QStringLiteral("@dsMotivo"), texto)
        .setParam(QStringLiteral("@dtSolicitacao"), Local->DataServidor())
        .setParam(QStringLiteral("@idStatus"), exq::sales::kSolicitacaoPendente)
        .setParam(QStringLiteral("@idUsuarioAtende"), QVariant())
        .setParam(QStringLiteral("@dtAtendida"), QVariant())
        .setParam(QStringLiteral("@dsAtendimento"), QVariant());
    sp.ExecProc();
    // The procedure has the last word: a request recorded by someone else while the reason was
    // being typed is reported with the same message as the first check.
    if (sp.Retorno() == -1) {
        Local->MSG_OK(QStringLiteral("Já existe uma solicitação pendente para a esta venda!"), true);
        return;
    }
    Local->MSG_OK(QStringLiteral("Solicitação Cadastrada com Sucesso!\nNo aguardo do gerente operacional para deferir "
                                 "ou indeferir!\nCaso não seja aceita a exclusão, o motivo da rejeição poderá ser "
                                 "visto clicando no botão \"Solicitação\" e depois no menu 'Verificar Solicitação' ."),
                  false);
}

// Shows the answer to the sale's latest request, or says that there is no request or no answer
// yet.
void SolicitacoesVenda::MenuAcompanhaClick()
{
    const qint64 venda = idVendaDaLinha();
    if (venda <= 0)
        return;
    exq::db::Connection& db = DM->ADOConnection1;
    const exq::db::SqlParams chave{{QStringLiteral(":v"), venda}};
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM funSolicitacaoVenda WHERE idVenda = :v"), chave).toInt() == 0) {
        Local->MSG_OK(QStringLiteral("Não existe uma solicitação pendente para a venda selecionada!"), true);
        return;
    }
    // The highest key is the newest request, so older answers are ignored. A null answer becomes
    // an empty string and, like one made of spaces, is reported as still pending.
    const QString resposta = db.scalar(QStringLiteral("SELECT COALESCE(dsAtendimento, '') FROM funSolicitacaoVenda "
                                                      "WHERE idVenda = :v ORDER BY idSolicitacaoVenda DESC LIMIT 1"),
                                       chave)
                                 .toString()
                                 .trimmed();
    if (resposta.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Solicitação ainda pendente!"), false);
        return;
    }
    // The screen is created by its registered name, so this code does not depend on its class; an
    // unknown name gives null and nothing opens. The properties must be set before exec, as it
    // blocks until the screen closes.
    std::unique_ptr<TfrmSimples> tela(ScreenRegistry::create(QStringLiteral("TfrmExibeSolicitacao")));
    if (!tela)
        return;
    tela->setProperty("idOS", 0);
    tela->setProperty("idVenda", static_cast<int>(venda));
    tela->exec();
}

// True when the user may not change it. A denial outweighs a grant: a right present in both
// Permissoes and Negacoes still gives true.
bool SolicitacoesVenda::NaoAlteraRepresentante() const
{
    return !Local->Permissoes.contains(kDireitoRepresentante) || Local->Negacoes.contains(kDireitoRepresentante);
}

void SolicitacoesVenda::popOpcoesPopup()
{
    itens_.AlteraroRepresentante->setEnabled(!NaoAlteraRepresentante());
}

// Checks the right again, because the item's enabled state dates from the last time a menu opened.
// Cancelling, or confirming with nothing to choose, changes nothing.
void SolicitacoesVenda::AlteraroRepresentanteClick()
{
    if (host_.ChaveDaVenda() <= 0 || NaoAlteraRepresentante())
        return;
    TfrmAlterarRepresentanteVenda dialogo;
    exq::sales::controles::CentraNaTela(&dialogo, host_.TelaDaVenda());
    if (dialogo.exec() != mrOk || dialogo.Escolhido() <= 0)
        return;
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(exq::sales::kSPUfunRepresentanteVenda));
    sp.setParam(QStringLiteral("@idVenda"), host_.ChaveDaVenda())
        .setParam(QStringLiteral("@idRepresentante"), dialogo.Escolhido());
    sp.ExecProc();
    if (sp.Retorno() == -1) {
        Local->MSG_OK(QStringLiteral("Tentativa de Alterar falhou!"), true);
        return;
    }
    Local->MSG_OK(QStringLiteral("Representante alterado com sucesso!"), false);
}
