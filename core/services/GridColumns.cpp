// AdicionaColuna: the columns a grid shows, with their titles, widths and display formats.
#include "core/services/ListServices.h"

#include "core/services/GridFormats.h"
#include "core/services/LoteDeColunas.h"

#include "platform/app/BrazilianFormat.h"
#include "platform/db/DbError.h"
#include "platform/db/Money.h"
#include "platform/db/SqlGridModel.h"

#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QLocale>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <list>
#include <optional>
#include <utility>
#include <vector>

namespace {

QDateTime readDateTime(const QVariant& value)
{
    const QDateTime dateTime = exq::db::asDateTime(value);
    if (dateTime.isValid())
        return dateTime;
    // Times stored alone ("HH:mm:ss").
    const QTime time = value.typeId() == QMetaType::QTime ? value.toTime()
                                                          : QTime::fromString(value.toString().trimmed(), Qt::ISODate);
    return time.isValid() ? QDateTime(QDate(1899, 12, 30), time) : QDateTime();
}

exq::db::SqlGridModel::Formatter formatterFor(int formato)
{
    switch (formato) {
    case TFloatColumn:
        return [](const QVariant& v) -> QString {
            if (exq::db::isNull(v))
                return {};
            if (v.typeId() == qMetaTypeId<exq::Money>())
                return v.value<exq::Money>().toString();
            bool ok = false;
            const double number = v.toDouble(&ok);
            return ok ? exq::Money::fromDouble(number).toString() : v.toString();
        };
    case TDateColumn:
        return [](const QVariant& v) {
            // The day alone, without building its midnight in the local time zone (each a look at
            // the zone's rules), for each cell drawn or measured.
            QDate d = exq::db::asDate(v);
            if (!d.isValid())
                d = readDateTime(v).date();
            return d.isValid() ? exq::formatDate(d) : QString();
        };
    case TDateTimeColumn:
        return [](const QVariant& v) {
            const QDateTime d = readDateTime(v);
            return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
        };
    case TTimeColumn:
        return [](const QVariant& v) {
            const QDateTime d = readDateTime(v);
            return d.isValid() ? d.toString(QStringLiteral("HH:mm")) : QString();
        };
    case TBooleanColumn:
        return [](const QVariant& v) {
            if (exq::db::isNull(v))
                return QString();
            return exq::db::asBool(v) ? QStringLiteral("Sim") : QStringLiteral("Não");
        };
    case exq::lists::kColunaCpf:
        return [](const QVariant& v) { return exq::formatCpf(v.toString().trimmed()); };
    case exq::lists::kColunaCnpj:
        return [](const QVariant& v) { return exq::formatCnpj(v.toString().trimmed()); };
    default:
        return {};
    }
}

// The columns added to one grid, applied again each time its query runs.
class GridColumns final : public QObject {
public:
    struct Column {
        QString campo;
        QString titulo;
        int tamanho;
    };

    static GridColumns* of(QTableView* grid, exq::db::SqlGridModel* model)
    {
        GridColumns* columns = daGrade(grid);
        if (columns && columns->model_ == model)
            return columns;
        delete columns; // the grid shows another model now
        return new GridColumns(grid, model);
    }

    // Screens add their columns again after each search: a column added as it was keeps the
    // width measured when the rows came; only a new or changed column is measured.
    void add(const Column& column)
    {
        const auto same = [&](const Column& c) { return c.campo.compare(column.campo, Qt::CaseInsensitive) == 0; };
        const auto old = std::find_if(columns_.cbegin(), columns_.cend(), same);
        const bool unchanged = old != columns_.cend() && old->titulo == column.titulo && old->tamanho == column.tamanho;
        if (emLote(grid_)) {
            columns_.removeIf(same);
            columns_.append(column);
            pendente_ = true;
            if (!unchanged)
                aMedir_.insert(column.campo.toLower());
            return;
        }
        // A screen that adds its columns again in their order moves each to the end in turn: when
        // the grid shows the columns as they were, that is one section moved, where placing every
        // column again moved all the others (each move lays the grid out again).
        const bool comoEstavam = unchanged && mostraAsColunas();
        columns_.removeIf(same);
        columns_.append(column);
        if (comoEstavam)
            vaiParaOFim(logicalDe(column.campo));
        else
            apply(unchanged ? Medir::Nenhuma : Medir::UltimaAdicionada);
    }

    // The adds of a batch, applied as they stand: nothing when the grid shows them so already
    // (the same columns added again in their order), else every place, and the widths of the
    // columns added new or changed.
    void concluiLote()
    {
        if (!pendente_)
            return;
        QSet<QString> medir = std::exchange(aMedir_, {});
        pendente_ = false;
        if (medir.isEmpty() && mostraAsColunas())
            return;
        apply(Medir::AsDoLote, medir);
    }

    static GridColumns* daGrade(QTableView* grid)
    {
        GridColumns* columns = nullptr;
        for (QObject* child : grid->children())
            if (child->objectName() == kName)
                columns = dynamic_cast<GridColumns*>(child);
        return columns;
    }

    // Batches open on the grid (LoteDeColunas).
    static inline const char* const kLote = "exqLoteDeColunas";
    static bool emLote(const QTableView* grid) { return grid->property(kLote).toInt() > 0; }

private:
    static inline const QString kName = QStringLiteral("exqColunasDaGrade");

    GridColumns(QTableView* grid, exq::db::SqlGridModel* model) : QObject(grid), grid_(grid), model_(model)
    {
        setObjectName(kName);
        // The model's columns may change with every reset.
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { colunasDoModelo_.clear(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            colunasDoModelo_.clear();
            apply();
        });
    }

    // A hidden grid would otherwise measure up to a thousand rows per column: the width is
    // meant for the rows in view.
    static constexpr int kLinhasMedidas = 50;

    enum class Medir { Todas, Nenhuma, UltimaAdicionada, AsDoLote };

    // Titles, order and visibility of every column, and the widths `medir` asks for. What is
    // already as asked is left alone: a title set again or a section moved onto its own place
    // has the header and the grid lay themselves out again, for every column each time a
    // column is added.
    void apply(Medir medir = Medir::Todas, const QSet<QString>& doLote = {})
    {
        // Every add so far is applied here, a batch's too.
        pendente_ = false;
        aMedir_.clear();
        // The cells' options are read again for each apply: the grid's font or style may have
        // changed since the last one.
        celulas_.reset();
        QHeaderView* header = grid_->horizontalHeader();
        // A grid on screen measures the rows in view alone; a hidden one, which has no view to
        // go by, its first rows. (A column's width goes by the horizontal header's precision.)
        header->setResizeContentsPrecision(grid_->isVisible() ? 0 : kLinhasMedidas);
        QList<int> logicals;
        QList<int> shown;
        for (const Column& column : columns_) {
            logicals.append(logicalDe(column.campo));
            if (logicals.constLast() >= 0)
                shown.append(logicals.constLast());
        }
        // The others are hidden first: each section moved below has the header measure the titles
        // of the sections in view. The columns shown are shown before they are measured: the header
        // gives a hidden section no room for its title.
        for (int logical = 0; logical < model_->columnCount(); ++logical)
            grid_->setColumnHidden(logical, !shown.contains(logical));
        for (qsizetype indice = 0; indice < columns_.size(); ++indice) {
            const Column& column = columns_.at(indice);
            const int logical = logicals.at(indice);
            if (logical < 0)
                continue;
            if (model_->headerData(logical, Qt::Horizontal, Qt::EditRole) != QVariant(column.titulo))
                model_->setHeaderData(logical, Qt::Horizontal, column.titulo);
            if (medir == Medir::Todas || (medir == Medir::UltimaAdicionada && &column == &columns_.constLast()) ||
                (medir == Medir::AsDoLote && doLote.contains(column.campo.toLower())))
                grid_->setColumnWidth(logical, largura(logical, column.tamanho));
        }
        colocaNaOrdem(shown);
    }

    // The sections of `shown` moved to the first places, in that order. Each section moved has the
    // grid lay itself out again, measuring the titles in view for the header's height; a hidden
    // header is not measured: hidden while two or more sections move, the grid is laid out with
    // its titles once, after the header is back.
    void colocaNaOrdem(const QList<int>& shown)
    {
        QHeaderView* header = grid_->horizontalHeader();
        int foraDoLugar = 0;
        for (qsizetype lugar = 0; lugar < shown.size(); ++lugar)
            foraDoLugar += header->visualIndex(shown.at(lugar)) != lugar ? 1 : 0;
        const bool ocultaAoMover = foraDoLugar > 1 && !header->isHidden();
        if (ocultaAoMover)
            header->hide();
        for (qsizetype lugar = 0; lugar < shown.size(); ++lugar)
            if (const int visual = header->visualIndex(shown.at(lugar)); visual != lugar)
                header->moveSection(visual, static_cast<int>(lugar));
        if (ocultaAoMover) {
            header->show();
            Disposicao::refaz(grid_);
        }
    }

    // The grid laid out again as a section moved lays it out (QTableView::updateGeometries, a
    // protected member).
    struct Disposicao : QTableView {
        static void refaz(QTableView* grid) { (grid->*(&Disposicao::updateGeometries))(); }
    };

    // The model's column of a field, looked up once for each run of the query (its columns change
    // only with a reset).
    int logicalDe(const QString& campo) const
    {
        if (const auto achada = colunasDoModelo_.constFind(campo); achada != colunasDoModelo_.constEnd())
            return *achada;
        const int logical = model_->columnOf(campo);
        colunasDoModelo_.insert(campo, logical);
        return logical;
    }

    // Whether the grid shows the columns added, and only them, in their order at its first places,
    // under their titles.
    bool mostraAsColunas() const
    {
        const QHeaderView* header = grid_->horizontalHeader();
        int lugar = 0;
        for (const Column& column : columns_) {
            const int logical = logicalDe(column.campo);
            if (logical < 0)
                continue;
            if (header->visualIndex(logical) != lugar++ || grid_->isColumnHidden(logical) ||
                model_->headerData(logical, Qt::Horizontal, Qt::EditRole) != QVariant(column.titulo))
                return false;
        }
        int ocultas = 0;
        for (int logical = 0; logical < model_->columnCount(); ++logical)
            ocultas += grid_->isColumnHidden(logical) ? 1 : 0;
        return ocultas == model_->columnCount() - lugar;
    }

    // The section of `logical`, shown among the first places, moved after the others shown.
    void vaiParaOFim(int logical)
    {
        if (logical < 0)
            return;
        int mostradas = 0;
        for (const Column& column : columns_)
            mostradas += logicalDe(column.campo) >= 0 ? 1 : 0;
        QHeaderView* header = grid_->horizontalHeader();
        if (header->visualIndex(logical) != mostradas - 1)
            header->moveSection(header->visualIndex(logical), mostradas - 1);
    }

    // The width asked for, widened so that the title and the rows in view are not cut.
    int largura(int logical, int pedida) { return std::max({pedida, larguraDoTitulo(logical), conteudo(logical)}); }

    // The header's width for the section's title, kept by title for every grid: each run of the
    // query measures the columns again for their new rows, under the same titles, and a screen
    // opened again shows the titles it showed. Kept only for a title alone (no size, font or icon
    // of its own), under the header's font, style, sort indicator and bounds it was measured with.
    int larguraDoTitulo(int logical) const
    {
        const QHeaderView* header = grid_->horizontalHeader();
        for (const int papel : {Qt::SizeHintRole, Qt::FontRole, Qt::DecorationRole})
            if (model_->headerData(logical, Qt::Horizontal, papel).isValid())
                return header->sectionSizeHint(logical);
        const Cabecalho agora{header->font(), header->style(), header->isSortIndicatorShown(),
                              header->minimumSectionSize(), header->maximumSectionSize()};
        QHash<QString, int>& titulos = guardadas<Cabecalho, QString>().sob(agora).larguras;
        const QString titulo = model_->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        if (const auto achada = titulos.constFind(titulo); achada != titulos.constEnd())
            return *achada;
        const int largura = header->sectionSizeHint(logical);
        if (titulos.size() >= kMedidasGuardadas)
            titulos.clear();
        titulos.insert(titulo, largura);
        return largura;
    }

    // What the header's titles were measured under. (A style let go is never taken for another
    // one made later at its address: its widths are no longer found.)
    struct Cabecalho {
        QFont fonte;
        QPointer<QStyle> estilo;
        bool indicador = false;
        int minima = 0;
        int maxima = 0;
        bool operator==(const Cabecalho& o) const
        {
            return estilo && estilo == o.estilo && indicador == o.indicador && minima == o.minima &&
                   maxima == o.maxima && fonte == o.fonte;
        }
    };

    // What QTableView::sizeHintForColumn gives, over the same rows, each text measured once: a list
    // repeats its statuses, cities and branches, and the plain delegate's width of a cell that no
    // role but its text and alignment shapes is that of its text. Rows the grid would measure
    // otherwise (scrolled while hidden, or an editor open in the column) are left to the grid.
    int conteudo(int logical) const
    {
        const auto* vista = static_cast<const QAbstractItemView*>(grid_);
        const QHeaderView* linhas = grid_->verticalHeader();
        const QModelIndex raiz = grid_->rootIndex();
        const int precisao = grid_->horizontalHeader()->resizeContentsPrecision();
        const int ultima = model_->rowCount(raiz) - 1;
        const int topo = std::max(0, linhas->visualIndexAt(0));
        int fundo = linhas->visualIndexAt(grid_->viewport()->height());
        if (!grid_->isVisible() || fundo == -1)
            fundo = ultima;
        if (precisao != 0 && (topo != 0 || fundo != ultima))
            return vista->sizeHintForColumn(logical);
        grid_->ensurePolished();
        if (!celulas_) {
            celulas_.emplace();
            (grid_->*&Opcoes::initViewItemOption)(&celulas_->opcoes);
            celulas_->sob = &guardadas<Vista, std::pair<QString, int>>().sob(vistaDe(celulas_->opcoes));
        }
        const QStyleOptionViewItem& opcoes = celulas_->opcoes;
        auto& sob = *celulas_->sob;
        QHash<std::pair<QString, int>, int>& medidas = sob.larguras;
        // A cell's text follows from its value and its column's format alone (SqlGridModel::data).
        UltimaMedida agora{sob.serie, model_->formatsVersion(), topo, fundo, precisao, grid_->showGrid(), {}, {}, 0};
        if (const auto medida = ultimas_.constFind(logical);
            medida != ultimas_.constEnd() && mesmasLinhas(*medida, agora, logical))
            return medida->largura;
        // Whether every row measured is kept to be compared next time (the plain delegate's).
        bool lembra = true;
        int largura = 0;
        int lidas = 0;
        for (int visual = topo; visual <= fundo; ++visual) {
            const int linha = linhas->logicalIndex(visual);
            if (linhas->isSectionHidden(linha))
                continue;
            const QModelIndex indice = model_->index(linha, logical, raiz);
            if (grid_->isPersistentEditorOpen(indice))
                return vista->sizeHintForColumn(logical);
            QAbstractItemDelegate* delegado = grid_->itemDelegateForIndex(indice);
            const std::optional<std::pair<QString, int>> chave = chaveDaMedida(delegado, indice);
            if (lembra && delegado->metaObject() == &QStyledItemDelegate::staticMetaObject) {
                agora.linhas.push_back(linha);
                agora.valores.append(indice.data(Qt::EditRole));
            } else {
                lembra = false;
            }
            int medida = 0;
            if (const auto achada = chave ? medidas.constFind(*chave) : medidas.constEnd();
                achada != medidas.constEnd())
                medida = *achada;
            else {
                medida = delegado->sizeHint(opcoes, indice).width();
                if (chave) {
                    if (medidas.size() >= kMedidasGuardadas)
                        medidas.clear();
                    medidas.insert(*chave, medida);
                }
            }
            largura = std::max(largura, medida);
            if (++lidas == precisao)
                break;
        }
        largura = grid_->showGrid() ? largura + 1 : largura;
        if (lembra) {
            agora.largura = largura;
            ultimas_.insert(logical, std::move(agora));
        } else {
            ultimas_.remove(logical);
        }
        return largura;
    }

    // The last measure of a column's rows in view, by the model's column: the rows measured and
    // their values as read, under the options, formats and bounds it was made with. A run of the
    // query that brings the same values to the same rows (a list read again with nothing changed)
    // shows them by the same texts: the column keeps the width without a text formatted or
    // looked up again.
    struct UltimaMedida {
        quint64 opcoes = 0;   // the options' entry among Guardadas, by its serial number
        quint64 formatos = 0; // SqlGridModel::formatsVersion
        int topo = 0;
        int fundo = 0;
        int precisao = 0;
        bool grade = false;
        std::vector<int> linhas;
        QVariantList valores;
        int largura = 0;
    };

    // Whether the rows `agora` would measure (its bounds, options and formats) are those of
    // `ultima`, each with the same value, of the same type, under the plain delegate.
    bool mesmasLinhas(const UltimaMedida& ultima, const UltimaMedida& agora, int logical) const
    {
        if (ultima.opcoes != agora.opcoes || ultima.formatos != agora.formatos || ultima.topo != agora.topo ||
            ultima.fundo != agora.fundo || ultima.precisao != agora.precisao || ultima.grade != agora.grade)
            return false;
        const QHeaderView* linhas = grid_->verticalHeader();
        const QModelIndex raiz = grid_->rootIndex();
        std::size_t lida = 0;
        for (int visual = agora.topo; visual <= agora.fundo; ++visual) {
            const int linha = linhas->logicalIndex(visual);
            if (linhas->isSectionHidden(linha))
                continue;
            if (lida == ultima.linhas.size() || ultima.linhas[lida] != linha)
                return false;
            const QModelIndex indice = model_->index(linha, logical, raiz);
            if (grid_->isPersistentEditorOpen(indice) ||
                grid_->itemDelegateForIndex(indice)->metaObject() != &QStyledItemDelegate::staticMetaObject)
                return false;
            const QVariant valor = indice.data(Qt::EditRole);
            const QVariant& antes = ultima.valores.at(static_cast<qsizetype>(lida));
            if (valor.metaType() != antes.metaType() || valor != antes)
                return false;
            if (static_cast<int>(++lida) == agora.precisao)
                break;
        }
        return lida == ultima.linhas.size();
    }

    // Widths measured under the options `Sob` (a cell's or a title's), by what was measured
    // (`Chave`), kept for every grid of the program: a list read again, a search that lists the
    // same statuses, cities and branches, or the same screen opened again measures only the texts
    // no grid measured under the same options. Options seldom change: the widths of the last few
    // are kept, those under other options are measured anew.
    template <class Sob, class Chave> struct Guardadas {
        struct Entrada {
            Sob sob;
            QHash<Chave, int> larguras;
            quint64 serie = 0; // never the same for two entries
        };
        Entrada& sob(const Sob& agora)
        {
            for (auto it = entradas.begin(); it != entradas.end(); ++it)
                if (it->sob == agora) {
                    // The latest options first: a grid finds its own at once.
                    if (it != entradas.begin())
                        entradas.splice(entradas.begin(), entradas, it);
                    return entradas.front();
                }
            if (entradas.size() >= kOpcoesGuardadas)
                entradas.pop_back();
            entradas.push_front({agora, {}, ++series});
            return entradas.front();
        }
        std::list<Entrada> entradas;
        quint64 series = 0;
    };
    static constexpr std::size_t kOpcoesGuardadas = 8;

    // The program's widths, made for its first grid and never destroyed: a grid may be measured
    // while the program ends.
    template <class Sob, class Chave> static Guardadas<Sob, Chave>& guardadas()
    {
        static auto* todas = new Guardadas<Sob, Chave>;
        return *todas;
    }

    // What a plain text's cell was measured under (a style let go, as for the titles, matches none).
    struct Vista {
        QFont fonte;
        QPointer<QStyle> estilo;
        QSize icones;
        QStyleOptionViewItem::ViewItemFeatures recursos;
        QLocale local;
        Qt::LayoutDirection direcao = Qt::LeftToRight;
        Qt::TextElideMode reticencias = Qt::ElideRight;
        bool operator==(const Vista& o) const
        {
            return estilo && estilo == o.estilo && icones == o.icones && recursos == o.recursos &&
                   direcao == o.direcao && reticencias == o.reticencias && local == o.local && fonte == o.fonte;
        }
    };

    // What sizes a plain text's cell under these options: its font, style, icon size, wrapping,
    // locale and direction.
    static Vista vistaDe(const QStyleOptionViewItem& opcoes)
    {
        return {opcoes.font,           opcoes.widget ? opcoes.widget->style() : nullptr,
                opcoes.decorationSize, opcoes.features,
                opcoes.locale,         opcoes.direction,
                opcoes.textElideMode};
    }

    // A bound on the widths kept under one set of options: grids that list ever new texts measure
    // afresh.
    static constexpr qsizetype kMedidasGuardadas = 16384;

    // The text and alignment that alone give the cell's width under the plain delegate; none when
    // another delegate draws it or a role that sizes it (its size, font, icon or check box) is set,
    // or its value is not one whose text stands for it.
    static std::optional<std::pair<QString, int>> chaveDaMedida(const QAbstractItemDelegate* delegado,
                                                                const QModelIndex& indice)
    {
        if (delegado->metaObject() != &QStyledItemDelegate::staticMetaObject)
            return std::nullopt;
        for (const int papel : {Qt::SizeHintRole, Qt::FontRole, Qt::DecorationRole, Qt::CheckStateRole})
            if (indice.data(papel).isValid())
                return std::nullopt;
        const QVariant valor = indice.data(Qt::DisplayRole);
        switch (valor.typeId()) {
        case QMetaType::QString:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            break;
        default:
            if (valor.isValid())
                return std::nullopt;
        }
        const int tipo = valor.isValid() ? valor.typeId() : 0;
        const int alinhamento = static_cast<int>(indice.data(Qt::TextAlignmentRole).value<Qt::Alignment>());
        return std::pair{QString::number(tipo) + QLatin1Char(':') + valor.toString(), alinhamento};
    }

    // The options a view gives its delegate, which it keeps to itself and its kind.
    struct Opcoes : QTableView {
        using QTableView::initViewItemOption;
    };

    // The options of the grid's cells and the widths kept under them, read once for all the
    // columns one apply measures: the same for each column, and reading them (the grid's font,
    // palette and style, then the kept options compared) cost as much as comparing a column's
    // rows with its last measure.
    struct Celulas {
        QStyleOptionViewItem opcoes;
        Guardadas<Vista, std::pair<QString, int>>::Entrada* sob = nullptr;
    };

    QTableView* grid_;
    exq::db::SqlGridModel* model_;
    QList<Column> columns_;
    // Adds of an open batch not applied yet, and the columns among them added new or changed.
    bool pendente_ = false;
    QSet<QString> aMedir_;
    mutable QHash<QString, int> colunasDoModelo_;
    mutable QHash<int, UltimaMedida> ultimas_;
    mutable std::optional<Celulas> celulas_;
};

} // namespace

void exq::lists::AdicionaColuna(const QString& Campo, const QString& Titulo, int Tamanho, QTableView* Grid,
                                TFormatoColunaDbGrid Formato)
{
    AdicionaColuna(Campo, Titulo, Tamanho, Grid, static_cast<int>(Formato));
}

void exq::lists::AdicionaColuna(const QString& Campo, const QString& Titulo, int Tamanho, QTableView* Grid,
                                int TipoFormato)
{
    auto* model = qobject_cast<exq::db::SqlGridModel*>(Grid->model());
    if (!model)
        throw exq::db::DbError(QStringLiteral("A grade não tem uma consulta para a coluna '%1'.").arg(Campo));
    const auto formatter = formatterFor(TipoFormato);
    if (formatter) {
        if (model->columnOf(Campo) < 0)
            throw exq::db::DbError(QStringLiteral("O campo '%1' não está na consulta da grade.").arg(Campo));
        model->setFormatter(Campo, formatter);
        if (TipoFormato == TFloatColumn)
            model->setAlignment(Campo, Qt::AlignRight);
    }
    GridColumns::of(Grid, model)->add({Campo, Titulo, Tamanho});
}

exq::lists::LoteDeColunas::LoteDeColunas(QTableView* Grid) : grid_(Grid)
{
    if (grid_)
        grid_->setProperty(GridColumns::kLote, grid_->property(GridColumns::kLote).toInt() + 1);
}

exq::lists::LoteDeColunas::~LoteDeColunas()
{
    if (!grid_)
        return;
    const int abertos = grid_->property(GridColumns::kLote).toInt() - 1;
    grid_->setProperty(GridColumns::kLote, abertos > 0 ? QVariant(abertos) : QVariant());
    if (abertos <= 0)
        if (GridColumns* colunas = GridColumns::daGrade(grid_))
            colunas->concluiLote();
}
