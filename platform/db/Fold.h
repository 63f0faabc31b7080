#pragma once

#include <QString>

namespace exq::db {

// Folding for comparisons that ignore case and accents, as the program's names are
// compared. The SQL function fnFold(text) gives exactly the same result on both engines:
// SQLite runs this code, PostgreSQL a translate() over the same table (foldTableFrom/To).
QString fold(const QString& text);

// fold() of UTF-8 text made only of characters below U+0100 (most names), read and written as
// UTF-8 without a QString between: `out` (room for `size` bytes) receives the folded text and
// the result is its length; -1, with `out` left unspecified, for any other text (fold() it).
// SQLite's fnFold runs it for every row a folded search compares.
qsizetype foldLatinUtf8(const char* text, qsizetype size, char* out);

// The two sides of the folding table, character by character.
const QString& foldTableFrom();
const QString& foldTableTo();

} // namespace exq::db
