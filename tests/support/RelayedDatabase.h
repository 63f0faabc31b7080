#pragma once

// The test's PostgreSQL database reached as a distant desk reaches it: over TLS, through a
// DelayingRelay on 127.0.0.1 in front of the test cluster's TLS port (EXQ_TEST_PG_TLS).
#include "platform/db/Connection.h"
#include "tests/support/DbFixture.h"
#include "tests/support/DelayingRelay.h"

#include <QString>
#include <memory>

namespace exq::test {

// The test cluster's TLS port on 127.0.0.1; 0 when the cluster has none.
inline int postgresTlsPort()
{
    return qEnvironmentVariable("EXQ_TEST_PG_TLS").section(u':', 1).toInt();
}

// A relay in front of the test cluster (null when it has no TLS port), and `connection` opened
// again on the test's database through it.
inline std::unique_ptr<DelayingRelay> reopenThroughRelay(db::Connection& connection, const TestDatabase& database)
{
    const int port = postgresTlsPort();
    if (port == 0)
        return nullptr;
    auto relay = std::make_unique<DelayingRelay>(port);
    db::ConnectionSettings settings = database.settings();
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = relay->port();
    settings.rootCertificate = qEnvironmentVariable("EXQ_TEST_PG_CA");
    connection.open(settings);
    return relay;
}

} // namespace exq::test
