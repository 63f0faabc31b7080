#pragma once

#include <QString>

// What a typed search text may be. likeContains and likeStartsWith refuse the rest with
// DbError and this message, so no pattern ever nears what an engine takes (SQLite's "LIKE or
// GLOB pattern too complex"); screens ask first and show the message plainly.
namespace exq::db {

// The longest text a search takes: longer than any searched column holds, so no row is lost.
inline constexpr int kMaxSearchTextLength = 255;

// Why a typed search text cannot be searched (a NUL, more than kMaxSearchTextLength
// characters), in the user's language; empty when it can.
QString searchTextRefusal(const QString& text);

} // namespace exq::db
