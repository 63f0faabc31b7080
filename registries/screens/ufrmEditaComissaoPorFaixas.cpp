#include "registries/screens/ufrmEditaComissaoPorFaixas.h"

#include "core/NumericEdits.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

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
    ok->setDefault(true);
    QPushButton* cancelar = botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(botoes);
}

void TfrmEditaComissaoPorFaixas::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    edtDe->setFocus();
    edtDe->selectAll();
}
