// The on-screen report lists and the partner register over the benchmark base (1,000,000 orders
// over ten years), to which this copy adds 50,000 out-of-area requests (one order in twenty, a
// tenth of them a year), the attendance of every order, the branches' regionals, and 5,000
// partner companies on streets of their own, on SQLite and (when EXQ_TEST_PG names a server, as
// scripts/bench.sh sets it) on PostgreSQL:
//   (a) the attendance count for a year, the out-of-area list for a year with its two summaries
//       and the partner register, each statement built from the screen's filters and read
//       whole, beside the same bound SQL read whole through the bare Qt driver (goal: at most
//       1.2x); PostgreSQL's plans; and each beside a hand-written floor of the same rows straight
//       from the tables, checked row for row first (goal: at most 1.5x);
//   (b) the out-of-area list for a year shown on the screen beside its bare query (goal: 1.5x);
//   (c) the partner report written whole to PDF (its pages spooled as the preview's export does),
//       for one region and for all, beside its bare query, with the peak memory of each (flat as
//       pages grow);
//   (d) the out-of-area workbook (constant-memory mode, with its summaries) for a year (5,000
//       rows) and for all (50,000), beside the bare library writing the list's cells, with peak
//       memory.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/RelatorioDeBench.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/workbook/DesktopOpener.h"
#include "platform/workbook/Workbook.h"
#include "reports_orders/screens/ufrmImpEmpresasParceiras.h"
#include "reports_orders/screens/ufrmImpOSForaDeAtuacao.h"
#include "reports_orders/screens/ufrmImpSinteticoTipoAtendimento.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRepeats = 5;
constexpr int kUsuario = bench::GeradorOS::kPrimeiraPessoa + 1;

QString numeros(bool pg, int ate)
{
    return pg ? QStringLiteral("SELECT i FROM generate_series(1, %1) AS g (i)").arg(ate)
              : QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "SELECT i FROM n")
                    .arg(ate);
}

void Completa(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    const int parceiros = bench::escalado(5000);
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO funTipoOS (idTipoOS, nmTipoOS) SELECT 9005, 'PARTICULAR' "
                          "WHERE NOT EXISTS (SELECT 1 FROM funTipoOS WHERE idTipoOS = 9005)"));
    c.exec(QStringLiteral("INSERT INTO tbgRegional (idRegional, nmRegional) VALUES (6001, 'REGIONAL A'), "
                          "(6002, 'REGIONAL B'), (6003, 'REGIONAL C')"));
    c.exec(QStringLiteral("INSERT INTO tbgFilialAdministrativa (idFilialAdministrativa, nmFilialAdministrativa, "
                          "idRegional) VALUES (6101, 'ADM A', 6001), (6102, 'ADM B', 6002), (6103, 'ADM C', 6003)"));
    c.exec(QStringLiteral("UPDATE tbgFilial SET idRegional = 6001 + idFilial % 3, "
                          "idFilialAdministrativa = 6101 + idFilial % 3 WHERE idFilial > :k"),
           {{":k", bench::GeradorOS::kPrimeiraFilial}});
    // The user of the run sees every branch but one.
    c.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) VALUES (:u, 'bench', :f)"),
           {{":u", kUsuario}, {":f", bench::GeradorOS::kPrimeiraFilial + 1}});
    c.exec(QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) SELECT :u, idFilial "
                          "FROM tbgFilial WHERE idFilial > :k AND idFilial <> :k + 50"),
           {{":u", kUsuario}, {":k", bench::GeradorOS::kPrimeiraFilial}});
    // Every order's attendance; one in twenty with a request, its body in one of the states.
    c.exec(QStringLiteral("UPDATE funOS SET idTipoOS = 9005, flAtendimentoPorTelefone = CASE WHEN idOS % 4 = 0 "
                          "THEN 1 ELSE 0 END, idEstadoCorpo = CASE WHEN idOS % 20 = 0 THEN "
                          "(SELECT MIN(idEstado) FROM tbgEstado) + idOS % 27 END, dsLocalFalecimento = 'HOSPITAL' "
                          "WHERE idOS > 0"));
    const QString diaSeguinte =
        pg ? QStringLiteral("O.dtOS + INTERVAL '1 day'") : QStringLiteral("datetime(O.dtOS, '+1 day') || '.000'");
    c.exec(QStringLiteral("INSERT INTO funAnaliseOS (idOS, idUsuarioSolicita, dtSolicitacao, idStatus, flPrioridade, "
                          "TipoSolicitado, idStatusFinanceiro) SELECT O.idOS, :u, %1, 1 + O.idOS % 7, "
                          "CASE WHEN O.idOS % 200 = 0 THEN 1 ELSE 0 END, 'CORRESPONDENTE', 1 FROM funOS O "
                          "WHERE O.idOS > 0 AND O.idOS % 20 = 0")
               .arg(diaSeguinte),
           {{":u", kUsuario}});
    // Partners: a city, a district and a street of their own each, in the states in turn.
    c.exec(QStringLiteral("INSERT INTO tbgCidade (idCidade, nmCidade, idEstado) SELECT 700000 + N.i, "
                          "'CIDADE ' || CAST(N.i AS TEXT), (SELECT MIN(idEstado) FROM tbgEstado) + N.i % 27 "
                          "FROM (%1) N")
               .arg(numeros(pg, 500)));
    c.exec(QStringLiteral("INSERT INTO tbgBairro (idBairro, nmBairro, idCidade) SELECT 700000 + N.i, 'CENTRO', "
                          "700000 + N.i FROM (%1) N")
               .arg(numeros(pg, 500)));
    c.exec(QStringLiteral("INSERT INTO tbgLogradouro (idLogradouro, nmLogradouro, cdCEP, idBairro) SELECT "
                          "700000 + N.i, 'RUA ' || CAST(N.i AS TEXT), '60000000', 700001 + N.i % 500 FROM (%1) N")
               .arg(numeros(pg, parceiros)));
    c.exec(QStringLiteral("INSERT INTO funBanco (idBanco, nmBanco, cdCodigo) VALUES (7001, 'BANCO DO NORDESTE', "
                          "'004')"));
    c.exec(QStringLiteral("INSERT INTO funEmpresaParceira (nmEmpresaParceira, cdCNPJ, idLogradouro, nnEndereco, "
                          "cdTelefones, cdEmail, idBanco, cdAgencia, cdOP, cdConta, cdDigito) SELECT "
                          "CASE N.i % 4 WHEN 0 THEN 'FUNERÁRIA ' WHEN 1 THEN 'CAPELA ' WHEN 2 THEN 'TRASLADOS ' "
                          "ELSE 'ASSISTÊNCIA ' END || CAST(N.i AS TEXT), '12345678000190', 700000 + N.i, '10', "
                          "'(85) 3333-0000', 'p@exemplo.com', 7001, '1234', '001', '98765', '3' FROM (%1) N")
               .arg(numeros(pg, parceiros)));
    tx.commit();
    if (pg) {
        for (const char* tabela : {"funOS", "funAnaliseOS", "tbgFilial", "segVisibilidadeFilial", "tbgCidade",
                                   "tbgBairro", "tbgLogradouro", "funEmpresaParceira"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("%-10s requests, attendance, regionals and %d partners added: %.1f s\n", pg ? "PostgreSQL" : "SQLite",
                parceiros, timer.nsecsElapsed() / 1e9);
}

// A statement built by the screen, read whole, beside the same bound SQL read bare.
void ladoALado(const char* engine, const char* rotulo, Connection& c, const std::function<reports::ComandoSql()>& monta,
               bool plano)
{
    int linhas = 0;
    reports::ComandoSql comando;
    const auto [ours, bare] = bench::compare(
        [&] {
            comando = monta();
            linhas = bench::leTudo(c, comando);
        },
        [&] { bench::bareRows(c, comando.sql, comando.params, true); }, kRepeats);
    const QString texto = QStringLiteral("%1 (%2 rows)").arg(QLatin1String(rotulo)).arg(linhas);
    bench::report(engine, qPrintable(texto), ours, bare);
    if (plano && c.engine() == Engine::Postgres)
        bench::printPlan(c, comando.sql, comando.params);
}

// The attendance count by hand: the period's orders of the branches the user sees counted per
// branch, the branch's name joined to the counts.
QString atendimentoAMao()
{
    return QStringLiteral(
        "SELECT F.idFilial, F.nmFilial, G.qtTelefone, G.qtPessoal\n"
        "FROM (SELECT O.idFilialCadastro,\n"
        "             SUM(CASE WHEN O.flAtendimentoPorTelefone = 1 THEN 1 ELSE 0 END) AS qtTelefone,\n"
        "             SUM(CASE WHEN O.flAtendimentoPorTelefone = 0 THEN 1 ELSE 0 END) AS qtPessoal\n"
        "      FROM funOS O\n"
        "      WHERE O.dtOS >= :de AND O.dtOS < :ate\n"
        "        AND O.idFilialCadastro IN (SELECT S.idFilial FROM segVisibilidadeFilial S\n"
        "                                   WHERE S.idUsuario = :usuario)\n"
        "      GROUP BY O.idFilialCadastro) G\n"
        "JOIN tbgFilial F ON F.idFilial = G.idFilialCadastro\n"
        "ORDER BY F.nmFilial, F.idFilial");
}

// The period's out-of-area requests by hand, read first (`primeiro`: kept apart from the joins),
// then their order and names by key.
QString solicitacoesAMao(bool primeiro)
{
    return QStringLiteral(
               "WITH S AS %1 (SELECT * FROM funAnaliseOS WHERE dtSolicitacao >= :de AND dtSolicitacao < :ate)\n"
               "SELECT S.idAnalise, S.idStatus, S.dtSolicitacao, S.dtAtendida, S.TipoSolicitado, S.flPrioridade,\n"
               "       COALESCE(C.cdContrato, 'Particular') AS cdContrato, O.cdOS, O.dtOS,\n"
               "       COALESCE(O.idCidadeCorpo, 0) AS idCidadeCorpo, COALESCE(O.idEstadoCorpo, 0) AS idEstadoCorpo,\n"
               "       CC.nmCidade AS nmCidadeCorpo, EC.sgEstado AS sgEstadoCorpo, C.idContrato, P.nmPessoa,\n"
               "       UP.nmPessoa AS nmUsuario, PF.dtFalecimento, TS.nmTipoOS, SA.nmStatusAnalise, F.nmFilial,\n"
               "       FA.nmFilialAdministrativa, R.nmRegional, FU.nmFilial AS nmFilialUsuario, "
               "SF.nmStatusFinanceiro,\n"
               "       TRIM(O.dsLocalFalecimento || COALESCE(' , ' || CC.nmCidade || ' - ' || EC.sgEstado, '')) AS "
               "dsLocalCorpo\n"
               "FROM S\n"
               "JOIN funOS O ON O.idOS = S.idOS\n"
               "JOIN funStatusAnalise SA ON SA.idStatusAnalise = S.idStatus\n"
               "JOIN tbgPessoa P ON P.idPessoa = O.idPessoaFalecida\n"
               "JOIN tbgPessoaFisica PF ON PF.idPessoa = O.idPessoaFalecida\n"
               "JOIN funTipoOS TS ON TS.idTipoOS = O.idTipoOS\n"
               "JOIN tbgFilial F ON F.idFilial = O.idFilialCadastro\n"
               "JOIN tbgFilialAdministrativa FA ON FA.idFilialAdministrativa = F.idFilialAdministrativa\n"
               "JOIN tbgRegional R ON R.idRegional = F.idRegional\n"
               "LEFT JOIN tbgCidade CC ON CC.idCidade = O.idCidadeCorpo\n"
               "LEFT JOIN tbgEstado EC ON EC.idEstado = O.idEstadoCorpo\n"
               "LEFT JOIN cntContrato C ON C.idContrato = O.idContrato\n"
               "LEFT JOIN segUsuario SU ON SU.idPessoa = S.idUsuarioSolicita\n"
               "LEFT JOIN tbgPessoa UP ON UP.idPessoa = SU.idPessoa\n"
               "LEFT JOIN tbgFilial FU ON FU.idFilial = SU.idFilial\n"
               "LEFT JOIN funStatusFinanceiro SF ON SF.idStatusFinanceiroOS = S.idStatusFinanceiro\n"
               "ORDER BY S.flPrioridade DESC, S.dtSolicitacao, S.idAnalise")
        .arg(primeiro ? QStringLiteral("MATERIALIZED") : QString());
}

// The period's requests that the list shows, with `colunas` of their order and branch: only the
// joins that may leave a request out.
QString contagemAMao(const QString& colunas, const QString& fim)
{
    return QStringLiteral("SELECT %1\n"
                          "FROM funAnaliseOS S\n"
                          "JOIN funOS O ON O.idOS = S.idOS\n"
                          "JOIN funStatusAnalise SA ON SA.idStatusAnalise = S.idStatus\n"
                          "JOIN tbgPessoaFisica PF ON PF.idPessoa = O.idPessoaFalecida\n"
                          "JOIN tbgPessoa P ON P.idPessoa = O.idPessoaFalecida\n"
                          "JOIN funTipoOS TS ON TS.idTipoOS = O.idTipoOS\n"
                          "JOIN tbgFilial F ON F.idFilial = O.idFilialCadastro\n"
                          "JOIN tbgFilialAdministrativa FA ON FA.idFilialAdministrativa = F.idFilialAdministrativa\n"
                          "JOIN tbgRegional R ON R.idRegional = F.idRegional\n"
                          "WHERE S.dtSolicitacao >= :de AND S.dtSolicitacao < :ate\n"
                          "%2")
        .arg(colunas, fim);
}

// The monthly count by hand: the month written in the engine's own format, grouped by the
// branch's key before its names.
QString mensalAMao(bool pg)
{
    const QString mes = pg ? QStringLiteral("to_char(O.dtOS, 'YYYYMM')") : QStringLiteral("strftime('%Y%m', O.dtOS)");
    return QStringLiteral("SELECT R.nmRegional, F.nmFilial, G.AnoMes, G.qtOS\n"
                          "FROM (%1) G\n"
                          "JOIN tbgFilial F ON F.idFilial = G.idFilialCadastro\n"
                          "JOIN tbgRegional R ON R.idRegional = F.idRegional")
        .arg(contagemAMao(QStringLiteral("O.idFilialCadastro, %1 AS AnoMes, COUNT(*) AS qtOS").arg(mes),
                          QStringLiteral("GROUP BY O.idFilialCadastro, %1").arg(mes)));
}

// The state shares by hand: counted per state's key, the state's initials joined to the counts.
QString estadosAMao()
{
    return QStringLiteral("SELECT E.sgEstado AS sgEstadoCorpo, SUM(G.qtOS) AS qtOS\n"
                          "FROM (%1) G\n"
                          "LEFT JOIN tbgEstado E ON E.idEstado = G.idEstadoCorpo\n"
                          "GROUP BY E.sgEstado")
        .arg(contagemAMao(QStringLiteral("O.idEstadoCorpo, COUNT(*) AS qtOS"),
                          QStringLiteral("GROUP BY O.idEstadoCorpo")));
}

// The partner register by hand: the address straight from the street, its neighbourhood, city,
// state and region (no district: the register shows none).
QString parceirasAMao()
{
    return QStringLiteral("SELECT P.idParceira, P.idLogradouro, C.idCidade, P.nmEmpresaParceira, P.cdTelefones,"
                          " P.cdEmail,\n"
                          "       P.dsComplemento, P.nnEndereco, L.nmLogradouro, B.nmBairro, L.cdCEP,\n"
                          "       TRIM(C.nmCidade) || ' - ' || TRIM(E.sgEstado) AS nmCidadeUF,\n"
                          "       formatarCNPJ(P.cdCNPJ) AS cdCNPJ, BC.nmBanco, P.cdAgencia, P.cdConta, P.cdDigito,"
                          " P.cdOP\n"
                          "FROM funEmpresaParceira P\n"
                          "JOIN tbgLogradouro L ON L.idLogradouro = P.idLogradouro\n"
                          "LEFT JOIN tbgBairro B ON B.idBairro = L.idBairro\n"
                          "LEFT JOIN tbgCidade C ON C.idCidade = B.idCidade\n"
                          "LEFT JOIN tbgEstado E ON E.idEstado = C.idEstado\n"
                          "LEFT JOIN tbgRegiao R ON R.idRegiao = E.idRegiao\n"
                          "LEFT JOIN funBanco BC ON BC.idBanco = P.idBanco\n"
                          "ORDER BY R.nmRegiao, E.nmEstado, C.nmCidade, P.nmEmpresaParceira, P.idParceira");
}

// The floor of the workbook: the same cells of the list by the bare library, constant memory,
// no style, no summary.
void planilhaNua(const QTreeWidget& lista, const QString& arquivo)
{
    workbook::Workbook livro(arquivo, {.constantMemory = true});
    workbook::Sheet& folha = livro.addSheet(QStringLiteral("OS Fora de Atuação"));
    for (int i = 0; i < lista.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lista.topLevelItem(i);
        for (int c = 0; c < TfrmImpOSForaDeAtuacao::Colunas; ++c) {
            const QVariant tipado = item->data(c, Qt::UserRole);
            folha.write(4 + i, c, tipado.isValid() ? tipado : QVariant(item->text(c)));
        }
    }
    livro.close();
}

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens);
    Connection& c = DM->ADOConnection1;
    Completa(c);
    Local->dtServidor = QDateTime(QDate(2020, 12, 31), QTime(10, 0));
    Local->idUsuario = kUsuario;
    QTemporaryDir pasta;
    Local->PastaTemporaria = pasta.path() + u'/';
    exq::workbook::setDesktopOpener([](const QUrl&) { return true; });

    // (a) The attendance count for a year.
    TfrmTipoAtendimentoSintetico atendimento;
    atendimento.show();
    atendimento.edtIni->setTexto(QStringLiteral("01/01/2020"));
    atendimento.edtFim->setTexto(QStringLiteral("31/12/2020"));
    ladoALado(
        engine, "attendance, a year", c,
        [&] {
            atendimento.ColetaFiltros();
            return atendimento.MontaLista();
        },
        true);

    // The out-of-area list for a year and its summaries.
    TfrmImpOSForaDeAtuacao foraDeAtuacao;
    foraDeAtuacao.show();
    foraDeAtuacao.edtDtSolicitacaoDe->setTexto(QStringLiteral("01/01/2020"));
    foraDeAtuacao.edtDtSolicitacaoAte->setTexto(QStringLiteral("31/12/2020"));
    const auto lista = [&] {
        foraDeAtuacao.ColetaFiltros();
        return foraDeAtuacao.MontaQry();
    };
    ladoALado(engine, "out-of-area list, a year", c, lista, true);
    ladoALado(
        engine, "monthly count, a year", c, [&] { return foraDeAtuacao.MontaResumoMensal(); }, true);
    ladoALado(
        engine, "state shares, a year", c, [&] { return foraDeAtuacao.MontaResumoEstado(); }, false);
    const SqlParams doAno{{":de", QDate(2020, 1, 1)}, {":ate", QDate(2021, 1, 1)}, {":usuario", kUsuario}};
    bench::medeContraPiso(engine, QStringLiteral("attendance, a year"), c, atendimento.MontaLista(), atendimentoAMao(),
                          doAno, kRepeats);
    bench::medeContraPisos(engine, QStringLiteral("out-of-area list, a year"), c, lista(),
                           {{QStringLiteral("the period's requests kept apart"), solicitacoesAMao(true)},
                            {QStringLiteral("left to the planner"), solicitacoesAMao(false)}},
                           doAno, kRepeats);
    // Both summaries leave their order to the report.
    bench::medeContraPisos(engine, QStringLiteral("monthly count, a year"), c, foraDeAtuacao.MontaResumoMensal(),
                           {{QStringLiteral("written by hand"), mensalAMao(c.engine() == Engine::Postgres)}}, doAno,
                           kRepeats, true);
    bench::medeContraPisos(engine, QStringLiteral("state shares, a year"), c, foraDeAtuacao.MontaResumoEstado(),
                           {{QStringLiteral("written by hand"), estadosAMao()}}, doAno, kRepeats, true);

    // (b) The list shown.
    const reports::ComandoSql comandoDaLista = lista();
    const auto [mostrada, nua] =
        bench::compare([&] { foraDeAtuacao.btnVisualizarClick(); },
                       [&] { bench::bareRows(c, comandoDaLista.sql, comandoDaLista.params, true); }, kRepeats);
    bench::report(
        engine,
        qPrintable(QStringLiteral("list shown (%1 rows)").arg(foraDeAtuacao.lsvSolicitacoes->topLevelItemCount())),
        mostrada, nua, "the list's statement read whole through the bare Qt driver");

    // (d) The workbook for a year, and for every request.
    for (const bool todas : {false, true}) {
        foraDeAtuacao.btnVoltarClick();
        if (todas) {
            foraDeAtuacao.edtDtSolicitacaoDe->setTexto(QString());
            foraDeAtuacao.edtDtSolicitacaoAte->setTexto(QString());
        }
        foraDeAtuacao.btnVisualizarClick();
        const int linhas = foraDeAtuacao.lsvSolicitacoes->topLevelItemCount();
        bench::zeraPico();
        const long antes = bench::picoKb();
        const double nossa = bench::best([&] { foraDeAtuacao.btnExportarParaExcelClick(); }, kRepeats);
        const long pico = bench::picoKb();
        bench::zeraPico();
        const long antesNua = bench::picoKb();
        const double crua = bench::best(
            [&] { planilhaNua(*foraDeAtuacao.lsvSolicitacoes, pasta.filePath(QStringLiteral("nua.xlsx"))); }, kRepeats);
        const long picoNua = bench::picoKb();
        bench::report(engine, qPrintable(QStringLiteral("workbook (%1 rows)").arg(linhas)), nossa, crua,
                      "the list's cells written by the bare library (constant memory), unstyled, no summary, saved");
        std::printf("%-10s   peak memory: ours %ld kB (%ld kB before), bare %ld kB (%ld kB before)\n", engine, pico,
                    antes, picoNua, antesNua);
    }

    // The partner register: the statement, then the report written for one region and for all.
    TfrmImpEmpresasParceiras parceiras;
    parceiras.show();
    ladoALado(
        engine, "partner register", c, [&] { return parceiras.MontaRelatorio(true); }, true);
    bench::medeContraPiso(engine, QStringLiteral("partner register"), c, parceiras.MontaRelatorio(true),
                          parceirasAMao(), {}, kRepeats);
    for (const bool todas : {false, true}) {
        if (!todas)
            parceiras.cmbRegiao->setCurrentIndex(1);
        else
            parceiras.cmbRegiao->setCurrentIndex(0);
        const reports::ComandoSql comando = parceiras.MontaRelatorio(true);
        bench::zeraPico();
        const long antes = bench::picoKb();
        const double nossa = bench::best(
            [&] {
                report::Report r;
                r.bindQuery(QStringLiteral("Relatorio"), c, comando.sql, comando.params);
                bench::carrega(r, QStringLiteral("EmpresaParceira"));
                reports::ReportScreen::DefineVariaveisComuns(r);
                r.setVariable(QStringLiteral("Cidade"), QStringLiteral("'Cidade: '"));
                r.exportTo(report::ExportFormat::Pdf, pasta.filePath(QStringLiteral("parceiras.pdf")));
            },
            kRepeats);
        const long pico = bench::picoKb();
        int linhas = 0;
        const double crua =
            bench::best([&] { linhas = bench::bareRows(c, comando.sql, comando.params, true); }, kRepeats);
        bench::report(engine, qPrintable(QStringLiteral("partners to PDF (%1 rows)").arg(linhas)), nossa, crua,
                      "the register's statement read whole through the bare Qt driver");
        std::printf("%-10s   peak memory: %ld kB (%ld kB before)\n", engine, pico, antes);
    }
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
