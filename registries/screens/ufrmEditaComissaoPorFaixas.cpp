/*
 * Edits the limits and premiums of one band and lets the dialog close with OK only when they are
 * consistent. OK reaches accept, which asks Recusa for the first problem, shows it and puts the
 * cursor in the field concerned. The values stay in the edits, where the opener fills them in and
 * reads them back.
 */
#include "registries/screens/ufrmEditaComissaoPorFaixas.h"

#include "core/Local.h"
#include "core/NumericEdits.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Creates an edit of the requested numeric type and names it. The name is read as Latin-1, so it
// should stay plain ASCII.
template <class Edit> Edit* campo(QWidget* pai, const char* nome)
{
    auto* edt = new Edit(pai);
    edt->setObjectName(QLatin1String(nome));
    return edt;
}

} // namespace

TfrmEditaComissaoPorFaixas::TfrmEditaComissaoPorFaixas(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditaComissaoPorFaixas"));
    setWindowTitle(QStringLiteral("Comissão por Faixas"));
    auto* layout = new QVBoxLayout(this);
    auto* faixa = new QFormLayout;
    edtDe = campo<TIntegerEdt>(this, "edtDe");
    edtAte = campo<TIntegerEdt>(this, "edtAte");
    faixa->addRow(QStringLiteral("De:"), edtDe);
    faixa->addRow(QStringLiteral("Até:"), edtAte);
    layout->addLayout(faixa);

    auto* grupos = new QHBoxLayout;
    auto* normal = new QGroupBox(QStringLiteral("Premiação Normal (R$)"), this);
    auto* formNormal = new QFormLayout(normal);
    edtComissaoExecutante = campo<TFloatEdt>(normal, "edtComissaoExecutante");
    edtComissaoAjudante = campo<TFloatEdt>(normal, "edtComissaoAjudante");
    formNormal->addRow(QStringLiteral("Executante"), edtComissaoExecutante);
    formNormal->addRow(QStringLiteral("Ajudante"), edtComissaoAjudante);
    auto* sobreAviso = new QGroupBox(QStringLiteral("Premiação SobreAviso (R$)"), this);
    auto* formSobreAviso = new QFormLayout(sobreAviso);
    edtComissaoSobreAvisoExecutante = campo<TFloatEdt>(sobreAviso, "edtComissaoSobreAvisoExecutante");
    edtComissaoSobreAvisoAjudante = campo<TFloatEdt>(sobreAviso, "edtComissaoSobreAvisoAjudante");
    formSobreAviso->addRow(QStringLiteral("Executante"), edtComissaoSobreAvisoExecutante);
    formSobreAviso->addRow(QStringLiteral("Ajudante"), edtComissaoSobreAvisoAjudante);
    grupos->addWidget(normal);
    grupos->addWidget(sobreAviso);
    layout->addLayout(grupos);

    auto* botoes = new QDialogButtonBox(this);
    QPushButton* ok = botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    QPushButton* cancelar = botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    // Enter goes from field to field: a band half typed must not be taken by a default button.
    for (QPushButton* botao : {ok, cancelar}) {
        botao->setAutoDefault(false);
        botao->setDefault(false);
    }
    // accept is virtual, so this connection reaches the override below and its checks even though
    // it names QDialog::accept.
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(botoes);
}

// Runs at each showing, so "De" has the focus with its text selected and typing replaces the old
// value.
void TfrmEditaComissaoPorFaixas::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    edtDe->setFocus();
    edtDe->selectAll();
}

// Handles Return and the keypad's Enter itself, because QDialog would use them to press a default
// button. On a focused button they click it, so OK can still be reached from the keyboard;
// elsewhere they move to the next field. Other keys, Escape included, keep the QDialog behaviour.
void TfrmEditaComissaoPorFaixas::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (auto* botao = qobject_cast<QPushButton*>(focusWidget()))
        botao->click();
    else
        focusNextChild();
}

// Returns the first problem found, testing the distances, then their order, then the premiums.
// campo is set only together with a message, so the caller must look at the text before using the
// pointer.
QString TfrmEditaComissaoPorFaixas::Recusa(QWidget*& campo) const
{
    const std::pair<TIntegerEdt*, const char*> distancias[] = {{edtDe, "De"}, {edtAte, "Até"}};
    for (const auto& [edit, rotulo] : distancias)
        if (edit->Valor() < 0) {
            campo = edit;
            return QStringLiteral("O campo \"%1\" não pode ser negativo.").arg(QString::fromUtf8(rotulo));
        }
    // Equal limits are accepted: 10 to 10 passes, while 10 to 9 is refused and sends the user to
    // "Até".
    if (edtAte->Valor() < edtDe->Valor()) {
        campo = edtAte;
        return QStringLiteral("O campo \"Até\" não pode ser menor que o campo \"De\".");
    }
    // Zero is a valid premium; only values below it are refused, with one message for all four
    // fields and the focus showing which one is meant.
    for (TFloatEdt* edit :
         {edtComissaoExecutante, edtComissaoAjudante, edtComissaoSobreAvisoExecutante, edtComissaoSobreAvisoAjudante})
        if (edit->Valor() < 0) {
            campo = edit;
            return QStringLiteral("As premiações não podem ser negativas.");
        }
    return {};
}

// On a refusal it returns without calling the base class, so the dialog stays open with everything
// typed still in place. campo is not null there, since Recusa sets it whenever it returns a
// message.
void TfrmEditaComissaoPorFaixas::accept()
{
    QWidget* campo = nullptr;
    const QString recusa = Recusa(campo);
    if (!recusa.isEmpty()) {
        Local->MSG_OK(recusa, false);
        campo->setFocus();
        return;
    }
    QDialog::accept();
}
