/*
 * Lets the user pick one order status from a combo and closes as accepted or rejected. The
 * constructor builds the controls and ties the two buttons straight to QDialog's accept and
 * reject. The list is filled only when the dialog is shown, and the choice stays in cmbStatusOs
 * for the opener to read.
 */
#include "service_orders/screens/dialogos/ufrmEscolherStatusOS.h"

#include "core/widgets/QueryCombo.h"
#include "service_orders/screens/ordem/ControlesOS.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEscolherStatusOS::TfrmEscolherStatusOS(QWidget* parent) : QDialog(parent)
{
    using namespace exq::service_orders::controles;
    setWindowTitle(QStringLiteral("Status da OS"));
    cmbStatusOs = Lista(this, "cmbStatusOs");
    btnOK = Botao(this, "btnOK", QStringLiteral("OK"));
    btnCancelar = Botao(this, "btnCancelar", QStringLiteral("Cancelar"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Escolha um status:"), this));
    layout->addWidget(cmbStatusOs);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOK);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmEscolherStatusOS::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Filling here rather than in the constructor reruns the query at each showing, so a reused
    // dialog picks up statuses added or renamed meanwhile.
    cmbStatusOs->Preenche(QStringLiteral("SELECT idStatusOS, nmStatusOS FROM FunStatusOS ORDER BY nmStatusOS"), {},
                          QStringLiteral("idStatusOS"), QStringLiteral("nmStatusOS"));
    cmbStatusOs->setFocus();
}
