#pragma once

// Counts the runs of a statement, on the program's connection and on the connections a screen
// opens beside it to read off the window's thread.
#include "platform/db/Connection.h"
#include "platform/db/StatementInterrupt.h"

#include <QString>
#include <atomic>
#include <sqlite3.h>

namespace exq::test {

// A statement's runs counted: PostgreSQL by a sequence, SQLite by a function of the tests given
// to the connection counted and to every connection opened while the count stands (it stays on
// the counted one while that lives); the statement's uncorrelated subquery takes one number a run.
class ContaLeituras {
public:
    explicit ContaLeituras(exq::db::Connection& conexao) : conexao_(conexao)
    {
        if (conexao_.engine() == exq::db::Engine::Postgres) {
            conexao_.exec(QStringLiteral("CREATE SEQUENCE tst_leituras"));
        } else {
            sqlite3_auto_extension(reinterpret_cast<void (*)()>(&registra));
            registra(exq::db::sqliteHandleOf(conexao_.database()), nullptr, nullptr);
        }
        leituras() = 0;
    }
    ~ContaLeituras()
    {
        if (conexao_.engine() == exq::db::Engine::Postgres)
            conexao_.exec(QStringLiteral("DROP SEQUENCE tst_leituras"));
        else
            sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&registra));
    }
    ContaLeituras(const ContaLeituras&) = delete;
    ContaLeituras& operator=(const ContaLeituras&) = delete;

    // Orders 1 to 3 of CENTRO, one number taken a run.
    QString consulta() const
    {
        if (conexao_.engine() == exq::db::Engine::Postgres)
            return QStringLiteral("SELECT n.i AS cdOS, 'CENTRO' AS nmFilial FROM generate_series(1, 3) AS n(i)"
                                  " WHERE (SELECT nextval('tst_leituras')) > 0");
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3)"
                              " SELECT i AS cdOS, 'CENTRO' AS nmFilial FROM n WHERE (SELECT tst_leitura()) > 0");
    }
    // `sql`'s rows, each run taking numbers: one or more, as the engine plans the text, but as
    // many for every whole run of one text (a test compares a screen's runs with one run alone).
    QString contada(const QString& sql) const
    {
        const QString numero = conexao_.engine() == exq::db::Engine::Postgres
                                   ? QStringLiteral("SELECT nextval('tst_leituras')")
                                   : QStringLiteral("SELECT tst_leitura()");
        return QStringLiteral("SELECT * FROM (\n%1\n) AS tst_contada WHERE (%2) > 0").arg(sql, numero);
    }
    qint64 vezes() const
    {
        if (conexao_.engine() == exq::db::Engine::Postgres)
            return conexao_
                .scalar(QStringLiteral("SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM tst_leituras"))
                .toLongLong();
        return leituras();
    }

private:
    static std::atomic<qint64>& leituras()
    {
        static std::atomic<qint64> n{0};
        return n;
    }
    static void leitura(sqlite3_context* contexto, int, sqlite3_value**)
    {
        sqlite3_result_int64(contexto, ++leituras());
    }
    static int registra(sqlite3* banco, const char**, const void*)
    {
        return sqlite3_create_function(banco, "tst_leitura", 0, SQLITE_UTF8, nullptr, &leitura, nullptr, nullptr);
    }
    exq::db::Connection& conexao_;
};

} // namespace exq::test
