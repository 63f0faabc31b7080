#include "commissions/PremiacaoCerimonial.h"

#include "commissions/ChavesComissao.h"
#include "commissions/Premiacao.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Dataset.h"

#include <map>

namespace exq::commissions {

namespace {

__extension__ typedef __int128 Inteiro;

// The percentages of the bands are hundredths of a percent: the rate is percentual / 10^4.
constexpr int kCasasDoPercentual = 4;
constexpr qint64 kCemPorCento = 10000;

const QString kSupervisor = QStringLiteral("Supervisor de Serviço");
const QString kCoordenador = QStringLiteral("Coordenador de Serviço");
const QString kGerente = QStringLiteral("Gerente Regional de Serviço");

// One row of the grouped statement.
struct Grupo {
    int regional = 0;
    QString nmRegional;
    QString nmFilial;
    Money piso;
    Money total;
    QVariant supervisor, coordenador, gerente; // the persons' names, Null when not a person
};

std::vector<FaixaCerimonial> leFaixas(db::Connection& c)
{
    // Higher starts first: of two bands holding a share, the first found is taken.
    db::Query q(c, QStringLiteral("SELECT idFuncaoCerimonial, idTipoComissao, prInicio, prFinal, prComissao "
                                  "FROM funComissaoCerimonial ORDER BY prInicio DESC, idComissaoCerimonial"));
    std::vector<FaixaCerimonial> faixas;
    while (q.next())
        faixas.push_back({static_cast<int>(q.integer(QStringLiteral("idFuncaoCerimonial"))),
                          static_cast<int>(q.integer(QStringLiteral("idTipoComissao"))),
                          static_cast<int>(q.integer(QStringLiteral("prInicio"))),
                          static_cast<int>(q.integer(QStringLiteral("prFinal"))),
                          q.integer(QStringLiteral("prComissao"))});
    return faixas;
}

// The regional floors: the floors of every branch a management row of the regional covers,
// whatever the period and the filters.
std::map<int, Money> lePisosRegionais(db::Connection& c)
{
    db::Query q(c, QStringLiteral("SELECT GS.idRegional, CAST(SUM(COALESCE(F.vlPisoCerimonial, 0)) AS BIGINT) AS "
                                  "vlPiso FROM cerGerenteServico GS "
                                  "JOIN cerGerenteServicoFilial GSF ON GSF.idGerenteServico = GS.idGerenteServico "
                                  "JOIN tbgFilial F ON F.idFilial = GSF.idFilial GROUP BY GS.idRegional"));
    std::map<int, Money> pisos;
    while (q.next())
        pisos[static_cast<int>(q.integer(QStringLiteral("idRegional")))] =
            db::asMoney(q.value(QStringLiteral("vlPiso")));
    return pisos;
}

} // namespace

bool FaixaContem(const FaixaCerimonial& faixa, Money valor, Money piso)
{
    // Half-open: from the start, included, to the whole percent after the end, left out, so that
    // bands registered end to end leave no share between them. Without a floor nothing is
    // reached: no band holds the share.
    // share = 100 v / p; share ≥ inicio ⟺ 100 v ≥ inicio p; share < fim + 1 ⟺ 100 v < (fim + 1) p.
    if (piso.cents() <= 0)
        return false;
    const Inteiro v = valor.cents();
    const Inteiro p = piso.cents();
    return 100 * v >= Inteiro(faixa.inicio) * p && 100 * v < (Inteiro(faixa.fim) + 1) * p;
}

qint64 PercentualDaFaixa(const std::vector<FaixaCerimonial>& faixas, int funcao, int tipo, Money valor, Money piso)
{
    // Of two bands holding a share (stored before they were refused, or sharing a bound as "0 to
    // 80" and "80 to 100" do), the higher start: a band ends where the next one starts.
    const FaixaCerimonial* escolhida = nullptr;
    for (const FaixaCerimonial& f : faixas)
        if (f.funcao == funcao && f.tipo == tipo && FaixaContem(f, valor, piso) &&
            (!escolhida || f.inicio > escolhida->inicio))
            escolhida = &f;
    return escolhida ? escolhida->percentual : 0;
}

double ParticipacaoExibida(Money valor, Money piso)
{
    return piso.cents() > 0 ? 100.0 * static_cast<double>(valor.cents()) / static_cast<double>(piso.cents()) : 0.0;
}

PremioDaEquipe PremioCerimonialDaEquipe(Money valor, qint64 percentual, qint64 reducao)
{
    const Taxa taxa{percentual, kCasasDoPercentual};
    return {aplica(valor, taxa), aplica(valor, taxa, Parte{kCemPorCento - reducao, kCemPorCento})};
}

namespace {

// Each branch's ceremonials of the period (on SQLite found by their index on branch and date,
// which holds the keys that find their lines: no row of the table is read), grouped per branch:
// their lines with the component (quantity × value less the discount) joined once, every
// ceremonial counting even with no line (a group of 0), and the sub-lines holding the component
// at its catalogue value summed apart. The same totals as vwCerimonial's, without its correlated
// sums for every ceremonial.
exq::reports::ComandoSql gruposPorFilial(const FiltroPremiacaoCerimonial& filtro, db::Engine engine)
{
    const bool adm = filtro.porFilialAdministrativa;
    const auto parte = [&](const QString& selecao, const QString& juncao = {}) {
        exq::reports::ReportFilter f;
        f.periodo(QStringLiteral("CE.dtCerimonial"), filtro.inicio, filtro.fim)
            .escolha(QStringLiteral("CE.idFilial"), filtro.idFilial)
            .condicao({juncao, {}});
        return f.comando(selecao, QStringLiteral("GROUP BY CE.idFilial"));
    };
    // PostgreSQL's parts: the lines with the component, and the sub-lines holding it found from
    // each ceremonial's lines (CROSS JOIN is a plain join there, the join's conditions among the
    // statement's), joined the way its statistics find best.
    const auto subLinhas = [&](const char* tabela, const char* chave, const char* subTabela, const char* chaveLinha,
                               const char* quantidade) {
        return parte(QStringLiteral("SELECT CE.idFilial, SUM(S.%1 * SC.vlComponente) AS vlTotal\n"
                                    "FROM cerCerimonial CE\n"
                                    "CROSS JOIN %2 L\n"
                                    "CROSS JOIN %3 S\n"
                                    "JOIN vwComponente SC ON SC.idComponente = S.idSubComponente\n")
                         .arg(QLatin1String(quantidade), QLatin1String(tabela), QLatin1String(subTabela)),
                     QStringLiteral("L.%1 = CE.%1 AND S.%2 = L.%2 AND S.idSubComponente = CE.idComponente")
                         .arg(QLatin1String(chave), QLatin1String(chaveLinha)));
    };
    // SQLite reads each ceremonial once, in the part of its kind (of an order, of a sale), with
    // its lines and, on each line, the sub-lines holding the component: the lines and the
    // sub-lines read apart walked the period twice, with a third walk for the sales, and took
    // half as long again. A line holding several of those sub-lines comes once per sub-line, so
    // its own value counts on the first of them only; a line of another component counts 0, and
    // a ceremonial without lines one row of 0. PostgreSQL groups the lines and each kind's
    // sub-lines apart, as its statistics join them best.
    const auto doTipo = [&](const char* chave, const char* tabela, const char* chaveLinha, const char* subTabela,
                            const char* chaveSub, const char* quantidade) {
        return parte(QStringLiteral("SELECT CE.idFilial, SUM(CASE WHEN L.idComponente = CE.idComponente AND "
                                    "(S.%5 IS NULL OR S.%5 = (SELECT MIN(P.%5) FROM %4 P WHERE P.%3 = L.%3 AND "
                                    "P.idSubComponente = CE.idComponente))\n"
                                    "      THEN L.qtComponente * L.vlComponente - L.vlDesconto ELSE 0 END\n"
                                    "    + COALESCE(S.%6 * SC.vlComponente, 0)) AS vlTotal\n"
                                    "FROM cerCerimonial CE\n"
                                    "LEFT JOIN %2 L ON L.%1 = CE.%1\n"
                                    "LEFT JOIN %4 S ON S.%3 = L.%3 AND S.idSubComponente = CE.idComponente\n"
                                    "LEFT JOIN vwComponente SC ON SC.idComponente = S.idSubComponente\n")
                         .arg(QLatin1String(chave), QLatin1String(tabela), QLatin1String(chaveLinha),
                              QLatin1String(subTabela), QLatin1String(chaveSub), QLatin1String(quantidade)),
                     QStringLiteral("CE.%1 IS NOT NULL").arg(QLatin1String(chave)));
    };
    const exq::reports::ComandoSql porFilial =
        engine == db::Engine::Sqlite
            ? exq::reports::uniaoTotal(
                  {doTipo("idOS", "funComponenteOS", "idComponenteOs", "funSubComponenteOs", "idSubComponenteOs",
                          "qtSubComponenteOs"),
                   doTipo("idVenda", "funComponenteVenda", "idComponenteVenda", "funSubComponenteVenda",
                          "idSubComponenteVenda", "qtSubComponenteVenda")})
            : exq::reports::uniaoTotal(
                  {parte(QStringLiteral(
                       "SELECT CE.idFilial, SUM(COALESCE(LO.qtComponente * LO.vlComponente - LO.vlDesconto, "
                       "LV.qtComponente * LV.vlComponente - LV.vlDesconto, 0)) AS vlTotal\n"
                       "FROM cerCerimonial CE\n"
                       "LEFT JOIN funComponenteOS LO ON LO.idOS = CE.idOS AND LO.idComponente = CE.idComponente\n"
                       "LEFT JOIN funComponenteVenda LV ON LV.idVenda = CE.idVenda AND LV.idComponente = "
                       "CE.idComponente\n")),
                   subLinhas("funComponenteOS", "idOS", "funSubComponenteOs", "idComponenteOs", "qtSubComponenteOs"),
                   subLinhas("funComponenteVenda", "idVenda", "funSubComponenteVenda", "idComponenteVenda",
                             "qtSubComponenteVenda")});
    const QString chave = adm ? QStringLiteral("FL.idFilialAdministrativa") : QStringLiteral("V.idFilial");
    QStringList condicoes;
    QVariantList valores;
    if (filtro.idRegional > 0) {
        condicoes << QStringLiteral("GS.idRegional = ?");
        valores << filtro.idRegional;
    }
    if (filtro.idFilialAdministrativa > 0) {
        condicoes << QStringLiteral("FL.idFilialAdministrativa = ?");
        valores << filtro.idFilialAdministrativa;
    }
    return exq::reports::envolve(
        porFilial,
        {.selecao = QStringLiteral("SELECT GS.idGerenteServico, GS.idRegional, %1 AS idRamo, "
                                   "CAST(SUM(V.vlTotal) AS BIGINT) AS vlTotal")
                        .arg(chave),
         .alias = QStringLiteral("V"),
         .fim = QStringLiteral("JOIN tbgFilial FL ON FL.idFilial = V.idFilial\n"
                               "JOIN cerGerenteServicoFilial GSF ON GSF.idFilial = V.idFilial\n"
                               "JOIN cerGerenteServico GS ON GS.idGerenteServico = GSF.idGerenteServico\n") +
                (condicoes.isEmpty() ? QString()
                                     : QStringLiteral("WHERE ") + condicoes.join(QStringLiteral(" AND ")) + u'\n') +
                QStringLiteral("GROUP BY GS.idGerenteServico, GS.idRegional, %1").arg(chave),
         .valores = valores});
}

} // namespace

exq::reports::ComandoSql ComandoTotaisCerimonial(const FiltroPremiacaoCerimonial& filtro, db::Engine engine)
{
    // Grouped on the keys alone; the names, floors and persons joined to the groups after.
    const bool adm = filtro.porFilialAdministrativa;
    const exq::reports::ComandoSql grupos = gruposPorFilial(filtro, engine);
    const QString ramo =
        adm ? QStringLiteral("LEFT JOIN tbgFilialAdministrativa FA ON FA.idFilialAdministrativa = X.idRamo\n")
            : QStringLiteral("JOIN tbgFilial F ON F.idFilial = X.idRamo\n");
    return exq::reports::envolve(
        grupos,
        {.selecao = QStringLiteral("SELECT X.idRegional, R.nmRegional, X.idRamo, %1 AS nmRamo, %2 AS vlPiso, "
                                   "X.vlTotal,\n       S.nmPessoa AS nmSupervisor, C.nmPessoa AS nmCoordenador, "
                                   "G.nmPessoa AS nmGerente")
                        .arg(adm ? QStringLiteral("FA.nmFilialAdministrativa") : QStringLiteral("F.nmFilial"),
                             adm ? QStringLiteral("fnRetornaPisoCerimonial(X.idRegional, X.idRamo)")
                                 : QStringLiteral("COALESCE(F.vlPisoCerimonial, 0)")),
         .alias = QStringLiteral("X"),
         .fim = QStringLiteral("\nJOIN cerGerenteServico GS ON GS.idGerenteServico = X.idGerenteServico\n"
                               "JOIN tbgRegional R ON R.idRegional = X.idRegional\n") +
                ramo +
                QStringLiteral("LEFT JOIN tbgPessoa S ON S.idPessoa = GS.idSupervisor\n"
                               "LEFT JOIN tbgPessoa C ON C.idPessoa = GS.idCoordenador\n"
                               "LEFT JOIN tbgPessoa G ON G.idPessoa = GS.idUsuario\n"
                               "ORDER BY R.nmRegional, nmRamo"),
         .valores = {}});
}

const QStringList& PremiacaoCerimonial::campos()
{
    static const QStringList c{QStringLiteral("nmRegional"),
                               QStringLiteral("nmFilial"),
                               QStringLiteral("TotalComponente"),
                               QStringLiteral("pisoFilial"),
                               QStringLiteral("pisoRegional"),
                               QStringLiteral("prAtingidaFilial"),
                               QStringLiteral("prAtingidaRegional"),
                               QStringLiteral("nmPessoa"),
                               QStringLiteral("nmTipoFuncao"),
                               QStringLiteral("prAtingidaFilialComissao"),
                               QStringLiteral("prAtingidaRegionalComissao"),
                               QStringLiteral("vlComissao"),
                               QStringLiteral("vlComissaoFilial")};
    return c;
}

TabelasPremiacaoCerimonial LeTabelasPremiacaoCerimonial(db::Connection& conexao)
{
    return {.faixas = leFaixas(conexao),
            .pisosRegionais = lePisosRegionais(conexao),
            .coordenador = ChaveFuncaoCerimonial(FuncaoCerimonial::CoordenadorDeServico),
            .supervisor = ChaveFuncaoCerimonial(FuncaoCerimonial::SupervisorDeServico),
            .gerente = ChaveFuncaoCerimonial(FuncaoCerimonial::GerenteRegionalDeServico)};
}

PremiacaoCerimonial LePremiacaoCerimonial(db::Connection& conexao, const FiltroPremiacaoCerimonial& filtro)
{
    const TabelasPremiacaoCerimonial tabelas = LeTabelasPremiacaoCerimonial(conexao);
    const exq::reports::ComandoSql comando = ComandoTotaisCerimonial(filtro, conexao.engine());
    exq::report::QueryDataset totais(conexao, comando.sql, comando.params);
    totais.open();
    return CalculaPremiacaoCerimonial(tabelas, totais);
}

PremiacaoCerimonial CalculaPremiacaoCerimonial(const TabelasPremiacaoCerimonial& tabelas, exq::report::Dataset& totais)
{
    const std::vector<FaixaCerimonial>& faixas = tabelas.faixas;
    const std::map<int, Money>& pisosRegionais = tabelas.pisosRegionais;

    std::vector<Grupo> grupos;
    // The regional's attainment: its ceremonials that pass the filters, counted through the
    // supervisor's rows as the reduction reads them.
    std::map<int, Money> totaisRegionais;
    {
        const QStringList campos = totais.fields();
        // PostgreSQL names the columns in lower case.
        const auto coluna = [&campos](const char* nome) {
            for (qsizetype i = 0; i < campos.size(); ++i)
                if (campos.at(i).compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
                    return i;
            return qsizetype(-1);
        };
        const qsizetype regional = coluna("idRegional");
        const qsizetype nmRegional = coluna("nmRegional");
        const qsizetype ramo = coluna("nmRamo");
        const qsizetype piso = coluna("vlPiso");
        const qsizetype total = coluna("vlTotal");
        const qsizetype supervisor = coluna("nmSupervisor");
        const qsizetype coordenador = coluna("nmCoordenador");
        const qsizetype gerente = coluna("nmGerente");
        exq::report::Row l;
        while (totais.next(l)) {
            Grupo g{static_cast<int>(l.value(regional).toLongLong()),
                    l.value(nmRegional).toString(),
                    l.value(ramo).toString(),
                    db::asMoney(l.value(piso)),
                    db::asMoney(l.value(total)),
                    l.value(supervisor),
                    l.value(coordenador),
                    l.value(gerente)};
            if (!db::isNull(g.supervisor))
                totaisRegionais[g.regional] = totaisRegionais[g.regional] + g.total;
            grupos.push_back(std::move(g));
        }
    }

    const auto linha = [&](const Grupo& g, int funcao, const QVariant& pessoa, const QString& nomeDaFuncao) {
        const auto piso = pisosRegionais.find(g.regional);
        const Money pisoRegional = piso == pisosRegionais.end() ? Money() : piso->second;
        const auto total = totaisRegionais.find(g.regional);
        const Money totalRegional = total == totaisRegionais.end() ? Money() : total->second;
        const qint64 p1 = PercentualDaFaixa(faixas, funcao, kTipoComissaoPisoFilial, g.total, g.piso);
        const qint64 p2 = PercentualDaFaixa(faixas, funcao, kTipoComissaoPisoRegional, totalRegional, pisoRegional);
        const qint64 daLinha = PercentualDaFaixa(faixas, funcao, kTipoComissaoPisoRegional, g.total, pisoRegional);
        const PremioDaEquipe premio = PremioCerimonialDaEquipe(g.total, p1, p2);
        return exq::report::Row{g.nmRegional,
                                g.nmFilial,
                                QVariant(qint64(g.total.cents())),
                                QVariant(qint64(g.piso.cents())),
                                QVariant(qint64(pisoRegional.cents())),
                                ParticipacaoExibida(g.total, g.piso),
                                ParticipacaoExibida(g.total, pisoRegional),
                                pessoa,
                                nomeDaFuncao,
                                p1 / 100.0,
                                daLinha / 100.0,
                                QVariant(qint64(premio.depois.cents())),
                                QVariant(qint64(premio.antes.cents()))};
    };

    PremiacaoCerimonial r;
    // Coordinators first, then supervisors: the report's order by function name. A coordinator
    // row needs the regional manager's person too.
    const int coordenador = tabelas.coordenador;
    const int supervisor = tabelas.supervisor;
    const int gerente = tabelas.gerente;
    for (const Grupo& g : grupos)
        if (!db::isNull(g.coordenador) && !db::isNull(g.gerente))
            r.relatorio.push_back(linha(g, coordenador, g.coordenador, kCoordenador));
    for (const Grupo& g : grupos)
        if (!db::isNull(g.supervisor))
            r.relatorio.push_back(linha(g, supervisor, g.supervisor, kSupervisor));
    for (const Grupo& g : grupos)
        if (!db::isNull(g.gerente))
            r.gestao.push_back(linha(g, gerente, g.gerente, kGerente));
    return r;
}

} // namespace exq::commissions
