/*
 * Turns the registered tables into the DELETE statements that remove an order, and finds tables
 * with an idOS column that have no registration. emOrdem() walks from the root down and takes a
 * table's WHERE text from condicao(), which follows the origins back up to the root. Both read the
 * one shared Registro, so the modules must have registered their tables before the statements are
 * asked for.
 */
#include "core/TabelasDaOS.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QList>
#include <QSet>

namespace exq::ordens {
namespace {

struct Registro {
    QList<TabelaDaOS> tabelas; // in registration order
    QSet<QString> mantidas;    // lower case
};

Registro& registro()
{
    static Registro r;
    return r;
}

bool ehRaiz(const QString& tabela)
{
    // An empty origem and funOS in whatever case both mean the order's own table.
    return tabela.isEmpty() || tabela.compare(QLatin1String(kTabelaOS), Qt::CaseInsensitive) == 0;
}

const TabelaDaOS* registrada(const QString& tabela)
{
    // The first registration of a name wins; the pointer aims into the list, so it must not be
    // kept across a later registration.
    for (const TabelaDaOS& t : registro().tabelas)
        if (t.tabela.compare(tabela, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// The condition that picks the order's rows of `t`, with :idOS.
QString condicao(const TabelaDaOS& t, int profundidade = 0)
{
    if (ehRaiz(t.origem))
        return t.coluna + QStringLiteral(" = :idOS");
    const TabelaDaOS* origem = registrada(t.origem);
    // A chain without a cycle is no deeper than the number of registered tables, so a greater
    // depth means a cycle.
    if (!origem || profundidade > registro().tabelas.size())
        throw exq::db::DbError(
            QStringLiteral("A tabela %1 depende de %2, que não vai com a OS.").arg(t.tabela, t.origem));
    // With coluna and chaveOrigem both idX and an origin T hanging on the order, this gives idX IN
    // (SELECT idX FROM T WHERE idOS = :idOS).
    return QStringLiteral("%1 IN (SELECT %2 FROM %3 WHERE %4)")
        .arg(t.coluna, t.chaveOrigem, origem->tabela, condicao(*origem, profundidade + 1));
}

// The rows hanging on `origem` go before it: later registrations first, each after its own.
void emOrdem(const QString& origem, QStringList& comandos, int profundidade = 0)
{
    const QList<TabelaDaOS>& tabelas = registro().tabelas;
    if (profundidade > tabelas.size())
        throw exq::db::DbError(QStringLiteral("As tabelas da OS dependem umas das outras em ciclo."));
    for (auto it = tabelas.crbegin(); it != tabelas.crend(); ++it) {
        const bool filha = ehRaiz(origem) ? ehRaiz(it->origem) : it->origem.compare(origem, Qt::CaseInsensitive) == 0;
        if (!filha)
            continue;
        // Dependent tables come first: their condition selects from this table, and once its rows
        // are gone it would find nothing to delete.
        emOrdem(it->tabela, comandos, profundidade + 1);
        comandos << QStringLiteral("DELETE FROM %1 WHERE %2").arg(it->tabela, condicao(*it));
    }
}

} // namespace

void RegistraTabelaDaOS(const TabelaDaOS& tabela)
{
    registro().tabelas.append(tabela);
}

void RegistraTabelaDaOS(const QString& tabela)
{
    RegistraTabelaDaOS(TabelaDaOS{.tabela = tabela});
}

void RegistraTabelaMantida(const QString& tabela)
{
    registro().mantidas.insert(tabela.toLower());
}

QStringList ComandosDeExclusao()
{
    QStringList comandos;
    emOrdem(QString(), comandos);
    // emOrdem() starts at the root and never meets a table whose chain does not reach it;
    // condicao() is called here just to throw for such a one.
    for (const TabelaDaOS& t : registro().tabelas)
        if (!ehRaiz(t.origem))
            condicao(t); // an origin that goes nowhere is an error, not a table left behind
    comandos << QStringLiteral("DELETE FROM %1 WHERE idOS = :idOS").arg(QLatin1String(kTabelaOS));
    return comandos;
}

QStringList TabelasSemDestino(exq::db::Connection& conexao)
{
    // The main catalog's tables (not views) with a column idOS, in any case.
    const QString sql =
        conexao.engine() == exq::db::Engine::Postgres
            ? QStringLiteral("SELECT lower(C.table_name) FROM information_schema.columns C "
                             "JOIN information_schema.tables T ON T.table_schema = C.table_schema "
                             "AND T.table_name = C.table_name AND T.table_type = 'BASE TABLE' "
                             "WHERE C.table_schema = current_schema() AND lower(C.column_name) = 'idos'")
            : QStringLiteral("SELECT lower(M.name) FROM sqlite_master M, pragma_table_info(M.name) P "
                             "WHERE M.type = 'table' AND lower(P.name) = 'idos'");
    // A copy, so the names added below do not become kept tables in the registry.
    QSet<QString> destinadas = registro().mantidas;
    destinadas.insert(QString::fromLatin1(kTabelaOS).toLower());
    for (const TabelaDaOS& t : registro().tabelas)
        destinadas.insert(t.tabela.toLower());
    QStringList sem;
    exq::db::Query q(conexao, sql);
    while (q.next()) {
        const QString tabela = q.value(0).toString();
        // Names that differ in case come back alike from lower(), so repeats are dropped.
        if (!destinadas.contains(tabela) && !sem.contains(tabela))
            sem << tabela;
    }
    sem.sort();
    return sem;
}

} // namespace exq::ordens
