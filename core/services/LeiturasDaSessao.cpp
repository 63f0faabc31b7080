/*
 * Keeps the rows of statements in a table shared by the whole process, so that a statement
 * repeated with the same values is answered without a query. LeDaSessao derives a key and the list
 * of tables read from the statement, looks the key up, and on a miss runs the statement and stores
 * its rows. LeJuntasDaSessao takes what QueFaltamNaSessao leaves of a batch, runs it in one go and
 * stores the rows where LeDaSessao later finds them. An entry is valid only while the connection's
 * session and write stamp equal those stored with it. One mutex guards the table; it is held for
 * lookups and inserts, not while a query runs.
 */
#include "core/services/LeiturasDaSessao.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlRecord>

namespace exq::lists {

namespace {

// `sessao` and `marca` are the connection's values when the rows were stored; guardadaAtual hands
// the rows out only while both still match.
struct Guardada {
    quint64 sessao = 0;
    quint64 marca = 0;
    QStringList tabelas;
    std::shared_ptr<const LinhasLidas> linhas;
};

// Enough for every list of the screens a desk keeps open, cities and streets of the places
// visited included; past it the keeping starts again.
constexpr qsizetype kMaximoGuardadas = 2000;

QMutex guarda;
// Callers hold `guarda` for as long as they use the reference or an iterator into it.
QHash<QString, Guardada>& guardadas()
{
    static QHash<QString, Guardada> todas;
    return todas;
}

// The key is the text followed by name, type id and value of each parameter, set apart by control
// characters. The type id keeps an integer 7 apart from a text "7", and the \N mark keeps a null
// apart from an empty text.
QString chaveDe(const QString& sql, const exq::db::SqlParams& params)
{
    QString chave = sql;
    for (const auto& [nome, valor] : params.items()) {
        chave += QChar(0x1F) + nome + QChar(0x1E) + QString::number(valor.typeId()) + QChar(0x1E) +
                 (valor.isNull() ? QStringLiteral("\\N") : valor.toString());
    }
    return chave;
}

} // namespace

// Relies on linhasDe storing the names in lower case; a LinhasLidas filled elsewhere must do the
// same.
int LinhasLidas::coluna(const QString& nome) const
{
    return static_cast<int>(colunas.indexOf(nome.toLower()));
}

QStringList TabelasLidas(const QString& sql)
{
    // The first group takes the name after an optional qualifier, the second an opening
    // parenthesis, which marks a function. "FROM dbFolha.folFerias F JOIN tbgFilial B" gives
    // folferias and tbgfilial.
    static const QRegularExpression fonte(
        QStringLiteral("\\b(?:FROM|JOIN)\\s+(?:[A-Za-z_][A-Za-z0-9_]*\\.)?([A-Za-z_][A-Za-z0-9_]*)(\\s*\\()?"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList tabelas;
    auto it = fonte.globalMatch(sql);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString nome = m.captured(1).toLower();
        // A function, or a view (the schema names every view "vw..."): its tables are unknown.
        if (!m.captured(2).isEmpty() || nome.startsWith(QLatin1String("vw")) || nome.startsWith(QLatin1String("fn")))
            return {};
        if (!tabelas.contains(nome))
            tabelas << nome;
    }
    return tabelas;
}

namespace {

// The rows kept for `chave` when they are still the session's current ones.
std::shared_ptr<const LinhasLidas> guardadaAtual(const exq::db::Connection& conexao, const QString& chave)
{
    // The lock covers the comparison as well, since another thread could clear the table under the
    // iterator. The shared pointer returned keeps the rows alive even if the entry is dropped
    // afterwards.
    const QMutexLocker trava(&guarda);
    const auto it = guardadas().constFind(chave);
    if (it != guardadas().cend() && it->sessao == conexao.session() && it->marca == conexao.writeStamp(it->tabelas))
        return it->linhas;
    return nullptr;
}

// Copies everything out of the query, so the rows outlive it. The names are taken before the first
// row, so an empty result still has its columns.
std::shared_ptr<const LinhasLidas> linhasDe(exq::db::Query& q)
{
    auto lidas = std::make_shared<LinhasLidas>();
    const int colunas = q.columnCount();
    const QSqlRecord registro = q.record();
    for (int i = 0; i < colunas; ++i)
        lidas->colunas << registro.fieldName(i).toLower();
    while (q.next()) {
        QVariantList linha;
        linha.reserve(colunas);
        for (int i = 0; i < colunas; ++i)
            linha << q.value(i);
        lidas->linhas << linha;
    }
    return lidas;
}

void guardaLidas(const exq::db::Connection& conexao, const QString& chave, const QStringList& tabelas,
                 std::shared_ptr<const LinhasLidas> lidas)
{
    const QMutexLocker trava(&guarda);
    // Clearing drops only the table's own references; readers that already hold rows keep them.
    if (guardadas().size() >= kMaximoGuardadas)
        guardadas().clear();
    guardadas().insert(chave, Guardada{conexao.session(), conexao.writeStamp(tabelas), tabelas, std::move(lidas)});
}

} // namespace

std::shared_ptr<const LinhasLidas> LeDaSessao(exq::db::Connection& conexao, const QString& sql,
                                              const exq::db::SqlParams& params)
{
    const QStringList tabelas = TabelasLidas(sql);
    const QString chave = chaveDe(sql, params);
    // An empty list means the statement cannot be tied to tables, so it is neither looked up nor
    // stored.
    if (!tabelas.isEmpty()) {
        if (auto guardada = guardadaAtual(conexao, chave))
            return guardada;
    }
    exq::db::Query q(conexao, sql, params);
    auto lidas = linhasDe(q);
    if (!tabelas.isEmpty())
        guardaLidas(conexao, chave, tabelas, lidas);
    return lidas;
}

QList<exq::db::Connection::Statement> QueFaltamNaSessao(const exq::db::Connection& conexao,
                                                        const QList<exq::db::Connection::Statement>& leituras)
{
    QList<exq::db::Connection::Statement> faltam;
    QStringList chaves;
    for (const exq::db::Connection::Statement& leitura : leituras) {
        const QString chave = chaveDe(leitura.sql, leitura.params);
        // The list of keys drops repeats inside the batch itself, which the table cannot show
        // because nothing has been stored yet.
        if (TabelasLidas(leitura.sql).isEmpty() || chaves.contains(chave) || guardadaAtual(conexao, chave))
            continue;
        faltam << leitura;
        chaves << chave;
    }
    return faltam;
}

void LeJuntasDaSessao(exq::db::Connection& conexao, const QList<exq::db::Connection::Statement>& leituras)
{
    // Only what the session keeps and does not hold yet, each once.
    const QList<exq::db::Connection::Statement> faltam = QueFaltamNaSessao(conexao, leituras);
    // Built in the order of `faltam`, so that one index serves the statement, its key and its
    // result in the loop at the end.
    QStringList chaves;
    for (const exq::db::Connection::Statement& leitura : faltam)
        chaves << chaveDe(leitura.sql, leitura.params);
    if (faltam.size() < 2)
        return; // one alone costs its reader the same round trip
    std::vector<exq::db::Connection::Lease> lidas;
    try {
        lidas = conexao.runTogether(faltam);
    } catch (const exq::db::DbError&) {
        // Within a transaction the failure ended it: the readers would meet that instead.
        if (conexao.transactionDepth() > 0)
            throw;
        // Nothing was stored, so each reader runs its own statement later.
        return;
    }
    for (qsizetype i = 0; i < faltam.size(); ++i) {
        exq::db::Query q(std::move(lidas[static_cast<std::size_t>(i)]));
        guardaLidas(conexao, chaves.at(i), TabelasLidas(faltam.at(i).sql), linhasDe(q));
    }
}

} // namespace exq::lists
