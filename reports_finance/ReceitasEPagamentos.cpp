#include "reports_finance/ReceitasEPagamentos.h"

#include "platform/db/Dialect.h"
#include "reports_finance/Public.h"
#include "sales/Public.h"
#include "service_orders/Public.h"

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

// The four figures of the live instalments summed over one part, per branch.
QString somasPorFilial(const QString& origem)
{
    return QStringLiteral("SELECT F.nmFilial, SUM(O.qtParcelas) AS qtParcelas, SUM(O.qtPagas) AS qtPagas,\n"
                          "       SUM(O.vlParcelas) AS vlParcelas, SUM(O.vlPagas) AS vlPagas\n") +
           origem;
}

ComandoSql ordensPorFilial(const FiltrosSinteticoDasOS& f)
{
    ReportFilter r;
    r.periodo(QStringLiteral("O.dtOS"), f.de, f.ate)
        .opcao(atendimentos(QStringLiteral("O.flAtendimentoPorTelefone")), static_cast<int>(f.atendimento))
        .escolha(QStringLiteral("F.idCoordenador"), f.coordenador)
        .escolha(QStringLiteral("F.idEmpresa"), f.empresa)
        .escolha(QStringLiteral("F.idRegional"), f.regional)
        .escolha(QStringLiteral("O.idFilialCadastro"), f.prestadora)
        .escolha(QStringLiteral("O.idFilialDestino"), f.recebedora)
        .chaves(QStringLiteral("O.idStatusOs"), f.status)
        .chaves(QStringLiteral("O.idTipoOs"), f.tipos)
        .se(!f.prestadoraIgualRecebedora, {QStringLiteral("O.idFilialCadastro <> O.idFilialDestino"), {}});
    return r.comando(somasPorFilial(QStringLiteral("FROM ") + QLatin1String(kVwOS) +
                                    QStringLiteral(" O\n"
                                                   "JOIN tbgPessoa P ON O.idUsuarioCadastro = P.idPessoa\n"
                                                   "JOIN tbgFilial F ON O.idFilialCadastro = F.idFilial\n")),
                     QStringLiteral("GROUP BY F.nmFilial\n"));
}

// Status, type, attendance and the providing-equals-receiving switch are the orders' alone;
// both branch lists choose the selling branch.
ComandoSql vendasPorFilial(const FiltrosSinteticoDasOS& f)
{
    ReportFilter r;
    r.periodo(QStringLiteral("O.dtVenda"), f.de, f.ate)
        .escolha(QStringLiteral("F.idCoordenador"), f.coordenador)
        .escolha(QStringLiteral("F.idEmpresa"), f.empresa)
        .escolha(QStringLiteral("F.idRegional"), f.regional)
        .escolha(QStringLiteral("O.idFilialVende"), f.prestadora)
        .escolha(QStringLiteral("O.idFilialVende"), f.recebedora);
    return r.comando(somasPorFilial(QStringLiteral("FROM ") + QLatin1String(kVwVenda) +
                                    QStringLiteral(" O\n"
                                                   "JOIN tbgPessoa P ON O.idUsuarioVende = P.idPessoa\n"
                                                   "JOIN tbgFilial F ON O.idFilialVende = F.idFilial\n")),
                     QStringLiteral("GROUP BY F.nmFilial\n"));
}

ComandoSql ordensUmaAUma(const FiltrosAnaliticoDasOS& f)
{
    ReportFilter r;
    r.periodo(QStringLiteral("OS.dtOS"), f.de, f.ate)
        .opcao(atendimentos(QStringLiteral("OS.flAtendimentoPorTelefone")), static_cast<int>(f.atendimento))
        .escolha(QStringLiteral("OS.idFilialCadastro"), f.filial)
        .escolha(QStringLiteral("F.idFilialAdministrativa"), f.filialAdministrativa)
        .escolha(QStringLiteral("OS.idUsuarioCadastro"), f.usuario);
    // The lines' kept sum less the order's credit and discount; invoiced: the kept sum of its
    // live instalments; paid: summed on the order's own instalment links.
    return r.comando(QStringLiteral("SELECT CAST(OS.cdOS AS BIGINT) AS cdOS, 'OS' AS dsTipo, OS.dtOS, F.nmFilial,\n"
                                    "       U.nmPessoa AS nmUsuario,\n"
                                    "       COALESCE(V.vlOS, 0) - V.vlCredito - V.vlDesconto AS vlAberto,\n"
                                    "       V.vlPago, COALESCE(V.VlLancado, 0) AS vlTotal\n"
                                    "FROM ") +
                     QLatin1String(exq::service_orders::kVwOS_Valores) +
                     QStringLiteral(" V\n"
                                    "JOIN funOS OS ON OS.idOS = V.idOS\n"
                                    "JOIN tbgFilial F ON OS.idFilialCadastro = F.idFilial\n"
                                    "LEFT JOIN tbgPessoa U ON U.idPessoa = OS.idUsuarioCadastro\n"));
}

ComandoSql vendasUmaAUma(const FiltrosAnaliticoDasOS& f)
{
    ReportFilter r;
    r.periodo(QStringLiteral("V.dtVenda"), f.de, f.ate)
        .escolha(QStringLiteral("V.idFilialVende"), f.filial)
        .escolha(QStringLiteral("F.idFilialAdministrativa"), f.filialAdministrativa)
        .escolha(QStringLiteral("VE.idUsuarioVende"), f.usuario);
    // A sale's worth is its kept gross total.
    return r.comando(QStringLiteral("SELECT CAST(V.cdVenda AS BIGINT) AS cdOS, 'VENDA' AS dsTipo, V.dtVenda AS dtOS,\n"
                                    "       F.nmFilial, U.nmPessoa AS nmUsuario, COALESCE(V.vlVenda, 0) AS vlAberto,\n"
                                    "       V.vlPago, V.VlLancado AS vlTotal\n"
                                    "FROM ") +
                     QLatin1String(exq::sales::kVwFunVenda_Valores) +
                     QStringLiteral(" V\n"
                                    "JOIN funVenda VE ON VE.idVenda = V.idVenda\n"
                                    "JOIN tbgFilial F ON V.idFilialVende = F.idFilial\n"
                                    "LEFT JOIN tbgPessoa U ON U.idPessoa = VE.idUsuarioVende\n"));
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
        .escolha(QStringLiteral("U.idUsuario"), f.usuario);
    return r;
}

// The payment, its recording user and that user's branch; `ligacao` joins the instalment to its
// order or sale and names the payment method's column.
QString pagamento(const QString& codigo, const QString& ligacao)
{
    return QStringLiteral("SELECT U.idUsuario, U.nmUsuario, ") + codigo +
           QStringLiteral(" AS cd, F.cdReferencia, F.dtPago AS dtPago, F.vlPago,\n"
                          "       PG.idFormaPagamento, PG.nmFormaPagamento, PG.flAvista, F.idFatura AS idFatura\n"
                          "FROM cntFatura F\n"
                          "JOIN vwUsuario U ON U.idUsuario = F.idPessoaBaixa\n"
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
    // A branch with orders and sales gives one row: both parts added.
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
    ComandoSql c = exq::reports::uniaoTotal(partes);
    c.sql += QStringLiteral("ORDER BY cdOS, dsTipo\n");
    return c;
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
