// The occurrences the banks' return files report for the boletos (registration, payment,
// cancellation...), written by the return processing outside this program, and vwBoleto:
// every boleto of every bank with each of its return occurrences (a boleto without any once,
// with Null return columns). The history of an invoice reads the paid ones.
//
// Amounts are BIGINT cents; flBoletoPago is 1 on the occurrence that settled the boleto, 0 on the
// others, Null for a boleto without occurrences (so that asking for the paid ones lets the
// server join only the boletos that have occurrences).
#include "bank_collection/BoletoTables.h"
#include "platform/db/Schema.h"

#include <QStringList>

namespace {

using exq::boleto::BancoBoleto;

// One SELECT per bank, each joined to its own return rows, so that a condition on the invoice
// reaches every bank's index on idFatura.
QString boletosComRetorno()
{
    QStringList partes;
    for (const BancoBoleto& banco : exq::boleto::bancosBoleto()) {
        partes << QStringLiteral("SELECT B.idBoleto, %1 AS idBancoBoleto, '%2' AS BancoBoleto, B.idFatura, "
                                 "B.nnNossoNumero, B.dtEmissao, B.dtVencimento, B.vlDocumento, B.flImpresso, "
                                 "R.idBoletoArquivoRetorno, R.idArquivoRetorno, R.cdOcorrencia AS cdOcorrenciaRetorno, "
                                 "R.flBoletoPago, R.dtPago AS dtPagoRetorno, "
                                 "R.vlPago AS vlPagoRetorno, R.vlTarifa AS vlTarifaRetorno, "
                                 "R.vlLiquido AS vlLiquidoRetorno, R.dtCredito AS dtCreditoRetorno, "
                                 "R.dtProcessamento AS dtProcessamentoRetorno, R.idUsuarioProcessa "
                                 "FROM %3 B LEFT JOIN finBoletoArquivoRetorno R "
                                 "ON R.idBanco = %1 AND R.idBoleto = B.idBoleto")
                      .arg(QString::number(banco.idBanco), banco.nome, banco.boleto);
    }
    return partes.join(QStringLiteral(" UNION ALL "));
}

const bool registeredBoletoRetorno = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1941_bank_collection_retorno"),
        QStringLiteral("CREATE TABLE finBoletoArquivoRetorno ("
                       " idBoletoArquivoRetorno {{ID}},"
                       " idBanco INTEGER NOT NULL,"
                       " idBoleto INTEGER NOT NULL,"
                       " idArquivoRetorno INTEGER,"
                       " cdOcorrencia VARCHAR(2),"
                       " flBoletoPago SMALLINT NOT NULL DEFAULT 0,"
                       " dtPago {{DATETIME}},"
                       " vlPago BIGINT,"
                       " vlTarifa BIGINT,"
                       " vlLiquido BIGINT,"
                       " dtCredito {{DATETIME}},"
                       " dtProcessamento {{DATETIME}},"
                       " idUsuarioProcessa INTEGER);"
                       "CREATE INDEX ixFinBoletoArquivoRetorno_boleto ON finBoletoArquivoRetorno (idBanco, idBoleto)"),
    });
    exq::db::Views::add({QStringLiteral("vwBoleto"), boletosComRetorno()});
    return true;
}();

} // namespace
