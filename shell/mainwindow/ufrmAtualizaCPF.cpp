/*
 * Collects a CPF, validates it, stores it through one procedure and records the change as a
 * contract event through a second. The caller fills idPessoa, idContrato and AtualizaFuncionario
 * before the dialog is confirmed. The button and the Enter key share one handler, and salvo_ is
 * the single state that FormClose and reject consult before letting the dialog go.
 */
#include "shell/mainwindow/ufrmAtualizaCPF.h"

#include "core/Local.h"
#include "core/uDM.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAtualizaCPF::TfrmAtualizaCPF(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmAtualizaCPF"));
    setWindowTitle(QStringLiteral("Atualização CPF"));
    // CustomizeWindowHint turns off the default title-bar buttons, so leaving
    // WindowCloseButtonHint out of this list is what removes the close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    lblPessoa = new QLabel(this);
    lblPessoa->setObjectName(QStringLiteral("lblPessoa"));
    EdtCdCPF = new QLineEdit(this);
    EdtCdCPF->setObjectName(QStringLiteral("EdtCdCPF"));
    // Literals are not part of the text: it reads as the 11 digits.
    EdtCdCPF->setInputMask(QStringLiteral("999.999.999-99;_"));
    btnConfirma = new QPushButton(QStringLiteral("Confirma"), this);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPessoa);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("CPF*"), EdtCdCPF);
    layout->addLayout(campos);
    layout->addWidget(btnConfirma, 0, Qt::AlignRight);
    connect(btnConfirma, &QPushButton::clicked, this, &TfrmAtualizaCPF::btnConfirmaClick);
}

void TfrmAtualizaCPF::FormShow()
{
    EdtCdCPF->setFocus();
}

QString TfrmAtualizaCPF::CPF() const
{
    // QLineEdit::text() can still carry the mask's separators, so a field showing 123.456.789-09
    // has to be reduced to 12345678909 before it is validated or stored.
    return exq::text::RetornaNumeros(EdtCdCPF->text());
}

void TfrmAtualizaCPF::btnConfirmaClick()
{
    const QString cpf = CPF();
    // Validation comes before any database call, and an empty field takes the same path as a wrong
    // number.
    if (!Local->ValidaCPF(cpf)) {
        Local->MSG_OK(QStringLiteral("O CPF é Obrigatório E/OU foi Informado Errado!"), false);
        EdtCdCPF->setFocus();
        return;
    }
    try {
        exq::db::StoredProc spu(DM->ADOConnection1, QStringLiteral("SPUtbgPessoaFisica_cdCPF"));
        spu.setParam(QStringLiteral("@idPessoa"), idPessoa)
            .setParam(QStringLiteral("@cdCPF"), cpf)
            .setParam(QStringLiteral("@flAtualizaFuncionario"), AtualizaFuncionario);
        spu.ExecProc();
        exq::db::StoredProc evento(DM->ADOConnection1, QStringLiteral("SPIcntEventoContrato2"));
        // The event is dated by the server and carries the logged-in user as its person, whereas
        // the CPF above is written to the idPessoa given by the caller.
        evento.setParam(QStringLiteral("@dtEvento"), Local->DataServidor())
            .setParam(QStringLiteral("@dsSuma"), QStringLiteral("ATUALIZAÇÃO DO CPF(TELA LOGIN)"))
            .setParam(QStringLiteral("@flAvisar"), false)
            .setParam(QStringLiteral("@idTipoEvento"), 10)
            .setParam(QStringLiteral("@idContrato"), idContrato)
            .setParam(QStringLiteral("@idPessoa"), Local->idUsuario)
            .setParam(QStringLiteral("@idMotivoCancelamento"), QVariant());
        evento.ExecProc();
    } catch (const exq::db::DbError&) {
        // A failure in either procedure lands here with salvo_ still false, so the dialog stays
        // open for another attempt.
        Local->MSG_OK(QStringLiteral("Erro ao atualizar o CPF"), false);
        EdtCdCPF->setFocus();
        return;
    }
    Local->MSG_OK(QStringLiteral("CPF atualizado com sucesso!\nIMPRIMIR BOLETOS E ENTREGAR AO CLIENTE!"), false);
    // Must be set before the modal result: while it is false, FormClose answers caNone and reject
    // does nothing.
    salvo_ = true;
    setModalResult(mrOk);
}

bool TfrmAtualizaCPF::FormKeyDown(QKeyEvent* event)
{
    // F4 (and so Alt+F4) and Esc never close this dialog.
    if (event->key() == Qt::Key_F4 || event->key() == Qt::Key_Escape)
        return true;
    // Enter confirms, as the dialog's only button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        btnConfirmaClick();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

void TfrmAtualizaCPF::FormClose(TCloseAction& action)
{
    if (!salvo_)
        action = TCloseAction::caNone;
}

void TfrmAtualizaCPF::reject()
{
    // Qt routes Esc and window closing of a dialog through reject, so this guard covers the ways
    // out that bypass FormKeyDown.
    if (salvo_)
        TfrmSimples::reject();
}
