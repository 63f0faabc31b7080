#pragma once

// Hand-written floors of the components used: the same rows as the report's statements give,
// read straight from the tables. The period is bound as days: :de the first, :ate the day after
// the last.
#include <QString>

namespace exq::bench::componentes {

// Each part's lines of the period (the orders' lines, the sub-components consumed in them, the
// sales' lines), the component's name read from its item or service by key.
inline QString nomeDoComponente(const QString& c)
{
    return QStringLiteral("COALESCE((SELECT I.nmItem FROM estItem I WHERE I.idItem = %1.idItem), "
                          "(SELECT S.dsServico FROM cntServico S WHERE S.idServico = %1.idServico))")
        .arg(c);
}

inline QString partesAMao()
{
    return QStringLiteral(
        "SELECT CAST(O.cdOS AS VARCHAR(20)) AS cdOS, C.idItem, C.idServico, FC.qtComponente, FC.vlComponente,\n"
        "       FC.vlDesconto, (FC.qtComponente * FC.vlComponente) - FC.vlDesconto AS SubTotal,\n"
        "       O.idFilialCadastro AS idFilialP, O.idFilialDestino AS idFilialR, T.flAssociado, T.nmTipoOS,\n"
        "       'OS' AS nmTipoVenda\n"
        "FROM funOS O\n"
        "JOIN funComponenteOS FC ON FC.idOS = O.idOS\n"
        "JOIN funComponente C ON C.idComponente = FC.idComponente\n"
        "JOIN funTipoOS T ON T.idTipoOS = O.idTipoOS\n"
        "WHERE O.dtOS >= :de AND O.dtOS < :ate\n"
        "UNION ALL\n"
        "SELECT CAST(O.cdOS AS VARCHAR(20)), C.idItem, C.idServico, SB.qtSubComponenteOs, 0, 0, 0,\n"
        "       O.idFilialCadastro, O.idFilialDestino, T.flAssociado, T.nmTipoOS, 'SUB-COM.'\n"
        "FROM funOS O\n"
        "JOIN funComponenteOS FC ON FC.idOS = O.idOS\n"
        "JOIN funSubComponenteOs SB ON SB.idComponenteOs = FC.idComponenteOs\n"
        "JOIN funComponente C ON C.idComponente = SB.idSubComponente\n"
        "JOIN funTipoOS T ON T.idTipoOS = O.idTipoOS\n"
        "WHERE O.dtOS >= :de AND O.dtOS < :ate\n"
        "UNION ALL\n"
        "SELECT CAST(V.cdVenda AS VARCHAR(20)), C.idItem, C.idServico, FC.qtComponente, FC.vlComponente,\n"
        "       FC.vlDesconto, (FC.qtComponente * FC.vlComponente) - FC.vlDesconto,\n"
        "       V.idFilialVende, V.idFilialVende, COALESCE(T.flAssociado, 0), NULL, 'VENDA'\n"
        "FROM funVenda V\n"
        "JOIN funComponenteVenda FC ON FC.idVenda = V.idVenda\n"
        "JOIN funComponente C ON C.idComponente = FC.idComponente\n"
        "LEFT JOIN funOS OS ON OS.idOS = V.idOS\n"
        "LEFT JOIN funTipoOS T ON T.idTipoOS = OS.idTipoOS\n"
        "WHERE V.dtVenda >= :de AND V.dtVenda < :ate\n");
}

// The kind of client as the report words it: an associate, else the order's type (a sale
// without an associate is a private client's).
inline QString tipoDoCliente()
{
    return QStringLiteral("CASE WHEN X.flAssociado = 1 THEN 'Associado' WHEN X.nmTipoVenda = 'VENDA' THEN "
                          "'Particular' ELSE X.nmTipoOS END");
}

// Every line with its names, in the report's order; the component's name read by key for each
// line (`porChave`) or its item and service joined.
inline QString detalheAMao(bool porChave)
{
    return QStringLiteral("SELECT X.cdOS, %1 AS nmComponente, X.qtComponente, X.vlComponente, X.vlDesconto,\n"
                          "       X.SubTotal, FP.nmFilial AS FilialP, FR.nmFilial AS FilialR, %2 AS TipoOS,\n"
                          "       X.nmTipoVenda\n"
                          "FROM (%3) X\n"
                          "JOIN tbgFilial FP ON FP.idFilial = X.idFilialP\n"
                          "JOIN tbgFilial FR ON FR.idFilial = X.idFilialR\n"
                          "%4"
                          "ORDER BY nmComponente, FilialP, LENGTH(X.cdOS), X.cdOS, X.nmTipoVenda")
        .arg(porChave ? nomeDoComponente(QStringLiteral("X")) : QStringLiteral("COALESCE(I.nmItem, S.dsServico)"),
             tipoDoCliente(), partesAMao(),
             porChave ? QString()
                      : QStringLiteral("LEFT JOIN estItem I ON I.idItem = X.idItem\n"
                                       "LEFT JOIN cntServico S ON S.idServico = X.idServico\n"));
}

// The lines counted and summed per component (and kind of client, when `porCliente`), the
// branches only tested for presence, the names read once per group.
inline QString resumoAMao(bool porCliente)
{
    const QString chave = porCliente ? QStringLiteral(", X.flAssociado, X.nmTipoOS, X.nmTipoVenda") : QString();
    const QString grupos =
        QStringLiteral("SELECT X.idItem, X.idServico%1, COUNT(X.cdOS) AS Qtd, SUM(X.SubTotal) AS Total\n"
                       "FROM (%2) X\n"
                       "WHERE EXISTS (SELECT 1 FROM tbgFilial FP WHERE FP.idFilial = X.idFilialP)\n"
                       "  AND EXISTS (SELECT 1 FROM tbgFilial FR WHERE FR.idFilial = X.idFilialR)\n"
                       "GROUP BY X.idItem, X.idServico%1")
            .arg(chave, partesAMao());
    if (porCliente)
        return QStringLiteral("SELECT G.nmComponente, SUM(G.Qtd) AS Qtd, G.TipoOS\n"
                              "FROM (SELECT %1 AS nmComponente, X.Qtd, %2 AS TipoOS FROM (%3) X) G\n"
                              "GROUP BY G.nmComponente, G.TipoOS\n"
                              "ORDER BY G.nmComponente, G.TipoOS")
            .arg(nomeDoComponente(QStringLiteral("X")), tipoDoCliente(), grupos);
    return QStringLiteral("SELECT G.nmComponente, SUM(G.Qtd) AS Qtd, CAST(SUM(G.Total) AS BIGINT) AS TotalVendido\n"
                          "FROM (SELECT %1 AS nmComponente, X.Qtd, X.Total FROM (%2) X) G\n"
                          "GROUP BY G.nmComponente\n"
                          "ORDER BY G.nmComponente")
        .arg(nomeDoComponente(QStringLiteral("X")), grupos);
}

// Per kind: each part counted and summed on its own, a part without lines giving no row.
inline QString porTipoAMao()
{
    return QStringLiteral("SELECT X.nmTipoVenda, COUNT(X.cdOS) AS Qtd, CAST(SUM(X.SubTotal) AS BIGINT) AS "
                          "TotalVendido\n"
                          "FROM (%1) X\n"
                          "WHERE EXISTS (SELECT 1 FROM tbgFilial FP WHERE FP.idFilial = X.idFilialP)\n"
                          "  AND EXISTS (SELECT 1 FROM tbgFilial FR WHERE FR.idFilial = X.idFilialR)\n"
                          "GROUP BY X.nmTipoVenda\n"
                          "ORDER BY X.nmTipoVenda")
        .arg(partesAMao());
}

} // namespace exq::bench::componentes
