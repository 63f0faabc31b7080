#include "reports_orders/VendasCerimoniais.h"

#include "core/uDM.h"
#include "registries/Public.h"
#include "reports_orders/Public.h"
#include "sales/Public.h"
#include "service_orders/Public.h"

namespace exq::reports_orders {

namespace {

using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

// A branch linked to at least one service manager.
const QString kFilialDeGerente =
    QStringLiteral("EXISTS (SELECT 1 FROM cerGerenteServicoFilial GSF JOIN cerGerenteServico GS "
                   "ON GS.idGerenteServico = GSF.idGerenteServico WHERE GSF.idFilial = F.idFilial)");

const QString kColunaCerimonial =
    QStringLiteral("CASE WHEN CE.idCerimonial IS NULL THEN 'NÃO' ELSE 'SIM' END AS flCerimonial");

struct Bloco {
    QString selecao; // cd, dt, nmComponente, vlComponente, qtComponente
    QString origem;
    QString data;
    QString componente; // the line's component key
    bool foraDasOrdens; // leaves the deployment's service out
    QString ligacoes;   // conditions that join tables the origin lists without one
};

// The sub-components of the order lines, each with its line's order. On SQLite the period's
// orders and their lines come first, then each line's sub-components by the line's key, and only
// then the branch (CROSS JOIN keeps SQLite's order; the join conditions go with the filters):
// left to itself, SQLite tested every line of the period for its branch and the branch's service
// manager before looking for a sub-component, and read the line again through the view (a year
// of a million orders: 520 ms for no sub-component at all, 91 ms this way).
Bloco subComponentes(bool sqlite)
{
    const QString componente = QLatin1String(exq::registries::kVwComponente);
    const QString ordens = QLatin1String(exq::service_orders::kFunOS);
    // A sub-component counts at its catalogue value, without discount.
    const QString selecao =
        QStringLiteral("'OS: ' || CAST(OS.cdOS AS VARCHAR(20)) AS cd, OS.dtOS AS dt, C.nmComponente, "
                       "C.vlComponente * SCO.qtSubComponenteOS AS vlComponente, "
                       "SCO.qtSubComponenteOS AS qtComponente");
    if (sqlite)
        return {selecao,
                QStringLiteral("FROM ") + ordens +
                    QStringLiteral(" OS\nJOIN funComponenteOS CO ON CO.idOS = OS.idOS\n"
                                   "CROSS JOIN funSubComponenteOs SCO\n"
                                   "CROSS JOIN tbgFilial F\n"
                                   "LEFT JOIN cerCerimonial CE ON CE.idOS = CO.idOS AND CE.idComponente = "
                                   "SCO.idSubComponente\nJOIN ") +
                    componente + QStringLiteral(" C ON C.idComponente = SCO.idSubComponente\n"),
                QStringLiteral("OS.dtOS"),
                QStringLiteral("SCO.idSubComponente"),
                true,
                QStringLiteral("SCO.idComponenteOs = CO.idComponenteOs AND F.idFilial = COALESCE(CO.idFilialVenda, "
                               "OS.idFilialDestino)")};
    return {selecao,
            QStringLiteral("FROM ") + QLatin1String(kVwfunSubComponenteOs) +
                QStringLiteral(" SCO\nJOIN funComponenteOS CO ON CO.idComponenteOs = SCO.idComponenteOS\nJOIN ") +
                ordens +
                QStringLiteral(" OS ON OS.idOS = CO.idOS\n"
                               "LEFT JOIN cerCerimonial CE ON CE.idOS = SCO.idOS AND CE.idComponente = "
                               "SCO.idSubComponente\nJOIN ") +
                componente +
                QStringLiteral(" C ON C.idComponente = SCO.idSubComponente\n"
                               "JOIN tbgFilial F ON F.idFilial = COALESCE(CO.idFilialVenda, OS.idFilialDestino)\n"),
            QStringLiteral("OS.dtOS"),
            QStringLiteral("SCO.idSubComponente"),
            true,
            {}};
}

QList<Bloco> blocos()
{
    const QString componente = QLatin1String(exq::registries::kVwComponente);
    const QString ordens = QLatin1String(exq::service_orders::kFunOS);
    return {
        {QStringLiteral("'OS: ' || CAST(OS.cdOS AS VARCHAR(20)) AS cd, OS.dtOS AS dt, C.nmComponente, "
                        "(CO.vlComponente * CO.qtComponente) - CO.vlDesconto AS vlComponente, CO.qtComponente"),
         QStringLiteral("FROM ") + ordens +
             QStringLiteral(" OS\nJOIN funComponenteOS CO ON CO.idOS = OS.idOS\n"
                            "LEFT JOIN cerCerimonial CE ON CE.idOS = CO.idOS AND CE.idComponente = CO.idComponente\n"
                            "JOIN ") +
             componente +
             QStringLiteral(" C ON C.idComponente = CO.idComponente\n"
                            "JOIN tbgFilial F ON F.idFilial = COALESCE(CO.idFilialVenda, OS.idFilialDestino)\n"),
         QStringLiteral("OS.dtOS"),
         QStringLiteral("CO.idComponente"),
         true,
         {}},
        {QStringLiteral("'Venda: ' || CAST(V.cdVenda AS VARCHAR(20)) AS cd, V.dtVenda AS dt, C.nmComponente, "
                        "(CV.vlComponente * CV.qtComponente) - CV.vlDesconto AS vlComponente, CV.qtComponente"),
         QStringLiteral("FROM ") + QLatin1String(exq::sales::kFunVenda) + QStringLiteral(" V\nJOIN ") +
             QLatin1String(exq::sales::kFunComponenteVenda) +
             QStringLiteral(" CV ON CV.idVenda = V.idVenda\n"
                            "LEFT JOIN cerCerimonial CE ON CE.idVenda = CV.idVenda AND CE.idComponente = "
                            "CV.idComponente\nJOIN ") +
             componente +
             QStringLiteral(" C ON C.idComponente = CV.idComponente\n"
                            "JOIN tbgFilial F ON F.idFilial = COALESCE(CV.idFilialVenda, V.idFilialVende)\n"),
         QStringLiteral("V.dtVenda"),
         QStringLiteral("CV.idComponente"),
         false,
         {}},
        subComponentes(DM->ADOConnection1.engine() == exq::db::Engine::Sqlite),
    };
}

// Only the ceremonial components' lines. On SQLite the ceremonial components' keys are read first
// and each line's key is looked up among them: tested on the line's joined component, SQLite read
// every line's item and service before leaving out the nine lines in ten that are not ceremonial
// (a year's order lines three times as long). PostgreSQL plans the test on the joined component
// well, and the list of keys badly (a month's lines read through the whole orders table, three
// times as long).
exq::reports::Condicao soCerimoniais(const QString& componente)
{
    if (DM->ADOConnection1.engine() == exq::db::Engine::Postgres)
        return {QStringLiteral("C.flCerimonial = ?"), {1}};
    return {componente + QStringLiteral(" IN (SELECT CC.idComponente FROM ") +
                QLatin1String(exq::registries::kVwComponente) + QStringLiteral(" CC WHERE CC.flCerimonial = ?)"),
            {1}};
}

} // namespace

ComandoSql SelecaoCerimonial(const FiltroCerimonial& filtro)
{
    QList<ComandoSql> partes;
    int n = 0;
    for (const Bloco& b : blocos()) {
        ReportFilter f(filtro.prefixo + QString::number(++n) + QLatin1Char('_'));
        if (!b.ligacoes.isEmpty())
            f.condicao({b.ligacoes, {}});
        f.condicao(soCerimoniais(b.componente))
            .condicao({kFilialDeGerente, {}})
            .periodo(b.data, filtro.inicio, filtro.fimExclusivo.addDays(-1))
            .se(b.foraDasOrdens && filtro.servicoForaDasOrdens > 0,
                {QStringLiteral("C.idServico <> ?"), {filtro.servicoForaDasOrdens}})
            .escolha(QStringLiteral("F.idRegional"), filtro.regional)
            .escolha(QStringLiteral("F.idFilialAdministrativa"), filtro.filialAdministrativa)
            .chaves(QStringLiteral("F.idFilial"), filtro.filiais)
            .se(filtro.cadastrado == FiltroCerimonial::Cadastrado::Sim,
                {QStringLiteral("CE.idCerimonial IS NOT NULL"), {}})
            .se(filtro.cadastrado == FiltroCerimonial::Cadastrado::Nao,
                {QStringLiteral("CE.idCerimonial IS NULL"), {}});
        partes << f.comando(QStringLiteral("SELECT ") + b.selecao + QStringLiteral(", F.idFilial, F.nmFilial, ") +
                            kColunaCerimonial + QLatin1Char('\n') + b.origem);
    }
    return exq::reports::uniaoTotal(partes);
}

namespace {

// The sums of the four calendar quarters counted from `inicio` over the rows X, their bounds
// added to `params` as days under names of `prefixo`.
QString somasDosTrimestres(exq::db::SqlParams& params, const QDate& inicio, const QString& prefixo)
{
    QStringList trimestres;
    const char* nomes[] = {"PrimeiroTrimestre", "SegundoTrimestre", "TerceiroTrimestre", "QuartoTrimestre"};
    for (int q = 0; q < 4; ++q) {
        const QString de = QStringLiteral(":%1q%2i").arg(prefixo).arg(q);
        const QString ate = QStringLiteral(":%1q%2f").arg(prefixo).arg(q);
        params.add(de, inicio.addMonths(3 * q));
        params.add(ate, inicio.addMonths(3 * (q + 1)));
        trimestres << QStringLiteral("SUM(CASE WHEN X.dt >= %1 AND X.dt < %2 THEN X.vlComponente ELSE 0 END) AS %3")
                          .arg(de, ate, QLatin1String(nomes[q]));
    }
    return trimestres.join(u", ");
}

} // namespace

ComandoSql TabelaVendidoCerimonialPeriodoFilial(const QDate& inicio, const QDate& fimExclusivo,
                                                int servicoForaDasOrdens, const QString& prefixo)
{
    FiltroCerimonial periodo;
    periodo.inicio = inicio;
    periodo.fimExclusivo = fimExclusivo;
    periodo.servicoForaDasOrdens = servicoForaDasOrdens;
    periodo.prefixo = prefixo;
    const ComandoSql selecao = SelecaoCerimonial(periodo);
    ComandoSql tabela;
    tabela.params = selecao.params;
    const QString trimestres = somasDosTrimestres(tabela.params, inicio, prefixo);
    tabela.sql = QStringLiteral("SELECT X.idFilial, SUM(X.vlComponente) AS vlTotal, ") + trimestres +
                 QStringLiteral(" FROM (") + selecao.sql + QStringLiteral(") X GROUP BY X.idFilial");
    tabela.plano = selecao.plano;
    return tabela;
}

ComandoSql TabelaVendidoCerimonialMesEAnoFilial(const FiltroCerimonial& mes)
{
    // The year's rows are read once: the month's are picked out of them as they are summed.
    FiltroCerimonial ano;
    ano.inicio = QDate(mes.inicio.year(), 1, 1);
    ano.fimExclusivo = ano.inicio.addYears(1);
    ano.servicoForaDasOrdens = mes.servicoForaDasOrdens;
    ano.prefixo = mes.prefixo + QStringLiteral("a");
    const ComandoSql selecao = SelecaoCerimonial(ano);
    ComandoSql tabela;
    tabela.params = selecao.params;
    const QString trimestres = somasDosTrimestres(tabela.params, ano.inicio, ano.prefixo);
    // The month's rows: its days and the registered-ceremonial choice (the other filters pick
    // branches, which the caller narrows).
    const QString cadastrado =
        mes.cadastrado == FiltroCerimonial::Cadastrado::Sim   ? QStringLiteral(" AND X.flCerimonial = 'SIM'")
        : mes.cadastrado == FiltroCerimonial::Cadastrado::Nao ? QStringLiteral(" AND X.flCerimonial = 'NÃO'")
                                                              : QString();
    QStringList noMes;
    for (int i = 1; i <= 2; ++i) {
        const QString de = QStringLiteral(":%1mi%2").arg(ano.prefixo).arg(i);
        const QString ate = QStringLiteral(":%1mf%2").arg(ano.prefixo).arg(i);
        tabela.params.add(de, mes.inicio);
        tabela.params.add(ate, mes.fimExclusivo);
        noMes << QStringLiteral("X.dt >= %1 AND X.dt < %2").arg(de, ate) + cadastrado;
    }
    tabela.sql = QStringLiteral("SELECT X.idFilial, SUM(CASE WHEN %1 THEN X.vlComponente END) AS TotalVendido, "
                                "COUNT(CASE WHEN %2 THEN 1 END) AS qtNoMes, SUM(X.vlComponente) AS vlTotal, ")
                     .arg(noMes[0], noMes[1]) +
                 trimestres + QStringLiteral(" FROM (") + selecao.sql + QStringLiteral(") X GROUP BY X.idFilial");
    tabela.plano = selecao.plano;
    return tabela;
}

} // namespace exq::reports_orders
