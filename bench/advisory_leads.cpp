// The advisory lead lists over the benchmark base (bench/BaseDeBench.h: 1,000,000 orders,
// 600,000 persons, 300,000 contracts) with what they read added beside it (bench/
// GeradorAssessoria.h: birth dates over 90 years, 600,000 dependants, a year of plan invoices a
// contract with one in ten overdue, 200,000 registrations), on SQLite and (when EXQ_TEST_PG
// names a server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) the death-pension list for a month, the age list with its defaults and with an age band,
//       BPC for N = 3 and the registrations of a month, each built by its screen and read whole
//       as the report reads it, beside the same bound SQL read whole through the bare Qt driver
//       (goal: at most 1.2x), with PostgreSQL's plans (the age band and BPC read a range of the
//       birth date's index);
//   (b) the death-pension list, the age list (both cases), BPC and the registrations against
//       hand-written floors giving the same rows straight from the tables, checked row for row;
//   (c) the preview's first page of the registrations of a month and of a year beside their
//       statement read bare (goal: 1.5x), with the peak memory of each; the default age list
//       written to PDF, with its time and peak memory.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/GeradorAssessoria.h"
#include "bench/RelatorioDeBench.h"
#include "core/NumericEdits.h"
#include "core/services/MaskedEdit.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "reports_finance/screens/ufrmImpAposentadoria.h"
#include "reports_finance/screens/ufrmImpAssessoriaRarez.h"
#include "reports_finance/screens/ufrmImpBPCPopUp.h"
#include "reports_finance/screens/ufrmImpClienteAposentadoriaIdade.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRepeats = 3;

void mede(const char* engine, Connection& c, const QString& nome, const std::function<reports::ComandoSql()>& monta)
{
    int linhas = 0;
    reports::ComandoSql comando;
    const auto [ours, bare] = bench::compare(
        [&] {
            comando = monta();
            linhas = bench::leTudo(c, comando);
        },
        [&] {
            const reports::ComandoSql aberto = comando.expandido();
            c.usePlan(comando.plano);
            bench::bareRows(c, aberto.sql, aberto.params, true);
        },
        kRepeats);
    bench::report(engine, qPrintable(QStringLiteral("%1 (%2 rows)").arg(nome).arg(linhas)), ours, bare);
    if (c.engine() == Engine::Postgres) {
        std::printf("%-10s   plan of %s:\n", engine, qPrintable(nome));
        const reports::ComandoSql aberto = comando.expandido();
        bench::printPlan(c, aberto.sql, aberto.params);
    }
}

// A day written dd/MM/yyyy by the engine's own date format.
QString dia(Connection& c, const QString& coluna)
{
    return c.engine() == Engine::Postgres ? QStringLiteral("to_char(%1, 'DD/MM/YYYY')").arg(coluna)
                                          : QStringLiteral("strftime('%d/%m/%Y', %1)").arg(coluna);
}

SqlParams dias(const char* inicio, const char* fim)
{
    return {{":de", QDate::fromString(QString::fromLatin1(inicio), QStringLiteral("dd/MM/yyyy"))},
            {":ate", QDate::fromString(QString::fromLatin1(fim), QStringLiteral("dd/MM/yyyy")).addDays(1)}};
}

// The period's orders whose deceased has a retirement type.
QString pensaoAMao(Connection& c)
{
    return QStringLiteral("SELECT F.nmFilial, O.cdOS, %1, C.cdContrato, PP.nmPessoa,"
                          " COALESCE(PP.cdTelefones, '') || '   ' || COALESCE(PP.cdFoneSMS, ''),"
                          " TA.nmTipoAposentadoria, PS.nmPessoa,"
                          " COALESCE(PS.cdTelefones, '') || '   ' || COALESCE(PS.cdFoneSMS, '')\n"
                          "FROM funOS O\n"
                          "JOIN tbgPessoaFisica P ON P.idPessoa = O.idPessoaFalecida\n"
                          "JOIN tbgTipoAposentadoria TA ON TA.idTipoAposentadoria = P.idTipoAposentadoria\n"
                          "JOIN tbgPessoa PP ON PP.idPessoa = P.idPessoa\n"
                          "JOIN tbgPessoa PS ON PS.idPessoa = O.idPessoaSolicitante\n"
                          "JOIN tbgFilial F ON F.idFilial = O.idFilialDestino\n"
                          "LEFT JOIN cntContrato C ON C.idContrato = O.idContrato\n"
                          "WHERE O.dtOS >= :de AND O.dtOS < :ate\n"
                          "ORDER BY F.nmFilial, O.dtOS, O.cdOS")
        .arg(dia(c, QStringLiteral("O.dtOS")));
}

// The period's registrations in the branches the user sees.
QString registrosAMao(Connection& c)
{
    return QStringLiteral("SELECT A.idAssessoriaRarez, A.idUsuario, %1, A.idTipoAssessoriaRarez, A.nmPessoa, %2,"
                          " A.cdCPF, A.cdTelefone, A.idFilial, TA.nmTipoAssessiaRarez, F.nmFilial,"
                          " FA.nmFilialAdministrativa, R.nmRegional\n"
                          "FROM comAssessoriaRarez A\n"
                          "JOIN comTipoAssessoriaRarez TA ON TA.idTipoAssessoriaRarez = A.idTipoAssessoriaRarez\n"
                          "JOIN segUsuario U ON U.idPessoa = A.idUsuario\n"
                          "JOIN tbgFilial F ON F.idFilial = A.idFilial\n"
                          "JOIN tbgFilialAdministrativa FA ON FA.idFilialAdministrativa = F.idFilialAdministrativa\n"
                          "JOIN tbgRegional R ON R.idRegional = F.idRegional\n"
                          "WHERE A.dtRegistro >= :de AND A.dtRegistro < :ate AND EXISTS (SELECT 1 FROM"
                          " segVisibilidadeFilial UF WHERE UF.idUsuario = :u AND UF.idFilial = A.idFilial)\n"
                          "ORDER BY A.dtRegistro, A.idAssessoriaRarez")
        .arg(dia(c, QStringLiteral("A.dtRegistro")), dia(c, QStringLiteral("A.dtNascimento")));
}

// Whole years from a birth date to :hoje, one less while the birthday is ahead, in the
// engine's own terms.
QString idade(Connection& c, const QString& coluna)
{
    return c.engine() == Engine::Postgres
               ? QStringLiteral("CAST(date_part('year', age(CAST(:hoje AS DATE), CAST(%1 AS DATE))) AS INTEGER)")
                     .arg(coluna)
               : QStringLiteral("CAST(strftime('%Y', :hoje) AS INTEGER) - CAST(strftime('%Y', %1) AS INTEGER) - "
                                "(strftime('%m%d', :hoje) < strftime('%m%d', %1))")
                     .arg(coluna);
}

// The age list by hand: holders and dependants not retired born in the period (and in the age
// band's bounds, `faixa`), the residence's street, neighbourhood and city straight from their tables,
// the birth date and age in the engine's own terms.
QString idadesAMao(Connection& c, const QString& faixa)
{
    const auto parte = [&](bool dependentes) {
        return QStringLiteral("SELECT F.nmFilial, %1 AS dtNascimento, %2 AS Idade, C.cdContrato, PP.nmPessoa,\n"
                              "       COALESCE(PP.cdTelefones, '') || '   ' || COALESCE(PP.cdFoneSMS, '') AS Contato,\n"
                              "       '%3' AS Tipo, PR.nmProfissao, CI.nmCidade, B.nmBairro, L.nmLogradouro,\n"
                              "       C.nnEnderecoCobra, C.dsComplementoCobra\n"
                              "FROM %4"
                              "JOIN tbgPessoa PP ON PP.idPessoa = P.idPessoa\n"
                              "JOIN tbgFilial F ON F.idFilial = C.idFilial\n"
                              "JOIN TbgProfissao PR ON PR.idProfissao = P.idProfissao\n"
                              "JOIN tbgLogradouro L ON L.idLogradouro = %5.idLogradouroReside\n"
                              "LEFT JOIN tbgBairro B ON B.idBairro = L.idBairro\n"
                              "LEFT JOIN tbgCidade CI ON CI.idCidade = B.idCidade\n"
                              "WHERE P.dtNascimento >= :de AND P.dtNascimento < :ate AND PR.flAposentado = 0%6\n")
            .arg(dia(c, QStringLiteral("P.dtNascimento")), idade(c, QStringLiteral("P.dtNascimento")),
                 dependentes ? QStringLiteral("Dependente") : QStringLiteral("Titular"),
                 dependentes ? QStringLiteral("cntDependente D\nJOIN cntContrato C ON C.idContrato = D.idContrato\n"
                                              "JOIN tbgPessoaFisica P ON P.idPessoa = D.idPessoa\n")
                             : QStringLiteral("cntContrato C\nJOIN tbgPessoaFisica P ON P.idPessoa = C.idPessoa\n"),
                 dependentes ? QStringLiteral("D") : QStringLiteral("C"), faixa);
    };
    return parte(false) + QStringLiteral("UNION\n") + parte(true) +
           QStringLiteral("ORDER BY nmFilial, nmCidade, nmBairro, nmLogradouro, cdContrato, nmPessoa");
}

// BPC by hand: the persons alive born in the month (a range of the birth date's index), the
// contracts they hold and those they are dependants on, each contract's overdue invoices (due
// before :hoje, the server's day) grouped once over those contracts (`agrupado`) or read by the
// contract's key, the rest by key straight from the tables. Each part's repeated rows
// collapse, as the screen's do.
QString bpcAMao(bool agrupado)
{
    const auto parte = [](bool dependentes) {
        return QStringLiteral(
                   "SELECT DISTINCT PF.idPessoa, P.nmPessoa, %1 AS Relacao, %2 AS sqDependente,\n"
                   "       (SELECT PU.nmPessoa FROM segUsuario U JOIN tbgPessoa PU ON PU.idPessoa = U.idPessoa"
                   " WHERE U.idPessoa = PF.idPessoa) AS nmUsuario,\n"
                   "       PF.dtFalecimento, fnFormataData(PF.dtNascimento, 'dd/MM/yyyy') AS dtNascimento,\n"
                   "       fnCalculaIdade(PF.dtNascimento, fnDataServidor()) AS Idade,\n"
                   "       R.nmRegional, FA.nmFilialAdministrativa, F.nmFilial, C.cdContrato,\n"
                   "       COALESCE(P.cdTelefones, '') || COALESCE(' | ' || formatarCelular(P.cdFoneSMS), '')"
                   " AS cdTelefones,\n"
                   "       COALESCE(PRF.nmProfissao, 'NÃO INFORMADO') AS nmProfissao,\n"
                   "       CASE C.flCobraEmCasa WHEN 1 THEN 'Cobra em Casa' ELSE 'Não Cobra em Casa' END AS"
                   " flCobraEmCasa,\n"
                   "       L.nmLogradouro, C.nnEnderecoReside, COALESCE(B.nmBairro, '') AS nmBairroReside,\n"
                   "       COALESCE(CI.nmCidade, '') AS nmCidadeReside, ES.sgEstado, L.cdCEP,\n"
                   "       LC.nmLogradouro AS nmLogradouroC, C.nnEnderecoCobra, COALESCE(BC.nmBairro, '') AS"
                   " nmBairroCobra,\n"
                   "       COALESCE(CIC.nmCidade, '') AS nmCidadeCobra, ESC.sgEstado AS sgEstadoC, LC.cdCEP AS"
                   " cdCEPC,\n"
                   "       V.qtVencidas, fnFormataMoeda(V.vlVencido) AS vlVencido,\n"
                   "       fnFormataData(V.dtPrimeiroVencimento, 'dd/MM/yyyy') AS dtPrimeiroVencimento,\n"
                   "       fnFormataData(V.dtUltimoVencimento, 'dd/MM/yyyy') AS dtUltimoVencimento\n"
                   "FROM N\n"
                   "JOIN tbgPessoaFisica PF ON PF.idPessoa = N.idPessoa\n"
                   "JOIN tbgPessoa P ON P.idPessoa = PF.idPessoa\n")
                   .arg(dependentes ? QStringLiteral("COALESCE(PA.dsParentesco, 'NÃO INFORMADO')")
                                    : QStringLiteral("'Titular da conta'"),
                        dependentes ? QStringLiteral("D.sqDependente") : QStringLiteral("0")) +
               (dependentes ? QStringLiteral("JOIN cntDependente D ON D.idPessoa = PF.idPessoa\n"
                                             "LEFT JOIN tbgParentesco PA ON PA.idParentesco = D.idParentesco\n"
                                             "JOIN cntContrato C ON C.idContrato = D.idContrato\n")
                            : QStringLiteral("JOIN cntContrato C ON C.idPessoa = PF.idPessoa\n")) +
               QStringLiteral("JOIN V ON V.idContrato = C.idContrato\n"
                              "LEFT JOIN TbgProfissao PRF ON PRF.idProfissao = PF.idProfissao\n"
                              "JOIN tbgFilial F ON F.idFilial = C.idFilial\n"
                              "LEFT JOIN tbgRegional R ON R.idRegional = F.idRegional\n"
                              "LEFT JOIN tbgFilialAdministrativa FA ON FA.idFilialAdministrativa ="
                              " F.idFilialAdministrativa\n"
                              "LEFT JOIN tbgLogradouro L ON L.idLogradouro = C.idLogradouroReside\n"
                              "LEFT JOIN tbgBairro B ON B.idBairro = L.idBairro\n"
                              "LEFT JOIN tbgCidade CI ON CI.idCidade = B.idCidade\n"
                              "LEFT JOIN tbgEstado ES ON ES.idEstado = CI.idEstado\n"
                              "LEFT JOIN tbgLogradouro LC ON LC.idLogradouro = C.idLogradouroCobra\n"
                              "LEFT JOIN tbgBairro BC ON BC.idBairro = LC.idBairro\n"
                              "LEFT JOIN tbgCidade CIC ON CIC.idCidade = BC.idCidade\n"
                              "LEFT JOIN tbgEstado ESC ON ESC.idEstado = CIC.idEstado\n");
    };
    return QStringLiteral("WITH N AS (SELECT PF.idPessoa FROM tbgPessoaFisica PF WHERE PF.dtNascimento >= :de"
                          " AND PF.dtNascimento < :ate AND PF.dtFalecimento IS NULL),\n"
                          "K AS (SELECT C.idContrato FROM N JOIN cntContrato C ON C.idPessoa = N.idPessoa\n"
                          "      UNION SELECT D.idContrato FROM N JOIN cntDependente D ON D.idPessoa = N.idPessoa),\n"
                          "V AS (") +
           (agrupado
                ? QStringLiteral("SELECT F.idContrato, COUNT(*) AS qtVencidas, CAST(SUM(F.vlFatura) AS BIGINT)"
                                 " AS vlVencido,\n"
                                 "             MIN(F.dtVencimento) AS dtPrimeiroVencimento, MAX(F.dtVencimento)"
                                 " AS dtUltimoVencimento\n"
                                 "      FROM K JOIN cntFatura F ON F.idContrato = K.idContrato\n"
                                 "      WHERE F.flExcluida = 0 AND F.dtPago IS NULL AND F.dtVencimento < :hoje\n"
                                 "      GROUP BY F.idContrato")
                : QStringLiteral("SELECT K.idContrato, (SELECT COUNT(*) FROM cntFatura F WHERE %1) AS qtVencidas,\n"
                                 "      (SELECT CAST(SUM(F.vlFatura) AS BIGINT) FROM cntFatura F WHERE %1) AS"
                                 " vlVencido,\n"
                                 "      (SELECT MIN(F.dtVencimento) FROM cntFatura F WHERE %1) AS"
                                 " dtPrimeiroVencimento,\n"
                                 "      (SELECT MAX(F.dtVencimento) FROM cntFatura F WHERE %1) AS"
                                 " dtUltimoVencimento\n"
                                 "      FROM K WHERE EXISTS (SELECT 1 FROM cntFatura F WHERE %1)")
                      .arg(QStringLiteral("F.idContrato = K.idContrato AND F.flExcluida = 0 AND F.dtPago IS"
                                          " NULL AND F.dtVencimento < :hoje"))) +
           QStringLiteral(")\n") + parte(false) + QStringLiteral("UNION ALL\n") + parte(true) +
           QStringLiteral("ORDER BY nmFilial, nmPessoa, Relacao");
}

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens);
    Connection& c = DM->ADOConnection1;
    bench::GeradorAssessoria(c).Preenche();
    // The base's last day, as the server's.
    const QDateTime hoje(QDate(2024, 12, 15), QTime(9, 0));
    bench::pinClock(c, hoje);
    Local->dtServidor = hoje;
    Local->idUsuario = bench::GeradorAssessoria::kUsuario;

    TfrmImpAposentadoria pensao;
    pensao.show();
    pensao.EdtDtIni->setTexto(QStringLiteral("01/06/2020"));
    pensao.EdtDtFim->setTexto(QStringLiteral("30/06/2020"));
    mede(engine, c, QStringLiteral("death pension, a month"), [&] { return pensao.MontaRelatorio(); });
    bench::medeContraPiso(engine, QStringLiteral("death pension against its floor, a month"), c,
                          pensao.MontaRelatorio(), pensaoAMao(c), dias("01/06/2020", "30/06/2020"), kRepeats);

    TfrmImpListaClienteAposentadoriaIdade idade;
    idade.show();
    mede(engine, c, QStringLiteral("age list, defaults"), [&] {
        idade.ColetaFiltros();
        return idade.MontaRelatorio();
    });
    // Today as the server tells it, as the screen reads it.
    const QDate hojeNoServidor = asDateTime(c.scalar(QStringLiteral("SELECT fnDataServidor()"))).date();
    SqlParams doPisoDaIdade = dias("01/01/1900", "15/12/2024");
    doPisoDaIdade.add(QStringLiteral(":hoje"), hojeNoServidor);
    bench::medeContraPiso(engine, QStringLiteral("age list against its floor, defaults"), c, idade.MontaRelatorio(),
                          idadesAMao(c, QString()), doPisoDaIdade, kRepeats);
    idade.EdtIdadeIni->setValor(60);
    idade.EdtIdadeFim->setValor(64);
    mede(engine, c, QStringLiteral("age list, 60 to 64"), [&] {
        idade.ColetaFiltros();
        return idade.MontaRelatorio();
    });
    // At least 60 years old: born on or before today less 60 years; at most 64: after today
    // less 65.
    doPisoDaIdade.add(QStringLiteral(":nascidoAte"), hojeNoServidor.addYears(-60));
    doPisoDaIdade.add(QStringLiteral(":nascidoApos"), hojeNoServidor.addYears(-65));
    bench::medeContraPiso(engine, QStringLiteral("age list against its floor, 60 to 64"), c, idade.MontaRelatorio(),
                          idadesAMao(c, QStringLiteral(" AND P.dtNascimento <= :nascidoAte AND P.dtNascimento > "
                                                       ":nascidoApos")),
                          doPisoDaIdade, kRepeats);

    TfrmImpBPCPopUp bpc;
    bpc.show();
    mede(engine, c, QStringLiteral("BPC, N = 3"), [&] {
        bpc.ColetaFiltros();
        return bpc.MontaRelatorio();
    });
    {
        // The 65th birthday in the month three months from the server's day.
        const QDate alvo = hojeNoServidor.addMonths(3);
        const QDate deMes(alvo.year() - 65, alvo.month(), 1);
        // Two rows of one branch, person and relation (a person holding two contracts there)
        // may come in either order: compared as sets.
        bpc.ColetaFiltros();
        bench::medeContraPisos(engine, QStringLiteral("BPC against its floor, N = 3"), c, bpc.MontaRelatorio(),
                               {{QStringLiteral("the contracts' overdue invoices grouped once"), bpcAMao(true)},
                                {QStringLiteral("each contract's overdue invoices by its key"), bpcAMao(false)}},
                               {{":de", deMes}, {":ate", deMes.addMonths(1)}, {":hoje", hojeNoServidor}}, kRepeats,
                               true);
    }

    TfrmImpAssessoriaRarez rarez;
    rarez.show();
    struct Periodo {
        const char* rotulo;
        const char* inicio;
        const char* fim;
    };
    for (const Periodo& p :
         {Periodo{"month", "01/06/2020", "30/06/2020"}, Periodo{"year", "01/01/2020", "31/12/2020"}}) {
        rarez.edtDtRegistroDe->setTexto(QString::fromLatin1(p.inicio));
        rarez.edtDtRegistroAte->setTexto(QString::fromLatin1(p.fim));
        rarez.ColetaFiltros();
        mede(engine, c, QStringLiteral("registrations, a %1").arg(QLatin1String(p.rotulo)),
             [&] { return rarez.MontaRelatorio(); });
        SqlParams valoresDoPiso = dias(p.inicio, p.fim);
        valoresDoPiso.add(QStringLiteral(":u"), bench::GeradorAssessoria::kUsuario);
        bench::medeContraPiso(engine,
                              QStringLiteral("registrations against their floor, a %1").arg(QLatin1String(p.rotulo)), c,
                              rarez.MontaRelatorio(), registrosAMao(c), valoresDoPiso, kRepeats);
        const reports::ComandoSql comando = rarez.MontaRelatorio();
        bench::zeraPico();
        double nossa = 1e300;
        int paginas = 0;
        for (int i = 0; i < kRepeats; ++i) {
            QElapsedTimer timer;
            timer.start();
            report::Report r;
            r.bindQuery(QStringLiteral("Relatorio"), c, comando.sql, comando.params);
            bench::carrega(r, QStringLiteral("AssessoriaRarez"));
            for (const char* v : {"Aplicacao", "Copyright", "Usuario"})
                r.setVariable(QString::fromLatin1(v), report::Report::quoted(QStringLiteral("bench")));
            report::ReportPreview preview(r);
            preview.show();
            QApplication::processEvents();
            paginas = preview.pageCount();
            nossa = std::min(nossa, timer.nsecsElapsed() / 1e6);
        }
        const long pico = bench::picoKb();
        const reports::ComandoSql aberto = comando.expandido();
        const double piso = bench::best([&] { bench::bareRows(c, aberto.sql, aberto.params, true); }, kRepeats);
        bench::report(
            engine,
            qPrintable(
                QStringLiteral("registrations preview, a %1 (%2 pages)").arg(QLatin1String(p.rotulo)).arg(paginas)),
            nossa, piso, "its statement read bare");
        std::printf("%-10s   peak memory during the %s previews: %ld kB\n", engine, p.rotulo, pico);
    }

    // The default age list to PDF.
    idade.EdtIdadeIni->setValor(0);
    idade.EdtIdadeFim->setValor(0);
    idade.ColetaFiltros();
    {
        const reports::ComandoSql comando = idade.MontaRelatorio();
        report::Report r;
        r.bindQuery(QStringLiteral("Relatorio"), c, comando.sql, comando.params);
        bench::carrega(r, QStringLiteral("AposentadoriaIdade"));
        for (const char* v : {"Aplicacao", "Copyright", "Usuario", "Filial", "Periodo"})
            r.setVariable(QString::fromLatin1(v), report::Report::quoted(QStringLiteral("bench")));
        QTemporaryDir pasta;
        bench::zeraPico();
        QElapsedTimer timer;
        timer.start();
        r.exportTo(report::ExportFormat::Pdf, pasta.filePath(QStringLiteral("idade.pdf")));
        std::printf("%-10s   default age list to PDF: %.2f s, peak memory %ld kB\n", engine, timer.nsecsElapsed() / 1e9,
                    bench::picoKb());
    }
    c.unpinClock();
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
