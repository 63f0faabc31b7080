/*
 * Takes the text of one collection-history note and stores it through one of three procedures,
 * chosen by the kind selected in the radio group. The kind and the matching owner id are read only
 * when the user saves, so both must be in place by then. A stored note ends the dialog with mrOk
 * and Escape ends it with mrCancel. After an error or a refusal the typed text stays for another
 * try.
 */
#include "contracts/screens/ufrmEditaHistoricoCobranca.h"

#include "contracts/Pagamentos.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/RightsServices.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmEditaHistoricoCobranca)

namespace {

// The lambda runs while the program's statics are initialized, so the right is registered without
// any dialog being created. The bool only gives the lambda something to initialize.
const bool operacao = [] {
    exq::direitos::RegistraOperacao(TfrmEditaHistoricoCobranca::kDireito,
                                    QStringLiteral("Incluir Histórico de Cobrança"));
    return true;
}();

} // namespace

TfrmEditaHistoricoCobranca::TfrmEditaHistoricoCobranca(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Incluir Histórico de Cobrança"));
    exq::direitos::SetTag(this, kDireito);
    auto* layout = new QVBoxLayout(this);
    rgHistorico = new exq::RadioGroup(
        QStringLiteral("Tipo de Histórico"),
        {{QStringLiteral("Contrato"), 0}, {QStringLiteral("Resgate"), 1}, {QStringLiteral("OS"), 2}}, this);
    rgHistorico->setObjectName(QStringLiteral("rgHistorico"));
    // The user cannot change the kind, because it must agree with the id that was filled in:
    // btnSalvarClick picks the procedure and the id by this same index.
    rgHistorico->setEnabled(false);
    layout->addWidget(rgHistorico);
    layout->addWidget(new QLabel(QStringLiteral("Digite o texto:"), this));
    mmoDsHistorico = new QPlainTextEdit(this);
    mmoDsHistorico->setObjectName(QStringLiteral("mmoDsHistorico"));
    layout->addWidget(mmoDsHistorico, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnSalvar = new QPushButton(QStringLiteral("&Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnSalvar->setAutoDefault(false);
    botoes->addWidget(btnSalvar);
    layout->addLayout(botoes);
    resize(480, 300);
    // The memo takes at most 250 characters: what goes beyond is not taken.
    connect(mmoDsHistorico, &QPlainTextEdit::textChanged, this, [this] {
        const QString texto = mmoDsHistorico->toPlainText();
        if (texto.size() <= kTamanhoMaximo)
            return;
        // setPlainText would emit textChanged again and re-enter this handler. It also puts the
        // cursor at the start, hence the move to the end. The cut is made at the tail: a character
        // inserted in the middle of a full 250-character text pushes out the last one.
        const QSignalBlocker bloqueio(mmoDsHistorico);
        mmoDsHistorico->setPlainText(texto.left(kTamanhoMaximo));
        mmoDsHistorico->moveCursor(QTextCursor::End);
    });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
}

void TfrmEditaHistoricoCobranca::btnSalvarClick()
{
    struct Dono {
        const char* procedimento;
        const char* parametro;
        int chave;
    };
    // The rows follow the values of the radio items: item 1, "Resgate", takes the second row and
    // so sends idResgatePromissoria.
    const Dono donos[] = {
        {exq::contracts::kSPIcomHistoricoCobranca, "@idContrato", idContrato},
        {exq::contracts::kSPIfunHistoricoCobrancaResgate, "@idResgatePromissoria", idResgatePromissoria},
        {exq::contracts::kSPIfunHistoricoCobrancaOS, "@idOS", idOS}};
    const int item = rgHistorico->ItemIndex();
    // Checked before the array is indexed, since an index outside 0 to 2 has no row in it.
    if (item < 0 || item > 2) {
        Local->MSG_OK(QStringLiteral("Tipo de histórico não definido."), true);
        return;
    }
    const Dono& dono = donos[item];
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("dbo.") + QLatin1String(dono.procedimento));
    // Only the owner's parameter varies in name and value; the other five are the same for the
    // three procedures. The note's date comes from DataServidor.
    sp.setParam(QLatin1String(dono.parametro), dono.chave)
        .setParam(QStringLiteral("@dsHistoricoCobranca"), mmoDsHistorico->toPlainText())
        .setParam(QStringLiteral("@dtHistoricoCobranca"), Local->DataServidor())
        .setParam(QStringLiteral("@idUsuario"), Local->idUsuario)
        .setParam(QStringLiteral("@idHistoricoCobranca"), QVariant())
        .setParam(QStringLiteral("@Retorno"), 0);
    try {
        sp.ExecProc();
    } catch (const exq::db::DbError& erro) {
        Local->MSG_OK(QStringLiteral("Não foi possível gravar o histórico de cobrança: ") + erro.text(), true);
        return;
    }
    // A refusal arrives as a return value of -1 and not as an exception, so it needs its own test.
    // The reason is added to the message only when there is one.
    if (sp.Retorno() == -1) {
        const QString motivo = exq::db::refusalReason(sp);
        Local->MSG_OK(QStringLiteral("Não foi possível gravar o histórico de cobrança.") +
                          (motivo.isEmpty() ? QString() : QStringLiteral(" ") + motivo),
                      true);
        return;
    }
    setModalResult(mrOk);
}

bool TfrmEditaHistoricoCobranca::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
