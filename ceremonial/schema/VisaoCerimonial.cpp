// What the ceremonial premium and cost reports read of each ceremonial (vwCerimonial): one row
// per ceremonial with its order or sale, its branch and administrative branch, its component,
// its five costs and their sum (vlCustos), and the sold value of its component in its order or
// sale: the lines with that component at quantity × value (vlComponente) less their discounts
// (vlDesconto), and the sub-lines holding it at the catalogue value × quantity, without discount.
// Total is vlComponente − vlDesconto. prc, the part of a ceremonial the staff premiums leave out,
// has no source yet: 0, every ceremonial counts whole. Amounts in cents.
//
// Each value is a correlated sum of its own, so a statement reads only the sums it names, and
// only for the ceremonials its conditions keep (the report's period walks dtCerimonial's index):
// a month of ceremonials never reads the lines of the other months.
//
// fnRetornaPisoCerimonial(regional, administrative branch): the ceremonial floors of that
// administrative branch's branches the regional's service management covers; 0 when none.
#include "platform/db/Schema.h"

namespace {

// The sum of `linha` over the lines of the ceremonial's order (or sale) with its component, plus,
// with `comSubLinhas`, the catalogue value of the sub-lines holding it; 0 for neither. One
// subquery per kind of owner, so a ceremonial costs one lookup of each value it is read for.
QString somaDoComponente(const char* linha, bool comSubLinhas)
{
    const auto soma = [&](const char* linhas, const char* chave, const char* subLinhas, const char* chaveLinha,
                          const char* quantidade) {
        QString partes = QStringLiteral("SELECT %1 AS v FROM %2 L WHERE L.%3 = CE.%3 AND L.idComponente = "
                                        "CE.idComponente")
                             .arg(QLatin1String(linha), QLatin1String(linhas), QLatin1String(chave));
        if (comSubLinhas)
            partes += QStringLiteral(" UNION ALL SELECT S.%1 * SC.vlComponente FROM %2 L JOIN %3 S ON S.%4 = L.%4 "
                                     "JOIN vwComponente SC ON SC.idComponente = S.idSubComponente "
                                     "WHERE L.%5 = CE.%5 AND S.idSubComponente = CE.idComponente")
                          .arg(QLatin1String(quantidade), QLatin1String(linhas), QLatin1String(subLinhas),
                               QLatin1String(chaveLinha), QLatin1String(chave));
        return QStringLiteral("COALESCE((SELECT SUM(X.v) FROM (%1) X), 0)").arg(partes);
    };
    return QStringLiteral("CAST(CASE WHEN CE.idOS IS NOT NULL THEN %1 ELSE %2 END AS BIGINT)")
        .arg(soma("funComponenteOS", "idOS", "funSubComponenteOs", "idComponenteOs", "qtSubComponenteOs"),
             soma("funComponenteVenda", "idVenda", "funSubComponenteVenda", "idComponenteVenda",
                  "qtSubComponenteVenda"));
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
             somaDoComponente("L.qtComponente * L.vlComponente", true) + QStringLiteral(" AS vlComponente, ") +
             somaDoComponente("L.vlDesconto", false) + QStringLiteral(" AS vlDesconto, ") +
             somaDoComponente("L.qtComponente * L.vlComponente - L.vlDesconto", true) +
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
    // A branch's ceremonials of a period: the commissions read them one branch at a time, in the
    // report's order; the team premiums group each branch's, finding their lines by the keys the
    // index holds, without the table's rows.
    exq::db::Migrations::add({
        QStringLiteral("20261218_0300_ceremonial_filial_e_data"),
        QStringLiteral("CREATE INDEX ixCerCerimonial_filial_data ON cerCerimonial (idFilial, dtCerimonial, "
                       "idComponente, idOS, idVenda)"),
    });
    return true;
}();

} // namespace
