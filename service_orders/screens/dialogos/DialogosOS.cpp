/*
 * Builds four small boxes whose outcome reaches the caller through the modal result and their
 * public fields. The birth date and the justification check the input in their button handler and
 * stay open until it passes, closing with mrOk. The claim notice just waits to be acknowledged.
 * The contingency alert sets no result of its own: it displays an address and blinks by timer, so
 * whoever opens it also has to close it.
 */
#include "service_orders/screens/dialogos/DialogosOS.h"

#include "core/Local.h"
#include "core/uClasses.h"
#include "service_orders/RegrasPosServico.h"
#include "service_orders/screens/ordem/ControlesOS.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace exq::service_orders::controles;

TfrmSolicitaDataDeNascimento::TfrmSolicitaDataDeNascimento(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Nascimento"));
    edtDtNascimento = Mascara(this, "edtDtNascimento", exq::MaskedEdit::Tipo::Data);
    btnOK = Botao(this, "btnOK", QStringLiteral("OK"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Digite a Data de Nascimento"), this));
    layout->addWidget(edtDtNascimento);
    layout->addWidget(btnOK);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TfrmSolicitaDataDeNascimento::FormShow()
{
    // The cursor starts in the date field, so the user can type at once.
    edtDtNascimento->setFocus();
}

void TfrmSolicitaDataDeNascimento::btnOKClick()
{
    // An empty field and an invalid date get the same message. Returning without a modal result
    // keeps the box open, with the focus back on the field.
    if (edtDtNascimento->Vazio() || !edtDtNascimento->Valido()) {
        Local->MSG_OK(QStringLiteral("Digite a data de nascimento da pessoa."), false);
        edtDtNascimento->setFocus();
        return;
    }
    setModalResult(mrOk);
}

// The text stays in mmoMsg after closing, whether by Confirmar, Cancelar or Escape, so the caller
// must look at the modal result before using it.
TfrmMensagemJustificativa::TfrmMensagemJustificativa(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Motivo"));
    lblTitulo = Rotulo(this, "lblTitulo", QStringLiteral("JUSTIFIQUE A DESAUTORIZAÇÃO"));
    mmoMsg = nomeado(new QPlainTextEdit(this), "mmoMsg");
    btnConfirmar = Botao(this, "btnConfirmar", QStringLiteral("&Confirmar"));
    btnCancelar = Botao(this, "btnCancelar", QStringLiteral("Cancelar"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitulo);
    layout->addWidget(mmoMsg);
    auto* botoes = new QHBoxLayout;
    // The stretch takes up the free width and pushes both buttons to the right.
    botoes->addStretch();
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    connect(btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    // Cancelling skips the length check, so the user can leave with the text empty or too short.
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

void TfrmMensagemJustificativa::btnConfirmarClick()
{
    // The rule on what is long enough lives in JustificativaSuficiente, not here. A text that is
    // too short gets the same message as an empty one.
    if (!exq::service_orders::JustificativaSuficiente(mmoMsg->toPlainText())) {
        Local->MSG_OK(QStringLiteral("Informe a Mensagem!"), false);
        mmoMsg->setFocus();
        return;
    }
    setModalResult(mrOk);
}

bool TfrmMensagemJustificativa::FormKeyDown(QKeyEvent* event)
{
    // Same outcome as the Cancelar button; returning true keeps the key from the base form.
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

TfrmAlertaContingencia::TfrmAlertaContingencia(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Alerta de Contingência"));
    lbl2 = Rotulo(this, "lbl2", QStringLiteral("Aguarde..."));
    lblDsEmail = Rotulo(this, "lblDsEmail", QString());
    // The timer is a child of the box and is destroyed with it, so it cannot fire on a box that is
    // gone. It is created idle and starts in FormShow.
    tmr1 = nomeado(new QTimer(this), "tmr1");
    // In milliseconds: the text is 600 on and 600 off, a full blink every 1.2 seconds.
    tmr1->setInterval(600);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Enviando email com alerta de contingência para:"), this));
    layout->addWidget(lblDsEmail);
    layout->addWidget(lbl2);
    // The blink is the timer's alone: the box never runs the event loop for its caller.
    connect(tmr1, &QTimer::timeout, this, [this] { tmr1Timer(); });
}

void TfrmAlertaContingencia::FormShow()
{
    // The address is copied when the box is shown, so dsEmail must be set before that; a later
    // change does not reach the label.
    lblDsEmail->setText(dsEmail);
    tmr1->start();
}

void TfrmAlertaContingencia::tmr1Timer()
{
    // The label's own text is the blink state, so no flag is needed: the first tick, at 600 ms,
    // empties it and the second, at 1200 ms, restores it. Ticks arrive through the event loop, so
    // the text stands still while the caller blocks it.
    lbl2->setText(lbl2->text().isEmpty() ? QStringLiteral("Aguarde...") : QString());
}

TfrmMensagemSinistro::TfrmMensagemSinistro(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Sinistro Seguro"));
    // The existing flags are kept and one is added. Qt hides a visible window when its flags
    // change, so this belongs here, before the first show.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    mmoMensagem = nomeado(new QPlainTextEdit(this), "mmoMensagem");
    // Read-only stops the user's typing, not setPlainText, so the text can still be filled in
    // afterwards.
    mmoMensagem->setReadOnly(true);
    mmoMensagem->setPlainText(
        QStringLiteral("Prezado(a) Atendente,\n"
                       "\n"
                       "Identificamos que essa Ordem de Serviço trata sobre o falecimento do titular de um contrato "
                       "com \n"
                       "seguro, neste caso pedimos algumas atenções especiais:\n"
                       "\n"
                       "a) Preenchimento correto da causa do falecimento;\n"
                       "b) Recolhimento de dados, conforme a aba \"Sinistro - Anexos\";\n"
                       "c)  Anexar os dados e enviá-los para análise de acordo com o tutorial;\n"
                       "\n"
                       "§1º Após o recolhimento de todos os dados, a seguradora terá um prazo de 30 dias \n"
                       "para efetuar o depósito da indenização.\n"
                       "\n"
                       "À direção!\n"
                       " "));
    btnLida = Botao(this, "btnLida", QStringLiteral("Marcar como Lida"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Rotulo(this, "lblAtencao", QStringLiteral("Atenção!")));
    layout->addWidget(mmoMensagem);
    layout->addWidget(btnLida, 0, Qt::AlignCenter);
    resize(620, 360);
    // Acknowledging closes the box with mrOk; nothing is recorded here, so any follow-up is left
    // to the caller.
    connect(btnLida, &QPushButton::clicked, this, [this] { setModalResult(mrOk); });
}
