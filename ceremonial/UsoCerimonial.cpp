#include "ceremonial/UsoCerimonial.h"

#include "commissions/Public.h"
#include "platform/db/Connection.h"
#include "platform/db/Fold.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>

namespace exq::ceremonial {

namespace {

using exq::reports::ComandoSql;
using exq::reports::Condicao;
using exq::reports::ReportFilter;

// The columns of both parts, in this order.
enum Coluna {
    cParte,
    cIdDocumento,
    cNmComponente,
    cNmFilialAdministrativa,
    cNmFilial,
    cNmLogin,
    cNmUsuario,
    cVlComissao,
    cVlTotal,
    cVlPago,
    cFlAvista,
    cIdFormaPagamento,
    cDtPago,
    cDiasAposVencimento,
    cDiasAposDocumento,
    cVlParteUsuario,
    cVlBaseComissionada,
};

// The organisation chosen, on the branch of the component's sale, and the ceremonial's presence
// for this part's document.
ReportFilter filtrosDaParte(const QString& prefixo, const FiltroUsoCerimonial& f, const QString& colunaData,
                            const QString& cerimonialDoDocumento)
{
    ReportFilter filtro(prefixo);
    filtro.periodo(colunaData, f.inicio, f.fim)
        .escolha(QStringLiteral("FI.idEmpresa"), f.idEmpresa)
        .escolha(QStringLiteral("FI.idCoordenador"), f.idCoordenador)
        .escolha(QStringLiteral("FI.idRegional"), f.idRegional)
        .escolha(QStringLiteral("FI.idFilialAdministrativa"), f.idFilialAdministrativa)
        .escolha(QStringLiteral("FI.idFilial"), f.idFilial)
        .opcao({{},
                {QStringLiteral("EXISTS (%1)").arg(cerimonialDoDocumento), {}},
                {QStringLiteral("NOT EXISTS (%1)").arg(cerimonialDoDocumento), {}}},
               static_cast<int>(f.cerimonial));
    return filtro;
}

// `total`: what the document's live instalments were invoiced at.
QString colunasComuns(const exq::db::Dialect& d, const QString& dataDoDocumento, const QString& total)
{
    return QStringLiteral("COALESCE(CMI.nmItem, CMS.dsServico) AS nmComponente, US.nmFilialAdministrativa, "
                          "US.nmFilial, US.nmLogin, US.nmUsuario,\n"
                          "       CO.vlComissao, ") +
           total +
           QStringLiteral(" AS vlTotal, FA.vlPago, FP.flAvista, FP.idFormaPagamento, FA.dtPago,\n"
                          "       ") +
           d.daysBetween(QStringLiteral("FA.dtVencimento"), QStringLiteral("FA.dtPago")) +
           QStringLiteral(" AS nnDiasAposVencimento, ") + d.daysBetween(dataDoDocumento, QStringLiteral("FA.dtPago")) +
           QStringLiteral(
               " AS nnDiasAposDocumento,\n"
               "       CASE WHEN PB.vlBase > 0 THEN PP.vlParte ELSE 1 END AS vlParteUsuario,\n"
               "       CASE WHEN PB.vlBase > 0 THEN PB.vlBase ELSE PB.qtUsuarios END AS vlBaseComissionada\n");
}

// The line's component when it is a ceremonial service (CM, its service CMS, its item CMI), read
// from the catalogue's tables as vwComponente reads them: the view's service is on the right of
// a LEFT JOIN and its ceremonial flag a COALESCE, of which PostgreSQL cannot tell how few lines
// it keeps.
const QString kComponenteCerimonial =
    QStringLiteral("JOIN funComponente CM ON CM.idComponente = CO.idComponente\n"
                   "JOIN cntServico CMS ON CMS.idServico = CM.idServico AND CMS.flCerimonial = 1\n"
                   "LEFT JOIN estItem CMI ON CMI.idItem = CM.idItem\n");

// Each commissioned user's share of the period's orders or sales (PP, PB), as
// vwFunPercentualComissao and vwFunPercentualComissaoVenda give it, summed over the period's
// documents alone: the views sum the lines and instalments of
// every document ever registered before the period's few are joined to them (a month of a tenth
// of a deployment, on PostgreSQL: 1.1 s through the views, 0.23 s summed here). They come right
// after the lines: further down, beyond the tables PostgreSQL orders as a whole, it summed them
// before it had the period's lines. `documento` names the key (idOS, idVenda) and `d` the part's
// document; the period is bound as :inicio and :depoisDoFim.
QString partesDoPeriodo(const QString& documento, const QString& linhas, const QString& documentos, const QString& data,
                        const QString& d)
{
    const QString doPeriodo = QStringLiteral("X.%1 IN (SELECT D.%1 FROM %2 D WHERE D.%3 >= :inicio"
                                             " AND D.%3 < :depoisDoFim)")
                                  .arg(documento, documentos, data);
    const QString valor = QStringLiteral("CAST(SUM(X.qtComponente * X.vlComponente - X.vlDesconto) AS BIGINT)");
    return QStringLiteral("JOIN (SELECT X.%1, X.idUsuarioComissiona AS idUsuario, %2 AS vlParte FROM %3 X\n"
                          "      WHERE X.idUsuarioComissiona > 0 AND %4\n"
                          "      GROUP BY X.%1, X.idUsuarioComissiona) PP\n"
                          "     ON PP.%1 = %5.%1 AND PP.idUsuario = CO.idUsuarioComissiona\n"
                          "JOIN (SELECT X.%1, %2 AS vlBase, COUNT(DISTINCT X.idUsuarioComissiona) AS qtUsuarios\n"
                          "      FROM %3 X WHERE X.idUsuarioComissiona > 0 AND %4\n"
                          "      GROUP BY X.%1) PB ON PB.%1 = %5.%1\n")
        .arg(documento, valor, linhas, doPeriodo, d);
}

// What the document's live instalments were invoiced at, as the share views give it (vlTotal),
// read for each row by the document's key: joined as a third sum of the period, PostgreSQL
// expected a row or two of it and scanned the whole sum for every row (a year at a tenth of full
// size: 17.5 s; 1.9 s read by key).
QString totalDoDocumento(const QString& documento, const QString& faturas, const QString& d)
{
    return QStringLiteral("COALESCE((SELECT CAST(SUM(F.vlFatura) AS BIGINT) FROM %2 X\n"
                          "                  JOIN cntFatura F ON F.idFatura = X.idFatura\n"
                          "                  WHERE F.flExcluida = 0 AND X.%1 = %3.%1), 0)")
        .arg(documento, faturas, d);
}

// The period's bounds as the filter binds them: whole days.
void limitesDoPeriodo(ComandoSql& c, const FiltroUsoCerimonial& f)
{
    c.params.add(QStringLiteral(":inicio"), f.inicio);
    c.params.add(QStringLiteral(":depoisDoFim"), f.fim.addDays(1));
}

std::optional<Money> dinheiroOuNulo(const QVariant& v)
{
    if (exq::db::isNull(v))
        return std::nullopt;
    return exq::db::asMoney(v);
}

// A name as the database's reports order it: folded (case and accents aside), then as written.
using NomeOrdenado = std::pair<QString, QString>;
NomeOrdenado ordenado(const QString& nome)
{
    return {exq::db::fold(nome), nome};
}

// Distinct orders and sales of one group.
struct Contagem {
    std::set<qint64> ordens;
    std::set<qint64> vendas;
};

} // namespace

ComandoSql ComandoUsoCerimonial(const exq::db::Connection& conexao, const FiltroUsoCerimonial& filtro)
{
    const exq::db::Dialect& d = conexao.dialect();
    ReportFilter ordens = filtrosDaParte(QStringLiteral("o"), filtro, QStringLiteral("OS.dtOS"),
                                         QStringLiteral("SELECT 1 FROM cerCerimonial CC WHERE CC.idOS = OS.idOS"
                                                        " AND CC.idComponente = CO.idComponente"));
    // A component without a service is left out too: the condition holds only for a service.
    ordens.condicao({QStringLiteral("CM.idServico <> ?"), {filtro.servicoForaDasOrdens}});
    ComandoSql os = ordens.comando(
        QStringLiteral("SELECT 'O' AS Parte, OS.idOS AS idDocumento, ") +
        colunasComuns(d, QStringLiteral("OS.dtOS"),
                      totalDoDocumento(QStringLiteral("idOS"), QStringLiteral("funFaturaOS"), QStringLiteral("OS"))) +
        QStringLiteral("FROM funOS OS\n"
                       "JOIN funComponenteOS CO ON CO.idOS = OS.idOS AND CO.vlComissao > 0\n") +
        kComponenteCerimonial +
        partesDoPeriodo(QStringLiteral("idOS"), QStringLiteral("funComponenteOS"), QStringLiteral("funOS"),
                        QStringLiteral("dtOS"), QStringLiteral("OS")) +
        QStringLiteral("JOIN funFaturaOS FO ON FO.idOS = OS.idOS\n"
                       "JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FO.idFormaPagamento\n"
                       "JOIN cntFatura FA ON FA.idFatura = FO.idFatura AND FA.vlPago > 0 AND FA.flExcluida = 0\n"
                       "JOIN tbgFilial FI ON FI.idFilial = COALESCE(CO.idFilialVenda, OS.idFilialDestino)\n"
                       "JOIN vwUsuario US ON US.idPessoa = CO.idUsuarioComissiona"));
    limitesDoPeriodo(os, filtro);
    const ReportFilter vendas = filtrosDaParte(QStringLiteral("v"), filtro, QStringLiteral("VE.dtVenda"),
                                               QStringLiteral("SELECT 1 FROM cerCerimonial CC WHERE CC.idVenda = "
                                                              "VE.idVenda AND CC.idComponente = CO.idComponente"));
    ComandoSql ve = vendas.comando(
        QStringLiteral("SELECT 'V' AS Parte, VE.idVenda AS idDocumento, ") +
        colunasComuns(
            d, QStringLiteral("VE.dtVenda"),
            totalDoDocumento(QStringLiteral("idVenda"), QStringLiteral("funFaturaVenda"), QStringLiteral("VE"))) +
        QStringLiteral("FROM funVenda VE\n"
                       "JOIN funComponenteVenda CO ON CO.idVenda = VE.idVenda AND CO.vlComissao > 0\n") +
        kComponenteCerimonial +
        partesDoPeriodo(QStringLiteral("idVenda"), QStringLiteral("funComponenteVenda"), QStringLiteral("funVenda"),
                        QStringLiteral("dtVenda"), QStringLiteral("VE")) +
        QStringLiteral("JOIN funFaturaVenda FV ON FV.idVenda = VE.idVenda\n"
                       "JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FV.idFormaPagamento\n"
                       "JOIN cntFatura FA ON FA.idFatura = FV.idFatura AND FA.vlPago > 0 AND FA.flExcluida = 0\n"
                       "JOIN tbgFilial FI ON FI.idFilial = VE.idFilialVende\n"
                       "JOIN vwUsuario US ON US.idPessoa = CO.idUsuarioComissiona"));
    limitesDoPeriodo(ve, filtro);
    return exq::reports::uniaoTotal({os, ve});
}

namespace {

// The statement's rows grouped into the three datasets: `proxima` gives the next row's value of a
// column (an index of Coluna) through its argument, false past the last row.
DadosUsoCerimonial agrupa(const std::function<bool(std::function<QVariant(int)>&)>& proxima,
                          const exq::commissions::ParametrosPremiacao& parametros)
{
    using namespace exq::commissions;
    const RegrasAtendente regrasOrdem = parametros.regrasAtendente();
    const RegrasVenda regrasVenda = parametros.regrasVenda();

    // Ordered as the pages list them: the user's branch, then his name.
    using ChaveUsuario = std::tuple<NomeOrdenado, NomeOrdenado, NomeOrdenado, QString>; // adm., branch, name, login
    // Each user's allowances summed unrounded: the figure printed is rounded once.
    std::map<ChaveUsuario, exq::commissions::Centavos> comissao;
    std::map<std::pair<NomeOrdenado, NomeOrdenado>, Contagem> porFilial;
    std::map<NomeOrdenado, Contagem> porComponente;

    std::function<QVariant(int)> q;
    while (proxima(q)) {
        const bool ordem = q(cParte).toString() == QLatin1String("O");
        const qint64 documento = q(cIdDocumento).toLongLong();
        const NomeOrdenado adm = ordenado(q(cNmFilialAdministrativa).toString());
        const NomeOrdenado filial = ordenado(q(cNmFilial).toString());
        const Parte parte{q(cVlParteUsuario).toLongLong(), q(cVlBaseComissionada).toLongLong()};
        const std::optional<Money> vlComissao = dinheiroOuNulo(q(cVlComissao));
        const Money vlTotal = exq::db::asMoney(q(cVlTotal));
        const Money vlPago = exq::db::asMoney(q(cVlPago));
        const std::optional<int> flAvista = inteiroOuNulo(q(cFlAvista));
        Centavos ajuda;
        if (parte.base <= 0) {
            ajuda = {};
        } else if (ordem) {
            ParcelaPaga p;
            p.diasAposVencimento = q(cDiasAposVencimento).toInt();
            p.diasAposOrdem = q(cDiasAposDocumento).toInt();
            p.dtPago = exq::db::asDate(q(cDtPago));
            p.idFormaPagamento = q(cIdFormaPagamento).toInt();
            p.flAvista = flAvista;
            p.vlPago = vlPago;
            p.parte = parte;
            ajuda = AjudaCerimonialDaOrdemExata(p, vlComissao, vlTotal, regrasOrdem);
        } else {
            ajuda = PremioComponenteVendaExato({vlComissao, 1, flAvista, vlPago, vlTotal, parte}, regrasVenda);
        }
        comissao[{adm, filial, ordenado(q(cNmUsuario).toString()), q(cNmLogin).toString()}] += ajuda;
        Contagem& f = porFilial[{adm, filial}];
        Contagem& m = porComponente[ordenado(q(cNmComponente).toString())];
        (ordem ? f.ordens : f.vendas).insert(documento);
        (ordem ? m.ordens : m.vendas).insert(documento);
    }

    DadosUsoCerimonial dados;
    std::vector<exq::report::Row> linhas;
    for (const auto& [chave, valor] : comissao)
        linhas.push_back({std::get<0>(chave).second, std::get<1>(chave).second, std::get<3>(chave),
                          std::get<2>(chave).second, QVariant::fromValue(qint64(valor.arredondado().cents()))});
    dados.comissao = std::make_unique<exq::report::MemoryDataset>(
        QStringList{QStringLiteral("nmFilialAdministrativa"), QStringLiteral("nmFilial"), QStringLiteral("nmLogin"),
                    QStringLiteral("nmUsuario"), QStringLiteral("vlComissao")},
        std::move(linhas));
    linhas = {};
    for (const auto& [chave, contagem] : porFilial)
        linhas.push_back(
            {chave.first.second, chave.second.second, qint64(contagem.ordens.size()), qint64(contagem.vendas.size())});
    dados.quantidade = std::make_unique<exq::report::MemoryDataset>(
        QStringList{QStringLiteral("nmFilialAdministrativa"), QStringLiteral("nmFilial"), QStringLiteral("QtdOS"),
                    QStringLiteral("QtdVenda")},
        std::move(linhas));
    linhas = {};
    for (const auto& [nome, contagem] : porComponente)
        linhas.push_back({nome.second, qint64(contagem.ordens.size()), qint64(contagem.vendas.size())});
    dados.componente = std::make_unique<exq::report::MemoryDataset>(
        QStringList{QStringLiteral("nmComponente"), QStringLiteral("QtOS"), QStringLiteral("QtVenda")},
        std::move(linhas));
    return dados;
}

} // namespace

DadosUsoCerimonial LeUsoCerimonial(exq::db::Connection& conexao, const FiltroUsoCerimonial& filtro,
                                   const exq::commissions::ParametrosPremiacao& parametros)
{
    const ComandoSql c = ComandoUsoCerimonial(conexao, filtro);
    exq::db::Query q(conexao, c.sql, c.params, c.plano);
    return agrupa(
        [&q](std::function<QVariant(int)>& valor) {
            valor = [&q](int coluna) { return q.value(coluna); };
            return q.next();
        },
        parametros);
}

DadosUsoCerimonial AgrupaUsoCerimonial(exq::report::Dataset& linhas,
                                       const exq::commissions::ParametrosPremiacao& parametros)
{
    linhas.open();
    exq::report::Row linha;
    return agrupa(
        [&](std::function<QVariant(int)>& valor) {
            valor = [&linha](int coluna) { return linha.value(coluna); };
            return linhas.next(linha);
        },
        parametros);
}

AgrupamentoUsoCerimonial AgrupaUsoCerimonialDasLinhas(const exq::commissions::ParametrosPremiacao& parametros)
{
    // The first of the three worked out groups the rows; the others take their part of it.
    struct Agrupados {
        std::mutex mutex;
        std::optional<DadosUsoCerimonial> dados;
    };
    const auto agrupados = std::make_shared<Agrupados>();
    const auto parte = [agrupados,
                        parametros](std::unique_ptr<exq::report::MemoryDataset> DadosUsoCerimonial::*membro) {
        return [agrupados, parametros, membro](exq::report::Dataset& linhas) -> std::shared_ptr<exq::report::Dataset> {
            const std::lock_guard trava(agrupados->mutex);
            if (!agrupados->dados)
                agrupados->dados = AgrupaUsoCerimonial(linhas, parametros);
            return std::shared_ptr<exq::report::Dataset>(std::move((*agrupados->dados).*membro));
        };
    };
    return {parte(&DadosUsoCerimonial::comissao), parte(&DadosUsoCerimonial::quantidade),
            parte(&DadosUsoCerimonial::componente)};
}

} // namespace exq::ceremonial
