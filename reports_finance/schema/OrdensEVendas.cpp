// The orders and sales as the financial reports read them, each with the figures of its live
// instalments. Each figure is read per row by the order's or sale's own key (the instalment
// links are indexed by it), so a report that reads a few orders reads only their instalments;
// never a grouping over every invoice. The order's sum of instalments is the one it keeps
// (vlSomaLancada, moved by the instalments' triggers).
#include "platform/db/Schema.h"
#include "reports_finance/Public.h"

namespace {

// The live instalments of one owner, by its link table and key column.
QString faturasVivas(const char* ligacao, const char* chave, const char* dono)
{
    return QStringLiteral("FROM %1 L JOIN cntFatura F ON F.idFatura = L.idFatura AND F.flExcluida = 0 "
                          "WHERE L.%2 = %3.%2")
        .arg(QLatin1String(ligacao), QLatin1String(chave), QLatin1String(dono));
}

QString figuras(const char* ligacao, const char* chave, const char* dono)
{
    const QString de = faturasVivas(ligacao, chave, dono);
    return QStringLiteral("(SELECT COUNT(*) %1) AS qtParcelas, "
                          "(SELECT COUNT(*) %1 AND F.dtPago IS NOT NULL) AS qtPagas, "
                          "(SELECT COALESCE(SUM(F.vlPago), 0) %1 AND F.dtPago IS NOT NULL) AS vlPagas")
        .arg(de);
}

const bool registered = [] {
    exq::db::Views::add({QLatin1String(exq::reports_finance::kVwOS),
                         QStringLiteral("SELECT O.idOS, O.cdOS, O.dtOS, O.idContrato, O.idFilialDestino, "
                                        "O.idFilialCadastro, O.idUsuarioCadastro, O.idPessoaSolicitante, "
                                        "O.idPessoaFalecida, O.idLogradouroSolicitante, O.nnEnderecoSolicitante, "
                                        "O.dsComplementoEndereco, O.flAtendimentoPorTelefone, "
                                        "O.idStatusOS AS idStatusOs, O.idTipoOS AS idTipoOs, "
                                        "O.vlSomaLancada AS vlParcelas, ") +
                             figuras("funFaturaOS", "idOS", "O") + QStringLiteral(" FROM funOS O")});
    exq::db::Views::add({QLatin1String(exq::reports_finance::kVwVenda),
                         QStringLiteral("SELECT V.idVenda, V.cdVenda, V.dtVenda, V.idFilialVende, V.idUsuarioVende, "
                                        "V.idOS, (SELECT COALESCE(SUM(F.vlFatura), 0) ") +
                             faturasVivas("funFaturaVenda", "idVenda", "V") + QStringLiteral(") AS vlParcelas, ") +
                             figuras("funFaturaVenda", "idVenda", "V") + QStringLiteral(" FROM funVenda V")});
    // The orders under a debt agreement, by the agreements' order key: with the orders that have
    // none (NOT EXISTS on the same key) they make every order once.
    exq::db::Views::add({QLatin1String(exq::reports_finance::kVwOSComAcordo),
                         QStringLiteral("SELECT O.* FROM vwOS O WHERE EXISTS (SELECT 1 FROM funAcordoOS A "
                                        "WHERE A.idOS = O.idOS)")});
    return true;
}();

} // namespace
