// The same module alters its own table in another file.
const char* more = "ALTER TABLE tblAlpha ADD COLUMN nm VARCHAR(10)";
