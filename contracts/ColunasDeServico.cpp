/*
 * Keeps one process-wide list of table and column pairs, filled by registration and walked by the
 * in-use test, which counts the rows naming a service in each pair until one is found. A mutex
 * guards the list.
 */
#include "contracts/ColunasDeServico.h"

#include "contracts/ColunasDeServico.h"
#include "platform/db/Procedures.h"
#include "platform/db/SqlValue.h"

#include <QList>
#include <QMutex>

namespace exq::contracts {

namespace {

struct Coluna {
    QString tabela;
    QString coluna;
};

QList<Coluna>& colunas()
{
    // Built on first use, so a registration made during another file's static initialisation finds
    // it ready.
    static QList<Coluna> lista;
    return lista;
}

QMutex& trava()
{
    static QMutex m;
    return m;
}

} // namespace

void RegistraColunaDeServico(const QString& tabela, const QString& coluna)
{
    QMutexLocker lock(&trava());
    colunas().append({tabela, coluna});
}

bool ServicoEmUso(exq::db::ProcedureCall& call, const QVariant& idServico)
{
    if (exq::db::isNull(idServico))
        return false;
    QList<Coluna> lista;
    {
        // The copy lets the queries below run without holding the lock.
        QMutexLocker lock(&trava());
        lista = colunas();
    }
    for (const Coluna& c : lista)
        if (call.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :chave").arg(c.tabela, c.coluna),
                        {{QStringLiteral(":chave"), idServico}})
                .toInt() > 0)
            return true;
    return false;
}

} // namespace exq::contracts
