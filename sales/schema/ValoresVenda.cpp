// What each sale is worth beside what its instalments launched and paid, as the value reports
// read it (vwfunVenda_Valores). The sale keeps its total (vlTotalVenda); launched and paid are
// summed per row on the sale's own instalment links, by the key of funFaturaVenda: never a
// grouping over every invoice.
#include "platform/db/Schema.h"
#include "sales/Public.h"

namespace {

// The instalments not deleted of funVenda V; `soma` is what each adds. Whole cents on both
// engines (PostgreSQL sums integers as decimals).
QString somaDasParcelas(const QString& soma, const QString& condicao = {})
{
    return QStringLiteral("CAST(COALESCE((SELECT SUM(%1) FROM funFaturaVenda FV JOIN cntFatura F ON F.idFatura = "
                          "FV.idFatura WHERE FV.idVenda = V.idVenda AND F.flExcluida = 0%2), 0) AS BIGINT)")
        .arg(soma, condicao);
}

const bool registeredValoresVenda = [] {
    exq::db::Views::add({QString::fromLatin1(exq::sales::kVwFunVenda_Valores),
                         QStringLiteral("SELECT V.idVenda, V.cdVenda, V.dtVenda, V.idFilialVende, V.idOS, "
                                        "V.vlTotalVenda AS vlVenda, ") +
                             somaDasParcelas(QStringLiteral("F.vlFatura")) + QStringLiteral(" AS VlLancado, ") +
                             somaDasParcelas(QStringLiteral("F.vlPago"), QStringLiteral(" AND F.dtPago IS NOT NULL")) +
                             QStringLiteral(" AS vlPago FROM funVenda V")});
    return true;
}();

} // namespace
