// The reports over a month of a deployment made through the program's own write paths (the
// month the reports' agreement test checks, tests/deployment_month/MesDeImplantacao.h) at the
// size of a large deployment: 100,000 orders in the month at full size (EXQ_BENCH_ESCALA scales
// it; EXQ_BENCH_ORDENS gives the count itself). Prints how long the month took to make, its
// rate of orders a second, and then each report's time over the month: the compliments (list and
// per kind), the deceased (analytic and synthetic) and the average ticket against hand-written floors giving the same
// rows, checked row for row (bench/ElogiosDeBench.h, FalecidosDeBench.h, TicketDeBench.h); the delinquency
// report, ranking and collector's sheet against hand-written floors of the same rows too
// (InadimplenciaDeBench.h); they and the revenue summary and detail, cash received, attendant
// premiums simple and detailed, components used and the ceremonial costs beside
// a plain statement over the base tables that gives the same figure (the books of the test), not
// the same rows. Ours reads every value of every row of the report's own statement through the
// data layer, the floor every row of its statement through the bare driver.
#include "bench/BenchSupport.h"
#include "bench/ElogiosDeBench.h"
#include "bench/FalecidosDeBench.h"
#include "bench/InadimplenciaDeBench.h"
#include "bench/RelatorioDeBench.h"
#include "bench/TicketDeBench.h"
#include "commissions/CustosCerimonial.h"
#include "commissions/PremiacaoAtendente.h"
#include "core/services/ExecutaSql.h"
#include "core/services/MaskedEdit.h"
#include "core/services/PrimeiroAcesso.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "reports_finance/Inadimplencia.h"
#include "reports_finance/ReceitasEPagamentos.h"
#include "reports_finance/screens/ufrmImpTicketMedio.h"
#include "reports_orders/screens/ufrmImpComponentesOS.h"
#include "reports_orders/screens/ufrmImpElogiosReclamacoes.h"
#include "reports_orders/screens/ufrmImpFalecidosSintetico.h"
#include "reports_orders/screens/ufrmImpRelatorioFalecidosAnalitico.h"
#include "tests/deployment_month/MesDeImplantacao.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

using namespace exq;
using db::Connection;
using db::ConnectionSettings;
using reports::ComandoSql;

constexpr int kRepeats = 3;
constexpr int kDiasVencidos = 10;
// The administrator's password of the benchmark's own database, thrown away with it.
const QString kSenha = QStringLiteral("Bench#Mes2026");

int ordensDoMes()
{
    bool ok = false;
    const int dado = qEnvironmentVariable("EXQ_BENCH_ORDENS").toInt(&ok);
    return ok && dado > 0 ? dado : bench::escalado(100000);
}

// Every value of every row of a statement through the data layer, as a report's dataset reads it.
int linhas(Connection& c, const ComandoSql& comando)
{
    db::Query q(c, comando.sql, comando.params);
    const int colunas = q.record().count();
    int n = 0;
    while (q.next()) {
        for (int i = 0; i < colunas; ++i)
            q.value(i);
        ++n;
    }
    return n;
}

void mede(const char* engine, Connection& c, const char* relatorio, const ComandoSql& nosso, const QString& livro,
          const db::SqlParams& params, const char* livroE)
{
    int nossas = 0;
    int delas = 0;
    const auto [ours, floor] = bench::compare([&] { nossas = linhas(c, nosso); },
                                              [&] { delas = bench::bareRows(c, livro, params, true); }, kRepeats);
    bench::report(engine, relatorio, ours, floor, livroE);
    std::printf("%-10s   rows: report %d, plain statement %d\n", engine, nossas, delas);
}

// A database of its own: the SQLite file given, the PostgreSQL database given to this benchmark,
// or one made on the PostgreSQL server given (the benchmark's throwaway cluster); the month
// pins its clock there as the tests do.
ConnectionSettings bancoProprio(const ConnectionSettings& dado)
{
    if (dado.engine == db::Engine::Sqlite || !qEnvironmentVariableIsEmpty("EXQ_BENCH_PG_DB"))
        return dado; // scripts/bench.sh gives each benchmark a database of its own
    ConnectionSettings proprio = dado;
    proprio.database = QStringLiteral("exq_bench_mes_de_implantacao");
    Connection admin(QStringLiteral("exq_bench_mes_admin"));
    admin.open(dado);
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + proprio.database);
    admin.exec(QStringLiteral("CREATE DATABASE ") + proprio.database);
    admin.close();
    return proprio;
}

void run(const char* engine, const ConnectionSettings& dado)
{
    Connection& c = DM->ADOConnection1;
    c.open(bancoProprio(dado));
    db::upgradeSchema(c);
    if (c.engine() == db::Engine::Postgres)
        c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS exqRelogioDeTeste (id INTEGER)"));
    const PrimeiroAcesso primeiro = PreparaPrimeiroAcesso(c, kSenha);
    QString erro;
    if (!primeiro.criado ||
        ExecutaArquivoSql(c, QCoreApplication::applicationDirPath() + QStringLiteral("/implantacao-demonstracao.sql"),
                          erro) <= 0) {
        std::printf("%-10s the first set-up or the demonstration deployment failed: %s\n", engine, qPrintable(erro));
        c.close();
        return;
    }
    c.pinClock(QDateTime(QDate(2026, 11, 1), QTime(7, 0)));
    if (!Local->Fazer_Login(primeiro.login, kSenha, primeiro.idFilial)) {
        std::printf("%-10s the first administrator could not sign in\n", engine);
        c.close();
        return;
    }
    Local->SelecionaOperacoes();
    c.exec(QStringLiteral("UPDATE cntParametro SET vlInteger = :d WHERE idParametro = :p"),
           {{":d", kDiasVencidos}, {":p", reports_finance::kParametroDiasVencidos}});

    // The month is data to measure on, not commits to keep: made without waiting for the disk
    // at each commit (the measures below run with the connection's own settings again).
    QStringList catalogos{QStringLiteral("main")};
    catalogos << Connection::catalogs();
    const auto duravel = [&](bool sim) {
        if (c.engine() == db::Engine::Postgres)
            c.exec(sim ? QStringLiteral("RESET synchronous_commit") : QStringLiteral("SET synchronous_commit = off"));
        else
            for (const QString& catalogo : catalogos)
                c.exec(QStringLiteral("PRAGMA %1.synchronous = %2")
                           .arg(catalogo, sim ? QStringLiteral("FULL") : QStringLiteral("OFF")));
    };
    duravel(false);
    test::TamanhoDoMes tamanho;
    tamanho.ordens = ordensDoMes();
    QElapsedTimer relogio;
    relogio.start();
    const test::MesGerado mes = test::MesDeImplantacao(c, tamanho).Gera();
    const double segundos = relogio.nsecsElapsed() / 1e9;
    std::printf("%-10s month of %d orders made through the services in %.1f s: %.1f orders/s; %d kept, %d sales, "
                "%d agreements, %d settlements, %d ceremonials\n",
                engine, tamanho.ordens, segundos, tamanho.ordens / segundos, static_cast<int>(mes.ordens.size()),
                static_cast<int>(mes.vendas.size()), mes.acordos, mes.baixas, mes.cerimoniais);
    std::printf("%-10s   at this rate 100,000 orders take %.0f s\n", engine, 100000 / (tamanho.ordens / segundos));
    duravel(true);
    const QDate hoje = mes.ultimoDia;
    c.pinClock(QDateTime(hoje, QTime(17, 0)));
    Local->dtServidor = QDateTime(hoje, QTime(17, 0));
    c.exec(c.engine() == db::Engine::Postgres ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));

    namespace rf = reports_finance;
    const db::Dialect& d = c.dialect();
    const db::SqlParams mesInteiro{{":de", mes.primeiroDia}, {":ate", mes.ultimoDia.addDays(1)}};

    // Delinquency: the report against the open instalments of the orders in default.
    rf::FiltrosInadimplencia fi;
    fi.hoje = hoje;
    fi.diasVencidos = kDiasVencidos;
    fi.de = QDate(2000, 1, 1);
    fi.comFoneSMS = false;
    fi.filiais = mes.filiais;
    fi.usuario = Local->idUsuario;
    const QString devidas = QStringLiteral(
        "SELECT FL.nmFilial, O.cdOS, F.idFatura, F.vlFatura, F.dtVencimento FROM funOS O "
        "JOIN tbgFilial FL ON FL.idFilial = O.idFilialDestino JOIN funFaturaOS FO ON FO.idOS = O.idOS "
        "JOIN cntFatura F ON F.idFatura = FO.idFatura WHERE F.flExcluida = 0 AND F.dtPago IS NULL AND O.idOS IN "
        "(SELECT FO.idOS FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = FO.idFatura "
        "LEFT JOIN funFaturaAcordoOS A ON A.idFatura = F.idFatura WHERE F.flExcluida = 0 AND F.dtPago IS NULL "
        "AND ((A.idFatura IS NULL AND F.dtVencimento < :limite) OR (A.idFatura IS NOT NULL AND F.dtVencimento < "
        ":hoje)))");
    const db::SqlParams dias{{":limite", hoje.addDays(-kDiasVencidos)}, {":hoje", hoje}};
    mede(engine, c, "delinquency report", rf::ConsultaRelatorio(d, fi), devidas, dias,
         "the open instalments of the orders with one overdue");
    mede(engine, c, "delinquency ranking", rf::ConsultaRanking(d, fi), devidas, dias,
         "the open instalments of the orders with one overdue");
    mede(engine, c, "collector's sheet", rf::ConsultaPlanilha(d, fi),
         devidas + QStringLiteral(" AND F.dtVencimento < :hoje"), dias,
         "the overdue instalments of the orders with one overdue");
    {
        // And against hand-written floors of the same rows, checked row for row.
        namespace inad = bench::inadimplencia;
        bench::medeContraPisos(engine, QStringLiteral("delinquency report"), c, rf::ConsultaRelatorio(d, fi),
                               inad::relatorioAMao(d, fi), inad::valoresAMao(fi, inad::Colunas::Relatorio), kRepeats);
        bench::medeContraPisos(engine, QStringLiteral("delinquency ranking"), c, rf::ConsultaRanking(d, fi),
                               inad::rankingAMao(d, fi), inad::valoresAMao(fi, inad::Colunas::Resumo), kRepeats);
        bench::medeContraPisos(engine, QStringLiteral("collector's sheet"), c, rf::ConsultaPlanilha(d, fi),
                               inad::planilhaAMao(d, fi), inad::valoresAMao(fi, inad::Colunas::Planilha), kRepeats);
    }

    // Revenue, summary and detail, against the live instalments of the month's orders.
    const QString faturas = QStringLiteral(
        "SELECT FL.nmFilial, O.cdOS, F.vlFatura, CASE WHEN F.dtPago IS NULL THEN 0 ELSE F.vlPago END AS vlPago "
        "FROM funOS O JOIN tbgFilial FL ON FL.idFilial = O.idFilialCadastro JOIN funFaturaOS FO ON FO.idOS = O.idOS "
        "JOIN cntFatura F ON F.idFatura = FO.idFatura WHERE F.flExcluida = 0 AND O.dtOS >= :de AND O.dtOS < :ate");
    rf::FiltrosSinteticoDasOS s;
    s.de = mes.primeiroDia;
    s.ate = mes.ultimoDia;
    s.tipo = rf::TipoOSVenda::OS;
    mede(engine, c, "revenue summary", rf::ConsultaSinteticoDasOS(s), faturas, mesInteiro,
         "the live instalments of the month's orders");
    rf::FiltrosAnaliticoDasOS a;
    a.de = mes.primeiroDia;
    a.ate = mes.ultimoDia;
    a.tipo = rf::TipoOSVenda::OS;
    mede(engine, c, "revenue detail", rf::ConsultaAnaliticoDasOS(a), faturas, mesInteiro,
         "the live instalments of the month's orders");

    // Cash received against the instalments paid in the month.
    rf::FiltrosPagamentos p;
    p.de = mes.primeiroDia;
    p.ate = mes.ultimoDia;
    mede(engine, c, "cash received", rf::ConsultaCaixaAnalitico(p),
         QStringLiteral("SELECT F.idFatura, F.dtPago, F.vlPago FROM cntFatura F WHERE F.dtPago >= :de AND F.dtPago < "
                        ":ate AND (EXISTS (SELECT 1 FROM funFaturaOS FO WHERE FO.idFatura = F.idFatura) "
                        "OR EXISTS (SELECT 1 FROM funFaturaVenda FV WHERE FV.idFatura = F.idFatura))"),
         mesInteiro, "the order and sale instalments paid in the month");

    // Attendant premiums, simple and detailed, against the sellers of the orders paid in the month.
    commissions::FiltroPremiacaoAtendente fp;
    fp.inicio = mes.primeiroDia;
    fp.fim = mes.ultimoDia;
    const commissions::ComandoPremiacao simples = commissions::ComandoPremiacaoAtendente(c, fp);
    const commissions::ComandoPremiacao detalhada = commissions::ComandoPremiacaoAtendenteDetalhado(fp);
    const QString pagasComVendedor = QStringLiteral(
        "SELECT V.idUsuario, P.idOS, P.vlPago FROM (SELECT FO.idOS, F.vlPago FROM funFaturaOS FO "
        "JOIN cntFatura F ON F.idFatura = FO.idFatura WHERE F.flExcluida = 0 AND F.dtPago >= :de AND F.dtPago < :ate "
        "AND NOT EXISTS (SELECT 1 FROM funFaturaAcordoOS A WHERE A.idFatura = F.idFatura)) P JOIN (SELECT DISTINCT "
        "idOS, idUsuarioComissiona AS idUsuario FROM funComponenteOS WHERE idUsuarioComissiona > 0) V "
        "ON V.idOS = P.idOS");
    const db::SqlParams periodo{{":de", QDateTime(mes.primeiroDia, QTime(0, 0))},
                                {":ate", QDateTime(mes.ultimoDia.addDays(1), QTime(0, 0))}};
    mede(engine, c, "attendant premiums", {simples.sql, simples.params}, pagasComVendedor, periodo,
         "the instalments paid in the month, per seller of the order");
    mede(engine, c, "attendant premiums detailed", {detalhada.sql, detalhada.params},
         QStringLiteral("SELECT CO.idUsuarioComissiona, CO.idOS, CO.vlComponente FROM funComponenteOS CO "
                        "JOIN funComponente C ON C.idComponente = CO.idComponente WHERE C.idServico IS NOT NULL AND "
                        "CO.idOS IN (SELECT FO.idOS FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = FO.idFatura "
                        "WHERE F.flExcluida = 0 AND F.dtPago >= :de AND F.dtPago < :ate AND NOT EXISTS "
                        "(SELECT 1 FROM funFaturaAcordoOS A WHERE A.idFatura = F.idFatura))"),
         periodo, "the plan-service lines of the orders paid in the month");
    // The average ticket against its hand-written floor.
    const QString de = mes.primeiroDia.toString(QStringLiteral("dd/MM/yyyy"));
    const QString ate = mes.ultimoDia.toString(QStringLiteral("dd/MM/yyyy"));
    {
        TfrmImpTicketMedio ticket;
        ticket.show();
        ticket.medtDtIni->setTexto(de);
        ticket.medtDtFim->setTexto(ate);
        ticket.ColetaFiltros();
        db::SqlParams duasVezes = mesInteiro;
        duasVezes.add(QStringLiteral(":de2"), mes.primeiroDia).add(QStringLiteral(":ate2"), mes.ultimoDia.addDays(1));
        bench::medeContraPiso(engine, QStringLiteral("average ticket"), c, ticket.MontaRelatorio(),
                              bench::ticket::listaAMao(c), duasVezes, kRepeats);
    }
    // The compliments and complaints against their hand-written floors.
    {
        TfrmImpElogiosReclamacoes elogios;
        elogios.show();
        elogios.medtDtIni->setTexto(de);
        elogios.medtDtFim->setTexto(ate);
        elogios.ColetaFiltros();
        // Against hand-written floors of the same rows, checked row for row.
        bench::medeContraPiso(engine, QStringLiteral("compliments list"), c, elogios.MontaRelatorio(),
                              bench::elogios::listaAMao(c), mesInteiro, kRepeats);
        bench::medeContraPiso(
            engine, QStringLiteral("compliments per kind"), c, elogios.MontaSintER(),
            bench::elogios::porNomeAMao(QStringLiteral("idTipoInclusao"), QStringLiteral("funTipoInclusao"),
                                        QStringLiteral("nmTipoInclusao"), QStringLiteral("IE.idFilial IS NOT NULL")),
            mesInteiro, kRepeats);
    }
    // The components used against the month's order and sale lines.
    {
        TfrmImpComponentesOS componentes;
        componentes.show();
        componentes.edtDtIni->setTexto(de);
        componentes.edtDtFim->setTexto(ate);
        componentes.ColetaFiltros();
        mede(engine, c, "components used", componentes.MontaRelatorio(),
             QStringLiteral("SELECT FP.nmFilial, C.qtComponente * C.vlComponente - COALESCE(C.vlDesconto, 0) AS vl "
                            "FROM funOS O JOIN funComponenteOS C ON C.idOS = O.idOS JOIN tbgFilial FP ON FP.idFilial "
                            "= O.idFilialCadastro WHERE O.dtOS >= :de AND O.dtOS < :ate UNION ALL SELECT FV.nmFilial, "
                            "C.qtComponente * C.vlComponente - COALESCE(C.vlDesconto, 0) FROM funVenda V "
                            "JOIN funComponenteVenda C ON C.idVenda = V.idVenda JOIN tbgFilial FV ON FV.idFilial = "
                            "V.idFilialVende WHERE V.dtVenda >= :de AND V.dtVenda < :ate"),
             mesInteiro, "the month's order and sale lines");
    }
    // The deceased, analytic and synthetic, against their hand-written floors.
    {
        TfrmImpRelatorioFalecidosAnalitico analitico;
        analitico.show();
        analitico.medtDtIni->setTexto(de);
        analitico.medtDtFim->setTexto(ate);
        analitico.ColetaFiltros();
        bench::medeContraPiso(engine, QStringLiteral("deceased analytic"), c, analitico.MontaQRY(),
                              bench::falecidos::analiticoAMao(), mesInteiro, kRepeats);
        TfrmImpFalecidosSintetico sintetico;
        sintetico.show();
        sintetico.medtDtIni->setTexto(de);
        sintetico.medtDtFim->setTexto(ate);
        sintetico.ColetaFiltros();
        bench::medeContraPiso(engine, QStringLiteral("deceased synthetic"), c, sintetico.MontaRelatorio(),
                              bench::falecidos::sinteticoAMao() +
                                  QStringLiteral("ORDER BY FC.nmFilial, T.nmTipoOS, dsServico, OS.cdOS"),
                              mesInteiro, kRepeats);
    }
    // The ceremonial costs, summary and detail (read into their rows by the module), against the
    // month's ceremonials of the branches a service management covers.
    {
        const commissions::FiltroResultadoCerimonial filtro{.inicio = mes.primeiroDia, .fim = mes.ultimoDia};
        const QString cerimoniais = QStringLiteral(
            "SELECT F.nmFilial, CE.vlGrafica + CE.vlRozorizevuzi + CE.vlAdornos + CE.vlDeslocamentoPadre + "
            "CE.vlOutrosCustos AS vl FROM cerCerimonial CE JOIN tbgFilial F ON F.idFilial = CE.idFilial "
            "WHERE CE.dtCerimonial >= :de AND CE.dtCerimonial < :ate AND EXISTS (SELECT 1 FROM "
            "cerGerenteServicoFilial G WHERE G.idFilial = CE.idFilial)");
        for (const bool detalhe : {false, true}) {
            qsizetype nossas = 0;
            int delas = 0;
            const auto [ours, floor] = bench::compare(
                [&] {
                    nossas = detalhe ? commissions::LeDetalheCustos(c, filtro).size()
                                     : commissions::LeResumoCustos(c, filtro).size();
                },
                [&] { delas = bench::bareRows(c, cerimoniais, mesInteiro, true); }, kRepeats);
            bench::report(engine, detalhe ? "ceremonial costs detail" : "ceremonial costs summary", ours, floor,
                          "the month's ceremonials of the covered branches");
            std::printf("%-10s   rows: report %d, plain statement %d\n", engine, static_cast<int>(nossas), delas);
        }
    }
    c.unpinClock();
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
