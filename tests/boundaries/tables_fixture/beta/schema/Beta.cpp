// Creates its own table and alters another module's, written in other letter case.
const char* beta = "CREATE TABLE tblBeta (id INTEGER);"
                   "ALTER TABLE DBOUTRO.TBLSHARED ADD COLUMN vl BIGINT;";
