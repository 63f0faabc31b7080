// A module without a schema/ folder keeps its tables in a *Schema.cpp file.
const char* gamma = "CREATE TABLE tblGamma (id INTEGER); DROP TABLE tblGammaAntiga";
