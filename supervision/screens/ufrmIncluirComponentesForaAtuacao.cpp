/*
 * Runs a dialog that collects one component bought from a partner company, with its invoice data
 * and, when flExigeBanco is set, the bank account to be paid. FormShow reloads both combo boxes
 * from the database and resets the account fields according to flExigeBanco. Choosing a partner
 * copies its registered account into the form, and choosing a bank decides whether the four
 * account fields can be edited. btnOKClick closes with mrOk only after the checks pass, and the
 * caller then reads the entry through Componente(). flExigeBanco must therefore be set before the
 * dialog is shown.
 */
#include "supervision/screens/ufrmIncluirComponentesForaAtuacao.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/frames/LookupOpener.h"
#include "core/services/ListServices.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/widgets/MoneyEdit.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns the same pointer with its own type, so a widget can be created, named and assigned to
// its member in one expression.
template <class Campo> Campo* nomeado(Campo* campo, const char* nome)
{
    campo->setObjectName(QLatin1String(nome));
    return campo;
}

// The limit applies to setText as well as to typing: a stored code longer than 5 characters is cut
// when cbbEmpresaClick puts it in edtOP.
QLineEdit* texto(QWidget* dono, const char* nome, int tamanho)
{
    auto* edit = nomeado(new QLineEdit(dono), nome);
    edit->setMaxLength(tamanho);
    return edit;
}

} // namespace

TfrmIncluirComponentesForaAtuacao::TfrmIncluirComponentesForaAtuacao(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmIncluirComponentesForaAtuacao"));
    setWindowTitle(QStringLiteral("Incluir Componentes"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    auto* empresa = new QHBoxLayout;
    cbbEmpresa = nomeado(new QComboBox(this), "cbbEmpresa");
    cbbEmpresa->setMinimumWidth(320);
    btnEmpresa = nomeado(new QToolButton(this), "btnEmpresa");
    btnEmpresa->setText(QStringLiteral("..."));
    btnEmpresa->setToolTip(QStringLiteral("Cadastro de Parceiros"));
    empresa->addWidget(cbbEmpresa, 1);
    empresa->addWidget(btnEmpresa);
    form->addRow(QStringLiteral("Empresa*"), empresa);
    edtnmComponente = texto(this, "edtnmComponente", 150);
    form->addRow(QStringLiteral("Componente*"), edtnmComponente);
    edtNnNota = texto(this, "edtNnNota", 50);
    form->addRow(QStringLiteral("Nota Fiscal*"), edtNnNota);
    edtQuantidade = nomeado(new TIntegerEdt(this), "edtQuantidade");
    form->addRow(QStringLiteral("Qtd.*"), edtQuantidade);
    edtVlNota = nomeado(new exq::MoneyEdit(this), "edtVlNota");
    form->addRow(QStringLiteral("Valor da Nota*"), edtVlNota);
    cbbBanco = nomeado(new QComboBox(this), "cbbBanco");
    form->addRow(QStringLiteral("Banco*"), cbbBanco);
    edtAgencia = texto(this, "edtAgencia", 50);
    form->addRow(QStringLiteral("Agência*"), edtAgencia);
    edtOP = texto(this, "edtOP", 5);
    form->addRow(QStringLiteral("OP*"), edtOP);
    edtConta = texto(this, "edtConta", 50);
    form->addRow(QStringLiteral("Conta*"), edtConta);
    edtDigito = texto(this, "edtDigito", 5);
    form->addRow(QStringLiteral("Dígito*"), edtDigito);

    auto* botoes = new QHBoxLayout;
    btnOK = nomeado(new QPushButton(QStringLiteral("OK"), this), "btnOK");
    btnCancelar = nomeado(new QPushButton(QStringLiteral("Cancelar"), this), "btnCancelar");
    botoes->addStretch();
    botoes->addWidget(btnOK);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);

    // activated fires only when the user picks an entry, not on setCurrentIndex. Code that changes
    // a selection must call the matching click handler itself, as btnEmpresaClick and
    // cbbEmpresaClick do.
    connect(cbbEmpresa, qOverload<int>(&QComboBox::activated), this, [this] { cbbEmpresaClick(); });
    connect(cbbBanco, qOverload<int>(&QComboBox::activated), this, [this] { cbbBancoClick(); });
    connect(btnEmpresa, &QToolButton::clicked, this, [this] { btnEmpresaClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
}

// The lists are filled before LimpaConta runs, because it moves the bank back to entry 0 and can
// only do so once the combo box has entries.
void TfrmIncluirComponentesForaAtuacao::FormShow()
{
    TfrmSimples::FormShow();
    MontaEmpresasParceiras();
    MontaBancos();
    cbbBanco->setEnabled(flExigeBanco);
    LimpaConta(flExigeBanco);
}

// Empties the account and sets whether its four fields accept input. The bank goes back to the
// placeholder at index 0, but its own enabled state is left to FormShow.
void TfrmIncluirComponentesForaAtuacao::LimpaConta(bool habilitada)
{
    if (cbbBanco->count() > 0)
        cbbBanco->setCurrentIndex(0);
    for (QLineEdit* edit : {edtAgencia, edtOP, edtConta, edtDigito}) {
        edit->clear();
        edit->setEnabled(habilitada);
    }
}

void TfrmIncluirComponentesForaAtuacao::MontaEmpresasParceiras()
{
    cbbEmpresa->clear();
    // The placeholder carries the key 0, which is what cbbEmpresaClick and btnOKClick test to
    // detect that no partner was chosen.
    cbbEmpresa->addItem(QStringLiteral("-- ESCOLHA UMA EMPRESA --"), 0);
    exq::db::Query q(DM->ADOConnection1, QStringLiteral("SELECT idParceira, nmEmpresaParceira FROM funEmpresaParceira "
                                                        "ORDER BY nmEmpresaParceira, idParceira"));
    while (q.next())
        cbbEmpresa->addItem(q.text(QStringLiteral("nmEmpresaParceira")).trimmed(),
                            q.value(QStringLiteral("idParceira")).toInt());
    cbbEmpresa->setCurrentIndex(0);
}

// The placeholder comes first, so a bank counts as chosen only when the current index is above 0.
// The other methods rely on that position.
void TfrmIncluirComponentesForaAtuacao::MontaBancos()
{
    exq::lists::MontaCbb(QStringLiteral("- SEM INFORMAÇÃO"), QStringLiteral("idBanco"), QStringLiteral("nmBanco"),
                         cbbBanco, QStringLiteral("SELECT idBanco, nmBanco FROM funBanco ORDER BY nmBanco"));
}

void TfrmIncluirComponentesForaAtuacao::cbbEmpresaClick()
{
    const int idEmpresa = cbbEmpresa->currentData().toInt();
    // Back on the placeholder, the previous partner's account must not remain in the form.
    if (idEmpresa <= 0) {
        LimpaConta(false);
        return;
    }
    if (!flExigeBanco)
        return;
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT idBanco, cdAgencia, cdOP, cdConta, cdDigito FROM funEmpresaParceira "
                                    "WHERE idParceira = :id"),
                     {{QStringLiteral(":id"), idEmpresa}});
    const bool achou = q.next();
    // A partner that is not found, or whose bank is not in the list, ends up on the placeholder at
    // index 0.
    const int idBanco = achou ? q.value(QStringLiteral("idBanco")).toInt() : 0;
    const int indice = cbbBanco->findData(idBanco);
    cbbBanco->setCurrentIndex(indice < 0 ? 0 : indice);
    // Called by hand because setCurrentIndex does not emit activated. It enables the fields when
    // there is a bank and empties them when there is none, so it has to run before the texts are
    // set.
    cbbBancoClick();
    // Without a bank there is no account to copy, and the query may have no row to read.
    if (cbbBanco->currentIndex() <= 0)
        return;
    edtAgencia->setText(q.text(QStringLiteral("cdAgencia")).trimmed());
    edtOP->setText(q.text(QStringLiteral("cdOP")).trimmed());
    edtConta->setText(q.text(QStringLiteral("cdConta")).trimmed());
    edtDigito->setText(q.text(QStringLiteral("cdDigito")).trimmed());
}

void TfrmIncluirComponentesForaAtuacao::cbbBancoClick()
{
    if (!flExigeBanco)
        return;
    const bool banco = cbbBanco->currentIndex() > 0;
    for (QLineEdit* edit : {edtAgencia, edtOP, edtConta, edtDigito}) {
        edit->setEnabled(banco);
        if (!banco)
            edit->clear();
    }
}

// The list is rebuilt after the lookup because the chosen partner may have just been registered
// and would be missing from the old entries. Leaving the lookup without a choice keeps the current
// selection.
void TfrmIncluirComponentesForaAtuacao::btnEmpresaClick()
{
    const std::optional<int> chave = exq::frames::AbreConsulta(QStringLiteral("TfrmCadParceiro"), {},
                                                               {.posicao = exq::frames::PosicaoDaConsulta(this)});
    if (!chave)
        return;
    MontaEmpresasParceiras();
    const int indice = cbbEmpresa->findData(*chave);
    cbbEmpresa->setCurrentIndex(indice < 0 ? 0 : indice);
    // Loads the account of the partner just selected, since setting the index from code does not
    // trigger the handler.
    cbbEmpresaClick();
}

// Checks the fields from top to bottom and stops at the first failure, showing its message and
// moving the focus to that field. The modal result stays untouched until everything passes, so the
// dialog remains open for correction.
void TfrmIncluirComponentesForaAtuacao::btnOKClick()
{
    const auto recusa = [](const QString& mensagem, QWidget* campo) {
        Local->MSG_OK(mensagem, false);
        campo->setFocus();
        return;
    };
    if (cbbEmpresa->currentData().toInt() <= 0)
        return recusa(QStringLiteral("O nome da Empresa é Obrigatório!"), cbbEmpresa);
    if (edtnmComponente->text().trimmed().isEmpty())
        return recusa(QStringLiteral("O nome do Componente é Obrigatório!"), edtnmComponente);
    if (edtNnNota->text().trimmed().isEmpty())
        return recusa(QStringLiteral("O Número da Nota Fiscal é Obrigatório!"), edtNnNota);
    if (edtQuantidade->Valor() <= 0)
        return recusa(QStringLiteral("A Qtd. é Obrigatória!"), edtQuantidade);
    if (edtVlNota->Valor().cents() <= 0)
        return recusa(QStringLiteral("O Valor da Nota é Obrigatório!"), edtVlNota);
    // The account is checked only when it is required; otherwise its fields are disabled and may
    // stay empty.
    if (flExigeBanco) {
        if (cbbBanco->currentIndex() <= 0)
            return recusa(QStringLiteral("O banco é Obrigatório!"), cbbBanco);
        if (edtAgencia->text().trimmed().isEmpty())
            return recusa(QStringLiteral("A Agência é Obrigatória!"), edtAgencia);
        if (edtOP->text().trimmed().isEmpty())
            return recusa(QStringLiteral("A OP é Obrigatório!"), edtOP);
        if (edtConta->text().trimmed().isEmpty())
            return recusa(QStringLiteral("A Conta é Obrigatório!"), edtConta);
        if (edtDigito->text().trimmed().isEmpty())
            return recusa(QStringLiteral("O Dígito é Obrigatório!"), edtDigito);
    }
    setModalResult(mrOk);
}

void TfrmIncluirComponentesForaAtuacao::btnCancelarClick()
{
    setModalResult(mrCancel);
}

// Escape is handled before the base class sees it and ends the dialog as Cancelar does.
bool TfrmIncluirComponentesForaAtuacao::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        btnCancelarClick();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

exq::supervision::ComponenteForaAtuacao TfrmIncluirComponentesForaAtuacao::Componente() const
{
    exq::supervision::ComponenteForaAtuacao c;
    c.idEmpresa = cbbEmpresa->currentData().toInt();
    c.nmComponente = edtnmComponente->text().trimmed();
    c.nnNotaFiscal = edtNnNota->text().trimmed();
    c.qtComponente = edtQuantidade->Valor();
    c.vlComponente = edtVlNota->Valor();
    // The placeholder yields 0, meaning no bank. The account codes are filled only along with a
    // bank, so an entry without one leaves them at their defaults.
    c.idBanco = cbbBanco->currentIndex() > 0 ? cbbBanco->currentData().toInt() : 0;
    if (c.idBanco > 0) {
        c.cdAgencia = edtAgencia->text();
        c.cdOP = edtOP->text();
        c.cdConta = edtConta->text();
        c.cdDigito = edtDigito->text();
    }
    return c;
}
