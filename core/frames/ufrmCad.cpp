/*
 * Drives the toolbar of a registry screen, turning button clicks into changes of operation state.
 * Inclui, Altera and Exclui pass a rights test first, whose refusal is kept in a flag, and then
 * Operacao records the state and sets the enabled buttons; Cancela and Grava go straight to
 * Operacao. Nothing is saved or deleted here: a descendant overrides the click handlers, calls
 * these and reads the flag to learn whether to go on. The button rule and the clearing of controls
 * are free functions, so screens outside this class can use them.
 */
#include "core/frames/ufrmCad.h"

#include "core/frames/CadastroComum.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/widgets/MoneyEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmCad::TfrmCad(QWidget* parent) : TfrmSimples(parent)
{
    const exq::frames::BarraCadastro barra =
        exq::frames::MontaBarra(this, {QStringLiteral("&Inclui"), QStringLiteral("&Altera"), QStringLiteral("&Cancela"),
                                       QStringLiteral("&Grava"), QStringLiteral("E&xclui"), true});
    LayoutPrincipal = barra.layout;
    ToolBar1 = barra.barra;
    tbtInclui = barra.inclui;
    tbtAltera = barra.altera;
    tbtCancela = barra.cancela;
    tbtGrava = barra.grava;
    tbtSeparador = barra.separador;
    tbtExclui = barra.exclui;
    // LigaBarra is given only the screen, so the button members are filled before it runs.
    exq::frames::LigaBarra(this);
}

qint64 TfrmCad::TagDe(const QObject* control)
{
    return exq::direitos::Tag(control);
}

void AplicaEstadoBarra(TOperacao op, QToolButton* inclui, QToolButton* altera, QToolButton* cancela, QToolButton* grava,
                       QToolButton* exclui)
{
    // With all five off first, each case names just what it enables, and d needs no lines of its
    // own.
    for (QToolButton* button : {inclui, altera, cancela, grava, exclui})
        button->setEnabled(false);
    switch (op) {
    case TOperacao::b:
    case TOperacao::s:
        inclui->setEnabled(true);
        altera->setEnabled(true);
        exclui->setEnabled(true);
        break;
    case TOperacao::d:
        break;
    // Besides i and u, the states c and l end here too.
    default:
        cancela->setEnabled(true);
        grava->setEnabled(true);
        break;
    }
}

void TfrmCad::Operacao(TOperacao op)
{
    // A passing state leaves Op alone: with Op at u, Operacao(s) sets the browsing buttons while
    // Op stays u. A caller that wants browsing recorded sets Op to b itself.
    if (op == TOperacao::i || op == TOperacao::u || op == TOperacao::b || op == TOperacao::d)
        Op = op;
    AplicaEstadoBarra(op, tbtInclui, tbtAltera, tbtCancela, tbtGrava, tbtExclui);
}

void TfrmCad::FormShow()
{
    TfrmSimples::FormShow();
    Operacao(TOperacao::b);
}

bool TfrmCad::PodeExecutar(const QObject* botao, const QString& acao)
{
    return exq::frames::PodeExecutar(botao, acao);
}

void TfrmCad::tbtIncluiClick()
{
    // Rewritten on each click; a refusal leaves both state and toolbar as they were.
    NaoInclui = !PodeExecutar(tbtInclui, QStringLiteral("Incluir"));
    if (!NaoInclui)
        Operacao(TOperacao::i);
}

void TfrmCad::tbtAlteraClick()
{
    NaoAltera = !PodeExecutar(tbtAltera, QStringLiteral("Alterar"));
    if (!NaoAltera)
        Operacao(TOperacao::u);
}

void TfrmCad::tbtExcluiClick()
{
    NaoExclui = !PodeExecutar(tbtExclui, QStringLiteral("Excluir"));
    // State d disables the whole toolbar, so the descendant has to call Operacao(b) when the
    // deletion is over, whatever its outcome.
    if (!NaoExclui)
        Operacao(TOperacao::d);
}

void TfrmCad::tbtCancelaClick()
{
    Operacao(TOperacao::b);
}

void TfrmCad::tbtGravaClick()
{
    Operacao(TOperacao::s);
}

void LimpaControles(QWidget* tela)
{
    // Edits first: an editable combo box's own edit is reset with its combo below.
    for (QLineEdit* edit : tela->findChildren<QLineEdit*>()) {
        // QLineEdit::clear is not virtual and would leave an empty text, so the casts are needed
        // to reach each numeric edit's own Clear.
        if (auto* inteiro = qobject_cast<TIntegerEdt*>(edit))
            inteiro->Clear();
        else if (auto* decimal = qobject_cast<TFloatEdt*>(edit))
            decimal->Clear();
        else if (auto* dinheiro = qobject_cast<exq::MoneyEdit*>(edit))
            dinheiro->Clear();
        else
            edit->clear();
    }
    for (QPlainTextEdit* memo : tela->findChildren<QPlainTextEdit*>())
        memo->clear();
    for (QTextEdit* memo : tela->findChildren<QTextEdit*>())
        memo->clear();
    for (QComboBox* combo : tela->findChildren<QComboBox*>())
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    for (QGroupBox* grupo : tela->findChildren<QGroupBox*>()) {
        // Direct children only, because the outer search is recursive: a nested group gets its own
        // turn and its buttons are not taken for the outer group's.
        const QList<QRadioButton*> itens = grupo->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
        if (!itens.isEmpty())
            itens.first()->setChecked(true);
    }
    for (QCheckBox* check : tela->findChildren<QCheckBox*>())
        check->setChecked(false);
}

void TfrmCad::Limpa()
{
    LimpaControles(this);
}
