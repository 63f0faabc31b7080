#include "core/frames/QueryLista.h"

#include "core/uDM.h"
#include "platform/db/BackgroundScalar.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <QTimer>

#include <algorithm>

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

// Reads the rows of `q`, every value, up to `ate` rows; whether a row follows them.
bool LeLinhas(exq::db::Query& q, exq::db::ReadRows& linhas, int ate)
{
    linhas.columns = q.record();
    const int colunas = linhas.columns.count();
    while (q.next()) {
        if (linhas.rows.size() == ate)
            return true;
        QVariantList linha;
        linha.reserve(colunas);
        for (int coluna = 0; coluna < colunas; ++coluna)
            linha << q.value(coluna);
        linhas.rows << linha;
    }
    return false;
}

} // namespace

namespace {

// Lists of the window's thread whose rest is still to come.
int listasComRestante = 0;

} // namespace

TQueryLista::TQueryLista(QObject* parent) : exq::db::SqlGridModel(parent) {}

TQueryLista::~TQueryLista()
{
    PoeRestantePendente(false);
}

void TQueryLista::PoeRestantePendente(bool pendente)
{
    if (pendente != restantePendente_)
        listasComRestante += pendente ? 1 : -1;
    restantePendente_ = pendente;
}

int TQueryLista::ListasComRestantePendente()
{
    return listasComRestante;
}

void TQueryLista::Clear()
{
    linhas_.clear();
    params_ = exq::db::SqlParams();
    contagem_.clear();
    parametrosDaContagem_.reset();
    limite_ = 0;
    limitadaPelaConsulta_ = false;
    emEtapas_ = false;
    plano_ = exq::db::Connection::Plan::ForValues;
    ordemDoRestante_.clear();
    chaveDoRestante_.clear();
    restanteDaTela_ = nullptr;
    colunasDasChaves_ = nullptr;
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
    PoeRestantePendente(false);
    limiteAplicado_ = limite_ > 0 ? limite_ : LimiteMaximo;
    const bool emEtapas = limite_ <= 0 && (restanteDaTela_ || (emEtapas_ && !limitadaPelaConsulta_));
    bool haRestante = false;
    try {
        if (emEtapas) {
            haRestante = AbrePagina();
        } else {
            // The cap is a number of the program, never typed text.
            setSql(DM->ADOConnection1,
                   limitadaPelaConsulta_ ? SQL()
                                         : SQL() + QStringLiteral("\nLIMIT ") + QString::number(limiteAplicado_),
                   params_, plano_);
            while (canFetchMore())
                fetchMore();
        }
    } catch (...) {
        // A run that failed shows no rows, not those of the run before it.
        clear();
        active_ = false;
        row_ = -1;
        throw;
    }
    active_ = true;
    row_ = rowCount() > 0 ? 0 : -1;
    restante_.clear();
    if (haRestante) {
        PoeRestantePendente(true);
        restante_ = LeiturasDoRestante();
        AgendaFatiaDoRestante(true);
    }
    Q_EMIT Aberta();
}

void TQueryLista::AgendaFatiaDoRestante(bool primeira)
{
    QTimer::singleShot(0, this, [this, abertura = abertura_, primeira] {
        if (abertura != abertura_)
            return;
        if (!primeira) {
            LerFatiaDoRestante();
            return;
        }
        // The list's count (asked once the page showed) comes before its rows past the page: a
        // slice read meanwhile would hold its answer back on this thread.
        exq::db::BackgroundScalar::afterCounts(this, EsperaPelaContagem, [this, abertura] {
            if (abertura == abertura_)
                LerFatiaDoRestante();
        });
    });
}

void TQueryLista::LerFatiaDoRestante()
{
    if (!restantePendente_)
        return;
    // A statement of the screen's caps its rows itself: read whole.
    if (std::any_of(restante_.cbegin(), restante_.cend(), [](const LeituraDoRestante& l) { return l.limitada; })) {
        LerRestante();
        return;
    }
    // The rest stays pending only once this slice has read its rows: a slice that fails ends it.
    PoeRestantePendente(false);
    ++abertura_;
    const int fatia = std::min(FatiaDoRestante, LimiteMaximo - rowCount());
    int lidas = 0;
    for (const LeituraDoRestante& leitura : std::as_const(restante_)) {
        if (lidas >= fatia)
            break;
        lidas += appendSql(DM->ADOConnection1, SqlDaLeitura(leitura, fatia - lidas), leitura.params, plano_);
    }
    if (lidas < fatia || rowCount() >= LimiteMaximo)
        return;
    // The next slice goes on from the last row read.
    PoeRestantePendente(true);
    restante_ = LeiturasDoRestante();
    AgendaFatiaDoRestante();
}

bool TQueryLista::AbrePagina()
{
    // One row more than the page is read, to know whether any row follows it: a page that holds
    // every row of a search (a rare name on exactly a page of rows) reads no rest, which would
    // cost a statement as dear as the page's for no row. The rows are read straight from the
    // statement, front to back, and the grid sees the page's alone, in one reset: the model does
    // not keep the statement's result to copy each row out of it again.
    exq::db::ReadRows pagina;
    bool haMais = false;
    if (restanteDaTela_ && colunasDasChaves_) {
        QList<qlonglong> chaves;
        {
            exq::db::Query q(DM->ADOConnection1, SQL(), params_, plano_);
            while (!haMais && q.next()) {
                haMais = chaves.size() == PrimeiraPagina;
                if (!haMais)
                    chaves << q.value(0).toLongLong();
            }
        }
        const auto [sql, params] = colunasDasChaves_(chaves);
        exq::db::Query q(DM->ADOConnection1, sql, params, exq::db::Connection::Plan::Generic);
        LeLinhas(q, pagina, PrimeiraPagina);
    } else {
        // The cap is a number of the program, never typed text.
        exq::db::Query q(DM->ADOConnection1,
                         restanteDaTela_ ? SQL()
                                         : SQL() + QStringLiteral("\nLIMIT ") + QString::number(PrimeiraPagina + 1),
                         params_, plano_);
        haMais = LeLinhas(q, pagina, PrimeiraPagina);
    }
    showRows(std::move(pagina));
    return haMais;
}

void TQueryLista::Mostra(exq::db::ReadRows linhas, Shown como)
{
    ++abertura_;
    PoeRestantePendente(false);
    limiteAplicado_ = limite_ > 0 ? limite_ : LimiteMaximo;
    showRows(std::move(linhas), como);
    active_ = true;
    row_ = rowCount() > 0 ? 0 : -1;
    Q_EMIT Aberta();
}

void TQueryLista::LerRestante()
{
    if (!restantePendente_)
        return;
    PoeRestantePendente(false);
    ++abertura_;
    int faltam = LimiteMaximo - rowCount();
    for (const LeituraDoRestante& leitura : std::as_const(restante_)) {
        if (faltam <= 0)
            break;
        faltam -= appendSql(DM->ADOConnection1, SqlDaLeitura(leitura, faltam), leitura.params, plano_);
    }
}

QString TQueryLista::SqlDaLeitura(const LeituraDoRestante& leitura, int faltam)
{
    if (leitura.limitada)
        return leitura.sql;
    // The cap and the offset are numbers of the program, never typed text.
    QString sql = leitura.sql + QStringLiteral("\nLIMIT ") + QString::number(faltam);
    if (leitura.salto > 0)
        sql += QStringLiteral(" OFFSET ") + QString::number(leitura.salto);
    return sql;
}

QList<std::pair<QString, exq::db::SqlParams>> TQueryLista::StatementsDoRestante() const
{
    QList<std::pair<QString, exq::db::SqlParams>> statements;
    for (const LeituraDoRestante& leitura : restante_)
        statements.append({SqlDaLeitura(leitura, LimiteMaximo - PrimeiraPagina), leitura.params});
    return statements;
}

QList<TQueryLista::LeituraDoRestante> TQueryLista::LeiturasDoRestante() const
{
    if (restanteDaTela_) {
        auto [sql, params] = restanteDaTela_(record(rowCount() - 1));
        return {{std::move(sql), std::move(params), 0, true}};
    }
    const LeituraDoRestante saltando{SQL(), params_, rowCount()};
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

void TQueryLista::Acrescenta(const QString& sql, const exq::db::SqlParams& params, exq::db::Connection::Plan plano)
{
    appendSql(DM->ADOConnection1, sql, params, plano);
}

void TQueryLista::Close()
{
    ++abertura_;
    PoeRestantePendente(false);
    if (!active_)
        return;
    clear();
    active_ = false;
    row_ = -1;
}

int TQueryLista::RecordCount()
{
    LerRestante();
    const auto contagem = ContagemDoResultado();
    return contagem ? DM->ADOConnection1.scalar(contagem->first, contagem->second).toInt() : rowCount();
}

std::optional<std::pair<QString, exq::db::SqlParams>> TQueryLista::ContagemDoResultado() const
{
    if (!active_ || limite_ > 0 || (!restantePendente_ && rowCount() < limiteAplicado_))
        return std::nullopt;
    return std::pair{contagem_.isEmpty() ? QStringLiteral("SELECT COUNT(*) FROM (\n") + SQL() + QStringLiteral("\n) Q")
                                         : contagem_,
                     parametrosDaContagem_.value_or(params_)};
}

void TQueryLista::DefineTitulo(int coluna, const QString& titulo)
{
    if (headerData(coluna, Qt::Horizontal).toString() != titulo)
        setHeaderData(coluna, Qt::Horizontal, titulo);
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
