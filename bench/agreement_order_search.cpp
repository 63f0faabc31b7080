// The order search of "Acordos Efetuados" over 1,000,000 orders (600,000 persons, 300,000
// contracts, ten years), 50,000 of them with a debt agreement, on SQLite and (when EXQ_TEST_PG
// names a server, as scripts/bench.sh sets it) on PostgreSQL: the applicant's and the deceased's
// name, rare, middling and common (a "contains" search without regard to case and accents), a
// contract code, a CPF and an order number, as the dialog runs them (its statement, the grid's
// rows).
// Each beside its floor: for the names, the page's keys chosen by the faster of the plans an
// expert writes by hand (the name's persons first, on PostgreSQL fenced and each one's newest
// orders with an agreement read by the index under the page's LIMIT; the orders with an
// agreement walked, each person looked up by its key; the newest orders walked by the date's
// index, each tested for an agreement and its person compared; on PostgreSQL also the persons
// and the agreements as semi-joins planned for the text), then the same columns; for the others,
// the same statement run by the bare Qt driver. Each plan's time is printed; the floor's rows are
// checked against the dialog's. Goal: each within 1.2x its floor. On PostgreSQL it prints the
// plans.
#include "bench/BaseDeBench.h"
#include "bench/BuscaDeOrdens.h"
#include "core/frames/QueryLista.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Fold.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "service_orders/LocalizaOS.h"
#include "service_orders/screens/acordos/ufrmLocalizaOSResgate.h"

#include <QComboBox>
#include <cstdio>

using namespace exq;
using namespace exq::db;
using exq::service_orders::LocalizaOSPor;

namespace {

constexpr int kRepeats = 5;
// One order in twenty has an agreement, chosen through a multiplication modulo a prime: the
// generator's names follow the order's key modulo 20, and a choice by the key modulo 20 (or any
// other linear one) would leave most names without an agreement. One in ten of those has a
// second one.
constexpr int kPasso = 20;
const QString kComAcordo = QStringLiteral("(CAST(OS.idOS AS BIGINT) * 7919) % 1000003 % 20 = 3");
// The order searched by its number: the first with an agreement from this one on (654314 itself
// at the full size: (654314 * 7919) % 1000003 % 20 == 3).
const int kDesdeAOrdem = bench::escalado(654314);

const QString kTemAcordo = QStringLiteral("EXISTS (SELECT 1 FROM funAcordoOS A WHERE A.idOS = OS.idOS)");

// The plans of a name among the orders that have an agreement: the name's persons first,
// then their orders with one (bench::PessoasPrimeiro); or the orders with an agreement walked,
// each person looked up by its key.
QList<bench::PlanoDeBusca> planosDoNome(Engine engine, const QString& coluna, const QString& texto, int linhas)
{
    bench::PlanoDeBusca porAcordos{
        "the orders with an agreement walked, each person by its key",
        QStringLiteral("SELECT OS.idOS, OS.dtOS FROM (SELECT DISTINCT idOS FROM funAcordoOS) AO "
                       "JOIN funOS OS ON OS.idOS = AO.idOS JOIN tbgPessoa P ON P.idPessoa = OS.%1 "
                       "WHERE %2%3")
            .arg(coluna, bench::kNomeDaPessoa, bench::NovasPrimeiro(bench::kOrdens, linhas)),
        {{QStringLiteral(":como"), likeContains(fold(texto))}}};
    // The newest orders walked by the date's index, each tested for an agreement and its
    // person's name compared, until the page is full: a common name fills it after a few
    // thousand orders. On SQLite the agreement tested in the date's index entry, before the order's
    // row is read (its key is in the entry). On PostgreSQL both tests fenced behind OFFSET 0, each
    // probed by its key,
    // so that the planner cannot turn them into joins that read every agreement or person first.
    const db::SqlParams como{{QStringLiteral(":como"), likeContains(fold(texto))}};
    bench::PlanoDeBusca novas{
        "the newest orders walked by the date's index, each tested for an agreement and its person by its key",
        engine == Engine::Sqlite
            ? QStringLiteral("SELECT OS.idOS, OS.dtOS FROM funOS OS INDEXED BY ixFunOS_dtOS WHERE OS.idOS IN (SELECT "
                             "A.idOS FROM funAcordoOS A) AND EXISTS (SELECT 1 FROM tbgPessoa P WHERE P.idPessoa = "
                             "OS.%1 AND %2)%3")
                  .arg(coluna, bench::kNomeDaPessoa, bench::NovasPrimeiro(bench::kOrdens, linhas))
            : QStringLiteral("SELECT OS.idOS, OS.dtOS FROM funOS OS CROSS JOIN LATERAL (SELECT 1 FROM funAcordoOS A "
                             "WHERE A.idOS = OS.idOS LIMIT 1) A CROSS JOIN LATERAL (SELECT P.nmPessoaDobrado FROM "
                             "tbgPessoa P WHERE P.idPessoa = OS.%1 OFFSET 0) P WHERE %2%3")
                  .arg(coluna, bench::kNomeDaPessoa, bench::NovasPrimeiro(bench::kOrdens, linhas)),
        como};
    QList<bench::PlanoDeBusca> planos =
        bench::PessoasPrimeiro(engine, bench::kOrdens, coluna, texto, linhas, kTemAcordo) << porAcordos << novas;
    // PostgreSQL: the name's persons and the orders with an agreement left to the planner, planned
    // for the text (it hashes a common name's persons against the orders with an agreement).
    if (engine == Engine::Postgres)
        planos << bench::PlanoDeBusca{
            "the name's persons and the orders with an agreement as semi-joins, planned for the text",
            QStringLiteral("SELECT OS.idOS, OS.dtOS FROM funOS OS WHERE OS.%1 IN (SELECT P.idPessoa FROM tbgPessoa P "
                           "WHERE %2) AND OS.idOS IN (SELECT A.idOS FROM funAcordoOS A)%3")
                .arg(coluna, bench::kNomeDaPessoa, bench::NovasPrimeiro(bench::kOrdens, linhas)),
            como};
    return planos;
}

// The agreements: one order in twenty, spread over the ten years, some with two, and the orders
// of the rare surname.
void preencheAcordos(Connection& c)
{
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO funAcordoOS (idOS, dtAcordo, idStatusAcordo, vlDesconto) "
                          "SELECT OS.idOS, OS.dtOS, 1, 0 FROM funOS OS WHERE OS.idOS > :k AND ") +
               kComAcordo,
           {{":k", bench::GeradorOS::kPrimeiraOS}});
    c.exec(QStringLiteral("INSERT INTO funAcordoOS (idOS, dtAcordo, idStatusAcordo, vlDesconto) "
                          "SELECT OS.idOS, OS.dtOS, 2, 0 FROM funOS OS WHERE OS.idOS > :k AND (OS.idOS / :p) % 10 = 0 "
                          "AND ") +
               kComAcordo,
           {{":k", bench::GeradorOS::kPrimeiraOS}, {":p", kPasso}});
    // The few orders of the rare surname have one too, so that its searches list something.
    c.exec(QStringLiteral("INSERT INTO funAcordoOS (idOS, dtAcordo, idStatusAcordo, vlDesconto) "
                          "SELECT OS.idOS, OS.dtOS, 1, 0 FROM funOS OS WHERE OS.idOS > :k AND NOT ") +
               kComAcordo +
               QStringLiteral(" AND EXISTS (SELECT 1 FROM tbgPessoa P WHERE P.idPessoa IN (OS.idPessoaSolicitante, "
                              "OS.idPessoaFalecida) AND P.nmPessoa LIKE :raro)"),
           {{":k", bench::GeradorOS::kPrimeiraOS}, {":raro", QStringLiteral("%") + bench::GeradorOS::SobrenomeRaro()}});
    tx.commit();
    c.exec(c.engine() == Engine::Postgres ? QStringLiteral("VACUUM ANALYZE funAcordoOS") : QStringLiteral("ANALYZE"));
}

void run(const char* engine, const ConnectionSettings& settings)
{
    // The orders from the benchmark base, copied for this benchmark alone; the agreements of
    // its own.
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens);
    Connection& c = DM->ADOConnection1;
    preencheAcordos(c);
    std::printf("%-10s %d agreements on %d orders\n", engine,
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM funAcordoOS")).toInt(),
                c.scalar(QStringLiteral("SELECT COUNT(DISTINCT idOS) FROM funAcordoOS")).toInt());
    bench::CpfParaTodos(c);
    const int ordemComAcordo =
        c.scalar(QStringLiteral("SELECT MIN(OS.idOS) FROM funOS OS WHERE OS.idOS >= :desde AND ") + kComAcordo,
                 {{":desde", kDesdeAOrdem}})
            .toInt();
    // The statements and the dialog end before the connection closes: a statement that outlived
    // its connection would be finalised on a driver already gone.
    {
        Query ordem(c,
                    QStringLiteral("SELECT PF.cdCPF, C.cdContrato FROM funOS OS JOIN tbgPessoaFisica PF ON "
                                   "PF.idPessoa = OS.idPessoaSolicitante LEFT JOIN cntContrato C ON C.idContrato = "
                                   "OS.idContrato WHERE OS.cdOS = :cd"),
                    {{":cd", ordemComAcordo}});
        ordem.next();
        const QString cpf = ordem.text(QStringLiteral("cdCPF"));
        const QString contrato = ordem.text(QStringLiteral("cdContrato"));

        const QList<bench::BuscaDoDialogo<LocalizaOSPor>> buscas = {
            {"order number", LocalizaOSPor::CodigoOSVenda, QString::number(ordemComAcordo)},
            {"contract code", LocalizaOSPor::CodigoContrato, contrato},
            {"applicant's CPF", LocalizaOSPor::CPFSolicitante, cpf},
            {"applicant, rare name", LocalizaOSPor::NomeSolicitante, QStringLiteral("d'avila tav"),
             "idPessoaSolicitante"},
            {"applicant, middling name", LocalizaOSPor::NomeSolicitante, QStringLiteral("irene simoes"),
             "idPessoaSolicitante"},
            {"applicant, common name", LocalizaOSPor::NomeSolicitante, QStringLiteral("silva"), "idPessoaSolicitante"},
            {"deceased, rare name", LocalizaOSPor::NomeFalecido, QStringLiteral("D'ÁVILA"), "idPessoaFalecida"},
            {"deceased, middling name", LocalizaOSPor::NomeFalecido, QStringLiteral("irene simoes"),
             "idPessoaFalecida"},
            {"deceased, common name", LocalizaOSPor::NomeFalecido, QStringLiteral("conceição"), "idPessoaFalecida"},
        };
        TfrmLocalizaOSResgate frm;
        bench::MedeBuscasDoDialogo(
            engine, c, frm, buscas,
            [&](const auto& busca) {
                return service_orders::MontaLocalizaOS(c, {.comAcordo = true, .por = busca.por, .texto = busca.texto});
            },
            [&](const QString& coluna, const QString& texto, int linhas) {
                return planosDoNome(c.engine(), coluna, texto, linhas);
            },
            kRepeats);
    }
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
