/*
 * Lets the user tick partner companies and enter one discount for them. The opener sets
 * idComponente before showing the form, because FormShow uses it to fill the list. The save button
 * only checks the input and closes with mrOk; the ticks and the discount stay in the widgets for
 * the opener to read.
 */
#include "registries/screens/ufrmEscolherParceiroDesconto.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/frames/CadastroComum.h"
#include "core/uClasses.h"
#include "core/widgets/BoundChoices.h"
#include "registries/screens/ListaDetalhe.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEscolherParceiroDesconto::TfrmEscolherParceiroDesconto(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmEscolherParceiroDesconto"));
    setWindowTitle(QStringLiteral("Escolher Parceiros"));
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Empresas Parceiras"), this);
    QFont fonte = titulo->font();
    fonte.setBold(true);
    titulo->setFont(fonte);
    layout->addWidget(titulo);
    chkMarcarTodos = new QCheckBox(QStringLiteral("Marcar  / Desmarcar Todos"), this);
    chkMarcarTodos->setObjectName(QStringLiteral("chkMarcarTodos"));
    layout->addWidget(chkMarcarTodos);
    clbParceiros = new exq::CheckList(this);
    clbParceiros->setObjectName(QStringLiteral("clbParceiros"));
    layout->addWidget(clbParceiros, 1);
    // The group is hidden at index 0, so the user cannot leave the percentage kind. The index is
    // set before the signal is connected below, which leaves the label with its initial text.
    rgTipo = new exq::RadioGroup(QStringLiteral("Tipo de Desconto"),
                                 {{QStringLiteral("Porcentagem"), 0}, {QStringLiteral("Valor"), 1}}, this);
    rgTipo->setObjectName(QStringLiteral("rgTipo"));
    rgTipo->setItemIndex(0);
    rgTipo->hide();
    layout->addWidget(rgTipo);
    auto* desconto = new QHBoxLayout;
    lblDesconto = new QLabel(QStringLiteral("Desconto ( % )"), this);
    lblDesconto->setObjectName(QStringLiteral("lblDesconto"));
    edtDesconto = new TFloatEdt(this);
    edtDesconto->setObjectName(QStringLiteral("edtDesconto"));
    desconto->addWidget(lblDesconto);
    desconto->addWidget(edtDesconto);
    desconto->addStretch(1);
    layout->addLayout(desconto);
    const auto botoes =
        exq::registries::AdicionaBotoesOkCancelar(this, layout, QStringLiteral("Gravar"), QStringLiteral("btnGravar"));
    btnGravar = botoes.ok;
    btnCancelar = botoes.cancelar;
    resize(520, 480);

    // With the group hidden, this runs only if code changes the index; 1 switches the label to an
    // amount in R$.
    connect(rgTipo, &exq::RadioGroup::Alterado, this, [this] {
        lblDesconto->setText(rgTipo->ItemIndex() == 1 ? QStringLiteral("Desconto(R$)") : QStringLiteral("Desconto(%)"));
    });
    // Uses clicked, which Qt emits for user action and not for setChecked, so setting the box from
    // code leaves the partners' ticks alone.
    connect(chkMarcarTodos, &QCheckBox::clicked, this, [this](bool marcado) { clbParceiros->MarcaTodos(marcado); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

// The component is compared in the join condition, not in WHERE, so a partner with a discount on
// another component still appears. COALESCE keeps the name of a partner without a CNPJ, since
// joining text with null would make the whole label null.
void TfrmEscolherParceiroDesconto::FormShow()
{
    // Only the partners that have no discount on the component yet.
    clbParceiros->Preenche(
        QStringLiteral("SELECT EP.idParceira, EP.nmEmpresaParceira || COALESCE(' | ' || formatarCNPJ(EP.cdCNPJ), '') "
                       "AS nmParceira FROM funEmpresaParceira EP LEFT JOIN funComponenteDescontoParceiro CP "
                       "ON EP.idParceira = CP.idEmpresaParceiro AND CP.idComponente = :c "
                       "WHERE CP.idDescontoParceiro IS NULL ORDER BY EP.nmEmpresaParceira, EP.idParceira"),
        {{QStringLiteral(":c"), idComponente}}, QStringLiteral("idParceira"), QStringLiteral("nmParceira"));
}

// An mrOk result promises the opener at least one ticked partner and a discount above zero: 0 is
// refused, 0.01 passes.
void TfrmEscolherParceiroDesconto::btnGravarClick()
{
    if (Local->ChavesClbLista(clbParceiros).isEmpty()) {
        Local->MSG_OK(QStringLiteral("Selecione um dos parceiros antes de Salvar."), true);
        clbParceiros->setFocus();
        return;
    }
    if (edtDesconto->Valor() <= 0) {
        Local->MSG_OK(QStringLiteral("Informe o Campo do Desconto."), true);
        edtDesconto->setFocus();
        return;
    }
    setModalResult(mrOk);
}

// The base class sees the key only if the shared Esc handling did not take it.
bool TfrmEscolherParceiroDesconto::FormKeyDown(QKeyEvent* event)
{
    return exq::frames::FechaComEsc(this, event) || TfrmSimples::FormKeyDown(event);
}
