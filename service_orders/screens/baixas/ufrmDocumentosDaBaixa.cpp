/*
 * Collects the documents that paid a settlement and keeps the cash part up to date as they come
 * and go. When shown, the dialog fills its bank and payment type lists and starts the remainder at
 * the total, so the caller sets `vlTotal` beforehand. Adding checks the fields that the chosen
 * type demands, lowers the remainder and appends the same document to `documentos_` and to the
 * visible list, which must stay in step by position. Nothing reaches the database while the dialog
 * is open: GravaPagamentos, called separately, writes the payment, its documents and its invoice
 * links in one transaction.
 */
#include "service_orders/screens/baixas/ufrmDocumentosDaBaixa.h"

#include "contracts/Public.h"
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Money.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "service_orders/screens/ordem/ControlesOS.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A stored procedure's run that must have written its row.
void executa(exq::db::StoredProc& sp)
{
    // A procedure can refuse by returning -1 without raising an error, so the return value is
    // tested after each run. Throwing here takes GravaPagamentos out before its commit. The
    // message ends in a full stop when no reason is found, else in a colon and the reason.
    sp.ExecProc();
    if (sp.Retorno() == -1) {
        const QString motivo = exq::db::refusalReason(sp);
        throw exq::db::DbError(
            QStringLiteral("%1 recusou o registro%2")
                .arg(sp.name(), motivo.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + motivo));
    }
}

// Turns a blank field into a null parameter instead of an empty text: "  123 " gives "123", while
// "   " gives null.
QVariant textoOuNulo(const QString& texto)
{
    const QString t = texto.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

} // namespace

TfrmDocumentosDaBaixa::TfrmDocumentosDaBaixa(QWidget* parent) : TfrmSimples(parent)
{
    using namespace exq::service_orders::controles;
    setWindowTitle(QStringLiteral("Documentos da Baixa"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Digite as informações referentes aos documentos utilizados como forma de pagamento:"), this));
    auto* documento = new QFormLayout;
    CmbFormaPagamento = nomeado(new QComboBox(this), "CmbFormaPagamento");
    documento->addRow(QStringLiteral("Forma de Pagamento:"), CmbFormaPagamento);
    EdtValor = nomeado(new exq::MoneyEdit(this), "EdtValor");
    documento->addRow(QStringLiteral("Valor:"), EdtValor);
    EdtObservacoes = Edit(this, "EdtObservacoes", 150);
    documento->addRow(QStringLiteral("Observações (Ex: Nº de autorização do cartão ou remetente do PIX)"),
                      EdtObservacoes);
    layout->addLayout(documento);

    pnlDadosDepositante =
        nomeado(new QGroupBox(QStringLiteral("Quando a forma de pagamento Exigir dados do Depositante"), this),
                "pnlDadosDepositante");
    auto* deposito = new QFormLayout(pnlDadosDepositante);
    CmbBancoDeposito = Lista(pnlDadosDepositante, "CmbBancoDeposito", QStringLiteral("-- Selecione"), true);
    deposito->addRow(QStringLiteral("Banco do Depósito/PIX:"), CmbBancoDeposito);
    // The mask fixes only the shape of the date, so 99/99/9999 can still be typed;
    // btnAdicionarClick tests that the day exists.
    edtDtDeposito = nomeado(new exq::MaskedEdit(QStringLiteral("99/99/9999"), pnlDadosDepositante), "edtDtDeposito");
    deposito->addRow(QStringLiteral("Dt.Depósito/PIX"), edtDtDeposito);
    edtNmDepositante = Edit(pnlDadosDepositante, "edtNmDepositante", 60);
    deposito->addRow(QStringLiteral("Nome do Depositante"), edtNmDepositante);
    layout->addWidget(pnlDadosDepositante);

    pnlCartao =
        nomeado(new QGroupBox(QStringLiteral("Quando a forma de pagamento Exigir dados da transação/Cartão"), this),
                "pnlCartao");
    auto* cartao = new QFormLayout(pnlCartao);
    edtAutenticacao = Edit(pnlCartao, "edtAutenticacao", 6);
    cartao->addRow(QStringLiteral("Código de autenticação(6 digitos)"), edtAutenticacao);
    edtCartao = Edit(pnlCartao, "edtCartao", 4);
    cartao->addRow(QStringLiteral("Últimos 4 digitos do Cartão"), edtCartao);
    layout->addWidget(pnlCartao);
    // Both groups start hidden because no payment type is loaded yet; CmbFormaPagamentoChange
    // shows the ones the current type needs.
    pnlDadosDepositante->hide();
    pnlCartao->hide();

    btnAdicionar = Botao(this, "btnAdicionar", QStringLiteral("Adicionar"));
    auto* adiciona = new QHBoxLayout;
    adiciona->addStretch();
    adiciona->addWidget(btnAdicionar);
    layout->addLayout(adiciona);
    layout->addWidget(new QLabel(QStringLiteral("DOCUMENTOS INCLUÍDOS"), this));
    LSV = ListaDeLinhas(this, "LSV",
                        {QStringLiteral("Forma de Pagamento"), QStringLiteral("Valor"), QStringLiteral("Observações")});
    // btnRemoverClick removes one row at a time, so only one can be selected.
    LSV->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(LSV, 1);
    auto* valores = new QFormLayout;
    LblValorTotal = Rotulo(this, "LblValorTotal", QString());
    LblValorRestante = Rotulo(this, "LblValorRestante", QString());
    valores->addRow(QStringLiteral("Valor Total do pagamento:"), LblValorTotal);
    valores->addRow(QStringLiteral("Valor a pagar em espécie:"), LblValorRestante);
    layout->addLayout(valores);
    auto* botoes = new QHBoxLayout;
    btnRemover = Botao(this, "btnRemover", QStringLiteral("Remover"));
    btnCancelar = Botao(this, "btnCancelar", QStringLiteral("Cancelar"));
    btnOK = Botao(this, "btnOK", QStringLiteral("OK"));
    // OK stays off while the list is empty: btnAdicionarClick turns it on, and btnRemoverClick
    // turns it off again with the last document.
    btnOK->setEnabled(false);
    botoes->addWidget(btnRemover);
    botoes->addStretch();
    botoes->addWidget(btnCancelar);
    botoes->addWidget(btnOK);
    layout->addLayout(botoes);
    resize(620, 560);

    // Connected after every field and group exists, since the handler clears and shows them.
    connect(CmbFormaPagamento, &QComboBox::currentIndexChanged, this, [this] { CmbFormaPagamentoChange(); });
    connect(btnAdicionar, &QPushButton::clicked, this, [this] { btnAdicionarClick(); });
    connect(btnRemover, &QPushButton::clicked, this, [this] { btnRemoverClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
    connect(btnOK, &QPushButton::clicked, this, [this] { setModalResult(mrOk); });
}

// The banks are loaded before the payment types because loading the types ends in
// CmbFormaPagamentoChange, which resets the bank combo. The remainder is set here and not in the
// constructor, when the caller has not yet given `vlTotal`.
void TfrmDocumentosDaBaixa::FormShow()
{
    MontaBancos();
    MontaTiposPagamento();
    vlRestante = vlTotal;
    MostraValores();
    CmbFormaPagamento->setFocus();
}

void TfrmDocumentosDaBaixa::MontaBancos()
{
    CmbBancoDeposito->Preenche(
        QStringLiteral("SELECT idBanco, nmBanco FROM funBanco WHERE flExibeNaTelaDeBaixa = 1 ORDER BY nmBanco"), {},
        QStringLiteral("idBanco"), QStringLiteral("nmBanco"));
}

void TfrmDocumentosDaBaixa::MontaTiposPagamento()
{
    // Clearing and refilling the combo would fire its change signal in the middle of the rebuild,
    // with `tipos_` and the entries out of step. The signal is held back and the handler is called
    // once by hand at the end.
    const QSignalBlocker bloqueio(CmbFormaPagamento);
    CmbFormaPagamento->clear();
    tipos_.clear();
    // A type without a positive idFormaPagamentoAntiga is left out even when it is flagged for
    // this screen; COALESCE makes a null count as 0.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT * FROM finTipoPagamento WHERE flExibeNaTelaDeBaixa = 1 AND "
                                    "COALESCE(idFormaPagamentoAntiga, 0) > 0 ORDER BY nmTipoPagamento"));
    QStringList nomes;
    while (q.next()) {
        // `tipos_` and `nomes` grow together in query order, so a combo index is also an index
        // into `tipos_`. Sorting or filtering one without the other would make TipoAtual return
        // the wrong type.
        tipos_.push_back(
            {.idTipoPagamento = static_cast<int>(q.integer(QStringLiteral("idTipoPagamento"))),
             .idFormaPagamentoAntiga = static_cast<int>(q.integer(QStringLiteral("idFormaPagamentoAntiga"))),
             .flExigeDadosDeposito = q.flag(QStringLiteral("flExigeDadosDeposito")),
             .flExigeDadosCartao = q.flag(QStringLiteral("flExigeDadosCartao"))});
        nomes << q.text(QStringLiteral("nmTipoPagamento")).trimmed();
    }
    CmbFormaPagamento->addItems(nomes);
    // With no types the index is -1, TipoAtual gives null, both groups stay hidden and
    // btnAdicionarClick refuses to add.
    CmbFormaPagamento->setCurrentIndex(nomes.isEmpty() ? -1 : 0);
    CmbFormaPagamentoChange();
}

// Null when nothing is selected. The pointer leads into `tipos_`, so it must not be kept across a
// call to MontaTiposPagamento.
const TTipoPagamento* TfrmDocumentosDaBaixa::TipoAtual() const
{
    const int i = CmbFormaPagamento->currentIndex();
    return i >= 0 && i < static_cast<int>(tipos_.size()) ? &tipos_[static_cast<size_t>(i)] : nullptr;
}

void TfrmDocumentosDaBaixa::LimpaDadosDocumento()
{
    CmbBancoDeposito->setChave(QVariant());
    edtDtDeposito->clear();
    edtNmDepositante->clear();
    edtAutenticacao->clear();
    edtCartao->clear();
}

void TfrmDocumentosDaBaixa::CmbFormaPagamentoChange()
{
    // Details typed for the former type are dropped on each change. Otherwise they would stay in a
    // hidden group and be stored with a document that does not ask for them.
    LimpaDadosDocumento();
    const TTipoPagamento* tipo = TipoAtual();
    pnlDadosDepositante->setVisible(tipo && tipo->flExigeDadosDeposito);
    pnlCartao->setVisible(tipo && tipo->flExigeDadosCartao);
}

void TfrmDocumentosDaBaixa::MostraValores()
{
    LblValorTotal->setText(vlTotal.toString());
    LblValorRestante->setText(vlRestante.toString());
}

void TfrmDocumentosDaBaixa::btnAdicionarClick()
{
    const TTipoPagamento* tipo = TipoAtual();
    // Shows the reason and puts the cursor on the field to correct. The checks stop at the first
    // failure, and the remainder and the list are touched only after all of them pass.
    const auto recusa = [](const QString& texto, QWidget* campo) {
        Local->MSG_OK(texto, true);
        campo->setFocus();
    };
    if (!tipo)
        return recusa(QStringLiteral("Selecione a forma de pagamento."), CmbFormaPagamento);
    if (tipo->flExigeDadosDeposito) {
        // A key of 0 means that no bank is chosen.
        if (exq::service_orders::controles::Chave(CmbBancoDeposito) == 0)
            return recusa(QStringLiteral("Informe o Banco do Déposito."), CmbBancoDeposito);
        // Parsing also rejects impossible days that fit the mask, such as 30/02/2024.
        if (!QDate::fromString(edtDtDeposito->text(), QStringLiteral("dd/MM/yyyy")).isValid())
            return recusa(QStringLiteral("A data do Déposito é Obrigatória."), edtDtDeposito);
        if (edtNmDepositante->text().trimmed().isEmpty())
            return recusa(QStringLiteral("O nome do depositante é obrigatório ."), edtNmDepositante);
    }
    if (tipo->flExigeDadosCartao) {
        if (edtAutenticacao->text().trimmed().isEmpty())
            return recusa(QStringLiteral("Informe o Código de Autenticação."), edtAutenticacao);
        if (edtAutenticacao->text().size() < 6)
            return recusa(QStringLiteral("Informe o Código de Autenticação deve contér 6 digitos."), edtAutenticacao);
        const auto digitos =
            std::count_if(edtCartao->text().cbegin(), edtCartao->text().cend(), [](QChar c) { return c.isDigit(); });
        if (digitos < 4)
            return recusa(QStringLiteral("Informe os 4 últimos número do cartão."), edtCartao);
    }
    const exq::Money valor = EdtValor->Valor();
    // Keeps the remainder from falling below zero: with 100.00 left, 120.00 is refused and 100.00
    // brings it to 0.00.
    if (valor > vlRestante)
        return recusa(QStringLiteral("O valor digitado não pode ser maior que o restante."), EdtValor);
    // A negative value passes the test above, and subtracting it would raise the remainder: 100.00
    // less -10.00 would be 110.00.
    if (valor < exq::Money())
        return recusa(QStringLiteral("O valor digitado não pode ser negativo."), EdtValor);
    // The remainder is the total less the sum of the documents: of 300.00, documents of 120.00 and
    // 80.00 leave 100.00 in cash.
    vlRestante -= valor;
    MostraValores();
    Documento d;
    d.idTipoPagamento = tipo->idTipoPagamento;
    d.idFormaPagamentoAntiga = tipo->idFormaPagamentoAntiga;
    d.valor = valor;
    d.observacoes = EdtObservacoes->text();
    // Bank 0 and an empty date stand for "not asked for"; GravaPagamentos turns both into null
    // parameters.
    d.idBanco = tipo->flExigeDadosDeposito ? exq::service_orders::controles::Chave(CmbBancoDeposito) : 0;
    d.dtDeposito = tipo->flExigeDadosDeposito ? edtDtDeposito->text() : QString();
    // These need no test of the type, because CmbFormaPagamentoChange empties the fields of a
    // group that the type does not show.
    d.nmDepositante = edtNmDepositante->text().trimmed();
    d.cdAUT = edtAutenticacao->text().trimmed();
    d.cd4Digitos = edtCartao->text().trimmed();
    // The entry and its row are added as a pair, since btnRemoverClick uses the row's position to
    // find the entry.
    documentos_ << d;
    new QTreeWidgetItem(LSV, {CmbFormaPagamento->currentText(), EdtValor->text(), d.observacoes});
    CmbFormaPagamento->setFocus();
    btnOK->setEnabled(true);
}

void TfrmDocumentosDaBaixa::btnRemoverClick()
{
    QTreeWidgetItem* item = LSV->currentItem();
    // An item can be current without being selected, for instance after a Ctrl+click that
    // deselects it, so both are tested.
    if (!item || !item->isSelected()) {
        Local->MSG_OK(QStringLiteral("Você deve selecionar uma linha antes de clicar em 'Remover'"), true);
        return;
    }
    // The position is read while the item is still in the tree; deleting the item first would
    // leave nothing to look up.
    documentos_.removeAt(LSV->indexOfTopLevelItem(item));
    delete item;
    // Computed again from the total over the documents that are left: of 300.00 with 120.00 and
    // 80.00, removing the 120.00 gives 220.00.
    vlRestante = vlTotal;
    for (const Documento& d : documentos_)
        vlRestante -= d.valor;
    MostraValores();
    btnOK->setEnabled(!documentos_.isEmpty());
}

// The payment is written first, as its new key goes into each document and each invoice link. It
// carries the whole `total`, while the documents carry their own values; the cash part gets no
// document row. Settling 300.00 with 200.00 in documents stores a payment of 300.00 and document
// rows adding up to 200.00.
void TfrmDocumentosDaBaixa::GravaPagamentos(exq::Money total, const QList<int>& idFaturas)
{
    exq::db::Connection& conn = DM->ADOConnection1;
    exq::db::Transaction transacao(conn);
    exq::db::StoredProc pagamento(conn, QString::fromLatin1(exq::contracts::kSPITbgPagamento));
    // The key goes in null and is read back as an output once the procedure has run. The date is
    // the caller's `dtPagamento` when `flDataRetroativa` is set, so both are to be filled
    // together; otherwise the server's date is used.
    pagamento.setParam(QStringLiteral("@idPagamento"), QVariant())
        .setParam(QStringLiteral("@dtPagamento"), flDataRetroativa ? dtPagamento : Local->DataServidor())
        .setParam(QStringLiteral("@vlPagamento"), QVariant::fromValue(total))
        .setParam(QStringLiteral("@idUsuario"), Local->idUsuario)
        .setParam(QStringLiteral("@Retorno"), 0);
    executa(pagamento);
    const QVariant idPagamento = pagamento.output(QStringLiteral("@idPagamento"));
    for (const Documento& d : documentos_) {
        const QDate deposito = QDate::fromString(d.dtDeposito, QStringLiteral("dd/MM/yyyy"));
        // The date is kept as typed, and a masked field left blank may still hold its separators.
        // Digits tell the cases apart: none gives a null date, digits forming a real day give that
        // day, and digits such as 31/02/2024 abort the whole recording.
        const bool temDigito =
            std::any_of(d.dtDeposito.cbegin(), d.dtDeposito.cend(), [](QChar c) { return c.isDigit(); });
        if (temDigito && !deposito.isValid())
            throw exq::db::DbError(QStringLiteral("Data de depósito inválida: %1").arg(d.dtDeposito));
        exq::db::StoredProc doc(conn, QString::fromLatin1(exq::contracts::kSPItbgPagamentoDoc3));
        doc.setParam(QStringLiteral("@idPagamentoDoc"), QVariant())
            .setParam(QStringLiteral("@idPagamento"), idPagamento)
            .setParam(QStringLiteral("@idFormaPagamento"), d.idTipoPagamento)
            .setParam(QStringLiteral("@vlPagamento"), QVariant::fromValue(d.valor))
            .setParam(QStringLiteral("@dsObservacoes"), d.observacoes)
            .setParam(QStringLiteral("@idBancoDeposito"), d.idBanco > 0 ? QVariant(d.idBanco) : QVariant())
            .setParam(QStringLiteral("@dtDeposito"), temDigito ? QVariant(deposito) : QVariant())
            .setParam(QStringLiteral("@nmDepositante"), textoOuNulo(d.nmDepositante))
            .setParam(QStringLiteral("@cdAUT"), textoOuNulo(d.cdAUT))
            .setParam(QStringLiteral("@cd4DigitosCartao"), textoOuNulo(d.cd4Digitos))
            .setParam(QStringLiteral("@Retorno"), 0);
        executa(doc);
    }
    for (int idFatura : idFaturas) {
        // Keys of 0 or less are passed over without an error: 15, 0 and 22 give links for 15 and
        // 22 only.
        if (idFatura <= 0)
            continue;
        exq::db::StoredProc link(conn, QString::fromLatin1(exq::contracts::kSPITbgFaturaPagamento));
        link.setParam(QStringLiteral("@idFatura"), idFatura)
            .setParam(QStringLiteral("@idPagamento"), idPagamento)
            .setParam(QStringLiteral("@Retorno"), 0);
        executa(link);
    }
    // Reached only when every procedure has accepted its row, since a refusal throws from executa.
    transacao.commit();
}

bool TfrmDocumentosDaBaixa::FormKeyDown(QKeyEvent* event)
{
    // Escape counts as Cancelar and is consumed here; other keys go on to the base form.
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
