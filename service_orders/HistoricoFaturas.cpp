/*
 * Builds, without running it, the query for the recorded events of some invoices. A text of keys
 * becomes a list of distinct numbers, which is bound under the one name that the statement's three
 * selects share, so the statement and its values must be used together. The events come from
 * different tables and are brought to one row shape by UNION.
 */
#include "service_orders/HistoricoFaturas.h"

#include <QStringList>

namespace exq::service_orders {

// Keeps the order of first appearance: "12, 13,,x,12" gives 12 and 13. A number too large for 64
// bits fails the conversion and is dropped like a word would be; a text without a valid key gives
// an empty list.
QList<qint64> ChavesDasFaturas(const QString& idFaturas)
{
    QList<qint64> chaves;
    for (const QString& parte : idFaturas.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 chave = parte.trimmed().toLongLong(&ok);
        if (ok && !chaves.contains(chave))
            chaves << chave;
    }
    return chaves;
}

// UNION matches columns by position and takes their names from the first select, so a column added
// to one select must go in the same place in the other two. For receipts and return payments the
// reference, due date and invoice value are read from the invoice as it stands now, not as it was
// at the event; the inner joins leave out an event whose user or invoice has no row.
QString SqlHistoricoFaturas()
{
    // The copies of the invoice rows; the author's login upper-cased.
    static const QString copias = QStringLiteral(
        "SELECT B.idBak, B.dtSeguranca, B.cdReferencia, "
        "CASE B.cdOperacao WHEN 'I' THEN 'INCLUSÃO' WHEN 'U' THEN 'ALTERAÇÃO' WHEN 'D' THEN 'EXCLUSAO' "
        "ELSE B.cdOperacao END AS cdOperacao, "
        "UPPER(B.nmUsuarioSeguranca) AS nmLogin, B.nmUsuarioDoLogin, B.dtVencimento, B.dtPago, B.vlFatura, "
        "B.vlPago, B.UsuarioBaixa, B.FilialBaixa, B.UsuarioAudita, B.idFatura, B.cdContrato, B.idContrato "
        "FROM vwCntFaturaBAK B WHERE B.idFatura IN (:ids)");
    // The receipts at the banking correspondent, by the user and branch that took them.
    static const QString correspondente = QStringLiteral(
        "SELECT R.idBoletoRecebido AS idBak, R.dtSeguranca, F.cdReferencia, 'CORBAN' AS cdOperacao, "
        "U.nmLogin, U.nmUsuario AS nmUsuarioDoLogin, F.dtVencimento, R.dtRecebimento AS dtPago, F.vlFatura, "
        "F.vlPago, U.nmUsuario AS UsuarioBaixa, FL.nmFilial AS FilialBaixa, UA.nmUsuario AS UsuarioAudita, "
        "F.idFatura, C.cdContrato, F.idContrato "
        "FROM cntBoletosRecebidos R "
        "JOIN cntFatura F ON F.idFatura = R.idFatura "
        "JOIN vwUsuario U ON U.idUsuario = R.idUsuario "
        "JOIN tbgFilial FL ON FL.idFilial = R.idFilial "
        "LEFT JOIN vwUsuario UA ON UA.idUsuario = F.idUsuarioAudita "
        "LEFT JOIN cntContrato C ON C.idContrato = F.idContrato "
        "WHERE R.idFatura IN (:ids)");
    // The payments the banks' return files reported, by the user who processed the file; the
    // paid value is the net value returned.
    static const QString retornos = QStringLiteral(
        "SELECT V.idBoletoArquivoRetorno AS idBak, V.dtProcessamentoRetorno AS dtSeguranca, F.cdReferencia, "
        "'PROC. BOLETO' AS cdOperacao, U.nmLogin, U.nmUsuario AS nmUsuarioDoLogin, F.dtVencimento, "
        "V.dtPagoRetorno AS dtPago, F.vlFatura, V.vlLiquidoRetorno AS vlPago, '-' AS UsuarioBaixa, "
        "'-' AS FilialBaixa, UA.nmUsuario AS UsuarioAudita, F.idFatura, C.cdContrato, F.idContrato "
        "FROM vwBoleto V "
        "JOIN cntFatura F ON F.idFatura = V.idFatura "
        "JOIN vwUsuario U ON U.idUsuario = V.idUsuarioProcessa "
        "LEFT JOIN vwUsuario UA ON UA.idUsuario = F.idUsuarioAudita "
        "LEFT JOIN cntContrato C ON C.idContrato = F.idContrato "
        "WHERE V.idFatura IN (:ids) AND V.flBoletoPago = 1");
    // Events of one moment keep a stable order.
    static const QString sql = copias + QStringLiteral(" UNION ") + correspondente + QStringLiteral(" UNION ") +
                               retornos + QStringLiteral(" ORDER BY idFatura, dtSeguranca, cdOperacao, idBak");
    return sql;
}

// The name carries its colon, as in the SQL text, and this one entry serves the three IN (:ids).
exq::db::SqlParams ParametrosHistoricoFaturas(const QList<qint64>& idFaturas)
{
    return {{QStringLiteral(":ids"), QVariant::fromValue(exq::db::SqlList::of(idFaturas))}};
}

} // namespace exq::service_orders
