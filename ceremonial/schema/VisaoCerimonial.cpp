// What the ceremonial premium and cost reports read of each ceremonial (vwCerimonial): one row
// per ceremonial with its order or sale, its branch and administrative branch, its component,
// its five costs and their sum (vlCustos), and the sold value of its component in its order or
// sale: the lines with that component at quantity × value (vlComponente) less their discounts
// (vlDesconto), and the sub-lines holding it at the catalogue value × quantity, without discount.
// Total is vlComponente − vlDesconto. prc, the part of a ceremonial the staff premiums leave out,
// has no source yet: 0, every ceremonial counts whole. Amounts in cents.
//
// Each value is a correlated sum of its own, so a statement reads only the sums it names, and
// only for the ceremonials its conditions keep (the report's period walks dtCerimonial's index).
//
// fnRetornaPisoCerimonial(regional, administrative branch): the ceremonial floors of that
// administrative branch's branches the regional's service management covers; 0 when none.
#include "platform/db/Schema.h"

namespace {

// The sum of `linha` over the lines of the ceremonial's order (or sale) with its component, plus
// `sub` over the sub-lines holding it; 0 for neither.
QString somaDoComponente(const char* linha, const char* sub)
{
    const QString os = QStringLiteral("COALESCE((SELECT SUM(%1) FROM funComponenteOS L WHERE L.idOS = CE.idOS "
                                      "AND L.idComponente = CE.idComponente), 0)")
                           .arg(QLatin1String(linha));
    const QString venda =
        QStringLiteral("COALESCE((SELECT SUM(%1) FROM funComponenteVenda L WHERE L.idVenda = CE.idVenda "
                       "AND L.idComponente = CE.idComponente), 0)")
            .arg(QLatin1String(linha));
    if (!sub)
        return QStringLiteral("CAST(CASE WHEN CE.idOS IS NOT NULL THEN %1 ELSE %2 END AS BIGINT)").arg(os, venda);
    const QString subOS =
        QStringLiteral("COALESCE((SELECT SUM(S.qtSubComponenteOs * SC.vlComponente) FROM funComponenteOS L "
                       "JOIN funSubComponenteOs S ON S.idComponenteOs = L.idComponenteOs "
                       "JOIN vwComponente SC ON SC.idComponente = S.idSubComponente "
                       "WHERE L.idOS = CE.idOS AND S.idSubComponente = CE.idComponente), 0)");
    const QString subVenda =
        QStringLiteral("COALESCE((SELECT SUM(S.qtSubComponenteVenda * SC.vlComponente) FROM funComponenteVenda L "
                       "JOIN funSubComponenteVenda S ON S.idComponenteVenda = L.idComponenteVenda "
                       "JOIN vwComponente SC ON SC.idComponente = S.idSubComponente "
                       "WHERE L.idVenda = CE.idVenda AND S.idSubComponente = CE.idComponente), 0)");
    return QStringLiteral("CAST(CASE WHEN CE.idOS IS NOT NULL THEN %1 + %2 ELSE %3 + %4 END AS BIGINT)")
        .arg(os, subOS, venda, subVenda);
}

const QString kPisoDaFilialAdministrativa =
    QStringLiteral("SELECT CAST(COALESCE(SUM(COALESCE(F.vlPisoCerimonial, 0)), 0) AS BIGINT) FROM tbgFilial F "
                   "JOIN cerGerenteServicoFilial GSF ON GSF.idFilial = F.idFilial "
                   "JOIN cerGerenteServico GS ON GS.idGerenteServico = GSF.idGerenteServico "
                   "WHERE GS.idRegional = %1 AND F.idFilialAdministrativa = %2");

const bool registered = [] {
    exq::db::Views::add(
        {QStringLiteral("vwCerimonial"),
         QStringLiteral("SELECT CE.idCerimonial, CE.idOS, CE.idVenda, "
                        "CASE WHEN CE.idOS IS NOT NULL THEN 'OS' ELSE 'VENDA' END AS tipo, "
                        "COALESCE(OS.cdOS, V.cdVenda) AS codigo, CE.idFilial, F.nmFilial, "
                        "F.idFilialAdministrativa, FA.nmFilialAdministrativa, CE.idComponente, C.nmComponente, "
                        "CE.dtCerimonial, CE.vlGrafica, CE.vlRozorizevuzi, CE.vlAdornos, CE.vlDeslocamentoPadre, "
                        "CE.vlOutrosCustos, "
                        "CE.vlGrafica + CE.vlRozorizevuzi + CE.vlAdornos + CE.vlDeslocamentoPadre + "
                        "CE.vlOutrosCustos AS vlCustos, ") +
             somaDoComponente("L.qtComponente * L.vlComponente", "sub") + QStringLiteral(" AS vlComponente, ") +
             somaDoComponente("L.vlDesconto", nullptr) + QStringLiteral(" AS vlDesconto, ") +
             somaDoComponente("L.qtComponente * L.vlComponente - L.vlDesconto", "sub") +
             QStringLiteral(" AS Total, 0 AS prc "
                            "FROM cerCerimonial CE "
                            "JOIN tbgFilial F ON F.idFilial = CE.idFilial "
                            "LEFT JOIN tbgFilialAdministrativa FA "
                            "ON FA.idFilialAdministrativa = F.idFilialAdministrativa "
                            "LEFT JOIN funOS OS ON OS.idOS = CE.idOS "
                            "LEFT JOIN funVenda V ON V.idVenda = CE.idVenda "
                            "LEFT JOIN vwComponente C ON C.idComponente = CE.idComponente")});

    exq::db::SqlFunctions::add({
        .name = QStringLiteral("fnRetornaPisoCerimonial"),
        .argc = 2,
        .body = {},
        .deterministic = false,
        .query = kPisoDaFilialAdministrativa.arg(QStringLiteral("?1"), QStringLiteral("?2")),
    });
    // The reports read a period of ceremonials by their date.
    exq::db::Migrations::add({
        QStringLiteral("20261216_1400_ceremonial_piso_e_data"),
        QStringLiteral("CREATE INDEX ixCerCerimonial_data ON cerCerimonial (dtCerimonial)"),
        QStringLiteral("CREATE OR REPLACE FUNCTION fnRetornaPisoCerimonial(INTEGER, INTEGER) RETURNS BIGINT "
                       "LANGUAGE sql STABLE AS $$ %1 $$")
            .arg(kPisoDaFilialAdministrativa.arg(QStringLiteral("$1"), QStringLiteral("$2"))),
    });
    return true;
}();

} // namespace
