#include "reports_orders/VendasCerimoniais.h"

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
    bool foraDasOrdens; // leaves the deployment's service out
};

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
         QStringLiteral("OS.dtOS"), true},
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
         QStringLiteral("V.dtVenda"), false},
        // A sub-component counts at its catalogue value, without discount.
        {QStringLiteral("'OS: ' || CAST(OS.cdOS AS VARCHAR(20)) AS cd, OS.dtOS AS dt, C.nmComponente, "
                        "C.vlComponente * SCO.qtSubComponenteOS AS vlComponente, "
                        "SCO.qtSubComponenteOS AS qtComponente"),
         QStringLiteral("FROM ") + QLatin1String(kVwfunSubComponenteOs) +
             QStringLiteral(" SCO\nJOIN funComponenteOS CO ON CO.idComponenteOs = SCO.idComponenteOS\nJOIN ") + ordens +
             QStringLiteral(" OS ON OS.idOS = CO.idOS\n"
                            "LEFT JOIN cerCerimonial CE ON CE.idOS = SCO.idOS AND CE.idComponente = "
                            "SCO.idSubComponente\nJOIN ") +
             componente +
             QStringLiteral(" C ON C.idComponente = SCO.idSubComponente\n"
                            "JOIN tbgFilial F ON F.idFilial = COALESCE(CO.idFilialVenda, OS.idFilialDestino)\n"),
         QStringLiteral("OS.dtOS"), true},
    };
}

} // namespace

ComandoSql SelecaoCerimonial(const FiltroCerimonial& filtro)
{
    QList<ComandoSql> partes;
    int n = 0;
    for (const Bloco& b : blocos()) {
        ReportFilter f(filtro.prefixo + QString::number(++n) + QLatin1Char('_'));
        f.condicao({QStringLiteral("C.flCerimonial = ?"), {1}})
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

ComandoSql TabelaVendidoCerimonialPeriodoFilial(const QDate& inicio, const QDate& fimExclusivo,
                                                int servicoForaDasOrdens, const QString& prefixo)
{
    FiltroCerimonial periodo;
    periodo.inicio = inicio;
    periodo.fimExclusivo = fimExclusivo;
    periodo.servicoForaDasOrdens = servicoForaDasOrdens;
    periodo.prefixo = prefixo;
    const ComandoSql selecao = SelecaoCerimonial(periodo);
    // The quarters' bounds, bound as days like the period itself.
    ComandoSql tabela;
    tabela.params = selecao.params;
    QStringList trimestres;
    const char* nomes[] = {"PrimeiroTrimestre", "SegundoTrimestre", "TerceiroTrimestre", "QuartoTrimestre"};
    for (int q = 0; q < 4; ++q) {
        const QString de = QStringLiteral(":%1q%2i").arg(prefixo).arg(q);
        const QString ate = QStringLiteral(":%1q%2f").arg(prefixo).arg(q);
        tabela.params.add(de, inicio.addMonths(3 * q));
        tabela.params.add(ate, inicio.addMonths(3 * (q + 1)));
        trimestres << QStringLiteral("SUM(CASE WHEN X.dt >= %1 AND X.dt < %2 THEN X.vlComponente ELSE 0 END) AS %3")
                          .arg(de, ate, QLatin1String(nomes[q]));
    }
    tabela.sql = QStringLiteral("SELECT X.idFilial, SUM(X.vlComponente) AS vlTotal, ") + trimestres.join(u", ") +
                 QStringLiteral(" FROM (") + selecao.sql + QStringLiteral(") X GROUP BY X.idFilial");
    tabela.plano = selecao.plano;
    return tabela;
}

} // namespace exq::reports_orders
