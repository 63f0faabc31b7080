// The service-order list over 1,000,000 orders (600,000 persons, 300,000 contracts, 50
// branches, ten years), on SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh
// sets it) on PostgreSQL:
//   (a) opening the screen's list (the 25 newest orders with their people and names);
//   (b) each "Localizar por" through the screen's search bar, for a rare and a common text
//       where it has both, and a busy day: the page of at most 1,000 newest orders (the count
//       of a full page follows once the page is on screen, so it is not part of the wait);
// each beside its floor: the page's keys chosen by the plan an expert would write by hand
// (the person's name index first, or the orders walked newest first until the page is full,
// whichever is faster for that text; the branch's keys first or the walk), then the same
// columns for those keys, run by the bare Qt driver; the floor's rows are checked against the
// screen's. Goal: each within 1.5x the floor and within 50 ms, the list well under a second.
// On PostgreSQL it prints the plan of the screen's page.
#include "bench/BenchSupport.h"
#include "bench/GeradorOS.h"
#include "core/frames/QueryLista.h"
#include "platform/db/Fold.h"
#include "platform/db/Schema.h"
#include "platform/db/SearchText.h"
#include "service_orders/ListaOS.h"
#include "service_orders/Public.h"
#include "service_orders/screens/ufrmCadOS.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

using namespace exq;
using namespace exq::db;
using exq::service_orders::LocalizaPor;

namespace {

constexpr int kRepeats = 5;

// A plan written by hand for the page's keys (idOS, dtOS), with its own values.
struct Plano {
    const char* nome;
    QString pagina;
    SqlParams params;
};

// The folded name's range and exact comparison, as an expert writes them for each engine.
QString comecaCom(Engine engine, const QString& alias, SqlParams& params, const QString& texto)
{
    const QString dobrado = fold(texto);
    params.add(QStringLiteral(":de"), dobrado);
    params.add(QStringLiteral(":ate"), dobrado + QString::fromUcs4(U"\U0010FFFF", 1));
    params.add(QStringLiteral(":como"), likeStartsWith(dobrado));
    const QString coluna = alias + QStringLiteral(".nmPessoaDobrado");
    const QString ordenada = engine == Engine::Postgres ? coluna + QStringLiteral(" COLLATE \"C\"") : coluna;
    return QStringLiteral("%1 >= :de AND %1 < :ate AND %2 LIKE :como ESCAPE '\\'").arg(ordenada, coluna);
}

constexpr const char* kNovasPrimeiro = "ORDER BY OS.dtOS DESC, OS.idOS DESC LIMIT 1000";

// The two plans of a name search: the persons of the name first, then their orders; or the
// orders newest first, each order's person looked up by its key.
QList<Plano> planosDoNome(Engine engine, const QString& coluna, const QString& texto)
{
    Plano pessoas{"persons of the name first, then their orders", {}, {}};
    const QString nome = comecaCom(engine, QStringLiteral("P"), pessoas.params, texto);
    pessoas.pagina =
        (engine == Engine::Sqlite ? QStringLiteral("SELECT OS.idOS, OS.dtOS FROM tbgPessoa P CROSS JOIN "
                                                   "funOS OS ON OS.%1 = P.idPessoa WHERE %2 %3")
                                  : QStringLiteral("SELECT OS.idOS, OS.dtOS FROM tbgPessoa P JOIN funOS OS "
                                                   "ON OS.%1 = P.idPessoa WHERE %2 %3"))
            .arg(coluna, nome, QLatin1String(kNovasPrimeiro));
    Plano ordens{"orders newest first, each person by its key", {}, pessoas.params};
    ordens.pagina = (engine == Engine::Sqlite
                         ? QStringLiteral("SELECT OS.idOS, OS.dtOS FROM funOS OS INDEXED BY ixFunOS_dtOS CROSS JOIN "
                                          "tbgPessoa P ON P.idPessoa = OS.%1 WHERE %2 %3")
                         : QStringLiteral("SELECT OS.idOS, OS.dtOS FROM funOS OS CROSS JOIN LATERAL (SELECT "
                                          "nmPessoaDobrado FROM tbgPessoa P WHERE P.idPessoa = OS.%1 OFFSET 0) P "
                                          "WHERE %2 %3"))
                        .arg(coluna, nome, QLatin1String(kNovasPrimeiro));
    if (engine != Engine::Sqlite)
        return {pessoas, ordens};
    // SQLite computes a virtual column's folded name on every read of the row; the name's
    // index holds it already.
    Plano reunidas{"orders newest first, the name's persons gathered once from its index", {}, pessoas.params};
    reunidas.pagina = QStringLiteral("SELECT OS.idOS, OS.dtOS FROM funOS OS INDEXED BY ixFunOS_dtOS WHERE OS.%1 IN "
                                     "(SELECT P.idPessoa FROM tbgPessoa P WHERE %2) %3")
                          .arg(coluna, nome, QLatin1String(kNovasPrimeiro));
    return {pessoas, ordens, reunidas};
}

// The branch searches: the branches of the name first, then each one's newest orders; or the
// orders newest first, each branch by its key.
QList<Plano> planosDaFilial(Engine engine, const QString& texto)
{
    SqlParams params;
    params.add(QStringLiteral(":filial"), likeStartsWith(fold(texto)));
    const QString novasPrimeiro = QLatin1String(kNovasPrimeiro);
    return {
        {"branches of the name first, then their orders",
         QStringLiteral("SELECT OS.idOS, OS.dtOS FROM funOS OS WHERE OS.idFilialDestino IN (SELECT idFilial FROM "
                        "tbgFilial WHERE fnFold(nmFilial) LIKE :filial ESCAPE '\\') %1")
             .arg(novasPrimeiro),
         params},
        {"orders newest first, each branch by its key",
         (engine == Engine::Sqlite
              ? QStringLiteral("SELECT OS.idOS, OS.dtOS FROM funOS OS INDEXED BY ixFunOS_dtOS CROSS JOIN tbgFilial FL "
                               "ON FL.idFilial = OS.idFilialDestino WHERE fnFold(FL.nmFilial) LIKE :filial ESCAPE "
                               "'\\' %1")
              : QStringLiteral("SELECT OS.idOS, OS.dtOS FROM funOS OS CROSS JOIN LATERAL (SELECT nmFilial FROM "
                               "tbgFilial FL WHERE FL.idFilial = OS.idFilialDestino OFFSET 0) FL WHERE "
                               "fnFold(FL.nmFilial) LIKE :filial ESCAPE '\\' %1"))
             .arg(novasPrimeiro),
         params},
    };
}

// The screen's SQL with its page of keys chosen by `plano` instead: the same columns for them.
QString comPagina(const service_orders::ListaOSMontada& m, const Plano& plano)
{
    QStringList linhas = m.linhas;
    for (QString& linha : linhas)
        if (linha.startsWith(QStringLiteral("FROM (SELECT OS.idOS, OS.dtOS")))
            linha = QStringLiteral("FROM (%1) PAG").arg(plano.pagina);
    return linhas.join(QLatin1Char('\n'));
}

SqlParams juntos(const SqlParams& a, const SqlParams& b)
{
    SqlParams todos = a;
    for (const auto& [nome, valor] : b.items())
        todos.add(nome, valor);
    return todos;
}

void run(const char* engine, const ConnectionSettings& settings)
{
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    bench::GeradorOS gerador(c);
    gerador.Limpa();
    gerador.Preenche();

    // (a) the list as the screen opens it.
    service_orders::CriteriosListaOS lista;
    lista.engine = c.engine();
    const service_orders::ListaOSMontada primeira = service_orders::MontaListaOS(lista);
    const QString sqlPrimeira = primeira.sql() + QStringLiteral("\nLIMIT 25");
    const auto [abrir, abrirBare] = bench::compare(
        [] {
            TfrmCadOS frm;
            frm.show();
        },
        [&] { bench::bareRows(c, sqlPrimeira, primeira.params, true); }, kRepeats);
    bench::report(engine, "open the list (25 newest)", abrir, abrirBare);

    // (b) the searches.
    const QDate diaCheio = bench::GeradorOS::Inicio().date().addDays(1200);
    struct Busca {
        const char* rotulo;
        LocalizaPor por;
        QString texto;
    };
    const Busca buscas[] = {
        {"Nº da OS", LocalizaPor::NumeroOS, QStringLiteral("654321")},
        {"applicant, rare name", LocalizaPor::NomeSolicitante, QStringLiteral("irene guimaraes guimaraes")},
        {"applicant, common name", LocalizaPor::NomeSolicitante, QStringLiteral("maria")},
        {"deceased, rare name", LocalizaPor::NomeFalecido, QStringLiteral("irene guimaraes guimaraes")},
        {"deceased, common name", LocalizaPor::NomeFalecido, QStringLiteral("jose")},
        {"contract code", LocalizaPor::CodigoContrato, QStringLiteral("123457")},
        {"a busy day", LocalizaPor::DataOS, diaCheio.toString(QStringLiteral("dd/MM/yyyy"))},
        {"branch, one", LocalizaPor::FilialDestino, QStringLiteral("filial 23")},
        {"branch, many", LocalizaPor::FilialDestino, QStringLiteral("filial 0")},
    };
    TfrmCadOS frm;
    frm.show();
    for (const Busca& busca : buscas) {
        frm.cmbLocalizaPor->setCurrentIndex(static_cast<int>(busca.por));
        frm.cmbLocalizaPorClick();
        const auto buscar = [&] {
            frm.EdtTextoLocaliza->setText(busca.texto);
            frm.BtnLocalizaClick();
        };
        buscar();
        // The plans an expert would write for the same page; the faster one is the floor.
        service_orders::CriteriosListaOS criterios;
        criterios.engine = c.engine();
        criterios.buscando = true;
        criterios.localizaPor = busca.por;
        criterios.texto = busca.texto;
        criterios.limite = TQueryLista::LimiteMaximo;
        if (busca.por == LocalizaPor::NomeSolicitante || busca.por == LocalizaPor::NomeFalecido)
            criterios.nomeComum = service_orders::NomeComum(c, busca.texto);
        const service_orders::ListaOSMontada m = service_orders::MontaListaOS(criterios);
        SqlParams extras;
        extras.add(QStringLiteral(":tipoFaturaOS"), service_orders::kTipoFaturaOS);
        QList<Plano> planos;
        switch (busca.por) {
        case LocalizaPor::NomeSolicitante:
            planos = planosDoNome(c.engine(), QStringLiteral("idPessoaSolicitante"), busca.texto);
            break;
        case LocalizaPor::NomeFalecido:
            planos = planosDoNome(c.engine(), QStringLiteral("idPessoaFalecida"), busca.texto);
            break;
        case LocalizaPor::FilialDestino:
            planos = planosDaFilial(c.engine(), busca.texto);
            break;
        default:
            // One index answers these: the screen's page is what an expert writes.
            planos = {{"the one index of the criterion", QString(), {}}};
            break;
        }
        const std::vector<qlonglong> nossas = bench::listedKeys(*frm.QRY, QStringLiteral("idOS"));
        const int linhas = frm.QRY->rowCount();
        double piso = 1e300;
        const char* qualPiso = "";
        double nosso = 1e300;
        for (const Plano& plano : planos) {
            const QString sql = plano.pagina.isEmpty() ? m.sql() : comPagina(m, plano);
            const SqlParams params = plano.pagina.isEmpty() ? m.params : juntos(plano.params, extras);
            if (!bench::sameRows(engine, busca.rotulo, nossas, bench::floorKeys(c, sql, params)))
                continue;
            const auto [esteNosso, estePiso] = bench::compare(
                buscar, [&] { bench::bareRows(c, sql, params, true); }, kRepeats);
            nosso = std::min(nosso, esteNosso);
            if (estePiso < piso) {
                piso = estePiso;
                qualPiso = plano.nome;
            }
        }
        char rotulo[96];
        std::snprintf(rotulo, sizeof rotulo, "%s (%d rows)", busca.rotulo, linhas);
        bench::report(engine, rotulo, nosso, piso, qualPiso);
        if (c.engine() == Engine::Postgres)
            bench::printPlan(c, m.sql(), m.params);
    }
    gerador.Limpa();
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
