// "Localizar Ordem de Serviço" and the order sheet over 1,000,000 orders and 1,000,000 component
// sales (600,000 persons, 300,000 contracts, 50 branches, ten years), on SQLite and (when
// EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) the search dialog: the applicant's and the deceased's name, rare, middling and common
//       (a "contains" search without regard to case and accents), the applicant's by a rare text
//       and a common letter shorter than a trigram, a CPF and an order number, as the dialog runs
//       them (its statement, the grid's rows);
//   (b) its sale mode: the client's name, rare, middling and common;
//   (c) the statements of the order sheet and of the service sheet for one order.
// Each beside its floor: for the names, the page's keys chosen by the faster of the plans an
// expert writes by hand (the name's persons first, on PostgreSQL fenced and each one's newest
// rows read by the index under the page's LIMIT; or the rows walked newest first until the page
// is full), then the same columns; for the others, the same statement run by the bare Qt driver.
// Each plan's time is printed; the floor's rows are checked against the dialog's.
// Goal: each within 1.2x its floor and under 50 ms. On PostgreSQL it prints the plans.
#include "bench/BaseDeBench.h"
#include "bench/BuscaDeOrdens.h"
#include "core/frames/QueryLista.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/Fold.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "service_orders/ImpressaoOS.h"
#include "service_orders/LocalizaOS.h"
#include "service_orders/screens/dialogos/ufrmLocalizaOS.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

using namespace exq;
using namespace exq::db;
using exq::service_orders::LocalizaOSPor;

namespace {

constexpr int kRepeats = 5;
const int kOrdem = bench::escalado(654321);

// The plans of a name: the name's persons first (bench::PessoasPrimeiro); or the rows of
// `p` newest first by their date's index, each person looked up by its key (on PostgreSQL behind
// OFFSET 0, so that the lookup stays inside the walk; on SQLite also in a correlated EXISTS, for
// a name that one person in a hundred holds or more: for a rarer one it reads nearly every row,
// seconds each time, and the persons first always win), until the page is full.
QList<bench::PlanoDeBusca> planosDoNome(Connection& c, const bench::Paginadas& p, const QString& coluna,
                                        const QString& texto, int linhas)
{
    const Engine engine = c.engine();
    const QString alias = QLatin1String(p.alias);
    const QString pessoa =
        engine == Engine::Sqlite
            ? QStringLiteral(" INDEXED BY %1 CROSS JOIN tbgPessoa P ON P.idPessoa = %2.%3")
                  .arg(QLatin1String(p.indiceDaData), alias, coluna)
            : QStringLiteral(" CROSS JOIN LATERAL (SELECT nmPessoaDobrado FROM tbgPessoa P WHERE P.idPessoa = %1.%2 "
                             "OFFSET 0) P")
                  .arg(alias, coluna);
    const SqlParams como{{QStringLiteral(":como"), likeContains(fold(texto))}};
    bench::PlanoDeBusca caminha{
        "the rows newest first by their date's index, each person by its key, until the page is full",
        QStringLiteral("%1 FROM %2 %3%4 WHERE %5%6")
            .arg(bench::ChavesDaPagina(p), QLatin1String(p.tabela), alias, pessoa, bench::kNomeDaPessoa,
                 bench::NovasPrimeiro(p, linhas)),
        como};
    QList<bench::PlanoDeBusca> planos = bench::PessoasPrimeiro(engine, p, coluna, texto, linhas) << caminha;
    const auto pessoas = [&](const QString& onde, const SqlParams& params) {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbgPessoa P") + onde, params).toLongLong();
    };
    if (engine == Engine::Sqlite &&
        pessoas(QStringLiteral(" WHERE ") + bench::kNomeDaPessoa, como) * 100 >= pessoas(QString(), {})) {
        // The same walk with each person looked up by a correlated EXISTS: as a join SQLite first
        // builds a filter over every person.
        planos << bench::PlanoDeBusca{
            "the rows newest first by their date's index, each person by its key in a correlated EXISTS, until "
            "the page is full",
            QStringLiteral("%1 FROM %2 %3 INDEXED BY %4 WHERE EXISTS (SELECT 1 FROM tbgPessoa P WHERE P.idPessoa = "
                           "%3.%5 AND %6)%7")
                .arg(bench::ChavesDaPagina(p), QLatin1String(p.tabela), alias, QLatin1String(p.indiceDaData), coluna,
                     bench::kNomeDaPessoa, bench::NovasPrimeiro(p, linhas)),
            como};
    }
    return planos;
}

// Our way of reading a statement: the data layer's reader, every value, as a report's dataset.
int nossasLinhas(Connection& c, const service_orders::impressao::ComandoSql& comando)
{
    Query q(c, comando.sql, comando.params);
    int linhas = 0;
    while (q.next()) {
        for (int coluna = 0; coluna < q.columnCount(); ++coluna)
            q.value(coluna);
        ++linhas;
    }
    return linhas;
}

void limpaOrdem(Connection& c)
{
    Transaction tx(c);
    c.exec(QStringLiteral("DELETE FROM funComponenteOS WHERE idComponente IN (SELECT C.idComponente FROM "
                          "funComponente C JOIN cntServico S ON S.idServico = C.idServico WHERE S.dsServico = "
                          "'Sala de Velório' OR S.dsServico LIKE 'Serviço %')"));
    c.exec(QStringLiteral("DELETE FROM funComponente WHERE idServico IN (SELECT idServico FROM cntServico WHERE "
                          "dsServico = 'Sala de Velório' OR dsServico LIKE 'Serviço %')"));
    c.exec(QStringLiteral("DELETE FROM cntServico WHERE dsServico = 'Sala de Velório' OR dsServico LIKE 'Serviço %'"));
    tx.commit();
}

void preparaOrdem(Connection& c)
{
    const int idOS = c.scalar(QStringLiteral("SELECT idOS FROM funOS WHERE cdOS = :cd"), {{":cd", kOrdem}}).toInt();
    limpaOrdem(c);
    Transaction tx(c);
    for (int i = 0; i < 6; ++i) {
        const int servico =
            c.scalar(QStringLiteral("INSERT INTO cntServico (dsServico, flAtivo, flAdministrativo, "
                                    "flUnico) VALUES (:d, 1, 1, 1) RETURNING idServico"),
                     {{":d", i == 0 ? QStringLiteral("Sala de Velório") : QStringLiteral("Serviço %1").arg(i)}})
                .toInt();
        const int componente = c.scalar(QStringLiteral("INSERT INTO funComponente (idServico) VALUES (:s) "
                                                       "RETURNING idComponente"),
                                        {{":s", servico}})
                                   .toInt();
        c.exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente) "
                              "VALUES (:os, :c, 1, 10000)"),
               {{":os", idOS}, {":c", componente}});
    }
    tx.commit();
}

void run(const char* engine, const ConnectionSettings& settings)
{
    // The orders and sales from the benchmark base, copied for this benchmark alone.
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens | bench::Vendas);
    Connection& c = DM->ADOConnection1;
    bench::CpfParaTodos(c);
    const QString cpf = c.scalar(QStringLiteral("SELECT PF.cdCPF FROM funOS OS JOIN tbgPessoaFisica PF ON "
                                                "PF.idPessoa = OS.idPessoaSolicitante WHERE OS.cdOS = :cd"),
                                 {{":cd", kOrdem}})
                            .toString();

    // (a) the search dialog.
    const QList<bench::BuscaDoDialogo<LocalizaOSPor>> buscas = {
        {"order number", LocalizaOSPor::CodigoOSVenda, QString::number(kOrdem)},
        {"applicant's CPF", LocalizaOSPor::CPFSolicitante, cpf},
        {"applicant, rare name", LocalizaOSPor::NomeSolicitante, QStringLiteral("d'avila tav"), "idPessoaSolicitante"},
        {"applicant, middling name", LocalizaOSPor::NomeSolicitante, QStringLiteral("irene simoes"),
         "idPessoaSolicitante"},
        {"applicant, common name", LocalizaOSPor::NomeSolicitante, QStringLiteral("silva"), "idPessoaSolicitante"},
        // Shorter than a trigram: the rare surname's first letter and apostrophe, and a letter
        // that many names hold.
        {"applicant, 2-character rare", LocalizaOSPor::NomeSolicitante, QStringLiteral("d'"), "idPessoaSolicitante"},
        {"applicant, common letter", LocalizaOSPor::NomeSolicitante, QStringLiteral("z"), "idPessoaSolicitante"},
        {"deceased, rare name", LocalizaOSPor::NomeFalecido, QStringLiteral("D'ÁVILA"), "idPessoaFalecida"},
        {"deceased, middling name", LocalizaOSPor::NomeFalecido, QStringLiteral("irene simoes"), "idPessoaFalecida"},
        {"deceased, common name", LocalizaOSPor::NomeFalecido, QStringLiteral("conceição"), "idPessoaFalecida"},
    };
    TfrmLocalizaOS frm;
    bench::MedeBuscasDoDialogo(
        engine, c, frm, buscas,
        [&](const auto& busca) { return service_orders::MontaLocalizaOS(c, {.por = busca.por, .texto = busca.texto}); },
        [&](const QString& coluna, const QString& texto, int linhas) {
            return planosDoNome(c, bench::kOrdens, coluna, texto, linhas);
        },
        kRepeats);

    // (b) the sale mode: both name items search the client.
    frm.rgExequorio->setItemIndex(1);
    const QList<bench::BuscaDoDialogo<LocalizaOSPor>> vendas = {
        {"sale: client, rare name", LocalizaOSPor::NomeSolicitante, QStringLiteral("d'avila tav"), "idPessoa"},
        {"sale: client, middling name", LocalizaOSPor::NomeSolicitante, QStringLiteral("irene simoes"), "idPessoa"},
        {"sale: client, common name", LocalizaOSPor::NomeFalecido, QStringLiteral("silva"), "idPessoa"},
    };
    bench::MedeBuscasDoDialogo(
        engine, c, frm, vendas,
        [&](const auto& busca) {
            return service_orders::MontaLocalizaOS(c, {.venda = true, .por = busca.por, .texto = busca.texto});
        },
        [&](const QString& coluna, const QString& texto, int linhas) {
            return planosDoNome(c, bench::kVendas, coluna, texto, linhas);
        },
        kRepeats, QStringLiteral("idVenda"));

    // (c) the sheets of one order.
    preparaOrdem(c);
    const int idOS = c.scalar(QStringLiteral("SELECT idOS FROM funOS WHERE cdOS = :cd"), {{":cd", kOrdem}}).toInt();
    namespace imp = service_orders::impressao;
    const struct {
        const char* rotulo;
        imp::ComandoSql comando;
    } folhas[] = {
        {"order sheet: principal", imp::PrincipalOS(idOS)},
        {"order sheet: components", imp::ComponentesOS(idOS)},
        {"order sheet: procedures", imp::Procedimentos(idOS)},
        {"order sheet: notes", imp::ObsDetalhamento(idOS)},
        {"order sheet: wake room", imp::SalasDeVelorio(idOS, false)},
        {"service sheet: principal", imp::PrincipalFicha(idOS, {})},
        {"service sheet: instalments", imp::Parcelas(idOS)},
        {"service sheet: selected", imp::ComponentesSelecionados(idOS, {}, false)},
    };
    double totalNosso = 0, totalPiso = 0;
    for (const auto& f : folhas) {
        const auto [nosso, piso] =
            bench::compare([&] { nossasLinhas(c, f.comando); },
                           [&] { bench::bareRows(c, f.comando.sql, f.comando.params, true); }, kRepeats);
        totalNosso += nosso;
        totalPiso += piso;
        bench::report(engine, f.rotulo, nosso, piso, "the same statement, bare driver");
        if (c.engine() == Engine::Postgres)
            bench::printPlan(c, f.comando.sql, f.comando.params);
    }
    bench::report(engine, "both sheets' statements", totalNosso, totalPiso);
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
