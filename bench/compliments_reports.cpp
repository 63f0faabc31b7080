// The compliments and complaints report and the after-service count over 1,000,000 orders with
// 300,000 after-service calls of six answers each and 500,000 notes (the base's after-service
// part, its notes given a branch and a kind here, and the calls' users and answers), on SQLite
// and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) every statement of both modes and the after-service count for a month and a year, built
//       by the screens from their filters and read whole as the report reads them, beside the
//       same bound SQL read whole through the bare Qt driver (goal: at most 1.2x); PostgreSQL's
//       plans of the month's list, answers and per-user count;
//   (b) each statement against hand-written floors giving the same rows straight from the
//       tables (the period's orders first, counted before names are joined), checked row for
//       row, in turns;
//   (c) the analytic month prepared and written to a PDF, with its time and the process's peak
//       memory, and the same for the year (flat: the pages are spooled as they are made).
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/ElogiosDeBench.h"
#include "bench/RelatorioDeBench.h"
#include "ceremonial/Public.h"
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports_orders/screens/ufrmImpElogiosReclamacoes.h"
#include "reports_orders/screens/ufrmImpPosServicoSintetico.h"

#include <QElapsedTimer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRepeats = 3;
constexpr int kUsuarios = 20;

// What the base leaves out: the calls' users, the branches' administrative branches, the notes'
// branch, kind, client and date, and six answers a call (an observation on one in three).
void completa(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    const int usuario = bench::GeradorOS::kPrimeiraPessoa + 1;
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, dsSenha, idFilial) SELECT idPessoa, "
                          "'usuario' || CAST(idPessoa AS VARCHAR(20)), 'x', :f FROM tbgPessoa "
                          "WHERE idPessoa BETWEEN :u AND :ultimo"),
           {{":f", bench::GeradorOS::kPrimeiraFilial + 1}, {":u", usuario}, {":ultimo", usuario + kUsuarios - 1}});
    c.exec(QStringLiteral("UPDATE funPosOS SET idUsuario = :u + idPosOS % :n"), {{":u", usuario}, {":n", kUsuarios}});
    c.exec(QStringLiteral("INSERT INTO tbgFilialAdministrativa (idFilialAdministrativa, nmFilialAdministrativa, "
                          "idRegional) SELECT 5000 + R.idRegional % 5000 * 2 + K.k, 'ADM ' || R.nmRegional || "
                          "CAST(K.k AS VARCHAR(2)), R.idRegional FROM tbgRegional R CROSS JOIN (SELECT 0 AS k "
                          "UNION ALL SELECT 1) K WHERE R.idRegional > 5000"));
    c.exec(QStringLiteral("UPDATE tbgFilial SET idFilialAdministrativa = 5000 + idRegional % 5000 * 2 + idFilial % 2 "
                          "WHERE idFilial > :k"),
           {{":k", bench::GeradorOS::kPrimeiraFilial}});
    c.exec(QStringLiteral("UPDATE funInformacaoExtra SET idTipoInclusao = 1 + idInforExtra % 2, nmCliente = "
                          "'FAMÍLIA', dtRegistro = (SELECT OS.dtOS FROM funOS OS WHERE OS.idOS = "
                          "funInformacaoExtra.idOS), idFilial = CASE WHEN idInforExtra % 10 = 0 THEN NULL ELSE "
                          "(SELECT OS.idFilialCadastro FROM funOS OS WHERE OS.idOS = funInformacaoExtra.idOS) END"));
    c.exec(QStringLiteral("INSERT INTO funRespostaPosOS (idPosOS, idPerguntaPosOS, flResposta, dsObservacao, vlNota) "
                          "SELECT PO.idPosOS, P.idPerguntaPosOS, PO.idPosOS % 2, CASE WHEN (PO.idPosOS + "
                          "P.idPerguntaPosOS) % 3 = 0 THEN 'OBSERVAÇÃO DA FAMÍLIA' ELSE '' END, CASE WHEN "
                          "P.idPerguntaPosOS = 6 THEN PO.idPosOS % 11 END FROM funPosOS PO CROSS JOIN "
                          "funPerguntaPosOS P"));
    tx.commit();
    if (pg) {
        for (const char* tabela : {"segUsuario", "funPosOS", "tbgFilialAdministrativa", "tbgFilial",
                                   "funInformacaoExtra", "funRespostaPosOS"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("%-10s completed %lld notes and %lld answers: %.1f s\n", pg ? "PostgreSQL" : "SQLite",
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM funInformacaoExtra")).toLongLong(),
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM funRespostaPosOS")).toLongLong(),
                timer.nsecsElapsed() / 1e9);
}

// The floor: the same SQL text and values through the bare driver, every column read.
int bareAll(Connection& c, const reports::ComandoSql& comando)
{
    const reports::ComandoSql plain = comando.expandido();
    return bench::bareRows(c, plain.sql, plain.params, true);
}

void mede(const char* engine, Connection& c, const char* nome, const char* periodo,
          const std::function<reports::ComandoSql()>& monta, bool plano)
{
    int linhas = 0;
    reports::ComandoSql comando = monta();
    const auto [ours, bare] = bench::compare(
        [&] {
            comando = monta();
            linhas = bench::leTudo(c, comando);
        },
        [&] { bareAll(c, comando); }, kRepeats);
    const QByteArray what =
        QStringLiteral("%1 %2 (%3 rows)").arg(QLatin1String(nome), QLatin1String(periodo)).arg(linhas).toUtf8();
    bench::report(engine, what.constData(), ours, bare);
    if (plano && c.engine() == Engine::Postgres) {
        std::printf("%-10s plan of %s:\n", engine, what.constData());
        bench::printPlan(c, comando.expandido().sql, comando.expandido().params);
    }
}

// The hand-written floors. The period is bound as days: :de, and :ate the day after the last.
SqlParams dias(const char* inicio, const char* fim)
{
    return {{":de", QDate::fromString(QString::fromLatin1(inicio), QStringLiteral("dd/MM/yyyy"))},
            {":ate", QDate::fromString(QString::fromLatin1(fim), QStringLiteral("dd/MM/yyyy")).addDays(1)}};
}

void run(const char* engine, const ConnectionSettings& settings)
{
    using namespace bench::elogios;
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens | bench::PosServico);
    Connection& c = DM->ADOConnection1;
    completa(c);
    // A user who sees every branch.
    Local->idUsuario = bench::GeradorOS::kPrimeiraPessoa + 1;
    Local->Nome = QStringLiteral("BENCH");
    Local->Permissoes.insert(TfrmImpElogiosReclamacoes::kDireitoTodasFiliais);

    TfrmImpElogiosReclamacoes elogios;
    elogios.show();
    TfrmImpPosServicoSintetico posServico;
    posServico.show();
    struct Periodo {
        const char* rotulo;
        const char* inicio;
        const char* fim;
    };
    const Periodo periodos[] = {{"month", "01/06/2020", "30/06/2020"}, {"year", "01/01/2020", "31/12/2020"}};
    for (const Periodo& p : periodos) {
        const bool mes = QByteArray(p.rotulo) == "month";
        for (exq::MaskedEdit* campo : {elogios.medtDtIni, posServico.medtDtIni})
            campo->setTexto(QString::fromLatin1(p.inicio));
        for (exq::MaskedEdit* campo : {elogios.medtDtFim, posServico.medtDtFim})
            campo->setTexto(QString::fromLatin1(p.fim));
        elogios.ColetaFiltros();
        posServico.ColetaFiltros();
        mede(
            engine, c, "list", p.rotulo, [&] { return elogios.MontaRelatorio(); }, mes);
        mede(
            engine, c, "answers", p.rotulo, [&] { return elogios.MontaPosOS(); }, mes);
        mede(
            engine, c, "summary", p.rotulo, [&] { return elogios.MontaResumo(); }, false);
        mede(
            engine, c, "per kind", p.rotulo, [&] { return elogios.MontaSintER(); }, false);
        mede(
            engine, c, "per grade", p.rotulo, [&] { return elogios.MontaSintNota(); }, false);
        mede(
            engine, c, "per place", p.rotulo, [&] { return elogios.MontaSintLocal(); }, false);
        mede(
            engine, c, "per user", p.rotulo, [&] { return elogios.MontaSintUsuario(); }, mes);
        mede(
            engine, c, "per subject", p.rotulo, [&] { return elogios.MontaSintAssunto(); }, false);
        mede(
            engine, c, "after-service count", p.rotulo, [&] { return posServico.MontaRelatorio(); }, mes);
        const QString quando = QString::fromLatin1(p.rotulo);
        const SqlParams periodo = dias(p.inicio, p.fim);
        const QString comNota = QStringLiteral("IE.idFilial IS NOT NULL");
        bench::medeContraPiso(engine, QStringLiteral("list, ") + quando, c, elogios.MontaRelatorio(), listaAMao(c),
                              periodo, kRepeats);
        bench::medeContraPiso(engine, QStringLiteral("answers, ") + quando, c, elogios.MontaPosOS(), respostasAMao(),
                              periodo, kRepeats);
        bench::medeContraPiso(engine, QStringLiteral("summary, ") + quando, c, elogios.MontaResumo(),
                              resumoAMao(ceremonial::TipoInclusaoElogio(), ceremonial::TipoInclusaoReclamacao()),
                              periodo, kRepeats);
        bench::medeContraPiso(engine, QStringLiteral("per kind, ") + quando, c, elogios.MontaSintER(),
                              porNomeAMao(QStringLiteral("idTipoInclusao"), QStringLiteral("funTipoInclusao"),
                                          QStringLiteral("nmTipoInclusao"), comNota),
                              periodo, kRepeats);
        bench::medeContraPiso(engine, QStringLiteral("per grade, ") + quando, c, elogios.MontaSintNota(), notaAMao(),
                              periodo, kRepeats);
        bench::medeContraPiso(engine, QStringLiteral("per place, ") + quando, c, elogios.MontaSintLocal(), localAMao(),
                              periodo, kRepeats);
        bench::medeContraPiso(engine, QStringLiteral("per user, ") + quando, c, elogios.MontaSintUsuario(),
                              usuarioAMao(ceremonial::TipoInclusaoElogio(), ceremonial::TipoInclusaoReclamacao()),
                              periodo, kRepeats);
        bench::medeContraPiso(engine, QStringLiteral("per subject, ") + quando, c, elogios.MontaSintAssunto(),
                              porNomeAMao(QStringLiteral("idTipoAssunto"), QStringLiteral("funTipoAssunto"),
                                          QStringLiteral("nmTipoAssunto"), comNota),
                              periodo, kRepeats);
        bench::medeContraPiso(engine, QStringLiteral("after-service count, ") + quando, c, posServico.MontaRelatorio(),
                              posServicoAMao(), periodo, kRepeats);
    }

    // The analytic report of the month and of the year, prepared and written as the preview's
    // export writes it.
    for (const Periodo& p : periodos) {
        elogios.medtDtIni->setTexto(QString::fromLatin1(p.inicio));
        elogios.medtDtFim->setTexto(QString::fromLatin1(p.fim));
        elogios.ColetaFiltros();
        report::Report relatorio;
        bench::carrega(relatorio, QStringLiteral("ElogiosReclamacoes"));
        const reports::ComandoSql lista = elogios.MontaRelatorio();
        const reports::ComandoSql respostas = elogios.MontaPosOS();
        const reports::ComandoSql resumo = elogios.MontaResumo();
        relatorio.bindQuery(QStringLiteral("Relatorio"), c, lista.sql, lista.params);
        relatorio.bindQuery(QStringLiteral("PosOS"), c, respostas.sql, respostas.params);
        relatorio.bindQuery(QStringLiteral("Resumo"), c, resumo.sql, resumo.params);
        for (const char* nome :
             {"Aplicacao", "Copyright", "Usuario", "Regional", "FilialAdministrativa", "Filial", "Tipo"})
            relatorio.setVariable(QString::fromLatin1(nome), report::Report::quoted(QStringLiteral("bench")));
        relatorio.setVariable(QStringLiteral("txtDtInicial"), report::Report::quoted(QString::fromLatin1(p.inicio)));
        relatorio.setVariable(QStringLiteral("txtDtFinal"), report::Report::quoted(QString::fromLatin1(p.fim)));
        QTemporaryDir pasta;
        bench::zeraPico();
        const long antes = bench::picoKb();
        QElapsedTimer timer;
        timer.start();
        relatorio.exportTo(report::ExportFormat::Pdf, pasta.filePath(QStringLiteral("elogios.pdf")));
        std::printf("%-10s %s's analytic report to PDF: %.2f s, peak memory %.0f MB (%.0f MB before)\n", engine,
                    p.rotulo, timer.nsecsElapsed() / 1e9, bench::picoKb() / 1024.0, antes / 1024.0);
    }
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return exq::bench::runOnEngines(argc, argv, run);
}
