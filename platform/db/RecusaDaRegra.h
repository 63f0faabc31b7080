#pragma once

// A write the schema's own rules refuse (a trigger that keeps what must never happen from
// happening): PostgreSQL raises it with this SQLSTATE, SQLite's message starts with it and a
// colon. The rest of the message is the sentence the user reads, and the failed statement's
// error (DbError) is that sentence alone.
namespace exq::db {

inline constexpr const char* kRecusaDaRegra = "EXQ01";

} // namespace exq::db
