// The after-service work list ("Solicitação Pós-Serviço") over 1,000,000 orders with 300,000
// calls and 500,000 compliments and complaints, on SQLite and (when EXQ_TEST_PG names a server,
// as scripts/bench.sh sets it) on PostgreSQL: the list for a day, a month and a year under
// "TODAS" and "NÃO ATENDIDAS", its first page and count as the screen reads them (its keys, then
// the page by its keys, off the window's thread on the connection the screen keeps for its
// searches; the window's longest turn printed), beside the floor: the same rows from a statement
// written here by hand (the two indexed branches of the period, the notes counted once per order
// in a grouped join over the page) and its count, prepared once and read by the bare driver. Goal: within 1.2x, the
// first page well under a second. Then the year's list read page by page as it scrolls, the process's peak memory
// printed after 1, 10 and 100 pages (flat: a page is read when shown). PostgreSQL's plans of the
// month's page and count.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "ceremonial/screens/ufrmSolicitacaoPosServico.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/SqlGridModel.h"

#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRepeats = 5;

long PicoDeMemoriaKb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

// The period's orders: a rescheduled call by its new date, any other order by its own.
const QString kPeriodo = QStringLiteral(
    "FROM (SELECT R.idOS FROM funPosOS R WHERE R.dtReagendado >= :ini AND R.dtReagendado < :fim "
    "UNION ALL SELECT O.idOS FROM funOS O WHERE O.dtOS >= :ini AND O.dtOS < :fim AND NOT EXISTS "
    "(SELECT 1 FROM funPosOS R2 WHERE R2.idOS = O.idOS AND R2.dtReagendado IS NOT NULL)) K "
    "JOIN funOS OS ON OS.idOS = K.idOS "
    "JOIN tbgFilial FI ON FI.idFilial = OS.idFilialCadastro JOIN tbgRegional RE ON RE.idRegional = FI.idRegional "
    "JOIN tbgPessoa P ON P.idPessoa = OS.idPessoaSolicitante JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa "
    "LEFT JOIN funPosOS PO ON PO.idOS = OS.idOS "
    "LEFT JOIN funPOSOSStatus ST ON ST.idPosOSStatus = PO.idPosOSStatus "
    "LEFT JOIN funTipoAssunto TA ON TA.idTipoAssunto = PO.idTipoAssunto "
    "WHERE OS.flOSDeMembro = 0 AND COALESCE(OS.flOsForaAtuacao, 0) = 0 ");

QString PisoPagina(bool naoAtendidas)
{
    return QStringLiteral("WITH pagina AS (SELECT fnFormataData(OS.dtOS, 'dd/MM/yyyy') AS dtOS, OS.cdOS, "
                          "P.nmPessoa AS nmCliente, CASE WHEN COALESCE(TRIM(P.cdTelefones), '') <> '' THEN "
                          "P.cdTelefones || ' | ' || COALESCE(P.cdFoneSMS, '') ELSE COALESCE(P.cdFoneSMS, '') END "
                          "AS dsTelefones, FI.nmFilial, ST.nmStatus, COALESCE(TA.nmTipoAssunto, '') AS "
                          "nmTipoAssunto, OS.idOS, PO.idPosOS, COALESCE(PO.idPosOSStatus, 0) AS idPosOSStatus, "
                          "COALESCE(PO.flAtendimento, 0) AS flAtendimento, PO.idTipoAssunto ") +
           kPeriodo + (naoAtendidas ? QStringLiteral("AND PO.dtFinalizado IS NULL ") : QString()) +
           QStringLiteral(
               "ORDER BY OS.cdOS, OS.idOS LIMIT 50), "
               "notas AS (SELECT G.idOS, COUNT(*) AS QtdInforOS FROM pagina G CROSS JOIN funInformacaoExtra IE "
               "WHERE IE.idOS = G.idOS AND IE.idTipoAssunto = G.idTipoAssunto GROUP BY G.idOS) "
               "SELECT G.*, COALESCE(N.QtdInforOS, 0) AS QtdInforOS FROM pagina G "
               "LEFT JOIN notas N ON N.idOS = G.idOS ORDER BY G.cdOS, G.idOS");
}

QString PisoContagem(bool naoAtendidas)
{
    return QStringLiteral("SELECT COUNT(*) ") + kPeriodo +
           (naoAtendidas ? QStringLiteral("AND PO.dtFinalizado IS NULL ") : QString());
}

// The floor's statements, prepared once.
class Piso {
public:
    Piso(Connection& c, bool naoAtendidas) : pagina_(c.database()), contagem_(c.database())
    {
        pagina_.setForwardOnly(true);
        contagem_.setForwardOnly(true);
        pagina_.prepare(PisoPagina(naoAtendidas));
        contagem_.prepare(PisoContagem(naoAtendidas));
    }
    std::vector<qlonglong> Executa(const QDate& inicio, const QDate& fim, int& quantidade)
    {
        std::vector<qlonglong> chaves;
        for (QSqlQuery* q : {&contagem_, &pagina_}) {
            q->bindValue(QStringLiteral(":ini"), toBindable(QDateTime(inicio, QTime(0, 0))));
            q->bindValue(QStringLiteral(":fim"), toBindable(QDateTime(fim.addDays(1), QTime(0, 0))));
            if (!q->exec())
                std::printf("floor query failed: %s\n", qPrintable(errorText(*q)));
        }
        quantidade = contagem_.next() ? contagem_.value(0).toInt() : -1;
        const int colunas = pagina_.record().count();
        while (pagina_.next()) {
            for (int i = 0; i < colunas; ++i)
                pagina_.value(i);
            chaves.push_back(pagina_.value(QStringLiteral("idOS")).toLongLong());
        }
        return chaves;
    }

private:
    QSqlQuery pagina_;
    QSqlQuery contagem_;
};

// The list read anew as the screen reads it, until its first page shows; the window's longest
// turn meanwhile, in ms. The window's thread waits for the reading's answer as the program's own
// event loop does (blocked until an event comes); a turn is the time between its waking and its
// next wait.
double MontaEEspera(TfrmSolicitacaoPosServico& tela)
{
    QElapsedTimer volta;
    volta.start();
    tela.MontaLista();
    qint64 maior = volta.nsecsElapsed();
    QAbstractEventDispatcher* despachante = QAbstractEventDispatcher::instance();
    const QMetaObject::Connection acorda =
        QObject::connect(despachante, &QAbstractEventDispatcher::awake, [&] { volta.restart(); });
    const QMetaObject::Connection espera = QObject::connect(despachante, &QAbstractEventDispatcher::aboutToBlock,
                                                            [&] { maior = std::max(maior, volta.nsecsElapsed()); });
    while (tela.Lendo())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    maior = std::max(maior, volta.nsecsElapsed());
    QObject::disconnect(acorda);
    QObject::disconnect(espera);
    return maior / 1e6;
}

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens | bench::PosServico);
    Connection& c = DM->ADOConnection1;
    TfrmSolicitacaoPosServico tela;
    auto* modelo = tela.findChild<SqlGridModel*>();

    struct Periodo {
        const char* nome;
        QDate inicio, fim;
    };
    const Periodo periodos[] = {{"day", QDate(2020, 6, 15), QDate(2020, 6, 15)},
                                {"month", QDate(2020, 6, 1), QDate(2020, 6, 30)},
                                {"year", QDate(2020, 1, 1), QDate(2020, 12, 31)}};
    for (const bool naoAtendidas : {false, true}) {
        Piso piso(c, naoAtendidas);
        tela.cbbFiltrarPor->setCurrentIndex(naoAtendidas ? TfrmSolicitacaoPosServico::NaoAtendidas
                                                         : TfrmSolicitacaoPosServico::Todas);
        for (const Periodo& p : periodos) {
            tela.edtDtInicio->setValor(p.inicio);
            tela.edtDtFim->setValor(p.fim);
            const QString rotulo =
                QStringLiteral("%1, %2").arg(naoAtendidas ? "NÃO ATENDIDAS" : "TODAS", QLatin1String(p.nome));
            int quantidadePiso = 0;
            const double maiorVolta = MontaEEspera(tela);
            const bool mesmas =
                bench::sameRows(engine, qPrintable(rotulo), bench::listedKeys(*modelo, QStringLiteral("idOS")),
                                piso.Executa(p.inicio, p.fim, quantidadePiso)) &&
                quantidadePiso == tela.Quantidade();
            const auto [nosso, chao] = bench::compare([&] { MontaEEspera(tela); },
                                                      [&] { piso.Executa(p.inicio, p.fim, quantidadePiso); }, kRepeats);
            if (mesmas)
                bench::report(engine, qPrintable(rotulo), nosso, chao,
                              "the same page and count by hand, prepared once, bare driver, every value read");
            else
                std::printf("%-10s %-28s ours %9.1f ms  (no valid floor: count %d vs %d)\n", engine, qPrintable(rotulo),
                            nosso, tela.Quantidade(), quantidadePiso);
            std::printf("%-10s   %d orders listed, first page of %d, the window's longest turn %.1f ms\n", engine,
                        tela.Quantidade(), tela.Linhas(), maiorVolta);
        }
    }
    {
        const SqlParams valores{{":ini", QDateTime(QDate(2020, 6, 15), QTime(0, 0))},
                                {":fim", QDateTime(QDate(2020, 6, 16), QTime(0, 0))}};
        std::printf("%-10s plan of the day's first page:\n", engine);
        bench::printPlan(c, PisoPagina(false), valores);
        std::printf("%-10s plan of the day's count:\n", engine);
        bench::printPlan(c, PisoContagem(false), valores);
    }

    // The year's list, read as it scrolls: the peak memory as the pages grow.
    tela.cbbFiltrarPor->setCurrentIndex(TfrmSolicitacaoPosServico::Todas);
    tela.edtDtInicio->setValor(QDate(2020, 1, 1));
    tela.edtDtFim->setValor(QDate(2020, 12, 31));
    MontaEEspera(tela);
    std::printf("%-10s year's list, 1 page: %d rows, peak memory %ld kB\n", engine, tela.Linhas(), PicoDeMemoriaKb());
    QElapsedTimer timer;
    timer.start();
    int paginas = 1;
    for (; paginas < 100 && tela.LerProximaPagina(); ++paginas) {
        if (paginas + 1 == 10)
            std::printf("%-10s year's list, 10 pages: %d rows, peak memory %ld kB\n", engine, tela.Linhas(),
                        PicoDeMemoriaKb());
    }
    std::printf("%-10s year's list, %d pages: %d rows, peak memory %ld kB, %.1f ms a page\n", engine, paginas,
                tela.Linhas(), PicoDeMemoriaKb(), timer.nsecsElapsed() / 1e6 / std::max(1, paginas - 1));
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
