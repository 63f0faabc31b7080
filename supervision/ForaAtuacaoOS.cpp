/*
 * Adds and removes the components of an out-of-area order and sends the order to analysis. The
 * click functions deal with the user, refusing what cannot go on and opening the dialogs, and then
 * hand plain values to the functions that write. Each writing function opens a transaction, runs
 * its stored procedure, adds a history line through the host and commits last, so a change and its
 * history line stand or fall together. When a procedure returns -1 they give false without
 * committing, and their callers turn that into a message.
 */
#include "supervision/ForaAtuacaoOS.h"

#include "core/DialogService.h"
#include "core/Local.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"
#include "supervision/Public.h"
#include "supervision/screens/ufrmIncluirComponentesForaAtuacao.h"
#include "supervision/screens/ufrmOpcaoAnalise.h"

#include <QTreeWidget>

namespace exq::supervision {

namespace {

// The transactions and the procedures run inside them must share this connection; a procedure run
// on another one would not be undone with the rest.
exq::db::Connection& db()
{
    return DM->ADOConnection1;
}

// Keeps an optional field that was left blank as null in the database, not as an empty string.
QVariant textoOuNulo(const QString& texto)
{
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

} // namespace

// Gives 0 when there are no settings or the value is not a number; btnEnviarAnaliseClick counts on
// 0 matching no intermediary.
int IntermediadorSemAnalise()
{
    return Local->Implantacao ? Local->Implantacao->value(QLatin1String(kIntermediadorSemAnalise)).toInt() : 0;
}

bool IncluiComponenteForaAtuacao(HostDocumentosOS& host, const ComponenteForaAtuacao& componente)
{
    exq::db::Transaction tx(db());
    exq::db::StoredProc sp(db(), QString::fromLatin1(kSPIfunComponenteOSForaAtuacao));
    sp.setParam(QStringLiteral("@idOS"), host.idOS())
        .setParam(QStringLiteral("@idEmpresa"), componente.idEmpresa)
        .setParam(QStringLiteral("@vlComponente"), QVariant::fromValue(componente.vlComponente))
        .setParam(QStringLiteral("@qtComponente"), componente.qtComponente)
        .setParam(QStringLiteral("@nmComponente"), componente.nmComponente)
        .setParam(QStringLiteral("@nnNotaFiscal"), componente.nnNotaFiscal);
    // The bank decides for the whole account: with idBanco 0, a branch or account number that was
    // typed in is still sent as null. With a bank chosen, only the blank fields are null.
    const bool banco = componente.idBanco != 0;
    sp.setParam(QStringLiteral("@idBanco"), banco ? QVariant(componente.idBanco) : QVariant())
        .setParam(QStringLiteral("@cdAgencia"), banco ? textoOuNulo(componente.cdAgencia) : QVariant())
        .setParam(QStringLiteral("@cdOP"), banco ? textoOuNulo(componente.cdOP) : QVariant())
        .setParam(QStringLiteral("@cdConta"), banco ? textoOuNulo(componente.cdConta) : QVariant())
        .setParam(QStringLiteral("@cdDigito"), banco ? textoOuNulo(componente.cdDigito) : QVariant());
    sp.ExecProc();
    if (sp.Retorno() == -1)
        return false;
    host.GravaHistorico(QStringLiteral("INCLUÍDO SERVIÇO ") + componente.nmComponente);
    tx.commit();
    return true;
}

// Goes from the last row to the first, so with rows 0 and 2 ticked the result is row 2, then row
// 0, and the removals and their history lines follow that order. The caption goes along because
// the history line needs the name.
QList<ComponenteMarcado> ComponentesMarcados(const QTreeWidget* lista)
{
    QList<ComponenteMarcado> marcados;
    for (int i = lista->topLevelItemCount() - 1; i >= 0; --i) {
        const QTreeWidgetItem* item = lista->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            marcados.append({item->data(0, kChaveDaLinha).toInt(), item->text(0)});
    }
    return marcados;
}

// All or none: if the third of three removals is refused, the first two and their history lines
// are undone too, since the commit comes only after the loop.
bool ExcluiComponentesForaAtuacao(HostDocumentosOS& host, const QList<ComponenteMarcado>& componentes)
{
    exq::db::Transaction tx(db());
    for (const ComponenteMarcado& componente : componentes) {
        exq::db::StoredProc sp(db(), QString::fromLatin1(kSPDfunComponenteOSForaAtuacao));
        sp.setParam(QStringLiteral("@idComponenteForaAtuacao"), componente.idComponenteForaAtuacao);
        sp.ExecProc();
        if (sp.Retorno() == -1)
            return false;
        host.GravaHistorico(QStringLiteral("EXCLUÍDO SERVIÇO ") + componente.nmComponente);
    }
    tx.commit();
    return true;
}

bool btnIncluiServicoOsFAtuacaoClick(HostDocumentosOS& host, int existeBanco)
{
    if (host.idStatusOS() != 1) {
        Local->MSG_OK(QStringLiteral("Não Se Pode Incluir Serviços Quando a OS não estiver mais como Aberta!"), false);
        return false;
    }
    TfrmIncluirComponentesForaAtuacao dialogo(host.Tela());
    // The dialog demands a bank until the order has a component with one: existeBanco 0 sets the
    // flag, 1 or more clears it. It has to be set before exec.
    dialogo.flExigeBanco = existeBanco < 1;
    if (dialogo.exec() != mrOk)
        return false;
    const ComponenteForaAtuacao componente = dialogo.Componente();
    if (!IncluiComponenteForaAtuacao(host, componente)) {
        Local->MSG_OK(QStringLiteral("Erro ao incluir Serviço!"), true);
        return false;
    }
    Local->MSG_OK(QStringLiteral("Serviço incluído Serviço!"), false);
    return true;
}

bool btnExcluiServicoOsFAtuacaoClick(HostDocumentosOS& host, const QTreeWidget* lista)
{
    const QList<ComponenteMarcado> marcados = ComponentesMarcados(lista);
    if (host.idStatusOS() != 1) {
        Local->MSG_OK(QStringLiteral("Não Se Pode Excluir Serviços Quando a OS não estiver mais como Aberta!"), false);
        return false;
    }
    // Tested before the ticks, because an empty list has no ticked rows either and would otherwise
    // get the message that asks for a selection.
    if (lista->topLevelItemCount() == 0) {
        Local->MSG_OK(QStringLiteral("Não Existe Serviços nesta OS para Exclusão!"), false);
        return false;
    }
    if (marcados.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Selecione um Serviço para Excluir!"), false);
        return false;
    }
    if (!ExcluiComponentesForaAtuacao(host, marcados)) {
        Local->MSG_OK(QStringLiteral("Erro ao Excluir Serviço! Nenhum serviço foi excluído."), true);
        return true;
    }
    return true;
}

bool RegistraSolicitacaoAnalise(HostDocumentosOS& host, const QString& motivo, bool prioridade, const QString& tipo)
{
    exq::db::Transaction tx(db());
    exq::db::StoredProc sp(db(), QString::fromLatin1(kSPIfunAnaliseOS2));
    sp.setParam(QStringLiteral("@idOS"), host.idOS())
        .setParam(QStringLiteral("@idUsuarioSolicita"), Local->idUsuario)
        .setParam(QStringLiteral("@dtSolicitacao"), Local->DataServidor())
        .setParam(QStringLiteral("@idStatus"), kAnaliseNaoAtendida)
        .setParam(QStringLiteral("@dsPrioridade"), motivo)
        .setParam(QStringLiteral("@flPrioridade"), prioridade)
        .setParam(QStringLiteral("@TipoSolicitado"), tipo.toUpper());
    sp.ExecProc();
    if (sp.Retorno() == -1)
        return false;
    host.GravaHistorico(QStringLiteral("SOLICITAÇÃO DE ANÁLISE OS FORA DE ATUAÇÃO."));
    tx.commit();
    return true;
}

// Sits between the dialog and the database: RegistraSolicitacaoAnalise writes without showing
// anything, and the messages and the e-mail are dealt with here.
bool GravaSolicitacaoAnalise(HostDocumentosOS& host, const QString& motivo, bool prioridade, const QString& tipo)
{
    if (!RegistraSolicitacaoAnalise(host, motivo, prioridade, tipo)) {
        Local->MSG_OK(QStringLiteral("Erro ao Enviar para Análise!"), true);
        return false;
    }
    Local->MSG_OK(
        QStringList{
            QStringLiteral("Sua solicitação foi enviada para a superintendência e deverá ser despachada em até 3 "
                           "dias úteis."),
            QStringLiteral("Em conformidade com as regras vigentes o despacho será através da cláusula que diz:"),
            QStringLiteral("(cláusula 4.2 - crédito ou 5.2 - 12 parcelas)."),
            QStringLiteral("Pedimos que atente para a variação da cláusula do contrato - (pré ou pós) regulamentação "
                           "do plano exequorio. Lei 13261/16."),
            QStringLiteral("Portanto 12 vezes o valor da parcela ou valor da nota limitada ao crédito.")}
            .join(QLatin1Char('\n')),
        false);
    // Comes after the request is committed, so a refused request sends no e-mail.
    EnviaEmailForaAtuacao(host.Campo(QStringLiteral("cdOS")).toString().trimmed());
    return true;
}

bool btnEnviarAnaliseClick(HostDocumentosOS& host, bool prioridade, int idIntermediador)
{
    QString motivo;
    if (prioridade) {
        const std::optional<QString> digitado = exq::DialogService::current().input(
            QStringLiteral("Motivo"), QStringLiteral("Digite o Motivo da Solicitação Prioritária:"), QString(),
            QString());
        motivo = digitado.value_or(QString()).trimmed();
        // Cancelling the input and typing only spaces both end as an empty text, and both are
        // refused. A request without priority skips this and goes on with an empty motive.
        if (motivo.isEmpty()) {
            Local->MSG_OK(QStringLiteral("O Motivo deve ser informado!"), true);
            return false;
        }
    }
    TfrmOpcaoAnalise opcoes(host.Tela());
    // Has to come before exec, so that the option is gone when the dialog opens. With the setting
    // at 7, intermediary 7 loses it and 8 keeps it; the test for above 0 stops an order without an
    // intermediary from matching a missing setting, which also reads 0.
    if (idIntermediador > 0 && idIntermediador == IntermediadorSemAnalise())
        opcoes.RemoveAnalise();
    if (opcoes.exec() != mrOk)
        return false;
    return GravaSolicitacaoAnalise(host, motivo, prioridade, opcoes.Opcao());
}

} // namespace exq::supervision
