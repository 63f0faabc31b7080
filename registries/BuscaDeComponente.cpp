#include "registries/BuscaDeComponente.h"

#include "contracts/Public.h"
#include "platform/db/Connection.h"

namespace exq::registries {

namespace {

using exq::db::SqlCondition;

void acrescenta(SqlCondition& condicao, const SqlCondition& parte)
{
    for (const auto& [nome, valor] : parte.params.items())
        condicao.params.add(nome, valor);
}

// The keys of the stock items, then of the plan services, whose name contains the text. The
// lists are ordered by the view's name, never by either table's: every candidate the index
// gives is wanted.
QString itens(exq::db::Connection& conexao, const QString& texto, const QString& parametro, SqlCondition& condicao)
{
    const SqlCondition nome =
        exq::db::FoldedSearch::contains(conexao, {.table = QStringLiteral("estItem"),
                                                  .column = QStringLiteral("nmItem"),
                                                  .text = texto,
                                                  .alias = QStringLiteral("I"),
                                                  .parameter = parametro + QStringLiteral("_item"),
                                                  .everyCandidate = true});
    acrescenta(condicao, nome);
    return QStringLiteral("SELECT I.idItem FROM estItem I WHERE ") + nome.sql;
}

QString servicos(exq::db::Connection& conexao, const QString& texto, const QString& parametro, SqlCondition& condicao)
{
    const SqlCondition nome = exq::contracts::NomeDoServicoContem(conexao, texto, QStringLiteral("S"),
                                                                  parametro + QStringLiteral("_servico"), true);
    acrescenta(condicao, nome);
    return QStringLiteral("SELECT S.idServico FROM cntServico S WHERE ") + nome.sql;
}

// "`coluna` is one of the keys `chaves` selects". On PostgreSQL the keys are read once into an
// array, which the component table's own indexes then look up: as a join of the kinds' keys the
// planner hands a large catalog to parallel workers, whose start costs far more than the few
// matches a search finds.
QString umaDas(exq::db::Connection& conexao, const QString& coluna, const QString& chaves)
{
    if (conexao.engine() == exq::db::Engine::Postgres)
        return QStringLiteral("%1 = ANY (ARRAY(%2))").arg(coluna, chaves);
    return QStringLiteral("%1 IN (%2)").arg(coluna, chaves);
}

} // namespace

SqlCondition NomeDoComponenteContem(exq::db::Connection& conexao, NomeDoComponente nome, const QString& texto,
                                    const QString& alias, const QString& parametro)
{
    SqlCondition condicao;
    const QString item = alias + QStringLiteral(".idItem");
    const QString servico = alias + QStringLiteral(".idServico");
    switch (nome) {
    case NomeDoComponente::Item:
        condicao.sql = umaDas(conexao, item, itens(conexao, texto, parametro, condicao));
        break;
    case NomeDoComponente::Servico:
        condicao.sql = umaDas(conexao, servico, servicos(conexao, texto, parametro, condicao));
        break;
    case NomeDoComponente::Componente: {
        // Its item's name when it names an item, its service's otherwise: each kind found
        // through its own table's index.
        const QString doItem = itens(conexao, texto, parametro, condicao);
        const QString doServico = servicos(conexao, texto, parametro, condicao);
        if (conexao.engine() == exq::db::Engine::Postgres)
            condicao.sql = QStringLiteral("(%1 OR (%2 IS NULL AND %3))")
                               .arg(umaDas(conexao, item, doItem), item, umaDas(conexao, servico, doServico));
        else
            condicao.sql = QStringLiteral("%1.idComponente IN (SELECT K.idComponente FROM funComponente K WHERE "
                                          "K.idItem IN (%2) UNION ALL SELECT K.idComponente FROM funComponente K "
                                          "WHERE K.idItem IS NULL AND K.idServico IN (%3))")
                               .arg(alias, doItem, doServico);
        break;
    }
    }
    return condicao;
}

} // namespace exq::registries
