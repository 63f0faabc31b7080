/*
 * Lets the user pick a document, a person and a kind of death, and saves the combination for one
 * service with a stored procedure. The constructor only builds the widgets; FormShow loads the
 * choices when the dialog is shown, and btnOKClick turns the current choices into parameters. The
 * service key is read at the moment of saving, so it must already hold the caller's value by then.
 */
#include "contracts/screens/ufrmAdicionarDocumento.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Procedures.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmAdicionarDocumento::TfrmAdicionarDocumento(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmAdicionarDocumento"));
    setWindowTitle(QStringLiteral("Adicionar Documento"));
    auto* layout = new QVBoxLayout(this);
    auto* formulario = new QFormLayout;
    cmbDocumento = new exq::QueryCombo(this);
    cmbDocumento->setObjectName(QStringLiteral("cmbDocumento"));
    formulario->addRow(QStringLiteral("Documento"), cmbDocumento);
    layout->addLayout(formulario);
    auto* referente = new QGroupBox(QStringLiteral(" Referente ao "), this);
    referente->setObjectName(QStringLiteral("rgReferente"));
    // The two radio buttons share this group box as parent, which is what makes them exclude each
    // other. One starts checked, so there is always an answer to save.
    auto* opcoes = new QHBoxLayout(referente);
    rbAssegurado = new QRadioButton(QStringLiteral("Assegurado"), referente);
    rbAssegurado->setObjectName(QStringLiteral("rbAssegurado"));
    rbBeneficiario = new QRadioButton(QStringLiteral("Beneficiario"), referente);
    rbBeneficiario->setObjectName(QStringLiteral("rbBeneficiario"));
    opcoes->addWidget(rbAssegurado);
    opcoes->addWidget(rbBeneficiario);
    rbAssegurado->setChecked(true);
    layout->addWidget(referente);
    auto* tipo = new QFormLayout;
    cmbTipoOS = new QComboBox(this);
    cmbTipoOS->setObjectName(QStringLiteral("cmbTipoOS"));
    tipo->addRow(QStringLiteral("Tipo da O.S."), cmbTipoOS);
    layout->addLayout(tipo);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // In a Qt dialog an auto-default button can be pressed by Enter from another field. Turning
    // this off on both buttons keeps Enter in a combo from saving or closing.
    btnOK->setAutoDefault(false);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setAutoDefault(false);
    botoes->addWidget(btnOK);
    botoes->addWidget(btnSair);
    layout->addLayout(botoes);
    // Ties the window to the layout's preferred size, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { Close(); });
}

// The documents are queried here and not in the constructor, so a document registered in the
// meantime appears the next time the dialog is shown.
void TfrmAdicionarDocumento::FormShow()
{
    TfrmSimples::FormShow();
    cmbDocumento->Preenche(QStringLiteral("SELECT idDocumento, nmDocumento FROM tbgDocumento ORDER BY nmDocumento"), {},
                           QStringLiteral("idDocumento"), QStringLiteral("nmDocumento"));
    // Without clearing, showing the same dialog again would add the two entries a second time. The
    // number stored with each entry, not its position or text, is what btnOKClick reads.
    cmbTipoOS->clear();
    cmbTipoOS->addItem(QStringLiteral("Morte Acidental"), 0);
    cmbTipoOS->addItem(QStringLiteral("Morte Natural"), 1);
    cmbTipoOS->setCurrentIndex(0);
}

void TfrmAdicionarDocumento::btnOKClick()
{
    // Without documents registered there is nothing to add.
    if (cmbDocumento->currentIndex() < 0) {
        Local->MSG_OK(QStringLiteral("Nenhum documento cadastrado."), true);
        return;
    }
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPIcntServicoDocumento"));
    // Both choices travel as booleans: @flAssegurado is false for the beneficiary, and @flNatural
    // is true only for the entry holding 1. The insured in an accidental death therefore gives
    // true and false.
    sp.setParam(QStringLiteral("@idServico"), idServico)
        .setParam(QStringLiteral("@idDocumento"), cmbDocumento->Chave())
        .setParam(QStringLiteral("@flAssegurado"), rbAssegurado->isChecked())
        .setParam(QStringLiteral("@flNatural"), cmbTipoOS->currentData().toInt() == 1);
    sp.ExecProc();
    Local->MSG_OK(QStringLiteral("Documento Associado."), false);
    // The choices are left as they are and the focus returns to the document, ready for the next
    // one.
    cmbDocumento->setFocus();
}

// Escape closes the dialog just as btnSair does, and returning true reports the key as handled;
// other keys go on to the base class.
bool TfrmAdicionarDocumento::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

EXQ_REGISTER_SCREEN(TfrmAdicionarDocumento)
