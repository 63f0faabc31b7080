/*
 * Asks for the allowance of one component line of a service order, with the user who gets it, and
 * stores both. ConfiguraComissionamento fills the window's public fields and runs it; FormShow
 * reads the line and works out valorTotal, and BtnOKClick checks the entry against it and calls
 * the procedure. flCustoComissao, read from the component, picks between two modes: either the
 * user types the cost and the commission is what remains of valorTotal, or the typed value is the
 * allowance itself.
 */
#include "commissions/screens/ufrmConfiguraComissionamento.h"

#include "core/Local.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/widgets/BotoesOkCancelar.h"
#include "core/widgets/MoneyEdit.h"
#include "platform/db/Money.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

namespace exq::commissions {

TfrmConfiguraComissionamento::TfrmConfiguraComissionamento(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Ajuda de Custo Componente"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto rotulo = [this](const char* nome) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(nome));
        return l;
    };
    lblnmComponente = rotulo("lblnmComponente");
    lblTipoServico = rotulo("lblTipoServico");
    lblPlano = rotulo("lblPlano");
    lblvlPlano = rotulo("lblvlPlano");
    lblCredito = rotulo("lblCredito");
    form->addRow(QStringLiteral("Componente:"), lblnmComponente);
    form->addRow(QStringLiteral("Tipo de Serviço:"), lblTipoServico);
    form->addRow(QStringLiteral("Plano:"), lblPlano);
    form->addRow(QStringLiteral("Valor do Plano:"), lblvlPlano);
    form->addRow(QStringLiteral("Valor do Crédito:"), lblCredito);
    cmbUsuario = new QComboBox(this);
    cmbUsuario->setObjectName(QStringLiteral("cmbUsuario"));
    form->addRow(QStringLiteral("Vendido Por:"), cmbUsuario);
    Label1 = rotulo("Label1");
    edtValor = new exq::MoneyEdit(this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    // The label is a widget of its own because FormShow changes its text with the mode.
    form->addRow(Label1, edtValor);
    lblComissao = rotulo("lblComissao");
    lblComissao->setText(QStringLiteral("Comissão(R$)"));
    edtComissao = new exq::MoneyEdit(this);
    edtComissao->setObjectName(QStringLiteral("edtComissao"));
    // The commission is derived from the cost, never typed.
    edtComissao->setReadOnly(true);
    edtComissao->setEnabled(false);
    form->addRow(lblComissao, edtComissao);
    // Hidden until FormShow has read flCustoComissao and knows whether this row applies.
    lblComissao->hide();
    edtComissao->hide();
    layout->addLayout(form);
    const exq::BotoesOkCancelar botoes = exq::AdicionaBotoesOkCancelar(this, layout);
    BtnOK = botoes.ok;
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setText(QStringLiteral("Confirmar"));
    BtnCancelar = botoes.cancelar;
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
    connect(edtValor, &exq::MoneyEdit::OnChange, this, [this] { edtValorChange(); });
    // Listening to the commission as well puts it back to valorTotal less the cost if something
    // else sets it. The comparison in edtValorChange keeps the two signals from calling each other
    // forever.
    connect(edtComissao, &exq::MoneyEdit::OnChange, this, [this] { edtValorChange(); });
}

// Offers only users not marked inactive. The entry at index 0 has no id, and BtnOKClick relies on
// that position to tell that nobody was chosen.
void TfrmConfiguraComissionamento::MontaUsuarios()
{
    cmbUsuario->clear();
    cmbUsuario->addItem(QStringLiteral("-- ESCOLHA UM USUÁRIO --"));
    db::Query q(DM->ADOConnection1, QStringLiteral("SELECT U.idUsuario, U.Usuario FROM vwUsuario U "
                                                   "WHERE U.dtInativo IS NULL ORDER BY U.nmLogin"));
    while (q.next())
        cmbUsuario->addItem(q.text(QStringLiteral("Usuario")).trimmed(), q.integer(QStringLiteral("idUsuario")));
}

void TfrmConfiguraComissionamento::escolheUsuario(int idPessoa)
{
    // An id below 1 selects the opening entry. An id not in the list, such as an inactive user's,
    // makes findData return -1 and leaves nothing selected; BtnOKClick refuses both.
    cmbUsuario->setCurrentIndex(idPessoa < 1 ? 0 : cmbUsuario->findData(idPessoa));
}

// Loads the line and sets up the mode. The subquery on the contract's services groups them into
// one row per contract, so the join can't multiply the line, and its LEFT JOIN keeps orders whose
// contract has no such service.
void TfrmConfiguraComissionamento::FormShow()
{
    db::Query q(
        DM->ADOConnection1,
        QStringLiteral(
            "SELECT CO.vlComponente, CO.qtComponente, CO.vlDesconto, CO.vlComissao, COALESCE(CO.vlCusto, 0) AS "
            "vlCusto, "
            "TOS.nmTipoOS, VC.nmComponente, VC.flCustoComissao, VC.flPacote, COALESCE(OS.vlCredito, 0) AS vlCredito, "
            "CO.idUsuarioComissiona, PL.dsServico, PL.vlServico, PL.vlCreditoPlano "
            "FROM funOS OS "
            "JOIN funComponenteOS CO ON CO.idOS = OS.idOS "
            "LEFT JOIN funTipoOS TOS ON TOS.idTipoOS = OS.idTipoOS "
            "JOIN vwComponente VC ON VC.idComponente = CO.idComponente "
            "LEFT JOIN (SELECT SC.idContrato, MIN(S.dsServico) AS dsServico, MIN(S.vlServico) AS vlServico, "
            "MIN(ST.vlCredito) AS vlCreditoPlano FROM cntServicoContrato SC "
            "JOIN cntServico S ON S.idServico = SC.idServico AND S.flUnico = 1 "
            "LEFT JOIN funServicoTipoOS ST ON ST.idServico = S.idServico AND ST.idTipoOS = :tipo "
            "GROUP BY SC.idContrato) PL ON PL.idContrato = OS.idContrato "
            "WHERE CO.idComponenteOs = :id"),
        {{":tipo", idTipoOSCreditoIntegral}, {":id", idComponenteOs}});
    const bool achou = q.next();
    // The list must be filled before escolheUsuario can find anyone in it. The user from the
    // request is a first choice, replaced further down by the one stored on the line.
    MontaUsuarios();
    escolheUsuario(idUsuarioCadastro);
    if (!achou) {
        // Queued so that the window closes once exec() is running its event loop; a result set
        // while the window is still being shown could come before there is a loop to end. The
        // caller then gets no name.
        QMetaObject::invokeMethod(
            this, [this] { setModalResult(mrCancel); }, Qt::QueuedConnection);
        return;
    }
    // Only an allowance already stored asks before it is replaced.
    if (!q.isNull(QStringLiteral("vlComissao")) &&
        Local->MSG_SIM_NAO(QStringLiteral("ESTE COMPONENTE JÁ POSSUI AJUDA DE CUSTO! DESEJA CADASTRAR NOVAMENTE?")) !=
            mrYes) {
        // Any answer but yes closes the window with the stored allowance untouched. The question
        // depends on null alone, so a stored 0.00 asks too.
        QMetaObject::invokeMethod(
            this, [this] { setModalResult(mrCancel); }, Qt::QueuedConnection);
        return;
    }
    const int quantidade = static_cast<int>(q.integer(QStringLiteral("qtComponente")));
    const Money unitario = q.money(QStringLiteral("vlComponente"));
    const Money bruto = Money::fromCents(unitario.cents() * quantidade);
    // A package is reduced by the plan's credit, other components by their own discount, never by
    // both. Two units at 100.00 make 200.00: a discount of 30.00 leaves 170.00, while a package
    // with a credit of 250.00 comes to -50.00.
    const Money total = q.flag(QStringLiteral("flPacote")) ? bruto - q.money(QStringLiteral("vlCreditoPlano"))
                                                           : bruto - q.money(QStringLiteral("vlDesconto"));
    // A negative total becomes zero, as this is the ceiling for the typed value and the base of
    // the commission.
    valorTotal = total > Money() ? total : Money();
    // With no plan service found for the contract, both the plan and its value read "Particular".
    const bool comPlano = !q.isNull(QStringLiteral("dsServico"));
    lblPlano->setText(comPlano ? q.text(QStringLiteral("dsServico")).trimmed() : QStringLiteral("Particular"));
    nmComponente = q.text(QStringLiteral("nmComponente")).trimmed();
    lblnmComponente->setText(nmComponente);
    lblTipoServico->setText(q.text(QStringLiteral("nmTipoOS")).trimmed());
    lblCredito->setText(q.money(QStringLiteral("vlCredito")).toString());
    // This flag and valorTotal have to be set before the fields are filled below, because
    // edtValorChange reads both.
    flCustoComissao = q.flag(QStringLiteral("flCustoComissao"));
    lblvlPlano->setText(comPlano ? q.money(QStringLiteral("vlServico")).toString() : QStringLiteral("Particular"));
    escolheUsuario(static_cast<int>(q.integer(QStringLiteral("idUsuarioComissiona"))));
    if (flCustoComissao) {
        Label1->setText(QStringLiteral("Valor do Custo (R$):"));
        lblComissao->show();
        edtComissao->show();
        edtValor->setValor(q.money(QStringLiteral("vlCusto")));
        edtComissao->setValor(q.money(QStringLiteral("vlComissao")));
        // Has the last word over the stored commission: with a total of 170.00 and a cost of
        // 120.00 the field shows 50.00, even if another value was saved.
        edtValorChange();
    } else {
        Label1->setText(QStringLiteral("Valor do item para ajuda de custo (R$):"));
        lblComissao->hide();
        edtComissao->hide();
        edtValor->setValor(q.money(QStringLiteral("vlComissao")));
    }
}

// Keeps the commission equal to valorTotal less the cost while the user types, and does nothing in
// the other mode, where the commission field is hidden.
void TfrmConfiguraComissionamento::edtValorChange()
{
    if (!flCustoComissao)
        return;
    const Money resto = valorTotal - edtValor->Valor();
    // Setting the field only when it differs ends the chain of OnChange signals after one round.
    if (edtComissao->Valor() != resto)
        edtComissao->setValor(resto);
}

// Each check that fails shows its message, puts the focus on the field to correct and returns, so
// nothing is written and the window stays open.
void TfrmConfiguraComissionamento::BtnOKClick()
{
    const auto recusa = [](const QString& texto, QWidget* campo, bool erro = false) {
        Local->MSG_OK(texto, erro);
        campo->setFocus();
    };
    // Covers the opening entry, index 0, and an empty selection, -1.
    if (cmbUsuario->currentIndex() <= 0) {
        recusa(QStringLiteral("Selecione um usuário para a ajuda de custo!"), cmbUsuario, true);
        return;
    }
    const Money valor = edtValor->Valor();
    // A value equal to the total passes; in the cost mode it leaves a commission of zero.
    if (valor > valorTotal) {
        recusa(QStringLiteral("O VALOR DO ITEM NÃO PODER SER MAIOR QUE O VALOR TOTAL DO COMPONENTE!"), edtValor);
        return;
    }
    if (valor > valorTotalOS) {
        recusa(QStringLiteral("O VALOR DO ITEM NÃO PODER SER MAIOR QUE O VALOR TOTAL DA OS!"), edtValor);
        return;
    }
    // Only the cost mode demands a value above zero.
    if (flCustoComissao && valor <= Money()) {
        recusa(QStringLiteral("INFORME O VALOR DE CUSTO DO COMPONENTE!"), edtValor);
        return;
    }
    const int idPessoa = cmbUsuario->currentData().toInt();
    // The sale is booked to the branch of the chosen user, not to that of the user at the screen.
    const QVariant filial = DM->ADOConnection1.scalar(
        QStringLiteral("SELECT idFilial FROM vwUsuario WHERE idUsuario = :p"), {{":p", idPessoa}});
    // The service orders' procedure, called by name.
    db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPUfunComponenteOSComissiona"));
    // The commission is worked out again from the total instead of being read from its field. With
    // a total of 170.00 and 120.00 typed, the cost mode sends a commission of 50.00 and a cost of
    // 120.00; the other mode sends 120.00 as the allowance and null for the cost and its user.
    sp.setParam(QStringLiteral("@idComponenteOS"), idComponenteOs)
        .setParam(QStringLiteral("@vlComissiona"), QVariant::fromValue(flCustoComissao ? valorTotal - valor : valor))
        .setParam(QStringLiteral("@idUsuarioComissiona"), idPessoa)
        .setParam(QStringLiteral("@idUsuarioVenda"), idPessoa)
        .setParam(QStringLiteral("@idFilialVenda"), filial)
        .setParam(QStringLiteral("@vlCusto"), flCustoComissao ? QVariant::fromValue(valor) : QVariant())
        .setParam(QStringLiteral("@idUsuarioCusto"), flCustoComissao ? QVariant(Local->idUsuario) : QVariant());
    sp.ExecProc();
    // The window stays open without a result, so the caller isn't told that an allowance was
    // stored.
    if (sp.Retorno() == -1) {
        Local->MSG_OK(QStringLiteral("A ajuda de custo não foi gravada: o componente já não está na OS."), true);
        return;
    }
    Local->MSG_OK(QStringLiteral("Ajuda de custo efetuada para o componente: ") + nmComponente + QStringLiteral("!"),
                  false);
    setModalResult(mrOk);
}

bool TfrmConfiguraComissionamento::FormKeyDown(QKeyEvent* event)
{
    // Escape counts as "Cancelar", so ConfiguraComissionamento returns no name.
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

// Returns the component's name once the allowance is stored, or nullopt if the window ends in any
// other way. The fields must be set before exec(), since FormShow uses them for its query and its
// first choice of user.
std::optional<QString> ConfiguraComissionamento(const PedidoAjudaDeCusto& pedido, QWidget* parent)
{
    TfrmConfiguraComissionamento frm(parent);
    frm.idComponente = pedido.idComponente;
    frm.idUsuarioCadastro = pedido.idUsuarioCadastro;
    frm.idComponenteOs = pedido.idComponenteOs;
    frm.valorTotalOS = pedido.valorTotalOS;
    frm.idTipoOSCreditoIntegral = pedido.idTipoOSCreditoIntegral;
    if (frm.exec() != mrOk)
        return std::nullopt;
    return frm.nmComponente;
}

} // namespace exq::commissions
