// The service-order list over 1,000,000 orders (600,000 persons, 300,000 contracts, 50
// branches, ten years), on SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh
// sets it) on PostgreSQL:
//   (a) opening the screen's list (the 25 newest orders with their people and names);
//   (b) each "Localizar por" through the screen's search bar, for a rare and a common text
//       where it has both, and a busy day: the list of at most 1,000 newest orders, read in
//       two steps (its first page at once, the rows after it next), timed whole; then its first
//       page alone, the wait before the grid shows rows (the count of a full list follows once
//       the rows are on screen, so it is not part of the wait);
// each beside its floor: the keys of as many rows chosen by the plan an expert would write by
// hand (the person's name index first, or the orders walked newest first until the page is
// full, whichever is faster for that text; the branch's keys first or the walk), then the same
// columns for those keys, run by the bare Qt driver; the floor's rows are checked against the
// screen's, and the list's two steps against the one statement that reads the whole list.
// Goal: each first page within 1.5x its floor and within 50 ms, the list well under a second.
// On PostgreSQL it prints the plans of the first page and of the rows after it.
// Beside those, the list's own statements as a bare program runs them: each prepared once and
// run again with one plan kept for every value (on PostgreSQL the generic plan). The list opened
// again on the open screen, each whole search and each first page are timed against them (goal
// on PostgreSQL: within 1.3x); a first page that reads its keys first (a name's or a branch's
// beginning) against its two statements so. On PostgreSQL each statement is also timed planned
// for its values at each run and with the one plan kept, for the rare and the common texts: the
// list keeps a plan for every value only where that plan is as good.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "core/frames/QueryLista.h"
#include "platform/db/Fold.h"
#include "platform/db/Schema.h"
#include "platform/db/SearchText.h"
#include "service_orders/ListaOS.h"
#include "service_orders/Public.h"
#include "service_orders/screens/ordem/ufrmCadOS.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <memory>
#include <optional>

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

// The newest `linhas` orders first.
QString novasPrimeiro(int linhas)
{
    return QStringLiteral("ORDER BY OS.dtOS DESC, OS.idOS DESC LIMIT %1").arg(linhas);
}

// The two plans of a name search: the persons of the name first, then their orders; or the
// orders newest first, each order's person looked up by its key.
QList<Plano> planosDoNome(Engine engine, const QString& coluna, const QString& texto, int linhas)
{
    const QString novas = novasPrimeiro(linhas);
    Plano pessoas{"persons of the name first, then their orders", {}, {}};
    const QString nome = comecaCom(engine, QStringLiteral("P"), pessoas.params, texto);
    pessoas.pagina =
        (engine == Engine::Sqlite ? QStringLiteral("SELECT OS.idOS, OS.dtOS FROM tbgPessoa P CROSS JOIN "
                                                   "funOS OS ON OS.%1 = P.idPessoa WHERE %2 %3")
                                  : QStringLiteral("SELECT OS.idOS, OS.dtOS FROM tbgPessoa P JOIN funOS OS "
                                                   "ON OS.%1 = P.idPessoa WHERE %2 %3"))
            .arg(coluna, nome, novas);
    Plano ordens{"orders newest first, each person by its key", {}, pessoas.params};
    ordens.pagina = (engine == Engine::Sqlite
                         ? QStringLiteral("SELECT OS.idOS, OS.dtOS FROM funOS OS INDEXED BY ixFunOS_dtOS CROSS JOIN "
                                          "tbgPessoa P ON P.idPessoa = OS.%1 WHERE %2 %3")
                         : QStringLiteral("SELECT OS.idOS, OS.dtOS FROM funOS OS CROSS JOIN LATERAL (SELECT "
                                          "nmPessoaDobrado FROM tbgPessoa P WHERE P.idPessoa = OS.%1 OFFSET 0) P "
                                          "WHERE %2 %3"))
                        .arg(coluna, nome, novas);
    if (engine != Engine::Sqlite)
        return {pessoas, ordens};
    // SQLite computes a virtual column's folded name on every read of the row; the name's
    // index holds it already.
    Plano reunidas{"orders newest first, the name's persons gathered once from its index", {}, pessoas.params};
    reunidas.pagina = QStringLiteral("SELECT OS.idOS, OS.dtOS FROM funOS OS INDEXED BY ixFunOS_dtOS WHERE OS.%1 IN "
                                     "(SELECT P.idPessoa FROM tbgPessoa P WHERE %2) %3")
                          .arg(coluna, nome, novas);
    return {pessoas, ordens, reunidas};
}

// The branch searches: the branches of the name first, then each one's newest orders; or the
// orders newest first, each branch by its key.
QList<Plano> planosDaFilial(Engine engine, const QString& texto, int linhas)
{
    SqlParams params;
    params.add(QStringLiteral(":filial"), likeStartsWith(fold(texto)));
    const QString novas = novasPrimeiro(linhas);
    return {
        {"branches of the name first, then their orders",
         QStringLiteral("SELECT OS.idOS, OS.dtOS FROM funOS OS WHERE OS.idFilialDestino IN (SELECT idFilial FROM "
                        "tbgFilial WHERE fnFold(nmFilial) LIKE :filial ESCAPE '\\') %1")
             .arg(novas),
         params},
        {"orders newest first, each branch by its key",
         (engine == Engine::Sqlite
              ? QStringLiteral("SELECT OS.idOS, OS.dtOS FROM funOS OS INDEXED BY ixFunOS_dtOS CROSS JOIN tbgFilial FL "
                               "ON FL.idFilial = OS.idFilialDestino WHERE fnFold(FL.nmFilial) LIKE :filial ESCAPE "
                               "'\\' %1")
              : QStringLiteral("SELECT OS.idOS, OS.dtOS FROM funOS OS CROSS JOIN LATERAL (SELECT nmFilial FROM "
                               "tbgFilial FL WHERE FL.idFilial = OS.idFilialDestino OFFSET 0) FL WHERE "
                               "fnFold(FL.nmFilial) LIKE :filial ESCAPE '\\' %1"))
             .arg(novas),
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

// A statement prepared once and run by the bare driver, every value read, planned as `plano`
// says on PostgreSQL: Generic keeps one plan for every value, ForValues plans each run for its
// values (the session's mode set through the connection, which keeps track of it).
class Preparada {
public:
    Preparada(Connection& c, const QString& sql, const SqlParams& params)
        : c_(c), q_(std::make_shared<bench::PreparedOnce>(c, sql, params, QStringLiteral("idOS")))
    {
    }
    std::vector<qlonglong> run(Connection::Plan plano = Connection::Plan::Generic) const
    {
        c_.usePlan(plano);
        return q_->run();
    }

private:
    Connection& c_;
    std::shared_ptr<bench::PreparedOnce> q_;
};

// The statements of a search as the screen writes them, each prepared once: its first page (its
// keys, then their columns, when it reads its keys first) and the rows after it.
struct EtapasPreparadas {
    std::optional<Preparada> pagina;
    std::optional<Preparada> colunas; // the page's columns for its keys
    std::optional<Preparada> restante;
    // The first page's rows (at most PrimeiraPagina), planned as `plano` says.
    std::vector<qlonglong> lePagina(Connection::Plan plano = Connection::Plan::Generic) const
    {
        std::vector<qlonglong> linhas = pagina->run(plano);
        if (colunas)
            linhas = colunas->run(plano);
        if (linhas.size() > static_cast<size_t>(TQueryLista::PrimeiraPagina))
            linhas.resize(TQueryLista::PrimeiraPagina);
        return linhas;
    }
    std::vector<qlonglong> leTudo(Connection::Plan plano = Connection::Plan::Generic) const
    {
        std::vector<qlonglong> linhas = lePagina(plano);
        if (restante) {
            const std::vector<qlonglong> resto = restante->run(plano);
            linhas.insert(linhas.end(), resto.begin(), resto.end());
        }
        return linhas;
    }
};

EtapasPreparadas preparaEtapas(Connection& c, service_orders::CriteriosListaOS criterios,
                               const std::vector<qlonglong>& listadas)
{
    EtapasPreparadas e;
    criterios.limite = TQueryLista::PrimeiraPagina + 1;
    const service_orders::ListaOSMontada primeira = service_orders::MontaListaOS(criterios);
    if (primeira.chaves.isEmpty()) {
        e.pagina.emplace(c, primeira.sql(), primeira.params);
    } else {
        e.pagina.emplace(c, primeira.chaves, primeira.paramsDasChaves);
        QList<qlonglong> chaves;
        for (size_t i = 0; i < listadas.size() && i < static_cast<size_t>(TQueryLista::PrimeiraPagina); ++i)
            chaves << listadas[i];
        const service_orders::ColunasDasOS colunas = service_orders::ColunasDasChaves(c.engine(), chaves);
        e.colunas.emplace(c, colunas.sql, colunas.params);
    }
    if (listadas.size() > static_cast<size_t>(TQueryLista::PrimeiraPagina)) {
        const qlonglong ultima = listadas[TQueryLista::PrimeiraPagina - 1];
        criterios.limite = TQueryLista::LimiteMaximo - TQueryLista::PrimeiraPagina;
        criterios.aposIdOS = ultima;
        criterios.aposSemData =
            c.scalar(QStringLiteral("SELECT dtOS FROM funOS WHERE idOS = :id"), {{QStringLiteral(":id"), ultima}})
                .isNull();
        const service_orders::ListaOSMontada restante = service_orders::MontaListaOS(criterios);
        e.restante.emplace(c, restante.sql(), restante.params);
    }
    return e;
}

// On PostgreSQL: a statement planned for its values at each run against the one plan kept.
void comparaPlanos(const char* engine, const char* what, Connection& c, const std::function<void(Connection::Plan)>& le)
{
    if (c.engine() != Engine::Postgres)
        return;
    le(Connection::Plan::Generic); // the generic plan made once
    const auto [porValor, mantido] =
        bench::compare([&] { le(Connection::Plan::ForValues); }, [&] { le(Connection::Plan::Generic); }, kRepeats);
    std::printf("%-10s   plans, %-30s for its values %7.2f ms  one kept %7.2f ms  kept/for values %.3f\n", engine, what,
                porValor, mantido, mantido / porValor);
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
    // The orders from the benchmark base, copied for this benchmark alone.
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens);
    Connection& c = DM->ADOConnection1;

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
    {
        // The list opened again on the open screen, against its statement prepared once.
        TfrmCadOS aberta;
        aberta.show();
        const auto reabrir = [&] { aberta.QRY->Open(); };
        reabrir();
        const Preparada mantida(c, aberta.QRY->SQL(), aberta.QRY->Params());
        if (bench::sameRows(engine, "open the list", bench::listedKeys(*aberta.QRY, QStringLiteral("idOS")),
                            mantida.run())) {
            const auto [nosso, piso] = bench::compare(
                reabrir, [&] { mantida.run(); }, kRepeats);
            bench::report(engine, "open the list on the screen", nosso, piso,
                          "its statement prepared once, one plan kept, bare driver");
        }
        comparaPlanos(engine, "open the list", c, [&](Connection::Plan plano) { mantida.run(plano); });
    }

    // (b) the searches.
    const QDate diaCheio = bench::GeradorOS::Inicio().date().addDays(1200);
    struct Busca {
        const char* rotulo;
        LocalizaPor por;
        QString texto;
    };
    const Busca buscas[] = {
        {"Nº da OS", LocalizaPor::NumeroOS, QString::number(bench::escalado(654321))},
        {"applicant, rare name", LocalizaPor::NomeSolicitante, QStringLiteral("irene guimaraes guimaraes")},
        {"applicant, common name", LocalizaPor::NomeSolicitante, QStringLiteral("maria")},
        {"deceased, rare name", LocalizaPor::NomeFalecido, QStringLiteral("irene guimaraes guimaraes")},
        {"deceased, common name", LocalizaPor::NomeFalecido, QStringLiteral("jose")},
        {"contract code", LocalizaPor::CodigoContrato, QString::number(bench::escalado(123457))},
        {"a busy day", LocalizaPor::DataOS, diaCheio.toString(QStringLiteral("dd/MM/yyyy"))},
        {"branch, one", LocalizaPor::FilialDestino, QStringLiteral("filial 23")},
        {"branch, many", LocalizaPor::FilialDestino, QStringLiteral("filial 0")},
    };
    TfrmCadOS frm;
    frm.show();
    for (const Busca& busca : buscas) {
        frm.cmbLocalizaPor->setCurrentIndex(static_cast<int>(busca.por));
        frm.cmbLocalizaPorClick();
        // The whole list: its first page and the rows after it.
        const auto buscar = [&] {
            frm.EdtTextoLocaliza->setText(busca.texto);
            frm.BtnLocalizaClick();
            frm.QRY->LerRestante();
        };
        buscar();
        // The plans an expert would write for the same rows; the faster one is the floor.
        service_orders::CriteriosListaOS criterios;
        criterios.engine = c.engine();
        criterios.buscando = true;
        criterios.localizaPor = busca.por;
        criterios.texto = busca.texto;
        if (busca.por == LocalizaPor::NomeSolicitante || busca.por == LocalizaPor::NomeFalecido)
            criterios.nomeComum = service_orders::NomeComum(c, busca.texto);
        SqlParams extras;
        extras.add(QStringLiteral(":tipoFaturaOS"), service_orders::kTipoFaturaOS);
        // The floors of the first `linhas` rows of the list: the statement that reads them, in
        // full, with the page's keys chosen by each plan.
        const auto pisos = [&](int linhas) {
            service_orders::CriteriosListaOS estes = criterios;
            estes.limite = linhas;
            const service_orders::ListaOSMontada m = service_orders::MontaListaOS(estes);
            QList<Plano> planos;
            switch (busca.por) {
            case LocalizaPor::NomeSolicitante:
                planos = planosDoNome(c.engine(), QStringLiteral("idPessoaSolicitante"), busca.texto, linhas);
                break;
            case LocalizaPor::NomeFalecido:
                planos = planosDoNome(c.engine(), QStringLiteral("idPessoaFalecida"), busca.texto, linhas);
                break;
            case LocalizaPor::FilialDestino:
                planos = planosDaFilial(c.engine(), busca.texto, linhas);
                break;
            default:
                // One index answers these: the screen's statement is what an expert writes.
                planos = {{"the one index of the criterion", QString(), {}}};
                break;
            }
            std::vector<bench::FloorQuery> floors;
            for (const Plano& plano : planos)
                floors.push_back({plano.pagina.isEmpty() ? m.sql() : comPagina(m, plano),
                                  plano.pagina.isEmpty() ? m.params : juntos(plano.params, extras),
                                  QString::fromUtf8(plano.nome)});
            return floors;
        };
        const std::vector<qlonglong> nossas = bench::listedKeys(*frm.QRY, QStringLiteral("idOS"));
        const int linhas = frm.QRY->rowCount();
        // The two steps list exactly the rows of the one statement that reads the whole list.
        criterios.limite = TQueryLista::LimiteMaximo;
        const service_orders::ListaOSMontada inteira = service_orders::MontaListaOS(criterios);
        const std::string emDuasEtapas = std::string(busca.rotulo) + ", in two steps";
        bench::sameRows(engine, emDuasEtapas.c_str(), nossas, bench::floorKeys(c, inteira.sql(), inteira.params));
        double piso = 1e300;
        QString qualPiso;
        double nosso = 1e300;
        for (const bench::FloorQuery& floor : pisos(TQueryLista::LimiteMaximo)) {
            if (!bench::sameRows(engine, busca.rotulo, nossas, bench::floorKeys(c, floor.sql, floor.params)))
                continue;
            const auto [esteNosso, estePiso] = bench::compare(
                buscar, [&] { bench::bareRows(c, floor.sql, floor.params, true); }, kRepeats);
            nosso = std::min(nosso, esteNosso);
            if (estePiso < piso) {
                piso = estePiso;
                qualPiso = floor.what;
            }
        }
        char rotulo[96];
        std::snprintf(rotulo, sizeof rotulo, "%s (%d rows)", busca.rotulo, linhas);
        bench::report(engine, rotulo, nosso, piso, qPrintable(qualPiso));
        // The wait before the grid shows rows: the first page alone (with its plans, and those
        // of the rows after it, on PostgreSQL).
        bench::timeFirstPage(engine, busca.rotulo, c, frm, busca.texto, pisos(TQueryLista::PrimeiraPagina),
                             QStringLiteral("idOS"), kRepeats);

        // The same statements as a bare program runs them: each prepared once, one plan kept.
        buscar();
        const std::vector<qlonglong> listadas = bench::listedKeys(*frm.QRY, QStringLiteral("idOS"));
        const EtapasPreparadas etapas = preparaEtapas(c, criterios, listadas);
        const char* comoPagina = etapas.colunas
                                     ? "its keys first, then their columns, each prepared once, one plan kept"
                                     : "its statement prepared once, one plan kept";
        if (bench::sameRows(engine, busca.rotulo, listadas, etapas.leTudo())) {
            const auto [nossaLista, pisoLista] = bench::compare(
                buscar, [&] { etapas.leTudo(); }, kRepeats);
            std::snprintf(rotulo, sizeof rotulo, "%s, its statements", busca.rotulo);
            bench::report(engine, rotulo, nossaLista, pisoLista,
                          "the page and the rest, each prepared once, one plan kept");
            const auto pagina = [&] {
                frm.EdtTextoLocaliza->setText(busca.texto);
                frm.BtnLocalizaClick();
            };
            const auto [nossaPagina, pisoPagina] = bench::compare(
                pagina, [&] { etapas.lePagina(); }, kRepeats);
            frm.QRY->LerRestante();
            std::snprintf(rotulo, sizeof rotulo, "%s, first page", busca.rotulo);
            bench::report(engine, rotulo, nossaPagina, pisoPagina, comoPagina);
        }
        comparaPlanos(engine, etapas.colunas ? "first page's keys" : "first page", c,
                      [&](Connection::Plan plano) { etapas.pagina->run(plano); });
        if (etapas.colunas)
            comparaPlanos(engine, "first page's columns", c,
                          [&](Connection::Plan plano) { etapas.colunas->run(plano); });
        if (etapas.restante)
            comparaPlanos(engine, "rows after the first page", c,
                          [&](Connection::Plan plano) { etapas.restante->run(plano); });
    }
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
