#include "core/frames/QueryLista.h"

#include "core/uDM.h"
#include "platform/db/DbError.h"

#include <QSqlRecord>
#include <QTimer>

TQueryLista::TQueryLista(QObject* parent) : exq::db::SqlGridModel(parent) {}

void TQueryLista::Clear()
{
    linhas_.clear();
    params_ = exq::db::SqlParams();
    contagem_.clear();
    limite_ = 0;
    limitadaPelaConsulta_ = false;
    emEtapas_ = false;
}

void TQueryLista::Add(const QString& linha)
{
    linhas_ << linha;
}

void TQueryLista::Bind(const QString& nome, const QVariant& valor)
{
    params_.add(nome, valor);
}

void TQueryLista::AddCondition(const exq::db::SqlCondition& condition)
{
    Add(QStringLiteral("AND ") + condition.sql);
    for (const auto& [nome, valor] : condition.params.items())
        Bind(nome, valor);
}

void TQueryLista::Open()
{
    ++abertura_;
    restantePendente_ = false;
    limiteAplicado_ = limite_ > 0 ? limite_ : LimiteMaximo;
    const bool emEtapas = emEtapas_ && limite_ <= 0 && !limitadaPelaConsulta_;
    // The cap is a number of the program, never typed text.
    const QString sql = limitadaPelaConsulta_ ? SQL()
                                              : SQL() + QStringLiteral("\nLIMIT ") +
                                                    QString::number(emEtapas ? PrimeiraPagina : limiteAplicado_);
    try {
        setSql(DM->ADOConnection1, sql, params_);
    } catch (...) {
        // A run that failed shows no rows, not those of the run before it.
        clear();
        active_ = false;
        row_ = -1;
        throw;
    }
    while (canFetchMore())
        fetchMore();
    active_ = true;
    row_ = rowCount() > 0 ? 0 : -1;
    // A page that is not full holds every row.
    if (emEtapas && rowCount() >= PrimeiraPagina) {
        restantePendente_ = true;
        restante_ =
            SQL() + QStringLiteral("\nLIMIT %1 OFFSET %2").arg(LimiteMaximo - PrimeiraPagina).arg(PrimeiraPagina);
        paramsDoRestante_ = params_;
        QTimer::singleShot(0, this, [this, abertura = abertura_] {
            if (abertura == abertura_)
                LerRestante();
        });
    }
    Q_EMIT Aberta();
}

void TQueryLista::LerRestante()
{
    if (!restantePendente_)
        return;
    restantePendente_ = false;
    ++abertura_;
    Acrescenta(restante_, paramsDoRestante_);
}

void TQueryLista::Acrescenta(const QString& sql, const exq::db::SqlParams& params)
{
    appendSql(DM->ADOConnection1, sql, params);
}

void TQueryLista::Close()
{
    ++abertura_;
    restantePendente_ = false;
    if (!active_)
        return;
    clear();
    active_ = false;
    row_ = -1;
}

int TQueryLista::RecordCount()
{
    LerRestante();
    const int lidas = rowCount();
    if (!active_ || limite_ > 0 || lidas < limiteAplicado_)
        return lidas;
    const QVariant total = DM->ADOConnection1.scalar(
        contagem_.isEmpty() ? QStringLiteral("SELECT COUNT(*) FROM (\n") + SQL() + QStringLiteral("\n) Q") : contagem_,
        params_);
    return total.toInt();
}

void TQueryLista::setRecNo(int row)
{
    if (row >= 0 && row < rowCount())
        row_ = row;
}

QVariant TQueryLista::FieldByName(const QString& campo) const
{
    if (row_ < 0)
        return {};
    const QSqlRecord linha = record(row_);
    int indice = linha.indexOf(campo);
    if (indice < 0) {
        // PostgreSQL folds unquoted names: find the column without regard to case.
        for (int i = 0; i < linha.count() && indice < 0; ++i)
            if (linha.fieldName(i).compare(campo, Qt::CaseInsensitive) == 0)
                indice = i;
    }
    if (indice < 0)
        throw exq::db::DbError(QStringLiteral("A lista não tem o campo %1.").arg(campo));
    return linha.value(indice);
}
