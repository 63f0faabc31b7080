#pragma once

// Hand-written floors of the average ticket ("Tudo", no filter ticked): the same rows as the
// screen's five statements give, read straight from the tables. The period's orders (a member's
// by its own date, any other by its deceased's death) are read once and kept for the grouping of
// their instalments. The period is bound as days, twice: :de / :ate and :de2 / :ate2, the day
// after the last each.
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

#include <QString>

namespace exq::bench::ticket {

// A day written dd/MM/yyyy by the engine's own date format.
inline QString diaEscrito(db::Connection& c, const QString& coluna)
{
    return c.engine() == db::Engine::Postgres ? QStringLiteral("to_char(%1, 'DD/MM/YYYY')").arg(coluna)
                                              : QStringLiteral("strftime('%d/%m/%Y', %1)").arg(coluna);
}

// One row per order of the period, with its figures; `formas`: a last column, none when empty.
inline QString detalheAMao(db::Connection& c, const QString& formas)
{
    return QStringLiteral(
               "WITH R AS (SELECT O.idOS, O.dtOS AS dtReferencia FROM funOS O\n"
               "  WHERE O.flOSDeMembro = 1 AND O.dtOS >= :de AND O.dtOS < :ate\n"
               "  UNION ALL SELECT O.idOS, PF.dtFalecimento FROM funOS O\n"
               "  JOIN tbgPessoaFisica PF ON PF.idPessoa = O.idPessoaFalecida\n"
               "  WHERE (O.flOSDeMembro IS NULL OR O.flOSDeMembro <> 1)\n"
               "    AND PF.dtFalecimento >= :de2 AND PF.dtFalecimento < :ate2)\n"
               "SELECT O.cdOS, T.nmTipoOS, COALESCE(C.cdContrato, '') AS cdContrato, P.nmPessoa, U.idPessoa AS"
               " idUsuario,\n"
               "       FAC.nmFilialAdministrativa AS FilialAdmAtendente, FAD.nmFilialAdministrativa AS"
               " FilialAdmAtendimento,\n"
               "       FC.nmFilial, COALESCE(G.vlPago, 0) AS vlPago, COALESCE(G.vlLancado, 0) AS vlLancado,\n"
               "       COALESCE(G.QtdLancado, 0) AS QtdLancado, COALESCE(%1, '') AS UltPago,\n"
               "       CASE WHEN G.vlLancado > 0 THEN 1 ELSE 0 END AS OSVenda, %2 AS dtOS, RG.nmRegional%3\n"
               "FROM R\n"
               "%4 funOS O ON O.idOS = R.idOS\n"
               "LEFT JOIN (SELECT FO.idOS, COUNT(*) AS QtdLancado, CAST(SUM(F.vlFatura) AS BIGINT) AS vlLancado,\n"
               "       CAST(SUM(CASE WHEN F.dtPago IS NULL THEN 0 ELSE F.vlPago END) AS BIGINT) AS vlPago,"
               " MAX(F.dtPago) AS UltPago\n"
               "  FROM R %4 funFaturaOS FO ON FO.idOS = R.idOS\n"
               "  %4 cntFatura F ON F.idFatura = FO.idFatura\n"
               "  WHERE F.flExcluida = 0 GROUP BY FO.idOS) G ON G.idOS = O.idOS\n"
               "LEFT JOIN cntContrato C ON C.idContrato = O.idContrato\n"
               "%4 funTipoOS T ON T.idTipoOS = O.idTipoOS\n"
               "%4 segUsuario U ON U.idPessoa = O.idUsuarioCadastro\n"
               "%4 tbgPessoa P ON P.idPessoa = U.idPessoa\n"
               "%4 tbgFilial FC ON FC.idFilial = U.idFilial\n"
               "%4 tbgFilialAdministrativa FAC ON FAC.idFilialAdministrativa = FC.idFilialAdministrativa\n"
               "%4 tbgFilial FD ON FD.idFilial = O.idFilialDestino\n"
               "%4 tbgFilialAdministrativa FAD ON FAD.idFilialAdministrativa = FD.idFilialAdministrativa\n"
               "%4 tbgRegional RG ON RG.idRegional = FD.idRegional\n")
        .arg(diaEscrito(c, QStringLiteral("G.UltPago")), c.dialect().dateOf(QStringLiteral("R.dtReferencia")),
             formas.isEmpty() ? QString() : QStringLiteral(",\n       ") + formas,
             // SQLite keeps the order of CROSS JOINs: the period's orders first, then what each
             // joins by key (left to itself it read them again for every attendant and branch).
             c.engine() == db::Engine::Sqlite ? QStringLiteral("CROSS JOIN") : QStringLiteral("JOIN"));
}

// The list: every order with its live instalments' payment methods, each once, by name, read by
// the order's key.
inline QString listaAMao(db::Connection& c)
{
    const QString formas =
        QStringLiteral("(SELECT ") +
        c.dialect().stringAgg(QStringLiteral("M.nm"), QStringLiteral("', '"), QStringLiteral("M.nm")) +
        QStringLiteral(" FROM (SELECT DISTINCT FP.nmFormaPagamento AS nm FROM funFaturaOS FO"
                       " JOIN cntFatura F ON F.idFatura = FO.idFatura AND F.flExcluida = 0"
                       " JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FO.idFormaPagamento"
                       " WHERE FO.idOS = O.idOS ORDER BY FP.nmFormaPagamento) M)");
    return detalheAMao(c, formas) + QStringLiteral("ORDER BY FAD.nmFilialAdministrativa, O.cdOS");
}

// A grouping of the orders' rows: the billed total, the orders, the ticket and the share that
// sold something, as the report works them out.
inline QString grupoAMao(db::Connection& c, const QString& chaves, const QString& agrupamento, const QString& ordem)
{
    return QStringLiteral("SELECT %1, CAST(SUM(X.vlLancado) AS BIGINT), COUNT(X.cdOS),\n"
                          "       CAST(ROUND(SUM(X.vlLancado) * 1.0 / COUNT(X.cdOS)) AS BIGINT), SUM(X.OSVenda),"
                          " SUM(X.OSVenda) * 100.0 / COUNT(X.cdOS)\n"
                          "FROM (")
               .arg(chaves) +
           detalheAMao(c, {}) + QStringLiteral(") X\nGROUP BY %1\nORDER BY %2").arg(agrupamento, ordem);
}

inline QString porFilialAMao(db::Connection& c)
{
    return grupoAMao(c, QStringLiteral("X.FilialAdmAtendente"), QStringLiteral("X.FilialAdmAtendente"),
                     QStringLiteral("X.FilialAdmAtendente"));
}

inline QString porAtendenteAMao(db::Connection& c)
{
    return grupoAMao(c, QStringLiteral("X.idUsuario, X.nmPessoa"), QStringLiteral("X.idUsuario, X.nmPessoa"),
                     QStringLiteral("X.nmPessoa, X.idUsuario"));
}

inline QString porRegionalAMao(db::Connection& c)
{
    return grupoAMao(c, QStringLiteral("X.nmRegional"), QStringLiteral("X.nmRegional"), QStringLiteral("X.nmRegional"));
}

inline QString porDiaAMao(db::Connection& c)
{
    return grupoAMao(c, diaEscrito(c, QStringLiteral("X.dtOS")), QStringLiteral("X.dtOS"), QStringLiteral("X.dtOS"));
}

} // namespace exq::bench::ticket
