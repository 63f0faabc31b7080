/*
 * Finds sales, shows the instalments of the chosen one and prints a receipt for those that are
 * paid; it also holds the code that settles open ones. A search fills the model behind the first
 * tab, and moving the current row there sets IDVENDA, the key the rest of the screen works from.
 * Opening the second tab loads that sale's instalments into parcelas_ and into the list, line for
 * line, so the handlers match check boxes to records by position. A new search clears the
 * instalments and the key together, so nothing of the former sale is left behind.
 */
#include "sales/screens/ufrmBaixaParcelasVenda.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/ContagemDaLista.h"
#include "core/frames/ReportScreen.h"
#include "core/uDM.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "sales/ChavesVenda.h"
#include "sales/ImpressaoParcelasVenda.h"
#include "sales/screens/ControlesVenda.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <exception>

// Makes the screen available to ScreenRegistry, through which other code can open it by name.
EXQ_REGISTER_SCREEN(TfrmBaixaParcelasVenda)

using namespace exq::sales::controles;
using exq::sales::ParcelaDaBaixa;

namespace {

// An invalid date becomes a single space, not an empty string; the unpaid value's column does the
// same.
QString dataOuBranco(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral(" ");
}

// "dd/MM/yyyy", written from the day's numbers: QDate::toString reads its format anew for
// every row of a thousand. Empty for an invalid day.
QString textoDoDia(const QDate& d)
{
    if (!d.isValid())
        return {};
    // Pads with zeros to a fixed width: day 5, month 3 of 2024 gives "05/03/2024".
    const auto doisDigitos = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
    return doisDigitos(d.day()) + u'/' + doisDigitos(d.month()) + u'/' +
           QString::number(d.year()).rightJustified(4, u'0');
}

// Built once and shared. The order must match the texts that BtnLocalizarOSClick puts into each
// row, since both are looked up by column number.
const QStringList& titulosDasVendas()
{
    static const QStringList titulos{QStringLiteral("Venda"), QStringLiteral("Cliente"), QStringLiteral("Data"),
                                     QStringLiteral("OS"), QStringLiteral("Valor Total")};
    return titulos;
}

// Position of "Valor Total" in the captions above; the cells and the header use it to align to the
// right.
constexpr int kColunaDoTotal = 4;

// Entering the list selects its current row, or its first when none is current.
class SelecionaAoEntrar final : public QObject {
public:
    // The list is also the parent, so the filter lives exactly as long as the list it points to.
    explicit SelecionaAoEntrar(QTreeView* lista) : QObject(lista), lista_(lista) {}

    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        if (evento->type() == QEvent::FocusIn && lista_->model()->rowCount() > 0) {
            // Keeps the user's row when there is one; on a freshly filled list it takes the first.
            // Making that row current fires currentRowChanged, and that is what gives the screen
            // its IDVENDA without a click.
            const QModelIndex atual = lista_->currentIndex();
            const QModelIndex linha = atual.isValid() ? atual.siblingAtColumn(0) : lista_->model()->index(0, 0);
            lista_->selectionModel()->setCurrentIndex(linha, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // The base returns false, so the view still receives the focus event and handles it as
        // usual.
        return QObject::eventFilter(alvo, evento);
    }

private:
    QTreeView* lista_;
};

} // namespace

// The model is a flat table: a valid parent is a row, and rows have no children. Qt expects 0
// there, otherwise a tree view would look for nested rows.
int ModeloVendasDaBaixa::rowCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : static_cast<int>(linhas_.size());
}

int ModeloVendasDaBaixa::columnCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : kColunas;
}

// Returns texts prepared when the rows were read, so painting does no formatting. The sale's key
// is offered under UserRole on the first column; roles not handled here get an empty value, which
// leaves the view's default.
QVariant ModeloVendasDaBaixa::data(const QModelIndex& indice, int papel) const
{
    if (!indice.isValid() || indice.row() >= rowCount())
        return {};
    const Linha& linha = linhas_[static_cast<size_t>(indice.row())];
    switch (papel) {
    case Qt::DisplayRole:
        return linha.textos[static_cast<size_t>(indice.column())];
    case Qt::TextAlignmentRole:
        return indice.column() == kColunaDoTotal ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::UserRole:
        return indice.column() == 0 ? QVariant(linha.idVenda) : QVariant();
    default:
        return {};
    }
}

QVariant ModeloVendasDaBaixa::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal || secao < 0 || secao >= kColunas)
        return {};
    if (papel == Qt::DisplayRole)
        return titulosDasVendas().at(secao);
    if (papel == Qt::TextAlignmentRole && secao == kColunaDoTotal)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// The swap must happen between the begin and end calls: the reset tells the view to drop its
// indexes into the old rows. It also clears the current row without currentRowChanged being
// emitted, so the caller has to reset IDVENDA itself.
void ModeloVendasDaBaixa::Substitui(std::vector<Linha> linhas)
{
    beginResetModel();
    linhas_ = std::move(linhas);
    endResetModel();
}

// Gives 0 for a row outside the list, the value the screen treats as no sale chosen.
qint64 ModeloVendasDaBaixa::Venda(int linha) const
{
    return linha >= 0 && linha < rowCount() ? linhas_[static_cast<size_t>(linha)].idVenda : 0;
}

// Builds both tabs and the search bar, and connects the signals at the end. The order matters:
// adding the first tab already emits currentChanged, which at that point must not reach the
// handler.
TfrmBaixaParcelasVenda::TfrmBaixaParcelasVenda(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Recibo de Parcelas da Venda"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    cmbLocalizaPor = nomeado(new QComboBox(this), "cmbLocalizaPor");
    cmbLocalizaPor->addItems(
        {QStringLiteral("Cód. Venda"), QStringLiteral("Cliente"), QStringLiteral("Data da Venda")});
    EdtTextoLocaliza = Edit(this, "EdtTextoLocaliza");
    BtnLocalizarOS = Botao(this, "BtnLocalizarOS", QStringLiteral("Localizar Venda"));
    lblQtdResultado = Rotulo(this, "lblQtdResultado", QString());
    pgcBaixaParcela = nomeado(new QTabWidget(this), "pgcBaixaParcela");

    tbsDadosVenda = nomeado(new QWidget(pgcBaixaParcela), "tbsDadosVenda");
    // Up to a thousand sales: a view over the rows read, replaced in one reset a search, and
    // one line of text a row, so the list lays out and paints its rows from the first one's
    // height instead of asking each row for its own.
    vendas_ = new ModeloVendasDaBaixa(this);
    lsvOs = nomeado(new QTreeView(tbsDadosVenda), "lsvOs");
    // Set before the selection model is used below, because setModel gives the view a new one and
    // a connection to the earlier one would hear nothing.
    lsvOs->setModel(vendas_);
    lsvOs->setRootIsDecorated(false);
    lsvOs->setSelectionMode(QAbstractItemView::SingleSelection);
    lsvOs->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvOs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvOs->setUniformRowHeights(true);
    lsvOs->installEventFilter(new SelecionaAoEntrar(lsvOs));
    auto* dados = new QVBoxLayout(tbsDadosVenda);
    dados->addWidget(lsvOs);
    dados->addWidget(lblQtdResultado);
    pgcBaixaParcela->addTab(tbsDadosVenda, QStringLiteral("Dados da Venda"));

    tbsParcelas = nomeado(new QWidget(pgcBaixaParcela), "tbsParcelas");
    lsv = ListaDeLinhas(tbsParcelas, "lsv",
                        {QStringLiteral("Referência"), QStringLiteral("Vencimento"), QStringLiteral("Valor"),
                         QStringLiteral("Pagamento"), QStringLiteral("Valor Pago"),
                         QStringLiteral("Forma de Pagamento")});
    BtnBaixar = Botao(tbsParcelas, "BtnBaixar", QStringLiteral("Baixar"));
    BtnImprimir = Botao(tbsParcelas, "BtnImprimir", QStringLiteral("Imprimir recibo"));
    chbFaturasAbertas = Caixa(tbsParcelas, "chbFaturasAbertas", QStringLiteral("Exibir somente abertas"));
    chbMarcaDesmarca = Caixa(tbsParcelas, "chbMarcaDesmarca", QStringLiteral("Marcar / Desmarcar todos"));
    // Created hidden and disabled; nothing shows it.
    BtnBaixar->setVisible(false);
    BtnBaixar->setEnabled(false);
    auto* parcelas = new QVBoxLayout(tbsParcelas);
    parcelas->addWidget(lsv);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(chbFaturasAbertas);
    rodape->addWidget(chbMarcaDesmarca);
    rodape->addStretch();
    rodape->addWidget(BtnBaixar);
    rodape->addWidget(BtnImprimir);
    parcelas->addLayout(rodape);
    pgcBaixaParcela->addTab(tbsParcelas, QStringLiteral("Parcelas"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(BarraDeBusca(this, cmbLocalizaPor, EdtTextoLocaliza, BtnLocalizarOS));
    layout->addWidget(pgcBaixaParcela, 1);
    // The two money columns, the same numbers that MontaParcelas aligns in the lines.
    for (int c : {2, 4})
        lsv->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    resize(760, 480);

    connect(BtnLocalizarOS, &QPushButton::clicked, this, [this] { BtnLocalizarOSClick(); });
    connect(EdtTextoLocaliza, &QLineEdit::returnPressed, this, [this] { BtnLocalizarOSClick(); });
    // The single place where a chosen sale reaches IDVENDA; mouse, keyboard and SelecionaAoEntrar
    // all pass through the current row.
    connect(lsvOs->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) { IDVENDA = atual.isValid() ? vendas_->Venda(atual.row()) : 0; });
    connect(lsvOs, &QTreeView::doubleClicked, this, [this] { lsvOsDblClick(); });
    connect(pgcBaixaParcela, &QTabWidget::currentChanged, this, [this](int pagina) { pgcBaixaParcelaChange(pagina); });
    // Uses clicked rather than toggled, so only the user's action reloads the list, not a state
    // set by code.
    connect(chbFaturasAbertas, &QCheckBox::clicked, this, [this] { MontaParcelas(); });
    connect(chbMarcaDesmarca, &QCheckBox::clicked, this, [this] { chbMarcaDesmarcaClick(); });
    connect(BtnBaixar, &QPushButton::clicked, this, [this] { BtnBaixarClick(); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
}

void TfrmBaixaParcelasVenda::FormShow()
{
    pgcBaixaParcela->setCurrentWidget(tbsDadosVenda);
    EdtTextoLocaliza->setFocus();
}

bool TfrmBaixaParcelasVenda::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

// Runs the search and replaces the list of sales. A refused criterion returns before anything is
// cleared, so the former result and its chosen sale stay usable.
void TfrmBaixaParcelasVenda::BtnLocalizarOSClick()
{
    pgcBaixaParcela->setCurrentWidget(tbsDadosVenda);
    // The combo's position is used directly as the enum's value, so the order of its items must
    // follow LocalizaBaixaPor. With no item current the index is -1, and qMax turns it into 0, the
    // first criterion.
    const auto por = static_cast<exq::sales::LocalizaBaixaPor>(qMax(0, cmbLocalizaPor->currentIndex()));
    const exq::sales::ListaVendasMontada busca =
        exq::sales::MontaVendasDaBaixa(DM->ADOConnection1, por, EdtTextoLocaliza->text());
    if (!busca.recusa.isEmpty()) {
        Local->MSG_OK(busca.recusa, false);
        EdtTextoLocaliza->setFocus();
        return;
    }
    // From here on the old sale is gone: its instalments and key are cleared before the query
    // runs, so a failure cannot leave them beside an empty list.
    lsv->clear();
    parcelas_.clear();
    IDVENDA = 0;
    // The columns are found once, not by name for every value of every row. The rows read
    // replace the list's in one reset; a search that fails leaves it empty.
    std::vector<ModeloVendasDaBaixa::Linha> linhasLidas;
    try {
        exq::db::Query q(DM->ADOConnection1, busca.sql(), busca.params);
        const QSqlRecord colunas = q.record();
        const int venda = colunas.indexOf(QStringLiteral("idVenda"));
        const int codigo = colunas.indexOf(QStringLiteral("cdVenda"));
        const int cliente = colunas.indexOf(QStringLiteral("cliente"));
        const int dia = colunas.indexOf(QStringLiteral("dtVenda"));
        const int os = colunas.indexOf(QStringLiteral("cdOS"));
        const int total = colunas.indexOf(QStringLiteral("vlTotalVenda"));
        // Reads a column of the row q stands on at the time of the call, so it is valid only
        // inside the loop. A null becomes an empty text.
        const auto texto = [&q](int coluna) {
            const QVariant v = q.value(coluna);
            return exq::db::isNull(v) ? QString() : v.toString().trimmed();
        };
        // Reserves room for the search's row limit up front, which spares the vector from moving
        // the rows as it grows.
        linhasLidas.reserve(exq::sales::kVendasDaBaixa);
        while (q.next()) {
            const QVariant cdOS = q.value(os);
            // The five texts are in the order of the captions. A sale without a service order says
            // "Sem OS" instead of showing an empty cell.
            linhasLidas.push_back({q.value(venda).toLongLong(),
                                   {texto(codigo), texto(cliente), textoDoDia(exq::db::asDate(q.value(dia))),
                                    exq::db::isNull(cdOS) ? QStringLiteral("Sem OS") : cdOS.toString().trimmed(),
                                    exq::db::asMoney(q.value(total)).toString()}});
        }
    } catch (...) {
        // Empties the view to agree with the key already at 0, then passes the error on unchanged
        // to whoever handles it above.
        vendas_->Substitui({});
        throw;
    }
    // Counted before the move below, after which the vector's content can no longer be relied on.
    const int linhas = static_cast<int>(linhasLidas.size());
    vendas_->Substitui(std::move(linhasLidas));
    // Reaching the limit means there may be more sales than were read, so the label's number comes
    // from the separate counting query. Below the limit the rows read are the whole result and no
    // second query is needed.
    if (linhas >= exq::sales::kVendasDaBaixa)
        exq::frames::MostraQuantidade(lblQtdResultado, busca.contagem, busca.params);
    else
        exq::frames::MostraQuantidade(lblQtdResultado, linhas);
}

// Just switches the tab; the loading follows from pgcBaixaParcelaChange, the same path as clicking
// on the tab.
void TfrmBaixaParcelasVenda::lsvOsDblClick()
{
    if (IDVENDA > 0)
        pgcBaixaParcela->setCurrentWidget(tbsParcelas);
}

// Loads the instalments when their tab opens, and sends the user back to the sales when none is
// chosen. Other tab changes are ignored.
void TfrmBaixaParcelasVenda::pgcBaixaParcelaChange(int pagina)
{
    if (trocandoPagina_ || pgcBaixaParcela->widget(pagina) != tbsParcelas)
        return;
    if (IDVENDA <= 0) {
        // setCurrentWidget emits currentChanged before it returns, which calls this method again;
        // the flag makes that inner call return at once. The message comes after the switch, so
        // the user sees it over the list it refers to.
        trocandoPagina_ = true;
        pgcBaixaParcela->setCurrentWidget(tbsDadosVenda);
        trocandoPagina_ = false;
        Local->MSG_OK(QStringLiteral("Selecione uma OS abaixo."), false);
        return;
    }
    MontaParcelas();
}

// Reads the sale's instalments again and rebuilds list and parcelas_ together, line i for record
// i. Ticks the user has made are lost, so it runs when the tab opens, when the filter changes and
// after settling.
void TfrmBaixaParcelasVenda::MontaParcelas()
{
    lsv->clear();
    parcelas_.clear();
    if (IDVENDA <= 0)
        return;
    parcelas_ = exq::sales::LeParcelasDaBaixa(DM->ADOConnection1, IDVENDA, chbFaturasAbertas->isChecked());
    // The server's date is taken once, so the whole list is judged overdue or not by the same day,
    // whatever the workstation's clock says.
    const QDate hoje = Local->DataServidor().date();
    for (const ParcelaDaBaixa& p : parcelas_) {
        auto* item = new QTreeWidgetItem(lsv);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setText(0, p.cdReferencia);
        item->setData(0, Qt::UserRole, p.idFatura);
        // Paid instalments start ticked, so the receipt button has them chosen from the outset.
        // BtnBaixarClick therefore has to skip ticked lines that are already paid.
        item->setCheckState(0, p.Paga() ? Qt::Checked : Qt::Unchecked);
        item->setText(1, dataOuBranco(p.dtVencimento));
        item->setText(2, p.vlFatura.toString());
        item->setText(3, dataOuBranco(p.dtPago));
        // The paid value is optional: without one the cell gets a space, while a payment of zero
        // would still show as an amount.
        item->setText(4, p.vlPago ? p.vlPago->toString() : QStringLiteral(" "));
        item->setText(5, p.nmFormaPagamento);
        for (int c : {2, 4})
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        // Overdue instalments are painted red across all columns.
        if (p.Vencida(hoje))
            for (int c = 0; c < lsv->columnCount(); ++c)
                item->setForeground(c, Qt::red);
    }
}

// Ticks or clears every line without regard to payment. That is enough, because both actions
// filter again: settling passes over the paid ones and the receipt passes over the open ones.
void TfrmBaixaParcelasVenda::chbMarcaDesmarcaClick()
{
    const Qt::CheckState marca = chbMarcaDesmarca->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < lsv->topLevelItemCount(); ++i)
        lsv->topLevelItem(i)->setCheckState(0, marca);
}

// Settles the ticked open instalments one by one. The ticks are first collected by line, paid ones
// included, and if MarcadasSemSalto rejects the pattern nothing is settled.
void TfrmBaixaParcelasVenda::BtnBaixarClick()
{
    QList<bool> marcadas;
    for (int i = 0; i < lsv->topLevelItemCount(); ++i)
        marcadas << (lsv->topLevelItem(i)->checkState(0) == Qt::Checked);
    if (!exq::sales::MarcadasSemSalto(marcadas)) {
        Local->MSG_OK(exq::sales::kMsgAnterioresAbertas, false);
        lsv->setFocus();
        return;
    }
    const exq::sales::AutorDaParcela autor{Local->idUsuario, Local->nmLogin, Local->idFilialUsuario};
    const int formaBoleto = exq::sales::FormaPagamentoBoletoGenericoVenda();
    int baixadas = 0;
    // Bounded by both the ticks and the records, as the two are matched by position.
    for (qsizetype i = 0; i < marcadas.size() && i < qsizetype(parcelas_.size()); ++i) {
        const ParcelaDaBaixa& p = parcelas_[static_cast<size_t>(i)];
        if (!marcadas[i] || p.Paga())
            continue;
        idFatura = p.idFatura;
        // The error is caught inside the loop, so one failure is shown and the next instalment is
        // still tried. With three open lines ticked and the second failing, the final message
        // counts 2. A false result is not counted either.
        try {
            if (exq::sales::BaixaParcela(DM->ADOConnection1, IDVENDA, idFatura, Local->DataServidor(), autor,
                                         formaBoleto))
                ++baixadas;
        } catch (const std::exception& e) {
            Local->MSG_OK(QStringLiteral("Erro: \n\n") + QString::fromUtf8(e.what()), true);
        }
    }
    Local->MSG_OK(QString::number(baixadas) + QStringLiteral(" fatura(s) baixada(s)."), false);
    // Reloads even after errors, so the list shows what the database now holds.
    MontaParcelas();
}

// Prints one receipt for the lines that are both ticked and paid. An open instalment that is
// ticked is left out without a message, and with none left nothing happens.
void TfrmBaixaParcelasVenda::BtnImprimirClick()
{
    QList<qint64> faturas;
    for (int i = 0; i < lsv->topLevelItemCount() && i < int(parcelas_.size()); ++i)
        if (lsv->topLevelItem(i)->checkState(0) == Qt::Checked && parcelas_[static_cast<size_t>(i)].Paga())
            faturas << parcelas_[static_cast<size_t>(i)].idFatura;
    if (faturas.isEmpty())
        return;
    try {
        exq::report::Report relatorio;
        // Asks for a missing template to be treated as an error, so the user gets the message
        // below rather than an empty preview.
        relatorio.load(QString::fromLatin1(exq::sales::kModeloReciboBaixa), exq::report::MissingTemplate::Error);
        relatorio.setRecordNumber(exq::sales::NumeroDaVenda(DM->ADOConnection1, IDVENDA));
        // The invoice keys travel as one list parameter, so the SQL text is the same for one
        // instalment or twenty.
        const exq::db::SqlParams params{
            {QStringLiteral(":idFaturas"), QVariant::fromValue(exq::db::SqlList::of(faturas))},
            {QStringLiteral(":nmAtendente"), Local->Nome}};
        // Receives the same SQL and parameters as the report's data set below; change both calls
        // together so that the saved text still matches what is printed.
        Local->SalvaTextoSQL(exq::sales::SqlReciboDaBaixa(), QStringLiteral("ReciboParcelasVenda.sql"), QString(),
                             params);
        relatorio.bindQuery(QStringLiteral("frxRecibo"), DM->ADOConnection1, exq::sales::SqlReciboDaBaixa(), params);
        exq::reports::ReportScreen::DefineVariaveisComuns(relatorio);
        // Last on purpose: the data set and the common variables have to be in place before the
        // preview renders.
        relatorio.showPreview(this);
    } catch (const std::exception& e) {
        Local->MSG_OK(QStringLiteral("Erro ao imprimir o recibo: \n\n") + QString::fromUtf8(e.what()), true);
    }
}
