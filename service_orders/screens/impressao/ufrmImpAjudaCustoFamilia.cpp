/*
 * Collects the type of aid, the recipient, the CPF and the amount, then previews a receipt for an
 * order and records it in that order's history. The caller sets idOS before running the dialog and
 * may fill in the recipient and CPF; the list of types is loaded when the form is shown. The
 * preview button first passes through Confere, then binds the fields to the query of MontaRecibo,
 * builds the preview, writes the history line and only then shows the receipt. A failure along
 * that path ends in one message.
 */
#include "service_orders/screens/impressao/ufrmImpAjudaCustoFamilia.h"

#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/MoneyEdit.h"
#include "platform/db/Procedures.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPreview.h"
#include "service_orders/Public.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace exq::service_orders {

namespace {

// Takes the mask off: "123.456.789-09" becomes "12345678909". Text without digits gives an empty
// string.
QString digitos(const QString& texto)
{
    QString d;
    for (const QChar c : texto)
        if (c.isDigit())
            d += c;
    return d;
}

} // namespace

TfrmImpAjudaCustoFamilia::TfrmImpAjudaCustoFamilia(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmImpAjudaCustoFamilia"));
    setWindowTitle(QStringLiteral("Recibo Ajuda de Custo"));
    auto* raiz = new QVBoxLayout(this);
    // Created without a parent; raiz takes ownership when addLayout is called below.
    auto* campos = new QFormLayout;
    cmbTipoAjudaDeCusto = new QComboBox(this);
    cmbTipoAjudaDeCusto->setObjectName(QStringLiteral("cmbTipoAjudaDeCusto"));
    edtRecebedor = new QLineEdit(this);
    edtRecebedor->setObjectName(QStringLiteral("edtRecebedor"));
    edtCPF = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Cpf, this);
    edtCPF->setObjectName(QStringLiteral("edtCPF"));
    edtValor = new exq::MoneyEdit(this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    campos->addRow(QStringLiteral("Tipo de Ajuda de Custo"), cmbTipoAjudaDeCusto);
    campos->addRow(QStringLiteral("Familiar Recebedor*"), edtRecebedor);
    campos->addRow(QStringLiteral("CPF*"), edtCPF);
    campos->addRow(QStringLiteral("Valor*"), edtValor);
    raiz->addLayout(campos);
    auto* botoes = new QHBoxLayout;
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addStretch();
    botoes->addWidget(btnVisualizar);
    botoes->addWidget(btnCancelar);
    raiz->addLayout(botoes);
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { Close(); });
}

void TfrmImpAjudaCustoFamilia::FormShow()
{
    // The prompt takes the first position, and Confere relies on that to tell that no type was
    // chosen. The recipient and CPF are left alone here, so values set by the caller before the
    // form opens survive.
    Local->MontaCbb(QStringLiteral("-- Selecione o Tipo --"), QStringLiteral("idTipo"), QStringLiteral("nmTipo"),
                    cmbTipoAjudaDeCusto,
                    QStringLiteral("SELECT idTipo, nmTipo FROM funTipoAjudaCusto ORDER BY nmTipo"));
    cmbTipoAjudaDeCusto->setFocus();
}

bool TfrmImpAjudaCustoFamilia::FormKeyDown(QKeyEvent* event)
{
    // Returning true reports the key as handled; other keys go on to the base form.
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

// The checks follow the order of the fields and stop at the first failure, so the user gets one
// message with the focus on the field to correct.
bool TfrmImpAjudaCustoFamilia::Confere()
{
    const auto recusa = [](QWidget* campo, const QString& mensagem) {
        Local->MSG_OK(mensagem, true);
        campo->setFocus();
        return false;
    };
    // Covers both -1, when nothing is selected, and 0, the prompt.
    if (cmbTipoAjudaDeCusto->currentIndex() <= 0)
        return recusa(cmbTipoAjudaDeCusto, QStringLiteral("Informe o Tipo de Ajuda de Custo!"));
    if (edtRecebedor->text().trimmed().isEmpty())
        return recusa(edtRecebedor, QStringLiteral("Informe o Nome do CLiente Recebedor!"));
    const QString cpf = digitos(edtCPF->Texto());
    // Ten digits or fewer count as not filled in; from eleven on the number goes to ValidaCPF, so
    // a blank field and a wrong number get different messages.
    if (cpf.size() <= 10)
        return recusa(edtCPF, QStringLiteral("Informe o CPF!"));
    if (!Local->ValidaCPF(cpf))
        return recusa(edtCPF, QStringLiteral("CPF Inválido!"));
    // Compared in cents: 0,01 is 1 and passes, while zero and negative amounts are refused.
    if (edtValor->Valor().cents() <= 0)
        return recusa(edtValor, QStringLiteral("Informe o Valor!"));
    return true;
}

QString TfrmImpAjudaCustoFamilia::MontaRecibo()
{
    // The type, recipient, CPF and amount come from the dialog as parameters; the order supplies
    // its number, date, company and deceased. nmPessoa is therefore the recipient, and the
    // deceased appears as nmFalecido. The amount is bound in cents, so 150,00 arrives as 15000 for
    // both the figures and the words. The left joins keep the receipt when branch, company or
    // deceased is missing.
    return QStringLiteral("SELECT O.cdOS, fnFormataData(O.dtOS, 'dd/MM/yyyy') AS dtOS, "
                          "CAST(:tipo AS VARCHAR(100)) AS nmTipoAjuda, CAST(:recebedor AS VARCHAR(150)) AS nmPessoa, "
                          "formatarCPF(CAST(:cpf AS VARCHAR(11))) AS cdCPF, "
                          "fnFormataValor(CAST(:valor AS BIGINT)) AS Valor, "
                          "Extenso(CAST(:valor AS BIGINT)) AS ValorExtenso, "
                          "fnRetornaDataComNomeDoMes(fnDataServidor()) AS diaAtual, "
                          "E.nmRazaoSocial, PF.nmPessoa AS nmFalecido "
                          "FROM funOS O "
                          "LEFT JOIN tbgFilial F ON F.idFilial = O.idFilialDestino "
                          "LEFT JOIN tbgEmpresa E ON E.idEmpresa = F.idEmpresa "
                          "LEFT JOIN tbgPessoa PF ON PF.idPessoa = O.idPessoaFalecida "
                          "WHERE O.idOS = :os");
}

QString TfrmImpAjudaCustoFamilia::TextoDoHistorico() const
{
    // The CPF is recorded as bare digits, while the amount is the text shown in its field, not the
    // cents bound to the receipt.
    return QStringLiteral("Impressão Recibo Ajuda de Custo Familia: ") + edtRecebedor->text().trimmed() +
           QStringLiteral(" CPF: ") + digitos(edtCPF->Texto()) + QStringLiteral(" Valor: ") + edtValor->text() +
           QStringLiteral(" Tipo de ajuda: ") + cmbTipoAjudaDeCusto->currentText();
}

void TfrmImpAjudaCustoFamilia::btnVisualizarClick()
{
    if (!Confere())
        return;
    // Both handlers below leave their text here, so that a single message after the try serves
    // them.
    QString erro;
    try {
        exq::report::Report relatorio;
        relatorio.load(QStringLiteral("AjudaCustoFamilia.fr3"), exq::report::MissingTemplate::Error);
        // The dialog holds only the order's key, so the number for the report is read from the
        // database.
        relatorio.setRecordNumber(
            DM->ADOConnection1.scalar(QStringLiteral("SELECT cdOS FROM funOS WHERE idOS = :os"), {{":os", idOS}})
                .toString());
        relatorio.bindQuery(QStringLiteral("Recebo"), DM->ADOConnection1, MontaRecibo(),
                            {{":tipo", cmbTipoAjudaDeCusto->currentText()},
                             {":recebedor", edtRecebedor->text().trimmed()},
                             {":cpf", digitos(edtCPF->Texto())},
                             {":valor", qlonglong(edtValor->Valor().cents())},
                             {":os", idOS}});
        // The receipt is laid out before anything is written: a receipt that cannot be built
        // leaves no line in the history.
        auto previa = std::make_unique<exq::report::ReportPreview>(relatorio, this);
        // Written before the preview is shown, so the line exists even if the user closes it
        // without printing. If the procedure throws, exec() is skipped and no receipt appears
        // without its record.
        exq::db::StoredProc historico(DM->ADOConnection1, QString::fromLatin1(kSPIfunHistoricoOs));
        historico.setParam(QStringLiteral("@idOs"), idOS)
            .setParam(QStringLiteral("@idPessoa"), Local->idUsuario)
            .setParam(QStringLiteral("@dtHistorico"), DM->ADOConnection1.serverNow())
            .setParam(QStringLiteral("@dsHistorico"), TextoDoHistorico());
        historico.ExecProc();
        previa->exec();
        // Success must leave here, because the error message stands right after the try block.
        return;
    } catch (const exq::report::ReportError& e) {
        // Caught ahead of std::exception because its message() is used as it is, without the
        // conversion from UTF-8.
        erro = e.message();
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    }
    Local->MSG_OK(QStringLiteral("Aconteceu um erro ao Gerar o Recibo: \n\n") + erro, true);
}

} // namespace exq::service_orders
