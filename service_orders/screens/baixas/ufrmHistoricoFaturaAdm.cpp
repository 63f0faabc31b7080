/*
 * Shows the recorded events of a set of invoices as rows of a sortable list. The constructor
 * builds the columns and ties them to a sort state kept at file level, while the rows are read
 * each time the form is shown. The caller therefore has to fill idFaturas between construction and
 * showing. MontaHistorico turns those keys into query parameters and writes one item per record,
 * using valor and momento so that a cell carries both its display text and a value to sort by.
 */
#include "service_orders/screens/baixas/ufrmHistoricoFaturaAdm.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/widgets/ListViewSort.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Query.h"
#include "service_orders/HistoricoFaturas.h"
#include "service_orders/screens/ordem/ControlesOS.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmHistoricoFaturaAdm)

namespace {

// The sort of the list lasts for the whole run, from one opening to the next.
exq::ListViewSortState ordenacao;

// These values index the list's columns, so their order must match both the captions and the sort
// kinds given in the constructor. A column added in one place has to be added at the same position
// in the other two.
enum Coluna {
    cData,
    cReferencia,
    cUsuario,
    cNomeUsuario,
    cTipo,
    cVencimento,
    cVlFatura,
    cDtPago,
    cVlPago,
    cUsuarioBaixa,
    cFilialBaixa,
    cUsuarioAudita
};

// Seconds are left out of the text but stay in the sort value, so two events within the same
// minute still sort in their true order.
const QString kDataHora = QStringLiteral("dd/MM/yyyy HH:mm");

// A money column: the amount as currency and compared as a number; empty when Null.
void valor(QTreeWidgetItem* item, int coluna, const exq::db::Query& q, const QString& campo)
{
    // A Null leaves the cell without text or sort value, which keeps "no amount" distinct from an
    // amount of zero.
    if (q.isNull(campo))
        return;
    const exq::Money v = q.money(campo);
    item->setText(coluna, exq::formatCurrency(v));
    // Whole cents compare as numbers: 900.00 becomes 90000 and sorts below 1000.00, which is
    // 100000. Compared as text, the 9 would put it above.
    exq::SetSortValue(item, coluna, static_cast<qlonglong>(v.cents()));
}

// An invalid moment gives a blank cell, yet its value is still stored for sorting, unlike a Null
// amount in valor.
void momento(QTreeWidgetItem* item, int coluna, const QDateTime& quando, const QString& formato)
{
    item->setText(coluna, quando.isValid() ? quando.toString(formato) : QString());
    exq::SetSortValue(item, coluna, quando);
}

} // namespace

TfrmHistoricoFaturaAdm::TfrmHistoricoFaturaAdm(QWidget* parent) : TfrmSimples(parent)
{
    using namespace exq::service_orders::controles;
    setWindowTitle(QStringLiteral("Histórico de Faturas"));
    lblTitulo = Rotulo(this, "lblTitulo", QStringLiteral("Histórico de Faturas"));
    QFont fonte = lblTitulo->font();
    fonte.setBold(true);
    lblTitulo->setFont(fonte);
    lblCodigo = Rotulo(this, "lblCodigo", QString());
    LSV = SelecionaPrimeiraAoEntrar(ListaDeLinhas(
        this, "LSV",
        {QStringLiteral("Data"), QStringLiteral("Referência"), QStringLiteral("Usuário"),
         QStringLiteral("Nome do Usuário"), QStringLiteral("Tipo"), QStringLiteral("Vencimento"),
         QStringLiteral("Vl. Fatura"), QStringLiteral("Dt. Pago"), QStringLiteral("Vl. Pago"),
         QStringLiteral("Usuário Baixa"), QStringLiteral("Filial Baixa"), QStringLiteral("Usuário Audita")}));
    LSV->setSelectionBehavior(QAbstractItemView::SelectRows);
    LSV->setAllColumnsShowFocus(true);
    using K = exq::SortKind;
    // One kind per column, in the order of Coluna. Dates and amounts need their own kinds because
    // their display text does not sort by value: "02/01/2024" would come before "31/12/2023".
    exq::EnableListViewSort(LSV,
                            {K::DateTime, K::Text, K::Text, K::Text, K::Text, K::DateTime, K::Number, K::DateTime,
                             K::Number, K::Text, K::Text, K::Text},
                            ordenacao);
    LSV->setColumnWidth(cData, 110);
    LSV->setColumnWidth(cNomeUsuario, 160);
    LSV->setColumnWidth(cTipo, 100);
    LSV->setColumnWidth(cDtPago, 110);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitulo);
    layout->addWidget(lblCodigo);
    layout->addWidget(LSV);
    resize(1000, 420);
}

void TfrmHistoricoFaturaAdm::FormShow()
{
    MontaHistorico();
}

void TfrmHistoricoFaturaAdm::MontaHistorico()
{
    namespace so = exq::service_orders;
    // The form may be shown more than once; without clearing, the rows would pile up.
    LSV->clear();
    const QString sql = so::SqlHistoricoFaturas();
    const exq::db::SqlParams params = so::ParametrosHistoricoFaturas(so::ChavesDasFaturas(idFaturas));
    // This comes before the query is opened, so it is reached even when the query then fails.
    Local->SalvaTextoSQL(sql, QStringLiteral("HistoricoFaturas.SQL"), QString(), params);
    exq::db::Query q(DM->ADOConnection1, sql, params);
    const QColor azul(0, 0, 255);
    const QColor verde(0, 128, 0);
    while (q.next()) {
        auto* item = new exq::SortableItem(LSV);
        momento(item, cData, q.dateTime(QStringLiteral("dtSeguranca")), kDataHora);
        // The record's key travels with the item under UserRole and is not displayed.
        item->setData(cData, Qt::UserRole, q.value(QStringLiteral("idBak")));
        item->setText(cReferencia, q.text(QStringLiteral("cdReferencia")).trimmed());
        item->setText(cUsuario, q.text(QStringLiteral("nmLogin")).trimmed());
        item->setText(cNomeUsuario, q.text(QStringLiteral("nmUsuarioDoLogin")).trimmed());
        // Trimmed because the colour choice below compares the whole text, and padding from the
        // database would make it miss.
        const QString tipo = q.text(QStringLiteral("cdOperacao")).trimmed();
        item->setText(cTipo, tipo);
        const QDate vencimento = q.date(QStringLiteral("dtVencimento"));
        // momento takes a date with time, hence the start of the day. A Null date stays invalid
        // through the conversion and shows as blank.
        momento(item, cVencimento, vencimento.startOfDay(), QStringLiteral("dd/MM/yyyy"));
        valor(item, cVlFatura, q, QStringLiteral("vlFatura"));
        momento(item, cDtPago, q.dateTime(QStringLiteral("dtPago")), kDataHora);
        valor(item, cVlPago, q, QStringLiteral("vlPago"));
        item->setText(cUsuarioBaixa, q.text(QStringLiteral("UsuarioBaixa")).trimmed());
        item->setText(cFilialBaixa, q.text(QStringLiteral("FilialBaixa")).trimmed());
        item->setText(cUsuarioAudita, q.text(QStringLiteral("UsuarioAudita")).trimmed());
        // Any other type gets an invalid colour, which the test below reads as "keep the default".
        const QColor cor = tipo == QStringLiteral("PROC. BOLETO") ? azul
                           : tipo == QStringLiteral("CORBAN")     ? verde
                                                                  : QColor();
        // The foreground belongs to a single cell, so colouring a row means visiting each of its
        // columns.
        if (cor.isValid())
            for (int coluna = 0; coluna < LSV->columnCount(); ++coluna)
                item->setForeground(coluna, cor);
    }
}

bool TfrmHistoricoFaturaAdm::FormKeyDown(QKeyEvent* event)
{
    // Returning true marks the key as handled; other keys go on to the base form.
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
