// The reports over a month of a deployment made through the program's own write paths (the
// month the reports' agreement test checks, tests/deployment_month/MesDeImplantacao.h) at the
// size of a large deployment: 100,000 orders in the month at full size (EXQ_BENCH_ESCALA scales
// it; EXQ_BENCH_ORDENS gives the count itself). Prints how long the month took to make, its
// rate of orders a second, and then each report's time over the month against hand-written
// floors giving the same rows, checked row for row (the benchmark fails when they differ): the
// delinquency report, ranking and collector's sheet (InadimplenciaDeBench.h, and beside a plain
// statement of the same figure), the revenue summary and detail and the cash received
// (ReceitasDeBench.h), the attendant premiums simple and detailed (PremiacaoDeBench.h), the
// average ticket (TicketDeBench.h), the compliments (list and per kind, ElogiosDeBench.h), the
// components used (ComponentesDeBench.h), the deceased (analytic and synthetic,
// FalecidosDeBench.h) and the ceremonial costs, summary and detail (CerimoniaisDeBench.h). Ours
// reads every value of every row of the report's own statement through the data layer, each
// floor every row of its statement through the bare driver.
#include "bench/BenchSupport.h"
#include "bench/CerimoniaisDeBench.h"
#include "bench/ComponentesDeBench.h"
#include "bench/ElogiosDeBench.h"
#include "bench/FalecidosDeBench.h"
#include "bench/InadimplenciaDeBench.h"
#include "bench/PremiacaoDeBench.h"
#include "bench/ReceitasDeBench.h"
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

// PostgreSQL's plans of a report's statement and of its floors, as they ran.
void planos(Connection& c, const QString& rotulo, const ComandoSql& nosso, const QList<bench::PisoAMao>& pisos,
            const db::SqlParams& valoresDoPiso)
{
    if (c.engine() != db::Engine::Postgres)
        return;
    const ComandoSql aberto = nosso.expandido();
    std::printf("PostgreSQL plan, %s:\n", qPrintable(rotulo));
    bench::printPlan(c, aberto.sql, aberto.params);
    for (const bench::PisoAMao& piso : pisos) {
        std::printf("PostgreSQL plan of the floor, %s (%s):\n", qPrintable(rotulo), qPrintable(piso.como));
        bench::printPlan(c, piso.sql, valoresDoPiso);
    }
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

    // Revenue, summary and detail (orders and sales, as the screens open), and the cash received,
    // against hand-written floors of the same rows.
    {
        namespace rc = bench::receitas;
        const db::SqlParams diasDoMes = rc::dias(mes.primeiroDia, mes.ultimoDia);
        rf::FiltrosSinteticoDasOS s;
        s.de = mes.primeiroDia;
        s.ate = mes.ultimoDia;
        const QList<bench::PisoAMao> pisoDoSintetico{
            {QStringLiteral("the orders and sales grouped with their instalments"), rc::sinteticoAMao()}};
        bench::medeContraPisos(engine, QStringLiteral("revenue summary"), c, rf::ConsultaSinteticoDasOS(s),
                               pisoDoSintetico, diasDoMes, kRepeats);
        planos(c, QStringLiteral("revenue summary"), rf::ConsultaSinteticoDasOS(s), pisoDoSintetico, diasDoMes);
        rf::FiltrosAnaliticoDasOS a;
        a.de = mes.primeiroDia;
        a.ate = mes.ultimoDia;
        bench::medeContraPisos(
            engine, QStringLiteral("revenue detail"), c, rf::ConsultaAnaliticoDasOS(a),
            {{QStringLiteral("the orders and sales grouped with their instalments"), rc::analiticoAMao()},
             {QStringLiteral("each order's and sale's sums read by its key"), rc::analiticoPorChaveAMao()}},
            diasDoMes, kRepeats);
        rf::FiltrosPagamentos p;
        p.de = mes.primeiroDia;
        p.ate = mes.ultimoDia;
        bench::medeContraPisos(engine, QStringLiteral("cash received"), c, rf::ConsultaCaixaAnalitico(p),
                               {{QStringLiteral("the payments first, the user from his tables"), rc::caixaAMao(false)}},
                               diasDoMes, kRepeats);
    }

    // Attendant premiums, simple and detailed, against hand-written floors of the same rows.
    const db::SqlParams periodo{{":de", QDateTime(mes.primeiroDia, QTime(0, 0))},
                                {":ate", QDateTime(mes.ultimoDia.addDays(1), QTime(0, 0))}};
    {
        commissions::FiltroPremiacaoAtendente fp;
        fp.inicio = mes.primeiroDia;
        fp.fim = mes.ultimoDia;
        const commissions::ComandoPremiacao simples = commissions::ComandoPremiacaoAtendente(c, fp);
        const commissions::ComandoPremiacao detalhada = commissions::ComandoPremiacaoAtendenteDetalhado(fp);
        const QString pagasPrimeiro = QStringLiteral("the period's instalments first");
        bench::medeContraPisos(engine, QStringLiteral("attendant premiums"), c, {simples.sql, simples.params},
                               {{pagasPrimeiro, bench::premiacao::premiacaoAtendenteAMao(d)}}, periodo, kRepeats);
        bench::medeContraPisos(engine, QStringLiteral("attendant premiums detailed"), c,
                               {detalhada.sql, detalhada.params},
                               {{pagasPrimeiro, bench::premiacao::premiacaoDetalhadaAMao(d)}}, periodo, kRepeats);
    }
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
    // The components used against hand-written floors of the same rows.
    {
        TfrmImpComponentesOS componentes;
        componentes.show();
        componentes.edtDtIni->setTexto(de);
        componentes.edtDtFim->setTexto(ate);
        componentes.ColetaFiltros();
        // Two lines of one component in one order tie on the report's order, which leaves them to
        // the engine: the rows are compared sorted.
        namespace co = bench::componentes;
        bench::medeContraPisos(engine, QStringLiteral("components used"), c, componentes.MontaRelatorio(),
                               {{QStringLiteral("the name by key per line"), co::detalheAMao(true)},
                                {QStringLiteral("the item and service joined"), co::detalheAMao(false)}},
                               mesInteiro, kRepeats, true);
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
    // The ceremonial costs, summary and detail, against hand-written floors of the same rows.
    {
        const commissions::FiltroResultadoCerimonial filtro{.inicio = mes.primeiroDia, .fim = mes.ultimoDia};
        bench::medeContraPisos(
            engine, QStringLiteral("ceremonial costs summary"), c,
            commissions::ComandoResultadoCerimonial(filtro, c.engine()),
            {{QStringLiteral("each kind of value by its own join"), bench::ResultadoDosCerimoniaisAMao()},
             {QStringLiteral("each ceremonial's values by its keys"), bench::ResultadoDosCerimoniaisPorChaveAMao()}},
            periodo, kRepeats);
        bench::medeContraPisos(
            engine, QStringLiteral("ceremonial costs detail"), c, commissions::ComandoCustosCerimonial(filtro),
            {{QStringLiteral("each ceremonial's sums by its keys"), bench::CustosDetalhePorChaveAMao()},
             {QStringLiteral("the period's lines grouped per ceremonial"), bench::CustosDetalheAgrupadoAMao()}},
            periodo, kRepeats);
    }
    c.unpinClock();
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
