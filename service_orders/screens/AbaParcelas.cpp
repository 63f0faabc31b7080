/*
 * Builds the instalments tab and fills its list with one query per order. Showing the page loads
 * the list through the event filter, while Monta either reloads at once or leaves the list empty
 * until the next show. MontaParcelas fills two stores in step: the records in parcelas_ and the
 * list entries, each carrying the index of its record. The methods that return marked instalments
 * go from a checked entry through that index back to the record, so the list and parcelas_ have to
 * be cleared and filled together.
 */
#include "service_orders/screens/AbaParcelas.h"

#include "core/Local.h"
#include "core/frames/QueryLista.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Query.h"
#include "service_orders/screens/ControlesOS.h"
#include "service_orders/screens/HostOS.h"

#include <QEvent>
#include <QGridLayout>

namespace exq::service_orders {

using namespace controles;

namespace {

// The row's index in parcelas_, kept with its list entry.
constexpr int kIndiceDaParcela = Qt::UserRole + 1;

// The lambda runs once during static initialization, so the four rights are registered before any
// tab is built. The order of that phase across source files is unspecified, so whatever
// RegistraOperacao uses must be ready on first use.
const bool registrado = [] {
    const QString os = QStringLiteral("Ordens de Serviço: ");
    exq::direitos::RegistraOperacao(AbaParcelas::kDireitoGerarParcelas, os + QStringLiteral("Gerar Parcelas"));
    exq::direitos::RegistraOperacao(AbaParcelas::kDireitoIncluirParcela, os + QStringLiteral("Incluir Parcela"));
    exq::direitos::RegistraOperacao(AbaParcelas::kDireitoExcluirParcela, os + QStringLiteral("Excluir Parcela"));
    exq::direitos::RegistraOperacao(AbaParcelas::kDireitoAlterarFormaPagamento,
                                    os + QStringLiteral("Alterar Forma de Pag."));
    return true;
}();

// Adds to Botao the tag that ties the button to a right. The id must be one of those registered
// above, since the number is the link between the two.
QPushButton* botao(QWidget* pagina, const char* nome, const QString& legenda, qint64 direito)
{
    QPushButton* b = Botao(pagina, nome, legenda);
    exq::direitos::SetTag(b, direito);
    return b;
}

// Empty values show as one blank.
QString ouBranco(const QString& texto)
{
    return texto.isEmpty() ? QStringLiteral(" ") : texto;
}

// The instalments of one order: its links to invoices not removed, with the payment method,
// the user and branch that settled each one and its latest boleto.
const QString kSqlParcelas = QStringLiteral(
    "SELECT FO.idFaturaOS, FO.idFatura, FO.idOS, FO.idFormaPagamento, FO.nnDocumento, FP.nmFormaPagamento, "
    "FP.flGeraNumeroDocumento, F.cdReferencia, F.dtVencimento, F.vlFatura, F.dtPago, F.vlPago, F.idFilialBaixa, "
    "F.idAcordo, FB.nmFilial, U.nmLogin, U.nmUsuario, UB.idBoleto, COALESCE(UB.idBancoBoleto, 0) AS idBancoBoleto, "
    "UB.nnNossoNumero, COALESCE(UB.BancoBoleto, '') AS BancoBoleto "
    "FROM funFaturaOS FO "
    "JOIN cntFatura F ON F.idFatura = FO.idFatura AND F.flExcluida = 0 "
    "JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FO.idFormaPagamento "
    "LEFT JOIN vwUsuario U ON U.idUsuario = F.idPessoaBaixa "
    "LEFT JOIN tbgFilial FB ON FB.idFilial = F.idFilialBaixa "
    "LEFT JOIN vwUltimoBoletoUnificado UB ON UB.idFatura = FO.idFatura "
    "WHERE FO.idOS = :idOS "
    "ORDER BY F.dtVencimento, F.cdReferencia, FO.idFatura");

} // namespace

AbaParcelas::AbaParcelas(QWidget* pagina, HostOS& host, const TEstadoOS& estado) : AbaOS(pagina, host, estado)
{
    auto* grade = new QGridLayout(pagina);
    int linha = 0;
    LsvParcelas = SelecionaPrimeiraAoEntrar(ListaDeLinhas(
        pagina, "LsvParcelas",
        {QStringLiteral("Referência"), QStringLiteral("Vencimento"), QStringLiteral("Valor"),
         QStringLiteral("Forma de PGTO"), QStringLiteral("Nº Documento"), QStringLiteral("Nosso Número"),
         QStringLiteral("Banco"), QStringLiteral("Pagamento"), QStringLiteral("Valor Pago"), QStringLiteral("Usuário"),
         QStringLiteral("Nome do Usuário"), QStringLiteral("Filial da Baixa"), QStringLiteral("Acordo")}));
    LsvParcelas->setSelectionBehavior(QAbstractItemView::SelectRows);
    LsvParcelas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->addWidget(LsvParcelas, linha++, 0, 1, 2);
    chbMarcarDesmarcarTodas = Caixa(pagina, "chbMarcarDesmarcarTodas", QStringLiteral("Marcar/Desmarcar todas"));
    grade->addWidget(chbMarcarDesmarcarTodas, linha++, 0, 1, 2);
    btnGerarParcelas = botao(pagina, "btnGerarParcelas", QStringLiteral("Gerar Parcelas"), kDireitoGerarParcelas);
    grade->addWidget(btnGerarParcelas, linha++, 0, 1, 2);
    btnIncluirParcela = botao(pagina, "btnIncluirParcela", QStringLiteral("Incluir Parcela"), kDireitoIncluirParcela);
    grade->addWidget(btnIncluirParcela, linha++, 0, 1, 2);
    btnExcluirParcela = botao(pagina, "btnExcluirParcela", QStringLiteral("Excluir Parcela"), kDireitoExcluirParcela);
    grade->addWidget(btnExcluirParcela, linha++, 0, 1, 2);
    btnAlteraFormaPagamento = botao(pagina, "btnAlteraFormaPagamento", QStringLiteral("Alterar Forma de Pag."),
                                    kDireitoAlterarFormaPagamento);
    grade->addWidget(btnAlteraFormaPagamento, linha++, 0, 1, 2);
    // Six widgets took rows 0 to 5, so linha is 6 here: an empty row with the only stretch factor.
    grade->setRowStretch(linha, 1);
    // The headings of the two money columns are aligned like the cells that MontaParcelas fills.
    LsvParcelas->headerItem()->setTextAlignment(colValor, Qt::AlignRight | Qt::AlignVCenter);
    LsvParcelas->headerItem()->setTextAlignment(colValorPago, Qt::AlignRight | Qt::AlignVCenter);
    // clicked fires on the user's action and not on setChecked, so code can change the box without
    // touching the marks in the list.
    connect(chbMarcarDesmarcarTodas, &QCheckBox::clicked, this, [this] { chbMarcarDesmarcarTodasClick(); });
    pagina->installEventFilter(this);
}

// A Show event comes each time the page appears, so returning to the tab reads the list again. The
// event is passed on to the base class and not consumed here.
bool AbaParcelas::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == Pagina() && evento->type() == QEvent::Show)
        tbsParcelasShow();
    return AbaOS::eventFilter(objeto, evento);
}

void AbaParcelas::tbsParcelasShow()
{
    // Without an active Linha() nothing is read and the list keeps what it holds.
    if (Host.Linha().Active())
        MontaParcelas();
}

void AbaParcelas::Monta()
{
    // Another order in the data tab: its instalments, when the tab is on view; else the list
    // is emptied and read again when the tab is shown.
    if (Pagina()->isVisible())
        MontaParcelas();
    else {
        // clear() drops the entries and keeps the header. parcelas_ goes with them, as an entry
        // left behind would hold an index into an empty list.
        LsvParcelas->clear();
        parcelas_.clear();
    }
}

// Empties both stores without a query. The mark-all box keeps its state, which the next load
// applies to the new entries.
void AbaParcelas::PreparaInclusao()
{
    LsvParcelas->clear();
    parcelas_.clear();
}

// Gives callers the same text that MontaParcelas runs, with :idOS still to be bound.
QString AbaParcelas::SqlParcelas()
{
    return kSqlParcelas;
}

void AbaParcelas::MontaParcelas()
{
    const exq::db::SqlParams params{{QStringLiteral(":idOS"), Host.idOS()}};
    // The text is saved before the query runs, so it is already there if the query fails.
    Local->SalvaTextoSQL(kSqlParcelas, QStringLiteral("Parcelas da OS.sql"), QString(), params);
    LsvParcelas->clear();
    parcelas_.clear();
    // The mark-all box decides the state of the new entries; marks set one by one are not carried
    // over a reload.
    const bool marcar = chbMarcarDesmarcarTodas->isChecked();
    exq::db::Query q(DM->ADOConnection1, kSqlParcelas, params);
    QList<QTreeWidgetItem*> itens;
    while (q.next()) {
        TParcelaOS p;
        p.idFaturaOS = static_cast<int>(q.integer(QStringLiteral("idFaturaOS")));
        p.idFatura = static_cast<int>(q.integer(QStringLiteral("idFatura")));
        p.idOS = static_cast<int>(q.integer(QStringLiteral("idOS")));
        // The boleto columns come from a LEFT JOIN and are null for an invoice without one. The
        // SQL itself turns only idBancoBoleto into 0 and BancoBoleto into an empty text.
        p.idBoleto = static_cast<int>(q.integer(QStringLiteral("idBoleto")));
        p.idAcordo = static_cast<int>(q.integer(QStringLiteral("idAcordo")));
        p.idBancoBoleto = static_cast<int>(q.integer(QStringLiteral("idBancoBoleto")));
        p.dtPago = q.dateTime(QStringLiteral("dtPago"));
        p.dtVencimento = q.date(QStringLiteral("dtVencimento"));
        p.cdReferencia = q.text(QStringLiteral("cdReferencia")).trimmed();
        p.vlFatura = q.money(QStringLiteral("vlFatura"));
        p.vlPago = q.money(QStringLiteral("vlPago"));
        p.idFormaPagamento = static_cast<int>(q.integer(QStringLiteral("idFormaPagamento")));
        p.nmFormaPagamento = q.text(QStringLiteral("nmFormaPagamento")).trimmed();
        p.nnDocumento = q.text(QStringLiteral("nnDocumento")).trimmed();
        p.nnNossoNumero = q.text(QStringLiteral("nnNossoNumero")).trimmed();
        p.BancoBoleto = q.text(QStringLiteral("BancoBoleto")).trimmed();

        auto* item = new QTreeWidgetItem;
        item->setText(colReferencia, p.cdReferencia);
        item->setText(colVencimento, p.dtVencimento.toString(QStringLiteral("dd/MM/yyyy")));
        // The conversion to double serves the displayed text only; p.vlFatura keeps the value as
        // read.
        item->setText(colValor, exq::formatDecimal(p.vlFatura.toDouble(), 2));
        item->setText(colFormaPagamento, p.nmFormaPagamento);
        item->setText(colDocumento, ouBranco(p.nnDocumento));
        item->setText(colNossoNumero, ouBranco(p.nnNossoNumero));
        // The boleto's id travels under Qt::UserRole of this column, apart from the record index,
        // which uses the next role on the first column.
        item->setData(colNossoNumero, Qt::UserRole, p.idBoleto);
        item->setText(colBanco, p.BancoBoleto);
        item->setText(colPagamento, ouBranco(p.Pago() ? p.dtPago.toString(QStringLiteral("dd/MM/yyyy")) : QString()));
        // The test is for null and not for zero: an unpaid invoice shows a blank, while a stored 0
        // is shown as an amount.
        item->setText(
            colValorPago,
            ouBranco(q.isNull(QStringLiteral("vlPago")) ? QString() : exq::formatDecimal(p.vlPago.toDouble(), 2)));
        item->setText(colUsuario, q.text(QStringLiteral("nmLogin")).trimmed());
        item->setText(colNomeUsuario, q.text(QStringLiteral("nmUsuario")).trimmed());
        item->setText(colFilialBaixa, ouBranco(q.isNull(QStringLiteral("idFilialBaixa"))
                                                   ? QString()
                                                   : q.text(QStringLiteral("nmFilial")).trimmed()));
        // Any stored idAcordo counts as an agreement, even 0; only null gives "Não".
        item->setText(colAcordo, q.isNull(QStringLiteral("idAcordo")) ? QStringLiteral("Não") : QStringLiteral("Sim"));
        item->setTextAlignment(colValor, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(colValorPago, Qt::AlignRight | Qt::AlignVCenter);
        // Adds the check box and removes editing without disturbing the other default flags.
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        item->setCheckState(colReferencia, marcar ? Qt::Checked : Qt::Unchecked);
        // The size before the append is the index that p is about to get: 0 for the first row, 2
        // for the third. Appending first would shift each index by one and send the last entry
        // past the end.
        item->setData(colReferencia, kIndiceDaParcela, static_cast<int>(parcelas_.size()));
        parcelas_.append(p);
        itens.append(item);
    }
    // The tree takes ownership of the entries here, so a later clear() deletes them.
    LsvParcelas->addTopLevelItems(itens);
}

// One value per entry in list order: three entries with the second checked give false, true,
// false. An empty list gives an empty result.
QList<bool> AbaParcelas::Marcadas() const
{
    QList<bool> marcadas;
    for (int i = 0; i < LsvParcelas->topLevelItemCount(); ++i)
        marcadas.append(LsvParcelas->topLevelItem(i)->checkState(colReferencia) == Qt::Checked);
    return marcadas;
}

// Returns copies, so the result stays valid when the list is reloaded.
QList<TParcelaOS> AbaParcelas::ParcelasMarcadas() const
{
    QList<TParcelaOS> marcadas;
    for (int i = 0; i < LsvParcelas->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = LsvParcelas->topLevelItem(i);
        if (item->checkState(colReferencia) == Qt::Checked)
            marcadas.append(Parcela(item));
    }
    return marcadas;
}

// Uses the stored index and not the entry's position, so it does not depend on the display order.
// The item must come from the current load; one without the index would read as 0, the first
// record. The reference lasts only until parcelas_ is next changed.
const TParcelaOS& AbaParcelas::Parcela(const QTreeWidgetItem* item) const
{
    return parcelas_.at(item->data(colReferencia, kIndiceDaParcela).toInt());
}

// Overwrites the marks of all entries with the state of the box. It works in one direction:
// checking a single entry does not update the box.
void AbaParcelas::chbMarcarDesmarcarTodasClick()
{
    const Qt::CheckState estado = chbMarcarDesmarcarTodas->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < LsvParcelas->topLevelItemCount(); ++i)
        LsvParcelas->topLevelItem(i)->setCheckState(colReferencia, estado);
}

} // namespace exq::service_orders
