/*
 * Lets the user assign the commission of one sold component to a seller. MontaValorComponente must
 * run first: it reads the line named by idComponenteVenda and sets the total, the mode and the
 * fields that BtnOKClick relies on. The flag flCustoComissao selects the mode: either the user
 * types the cost and the commission is what remains of the total, or the user types the commission
 * itself. The value is also checked against valorTotalOS, which must be set before confirming. The
 * dialog ends with mrOk once stored and with mrCancel when given up.
 */
#include "sales/screens/ufrmConfiguraComissionamentoVenda.h"

#include "core/Local.h"
#include "core/uDM.h"
#include "core/widgets/MoneyEdit.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "sales/Public.h"
#include "sales/screens/ControlesVenda.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

using namespace exq::sales::controles;

// The commission label and field start hidden, because the mode is unknown until
// MontaValorComponente has read the component.
TfrmConfiguraComissionamentoVenda::TfrmConfiguraComissionamentoVenda(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Comissionar Componente Venda"));
    lblnmComponente = Rotulo(this, "lblnmComponente", QStringLiteral("Componente:"));
    cmbUsuario = nomeado(new QComboBox(this), "cmbUsuario");
    Label1 = Rotulo(this, "Label1", QStringLiteral("Informe o valor a ser comissionado (R$):"));
    edtValor = nomeado(new exq::MoneyEdit(this), "edtValor");
    lblComissao = Rotulo(this, "lblComissao", QStringLiteral("Comissão(R$)"));
    edtComissao = nomeado(new exq::MoneyEdit(this), "edtComissao");
    // Disabled because it is there for information: BtnOKClick works the commission out again and
    // does not read this field.
    edtComissao->setEnabled(false);
    lblComissao->hide();
    edtComissao->hide();
    BtnOK = Botao(this, "BtnOK", QStringLiteral("Confirmar"));
    btnCancelar = Botao(this, "btnCancelar", QStringLiteral("Cancelar"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblnmComponente);
    layout->addWidget(new QLabel(QStringLiteral("Vendido Por:"), this));
    layout->addWidget(cmbUsuario);
    auto* valores = new QGridLayout;
    valores->addWidget(Label1, 0, 0);
    valores->addWidget(edtValor, 1, 0);
    valores->addWidget(lblComissao, 0, 1);
    valores->addWidget(edtComissao, 1, 1);
    layout->addLayout(valores);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnOK);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

// Returns false when the line does not exist or the user declines to commission it again; the
// fields are then not filled, so the dialog should be shown only on true.
bool TfrmConfiguraComissionamentoVenda::MontaValorComponente()
{
    // The total is quantity times price less the discount: 3 at 50.00 with 10.00 off gives 140.00.
    // A missing cost is read as 0, but vlComissao is left null on purpose, since null is what
    // marks a component not yet commissioned.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT CV.vlComissao, COALESCE(CV.vlCusto, 0) AS vlCusto, VC.nmComponente, "
                                    "CV.idUsuarioComissiona, CV.qtComponente * CV.vlComponente - CV.vlDesconto "
                                    "AS vlTotal, VC.flCustoComissao FROM funComponenteVenda CV "
                                    "JOIN vwComponente VC ON VC.idComponente = CV.idComponente "
                                    "WHERE CV.idComponenteVenda = :l"),
                     {{QStringLiteral(":l"), idComponenteVenda}});
    if (!q.next())
        return false;
    if (!q.isNull(QStringLiteral("vlComissao")) &&
        Local->MSG_SIM_NAO(QStringLiteral("ESTE COMPONENTE JÁ FOI COMISSIONADO! DESEJA COMISSIONAR NOVAMENTE?")) !=
            mrYes)
        return false;
    // The combo has to be filled before findData below can look for the stored user.
    MontaUsuario();
    valorTotal = q.money(QStringLiteral("vlTotal"));
    flCustoComissao = q.flag(QStringLiteral("flCustoComissao"));
    nmComponente = q.text(QStringLiteral("nmComponente")).trimmed();
    lblnmComponente->setText(QStringLiteral("Componente: ") + nmComponente);
    const int usuario = static_cast<int>(q.integer(QStringLiteral("idUsuarioComissiona")));
    // A stored user who has since become inactive is not in the combo, so findData gives -1 and
    // the choice falls back to the prompt at index 0, as it does when no user is stored.
    const int indice = usuario >= 1 ? cmbUsuario->findData(usuario) : 0;
    cmbUsuario->setCurrentIndex(indice >= 0 ? indice : 0);
    // In cost mode the editable field holds the cost and the commission is shown beside it;
    // otherwise the same field holds the commission, which is why its label changes too.
    if (flCustoComissao) {
        Label1->setText(QStringLiteral("Valor do Custo (R$):"));
        lblComissao->show();
        edtComissao->show();
        edtValor->setValor(q.money(QStringLiteral("vlCusto")));
        edtComissao->setValor(q.money(QStringLiteral("vlComissao")));
    } else {
        Label1->setText(QStringLiteral("Valor do item para ajuda de custo (R$):"));
        lblComissao->hide();
        edtComissao->hide();
        edtValor->setValor(q.money(QStringLiteral("vlComissao")));
    }
    return true;
}

// The prompt carries 0 as its data and stays at index 0, which BtnOKClick takes as no choice. The
// other items carry idUsuario, the value findData searches for.
void TfrmConfiguraComissionamentoVenda::MontaUsuario()
{
    cmbUsuario->clear();
    cmbUsuario->addItem(QStringLiteral("-- ESCOLHA UM USUÁRIO --"), 0);
    exq::db::Query q(DM->ADOConnection1, QStringLiteral("SELECT idUsuario, Usuario FROM vwUsuario "
                                                        "WHERE dtInativo IS NULL ORDER BY nmLogin"));
    while (q.next())
        cmbUsuario->addItem(q.text(QStringLiteral("Usuario")).trimmed(), q.value(QStringLiteral("idUsuario")));
}

void TfrmConfiguraComissionamentoVenda::BtnOKClick()
{
    // Index 0 is the prompt and -1 an empty selection; both become 0 and are refused.
    const int usuario = cmbUsuario->currentIndex() > 0 ? cmbUsuario->currentData().toInt() : 0;
    if (usuario <= 0) {
        Local->MSG_OK(QStringLiteral("Selecione um usuário para comisssionar!"), true);
        cmbUsuario->setFocus();
        return;
    }
    const exq::Money valor = edtValor->Valor();
    const char* recusa = nullptr;
    // The first test that fails gives the message. A cost must be above zero, while a commission
    // typed directly may be zero but not negative. A value equal to the total passes, which in
    // cost mode leaves a commission of 0.
    if (valor > valorTotal)
        recusa = "O VALOR A COMISSIONAR NÃO PODER SER MAIOR QUE O VALOR TOTAL DO COMPONENTE!";
    else if (valor > valorTotalOS)
        recusa = "O VALOR A COMISSIONAR NÃO PODER SER MAIOR QUE O VALOR TOTAL DA OS!";
    else if (flCustoComissao && valor.cents() <= 0)
        recusa = "INFORME O VALOR DE CUSTO DO COMPONENTE!";
    else if (valor.cents() < 0)
        recusa = "O VALOR A COMISSIONAR NÃO PODE SER NEGATIVO!";
    if (recusa) {
        // The messages are plain char literals with accented letters, hence the conversion from
        // UTF-8.
        Local->MSG_OK(QString::fromUtf8(recusa), false);
        edtValor->setFocus();
        return;
    }
    // The branch recorded is that of the chosen seller, not of the user logged in.
    const QVariant filial = DM->ADOConnection1.scalar(
        QStringLiteral("SELECT idFilial FROM vwUsuario WHERE idUsuario = :u"), {{QStringLiteral(":u"), usuario}});
    // In cost mode the commission sent is the total less the cost: 140.00 with a cost of 40.00
    // stores 100.00, along with the cost and the logged-in user who gave it. In the other mode the
    // typed value goes as it is and both cost parameters are null. The chosen user is passed both
    // as the one commissioned and as the seller.
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(exq::sales::kSPUfunComponenteVendaComissiona));
    sp.setParam(QStringLiteral("@idComponenteVenda"), idComponenteVenda)
        .setParam(QStringLiteral("@vlComissiona"), QVariant::fromValue(flCustoComissao ? valorTotal - valor : valor))
        .setParam(QStringLiteral("@idUsuarioComissiona"), usuario)
        .setParam(QStringLiteral("@idUsuarioVenda"), usuario)
        .setParam(QStringLiteral("@idFilialVenda"), filial)
        .setParam(QStringLiteral("@vlCusto"), flCustoComissao ? QVariant::fromValue(valor) : QVariant())
        .setParam(QStringLiteral("@idUsuarioCusto"), flCustoComissao ? QVariant(Local->idUsuario) : QVariant());
    sp.ExecProc();
    // On -1 the dialog stays open with its values, so the user can try again or cancel.
    if (sp.Retorno() == -1) {
        Local->MSG_OK(QStringLiteral("Tentativa de Alterar falhou!"), true);
        return;
    }
    Local->MSG_OK(QStringLiteral("Comissão efetuada para o componente: ") + nmComponente + QStringLiteral("!"), false);
    setModalResult(mrOk);
}

// Escape ends the dialog just as the cancel button does, and true tells the caller the key was
// handled; other keys go on to the base form.
bool TfrmConfiguraComissionamentoVenda::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
