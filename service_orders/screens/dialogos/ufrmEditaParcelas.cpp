/*
 * Edits one instalment: its payment method, due date and value. The opener supplies the present
 * method and the limits, dtVencimentoMinimo and vlMaximo; the dialog reads the permitted methods,
 * checks the input on OK and closes as accepted without storing anything. The combo and formas_
 * are filled together and share their index, which is how FormaEscolhida finds the full record
 * behind the selected name. MontaFormasDePagamento may run before the form is shown, and FormShow
 * then does not read the methods again.
 */
#include "service_orders/screens/dialogos/ufrmEditaParcelas.h"

#include "core/Local.h"
#include "core/frames/CadastroComum.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "core/widgets/MoneyEdit.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "service_orders/screens/ordem/ChavesOS.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString dataTexto(const QDate& data)
{
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TfrmEditaParcelas::TfrmEditaParcelas(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmEditaParcelas"));
    setWindowTitle(QStringLiteral("Edição de Parcelas"));
    auto* coluna = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    cmbFormaPagamento = new QComboBox(this);
    cmbFormaPagamento->setObjectName(QStringLiteral("cmbFormaPagamento"));
    campos->addRow(QStringLiteral("Forma de Pagamento"), cmbFormaPagamento);
    EdtVencimento = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    EdtVencimento->setObjectName(QStringLiteral("EdtVencimento"));
    campos->addRow(QStringLiteral("Vencimento"), EdtVencimento);
    EdtValor = new exq::MoneyEdit(this);
    EdtValor->setObjectName(QStringLiteral("EdtValor"));
    campos->addRow(QStringLiteral("Valor"), EdtValor);
    coluna->addLayout(campos);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setAutoDefault(false);
    botoes->addWidget(btnOK);
    botoes->addWidget(btnCancelar);
    coluna->addLayout(botoes);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(QDialog::Rejected); });
}

void TfrmEditaParcelas::FormShow()
{
    TfrmSimples::FormShow();
    // The flag is set when the methods were already read for this showing, which also keeps a
    // selection made since then. It is cleared afterwards so that the next showing reads them
    // afresh.
    if (!formasLidas_)
        MontaFormasDePagamento();
    formasLidas_ = false;
}

// Builds the query for active methods. A user without the right for restricted methods gets an
// extra condition that leaves those out, so they never reach the combo.
exq::db::Connection::Statement TfrmEditaParcelas::LeituraDasFormas()
{
    QString sql = QStringLiteral("SELECT idFormaPagamento, nmFormaPagamento, dsFormaPagamento, flGeraNumeroDocumento, "
                                 "flExigeCPF FROM tbgFormaPagamento WHERE flExequorio = 1 AND flDesativado = 0");
    exq::db::SqlParams params;
    if (!Local->TemDireito(kDireitoFormasRestritas)) {
        sql += QStringLiteral(" AND idFormaPagamento NOT IN (:restritas)");
        params.add(QStringLiteral(":restritas"),
                   QVariant::fromValue(exq::db::SqlList::of(exq::service_orders::FormasPagamentoRestritas())));
    }
    // The ordering is added last because the optional condition has to stay inside the WHERE
    // clause.
    sql += QStringLiteral(" ORDER BY nmFormaPagamento, idFormaPagamento");
    return {sql, params};
}

void TfrmEditaParcelas::MontaFormasDePagamento()
{
    const exq::db::Connection::Statement leitura = LeituraDasFormas();
    // Both are cleared and refilled together; a row added to only one of them would make
    // FormaEscolhida return the wrong method.
    formas_.clear();
    cmbFormaPagamento->clear();
    exq::db::Query q(DM->ADOConnection1, leitura.sql, leitura.params);
    while (q.next()) {
        FormaDePagamento f;
        f.idFormaPagamento = static_cast<int>(q.integer(QStringLiteral("idFormaPagamento")));
        f.nmFormaPagamento = q.text(QStringLiteral("nmFormaPagamento")).trimmed();
        f.dsFormaPagamento = q.text(QStringLiteral("dsFormaPagamento"));
        f.flGeraNumeroDocumento = q.flag(QStringLiteral("flGeraNumeroDocumento"));
        f.flExigeCPF = q.flag(QStringLiteral("flExigeCPF"));
        formas_.append(f);
        cmbFormaPagamento->addItem(f.nmFormaPagamento, f.idFormaPagamento);
    }
    formasLidas_ = true;
    if (formas_.isEmpty())
        return;
    // A key below 1 means no method yet and selects the first. A key missing from the list, for
    // example a restricted method, gives -1 from findData and also falls back to the first.
    const int indice = idFormaPagamento < 1 ? 0 : cmbFormaPagamento->findData(idFormaPagamento);
    cmbFormaPagamento->setCurrentIndex(indice < 0 ? 0 : indice);
}

std::optional<TfrmEditaParcelas::FormaDePagamento> TfrmEditaParcelas::FormaEscolhida() const
{
    const int indice = cmbFormaPagamento->currentIndex();
    // The combo's index is -1 when nothing is selected, as with an empty list; the result is then
    // empty.
    if (indice < 0 || indice >= formas_.size())
        return std::nullopt;
    return formas_[indice];
}

QDate TfrmEditaParcelas::Vencimento() const
{
    // Text that is no real date, such as 31/02/2024, gives an invalid QDate, which btnOKClick
    // refuses.
    return QDate::fromString(EdtVencimento->Texto(), QStringLiteral("dd/MM/yyyy"));
}

// Runs the checks in sequence and stops at the first failure, with one message and the focus on
// the field concerned. The dialog is accepted only when all of them pass.
void TfrmEditaParcelas::btnOKClick()
{
    const auto recusa = [this](const QString& mensagem, QWidget* campo) {
        Local->MSG_OK(mensagem, true);
        campo->setFocus();
    };
    const QDate vencimento = Vencimento();
    if (!Local->ValidaData(EdtVencimento->Texto(), true) || !vencimento.isValid())
        return recusa(QStringLiteral("ERRO: A data de vencimento digitada é inválida."), EdtVencimento);
    // The minimum date itself is accepted; only an earlier one is refused.
    if (vencimento < dtVencimentoMinimo)
        return recusa(QStringLiteral("ERRO: A data de vencimento digitada é Maior que a data Mínima Exigida\r\n"
                                     "Data Mínima: ") +
                          dataTexto(dtVencimentoMinimo),
                      EdtVencimento);
    const std::optional<FormaDePagamento> forma = FormaEscolhida();
    // This method allows at most ten days after the minimum: with a minimum of 01/03, 11/03 passes
    // and 12/03 is refused. A missing method skips this test and is caught further down.
    if (forma && forma->idFormaPagamento == exq::service_orders::FormaPagamentoAVista() &&
        vencimento > dtVencimentoMinimo.addDays(10))
        return recusa(QStringLiteral("ERRO: A data de vencimento digitada é Maior que a data Máxima Exigida P/ a "
                                     "Forma de Pagamento A Vista\r\nData Máxima: ") +
                          dataTexto(dtVencimentoMinimo.addDays(10)),
                      EdtVencimento);
    const exq::Money valor = EdtValor->Valor();
    // A default Money is zero, so zero and negative values are refused.
    if (valor <= exq::Money())
        return recusa(QStringLiteral("ERRO: O valor deve ser maior que zero."), EdtValor);
    // The upper limit is inclusive: a value equal to vlMaximo passes.
    if (valor > vlMaximo)
        return recusa(QStringLiteral("ERRO: O valor deve ser no máximo ") + vlMaximo.toString(), EdtValor);
    if (!forma) {
        // A method is required to store the instalment.
        Local->MSG_OK(QStringLiteral("ERRO: Selecione a forma de pagamento."), true);
        cmbFormaPagamento->setFocus();
        return;
    }
    setModalResult(QDialog::Accepted);
}

bool TfrmEditaParcelas::FormKeyDown(QKeyEvent* event)
{
    // The base class sees the key first, and Escape rejects the dialog only if the base did not
    // handle it.
    if (TfrmSimples::FormKeyDown(event))
        return true;
    if (event->key() == Qt::Key_Escape) {
        setModalResult(QDialog::Rejected);
        return true;
    }
    return false;
}
