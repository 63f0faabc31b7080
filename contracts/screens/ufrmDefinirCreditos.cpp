/*
 * Fills a grid with services as rows and service-order types as columns, and writes the typed
 * credits in one go. The header items carry the database keys under exq::KeyRole, and filling and
 * saving both find a cell's service and type through them, so the headers must be built before the
 * cells. FormShow loads all three parts; a search reloads rows and cells, a radio button only the
 * cells. Keystrokes travel from the delegate to stg1SetEditText, which updates the row's shares.
 * btnDefinirClick checks the whole grid before it passes the cells to DefineCreditos.
 */
#include "contracts/screens/ufrmDefinirCreditos.h"

#include "contracts/BuscaDeServico.h"
#include "contracts/DefinicaoDeCreditos.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/ListServices.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace c = exq::contracts::creditos;

namespace {

// The grid's editor: a line edit that reports every keystroke, not only the finished text.
class EditorDeCelula : public QStyledItemDelegate {
public:
    // The screen is the parent that deletes the delegate as well as the receiver of its calls; a
    // table does not take ownership of the delegate set on it.
    EditorDeCelula(TfrmDefinirCreditos* tela) : QStyledItemDelegate(tela), tela_(tela) {}

    // Row and column are captured when the editor opens, so it keeps reporting to the cell it was
    // opened for. textEdited fires for user input but not for setText, so loading the cell's text
    // into the editor starts no recalculation. With the screen as context object, the connection
    // ends with either of the two.
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex& indice) const override
    {
        auto* editor = new QLineEdit(pai);
        editor->setObjectName(QStringLiteral("edtCelula"));
        connect(editor, &QLineEdit::textEdited, tela_,
                [tela = tela_, linha = indice.row(), coluna = indice.column()](const QString& texto) {
                    tela->stg1SetEditText(linha, coluna, texto);
                });
        return editor;
    }

private:
    TfrmDefinirCreditos* tela_;
};

} // namespace

TfrmDefinirCreditos::TfrmDefinirCreditos(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmDefinirCreditos"));
    setWindowTitle(QStringLiteral("Definir Valores dos Créditos"));
    auto* layout = new QVBoxLayout(this);
    auto* busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Localiza Por Serviços:"), this));
    edtLocalizar = new QLineEdit(this);
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    btnLocalizar = new QPushButton(QStringLiteral("Localizar"), this);
    btnLocalizar->setObjectName(QStringLiteral("btnLocalizar"));
    btnLocalizar->setAutoDefault(false);
    busca->addWidget(edtLocalizar, 1);
    busca->addWidget(btnLocalizar);
    layout->addLayout(busca);

    stg1 = new QTableWidget(this);
    stg1->setObjectName(QStringLiteral("stg1"));
    stg1->setItemDelegate(new EditorDeCelula(this));
    stg1->setTabKeyNavigation(true);
    stg1->horizontalHeader()->setDefaultSectionSize(120);
    stg1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    stg1->verticalHeader()->setDefaultSectionSize(18);
    stg1->verticalHeader()->setFixedWidth(250);
    stg1->setCornerButtonEnabled(false);
    layout->addWidget(stg1, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Listar valores dos créditos:"), this));
    rbValorAntigo = new QRadioButton(QStringLiteral("Valor Antigo"), this);
    rbValorAntigo->setObjectName(QStringLiteral("rbValorAntigo"));
    rbValorAtual = new QRadioButton(QStringLiteral("Valor Atual"), this);
    rbValorAtual->setObjectName(QStringLiteral("rbValorAtual"));
    rbValorNovo = new QRadioButton(QStringLiteral("Valor Novo"), this);
    rbValorNovo->setObjectName(QStringLiteral("rbValorNovo"));
    rbValorNovo->setChecked(true);
    for (QRadioButton* rb : {rbValorAntigo, rbValorAtual, rbValorNovo}) {
        rodape->addWidget(rb);
        // clicked is not emitted by setChecked, so the default choice above runs no query during
        // construction. It is emitted for a button that is already checked, so clicking the
        // current generation again also reloads the cells from the database.
        connect(rb, &QRadioButton::clicked, this, [this] { MontaCelulas(); });
    }
    rodape->addStretch(1);
    pbProgresso = new QProgressBar(this);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    pbProgresso->hide();
    lblProgresso = new QLabel(this);
    lblProgresso->setObjectName(QStringLiteral("lblProgresso"));
    lblProgresso->hide();
    rodape->addWidget(pbProgresso);
    rodape->addWidget(lblProgresso);
    btnDefinir = new QPushButton(QStringLiteral("Definir"), this);
    btnDefinir->setObjectName(QStringLiteral("btnDefinir"));
    // Inside a dialog an auto-default button can be pressed by Enter; turning this off keeps Enter
    // in the search field or in a cell from starting the write.
    btnDefinir->setAutoDefault(false);
    rodape->addWidget(btnDefinir);
    layout->addLayout(rodape);

    connect(btnLocalizar, &QPushButton::clicked, this, [this] { btnLocalizarClick(); });
    connect(btnDefinir, &QPushButton::clicked, this, [this] { btnDefinirClick(); });
}

// The order matters: MontaCelulas reads the keys from both headers, so columns and rows have to be
// in place first.
void TfrmDefinirCreditos::FormShow()
{
    MontaColunas();
    MontaLinhas();
    MontaCelulas();
}

bool TfrmDefinirCreditos::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

// The buttons share one parent, so Qt keeps them mutually exclusive. Novo is the fallback when
// neither of the other two is checked.
c::Geracao TfrmDefinirCreditos::Geracao() const
{
    if (rbValorAntigo->isChecked())
        return c::Geracao::Antigo;
    return rbValorAtual->isChecked() ? c::Geracao::Atual : c::Geracao::Novo;
}

// Called from FormShow only; a search leaves the columns alone. Their order has an effect beyond
// display, because stg1SetEditText fills shares only to the right of the full credit's column.
// idTipoOS in the ORDER BY keeps types of equal name in a fixed order.
void TfrmDefinirCreditos::MontaColunas()
{
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT idTipoOS, nmTipoOS FROM funTipoOS ORDER BY nmTipoOS, idTipoOS"));
    QList<QTableWidgetItem*> colunas;
    while (q.next()) {
        auto* item = new QTableWidgetItem(q.text(QStringLiteral("nmTipoOS")).trimmed());
        item->setData(exq::KeyRole, static_cast<int>(q.integer(QStringLiteral("idTipoOS"))));
        colunas << item;
    }
    // The columns have to exist before their header items can be placed; from then on the table
    // owns the items.
    stg1->setColumnCount(static_cast<int>(colunas.size()));
    const QFontMetrics medida(stg1->horizontalHeader()->font());
    for (int i = 0; i < colunas.size(); ++i) {
        stg1->setHorizontalHeaderItem(i, colunas[i]);
        // As wide as the name and two blanks.
        stg1->setColumnWidth(i, medida.horizontalAdvance(colunas[i]->text() + QStringLiteral("  ")) + 8);
    }
}

// Rebuilds the rows from the search text, or with all eligible services when it is empty. It
// leaves the cells without items, so MontaCelulas has to follow.
void TfrmDefinirCreditos::MontaLinhas()
{
    QString sql = QStringLiteral("SELECT idServico, dsServico, vlServico FROM cntServico WHERE flAtivo = 1 AND "
                                 "flAdministrativo = 1 AND flTaxaTemporaria = 0");
    exq::db::SqlParams params;
    if (!edtLocalizar->text().isEmpty()) {
        // The helper returns the SQL condition together with its parameters; both must reach the
        // query, or the placeholders and values no longer match.
        const exq::db::SqlCondition nome =
            exq::contracts::NomeDoServicoContem(DM->ADOConnection1, edtLocalizar->text());
        sql += QStringLiteral(" AND ") + nome.sql;
        params = nome.params;
    }
    sql += QStringLiteral(" ORDER BY dsServico, vlServico, idServico");
    exq::db::Query q(DM->ADOConnection1, sql, params);
    QList<QTableWidgetItem*> linhas;
    while (q.next()) {
        // The price is part of the row title, so services of the same name can be told apart when
        // their prices differ.
        auto* item = new QTableWidgetItem(q.text(QStringLiteral("dsServico")).trimmed() + QStringLiteral(" - ") +
                                          exq::formatCurrency(q.money(QStringLiteral("vlServico"))));
        item->setData(exq::KeyRole, static_cast<int>(q.integer(QStringLiteral("idServico"))));
        linhas << item;
    }
    // Going through zero discards the old cells and row headers. Setting the new count directly
    // would keep the first rows' credits beside services they do not belong to.
    stg1->setRowCount(0);
    stg1->setRowCount(static_cast<int>(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i)
        stg1->setVerticalHeaderItem(i, linhas[i]);
}

void TfrmDefinirCreditos::MontaCelulas()
{
    // Every credit of the generation at once, placed by service and type.
    QHash<QPair<int, int>, QString> guardados;
    // The generation selects a column, and a column name cannot be bound as a parameter, so it is
    // put into the text from ColunaDaGeracao.
    exq::db::Query q(DM->ADOConnection1, QStringLiteral("SELECT idServico, idTipoOS, %1 AS Valor FROM funServicoTipoOS")
                                             .arg(c::ColunaDaGeracao(Geracao())));
    while (q.next())
        guardados.insert({static_cast<int>(q.integer(QStringLiteral("idServico"))),
                          static_cast<int>(q.integer(QStringLiteral("idTipoOS")))},
                         c::DuasCasas(q.money(QStringLiteral("Valor"))));
    // Silences the table widget's own change signals during the fill. Its model is a separate
    // object, so the view still sees the new items.
    QSignalBlocker bloqueio(stg1);
    for (int linha = 0; linha < stg1->rowCount(); ++linha) {
        const int servico = stg1->verticalHeaderItem(linha)->data(exq::KeyRole).toInt();
        for (int coluna = 0; coluna < stg1->columnCount(); ++coluna) {
            const int tipo = stg1->horizontalHeaderItem(coluna)->data(exq::KeyRole).toInt();
            // A pair without a stored row yields an empty string and thus a blank cell, which
            // btnDefinirClick skips. setItem deletes the item it replaces, so typed text is lost
            // here.
            stg1->setItem(linha, coluna, new QTableWidgetItem(guardados.value({servico, tipo})));
        }
    }
}

// Stores the text in the cell at once, without waiting for the editor to close, then recalculates
// the shares if the column's title contains kColunaCheia. Typing in another column changes just
// that cell, so a share can be overridden by hand until the full credit is edited again.
void TfrmDefinirCreditos::stg1SetEditText(int linha, int coluna, const QString& texto)
{
    // Returns the row's item in that column, creating it if the cell has none yet.
    const auto celula = [this, linha](int col) {
        QTableWidgetItem* item = stg1->item(linha, col);
        if (!item) {
            item = new QTableWidgetItem;
            stg1->setItem(linha, col, item);
        }
        return item;
    };
    celula(coluna)->setText(texto);
    if (!stg1->horizontalHeaderItem(coluna)->text().contains(c::kColunaCheia))
        return;
    if (texto.isEmpty()) {
        // Emptied: the shares of the row go too, from the second type column on.
        for (int col = 1; col < stg1->columnCount(); ++col)
            if (col != coluna && c::FatorDaColuna(stg1->horizontalHeaderItem(col)->text()))
                celula(col)->setText(QString());
        return;
    }
    // Not a number (yet): the shares stay as they are.
    const std::optional<c::Decimal> cheio = c::LeNumero(texto);
    if (!cheio)
        return;
    // Columns whose title yields no factor keep their text, as do those left of the typed one.
    for (int col = coluna + 1; col < stg1->columnCount(); ++col)
        if (const std::optional<c::Fator> fator = c::FatorDaColuna(stg1->horizontalHeaderItem(col)->text()))
            celula(col)->setText(c::Texto(c::Aplica(*cheio, *fator)));
}

void TfrmDefinirCreditos::btnLocalizarClick()
{
    MontaLinhas();
    MontaCelulas();
}

// Used as a pair around the write, which lets events through while it runs.
void TfrmDefinirCreditos::Habilita(bool habilitado)
{
    for (QWidget* w : std::initializer_list<QWidget*>{edtLocalizar, btnLocalizar, stg1, rbValorAntigo, rbValorAtual,
                                                      rbValorNovo, btnDefinir})
        w->setEnabled(habilitado);
}

// Serves both the check before the write and a failure reported by DefineCreditos. The grid must
// be enabled by then, since a disabled widget cannot take the focus.
void TfrmDefinirCreditos::MostraCelulaInvalida(int linha, int coluna)
{
    stg1->setCurrentCell(linha, coluna);
    stg1->setFocus();
    Local->MSG_OK(QStringLiteral("Formato inválido digitado na célula."), true);
}

void TfrmDefinirCreditos::btnDefinirClick()
{
    // Every filled cell is checked before anything is written.
    QList<c::Celula> celulas;
    // Grid position of each entry in celulas, at the same index. Blank cells are in neither list,
    // so an index alone does not tell the row and column.
    QList<QPair<int, int>> lugares;
    for (int linha = 0; linha < stg1->rowCount(); ++linha) {
        const int servico = stg1->verticalHeaderItem(linha)->data(exq::KeyRole).toInt();
        for (int coluna = 0; coluna < stg1->columnCount(); ++coluna) {
            const QTableWidgetItem* item = stg1->item(linha, coluna);
            const QString texto = item ? item->text().trimmed() : QString();
            if (texto.isEmpty())
                continue; // a stored credit is never cleared from here
            const std::optional<c::Decimal> numero = c::LeNumero(texto);
            if (!numero) {
                MostraCelulaInvalida(linha, coluna);
                return;
            }
            celulas.append(
                {servico, stg1->horizontalHeaderItem(coluna)->data(exq::KeyRole).toInt(), c::EmCentavos(*numero)});
            lugares.append({linha, coluna});
        }
    }
    const int total = stg1->rowCount() * stg1->columnCount();
    // A bar with minimum and maximum both 0 turns into a busy indicator, so an empty grid gets a
    // maximum of 1.
    pbProgresso->setMaximum(qMax(total, 1));
    pbProgresso->setValue(0);
    lblProgresso->setText(QStringLiteral("0%"));
    pbProgresso->show();
    lblProgresso->show();
    // avanca runs the event loop, so without this the user could search, retype or press Definir
    // again while lugares still refers to the present grid.
    Habilita(false);
    int ultimoPercentual = 0;
    // feitas counts from 1. Progress follows the place in the grid, not the number of credits
    // written: in a grid of 3 rows by 4 columns, the cell at row 1, column 2 gives 1 * 4 + 2 + 1 =
    // 7, and 7 of 12 is 58.33%. Events are processed only when the whole percent changes, so at
    // most 100 times.
    const auto avanca = [&](qsizetype feitas) {
        const auto [linha, coluna] = lugares[feitas - 1];
        const int posicao = linha * stg1->columnCount() + coluna + 1;
        pbProgresso->setValue(posicao);
        const double percentual = 100.0 * posicao / total;
        lblProgresso->setText(exq::formatDecimal(percentual, 2) + QLatin1Char('%'));
        // The window stays alive without repainting for every cell.
        if (static_cast<int>(percentual) != ultimoPercentual) {
            ultimoPercentual = static_cast<int>(percentual);
            QApplication::processEvents();
        }
    };
    const std::optional<qsizetype> falha = c::DefineCreditos(DM->ADOConnection1, Geracao(), celulas, avanca);
    // Comes before the failure branch because that one moves the focus into the grid.
    Habilita(true);
    // The value is an index into celulas, translated to a cell through lugares. The typed text
    // stays in the grid, as MontaCelulas is not reached.
    if (falha) {
        MostraCelulaInvalida(lugares[*falha].first, lugares[*falha].second);
        return;
    }
    // Blank cells after the last filled one never advance the bar, so it is completed here.
    pbProgresso->setValue(pbProgresso->maximum());
    lblProgresso->setText(QStringLiteral("100,00%"));
    Local->MSG_OK(QStringLiteral("Créditos definidos com sucesso!"), false);
    // Replaces the typed text with the stored values, in their two-decimal form.
    MontaCelulas();
}

EXQ_REGISTER_SCREEN(TfrmDefinirCreditos)
