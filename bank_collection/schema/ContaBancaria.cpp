// Beneficiary bank accounts: an account that receives boletos in its own name (the cemetery
// boletos and the orders, sales and agreements of a branch with an approved account), the
// invoice types and branches it serves, and the document kinds of each bank. The finance
// screens that keep them build on these columns.
//
// The three account tables are this module's alone. Databases made before kept them from an
// earlier step of the service orders, hence "IF NOT EXISTS"; the beneficiary's columns are
// added here in both cases.
#include "platform/db/Schema.h"

namespace {

const bool registeredContaBancaria = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_2217_bank_collection_conta_bancaria"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS finContaBancaria ("
                       " idContaBancaria {{ID}},"
                       " idBanco INTEGER,"
                       " flHomologada SMALLINT NOT NULL DEFAULT 0);"
                       "CREATE TABLE IF NOT EXISTS finContaBancariaTipoFatura ("
                       " idContaBancaria INTEGER NOT NULL REFERENCES finContaBancaria (idContaBancaria),"
                       " idTipoFatura INTEGER NOT NULL,"
                       " PRIMARY KEY (idContaBancaria, idTipoFatura));"
                       "CREATE TABLE IF NOT EXISTS finContaBancariaFilial ("
                       " idContaBancaria INTEGER NOT NULL REFERENCES finContaBancaria (idContaBancaria),"
                       " idFilial INTEGER NOT NULL,"
                       " PRIMARY KEY (idContaBancaria, idFilial));"
                       "CREATE INDEX IF NOT EXISTS ixFinContaBancariaFilial ON finContaBancariaFilial (idFilial);"
                       "CREATE TABLE finEspecieDoc ("
                       " idEspecieDoc {{ID}},"
                       " sgEspecie VARCHAR(2),"
                       " cdEspecie INTEGER);"
                       "CREATE TABLE finEspecieDocBanco ("
                       " idBancoEspecie {{ID}},"
                       " idEspecieDoc INTEGER NOT NULL REFERENCES finEspecieDoc (idEspecieDoc));"
                       "ALTER TABLE finContaBancaria ADD COLUMN idBancoEspecie INTEGER"
                       " REFERENCES finEspecieDocBanco (idBancoEspecie);"
                       "ALTER TABLE finContaBancaria ADD COLUMN nmLocalPag VARCHAR(90);"
                       "ALTER TABLE finContaBancaria ADD COLUMN nmCedente VARCHAR(50);"
                       "ALTER TABLE finContaBancaria ADD COLUMN cdCNPJ VARCHAR(20);"
                       "ALTER TABLE finContaBancaria ADD COLUMN cdAgencia VARCHAR(10);"
                       "ALTER TABLE finContaBancaria ADD COLUMN cdConta VARCHAR(20);"
                       "ALTER TABLE finContaBancaria ADD COLUMN nmEnderecoCedente VARCHAR(50);"
                       "ALTER TABLE finContaBancaria ADD COLUMN cdAceite VARCHAR(1);"
                       "ALTER TABLE finContaBancaria ADD COLUMN cdCedente VARCHAR(20);"
                       "ALTER TABLE finContaBancaria ADD COLUMN flGeraPix SMALLINT NOT NULL DEFAULT 0;"
                       "ALTER TABLE finContaBancaria ADD COLUMN cdChavePix VARCHAR(77);"
                       "ALTER TABLE finContaBancaria ADD COLUMN cdTipoChave INTEGER;"
                       "ALTER TABLE finContaBancaria ADD COLUMN dsMensagemPix VARCHAR(100);"
                       "ALTER TABLE finContaBancaria ADD COLUMN dsURLWebServicePIX VARCHAR(500);"
                       "ALTER TABLE finContaBancaria ADD COLUMN dsInstrucao1 VARCHAR(75);"
                       "ALTER TABLE finContaBancaria ADD COLUMN dsInstrucao2 VARCHAR(75);"
                       "ALTER TABLE finContaBancaria ADD COLUMN dsInstrucao3 VARCHAR(75);"
                       "ALTER TABLE finContaBancaria ADD COLUMN dsInstrucao4 VARCHAR(75);"
                       "ALTER TABLE finContaBancaria ADD COLUMN dsInstrucao5 VARCHAR(75);"
                       "ALTER TABLE finContaBancaria ADD COLUMN dsInstrucao6 VARCHAR(75)"),
    });
    return true;
}();

} // namespace
