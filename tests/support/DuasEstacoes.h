#pragma once

// Work run at the same moment from two workstations, each on a connection of its own to the
// test's database (SQLite kept on disk, so that both open it).
#include "platform/db/Connection.h"

#include <QStringList>
#include <functional>
#include <mutex>
#include <thread>

namespace exq::test {

// Runs `trabalho` on workstations 1 and 2 at once; gives the message of each failure met.
inline QStringList EmDuasEstacoes(const db::ConnectionSettings& banco,
                                  const std::function<void(db::Connection& conn, int estacao)>& trabalho)
{
    QStringList falhas;
    std::mutex mutex;
    auto estacao = [&](int n) {
        try {
            db::Connection conn(QStringLiteral("estacao%1").arg(n));
            conn.open(banco);
            trabalho(conn, n);
        } catch (const std::exception& e) {
            std::lock_guard lock(mutex);
            falhas << QString::fromUtf8(e.what());
        }
    };
    std::thread a(estacao, 1), b(estacao, 2);
    a.join();
    b.join();
    return falhas;
}

} // namespace exq::test
