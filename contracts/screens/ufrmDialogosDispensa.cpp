/*
 * Implements two modal dialogs that report back through their modal result and public members. The
 * status dialog loads its list when shown, and the caller reads the choice with Chave and Texto.
 * In the authorisation dialog both buttons lead to Grava, which tests the right, runs the stored
 * procedure and closes with mrOk only after a successful write. Escape ends either dialog with
 * mrCancel.
 */
#include "contracts/screens/ufrmDialogosDispensa.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/ListServices.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmEscolherStatusDispensa)
EXQ_REGISTER_SCREEN(TfrmAutorizacaoEspecialDispensa)

namespace {

// Longest note accepted, counted in QString's UTF-16 units. Grava sends the text as it stands, so
// the limit is enforced in the editor's textChanged handler.
constexpr int kTamanhoObservacao = 300;

// The parent passed in owns the button; the object name is read as Latin-1.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

} // namespace

TfrmEscolherStatusDispensa::TfrmEscolherStatusDispensa(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Status da Dispensa"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Escolha um status:"), this));
    cmbStatusDispensa = new QComboBox(this);
    cmbStatusDispensa->setObjectName(QStringLiteral("cmbStatusDispensa"));
    layout->addWidget(cmbStatusDispensa);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnOK = botao(this, "btnOK", QStringLiteral("OK"));
    btnCancelar = botao(this, "btnCancelar", QStringLiteral("Cancelar"));
    botoes->addWidget(btnOK);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    connect(btnOK, &QPushButton::clicked, this, [this] { setModalResult(mrOk); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

// The list is read on each showing, so Chave and Texto have nothing to report before the dialog
// has been shown.
void TfrmEscolherStatusDispensa::FormShow()
{
    exq::lists::MontaCbb(QString(), QStringLiteral("idStatusDispensa"), QStringLiteral("nmStatusDispensa"),
                         cmbStatusDispensa,
                         QStringLiteral("SELECT idStatusDispensa, nmStatusDispensa FROM audStatusDispensa "
                                        "ORDER BY nmStatusDispensa"));
    cmbStatusDispensa->setFocus();
}

int TfrmEscolherStatusDispensa::Chave() const
{
    return exq::lists::CbbChave(cmbStatusDispensa);
}

// Empty when no item is selected.
QString TfrmEscolherStatusDispensa::Texto() const
{
    return cmbStatusDispensa->currentText();
}

bool TfrmEscolherStatusDispensa::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

TfrmAutorizacaoEspecialDispensa::TfrmAutorizacaoEspecialDispensa(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Autorização Especial da Dispensa"));
    // This is the dialog's own right; Grava tests DireitoDoPapel instead, which the caller sets.
    setProperty("Tag", kDireito);
    auto* layout = new QVBoxLayout(this);
    auto* usuario = new QHBoxLayout;
    usuario->addWidget(new QLabel(QStringLiteral("Usuário:"), this));
    LblNmUsuario = new QLabel(QStringLiteral("-"), this);
    LblNmUsuario->setObjectName(QStringLiteral("LblNmUsuario"));
    usuario->addWidget(LblNmUsuario, 1);
    layout->addLayout(usuario);
    layout->addWidget(new QLabel(QStringLiteral("Observação:"), this));
    mmoObservacaoAutorizacaoEspecial = new QPlainTextEdit(this);
    mmoObservacaoAutorizacaoEspecial->setObjectName(QStringLiteral("mmoObservacaoAutorizacaoEspecial"));
    layout->addWidget(mmoObservacaoAutorizacaoEspecial, 1);
    // QPlainTextEdit has no maximum length, so the excess is cut after each change, including text
    // the caller puts in. The end of the whole text is dropped, wherever the insertion was: 20
    // characters pasted into the middle of 290 make 310, and the last 10 go.
    connect(mmoObservacaoAutorizacaoEspecial, &QPlainTextEdit::textChanged, this, [this] {
        const QString texto = mmoObservacaoAutorizacaoEspecial->toPlainText();
        if (texto.size() > kTamanhoObservacao) {
            // setPlainText would emit textChanged again and re-enter this handler.
            const QSignalBlocker bloqueio(mmoObservacaoAutorizacaoEspecial);
            mmoObservacaoAutorizacaoEspecial->setPlainText(texto.left(kTamanhoObservacao));
        }
    });
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnAutorizar = botao(this, "btnAutorizar", QStringLiteral("&Autorizar"));
    btnNegar = botao(this, "btnNegar", QStringLiteral("&Negar"));
    botoes->addWidget(btnAutorizar);
    botoes->addWidget(btnNegar);
    layout->addLayout(botoes);
    connect(btnAutorizar, &QPushButton::clicked, this, [this] { btnAutorizarClick(); });
    connect(btnNegar, &QPushButton::clicked, this, [this] { btnNegarClick(); });
}

// Writes either decision; a refusal is stored just like an approval, with the note and the current
// user. Any early return leaves the dialog open and Autorizado as the caller set it.
void TfrmAutorizacaoEspecialDispensa::Grava(bool autoriza)
{
    // The buttons were enabled by the role's right; it is tested again before anything is written.
    if (DireitoDoPapel == 0 || !Local->TemDireito(DireitoDoPapel)) {
        Local->MSG_OK(QStringLiteral("Usuário sem permissão para autorizar especialmente esta dispensa."), true);
        return;
    }
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPUaudAutorizacaoEspecialDispensa"));
    sp.setParam(QStringLiteral("@idDispensa"), idDispensa);
    sp.setParam(QStringLiteral("@flAutorizacaoEspecial"), autoriza);
    sp.setParam(QStringLiteral("@dsObservacaoAutorizacao"), mmoObservacaoAutorizacaoEspecial->toPlainText());
    sp.setParam(QStringLiteral("@idUsuarioAutorizacaoEspecial"), Local->idUsuario);
    sp.ExecProc();
    // A return value of -1 is treated as failure. The note stays in the editor, so the user can
    // try again or leave with Escape.
    if (sp.Retorno() == -1) {
        Local->MSG_OK(QStringLiteral("Não foi possível gravar a autorização especial da dispensa."), true);
        return;
    }
    // Set only once the procedure has succeeded. mrOk means that a decision was stored, not that
    // it was favourable, so the caller has to read Autorizado to tell the two apart.
    Autorizado = autoriza;
    setModalResult(mrOk);
}

void TfrmAutorizacaoEspecialDispensa::btnAutorizarClick()
{
    Grava(true);
}

void TfrmAutorizacaoEspecialDispensa::btnNegarClick()
{
    Grava(false);
}

// Escape leaves without writing; Autorizado keeps the value it had, so mrCancel is what tells the
// caller that nothing was decided.
bool TfrmAutorizacaoEspecialDispensa::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
