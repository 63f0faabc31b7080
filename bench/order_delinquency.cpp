// The order delinquency report over the benchmark base (1,000,000 orders with 3,000,000
// instalments, one in ten overdue; 100,000 agreements, each here with one open instalment; and
// 500,000 collection notes), on SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh
// sets it) on PostgreSQL: the report, notes and sheet statements for the screen's defaults and
// for a year of due dates, and the history of a month, each read through the data layer beside
// the same bound statement read by the bare Qt driver, every column of every row. Goal: at most
// 1.2x. The report, ranking and sheet for the defaults and a year, and the history, also beside
// hand-written floors giving the same rows, checked row for row (goal: at most 1.5x). Prints the
// PostgreSQL plans, and the time and peak memory of the "Analítico" PDF and of
// the collector's sheet for every order in default.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/InadimplenciaDeBench.h"
#include "bench/RelatorioDeBench.h"
#include "core/services/ReportWorkbook.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/report/Dataset.h"
#include "platform/report/Report.h"
#include "reports_finance/Inadimplencia.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace exq;
using namespace exq::db;
using namespace exq::reports_finance;
using exq::bench::inadimplencia::Colunas;
using exq::bench::inadimplencia::valoresAMao;

namespace {

constexpr int kRepeats = 3;
constexpr int kRuas = 500;
constexpr int kFiliais = 50;

// What the base lacks for this report, added to this benchmark's copy: the requesters' streets,
// an open instalment of each agreement (due forty days after it) and parameter 741.
void Completa(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    Transaction tx(c);
    const int estado = c.scalar(QStringLiteral("SELECT MIN(idEstado) FROM tbgEstado")).toInt();
    const int cidade = c.scalar(QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado) VALUES ('SÃO PAULO', :e) "
                                               "RETURNING idCidade"),
                                {{":e", estado}})
                           .toInt();
    const int bairro =
        c.scalar(QStringLiteral("INSERT INTO tbgBairro (nmBairro, idCidade) VALUES ('SÉ', :c) RETURNING idBairro"),
                 {{":c", cidade}})
            .toInt();
    const int primeiraRua =
        c.scalar(QStringLiteral("SELECT COALESCE(MAX(idLogradouro), 0) FROM tbgLogradouro")).toInt();
    c.exec(QStringLiteral("INSERT INTO tbgLogradouro (idLogradouro, nmLogradouro, cdCEP, idBairro) "
                          "SELECT %1 + N.i, 'RUA ' || CAST(N.i AS TEXT), '01001-000', :b FROM (%2) N")
               .arg(primeiraRua)
               .arg(bench::numbers(c, kRuas)),
           {{":b", bairro}});
    c.exec(QStringLiteral("UPDATE funOS SET idLogradouroSolicitante = %1 + 1 + idOS % %2, nnEnderecoSolicitante = '10'"
                          " WHERE idOS > 0")
               .arg(primeiraRua)
               .arg(kRuas));
    const qint64 primeiraFatura = c.scalar(QStringLiteral("SELECT MAX(idFatura) FROM cntFatura")).toLongLong();
    const QString vence = pg ? QStringLiteral("CAST(A.dtAcordo + INTERVAL '40 days' AS DATE)")
                             : QStringLiteral("date(A.dtAcordo, '+40 days')");
    c.exec(QStringLiteral("INSERT INTO cntFatura (idFatura, cdReferencia, dtVencimento, vlFatura, idTipoFatura, "
                          "flExcluida, idAcordo) SELECT %1 + A.idAcordo, '01/2020', %2, 5000, 4, 0, A.idAcordo "
                          "FROM funAcordoOS A")
               .arg(primeiraFatura)
               .arg(vence));
    c.exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) SELECT %1 + A.idAcordo, A.idOS FROM funAcordoOS A")
               .arg(primeiraFatura));
    c.exec(QStringLiteral("INSERT INTO funFaturaAcordoOS (idFatura, idAcordo, dtVencimento, vlFaturaAcordo) "
                          "SELECT %1 + A.idAcordo, A.idAcordo, %2, 5500 FROM funAcordoOS A")
               .arg(primeiraFatura)
               .arg(vence));
    c.exec(QStringLiteral("UPDATE cntParametro SET vlInteger = 90 WHERE idParametro = 741"));
    // The collector who runs the report: a user who sees every branch.
    c.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin) SELECT MIN(P.idPessoa), 'cobranca.bench' "
                          "FROM tbgPessoa P WHERE NOT EXISTS (SELECT 1 FROM segUsuario U WHERE U.nmLogin = "
                          "'cobranca.bench')"));
    c.exec(QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) SELECT U.idPessoa, F.idFilial "
                          "FROM segUsuario U CROSS JOIN tbgFilial F WHERE U.nmLogin = 'cobranca.bench'"));
    tx.commit();
    if (pg) {
        for (const char* tabela :
             {"funOS", "cntFatura", "funFaturaOS", "funFaturaAcordoOS", "tbgLogradouro", "segVisibilidadeFilial"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("%-10s streets, agreement instalments and parameter 741 added: %.1f s\n", pg ? "PostgreSQL" : "SQLite",
                timer.nsecsElapsed() / 1e9);
}

// Ours: every column of every row through the data layer's reader.
int leitura(Connection& c, const reports::ComandoSql& comando)
{
    exq::db::Query q(c, comando.sql, comando.params);
    int linhas = 0;
    int colunas = -1;
    while (q.next()) {
        if (colunas < 0)
            colunas = q.record().count();
        for (int i = 0; i < colunas; ++i)
            (void)q.value(i);
        ++linhas;
    }
    return linhas;
}

void mede(const char* engine, Connection& c, const char* rotulo, const reports::ComandoSql& comando)
{
    // The bare driver and EXPLAIN know no lists: each key of a list is bound on its own.
    const reports::ComandoSql aberto = comando.expandido();
    std::printf("%-10s plan, %s:\n", engine, rotulo);
    bench::printPlan(c, aberto.sql, aberto.params);
    int linhas = 0;
    int nuas = 0;
    const auto [ours, floor] =
        bench::compare([&] { linhas = leitura(c, comando); },
                       [&] { nuas = bench::bareRows(c, aberto.sql, aberto.params, true); }, kRepeats);
    const QString texto = QStringLiteral("%1 (%2 rows, bare %3)").arg(QLatin1String(rotulo)).arg(linhas).arg(nuas);
    bench::report(engine, qPrintable(texto), ours, floor, "the same bound statement read by the bare driver");
}

// The collection notes of a period by hand: the period's notes by their date, each with its
// order, branch, address, requester and user read by their keys straight from the tables.
QString historicoAMao()
{
    return QStringLiteral(
        "SELECT O.cdOS, CO.idHistoricoCobranca, CO.idOS, CO.dsHistoricoCobranca, CO.dtHistoricoCobranca,"
        " CO.idUsuario,\n"
        "       FL.nmFilial, L.nmLogradouro, O.nnEnderecoSolicitante, O.dsComplementoEndereco, L.cdCEP, B.nmBairro,\n"
        "       CI.nmCidade, ES.sgEstado, D.nmDistrito, CD.nmCidade AS CidadeDistrito, ED.nmEstado AS EstadoDistrito,"
        " ED.sgEstado AS SiglaEstadoDistrito,\n"
        "       O.idPessoaSolicitante, P.nmPessoa, P.cdTelefones, U.nmLogin\n"
        "FROM funHistoricoCobrancaOS CO\n"
        "JOIN funOS O ON O.idOS = CO.idOS\n"
        "LEFT JOIN tbgFilial FL ON FL.idFilial = O.idFilialDestino\n"
        "LEFT JOIN tbgLogradouro L ON L.idLogradouro = O.idLogradouroSolicitante\n"
        "LEFT JOIN tbgBairro B ON B.idBairro = L.idBairro\n"
        "LEFT JOIN tbgCidade CI ON CI.idCidade = B.idCidade\n"
        "LEFT JOIN tbgEstado ES ON ES.idEstado = CI.idEstado\n"
        "LEFT JOIN tbgDistrito D ON D.idDistrito = L.idDistrito\n"
        "LEFT JOIN tbgCidade CD ON CD.idCidade = D.idCidade\n"
        "LEFT JOIN tbgEstado ED ON ED.idEstado = CD.idEstado\n"
        "LEFT JOIN tbgPessoa P ON P.idPessoa = O.idPessoaSolicitante\n"
        "LEFT JOIN segUsuario U ON U.idPessoa = CO.idUsuario\n"
        "WHERE CO.dtHistoricoCobranca >= :de AND CO.dtHistoricoCobranca < :ate\n"
        "ORDER BY O.cdOS, CO.dtHistoricoCobranca, CO.idHistoricoCobranca");
}

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings,
                             bench::Ordens | bench::Faturas | bench::Acordos | bench::Notas);
    Connection& c = DM->ADOConnection1;
    Completa(c);
    const Dialect& d = c.dialect();

    FiltrosInadimplencia padrao;
    padrao.hoje = c.serverNow().date();
    padrao.diasVencidos = 90;
    padrao.de = padrao.hoje;
    padrao.comFoneSMS = false;
    padrao.usuario =
        c.scalar(QStringLiteral("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'cobranca.bench'")).toInt();
    for (int i = 1; i <= kFiliais; ++i)
        padrao.filiais << bench::GeradorOS::kPrimeiraFilial + i;
    FiltrosInadimplencia ano = padrao;
    // A year within the last five, where own instalments are listed too.
    ano.de = QDate(2023, 1, 1);
    ano.ate = QDate(2023, 12, 31);
    FiltrosInadimplencia tudo = padrao;
    tudo.de = QDate(2000, 1, 1);

    mede(engine, c, "report, defaults", ConsultaRelatorio(d, padrao));
    mede(engine, c, "report, a year", ConsultaRelatorio(d, ano));
    mede(engine, c, "ranking, a year", ConsultaRanking(d, ano));
    // Each statement beside its hand-written floors.
    namespace inad = bench::inadimplencia;
    for (const auto& [rotulo, filtro] : {std::pair{"defaults", padrao}, std::pair{"a year", ano}})
        bench::medeContraPisos(engine, QStringLiteral("report, ") + QLatin1String(rotulo), c,
                               ConsultaRelatorio(d, filtro), inad::relatorioAMao(d, filtro),
                               valoresAMao(filtro, Colunas::Relatorio), kRepeats);
    bench::medeContraPisos(engine, QStringLiteral("ranking, a year"), c, ConsultaRanking(d, ano),
                           inad::rankingAMao(d, ano), valoresAMao(ano, Colunas::Resumo), kRepeats);
    for (const auto& [rotulo, filtro] : {std::pair{"defaults", padrao}, std::pair{"a year", ano}})
        bench::medeContraPisos(engine, QStringLiteral("sheet, ") + QLatin1String(rotulo), c,
                               ConsultaPlanilha(d, filtro), inad::planilhaAMao(d, filtro),
                               valoresAMao(filtro, Colunas::Planilha), kRepeats);
    {
        const QDate de(2020, 6, 1), ate(2020, 6, 30);
        bench::medeContraPiso(engine, QStringLiteral("history, a month"), c,
                              ConsultaHistoricoCobranca(de, ate, 0, 0, 0), historicoAMao(),
                              {{QStringLiteral(":de"), de}, {QStringLiteral(":ate"), ate.addDays(1)}}, kRepeats);
    }
    {
        reports::ComandoSql notas = ConsultaNotasDaOS();
        notas.params = {{":idOS", bench::GeradorOS::kPrimeiraOS + 15}, {":flUltimaDaOS", 1}};
        mede(engine, c, "notes of one order", notas);
    }
    mede(engine, c, "sheet, defaults", ConsultaPlanilha(d, padrao));
    mede(engine, c, "sheet, a year", ConsultaPlanilha(d, ano));
    mede(engine, c, "history, a month", ConsultaHistoricoCobranca(QDate(2020, 6, 1), QDate(2020, 6, 30), 0, 0, 0));

    QTemporaryDir pasta;
    for (const auto& [rotulo, filtro] : {std::pair{"a year", ano}, std::pair{"every order in default", tudo}}) {
        bench::zeraPico();
        const long antes = bench::picoKb();
        QElapsedTimer timer;
        timer.start();
        exq::report::Report r;
        const reports::ComandoSql linhas = ConsultaRelatorio(d, filtro);
        const reports::ComandoSql notas = ConsultaNotasDaOS();
        r.bindQuery(QStringLiteral("frxDBDataset1_Maior90"), c, linhas.sql, linhas.params);
        r.bindQuery(QStringLiteral("frxDBDataset1_HistoricoCobranca"), c, notas.sql, notas.params);
        r.load(QStringLiteral("InadimplenciaOS_Analitico.fr3"), exq::report::MissingTemplate::Error);
        for (const char* nome : {"Aplicacao", "Copyright", "Usuario", "Coordenador", "Empresa", "Filial", "Cidade",
                                 "Bairro", "Distrito", "Periodo", "Exibe5Anos"})
            r.setVariable(QString::fromLatin1(nome), exq::report::Report::quoted(QString()));
        const bool feito = r.exportTo(exq::report::ExportFormat::Pdf, pasta.filePath(QStringLiteral("a.pdf")));
        std::printf("%-10s \"Analítico\" PDF, %s: %s in %.1f s, peak memory %ld kB (%ld kB before)\n", engine, rotulo,
                    feito ? "written" : "FAILED", timer.nsecsElapsed() / 1e9, bench::picoKb(), antes);
    }
    {
        bench::zeraPico();
        const long antes = bench::picoKb();
        QElapsedTimer timer;
        timer.start();
        const reports::ComandoSql comando = ConsultaPlanilha(d, tudo);
        exq::report::QueryDataset linhas(c, comando.sql, comando.params);
        exq::excel::ReportWorkbook livro(QStringLiteral("Importador Monest"), pasta.path());
        exq::excel::ReportSheet folha{.name = QStringLiteral("Importador Monest"), .headerRow = 12};
        for (const char* campo : {"nmPessoa", "cdCPF_CNPJ", "vlFatura", "dtVencimento", "cdReferencia",
                                  "cdIdentificado", "TelefoneUm", "TelefoneDois", "dsEmail", "dsEmailDois", "cdCEP",
                                  "nmLogradouro", "nnEndereco", "dsComplemento", "nmBairro", "nmCidade", "sgEstado"})
            folha.columns << exq::excel::ReportColumn{QString::fromLatin1(campo), QString::fromLatin1(campo)};
        const int escritas = livro.addSheet(folha, linhas);
        livro.save();
        std::printf("%-10s sheet of every order in default: %d rows in %.1f s, peak memory %ld kB (%ld kB before)\n",
                    engine, escritas, timer.nsecsElapsed() / 1e9, bench::picoKb(), antes);
    }
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
