// Creates its own tables; a comment that names CREATE TABLE tblBeta is not a statement.
const char* alpha = "CREATE TABLE tblAlpha (id INTEGER);"
                    "CREATE TABLE IF NOT EXISTS dbOutro.tblShared (id INTEGER);";
