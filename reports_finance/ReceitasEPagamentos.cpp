#include "reports_finance/ReceitasEPagamentos.h"

#include "platform/db/Dialect.h"

namespace exq::reports_finance {

namespace {

using exq::reports::ComandoSql;
using exq::reports::Condicao;
using exq::reports::ReportFilter;
using exq::reports::TabelaDerivada;

bool temOrdens(TipoOSVenda t)
{
    return t != TipoOSVenda::Venda;
}
bool temVendas(TipoOSVenda t)
{
    return t != TipoOSVenda::OS;
}

// "Presencial", "Por Telefone", "Ambos" on an order's column.
QList<Condicao> atendimentos(const QString& coluna)
{
    return {{coluna + QStringLiteral(" = ?"), {0}}, {coluna + QStringLiteral(" = ?"), {1}}, {}};
}

// The branch F of each owner, looked up by its key (`coluna`): a CROSS JOIN, whose order SQLite
// keeps (left to itself it walked the owners branch by branch, page after page of the period
// again for each), and the key compared among the filter's conditions. An expression on the key
// (a unary "+") kept SQLite's order too, but hid the join from PostgreSQL's estimates: it took
// the period's owners for a hundredth of them and read their instalments one by one.
ReportFilter& porChaveDaFilial(ReportFilter& r, const QString& coluna)
{
    return r.condicao({QStringLiteral("F.idFilial = ") + coluna, {}});
}

// The four figures of each order or sale of a part (O) with its branch (F), its live instalments
// joined and grouped once per owner: one pass over the period's instalments, where a figure read
// per owner by a subquery of its own walked them three times. `parcelas` is the owner's sum of
// instalments; the owner without instalments gives a row of zeros. The branch's sums are the
// outer statement's. The period's owners lead, each one's branch looked up (porChaveDaFilial).
QString figurasPorDono(const QString& parcelas, const QString& origem, const QString& ligacao)
{
    return QStringLiteral("SELECT F.nmFilial, COUNT(FT.idFatura) AS qtParcelas, COUNT(FT.dtPago) AS qtPagas,\n"
                          "       ") +
           parcelas +
           QStringLiteral(" AS vlParcelas,\n"
                          "       COALESCE(SUM(CASE WHEN FT.dtPago IS NOT NULL THEN FT.vlPago END), 0) AS vlPagas\n") +
           origem + ligacao +
           QStringLiteral("LEFT JOIN cntFatura FT ON FT.idFatura = L.idFatura AND FT.flExcluida = 0\n");
}

ComandoSql ordensPorFilial(const FiltrosSinteticoDasOS& f)
{
    ReportFilter r;
    porChaveDaFilial(r, QStringLiteral("O.idFilialCadastro"))
        .periodo(QStringLiteral("O.dtOS"), f.de, f.ate)
        .opcao(atendimentos(QStringLiteral("O.flAtendimentoPorTelefone")), static_cast<int>(f.atendimento))
        .escolha(QStringLiteral("F.idCoordenador"), f.coordenador)
        .escolha(QStringLiteral("F.idEmpresa"), f.empresa)
        .escolha(QStringLiteral("F.idRegional"), f.regional)
        .escolha(QStringLiteral("O.idFilialCadastro"), f.prestadora)
        .escolha(QStringLiteral("O.idFilialDestino"), f.recebedora)
        .chaves(QStringLiteral("O.idStatusOs"), f.status)
        .chaves(QStringLiteral("O.idTipoOs"), f.tipos)
        .se(!f.prestadoraIgualRecebedora, {QStringLiteral("O.idFilialCadastro <> O.idFilialDestino"), {}});
    // An order's sum of instalments is the one it keeps.
    return r.comando(figurasPorDono(QStringLiteral("O.vlSomaLancada"),
                                    QStringLiteral("FROM funOS O\n"
                                                   "JOIN tbgPessoa P ON O.idUsuarioCadastro = P.idPessoa\n"
                                                   "CROSS JOIN tbgFilial F\n"),
                                    QStringLiteral("LEFT JOIN funFaturaOS L ON L.idOS = O.idOS\n")),
                     QStringLiteral("GROUP BY O.idOS, F.nmFilial, O.vlSomaLancada\n"));
}

// Status, type, attendance and the providing-equals-receiving switch are the orders' alone;
// both branch lists choose the selling branch.
ComandoSql vendasPorFilial(const FiltrosSinteticoDasOS& f)
{
    ReportFilter r;
    porChaveDaFilial(r, QStringLiteral("O.idFilialVende"))
        .periodo(QStringLiteral("O.dtVenda"), f.de, f.ate)
        .escolha(QStringLiteral("F.idCoordenador"), f.coordenador)
        .escolha(QStringLiteral("F.idEmpresa"), f.empresa)
        .escolha(QStringLiteral("F.idRegional"), f.regional)
        .escolha(QStringLiteral("O.idFilialVende"), f.prestadora)
        .escolha(QStringLiteral("O.idFilialVende"), f.recebedora);
    // A sale's sum of instalments is summed from them.
    return r.comando(figurasPorDono(QStringLiteral("COALESCE(SUM(FT.vlFatura), 0)"),
                                    QStringLiteral("FROM funVenda O\n"
                                                   "JOIN tbgPessoa P ON O.idUsuarioVende = P.idPessoa\n"
                                                   "CROSS JOIN tbgFilial F\n"),
                                    QStringLiteral("LEFT JOIN funFaturaVenda L ON L.idVenda = O.idVenda\n")),
                     QStringLiteral("GROUP BY O.idVenda, F.nmFilial\n"));
}

// The sum of `soma` over the live instalments of the order or sale whose key is `dono` (its link
// table and key column), read by that key; whole cents on PostgreSQL, whose sums of integers are
// decimals.
QString somaDasParcelas(const QString& soma, const char* ligacao, const char* chave, const QString& dono,
                        const QString& condicao = {})
{
    return QStringLiteral("CAST(COALESCE((SELECT SUM(%1) FROM %2 L JOIN cntFatura FT ON FT.idFatura = L.idFatura\n"
                          "    WHERE L.%3 = %4 AND FT.flExcluida = 0%5), 0) AS BIGINT)")
        .arg(soma, QLatin1String(ligacao), QLatin1String(chave), dono, condicao);
}

const QString kSoPagas = QStringLiteral(" AND FT.dtPago IS NOT NULL");

// The detail is read in two steps, so that its first rows come before the period's last are
// worked out: the period's orders and sales with their own columns and their keys, ordered (a
// sort of narrow rows), then, per row as read, what is looked up or summed elsewhere (the user's
// name, the instalments paid and invoiced). Summed before the sort, every row of a year was
// worked out before the first one came.
// Each part gives: cdOS, dsTipo, dtOS, nmFilial, idUsuario, vlAberto, idDono (the order's or
// sale's key), vlTotal (an order's kept sum of instalments; a sale's is summed per row).
ComandoSql ordensUmaAUma(const FiltrosAnaliticoDasOS& f)
{
    ReportFilter r;
    porChaveDaFilial(r, QStringLiteral("OS.idFilialCadastro"))
        .periodo(QStringLiteral("OS.dtOS"), f.de, f.ate)
        .opcao(atendimentos(QStringLiteral("OS.flAtendimentoPorTelefone")), static_cast<int>(f.atendimento))
        .escolha(QStringLiteral("OS.idFilialCadastro"), f.filial)
        .escolha(QStringLiteral("F.idFilialAdministrativa"), f.filialAdministrativa)
        .escolha(QStringLiteral("OS.idUsuarioCadastro"), f.usuario);
    // The lines' kept sum less the order's credit and discount. The period's orders lead, the
    // branch looked up for each (porChaveDaFilial).
    return r.comando(QStringLiteral("SELECT CAST(OS.cdOS AS BIGINT) AS cdOS, 'OS' AS dsTipo, OS.dtOS, F.nmFilial,\n"
                                    "       OS.idUsuarioCadastro AS idUsuario,\n"
                                    "       COALESCE(OS.vlSomaComponentes, 0) - COALESCE(OS.vlCredito, 0)\n"
                                    "           - COALESCE(OS.vlDesconto, 0) AS vlAberto,\n"
                                    "       OS.idOS AS idDono, COALESCE(OS.vlSomaLancada, 0) AS vlTotal\n"
                                    "FROM funOS OS\n"
                                    "CROSS JOIN tbgFilial F\n"));
}

ComandoSql vendasUmaAUma(const FiltrosAnaliticoDasOS& f)
{
    ReportFilter r;
    porChaveDaFilial(r, QStringLiteral("V.idFilialVende"))
        .periodo(QStringLiteral("V.dtVenda"), f.de, f.ate)
        .escolha(QStringLiteral("V.idFilialVende"), f.filial)
        .escolha(QStringLiteral("F.idFilialAdministrativa"), f.filialAdministrativa)
        .escolha(QStringLiteral("V.idUsuarioVende"), f.usuario);
    // A sale's worth is its kept gross total.
    return r.comando(
        QStringLiteral("SELECT CAST(V.cdVenda AS BIGINT) AS cdOS, 'VENDA' AS dsTipo, V.dtVenda AS dtOS,\n"
                       "       F.nmFilial, V.idUsuarioVende AS idUsuario, COALESCE(V.vlTotalVenda, 0) AS vlAberto,\n"
                       "       V.idVenda AS idDono, CAST(0 AS BIGINT) AS vlTotal\n"
                       "FROM funVenda V\n"
                       "CROSS JOIN tbgFilial F\n"));
}

// Per row of the ordered parts (X): paid, summed on the order's or the sale's own instalment
// links; invoiced, an order's kept sum, a sale's summed from its live instalments.
QString figurasPorLinha(const FiltrosAnaliticoDasOS& f)
{
    const QString pagoOS =
        somaDasParcelas(QStringLiteral("FT.vlPago"), "funFaturaOS", "idOS", QStringLiteral("X.idDono"), kSoPagas);
    const QString pagoVenda =
        somaDasParcelas(QStringLiteral("FT.vlPago"), "funFaturaVenda", "idVenda", QStringLiteral("X.idDono"), kSoPagas);
    const QString totalVenda =
        somaDasParcelas(QStringLiteral("FT.vlFatura"), "funFaturaVenda", "idVenda", QStringLiteral("X.idDono"));
    QString pago;
    QString total;
    if (!temVendas(f.tipo)) {
        pago = pagoOS;
        total = QStringLiteral("X.vlTotal");
    } else if (!temOrdens(f.tipo)) {
        pago = pagoVenda;
        total = totalVenda;
    } else {
        pago = QStringLiteral("CASE WHEN X.dsTipo = 'OS' THEN ") + pagoOS + QStringLiteral("\n       ELSE ") +
               pagoVenda + QStringLiteral(" END");
        total = QStringLiteral("CASE WHEN X.dsTipo = 'OS' THEN X.vlTotal\n       ELSE ") + totalVenda +
                QStringLiteral(" END");
    }
    return QStringLiteral("SELECT X.cdOS, X.dsTipo, X.dtOS, X.nmFilial,\n"
                          "       (SELECT U.nmPessoa FROM tbgPessoa U WHERE U.idPessoa = X.idUsuario) AS nmUsuario,\n"
                          "       X.vlAberto,\n       ") +
           pago + QStringLiteral(" AS vlPago,\n       ") + total + QStringLiteral(" AS vlTotal");
}

// The payments recorded in the period, on the recording user's branch.
ReportFilter filtroPagamentos(const FiltrosPagamentos& f)
{
    ReportFilter r;
    r.periodo(QStringLiteral("F.dtPago"), f.de, f.ate)
        .escolha(QStringLiteral("FL.idCoordenador"), f.coordenador)
        .escolha(QStringLiteral("FL.idEmpresa"), f.empresa)
        .escolha(QStringLiteral("FL.idRegional"), f.regional)
        .escolha(QStringLiteral("FL.idFilial"), f.filial)
        .escolha(QStringLiteral("FL.idFilialAdministrativa"), f.filialAdministrativa)
        .escolha(QStringLiteral("U.idPessoa"), f.usuario);
    return r;
}

// The payment, its recording user and that user's branch; `ligacao` joins the instalment to its
// order or sale and names the payment method's column. The user and his name from their tables:
// through vwUsuario, SQLite also looked up each payment's user's branch and administrative branch
// for the view's columns, a fifth of a month's time (1.23x the same rows read by hand).
QString pagamento(const QString& codigo, const QString& ligacao)
{
    return QStringLiteral("SELECT U.idPessoa AS idUsuario, P.nmPessoa AS nmUsuario, ") + codigo +
           QStringLiteral(" AS cd, F.cdReferencia, F.dtPago AS dtPago, F.vlPago,\n"
                          "       PG.idFormaPagamento, PG.nmFormaPagamento, PG.flAvista, F.idFatura AS idFatura\n"
                          "FROM cntFatura F\n"
                          "JOIN segUsuario U ON U.idPessoa = F.idPessoaBaixa\n"
                          "JOIN tbgPessoa P ON P.idPessoa = U.idPessoa\n"
                          "JOIN tbgFilial FL ON U.idFilial = FL.idFilial\n") +
           ligacao;
}

} // namespace

ComandoSql ConsultaSinteticoDasOS(const FiltrosSinteticoDasOS& f)
{
    QList<ComandoSql> partes;
    if (temOrdens(f.tipo))
        partes << ordensPorFilial(f);
    if (temVendas(f.tipo))
        partes << vendasPorFilial(f);
    // Per branch: its orders' and sales' figures added.
    return exq::reports::envolve(
        exq::reports::uniaoTotal(partes),
        TabelaDerivada{QStringLiteral("SELECT X.nmFilial, CAST(SUM(X.qtParcelas) AS BIGINT) AS qtParcelas,\n"
                                      "       CAST(SUM(X.qtPagas) AS BIGINT) AS qtPagas,\n"
                                      "       CAST(SUM(X.vlParcelas) AS BIGINT) AS vlParcelas,\n"
                                      "       CAST(SUM(X.vlPagas) AS BIGINT) AS vlPagas"),
                       QStringLiteral("X"),
                       QStringLiteral("GROUP BY X.nmFilial\nORDER BY X.nmFilial\n"),
                       {}});
}

ComandoSql ConsultaAnaliticoDasOS(const FiltrosAnaliticoDasOS& f)
{
    QList<ComandoSql> partes;
    if (temOrdens(f.tipo))
        partes << ordensUmaAUma(f);
    if (temVendas(f.tipo))
        partes << vendasUmaAUma(f);
    ComandoSql ordenadas = exq::reports::uniaoTotal(partes);
    ordenadas.sql += QStringLiteral("ORDER BY cdOS, dsTipo\n");
    // The outer statement keeps the parts' order: it reads them as they come, with no sort of
    // its own (an ORDER BY here would have the per-row figures worked out for every row first).
    return exq::reports::envolve(ordenadas, TabelaDerivada{figurasPorLinha(f), QStringLiteral("X"), {}, {}});
}

ComandoSql ConsultaCaixaAnalitico(const FiltrosPagamentos& f)
{
    const ReportFilter r = filtroPagamentos(f);
    ComandoSql c = exq::reports::uniaoTotal(
        {r.comando(pagamento(QStringLiteral("'OS: ' || CAST(OS.cdOS AS VARCHAR(20))"),
                             QStringLiteral("JOIN funFaturaOS FOS ON FOS.idFatura = F.idFatura\n"
                                            "JOIN funOS OS ON OS.idOS = FOS.idOS\n"
                                            "JOIN tbgFormaPagamento PG ON PG.idFormaPagamento = "
                                            "FOS.idFormaPagamento\n"))),
         r.comando(pagamento(QStringLiteral("'Venda: ' || CAST(V.cdVenda AS VARCHAR(20))"),
                             QStringLiteral("JOIN funFaturaVenda FV ON FV.idFatura = F.idFatura\n"
                                            "JOIN funVenda V ON V.idVenda = FV.idVenda\n"
                                            "JOIN tbgFormaPagamento PG ON PG.idFormaPagamento = "
                                            "FV.idFormaPagamento\n")))});
    c.sql += QStringLiteral("ORDER BY nmUsuario, dtPago, idFatura\n");
    return c;
}

ComandoSql ConsultaPagamentosAVista(const exq::db::Dialect& d, const FiltrosPagamentos& f, int dias)
{
    const QString qtDias = d.daysBetween(QStringLiteral("OS.dtOS"), QStringLiteral("F.dtPago"));
    ReportFilter r = filtroPagamentos(f);
    r.condicao({QStringLiteral("PG.flAvista = 1"), {}}).condicao({qtDias + QStringLiteral(" >= ?"), {dias}});
    // 10 % of the cents paid, rounded half away from zero as Money rounds.
    return r.comando(QStringLiteral("SELECT U.idUsuario, U.nmUsuario, CAST(OS.cdOS AS BIGINT) AS cdOs, OS.dtOS,\n"
                                    "       F.cdReferencia, F.dtPago, F.vlPago, PG.idFormaPagamento,\n"
                                    "       PG.nmFormaPagamento, PG.flAvista,\n"
                                    "       CASE WHEN F.vlPago >= 0 THEN (F.vlPago + 5) / 10\n"
                                    "            ELSE -((5 - F.vlPago) / 10) END AS vlComissao,\n"
                                    "       ") +
                         qtDias +
                         QStringLiteral(" AS qtDias\n"
                                        "FROM cntFatura F\n"
                                        "JOIN vwUsuario U ON U.idUsuario = F.idPessoaBaixa\n"
                                        "JOIN tbgFilial FL ON U.idFilial = FL.idFilial\n"
                                        "JOIN funFaturaOS FOS ON FOS.idFatura = F.idFatura\n"
                                        "JOIN funOS OS ON OS.idOS = FOS.idOS\n"
                                        "JOIN tbgFormaPagamento PG ON PG.idFormaPagamento = FOS.idFormaPagamento\n"),
                     QStringLiteral("ORDER BY U.nmUsuario, F.dtPago, F.idFatura\n"));
}

} // namespace exq::reports_finance
