/*
 * Collects why an after-service call was rejected or put off, then writes it for the caller. The
 * work has two phases: btnConfirmaClick validates and sets the modal result, and GravaMotivo later
 * reads the same fields again through Motivo, Data and TextoHistorico, so the dialog object must
 * still exist when the caller saves. idMotivo decides whether a date is required, stored and
 * quoted, so it has to be set before the user confirms.
 */
#include "ceremonial/screens/ufrmRejeicaoReagendarPosOS.h"

#include "ceremonial/Public.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "service_orders/Public.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Compared with QString::size, which counts UTF-16 units: a character outside the basic plane,
// such as an emoji, takes two of them.
constexpr int kTamanhoMotivoPosOS = 200;

} // namespace

TfrmRejeicaoReagendarPosOS::TfrmRejeicaoReagendarPosOS(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmRejeicaoReagendarPosOS"));
    setWindowTitle(QStringLiteral("Motivo Rejeição/Reagendar"));
    auto* grade = new QGridLayout(this);
    grade->addWidget(new QLabel(QStringLiteral("Motivo"), this), 0, 0);
    EdtdsReagendadoRejeicao = new QPlainTextEdit(this);
    EdtdsReagendadoRejeicao->setObjectName(QStringLiteral("EdtdsReagendadoRejeicao"));
    // The column holds 200 characters: what is typed past them is cut, never lost at the save.
    connect(EdtdsReagendadoRejeicao, &QPlainTextEdit::textChanged, this, [this] {
        const QString texto = EdtdsReagendadoRejeicao->toPlainText();
        if (texto.size() > kTamanhoMotivoPosOS) {
            // setPlainText fires textChanged again, but the second pass finds exactly 200 and
            // stops. A paste that brings the text to 250 keeps the first 200.
            EdtdsReagendadoRejeicao->setPlainText(texto.left(kTamanhoMotivoPosOS));
            // Replacing the text sends the cursor to the start, so it is put back at the end for
            // typing to go on.
            EdtdsReagendadoRejeicao->moveCursor(QTextCursor::End);
        }
    });
    grade->addWidget(EdtdsReagendadoRejeicao, 1, 0, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Data (Reagendar)"), this), 2, 0);
    EdtDt = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    EdtDt->setObjectName(QStringLiteral("EdtDt"));
    // Starts disabled, as a rejection takes no date; this class does not enable it itself,
    // whatever idMotivo says.
    EdtDt->setEnabled(false);
    grade->addWidget(EdtDt, 3, 0);
    btnConfirma = new QPushButton(QStringLiteral("Confirma"), this);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnConfirma->setAutoDefault(false);
    connect(btnConfirma, &QPushButton::clicked, this, [this] { btnConfirmaClick(); });
    grade->addWidget(btnConfirma, 3, 1);
    resize(420, 220);
}

void TfrmRejeicaoReagendarPosOS::FormShow()
{
    TfrmSimples::FormShow();
    EdtdsReagendadoRejeicao->setFocus();
}

bool TfrmRejeicaoReagendarPosOS::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        setModalResult(QDialog::Rejected);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

QString TfrmRejeicaoReagendarPosOS::Motivo() const
{
    // Trimmed, so a reason made of blanks counts as missing; the check, the stored reason and the
    // history line share this text.
    return EdtdsReagendadoRejeicao->toPlainText().trimmed();
}

QDate TfrmRejeicaoReagendarPosOS::Data() const
{
    // A date left in the field is ignored unless the call is being rescheduled.
    return idMotivo == exq::ceremonial::kPosOSReagendado ? EdtDt->Valor().toDate() : QDate();
}

void TfrmRejeicaoReagendarPosOS::btnConfirmaClick()
{
    // The date is tested before the reason: when both are missing, just the date message appears.
    if (idMotivo == exq::ceremonial::kPosOSReagendado && !Data().isValid()) {
        Local->MSG_OK(QStringLiteral("Informe uma data válida."), false);
        setModalResult(QDialog::Rejected);
        return;
    }
    if (Motivo().isEmpty()) {
        Local->MSG_OK(QStringLiteral("O motivo é obrigatório!"), false);
        setModalResult(QDialog::Rejected);
        return;
    }
    setModalResult(QDialog::Accepted);
}

QString TfrmRejeicaoReagendarPosOS::TextoHistorico() const
{
    // The history quotes the date as the field shows it, while GravaMotivo stores it as a date and
    // time at midnight.
    if (idMotivo == exq::ceremonial::kPosOSReagendado)
        return QStringLiteral("Atendimento Pos Serviço Reagendado para ") + EdtDt->Texto() +
               QStringLiteral(", Motivo: ") + Motivo();
    return QStringLiteral("Atendimento Pos Serviço Rejeitado, Motivo: ") + Motivo();
}

bool TfrmRejeicaoReagendarPosOS::GravaMotivo(exq::db::Connection& conexao, QString& erro, QString& erroHistorico) const
{
    const QDate reagendado = Data();
    try {
        exq::db::StoredProc sp(conexao, QString::fromLatin1(exq::ceremonial::kSPUfunPosOS_ReagendarRejeitar));
        // Without a valid date the parameter goes as Null. Midnight puts the call inside its day
        // for lists that filter from one day's start to the next.
        sp.setParam(QStringLiteral("@idOS"), idOS)
            .setParam(QStringLiteral("@dtReagendado"),
                      reagendado.isValid() ? QVariant(QDateTime(reagendado, QTime(0, 0))) : QVariant())
            .setParam(QStringLiteral("@dsReagendadoRejeicao"), Motivo());
        sp.ExecProc();
        // The procedure can refuse through its return value without raising an error, so both ways
        // of failing lead to the same message.
        if (sp.Retorno() == -1) {
            erro = QStringLiteral("Erro ao atualizar o Motivo!");
            return false;
        }
    } catch (const exq::db::DbError& e) {
        erro = QStringLiteral("Erro ao atualizar o Motivo!\n") + e.text();
        return false;
    }
    // The history line in a savepoint of its own: its failure leaves the caller's work standing.
    try {
        exq::db::Transaction linha(conexao);
        exq::db::StoredProc sp(conexao, QString::fromLatin1(exq::service_orders::kSPIfunHistoricoOs));
        sp.setParam(QStringLiteral("@idOs"), idOS)
            .setParam(QStringLiteral("@idPessoa"), Local->idUsuario)
            .setParam(QStringLiteral("@dtHistorico"), Local->DataServidor())
            .setParam(QStringLiteral("@dsHistorico"), TextoHistorico());
        sp.ExecProc();
        // Reached only when the insert raised nothing; an exception skips the commit.
        linha.commit();
    } catch (const exq::db::DbError& e) {
        erroHistorico = e.text();
    }
    return true;
}

EXQ_REGISTER_SCREEN(TfrmRejeicaoReagendarPosOS)
