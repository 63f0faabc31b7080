#pragma once

// A fill of millions of rows on PostgreSQL the way a bulk load goes: within the fill's
// transaction the tables' foreign keys and their indexes other than the primary key, the unique
// ones and those of a constraint are dropped, the rows go in, and then the indexes are built
// again over the whole table and each foreign key is added back, checked in one pass over its
// table. Row by row, every line checks each of its keys with a locking lookup of the row it
// names and writes into every index; at the full size that took the apportionment's lines half
// an hour.
// What comes back is what was there: the same names and definitions (as the catalog gives
// them), every key checked against every row. The triggers stay on, so the totals they keep
// are kept as the program's writes keep them. SQLite: nothing (its fill is quick as it is).
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QElapsedTimer>
#include <QList>
#include <QStringList>
#include <cstdio>
#include <functional>

namespace exq::bench {

// Runs `preenche` (the fill's statements) with the foreign keys and the indexes of `tabelas`
// dropped (all but the primary, unique and constraint-backed ones), then builds and adds them
// back and says how long that took. Call it within the fill's transaction: a fill that fails
// rolls the drops back with its rows. `tabelas`: names as the schema writes them.
inline void CargaEmMassa(db::Connection& c, const QStringList& tabelas, const std::function<void()>& preenche)
{
    if (c.engine() != db::Engine::Postgres) {
        preenche();
        return;
    }
    QStringList oids;
    for (const QString& t : tabelas)
        oids << QStringLiteral("'%1'::regclass").arg(t);
    const QString em = oids.join(QStringLiteral(", "));
    // Room to sort each index's rows in memory, for this transaction only.
    c.exec(QStringLiteral("SET LOCAL maintenance_work_mem = '256MB'"));
    struct Chave {
        QString tabela, nome, definicao;
    };
    QList<Chave> chaves;
    {
        db::Query q(c, QStringLiteral("SELECT CAST(CAST(conrelid AS regclass) AS TEXT), quote_ident(conname), "
                                      "pg_get_constraintdef(oid) FROM pg_constraint WHERE contype = 'f' "
                                      "AND conrelid IN (%1) ORDER BY conrelid, conname")
                           .arg(em));
        while (q.next())
            chaves.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    }
    QStringList indices, definicoes;
    {
        db::Query q(c, QStringLiteral("SELECT CAST(CAST(I.indexrelid AS regclass) AS TEXT), "
                                      "pg_get_indexdef(I.indexrelid) FROM pg_index I WHERE I.indrelid IN (%1) "
                                      "AND NOT I.indisprimary AND NOT I.indisunique AND NOT EXISTS (SELECT 1 FROM "
                                      "pg_constraint K WHERE K.conrelid = I.indrelid AND K.conindid = I.indexrelid) "
                                      "ORDER BY I.indexrelid")
                           .arg(em));
        while (q.next()) {
            indices << q.value(0).toString();
            definicoes << q.value(1).toString();
        }
    }
    for (const Chave& k : std::as_const(chaves))
        c.exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(k.tabela, k.nome));
    for (const QString& indice : std::as_const(indices))
        c.exec(QStringLiteral("DROP INDEX %1").arg(indice));

    preenche();

    QElapsedTimer timer;
    timer.start();
    for (const QString& definicao : std::as_const(definicoes))
        c.exec(definicao);
    const double construidos = timer.nsecsElapsed() / 1e9;
    for (const Chave& k : std::as_const(chaves))
        c.exec(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 %3").arg(k.tabela, k.nome, k.definicao));
    std::printf("%-10s built %lld indexes again in %.1f s and checked %lld foreign keys in %.1f s\n", "PostgreSQL",
                static_cast<long long>(definicoes.size()), construidos, static_cast<long long>(chaves.size()),
                timer.nsecsElapsed() / 1e9 - construidos);
}

} // namespace exq::bench
