/*
 * Takes a user's request for extra time after the working day and stores it through a stored
 * procedure. FormShow reads the configured limit into HorarioMaximo, which has to be filled before
 * btnGravarClick can accept an hour. Saving checks the fields, turns the hour into a moment after
 * the end of the day and closes with mrOk once the procedure returns 1. A refused check or a
 * failed save shows a message and leaves the dialog open with what was typed.
 */
#include "shell/mainwindow/ufrmSolicitarTempoExtra.h"

#include "core/Local.h"
#include "core/uDM.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

TfrmSolicitarTempoExtra::TfrmSolicitarTempoExtra(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmSolicitarTempoExtra"));
    setWindowTitle(QStringLiteral("Solicitar Tempo Extra - Expedinte"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    EdtHora = new QLineEdit(this);
    EdtHora->setObjectName(QStringLiteral("EdtHora"));
    // Each 9 demands a digit and the colon is fixed, so a complete entry has five characters, as
    // in "01:30"; btnGravarClick cuts hours and minutes out by position. The mask sets no range:
    // "27:80" can be typed and is left to the checks on saving.
    EdtHora->setInputMask(QStringLiteral("99:99;_"));
    edtJustificativa = new QPlainTextEdit(this);
    edtJustificativa->setObjectName(QStringLiteral("edtJustificativa"));
    lblInfor = new QLabel(this);
    lblInfor->setObjectName(QStringLiteral("lblInfor"));
    btnGravar = new QPushButton(QStringLiteral("Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));

    auto* layout = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Tempo Extra(hh:mm)*"), EdtHora);
    campos->addRow(QStringLiteral("Justificativa"), edtJustificativa);
    layout->addLayout(campos);
    layout->addWidget(lblInfor);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    connect(btnGravar, &QPushButton::clicked, this, &TfrmSolicitarTempoExtra::btnGravarClick);
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

void TfrmSolicitarTempoExtra::FormShow()
{
    // A value that is not in HH:mm form still appears in the label; btnGravarClick is what refuses
    // it.
    HorarioMaximo = Local
                        ->Volte(QStringLiteral("SELECT vlTexto FROM cntParametro WHERE idParametro = 8979"),
                                QStringLiteral("vlTexto"), QString())
                        .toString()
                        .trimmed();
    lblInfor->setText(QStringLiteral("Obs.: Limite Horário Extra permitido é de ") + HorarioMaximo +
                      QStringLiteral(" horas"));
}

QString TfrmSolicitarTempoExtra::TextoDoMemo(const QString& texto)
{
    // "abc\n" splits into "abc" and an empty piece, which is dropped, so the result is "abc\r\n",
    // 5 characters. An empty text would come out as a lone line break, hence the return before the
    // loop.
    QStringList linhas = texto.split(QLatin1Char('\n'));
    // A final line break ends the last line; it does not start a new one.
    if (linhas.size() > 1 && linhas.last().isEmpty())
        linhas.removeLast();
    if (texto.isEmpty())
        return {};
    QString resultado;
    for (const QString& linha : linhas)
        resultado += linha + QStringLiteral("\r\n");
    return resultado;
}

void TfrmSolicitarTempoExtra::btnGravarClick()
{
    const QString hora = EdtHora->text();
    if (!Local->ValidaHora(hora, true)) {
        Local->MSG_OK(QStringLiteral("O Tempo Extra é Obrigatório"), true);
        EdtHora->setFocus();
        return;
    }
    const QString justificativa = edtJustificativa->toPlainText();
    if (justificativa.isEmpty()) {
        Local->MSG_OK(QStringLiteral("A justificativa é Obrigatória"), true);
        edtJustificativa->setFocus();
        return;
    }
    // Measured with the two characters TextoDoMemo adds per line: a single line of 18 typed
    // characters counts as 20 and passes, one of 17 is refused. The maximum below counts the plain
    // text instead.
    if (TextoDoMemo(justificativa).size() < 20) {
        Local->MSG_OK(QStringLiteral("A justificativa deve contér pelo menos 20 Caracteres"), true);
        edtJustificativa->setFocus();
        return;
    }
    if (justificativa.size() > 300) {
        // The request keeps at most 300 characters: a longer text is refused, never cut.
        Local->MSG_OK(QStringLiteral("A justificativa deve ter no máximo 300 caracteres."), true);
        edtJustificativa->setFocus();
        return;
    }
    const QTime pedido = QTime::fromString(hora, QStringLiteral("HH:mm"));
    const QTime maximo = QTime::fromString(HorarioMaximo, QStringLiteral("HH:mm"));
    if (!maximo.isValid()) {
        // Without a configured limit no request can be checked, so none is stored.
        Local->MSG_OK(QStringLiteral("O limite de tempo extra não está configurado (parâmetro 8979)."), true);
        return;
    }
    // The limit itself is allowed: with 02:00 configured, 02:00 passes and 02:01 is refused. An
    // entry that is no time of day, such as 25:00, gives an invalid QTime and stops here too.
    if (!pedido.isValid() || pedido > maximo) {
        Local->MSG_OK(QStringLiteral("O tempo extra informado excede o máximo permitido."), true);
        EdtHora->setFocus();
        return;
    }

    int retorno = 0;
    try {
        exq::db::StoredProc spi(DM->ADOConnection1, QStringLiteral("SPItbgSolicitacaoHoraExtra"));
        // "01:30" gives (1 * 60 + 30) * 60 = 5400 seconds. The procedure receives the moment the
        // extra time ends, not its length: for a day ending at 18:00, that is 19:30.
        const qint64 segundos = (qint64(hora.left(2).toInt()) * 60 + hora.mid(3, 2).toInt()) * 60;
        spi.setParam(QStringLiteral("@tempoSolicitado"), Local->DataHoraFimExpediente.addSecs(segundos))
            .setParam(QStringLiteral("@idUsuarioSolicita"), Local->idUsuario)
            .setParam(QStringLiteral("@idFilialSolicita"), Local->idFilialUsuario)
            .setParam(QStringLiteral("@dsJustificativa"), justificativa);
        spi.ExecProc();
        retorno = spi.Retorno();
    } catch (const exq::db::DbError&) {
        Local->MSG_OK(QStringLiteral("ERRO\nOcoreu um Erro ao Executar."), true);
        return;
    }
    // The call can finish without a DbError and still return another value, so success is
    // announced for a 1 alone.
    if (retorno != 1) {
        Local->MSG_OK(QStringLiteral("ERRO\nOcoreu um Erro ao gravar."), true);
        return;
    }
    Local->MSG_OK(QStringLiteral("SOLICITAÇÃO CADASTRADA COM SUCESSO\n"
                                 "Entre em Contato com o Gestor pro mesmo Atender a Solicitação."),
                  false);
    setModalResult(mrOk);
}

// Esc ends the dialog with the same result as btnCancelar, without reaching the base class.
bool TfrmSolicitarTempoExtra::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
