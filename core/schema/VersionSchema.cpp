// The version table: the programs of the group and their versions, each with the addresses of
// its installer and the SHA-256 digest the download must match. The kernel's (the workstations'
// role may only read it); the shell's self-update reads it.
#include "platform/db/Schema.h"

namespace {

const bool registeredVersionSchema = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_1500_update_versions"),
        QStringLiteral("CREATE TABLE segSistema ("
                       " idSistema {{ID}},"
                       " nmSistema VARCHAR(60) NOT NULL,"
                       " flAtiva SMALLINT NOT NULL DEFAULT 1);"
                       // Each part stays below 100, so the four parts padded to two digits and read as
                       // one number equal a1*1000000 + a2*10000 + a3*100 + a4.
                       "CREATE TABLE segVersaoSistema ("
                       " idVersaoSistema {{ID}},"
                       " idSistema INTEGER NOT NULL REFERENCES segSistema (idSistema),"
                       " nnVersao1 INTEGER NOT NULL CHECK (nnVersao1 BETWEEN 0 AND 99),"
                       " nnVersao2 INTEGER NOT NULL CHECK (nnVersao2 BETWEEN 0 AND 99),"
                       " nnVersao3 INTEGER NOT NULL CHECK (nnVersao3 BETWEEN 0 AND 99),"
                       " nnVersao4 INTEGER NOT NULL CHECK (nnVersao4 BETWEEN 0 AND 99),"
                       " dsVersao TEXT,"
                       " dtLancamento {{DATETIME}},"
                       " flAtiva SMALLINT NOT NULL DEFAULT 1,"
                       " flVersaoMinima SMALLINT NOT NULL DEFAULT 0,"
                       " dsArquivoOrigem1 VARCHAR(500),"
                       " dsArquivoOrigem2 VARCHAR(500),"
                       " dsArquivoDestino VARCHAR(260),"
                       " dsParametros VARCHAR(500),"
                       " dsWebOrigem1 VARCHAR(500),"
                       " dsWebOrigem2 VARCHAR(500),"
                       // Lower-case hexadecimal SHA-256 of the installer; no digest, no installation.
                       " dsDigestoSHA256 CHAR(64));"
                       "CREATE INDEX ixsegVersaoSistema_idSistema ON segVersaoSistema (idSistema)"),
    });
    // The installer's detached Ed25519 signature (base64), made with the release key.
    exq::db::Migrations::add({
        QStringLiteral("20261212_1610_update_signature"),
        QStringLiteral("ALTER TABLE segVersaoSistema ADD COLUMN dsAssinatura VARCHAR(100)"),
    });
    return true;
}();

} // namespace
