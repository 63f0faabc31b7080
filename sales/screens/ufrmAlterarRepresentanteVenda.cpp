/*
 * Lets the user pick a representative and returns the choice to the caller. FormShow fills the
 * combo from the database, and the buttons or Esc close the dialog with a modal result. Nothing is
 * saved here: the caller reads Escolhido after an OK and does the update itself.
 */
#include "sales/screens/ufrmAlterarRepresentanteVenda.h"

#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/Query.h"
#include "sales/ChavesVenda.h"
#include "sales/screens/ControlesVenda.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

TfrmAlterarRepresentanteVenda::TfrmAlterarRepresentanteVenda(QWidget* parent) : TfrmSimples(parent)
{
    using namespace exq::sales::controles;
    setWindowTitle(QStringLiteral("Alterar Representante da Venda"));
    cmbRepresentante = nomeado(new QComboBox(this), "cmbRepresentante");
    btnOK = Botao(this, "btnOK", QStringLiteral("OK"));
    btnCancelar = Botao(this, "btnCancelar", QStringLiteral("Cancelar"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Escolha um Representate:"), this));
    layout->addWidget(cmbRepresentante);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOK);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    connect(btnOK, &QPushButton::clicked, this, [this] { setModalResult(mrOk); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

// The list is read on each showing, not in the constructor, so it is current and the dialog can be
// built without touching the database.
void TfrmAlterarRepresentanteVenda::FormShow()
{
    MontaRepresentante();
    cmbRepresentante->setFocus();
}

// DISTINCT keeps a representative with several rows of the sales type down to one entry. The name
// is what is shown; the key travels as the item's data, where Escolhido finds it.
void TfrmAlterarRepresentanteVenda::MontaRepresentante()
{
    cmbRepresentante->clear();
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT DISTINCT R.idRepresentante, P.nmPessoa FROM fidRepresentanteTipoFilial R "
                                    "JOIN tbgPessoa P ON P.idPessoa = R.idRepresentante "
                                    "WHERE R.idTipoRepresentante = :tipo ORDER BY P.nmPessoa"),
                     {{QStringLiteral(":tipo"), exq::sales::TipoRepresentanteVenda()}});
    while (q.next())
        cmbRepresentante->addItem(q.text(QStringLiteral("nmPessoa")).trimmed(),
                                  q.value(QStringLiteral("idRepresentante")));
    // Starts on the first name, or on no item when the query returned nothing, which makes
    // Escolhido give 0.
    cmbRepresentante->setCurrentIndex(cmbRepresentante->count() > 0 ? 0 : -1);
}

int TfrmAlterarRepresentanteVenda::Escolhido() const
{
    return cmbRepresentante->currentIndex() >= 0 ? cmbRepresentante->currentData().toInt() : 0;
}

// Esc counts as a cancel; returning true marks the key as handled so that the base form does not
// act on it too.
bool TfrmAlterarRepresentanteVenda::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
