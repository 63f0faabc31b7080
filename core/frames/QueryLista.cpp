#include "core/frames/QueryLista.h"

#include "core/uDM.h"
#include "platform/db/DbError.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <QTimer>

namespace {

// The index of the field named by `coluna` (`P.nmPessoa`: nmPessoa) in a row, without regard to
// case (PostgreSQL folds unquoted names); -1 when the row has none.
int IndiceDoCampo(const QSqlRecord& linha, const QString& coluna)
{
    const QString campo = coluna.mid(coluna.lastIndexOf(QLatin1Char('.')) + 1);
    int indice = linha.indexOf(campo);
    for (int i = 0; i < linha.count() && indice < 0; ++i)
        if (linha.fieldName(i).compare(campo, Qt::CaseInsensitive) == 0)
            indice = i;
    return indice;
}

// A column name, maybe qualified by its table's alias: code, never typed text.
bool NomeDeColuna(const QString& nome)
{
    static const QRegularExpression coluna(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_][A-Za-z0-9_]*$"));
    return coluna.match(nome).hasMatch();
}

// An order value the engine compares exactly as it sorts it (a float read back could differ).
bool ComparavelExato(const QVariant& valor)
{
    const int tipo = valor.typeId();
    return tipo != QMetaType::Double && tipo != QMetaType::Float;
}

} // namespace

TQueryLista::TQueryLista(QObject* parent) : exq::db::SqlGridModel(parent) {}

void TQueryLista::Clear()
{
    linhas_.clear();
    params_ = exq::db::SqlParams();
    contagem_.clear();
    limite_ = 0;
    limitadaPelaConsulta_ = false;
    emEtapas_ = false;
    ordemDoRestante_.clear();
    chaveDoRestante_.clear();
}

void TQueryLista::ContinuaApos(const QString& ordem, const QString& chave)
{
    if (!NomeDeColuna(chave) || !(ordem.isEmpty() || NomeDeColuna(ordem)))
        return;
    ordemDoRestante_ = ordem;
    chaveDoRestante_ = chave;
}

void TQueryLista::OrdenaEmEtapas(const QString& ordem, const QString& chave)
{
    const bool soPelaChave = ordem.isEmpty() || ordem == chave;
    Add(QStringLiteral("ORDER BY ") + (soPelaChave ? chave : ordem + QStringLiteral(", ") + chave));
    EmEtapas();
    ContinuaApos(soPelaChave ? QString() : ordem, chave);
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
        restante_ = LeiturasDoRestante();
        QTimer::singleShot(0, this, [this, abertura = abertura_] {
            if (abertura == abertura_)
                LerRestante();
        });
    }
    Q_EMIT Aberta();
}

void TQueryLista::Mostra(exq::db::ReadRows linhas)
{
    ++abertura_;
    restantePendente_ = false;
    limiteAplicado_ = limite_ > 0 ? limite_ : LimiteMaximo;
    showRows(std::move(linhas));
    active_ = true;
    row_ = rowCount() > 0 ? 0 : -1;
    Q_EMIT Aberta();
}

void TQueryLista::LerRestante()
{
    if (!restantePendente_)
        return;
    restantePendente_ = false;
    ++abertura_;
    int faltam = LimiteMaximo - PrimeiraPagina;
    for (const LeituraDoRestante& leitura : std::as_const(restante_)) {
        if (faltam <= 0)
            break;
        // The cap and the offset are numbers of the program, never typed text.
        QString sql = leitura.sql + QStringLiteral("\nLIMIT ") + QString::number(faltam);
        if (leitura.salto > 0)
            sql += QStringLiteral(" OFFSET ") + QString::number(leitura.salto);
        faltam -= appendSql(DM->ADOConnection1, sql, leitura.params);
    }
}

QList<TQueryLista::LeituraDoRestante> TQueryLista::LeiturasDoRestante() const
{
    const LeituraDoRestante saltando{SQL(), params_, PrimeiraPagina};
    const bool temOrdem = std::any_of(linhas_.cbegin(), linhas_.cend(), [](const QString& linha) {
        return linha.startsWith(QStringLiteral("ORDER BY "), Qt::CaseInsensitive);
    });
    if (chaveDoRestante_.isEmpty() || !temOrdem || rowCount() == 0)
        return {saltando};
    const QSqlRecord ultima = record(rowCount() - 1);
    const int indiceDaChave = IndiceDoCampo(ultima, chaveDoRestante_);
    if (indiceDaChave < 0 || ultima.value(indiceDaChave).isNull() || !ComparavelExato(ultima.value(indiceDaChave)))
        return {saltando};
    const QVariant chave = ultima.value(indiceDaChave);
    const QString chaveDepois = chaveDoRestante_ + QStringLiteral(" > :restante_chave");
    if (ordemDoRestante_.isEmpty())
        return {ComCondicao(chaveDepois, {{QStringLiteral(":restante_chave"), chave}})};
    const int indiceDaOrdem = IndiceDoCampo(ultima, ordemDoRestante_);
    if (indiceDaOrdem < 0 || !ComparavelExato(ultima.value(indiceDaOrdem)))
        return {saltando};
    const QVariant ordem = ultima.value(indiceDaOrdem);
    // SQLite sorts the rows without an order value first, PostgreSQL last: the rest reads the
    // rows after the page's among those of its kind (with or without a value), then, when the
    // other kind sorts after it, that kind's rows from their start.
    const bool semValorPrimeiro = DM->ADOConnection1.engine() == exq::db::Engine::Sqlite;
    const QString& o = ordemDoRestante_;
    if (ordem.isNull()) {
        const LeituraDoRestante semValor = ComCondicao(QStringLiteral("%1 IS NULL AND %2").arg(o, chaveDepois),
                                                       {{QStringLiteral(":restante_chave"), chave}});
        if (!semValorPrimeiro)
            return {semValor};
        return {semValor, ComCondicao(o + QStringLiteral(" IS NOT NULL"), {})};
    }
    // The range on the order alone is what an index on it starts its walk from.
    const LeituraDoRestante comValor =
        ComCondicao(QStringLiteral("%1 >= :restante_de AND (%1 > :restante_ordem OR (%1 = :restante_igual AND %2))")
                        .arg(o, chaveDepois),
                    {{QStringLiteral(":restante_de"), ordem},
                     {QStringLiteral(":restante_ordem"), ordem},
                     {QStringLiteral(":restante_igual"), ordem},
                     {QStringLiteral(":restante_chave"), chave}});
    if (semValorPrimeiro)
        return {comValor};
    return {comValor, ComCondicao(o + QStringLiteral(" IS NULL"), {})};
}

TQueryLista::LeituraDoRestante TQueryLista::ComCondicao(const QString& condicao,
                                                        const exq::db::SqlParams& valores) const
{
    // The condition goes just before the ORDER BY, after the list's own conditions.
    QStringList linhas = linhas_;
    qsizetype ordem = linhas.size() - 1;
    while (!linhas.at(ordem).startsWith(QStringLiteral("ORDER BY "), Qt::CaseInsensitive))
        --ordem;
    linhas.insert(ordem, QStringLiteral("AND ") + condicao);
    exq::db::SqlParams params = params_;
    for (const auto& [nome, valor] : valores.items())
        params.add(nome, valor);
    return {linhas.join(QLatin1Char('\n')), params, 0};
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
    const int indice = IndiceDoCampo(linha, campo);
    if (indice < 0)
        throw exq::db::DbError(QStringLiteral("A lista não tem o campo %1.").arg(campo));
    return linha.value(indice);
}
