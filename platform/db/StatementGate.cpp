/*
 * Passes the gate to the connection's PostgreSQL driver; a closed connection, another engine or
 * another driver class leaves it unset.
 */
#include "platform/db/StatementGate.h"

#include "platform/db/Connection.h"
#include "platform/db/PostgresDriver.h"

namespace exq::db {

void setStatementGate(Connection& connection, StatementGate* gate)
{
    if (!connection.isOpen() || connection.engine() != Engine::Postgres)
        return;
    if (auto* postgres = dynamic_cast<PostgresDriver*>(connection.database().driver()))
        postgres->setGate(gate);
}

} // namespace exq::db
