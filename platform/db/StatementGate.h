#pragma once

namespace exq::db {

class Connection;

// Told by a PostgreSQL connection of each statement it sends, on the connection's own thread,
// for a worker whose statements another thread may drop: a cancel request reaches the server
// only while a statement runs there, so one asked just before the statement went would be lost
// and the statement would run to its end. `mayStart` comes before the statement goes (false
// keeps it from going: it fails as cancelled); `sent` once it is on its way, before its answer
// is awaited, so that a drop that came in between cancels it then.
class StatementGate {
public:
    virtual ~StatementGate() = default;
    virtual bool mayStart() = 0;
    virtual void sent() = 0;
};

// PostgreSQL: `gate` is told of every statement `connection` sends from now on (null: none). SQLite
// needs none: a progress handler stops a statement that starts after a drop. Set on the
// connection's own thread while it is open.
void setStatementGate(Connection& connection, StatementGate* gate);

} // namespace exq::db
