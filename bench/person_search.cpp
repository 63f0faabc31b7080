// The natural-person registry over 1,000,000 persons with accented Brazilian names, on
// SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) opening the list (its first 20 names in order), beside the same query run bare;
//   (b) the "Nome" search through the screen's search bar, for a rare text, for two common
//       names side by side (rare together) and for a common surname whose rows pass the
//       frame's cap;
// each beside its floor: the fastest of the queries an expert would write by hand for that
// text's page (the trigram index asked for the whole text as a phrase, for every third trigram,
// or for a part the expert knows few rows hold; the name index walked in order and stopping at
// the page, for a text on many rows), run by the bare Qt driver, whose rows are checked against the screen's (names
// repeat: rows of one name may come in any order, and the last name of a full page may be cut anywhere). The floor
// reads the page only, never a count. The first page of each search is timed too (the time to its first 50 rows
// on screen), beside the same floors cut at the page. Goal: each within 1.5x the floor, and the list open in well
// under a second. On
// PostgreSQL it prints the plan of each floor.
#include "bench/BenchSupport.h"
#include "core/frames/QueryLista.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/Schema.h"
#include "registries/screens/ufrmCadPessoaFisica.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace exq;
using namespace exq::db;

namespace {

const int kRows = bench::escalado(1000000);
constexpr int kRepeats = 5;

void fill(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList primeiros = {
        QStringLiteral("José"),      QStringLiteral("João"),      QStringLiteral("Maria"),    QStringLiteral("Ana"),
        QStringLiteral("Antônio"),   QStringLiteral("Francisco"), QStringLiteral("Luís"),     QStringLiteral("Márcia"),
        QStringLiteral("Sebastião"), QStringLiteral("Conceição"), QStringLiteral("Raimundo"), QStringLiteral("Luzia"),
        QStringLiteral("Cícero"),    QStringLiteral("Inês"),      QStringLiteral("Gonçalo"),  QStringLiteral("Fátima"),
        QStringLiteral("Edson"),     QStringLiteral("Lúcia"),     QStringLiteral("Benedito"), QStringLiteral("Irene")};
    const QStringList sobrenomes = {
        QStringLiteral("Silva"),    QStringLiteral("Santos"),     QStringLiteral("Oliveira"),
        QStringLiteral("Souza"),    QStringLiteral("Pereira"),    QStringLiteral("Lima"),
        QStringLiteral("Carvalho"), QStringLiteral("Ferreira"),   QStringLiteral("Gomes"),
        QStringLiteral("Ribeiro"),  QStringLiteral("Araújo"),     QStringLiteral("Rodrigues"),
        QStringLiteral("Almeida"),  QStringLiteral("Nascimento"), QStringLiteral("Barbosa"),
        QStringLiteral("Simões"),   QStringLiteral("Magalhães"),  QStringLiteral("Assunção"),
        QStringLiteral("Brandão"),  QStringLiteral("Guimarães"),  QStringLiteral("Falcão"),
        QStringLiteral("Lourenço"), QStringLiteral("Gonçalves"),  QStringLiteral("Damião"),
        QStringLiteral("Romão"),    QStringLiteral("Estêvão"),    QStringLiteral("Sá"),
        QStringLiteral("Leão"),     QStringLiteral("Peçanha"),    QStringLiteral("Conceição")};
    const QString linhas = bench::numbers(c, kRows);
    const int p = static_cast<int>(primeiros.size());
    const int s = static_cast<int>(sobrenomes.size());
    // About one person in 20,000 carries the rare surname.
    const QString sql = QStringLiteral("WITH F (k, nome) AS (%1), S (k, nome) AS (%2) "
                                       "INSERT INTO tbgPessoa (idPessoa, nmPessoa, flPessoaFisica) "
                                       "SELECT N.i + 1000, F.nome || ' ' || S1.nome || ' ' || S2.nome || "
                                       "CASE WHEN N.i % 20011 = 7 THEN ' Tavares D''Ávila' ELSE '' END, 1 "
                                       "FROM (%3) N JOIN F ON F.k = N.i % %4 JOIN S S1 ON S1.k = (N.i / %4) % %5 "
                                       "JOIN S S2 ON S2.k = (N.i / %6) % %5")
                            .arg(bench::valuesOf(primeiros), bench::valuesOf(sobrenomes), linhas)
                            .arg(p)
                            .arg(s)
                            .arg(p * s);
    Transaction tx(c);
    c.exec(sql);
    c.exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, idGenero) SELECT idPessoa, 1 + idPessoa % 2 "
                          "FROM tbgPessoa WHERE idPessoa >= 1000"));
    tx.commit();
    bench::analyzePersons(c, QStringLiteral("tbgPessoaFisica"));
    std::printf("%-10s filled %d persons with the name index kept in step: %.1f s\n",
                c.engine() == Engine::Postgres ? "PostgreSQL" : "SQLite", kRows, timer.nsecsElapsed() / 1e9);
}

// The list's columns, on the person's own table and its natural-person detail.
const QString kColunas = QStringLiteral(
    "SELECT P.idPessoa, P.nmPessoa, P.nmPessoa AS nmPessoaOriginal, PF.dsNomeSocial, PF.dsApelido, PF.idGenero, "
    "PF.flMasculino, P.cdTelefones, P.cdFoneSMS, P.dsEmail, PF.dtNascimento, PF.dtFalecimento, PF.cdCPF, PF.cdRG, "
    "PF.idEstadoCivil, PF.idProfissao, PF.idTipoAposentadoria, PF.idCidadeNascimento, PF.idReligiao, "
    "E.dsEstadoCivil, PR.nmProfissao, C.nmCidade, R.nmReligiao FROM tbgPessoa P %1 "
    "LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa "
    "LEFT JOIN TbgEstadoCivil E ON E.idEstadoCivil = PF.idEstadoCivil "
    "LEFT JOIN TbgProfissao PR ON PR.idProfissao = PF.idProfissao "
    "LEFT JOIN TbgCidade C ON PF.idCidadeNascimento = C.idCidade "
    "LEFT JOIN TbgReligiao R ON R.idReligiao = PF.idReligiao "
    "WHERE P.flPessoaFisica = 1 %2 ORDER BY P.nmPessoa LIMIT %3");

using bench::FloorQuery;

// The first page in name order: the index on (kind, name) walked until the page is full.
FloorQuery floorNameOrder(Connection& c, const QString& texto, int pagina)
{
    const QString what =
        QString::fromUtf8(texto.isEmpty() ? "the (kind, name) index walked in name order, stopping at the page"
                                          : "the (kind, name) index walked in name order, each folded name compared, "
                                            "stopping at the page");
    if (texto.isEmpty())
        return {kColunas.arg(QString(), QString()).arg(pagina), {}, what};
    const SqlParams params{{QStringLiteral(":padrao"), likeContains(fold(texto))}};
    const QString filtro = QStringLiteral("fnFold(P.nmPessoa) LIKE :padrao") + c.dialect().likeEscape();
    // PostgreSQL keeps the folded name in a stored column: read, not computed.
    const QString filtroGuardado = QStringLiteral("P.nmPessoaDobrado LIKE :padrao") + c.dialect().likeEscape();
    if (c.engine() == Engine::Sqlite)
        return {
            kColunas.arg(QStringLiteral("INDEXED BY ixTbgPessoa_Nome"), QStringLiteral("AND ") + filtro).arg(pagina),
            params, what};
    // On PostgreSQL the ordered walk sits below the comparison (OFFSET 0 keeps the comparison
    // out of it), so the planner reads the name index in order until the page is full instead
    // of sorting every match of the trigram index; the page's columns are joined afterwards.
    const QString pagina_ =
        QStringLiteral("(SELECT P.idPessoa FROM (SELECT idPessoa, nmPessoa, nmPessoaDobrado FROM tbgPessoa WHERE "
                       "flPessoaFisica = 1 "
                       "ORDER BY flPessoaFisica, nmPessoa OFFSET 0) P WHERE %1 LIMIT %2) PAG JOIN tbgPessoa P ON "
                       "P.idPessoa = PAG.idPessoa")
            .arg(filtroGuardado)
            .arg(pagina);
    QString sql = kColunas.arg(QString(), QString()).arg(pagina);
    sql.replace(QStringLiteral("FROM tbgPessoa P "), QStringLiteral("FROM ") + pagina_ + u' ');
    return {sql, params, what};
}

// The few persons whose name holds the text, straight from the trigram index, then sorted: on
// SQLite each way an expert asks the FTS5 index for them.
std::vector<FloorQuery> floorsTrigrams(Connection& c, const QString& texto, const QStringList& partesRaras, int pagina)
{
    const QString dobrado = fold(texto);
    if (c.engine() == Engine::Postgres) {
        const SqlParams padrao{{QStringLiteral(":padrao"), likeContains(dobrado)}};
        // The planner may still walk the name index under the LIMIT, taking the matches for
        // spread over the names: read first, behind a fence, they can only be sorted after.
        const QString cercadas =
            QStringLiteral("WITH M AS MATERIALIZED (SELECT idPessoa FROM tbgPessoa WHERE flPessoaFisica = 1 AND "
                           "nmPessoaDobrado LIKE :padrao%1) ")
                .arg(c.dialect().likeEscape()) +
            kColunas.arg(QStringLiteral("JOIN M ON M.idPessoa = P.idPessoa"), QString()).arg(pagina);
        return {
            {kColunas.arg(QString(), QStringLiteral("AND P.nmPessoaDobrado LIKE :padrao") + c.dialect().likeEscape())
                 .arg(pagina),
             padrao, QStringLiteral("the trigram GIN index on the stored folded name, the matches sorted")},
            {cercadas, padrao,
             QStringLiteral("the trigram GIN index on the stored folded name read first (a MATERIALIZED CTE), the "
                            "matches sorted")}};
    }
    return bench::trigramFloors(c,
                                FoldedSearch::sqliteIndexTable({QStringLiteral("tbgPessoa"), QStringLiteral("idPessoa"),
                                                                QStringLiteral("nmPessoa")}),
                                QStringLiteral("P.idPessoa"), QStringLiteral("P.nmPessoa"), texto, partesRaras,
                                [&](const QString& condicao) {
                                    return kColunas.arg(QString(), QStringLiteral("AND ") + condicao).arg(pagina);
                                });
}

// A floor's statement with the rows of a name in key order, as the list's first page has them.
QString porNomeEChave(QString sql)
{
    sql.replace(QStringLiteral("ORDER BY P.nmPessoa LIMIT"), QStringLiteral("ORDER BY P.nmPessoa, P.idPessoa LIMIT"));
    sql.replace(QStringLiteral("ORDER BY flPessoaFisica, nmPessoa OFFSET 0"),
                QStringLiteral("ORDER BY flPessoaFisica, nmPessoa, idPessoa OFFSET 0"));
    return sql;
}

using Linha = std::pair<QString, qlonglong>; // name, key

// A page with the rows of each name by key, and without its last name when the page is full
// (a full page may cut that name anywhere).
std::vector<Linha> comparavel(std::vector<Linha> linhas, int pagina)
{
    std::stable_sort(linhas.begin(), linhas.end(), [](const Linha& a, const Linha& b) { return a.first < b.first; });
    if (static_cast<int>(linhas.size()) >= pagina && !linhas.empty()) {
        const QString ultimo = linhas.back().first;
        while (!linhas.empty() && linhas.back().first == ultimo)
            linhas.pop_back();
    }
    for (auto inicio = linhas.begin(); inicio != linhas.end();) {
        auto fim = std::find_if(inicio, linhas.end(), [&](const Linha& l) { return l.first != inicio->first; });
        std::sort(inicio, fim);
        inicio = fim;
    }
    return linhas;
}

std::vector<Linha> linhasDaLista(const TQueryLista& lista)
{
    std::vector<Linha> linhas;
    for (int row = 0; row < lista.rowCount(); ++row)
        linhas.emplace_back(lista.value(row, QStringLiteral("nmPessoa")).toString(),
                            lista.value(row, QStringLiteral("idPessoa")).toLongLong());
    return linhas;
}

std::vector<Linha> linhasDoPiso(Connection& c, const FloorQuery& floor)
{
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    q.prepare(floor.sql);
    for (const auto& [name, value] : floor.params.items())
        q.bindValue(name, value);
    std::vector<Linha> linhas;
    if (!q.exec())
        std::printf("floor query failed: %s\n", qPrintable(errorText(q)));
    while (q.next())
        linhas.emplace_back(q.value(1).toString(), q.value(0).toLongLong());
    return linhas;
}

// The floor's page against the screen's: the same names in the same order, the same keys.
bool confere(const char* engine, const char* what, const TQueryLista& lista, Connection& c, const FloorQuery& floor,
             int pagina)
{
    const std::vector<Linha> nossas = linhasDaLista(lista);
    const std::vector<Linha> doPiso = linhasDoPiso(c, floor);
    std::vector<qlonglong> a, b;
    bool mesmosNomes = nossas.size() == doPiso.size();
    for (std::size_t i = 0; mesmosNomes && i < nossas.size(); ++i)
        mesmosNomes = nossas[i].first == doPiso[i].first;
    for (const Linha& l : comparavel(nossas, pagina))
        a.push_back(l.second);
    for (const Linha& l : comparavel(doPiso, pagina))
        b.push_back(l.second);
    if (!mesmosNomes)
        std::printf("%-10s   FLOOR INVALID for %s: the names differ\n", engine, what);
    return bench::sameRows(engine, what, a, b) && mesmosNomes;
}

void run(const char* engine, const ConnectionSettings& settings)
{
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    bench::clearPersons(c, QStringLiteral("tbgPessoaFisica"));
    fill(c);

    const FloorQuery primeira = floorNameOrder(c, QString(), 20);
    {
        TfrmCadPessoaFisica frm;
        frm.show();
        confere(engine, "open the list", *frm.QRY, c, primeira, 20);
    }
    bench::timeOpening<TfrmCadPessoaFisica>(engine, c, primeira.sql, primeira.params, qPrintable(primeira.what),
                                            kRepeats);

    TfrmCadPessoaFisica frm;
    frm.show();
    frm.cmbLocalizaPor->setCurrentIndex(0);
    struct Busca {
        const char* rotulo;
        QString texto;
        QStringList partesRaras; // parts of the text that few rows hold
        bool comum;              // on many rows: the name-order walk is worth trying
    };
    const Busca buscas[] = {
        {"\"Nome\": rare text", QStringLiteral("tavares d'avila"), {QStringLiteral("tavares")}, false},
        // Two common names side by side: each is on many rows, the two together on 1,667.
        {"\"Nome\": two common names", QStringLiteral("maria silva"), {}, false},
        {"\"Nome\": common surname", QStringLiteral("silva"), {}, true},
    };
    for (const Busca& busca : buscas) {
        frm.EdtTextoLocaliza->setText(busca.texto);
        frm.BtnLocalizaClick();
        frm.QRY->LerRestante();
        const auto floorsFor = [&](int pagina) {
            std::vector<FloorQuery> floors = floorsTrigrams(c, busca.texto, busca.partesRaras, pagina);
            if (busca.comum)
                floors.push_back(floorNameOrder(c, busca.texto, pagina));
            return floors;
        };
        const int pagina = TQueryLista::LimiteMaximo;
        const FloorQuery floor = bench::fastestFloor(
            c, floorsFor(pagina),
            [&](const FloorQuery& f) { return confere(engine, busca.rotulo, *frm.QRY, c, f, pagina); }, 2);
        bench::timeSearch(engine, busca.rotulo, c, frm, busca.texto, floor.sql, floor.params, qPrintable(floor.what),
                          kRepeats);
        // The first page is checked row by row: its floors order the names' rows by key, as the list does.
        std::vector<FloorQuery> primeiraPagina = floorsFor(TQueryLista::PrimeiraPagina);
        for (FloorQuery& f : primeiraPagina)
            f.sql = porNomeEChave(f.sql);
        bench::timeFirstPage(engine, busca.rotulo, c, frm, busca.texto, primeiraPagina, QStringLiteral("idPessoa"),
                             kRepeats);
        // A result longer than its page is counted apart.
        if (frm.QRY->rowCount() > TQueryLista::PrimeiraPagina)
            bench::timeCount(engine, busca.rotulo, c, frm, busca.texto,
                             bench::trigramCount(c,
                                                 FoldedSearch::sqliteIndexTable({QStringLiteral("tbgPessoa"),
                                                                                 QStringLiteral("idPessoa"),
                                                                                 QStringLiteral("nmPessoa")}),
                                                 QStringLiteral("tbgPessoa P WHERE P.flPessoaFisica = 1"),
                                                 QStringLiteral("P.idPessoa"), QStringLiteral("P.nmPessoaDobrado"),
                                                 busca.texto),
                             kRepeats);
    }
    bench::clearPersons(c, QStringLiteral("tbgPessoaFisica"));
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return exq::bench::runOnEngines(argc, argv, run);
}
