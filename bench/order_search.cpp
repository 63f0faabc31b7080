// "Localizar Ordem de Serviço" and the order sheet over 1,000,000 orders (600,000 persons,
// 300,000 contracts, 50 branches, ten years), on SQLite and (when EXQ_TEST_PG names a server, as
// scripts/bench.sh sets it) on PostgreSQL:
//   (a) the search dialog: the applicant's and the deceased's name, rare and common (a
//       "contains" search without regard to case and accents), a CPF and an order number, as
//       the dialog runs them (its statement, the grid's rows);
//   (b) the statements of the order sheet and of the service sheet for one order.
// Each beside its floor: for the names, the page's keys chosen by the faster of the plans an
// expert writes by hand (the name's persons from the trigram index first, or the orders walked
// newest first until the page is full), then the same columns; for the others, the same
// statement run by the bare Qt driver. The floor's rows are checked against the dialog's.
// Goal: each within 1.2x its floor and under 50 ms. On PostgreSQL it prints the plans.
#include "bench/BuscaDeOrdens.h"
#include "core/frames/QueryLista.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Fold.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "service_orders/ImpressaoOS.h"
#include "service_orders/LocalizaOS.h"
#include "service_orders/screens/ufrmLocalizaOS.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

using namespace exq;
using namespace exq::db;
using exq::service_orders::LocalizaOSPor;

namespace {

constexpr int kRepeats = 5;
constexpr int kOrdem = 654321;

// The newest first, a page of `linhas`.
QString novasPrimeiro(int linhas)
{
    return QStringLiteral(" ORDER BY OS.dtOS DESC, OS.idOS DESC LIMIT %1").arg(linhas);
}

// The two plans of a name: the persons whose folded name holds the text first (their index),
// then their orders; or the orders newest first, each person looked up by its key.
QList<bench::PlanoDeBusca> planosDoNome(Engine engine, const QString& coluna, const QString& texto, int linhas)
{
    SqlParams params;
    params.add(QStringLiteral(":como"), likeContains(fold(texto)));
    const QString compara = QStringLiteral("P.nmPessoaDobrado LIKE :como ESCAPE '\\'");
    QString pessoas = compara;
    if (engine == Engine::Sqlite) {
        params.add(QStringLiteral(":tri"), bench::sparseTrigrams(fold(texto)));
        pessoas = QStringLiteral("P.idPessoa IN (SELECT rowid FROM fold_tbgPessoa_nmPessoa WHERE folded MATCH :tri) "
                                 "AND ") +
                  compara;
    }
    const QString novas = novasPrimeiro(linhas);
    bench::PlanoDeBusca porPessoas{
        "persons of the name first (index), then their orders",
        QStringLiteral("SELECT OS.idOS, OS.dtOS FROM funOS OS WHERE OS.%1 IN (SELECT P.idPessoa FROM "
                       "tbgPessoa P WHERE %2)%3")
            .arg(coluna, pessoas, novas),
        params};
    SqlParams soCompara;
    soCompara.add(QStringLiteral(":como"), likeContains(fold(texto)));
    bench::PlanoDeBusca porOrdens{
        "orders newest first, each person by its key",
        (engine == Engine::Sqlite
             ? QStringLiteral("SELECT OS.idOS, OS.dtOS FROM funOS OS INDEXED BY ixFunOS_dtOS CROSS JOIN "
                              "tbgPessoa P ON P.idPessoa = OS.%1 WHERE %2%3")
             : QStringLiteral("SELECT OS.idOS, OS.dtOS FROM funOS OS CROSS JOIN LATERAL (SELECT "
                              "nmPessoaDobrado FROM tbgPessoa P WHERE P.idPessoa = OS.%1 OFFSET 0) P "
                              "WHERE %2%3"))
            .arg(coluna, compara, novas),
        soCompara};
    return {porPessoas, porOrdens};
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
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    bench::GeradorOS gerador(c);
    limpaOrdem(c);
    gerador.Limpa();
    gerador.Preenche();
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
        {"deceased, rare name", LocalizaOSPor::NomeFalecido, QStringLiteral("D'ÁVILA"), "idPessoaFalecida"},
        {"deceased, common name", LocalizaOSPor::NomeFalecido, QStringLiteral("conceição"), "idPessoaFalecida"},
    };
    TfrmLocalizaOS frm;
    bench::MedeBuscasDoDialogo(
        engine, c, frm, buscas,
        [&](const auto& busca) { return service_orders::MontaLocalizaOS(c, {.por = busca.por, .texto = busca.texto}); },
        [&](const QString& coluna, const QString& texto, int linhas) {
            return planosDoNome(c.engine(), coluna, texto, linhas);
        },
        kRepeats);

    // (b) the sheets of one order.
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
    limpaOrdem(c);
    gerador.Limpa();
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
