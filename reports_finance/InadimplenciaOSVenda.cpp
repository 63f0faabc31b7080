#include "reports_finance/InadimplenciaOSVenda.h"

#include "platform/db/Dialect.h"
#include "reports_finance/Public.h"

namespace exq::reports_finance {

namespace {

using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

// The three populations of the order and sale delinquency: the orders with a debt agreement,
// the other orders, and the sales.
enum class Parte { OSComAcordo, OSSemAcordo, Venda };

// A stored due date is a day: it is before the instant `agora` when it is before the day after
// (or before that very day, at midnight sharp). Bound as a day, it compares with the stored
// date on both engines and the due-date and link indexes serve it.
QDate primeiroDiaNaoVencido(const QDateTime& agora)
{
    return agora.time() == QTime(0, 0) ? agora.date() : agora.date().addDays(1);
}

// The filter lines of one part, each on the part's own columns: the receiving branch and the
// order's date, or the selling branch and the sale's date.
ReportFilter filtro(Parte parte, const FiltrosOSVendaInadimplentes& f)
{
    const bool venda = parte == Parte::Venda;
    ReportFilter r;
    r.escolha(QStringLiteral("FL.idCoordenador"), f.coordenador)
        .escolha(QStringLiteral("FL.idEmpresa"), f.empresa)
        .escolha(QStringLiteral("FL.idRegional"), f.regional)
        .escolha(venda ? QStringLiteral("V.idFilialVende") : QStringLiteral("O.idFilialDestino"), f.filialRecebedora)
        .escolha(QStringLiteral("FL.idFilialAdministrativa"), f.filialAdministrativa)
        .periodo(venda ? QStringLiteral("V.dtVenda") : QStringLiteral("O.dtOS"), f.de, f.ate);
    return r;
}

// The part's orders or sales of the period with a live, unpaid instalment due before the
// server's instant, each once with the figures of its live instalments (S.qtParcelas,
// S.qtPagas, S.vlPagas and, for a sale, S.vlParcelas). The period's owners are joined to their
// instalments and grouped once per owner, the overdue test among the group's sums: reading each
// figure by the owner's key cost a statement per figure and owner. The orders with an agreement
// and the others part by the agreements' order key. Bound under names of its own (the part's
// union renames them apart).
ComandoSql devedores(Parte parte, const FiltrosOSVendaInadimplentes& f)
{
    const bool venda = parte == Parte::Venda;
    const QString chave = venda ? QStringLiteral("idVenda") : QStringLiteral("idOS");
    const QString acordo =
        parte == Parte::OSComAcordo
            ? QStringLiteral("\n        AND EXISTS (SELECT 1 FROM funAcordoOS A WHERE A.idOS = D.idOS)")
        : parte == Parte::OSSemAcordo
            ? QStringLiteral("\n        AND NOT EXISTS (SELECT 1 FROM funAcordoOS A WHERE A.idOS = "
                             "D.idOS)")
            : QString();
    ComandoSql c;
    c.sql = QStringLiteral("(SELECT L.%1, COUNT(*) AS qtParcelas, COUNT(F.dtPago) AS qtPagas,\n"
                           "        COALESCE(SUM(CASE WHEN F.dtPago IS NOT NULL THEN F.vlPago END), 0) AS vlPagas,\n"
                           "        COALESCE(SUM(F.vlFatura), 0) AS vlParcelas\n"
                           "      FROM %2 D\n"
                           "      JOIN %3 L ON L.%1 = D.%1\n"
                           "      JOIN cntFatura F ON F.idFatura = L.idFatura AND F.flExcluida = 0\n"
                           "      WHERE D.%4 >= :devedorDe AND D.%4 < :devedorAte%5\n"
                           "      GROUP BY L.%1\n"
                           "      HAVING MAX(CASE WHEN F.dtPago IS NULL AND F.dtVencimento < :devedorVencida"
                           " THEN 1 ELSE 0 END) = 1) S\n")
                .arg(chave, venda ? QStringLiteral("funVenda") : QStringLiteral("funOS"),
                     venda ? QStringLiteral("funFaturaVenda") : QStringLiteral("funFaturaOS"),
                     venda ? QStringLiteral("dtVenda") : QStringLiteral("dtOS"), acordo);
    // The period bound as the report filter binds it: whole days.
    c.params.add(QStringLiteral(":devedorDe"), f.de);
    c.params.add(QStringLiteral(":devedorAte"), f.ate.addDays(1));
    c.params.add(QStringLiteral(":devedorVencida"), primeiroDiaNaoVencido(f.agora));
    return c;
}

// A part's statement: its owners with their figures first, then the filters.
ComandoSql daParte(Parte parte, const FiltrosOSVendaInadimplentes& f, const QString& selecao, const QString& juncoes,
                   const QString& fim = {})
{
    const ComandoSql dev = devedores(parte, f);
    ComandoSql c = filtro(parte, f).comando(selecao + QStringLiteral(" FROM ") + dev.sql + juncoes, fim);
    for (const auto& [nome, valor] : dev.params.items())
        c.params.add(nome, valor);
    return c;
}

// The detail of an order part: its deceased and requester are required, its contract and the
// contract's holder optional.
ComandoSql detalheDasOrdens(Parte parte, const FiltrosOSVendaInadimplentes& f)
{
    return daParte(parte, f,
                   QStringLiteral("SELECT FL.nmFilial, CAST(O.cdOS AS BIGINT) AS cdOS, O.dtOS,\n"
                                  "       CAST(O.vlSomaLancada AS BIGINT) AS vlParcelas,"
                                  " CAST(S.vlPagas AS BIGINT) AS vlPagas,\n"
                                  "       S.qtParcelas, S.qtPagas, 'OS' AS dsTipo, PF.nmPessoa, C.cdContrato,\n"
                                  "       PC.nmPessoa AS nmTitular\n"),
                   QStringLiteral("JOIN funOS O ON O.idOS = S.idOS\n"
                                  "LEFT JOIN cntContrato C ON O.idContrato = C.idContrato\n"
                                  "LEFT JOIN tbgPessoa PC ON C.idPessoa = PC.idPessoa\n"
                                  "JOIN tbgPessoa P ON O.idPessoaSolicitante = P.idPessoa\n"
                                  "JOIN tbgFilial FL ON O.idFilialDestino = FL.idFilial\n"
                                  "JOIN tbgPessoa PF ON O.idPessoaFalecida = PF.idPessoa\n"));
}

// The detail of the sales: the seller and the selling branch required; the sale's order, its
// deceased, contract and holder optional.
ComandoSql detalheDasVendas(const FiltrosOSVendaInadimplentes& f)
{
    return daParte(Parte::Venda, f,
                   QStringLiteral("SELECT FL.nmFilial, CAST(V.cdVenda AS BIGINT) AS cdOS, V.dtVenda AS dtOS,\n"
                                  "       CAST(S.vlParcelas AS BIGINT) AS vlParcelas,"
                                  " CAST(S.vlPagas AS BIGINT) AS vlPagas,\n"
                                  "       S.qtParcelas, S.qtPagas, 'VENDA' AS dsTipo, PF.nmPessoa, C.cdContrato,\n"
                                  "       PC.nmPessoa AS nmTitular\n"),
                   QStringLiteral("JOIN funVenda V ON V.idVenda = S.idVenda\n"
                                  "LEFT JOIN funOS O ON V.idOS = O.idOS\n"
                                  "LEFT JOIN tbgPessoa PF ON O.idPessoaFalecida = PF.idPessoa\n"
                                  "LEFT JOIN cntContrato C ON O.idContrato = C.idContrato\n"
                                  "LEFT JOIN tbgPessoa PC ON C.idPessoa = PC.idPessoa\n"
                                  "JOIN tbgPessoa P ON V.idUsuarioVende = P.idPessoa\n"
                                  "JOIN tbgFilial FL ON V.idFilialVende = FL.idFilial\n"));
}

// One part summed per branch, from its owners' figures and the branch alone.
ComandoSql somaPorFilial(Parte parte, const FiltrosOSVendaInadimplentes& f)
{
    const bool venda = parte == Parte::Venda;
    const QString a = venda ? QStringLiteral("V") : QStringLiteral("O");
    return daParte(
        parte, f,
        QStringLiteral(
            "SELECT FL.nmFilial, CAST(SUM(%1) AS BIGINT) AS vlParcelas,\n"
            "       CAST(SUM(S.vlPagas) AS BIGINT) AS vlPagas, CAST(SUM(S.qtParcelas) AS BIGINT) AS qtParcelas,\n"
            "       CAST(SUM(S.qtPagas) AS BIGINT) AS qtPagas,\n"
            "       COUNT(%2.%3) AS qtOSVenda, '%4' AS dsTipo, %5 AS nnParte\n")
            .arg(venda ? QStringLiteral("S.vlParcelas") : QStringLiteral("O.vlSomaLancada"), a,
                 venda ? QStringLiteral("idVenda") : QStringLiteral("idOS"),
                 venda ? QStringLiteral("VENDA") : QStringLiteral("OS"), QString::number(static_cast<int>(parte))),
        QStringLiteral("JOIN %1 %2 ON %2.%3 = S.%3\nJOIN tbgFilial FL ON %2.%4 = FL.idFilial\n")
            .arg(venda ? QStringLiteral("funVenda") : QStringLiteral("funOS"), a,
                 venda ? QStringLiteral("idVenda") : QStringLiteral("idOS"),
                 venda ? QStringLiteral("idFilialVende") : QStringLiteral("idFilialDestino")),
        QStringLiteral("GROUP BY FL.nmFilial\n"));
}

} // namespace

ComandoSql ConsultaInadimplenciaAnalitica(const FiltrosOSVendaInadimplentes& f)
{
    ComandoSql c = exq::reports::uniaoTotal(
        {detalheDasOrdens(Parte::OSComAcordo, f), detalheDasOrdens(Parte::OSSemAcordo, f), detalheDasVendas(f)});
    c.sql += QStringLiteral("ORDER BY nmFilial, cdOS\n");
    return c;
}

ComandoSql ConsultaInadimplenciaSintetica(const FiltrosOSVendaInadimplentes& f)
{
    ComandoSql c = exq::reports::uniaoTotal(
        {somaPorFilial(Parte::OSComAcordo, f), somaPorFilial(Parte::OSSemAcordo, f), somaPorFilial(Parte::Venda, f)});
    // A branch's two order parts (with and without an agreement) tie on the branch and type:
    // the part's number orders them, the agreement part first.
    c.sql += QStringLiteral("ORDER BY nmFilial, dsTipo, nnParte\n");
    return c;
}

ComandoSql ConsultaOSParaClientesInadimplentes(const FiltrosClientesInadimplentes& f)
{
    ReportFilter r;
    r.condicao({QStringLiteral("C.idStatusAdimplencia IN (3, 4, 5, 7)"), {}})
        .escolha(QStringLiteral("F.idCoordenador"), f.coordenador)
        .escolha(QStringLiteral("O.idFilialDestino"), f.filial)
        .escolha(QStringLiteral("F.idFilialAdministrativa"), f.filialAdministrativa)
        .periodo(QStringLiteral("O.dtOS"), f.de, f.ate);
    // The contract's standing as it is now, not as it was on the order's day.
    return r.comando(
        QStringLiteral("SELECT DISTINCT CAST(O.cdOS AS BIGINT) AS cdOS, O.dtOS, T.nmTipoOS, C.cdContrato,\n"
                       "       P.nmPessoa, SA.nmStatusAdimplencia\n"
                       "FROM funOS O\n"
                       "JOIN funTipoOS T ON O.idTipoOS = T.idTipoOS\n"
                       "JOIN cntContrato C ON O.idContrato = C.idContrato\n"
                       "JOIN tbgPessoa P ON C.idPessoa = P.idPessoa\n"
                       "JOIN cntStatusAdimplencia SA ON C.idStatusAdimplencia = SA.idStatusAdimplencia\n"
                       "JOIN tbgFilial F ON O.idFilialDestino = F.idFilial\n"),
        QStringLiteral("ORDER BY P.nmPessoa, cdOS\n"));
}

ComandoSql ConsultaInadimplenciaPosServico(const exq::db::Dialect& d, const FiltrosPosServico& f)
{
    // The period's orders, once for the contracts whose debts are read and once for the list.
    const auto doPeriodo = [&f](ReportFilter& filtro) {
        if (f.ate.isValid())
            filtro.periodo(QStringLiteral("O.dtOS"), f.de, f.ate);
        else
            filtro.condicao({QStringLiteral("O.dtOS >= ?"), {f.de}});
    };
    ReportFilter contratos(QStringLiteral("k"));
    doPeriodo(contratos);
    ReportFilter r;
    // Days against days: the order's day plus three calendar months (on the month's last day
    // where it is shorter) before the day the contract's oldest overdue instalment fell due.
    r.condicao(
        {d.addMonths(QStringLiteral("O.dtOS"), QStringLiteral("3")) + QStringLiteral(" < C.PrimeiraVencida"), {}});
    doPeriodo(r);
    r.condicao({QStringLiteral("F.idFilial IN (SELECT VF.idFilial FROM segVisibilidadeFilial VF"
                               " WHERE VF.idUsuario = ?)"),
                {f.usuario}})
        .escolha(QStringLiteral("F.idRegional"), f.regional)
        .escolha(QStringLiteral("F.idFilialAdministrativa"), f.filialAdministrativa)
        .escolha(QStringLiteral("F.idFilial"), f.filial);
    // What each contract of the period's orders owes past due (its unpaid, not deleted
    // invoices due before the server's day: their count, their sum and the oldest due day),
    // as vwQtdFaturaAbertaContrato gives it, grouped once over those contracts' invoices:
    // the view read three subqueries per row, which on PostgreSQL made a year five times as
    // long.
    ComandoSql comando = r.comando(
        QStringLiteral("WITH K AS (SELECT DISTINCT O.idContrato FROM funOS O WHERE 1 = 1") + contratos.texto() +
            QStringLiteral("),\n"
                           "C AS (SELECT FV.idContrato, COUNT(*) AS QtdVencidas,"
                           " COALESCE(SUM(FV.vlFatura), 0) AS vlDivida, MIN(FV.dtVencimento) AS PrimeiraVencida\n"
                           "      FROM K JOIN cntFatura FV ON FV.idContrato = K.idContrato\n"
                           "      WHERE FV.dtPago IS NULL AND FV.flExcluida = 0 AND FV.dtVencimento < fnDiaServidor()\n"
                           "      GROUP BY FV.idContrato)\n"
                           "SELECT R.nmRegional, F.nmFilial, CAST(O.cdOS AS BIGINT) AS cdOS, CA.cdContrato,\n"
                           "       fnFormataData(O.dtOS, 'dd/MM/yyyy') AS dtOS, C.QtdVencidas, C.vlDivida,\n"
                           "       C.PrimeiraVencida\n"
                           "FROM funOS O\n"
                           "JOIN cntContrato CA ON O.idContrato = CA.idContrato\n"
                           "JOIN C ON C.idContrato = CA.idContrato\n"
                           "JOIN tbgFilial F ON CA.idFilial = F.idFilial\n"
                           "JOIN tbgRegional R ON F.idRegional = R.idRegional\n"),
        QStringLiteral("ORDER BY R.nmRegional, F.nmFilial, O.dtOS, cdOS\n"));
    // The contracts' period first, then the list's own values.
    exq::db::SqlParams params = contratos.parametros();
    for (const auto& [nome, valor] : comando.params.items())
        params.add(nome, valor);
    comando.params = params;
    return comando;
}

} // namespace exq::reports_finance
