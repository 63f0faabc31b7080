// The columns of other tables that hold a key of a registry's table, registered by the module
// of each table beside it, and the check the registries' deletes run against them.
#include "registries/Referencias.h"

#include "platform/db/Procedures.h"
#include "platform/db/SqlValue.h"
#include "registries/Public.h"

#include <QHash>
#include <QList>

namespace exq::registries {
namespace {

struct Coluna {
    QString tabela;
    QString coluna;
};

// By the referred table's name in lower case: SQL names ignore case.
QHash<QString, QList<Coluna>>& colunas()
{
    static QHash<QString, QList<Coluna>> mapa;
    return mapa;
}

} // namespace

void RegistraColunaDeReferencia(const QString& tabelaReferida, const QString& tabela, const QString& coluna)
{
    colunas()[tabelaReferida.toLower()].append({tabela, coluna});
}

bool ReferenciaEmUso(exq::db::ProcedureCall& call, const QString& tabelaReferida, const QVariant& chave)
{
    if (exq::db::isNull(chave))
        return false;
    for (const Coluna& c : colunas().value(tabelaReferida.toLower()))
        if (call.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :chave").arg(c.tabela, c.coluna),
                        {{QStringLiteral(":chave"), chave}})
                .toInt() > 0)
            return true;
    return false;
}

} // namespace exq::registries
