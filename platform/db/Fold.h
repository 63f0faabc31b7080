#pragma once

#include <QString>

namespace exq::db {

// Folding for comparisons that ignore case and accents, as the program's names are
// compared. The SQL function fnFold(text) gives exactly the same result on both engines:
// SQLite runs this code, PostgreSQL a translate() over the same table (foldTableFrom/To).
QString fold(const QString& text);

// The two sides of the folding table, character by character.
const QString& foldTableFrom();
const QString& foldTableTo();

} // namespace exq::db
