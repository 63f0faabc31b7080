// A screen that changes the schema itself.
const char* screen = "ALTER TABLE tblAlpha ADD COLUMN dt DATE";
