/*
 * Builds and drives the tab where a supervisor grants or refuses a deletion request, leaving the
 * keys, texts and record fields to the derived screens through virtual calls. The open row of QRY
 * is the shared state: it fills the reason and the earlier answer, and its status decides whether
 * the answer can still be changed. Gravar checks the row, the right and the text in that order,
 * runs the procedure through SPD, then closes QRY and returns to the list. MostraSolicitacao and
 * DataDaLinha test nothing themselves, so they need QRY open on a row.
 */
#include "supervision/screens/exclusao/ufrmExclusaoSolicitacao.h"

#include "core/Local.h"
#include "core/uClasses.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/SqlValue.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmExclusaoSolicitacao::TfrmExclusaoSolicitacao(QWidget* parent) : TfrmCad_SP(parent)
{
    // Only the answer writes: the toolbar's record buttons are hidden and disabled.
    for (QToolButton* b : {tbtInclui, tbtAltera, tbtCancela, tbtGrava, tbtExclui}) {
        b->setEnabled(false);
        // A button inside a QToolBar is hidden through its action; hiding the widget alone does
        // not last, as the toolbar's layout shows it again.
        for (QAction* acao : ToolBar1->actions())
            if (ToolBar1->widgetForAction(acao) == b)
                acao->setVisible(false);
    }
    tbtSeparador->setVisible(false);
    chkTodas = new QCheckBox(QStringLiteral("Incluir as Já Atendidas"), PNL);
    chkTodas->setObjectName(QStringLiteral("chkTodas"));
    if (auto* barra = qobject_cast<QHBoxLayout*>(PNL->layout()))
        barra->addWidget(chkTodas);

    auto* layout = new QVBoxLayout(tbsDados);
    // Left empty here: this constructor ends before the derived one's body begins, which can then
    // fill the grid without disturbing the rows below.
    CamposDoRegistro = new QGridLayout;
    layout->addLayout(CamposDoRegistro);
    layout->addWidget(new QLabel(QStringLiteral("Motivo Solicitação"), tbsDados));
    edtMotivo = new QLineEdit(tbsDados);
    edtMotivo->setObjectName(QStringLiteral("edtMotivo"));
    layout->addWidget(edtMotivo);
    rgDeferir = new exq::RadioGroup(QStringLiteral("Defererir / Indeferir"),
                                    {{QStringLiteral("Deferir"), 0}, {QStringLiteral("Indeferir"), 1}}, tbsDados);
    rgDeferir->setObjectName(QStringLiteral("rgDeferir"));
    rgDeferir->setItemIndex(0);
    layout->addWidget(rgDeferir);
    lblMotivo = new QLabel(QStringLiteral("Motivo Indeferimento"), tbsDados);
    lblMotivo->setObjectName(QStringLiteral("lblMotivo"));
    edtIndeferir = new QPlainTextEdit(tbsDados);
    edtIndeferir->setObjectName(QStringLiteral("edtIndeferir"));
    layout->addWidget(lblMotivo);
    layout->addWidget(edtIndeferir);
    // Hidden by hand to match the index 0 set above, since rgDeferirClick is connected only
    // further down.
    lblMotivo->hide();
    edtIndeferir->hide();
    auto* botoes = new QHBoxLayout;
    btnGravar = new QPushButton(QStringLiteral("Gravar"), tbsDados);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnVoltar = new QPushButton(QStringLiteral("Voltar"), tbsDados);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnVoltar);
    layout->addLayout(botoes);
    layout->addStretch(1);
    CamposSomenteLeitura << edtMotivo;

    connect(rgDeferir, &exq::RadioGroup::Alterado, this, [this] { rgDeferirClick(); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnVoltar, &QPushButton::clicked, this, [this] { btnVoltarClick(); });
}

// Shows the memo only for Indeferir (index 1) and empties it on each change, so a text typed for a
// refusal is gone after switching to Deferir and back.
void TfrmExclusaoSolicitacao::rgDeferirClick()
{
    const bool indeferir = rgDeferir->ItemIndex() == 1;
    lblMotivo->setVisible(indeferir);
    edtIndeferir->setVisible(indeferir);
    edtIndeferir->clear();
}

// The comparison is exact once dsAtendimento is trimmed, so RespostaDeferida must match the stored
// text in case and accents, or a granted request would appear as Indeferir.
void TfrmExclusaoSolicitacao::MostraResposta(const QString& dsAtendimento)
{
    const QString resposta = dsAtendimento.trimmed();
    // Holds back Alterado so that rgDeferirClick does not run as if the user had chosen; this
    // method sets the label and the memo itself.
    const QSignalBlocker bloqueio(rgDeferir);
    if (!resposta.isEmpty() && resposta != RespostaDeferida()) {
        rgDeferir->setItemIndex(1);
        lblMotivo->show();
        edtIndeferir->show();
        edtIndeferir->setPlainText(resposta);
    } else {
        rgDeferir->setItemIndex(0);
        lblMotivo->hide();
        edtIndeferir->hide();
        edtIndeferir->clear();
    }
}

void TfrmExclusaoSolicitacao::MostraSolicitacao()
{
    edtMotivo->setText(QRY->FieldByName(QStringLiteral("dsMotivo")).toString().trimmed());
    MostraResposta(QRY->FieldByName(QStringLiteral("dsAtendimento")).toString());
}

void TfrmExclusaoSolicitacao::AdicionaColunasDaSolicitacao()
{
    Local->AdicionaColuna(QStringLiteral("dtSolicitacao"), QStringLiteral("Dt. Solicitação"), 120, dbg,
                          TDateTimeColumn);
    Local->AdicionaColuna(QStringLiteral("Solicitante"), QStringLiteral("Solicitante"), 200, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmStatus"), QStringLiteral("Status"), 100, dbg, TSemFormato);
}

QString TfrmExclusaoSolicitacao::DataDaLinha(const QString& campo) const
{
    const QDate dia = exq::db::asDate(QRY->FieldByName(campo));
    return dia.isValid() ? dia.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

int TfrmExclusaoSolicitacao::AtendeSolicitacao(bool deferido, const QVariant& justificativa)
{
    const ChavesDaResposta c = Chaves();
    // Cleared first so that nothing from an earlier run is sent again. The two keys and the user
    // go under the names given by Chaves; the other parameter names are the same for each derived
    // screen.
    SPD->clearParams();
    SPD->setParam(c.registro, c.idRegistro)
        .setParam(c.pedido, ChaveID)
        .setParam(c.usuario, Local->idUsuario)
        .setParam(QStringLiteral("@nmLoginConectado"), Local->nmLogin)
        .setParam(QStringLiteral("@flDeferido"), deferido)
        .setParam(QStringLiteral("@dsJustificativa"), justificativa);
    SPD->ExecProc();
    return SPD->Retorno();
}

bool TfrmExclusaoSolicitacao::Atendida() const
{
    // The tests run left to right, so idStatus is read only from an open list with a row.
    return QRY->Active() && !QRY->IsEmpty() && QRY->FieldByName(QStringLiteral("idStatus")).toInt() == kStatusAtendida;
}

void TfrmExclusaoSolicitacao::tbsDadosShow()
{
    TfrmCad_SP::tbsDadosShow();
    if (!QRY->Active() || QRY->IsEmpty()) {
        tbsDados->setEnabled(false);
        return;
    }
    // Undoes the disabling left by an earlier visit without a row.
    tbsDados->setEnabled(true);
    for (QWidget* campo : CamposSomenteLeitura)
        campo->setEnabled(false);
    const bool somenteLeitura = Atendida();
    edtIndeferir->setEnabled(!somenteLeitura);
    btnGravar->setEnabled(!somenteLeitura);
    rgDeferir->setEnabled(!somenteLeitura);
    Foco();
}

void TfrmExclusaoSolicitacao::Foco()
{
    rgDeferir->setFocus();
}

void TfrmExclusaoSolicitacao::btnGravarClick()
{
    if (!QRY->Active() || QRY->IsEmpty() || Atendida())
        return;
    // The menu item is not enough: the right is tested again where the answer is recorded.
    if (!Local->TemDireito(DireitoDeAtender())) {
        Local->MSG_OK(QStringLiteral("Usuário sem permissão para atender solicitações de exclusão."), true);
        return;
    }
    const bool deferido = rgDeferir->ItemIndex() != 1;
    const QString justificativa = edtIndeferir->toPlainText().trimmed();
    if (!deferido && justificativa.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Informe o motivo do indeferimento!"), true);
        edtIndeferir->setFocus();
        return;
    }
    // Counted after trimming, in UTF-16 units as QString does: 255 pass and 256 do not.
    if (justificativa.size() > kTamanhoJustificativa) {
        Local->MSG_OK(
            QStringLiteral("O motivo do indeferimento deve ter no máximo %1 caracteres.").arg(kTamanhoJustificativa),
            true);
        edtIndeferir->setFocus();
        return;
    }
    // A granted request sends a null justification, whatever the memo holds.
    const int retorno = AtendeSolicitacao(deferido, deferido ? QVariant() : QVariant(justificativa));
    // Only -1 is taken as a failure; the tab and the typed text stay as they are, so the answer
    // can be corrected and sent again.
    if (retorno == -1) {
        // The procedure's reason when it gave one (the request was answered meanwhile...).
        const QString motivo = exq::db::refusalReason(*SPD);
        Local->MSG_OK(motivo.isEmpty() ? QStringLiteral("Tentativa de Excluir falhou!") : motivo, true);
        return;
    }
    // Asked before QRY closes, so that an override can still read the row.
    Local->MSG_OK(deferido ? MensagemDeferida() : MensagemIndeferida(), false);
    // The list stays empty until the next search.
    QRY->Close();
    PGC->setCurrentWidget(tbsLista);
}

void TfrmExclusaoSolicitacao::btnVoltarClick()
{
    PGC->setCurrentWidget(tbsLista);
}
