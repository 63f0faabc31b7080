// The legal-person registry over 1,000,000 companies with accented names, on SQLite and (when
// EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) opening the list (its first 25 trade names in order);
//   (b) the "Razão Social" search through the screen's search bar, for a rare text and for a
//       common word whose rows pass the frame's cap;
// each beside its floor: the query an expert would write by hand for the same page (the name
// index walked in order and stopping at the page, or the trigram index looked up directly),
// run by the bare Qt driver, whose rows are checked against the screen's. A common word's floor
// is also the walk of the companies' own index in trade-name order, which holds the folded
// company name, so that the walk reads no row. Trade names are unique here, so the pages compare
// row by row. Goal: the first page within 50 ms, and each within 1.5x its floor. On PostgreSQL
// it prints the plan of each floor.
#include "bench/BenchSupport.h"
#include "core/frames/QueryLista.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/Schema.h"
#include "registries/screens/ufrmCadPessoaJuridica.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <cstdio>

using namespace exq;
using namespace exq::db;

namespace {

const int kRows = bench::escalado(1000000);
constexpr int kRepeats = 5;
constexpr int kPorRazaoSocial = 1; // the search bar's second choice

void fill(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList ramos = {
        QStringLiteral("Funerária"),   QStringLiteral("Floricultura"), QStringLiteral("Comércio"),
        QStringLiteral("Transportes"), QStringLiteral("Serviços"),     QStringLiteral("Cerâmica"),
        QStringLiteral("Marmoraria"),  QStringLiteral("Gráfica"),      QStringLiteral("Papelaria"),
        QStringLiteral("Hospital"),    QStringLiteral("Clínica"),      QStringLiteral("Laboratório")};
    const QStringList nomes = {
        QStringLiteral("São José"), QStringLiteral("Boa Esperança"), QStringLiteral("Santa Luzia"),
        QStringLiteral("Paraíso"),  QStringLiteral("Aurora"),        QStringLiteral("Vitória"),
        QStringLiteral("Estrela"),  QStringLiteral("Primavera"),     QStringLiteral("Conceição"),
        QStringLiteral("Harmonia"), QStringLiteral("União"),         QStringLiteral("Progresso"),
        QStringLiteral("Nordeste"), QStringLiteral("Atlântico"),     QStringLiteral("Jardim"),
        QStringLiteral("Iracema"),  QStringLiteral("Mucuripe"),      QStringLiteral("Sertão")};
    const QString linhas = bench::numbers(c, kRows);
    const int r = static_cast<int>(ramos.size());
    const int n = static_cast<int>(nomes.size());
    Transaction tx(c);
    // Trade names "<branch> <name> <number>": unique. About one company in 20,000 carries the
    // rare words in its company name; "Serviços" is in one company name in twelve.
    c.exec(QStringLiteral("WITH R (k, nome) AS (%1), N (k, nome) AS (%2) "
                          "INSERT INTO tbgPessoa (idPessoa, nmPessoa, flPessoaFisica) "
                          "SELECT L.i + 1000, R.nome || ' ' || N.nome || ' ' || L.i, 0 "
                          "FROM (%3) L JOIN R ON R.k = L.i % %4 JOIN N ON N.k = (L.i / %4) % %5")
               .arg(bench::valuesOf(ramos), bench::valuesOf(nomes), linhas)
               .arg(r)
               .arg(n));
    c.exec(QStringLiteral("WITH R (k, nome) AS (%1), N (k, nome) AS (%2) "
                          "INSERT INTO tbgPessoaJuridica (idPessoa, nmRazaoSocial) "
                          "SELECT L.i + 1000, N.nome || ' ' || R.nome || CASE WHEN L.i % 20011 = 7 THEN ' Tavares "
                          "D''Ávila' ELSE '' END || CASE WHEN L.i % 3 = 0 THEN ' Ltda' ELSE ' SA' END "
                          "FROM (%3) L JOIN R ON R.k = (L.i / %5) % %4 JOIN N ON N.k = L.i % %5")
               .arg(bench::valuesOf(ramos), bench::valuesOf(nomes), linhas)
               .arg(r)
               .arg(n));
    tx.commit();
    bench::analyzePersons(c, QStringLiteral("tbgPessoaJuridica"));
    std::printf("%-10s filled %d companies with their indexes kept in step: %.1f s\n",
                c.engine() == Engine::Postgres ? "PostgreSQL" : "SQLite", kRows, timer.nsecsElapsed() / 1e9);
}

// The list's columns.
const QString kColunas =
    QStringLiteral("SELECT P.idPessoa, P.nmPessoa, P.cdTelefones, P.dsEmail, J.cdCNPJ, J.nmRazaoSocial, "
                   "J.dsEmailResponsavel FROM %1 JOIN tbgPessoaJuridica J ON J.idPessoa = P.idPessoa "
                   "WHERE P.flPessoaFisica = 0 %2 ORDER BY P.nmPessoa LIMIT %3");

using bench::FloorQuery;

// The first page in name order: the (kind, name) index walked until the page is full, each
// company name compared when there is a text.
FloorQuery floorNameOrder(Connection& c, const QString& texto, int pagina)
{
    const bool sqlite = c.engine() == Engine::Sqlite;
    const QString tabela =
        sqlite ? QStringLiteral("tbgPessoa P INDEXED BY ixTbgPessoa_Nome") : QStringLiteral("tbgPessoa P");
    if (texto.isEmpty())
        return {kColunas.arg(tabela, QString()).arg(pagina),
                {},
                "the (kind, name) index walked in name order, stopping at the page"};
    const QString coluna =
        sqlite ? QStringLiteral("fnFold(J.nmRazaoSocial)") : QStringLiteral("J.nmRazaoSocialDobrada");
    return {
        kColunas.arg(tabela, QStringLiteral("AND %1 LIKE :padrao").arg(coluna) + c.dialect().likeEscape()).arg(pagina),
        {{QStringLiteral(":padrao"), likeContains(fold(texto))}},
        "the (kind, name) index walked in name order, each folded company name compared, stopping at the page"};
}

// The first page in trade-name order from the companies' own index (trade name, key and folded
// company name): walked alone, each entry compared, the columns read for the page's rows only.
FloorQuery floorCompanyIndex(Connection& c, const QString& texto, int pagina)
{
    const QString walk = c.engine() == Engine::Sqlite
                             ? QStringLiteral("tbgPessoaJuridica J INDEXED BY ixTbgPessoaJuridica_Fantasia")
                             : QStringLiteral("tbgPessoaJuridica J");
    return {QStringLiteral("SELECT P.idPessoa, P.nmPessoa, P.cdTelefones, P.dsEmail, D.cdCNPJ, D.nmRazaoSocial, "
                           "D.dsEmailResponsavel FROM %1 JOIN tbgPessoaJuridica D ON D.idPessoa = J.idPessoa "
                           "JOIN tbgPessoa P ON P.idPessoa = J.idPessoa WHERE J.nmFantasia IS NOT NULL "
                           "AND J.nmRazaoSocialDobrada LIKE :padrao%2 ORDER BY J.nmFantasia LIMIT %3")
                .arg(walk, c.dialect().likeEscape())
                .arg(pagina),
            {{QStringLiteral(":padrao"), likeContains(fold(texto))}},
            "the companies' (trade name, key, folded company name) index walked alone in trade-name order, each "
            "entry compared, stopping at the page"};
}

// The few companies whose name holds the text, straight from the trigram index, then sorted: on
// SQLite each way an expert asks the FTS5 index for them.
std::vector<FloorQuery> floorsTrigrams(Connection& c, const QString& texto, const QStringList& partesRaras, int pagina)
{
    const QString dobrado = fold(texto);
    if (c.engine() == Engine::Postgres)
        return {{kColunas
                     .arg(QStringLiteral("tbgPessoa P"),
                          QStringLiteral("AND J.nmRazaoSocialDobrada LIKE :padrao") + c.dialect().likeEscape())
                     .arg(pagina),
                 {{QStringLiteral(":padrao"), likeContains(dobrado)}},
                 QStringLiteral("the trigram GIN index on the stored folded company name, the matches sorted")}};
    return bench::trigramFloors(
        c,
        FoldedSearch::sqliteIndexTable(
            {QStringLiteral("tbgPessoaJuridica"), QStringLiteral("idPessoa"), QStringLiteral("nmRazaoSocial")}),
        QStringLiteral("J.idPessoa"), QStringLiteral("J.nmRazaoSocial"), texto, partesRaras,
        [&](const QString& condicao) {
            return kColunas.arg(QStringLiteral("tbgPessoa P"), QStringLiteral("AND ") + condicao).arg(pagina);
        });
}

void run(const char* engine, const ConnectionSettings& settings)
{
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    bench::clearPersons(c, QStringLiteral("tbgPessoaJuridica"));
    fill(c);

    const FloorQuery primeira = floorNameOrder(c, QString(), 25);
    {
        TfrmCadPessoaJuridica frm;
        frm.show();
        bench::sameRows(engine, "open the list", bench::listedKeys(*frm.QRY, QStringLiteral("idPessoa")),
                        bench::floorKeys(c, primeira.sql, primeira.params));
    }
    bench::timeOpening<TfrmCadPessoaJuridica>(engine, c, primeira.sql, primeira.params, qPrintable(primeira.what),
                                              kRepeats);

    TfrmCadPessoaJuridica frm;
    frm.show();
    frm.cmbLocalizaPor->setCurrentIndex(kPorRazaoSocial);
    struct Busca {
        const char* rotulo;
        QString texto;
        QStringList partesRaras; // parts of the text that few rows hold
        bool comum;              // on many rows: the name-order walk is worth trying
    };
    const Busca buscas[] = {
        {"\"Razão Social\": rare text", QStringLiteral("tavares d'avila"), {QStringLiteral("tavares")}, false},
        {"\"Razão Social\": common word", QStringLiteral("servicos"), {}, true},
    };
    for (const Busca& busca : buscas) {
        frm.EdtTextoLocaliza->setText(busca.texto);
        frm.BtnLocalizaClick();
        frm.QRY->LerRestante();
        const auto floorsFor = [&](int pagina) {
            std::vector<FloorQuery> floors = floorsTrigrams(c, busca.texto, busca.partesRaras, pagina);
            if (busca.comum) {
                floors.push_back(floorNameOrder(c, busca.texto, pagina));
                floors.push_back(floorCompanyIndex(c, busca.texto, pagina));
            }
            return floors;
        };
        const std::vector<FloorQuery> floors = floorsFor(TQueryLista::LimiteMaximo);
        const std::vector<qlonglong> nossas = bench::listedKeys(*frm.QRY, QStringLiteral("idPessoa"));
        const FloorQuery floor = bench::fastestFloor(
            c, floors,
            [&](const FloorQuery& f) {
                return bench::sameRows(engine, busca.rotulo, nossas, bench::floorKeys(c, f.sql, f.params));
            },
            2);
        bench::timeSearch(engine, busca.rotulo, c, frm, busca.texto, floor.sql, floor.params, qPrintable(floor.what),
                          kRepeats);
        bench::timeFirstPage(engine, busca.rotulo, c, frm, busca.texto, floorsFor(TQueryLista::PrimeiraPagina),
                             QStringLiteral("idPessoa"), kRepeats);
        // A result longer than its page is counted apart.
        if (frm.QRY->rowCount() > TQueryLista::PrimeiraPagina)
            bench::timeCount(engine, busca.rotulo, c, frm, busca.texto,
                             bench::trigramCount(c,
                                                 FoldedSearch::sqliteIndexTable({QStringLiteral("tbgPessoaJuridica"),
                                                                                 QStringLiteral("idPessoa"),
                                                                                 QStringLiteral("nmRazaoSocial")}),
                                                 QStringLiteral("tbgPessoaJuridica J WHERE J.nmFantasia IS NOT NULL"),
                                                 QStringLiteral("J.idPessoa"), QStringLiteral("J.nmRazaoSocialDobrada"),
                                                 busca.texto),
                             kRepeats);
    }
    bench::clearPersons(c, QStringLiteral("tbgPessoaJuridica"));
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return exq::bench::runOnEngines(argc, argv, run);
}
