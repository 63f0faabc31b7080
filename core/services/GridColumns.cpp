// AdicionaColuna: the columns a grid shows, with their titles, widths and display formats.
#include "core/services/ListServices.h"

#include "core/services/GridFormats.h"

#include "platform/app/BrazilianFormat.h"
#include "platform/db/DbError.h"
#include "platform/db/Money.h"
#include "platform/db/SqlGridModel.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>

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
            const QDateTime d = readDateTime(v);
            return d.isValid() ? exq::formatDate(d.date()) : QString();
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
        GridColumns* columns = nullptr;
        for (QObject* child : grid->children())
            if (child->objectName() == kName)
                columns = dynamic_cast<GridColumns*>(child);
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
        columns_.removeIf(same);
        columns_.append(column);
        apply(unchanged ? Medir::Nenhuma : Medir::UltimaAdicionada);
    }

private:
    static inline const QString kName = QStringLiteral("exqColunasDaGrade");

    GridColumns(QTableView* grid, exq::db::SqlGridModel* model) : QObject(grid), grid_(grid), model_(model)
    {
        setObjectName(kName);
        connect(model, &QAbstractItemModel::modelReset, this, [this] { apply(); });
    }

    // A hidden grid would otherwise measure up to a thousand rows per column: the width is
    // meant for the rows in view.
    static constexpr int kLinhasMedidas = 50;

    enum class Medir { Todas, Nenhuma, UltimaAdicionada };

    // Titles, order and visibility of every column, and the widths `medir` asks for.
    void apply(Medir medir = Medir::Todas)
    {
        QHeaderView* header = grid_->horizontalHeader();
        // A grid on screen measures the rows in view alone; a hidden one, which has no view to
        // go by, its first rows. (A column's width goes by the horizontal header's precision.)
        header->setResizeContentsPrecision(grid_->isVisible() ? 0 : kLinhasMedidas);
        const int count = model_->columnCount();
        QList<int> shown;
        for (const Column& column : columns_) {
            const int logical = model_->columnOf(column.campo);
            if (logical < 0)
                continue;
            model_->setHeaderData(logical, Qt::Horizontal, column.titulo);
            if (medir == Medir::Todas || (medir == Medir::UltimaAdicionada && &column == &columns_.constLast()))
                grid_->setColumnWidth(logical, largura(logical, column.tamanho));
            header->moveSection(header->visualIndex(logical), static_cast<int>(shown.size()));
            shown.append(logical);
        }
        for (int logical = 0; logical < count; ++logical)
            grid_->setColumnHidden(logical, !shown.contains(logical));
    }

    // The width asked for, widened so that the title and the rows in view are not cut.
    int largura(int logical, int pedida) const
    {
        const int titulo = grid_->horizontalHeader()->sectionSizeHint(logical);
        const int conteudo = static_cast<const QAbstractItemView*>(grid_)->sizeHintForColumn(logical);
        return std::max({pedida, titulo, conteudo});
    }

    QTableView* grid_;
    exq::db::SqlGridModel* model_;
    QList<Column> columns_;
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
